#!/usr/bin/env bash
# Un test dei permessi di sola lettura eseguito da utente senza privilegi (nobody): da
# amministratore i permessi non valgono, e Wine da amministratore scrive pure nei file di sola
# lettura. Un .exe gira sotto Wine, con un suo prefisso e una copia di quello che serve in una
# cartella che quell'utente può leggere. Esce con 77 (test saltato, detto perché) dove non si può.
#
#     senzaprivilegi.sh programma [qt-per-windows cartella-dei-caratteri]
set -euo pipefail
programma="$1"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null 2>&1; then
    echo "Non da amministratore (o senza setpriv): i permessi valgono già nel test ordinario, salto."
    exit 77
fi
comeNobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

if [ "${programma%.exe}" = "$programma" ]; then
    if ! (cd /tmp && "${comeNobody[@]}" test -x "$programma"); then
        echo "La cartella di compilazione non è accessibile all'utente nobody, salto."
        exit 77
    fi
    cd /tmp
    exec "${comeNobody[@]}" env HOME=/tmp QT_QPA_PLATFORM=offscreen "$programma" -silent
fi

qt="$2"
caratteri="$3"
# shellcheck source=scripts/lib/wine.sh
source "$(dirname "$0")/../scripts/lib/wine.sh"
nobody=$(mktemp -d /tmp/codicefiscale-wine-nobody.XXXXXX)
trap 'rm -rf "$nobody"' EXIT
mkdir -p "$nobody/qt/bin" "$nobody/qt/plugins/platforms"
cp -a "$caratteri" "$nobody/caratteri"
cp "$qt"/bin/Qt6*.dll "$nobody/qt/bin/"
cp "$qt/plugins/platforms/qoffscreen.dll" "$nobody/qt/plugins/platforms/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(cartellaDi "$dll")/$dll" "$nobody/qt/bin/"
done
cp "$programma" "$nobody/"
ambienteWine "$nobody/prefisso" "$nobody/qt" "$nobody/caratteri"
WINEPATH="$(percorsoWindows "$nobody/qt/bin")"
chown -R nobody:nogroup "$nobody"
cd "$nobody"
"${comeNobody[@]}" wine wineboot --init >/dev/null 2>&1
esito=0
"${comeNobody[@]}" wine "$nobody/$(basename "$programma")" -silent || esito=$?
"${comeNobody[@]}" wineserver -w
exit "$esito"
