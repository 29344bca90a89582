#!/usr/bin/env bash
# Compila il programma e i suoi test per Windows con MinGW-w64, esegue tutti i test sotto Wine
# senza schermo e prepara l'installatore build-windows/CodiceFiscale-<versione>-setup.exe.
# Il Qt per Windows si compila una volta dai sorgenti di Debian, della stessa versione degli
# strumenti di Qt del sistema, in una cache fuori dai sorgenti (CODICEFISCALE_CACHE, di norma
# ~/.cache/codicefiscale-windows) e resta per le volte successive.
# L'ultima riga è il riepilogo dei test sotto Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
radice="$PWD"
scripts/dipendenze.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 nsis dpkg-dev ninja-build \
    qt6-base-dev-tools

processori=$(nproc 2>/dev/null || echo 2)
lavori=$((processori < 4 ? processori : 4))
cache="${CODICEFISCALE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/codicefiscale-windows}"
versioneQt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt="$cache/qt-${versioneQt%%+*}"
mkdir -p "$cache"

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

# Qt per Windows: Core, Gui, Widgets, Network e Test, con le piattaforme "windows" e "offscreen",
# senza i moduli che il programma non usa e con le librerie di terze parti incluse nei sorgenti;
# Network con il TLS di Windows (schannel), che usa i certificati del sistema. Qt 6.4.2
# non spegne da sé dynamicgl quando opengl è spento, né directwrite3 quando manca direct2d: li si
# spegne qui. tabletevent è spento perché i sorgenti di Debian non hanno wintab.
opzioniQt=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
    -DFEATURE_brotli=OFF -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_directwrite3=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF)
compilaQt() {
    # La cache vale se è stata compilata con le stesse opzioni.
    if [ "$(cat "$qt/.opzioni" 2>/dev/null)" = "${opzioniQt[*]}" ]; then
        return
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Per scaricare i sorgenti di Qt servono i pacchetti sorgente di apt: eseguire da amministratore." >&2
        exit 1
    fi
    abilitaSorgenti
    local sorgenti="$cache/sorgenti"
    rm -rf "$sorgenti" "$cache/compilazione-qt" "$qt"
    mkdir -p "$sorgenti"
    echo "== sorgenti di Qt $versioneQt"
    (cd "$sorgenti" && apt-get source -qq "qt6-base=$versioneQt") >"$cache/sorgenti-qt.log" 2>&1 ||
        { tail -20 "$cache/sorgenti-qt.log" >&2; exit 1; }
    local cartella
    cartella=$(find "$sorgenti" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    echo "== compilazione di Qt per Windows in $qt (una volta sola)"
    local inizio=$SECONDS
    cmake -S "$cartella" -B "$cache/compilazione-qt" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$radice/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt" "${opzioniQt[@]}" >"$cache/configurazione-qt.log" 2>&1 ||
        { tail -40 "$cache/configurazione-qt.log" >&2; exit 1; }
    cmake --build "$cache/compilazione-qt" -j"${CODICEFISCALE_LAVORI_QT:-$((processori < 8 ? processori : 8))}" \
        >"$cache/compilazione-qt.log" 2>&1 || { tail -40 "$cache/compilazione-qt.log" >&2; exit 1; }
    cmake --install "$cache/compilazione-qt" >/dev/null
    echo "${opzioniQt[*]}" >"$qt/.opzioni"
    rm -rf "$sorgenti" "$cache/compilazione-qt"
    echo "Qt per Windows compilato in $((SECONDS - inizio)) s"
}

# Wine senza schermo, con un prefisso tutto suo dentro build-windows. Wine toglie dall'ambiente di
# Windows le variabili che cominciano con QT_: WINEQT_xxx diventa QT_xxx.
percorsoWindows() { local p="${1//\//\\}"; echo "Z:$p"; }
cartellaDi() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
ambienteWine() {
    # Wine mette Documenti e Desktop nella cartella di casa: una sua, accanto al prefisso.
    export WINEPREFIX="$1" HOME="$1-casa" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$HOME"
    export WINEPATH="$(percorsoWindows "$qt/bin");$(percorsoWindows "$(cartellaDi libstdc++-6.dll)");$(percorsoWindows "$(cartellaDi libwinpthread-1.dll)")"
    export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
    export WINEQT_QPA_FONTDIR="$(percorsoWindows "$radice/build-windows/caratteri")"
    unset DISPLAY
}

compilaQt

uscita="$radice/build-windows"
mkdir -p "$uscita/caratteri"
# Qt senza schermo su Windows legge i caratteri da una sola cartella.
find /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/liberation -name '*.ttf' \
    -exec ln -sf {} "$uscita/caratteri/" \;
ambienteWine "$uscita/wine"
[ -d "$WINEPREFIX" ] || { echo "== prefisso di Wine"; wine wineboot --init >/dev/null 2>&1; }

echo "== compilazione per Windows"
cmake --preset windows -DCF_QT_WINDOWS="$qt" >/dev/null
cmake --build --preset windows -j"$lavori"
cmake --build --preset windows --target installatore

# L'installatore, senza domande (/S), in un prefisso di Wine nuovo: programma e collegamenti al
# loro posto, l'archivio fornito copiato solo in una cartella senza archivio, e lasciato dalla
# disinstallazione.
provaInstallatore() {
    local installatore
    installatore=$(ls "$uscita"/CodiceFiscale-*-setup.exe)
    (
        ambienteWine "$uscita/wine-installazione"
        rm -rf "$WINEPREFIX" "$HOME"
        mkdir -p "$HOME"
        wine wineboot --init >/dev/null 2>&1
        local utente="$WINEPREFIX/drive_c/users/$(id -un)"
        local programma="$utente/AppData/Local/Programs/CodiceFiscale"
        local documenti="$utente/Documents"
        errore() { echo "installatore: $1" >&2; exit 1; }
        wine "$installatore" /S
        wineserver -w
        for f in codicefiscale.exe codicefiscale-elenco.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
            libstdc++-6.dll tls/qschannelbackend.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll traduzioni/qtbase_it.qm qt.conf \
            disinstalla.exe; do
            [ -f "$programma/$f" ] || errore "manca $f"
        done
        # La licenza e le fonti dei dati, gli stessi testi del pacchetto Debian e di «Informazioni».
        cmp -s "$radice/LICENSE" "$programma/LICENSE.txt" || errore "LICENSE.txt manca o è diverso"
        cmp -s "$radice/data/NOTICE.md" "$programma/NOTICE.txt" || errore "NOTICE.txt manca o è diverso"
        cmp -s "$uscita/archivio-fornito/lista" "$documenti/CodiceFiscale/lista" ||
            errore "l'archivio fornito non è nella cartella di lavoro"
        [ -f "$utente/Desktop/Codice Fiscale.lnk" ] || errore "manca il collegamento sul desktop"
        [ -f "$utente/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Codice Fiscale.lnk" ] ||
            errore "manca il collegamento nel menu Start"
        # Un archivio dell'utente resta com'è, anche se manca una delle due parti.
        printf 'mio' >"$documenti/CodiceFiscale/lista"
        rm "$documenti/CodiceFiscale/impost"
        wine "$installatore" /S
        wineserver -w
        [ "$(cat "$documenti/CodiceFiscale/lista")" = mio ] || errore "l'archivio dell'utente è stato sovrascritto"
        [ ! -e "$documenti/CodiceFiscale/impost" ] || errore "impost copiato accanto a una lista dell'utente"
        wine "$programma/disinstalla.exe" /S
        wineserver -w
        [ ! -e "$programma/codicefiscale.exe" ] || errore "la disinstallazione ha lasciato il programma"
        [ ! -e "$programma/LICENSE.txt" ] || errore "la disinstallazione ha lasciato LICENSE.txt"
        [ "$(cat "$documenti/CodiceFiscale/lista")" = mio ] || errore "la disinstallazione ha toccato l'archivio"
        wineserver -k || true
        rm -rf "$WINEPREFIX" "$HOME"
    )
    echo "Installatore provato: installa, non sovrascrive l'archivio, disinstalla lasciandolo"
}
echo "== prova dell'installatore sotto Wine"
provaInstallatore

# Wine da amministratore non rispetta l'attributo di sola lettura: i test che lo provano girano
# anche da utente senza privilegi, con un suo prefisso di Wine e una copia di quello che serve in
# una cartella che quell'utente può leggere.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    nobody=$(mktemp -d /tmp/codicefiscale-wine-nobody.XXXXXX)
    mkdir -p "$nobody/qt/bin" "$nobody/qt/plugins/platforms" "$nobody/prefisso"
    cp -a "$uscita/caratteri" "$nobody/"
    cp "$qt"/bin/Qt6{Core,Gui,Widgets,Network,Test}.dll "$nobody/qt/bin/"
    cp "$qt/plugins/platforms/qoffscreen.dll" "$nobody/qt/plugins/platforms/"
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        cp "$(cartellaDi "$dll")/$dll" "$nobody/qt/bin/"
    done
    cp "$uscita"/tests/tst_{caricamento,modifiche}.exe "$nobody/"
    chown -R nobody:nogroup "$nobody"
    for t in tst_caricamento tst_modifiche; do
        echo "== $t sotto Wine da utente senza privilegi"
        (
            ambienteWine "$nobody/prefisso"
            WINEPATH="$(percorsoWindows "$nobody/qt/bin")"
            WINEQT_QPA_FONTDIR="$(percorsoWindows "$nobody/caratteri")"
            cd "$nobody"
            comeNobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$nobody")
            "${comeNobody[@]}" wine wineboot --init >/dev/null 2>&1
            "${comeNobody[@]}" wine "$nobody/$t.exe" -silent
            "${comeNobody[@]}" wineserver -w
        )
    done
    rm -rf "$nobody"
fi

# codicefiscale-elenco aggiorna installato sotto Wine contro due server di Python sul computer
# stesso: il file vero da http, e un https con un certificato firmato da sé, che il TLS di Windows
# deve rifiutare senza leggere niente.
provaScaricamento() {
    local prova
    prova=$(mktemp -d /tmp/codicefiscale-scarica.XXXXXX)
    cp "$radice/tools/dati/fonti/ANPR_archivio_comuni_2023-10-03.csv" "$prova/ANPR_archivio_comuni.csv"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$prova/chiave.pem" -out "$prova/certificato.pem" \
        -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1
    cat >"$prova/server.py" <<'FINE'
import functools, http.server, ssl, sys
cartella, porte = sys.argv[1], sys.argv[2]
gestore = functools.partial(http.server.SimpleHTTPRequestHandler, directory=cartella)
chiaro = http.server.ThreadingHTTPServer(("127.0.0.1", 0), gestore)
cifrato = http.server.ThreadingHTTPServer(("127.0.0.1", 0), gestore)
contesto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contesto.load_cert_chain(cartella + "/certificato.pem", cartella + "/chiave.pem")
cifrato.socket = contesto.wrap_socket(cifrato.socket, server_side=True)
with open(porte, "w") as f:
    f.write("%d %d\n" % (chiaro.server_address[1], cifrato.server_address[1]))
import threading
threading.Thread(target=cifrato.serve_forever, daemon=True).start()
chiaro.serve_forever()
FINE
    python3 "$prova/server.py" "$prova" "$prova/porte" 2>/dev/null &
    local server=$!
    local attesa
    for attesa in $(seq 50); do [ -s "$prova/porte" ] && break; sleep 0.1; done
    local chiaro cifrato
    read -r chiaro cifrato <"$prova/porte"
    mkdir -p "$prova/archivio"
    cp "$uscita/archivio-fornito/lista" "$uscita/archivio-fornito/impost" "$prova/archivio/"
    local elenco
    elenco=$(percorsoWindows "$uscita/src/elenco/codicefiscale-elenco.exe")
    local esito=0
    wine "$elenco" aggiorna -a "$(percorsoWindows "$prova/archivio")" \
        --scarica "https://127.0.0.1:$cifrato/ANPR_archivio_comuni.csv" >"$prova/https.txt" 2>&1 || esito=$?
    if [ "$esito" -ne 2 ] || ! grep -q "il certificato del server non è valido" "$prova/https.txt"; then
        cat "$prova/https.txt" >&2
        kill "$server"
        echo "scaricamento: il certificato firmato da sé non è stato rifiutato (uscita $esito)" >&2
        exit 1
    fi
    esito=0
    wine "$elenco" aggiorna -a "$(percorsoWindows "$prova/archivio")" \
        --scarica "http://127.0.0.1:$chiaro/ANPR_archivio_comuni.csv" >"$prova/http.txt" 2>&1 || esito=$?
    kill "$server"
    # La copia del 2023 è più vecchia dei dati forniti: scaricata e letta, si rifiuta con 1.
    if [ "$esito" -ne 1 ] || ! grep -q "Archivio dell'ANPR aggiornato al 16 maggio 2023" "$prova/http.txt"; then
        cat "$prova/http.txt" >&2
        echo "scaricamento: il file da http non è arrivato intero (uscita $esito)" >&2
        exit 1
    fi
    cmp -s "$uscita/archivio-fornito/lista" "$prova/archivio/lista" ||
        { echo "scaricamento: l'archivio è cambiato" >&2; exit 1; }
    rm -rf "$prova"
    echo "Scaricamento provato: https firmato da sé rifiutato, il file da http letto per intero"
}
echo "== scaricamento sotto Wine"
wineserver -p
provaScaricamento
wineserver -k || true

echo "== test sotto Wine"
# Il server di Wine e i suoi servizi partono prima, lontano dalle uscite dei test: se li avviasse
# il primo test, CTest aspetterebbe la loro fine per chiuderlo.
wineserver -p
wine cmd /c exit >/dev/null 2>&1
esito=0
ctest --preset windows -j"$lavori" 2>&1 | tee "$uscita/test.log" || esito=$?
wineserver -k
# Il riepilogo di CTest ("N% tests passed, F tests failed out of T") come ultima riga.
sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\1 \2/p' "$uscita/test.log" |
    { read -r falliti totale && echo "Windows: $((totale - falliti)) passed, $falliti failed"; } ||
    echo "Windows: 0 passed, 1 failed"
exit "$esito"
