#!/usr/bin/env bash
# Rifà docs/finestra.png, la finestra principale del README: compila il programma, lo avvia
# sull'archivio fornito in uno schermo virtuale (Xvfb), vi scrive una persona come farebbe un
# utente e fotografa la finestra.
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
scripts/dipendenze.sh xvfb xdotool x11-apps imagemagick

# La stessa compilazione di ./scripts/avvia.sh.
cmake --workflow --preset rilascio >/dev/null

lavoro=$(mktemp -d)
schermo=""
programma=""
pulisci() {
    [ -n "$programma" ] && kill "$programma" 2>/dev/null || true
    [ -n "$schermo" ] && kill "$schermo" 2>/dev/null || true
    rm -rf "$lavoro"
}
trap pulisci EXIT
cp build-rilascio/archivio-fornito/lista build-rilascio/archivio-fornito/impost "$lavoro/"

# Il primo schermo libero da :90 in su.
numero=90
while [ -e "/tmp/.X$numero-lock" ]; do numero=$((numero + 1)); done
Xvfb ":$numero" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
schermo=$!
export DISPLAY=":$numero"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$lavoro" && exec "$OLDPWD/build-rilascio/src/app/codicefiscale") >/dev/null 2>&1 &
programma=$!
finestra=""
for _ in $(seq 100); do
    finestra=$(xdotool search --onlyvisible --name '^Codice Fiscale' 2>/dev/null | head -n 1) || true
    [ -n "$finestra" ] && break
    sleep 0.1
done
[ -n "$finestra" ] || { echo "la finestra del programma non è comparsa" >&2; exit 1; }
xdotool windowfocus --sync "$finestra"
sleep 0.5

# Una persona scritta campo per campo, con Invio per passare al seguente, fino al codice.
scrivi() { xdotool type --delay 30 "$1"; xdotool key Return; sleep 0.2; }
scrivi "ROSSI"
scrivi "MARIO"
scrivi "M"
scrivi "10"
scrivi "12"
scrivi "85"
scrivi "RM"
scrivi "ROMA"
sleep 0.5

xwd -silent -id "$finestra" | convert xwd:- docs/finestra.png
echo "docs/finestra.png rifatta"
