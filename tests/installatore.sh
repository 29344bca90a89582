#!/usr/bin/env bash
# L'installatore per Windows, senza domande (/S), in un prefisso di Wine nuovo: programma e
# collegamenti al loro posto, l'archivio fornito copiato solo in una cartella senza archivio, e
# lasciato dalla disinstallazione. L'installatore lo fa cmake --build --target installatore.
#
#     installatore.sh installatore archivio-fornito cartella-dei-sorgenti prefisso qt caratteri
set -euo pipefail
installatore="$1"
archivioFornito="$2"
radice="$3"
# shellcheck source=scripts/lib/wine.sh
source "$radice/scripts/lib/wine.sh"
[ -f "$installatore" ] || {
    echo "installatore: manca $installatore (cmake --build --preset windows --target installatore)" >&2
    exit 1
}
ambienteWine "$4" "$5" "$6"
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"
wine wineboot --init >/dev/null 2>&1
utente="$WINEPREFIX/drive_c/users/$(id -un)"
programma="$utente/AppData/Local/Programs/CodiceFiscale"
documenti="$utente/Documents"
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
cmp -s "$archivioFornito/lista" "$documenti/CodiceFiscale/lista" ||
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
echo "Installatore provato: installa, non sovrascrive l'archivio, disinstalla lasciandolo"
