#!/usr/bin/env bash
# Compila il programma, lo installa in build-rilascio/installato e lo avvia con il suo lanciatore,
# nella cartella di lavoro che riceve l'archivio fornito la prima volta (un archivio già presente
# non viene mai toccato).
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
scripts/dipendenze.sh

cmake --workflow --preset rilascio
cmake --install build-rilascio --prefix "$PWD/build-rilascio/installato" >/dev/null
exec build-rilascio/installato/bin/codicefiscale
