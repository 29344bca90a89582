#!/usr/bin/env bash
# Compila tutto con gli avvisi trattati come errori ed esegue tutti i test, senza schermo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dipendenze.sh

processori=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-test -DCF_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-test -j"$processori"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-test --output-on-failure -j"$processori"
