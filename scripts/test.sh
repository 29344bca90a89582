#!/usr/bin/env bash
# Compila tutto con gli avvisi trattati come errori ed esegue tutti i test, senza schermo: prima
# sotto AddressSanitizer e UndefinedBehaviorSanitizer (build-asan), poi nella compilazione
# ordinaria (build-test), il cui riepilogo di ctest chiude l'uscita.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-dev per il test del pacchetto Debian.
scripts/dipendenze.sh dpkg-dev

processori=$(nproc 2>/dev/null || echo 2)

echo "== test sotto AddressSanitizer e UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j"$processori"
# Ogni segnalazione interrompe il processo, perdite di memoria comprese, e il test fallisce (le
# opzioni dei sanitizzatori stanno nel preset); se fallisce un test qui, lo script si ferma con il
# riepilogo di questo ctest.
ctest --preset asan -j"$processori"

echo "== test nella compilazione ordinaria"
cmake --preset test
cmake --build --preset test -j"$processori"
# Da amministratore i permessi di sola lettura non valgono: i test che li provano girano anche
# da utente senza privilegi, dove il sistema lo consente.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
    senzaPrivilegi=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp QT_QPA_PLATFORM=offscreen)
    for t in tst_caricamento tst_modifiche tst_modifiche_finestra; do
        programma="$PWD/build-test/tests/$t"
        if (cd /tmp && "${senzaPrivilegi[@]}" test -x "$programma"); then
            echo "== $t da utente senza privilegi"
            (cd /tmp && "${senzaPrivilegi[@]}" "$programma" -silent)
        else
            echo "== $t: la cartella di compilazione non è accessibile all'utente nobody, salto"
        fi
    done
fi
ctest --preset test -j"$processori"
