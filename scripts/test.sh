#!/usr/bin/env bash
# Compila tutto con gli avvisi trattati come errori ed esegue tutti i test, senza schermo: prima
# sotto AddressSanitizer e UndefinedBehaviorSanitizer (build-asan), poi nella compilazione
# ordinaria (build-test), il cui riepilogo di ctest chiude l'uscita. Da amministratore i test dei
# permessi di sola lettura girano anche da utente senza privilegi (tests/senzaprivilegi.sh).
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
# dpkg-dev per il test del pacchetto Debian.
scripts/dipendenze.sh dpkg-dev

echo "== test sotto AddressSanitizer e UndefinedBehaviorSanitizer"
# Ogni segnalazione interrompe il processo, perdite di memoria comprese, e il test fallisce (le
# opzioni dei sanitizzatori stanno nel preset); se fallisce un test qui, lo script si ferma con il
# riepilogo di questo ctest.
cmake --workflow --preset asan

echo "== test nella compilazione ordinaria"
cmake --workflow --preset test
