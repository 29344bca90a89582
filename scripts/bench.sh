#!/usr/bin/env bash
# Compila in Release (build-bench) e misura i tempi di avvio, caricamento, calcolo del codice e
# modifiche dell'archivio, ciascuno accanto al suo pavimento, con un riepilogo dei rapporti.
# Gli argomenti vanno a Google Benchmark, per esempio --benchmark_repetitions=5.
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
scripts/dipendenze.sh

cmake --workflow --preset bench
QT_QPA_PLATFORM=offscreen build-bench/bench/tempi "$@"
