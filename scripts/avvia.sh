#!/usr/bin/env bash
# Compila il programma, lo installa in build-avvio/installato e lo avvia con il suo lanciatore,
# nella cartella di lavoro che riceve l'archivio fornito la prima volta (un archivio già presente
# non viene mai toccato).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dipendenze.sh

cmake -S . -B build-avvio -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF
cmake --build build-avvio -j"$(nproc 2>/dev/null || echo 2)"
cmake --install build-avvio --prefix "$PWD/build-avvio/installato" >/dev/null
exec build-avvio/installato/bin/codicefiscale
