# shellcheck shell=bash
# Letto (source) da scripts/windows.sh, che scarica i sorgenti di Qt con apt-get source.

# Abilita i pacchetti sorgente accanto alle voci "deb" già configurate, se mancano: ciascuna voce
# ha la sua gemella "deb-src" con gli stessi indirizzi.
abilitaSorgenti() {
    local voci=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    if grep -qsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "${voci[@]}"; then
        return
    fi
    echo "Abilito i pacchetti sorgente di apt"
    local f
    for f in "${voci[@]}"; do
        [ -f "$f" ] || continue
        case "$f" in
        *.sources)
            # Formato deb822: ogni blocco "Types: deb" ripetuto come "Types: deb-src".
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ {
                     sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
            ;;
        *) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" ;;
        esac
    done >/etc/apt/sources.list.d/codicefiscale-sorgenti.sources.tmp
    if grep -q '^Types:' /etc/apt/sources.list.d/codicefiscale-sorgenti.sources.tmp; then
        mv /etc/apt/sources.list.d/codicefiscale-sorgenti.sources.tmp /etc/apt/sources.list.d/codicefiscale-sorgenti.sources
    else
        mv /etc/apt/sources.list.d/codicefiscale-sorgenti.sources.tmp /etc/apt/sources.list.d/codicefiscale-sorgenti.list
    fi
    apt-get update -qq
}
