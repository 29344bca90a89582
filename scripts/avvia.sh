#!/usr/bin/env bash
# Compila il programma e lo avvia nella sua cartella di lavoro, che riceve l'archivio fornito
# la prima volta (un archivio già presente non viene mai toccato).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dipendenze.sh

cmake -S . -B build-avvio -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF
cmake --build build-avvio -j"$(nproc 2>/dev/null || echo 2)"

cartella="${CODICEFISCALE_CARTELLA:-$HOME/CodiceFiscale}"
mkdir -p "$cartella"
if [ ! -e "$cartella/lista" ] && [ ! -e "$cartella/impost" ]; then
    cp build-avvio/archivio-fornito/lista build-avvio/archivio-fornito/impost "$cartella/"
    echo "Archivio dei comuni copiato in $cartella"
fi
programma="$PWD/build-avvio/src/app/codicefiscale"
cd "$cartella"
exec "$programma"
