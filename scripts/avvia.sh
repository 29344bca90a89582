#!/usr/bin/env bash
# Compila il programma, lo installa in build-rilascio/installato e lo avvia con il suo lanciatore,
# nella cartella di lavoro che riceve l'archivio fornito la prima volta (un archivio già presente
# non viene mai toccato).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dipendenze.sh

cmake --preset rilascio
cmake --build --preset rilascio -j"$(nproc 2>/dev/null || echo 2)"
cmake --install build-rilascio --prefix "$PWD/build-rilascio/installato" >/dev/null
exec build-rilascio/installato/bin/codicefiscale
