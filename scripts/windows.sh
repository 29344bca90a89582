#!/usr/bin/env bash
# Compila il programma e i suoi test per Windows con MinGW-w64, esegue tutti i test sotto Wine
# senza schermo e prepara l'installatore build-windows/CodiceFiscale-<versione>-setup.exe.
# Il Qt per Windows si compila una volta dai sorgenti di Debian, della stessa versione degli
# strumenti di Qt del sistema, in una cache fuori dai sorgenti (CODICEFISCALE_CACHE, di norma
# ~/.cache/codicefiscale-windows) e resta per le volte successive.
# L'ultima riga è il riepilogo dei test sotto Wine.
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
# shellcheck source=scripts/lib/sorgentiapt.sh
source scripts/lib/sorgentiapt.sh
# shellcheck source=scripts/lib/wine.sh
source scripts/lib/wine.sh
radice="$PWD"
scripts/dipendenze.sh g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 nsis dpkg-dev ninja-build \
    qt6-base-dev-tools

lavori=$((processori < 4 ? processori : 4))
cache="${CODICEFISCALE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/codicefiscale-windows}"
versioneQt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt="$cache/qt-${versioneQt%%+*}"
mkdir -p "$cache"

# Qt per Windows: Core, Gui, Widgets, Network e Test, con le piattaforme "windows" e "offscreen",
# senza i moduli che il programma non usa e con le librerie di terze parti incluse nei sorgenti;
# Network con il TLS di Windows (schannel), che usa i certificati del sistema. Qt 6.4.2
# non spegne da sé dynamicgl quando opengl è spento, né directwrite3 quando manca direct2d: li si
# spegne qui. tabletevent è spento perché i sorgenti di Debian non hanno wintab.
opzioniQt=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
    -DFEATURE_brotli=OFF -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_directwrite3=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF)
compilaQt() {
    # La cache vale se è stata compilata con le stesse opzioni.
    if [ "$(cat "$qt/.opzioni" 2>/dev/null)" = "${opzioniQt[*]}" ]; then
        return
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Per scaricare i sorgenti di Qt servono i pacchetti sorgente di apt: eseguire da amministratore." >&2
        exit 1
    fi
    abilitaSorgenti
    local sorgenti="$cache/sorgenti"
    rm -rf "$sorgenti" "$cache/compilazione-qt" "$qt"
    mkdir -p "$sorgenti"
    echo "== sorgenti di Qt $versioneQt"
    (cd "$sorgenti" && apt-get source -qq "qt6-base=$versioneQt") >"$cache/sorgenti-qt.log" 2>&1 ||
        { tail -20 "$cache/sorgenti-qt.log" >&2; exit 1; }
    local cartella
    cartella=$(find "$sorgenti" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    echo "== compilazione di Qt per Windows in $qt (una volta sola)"
    local inizio=$SECONDS
    cmake -S "$cartella" -B "$cache/compilazione-qt" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$radice/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt" "${opzioniQt[@]}" >"$cache/configurazione-qt.log" 2>&1 ||
        { tail -40 "$cache/configurazione-qt.log" >&2; exit 1; }
    cmake --build "$cache/compilazione-qt" -j"${CODICEFISCALE_LAVORI_QT:-$((processori < 8 ? processori : 8))}" \
        >"$cache/compilazione-qt.log" 2>&1 || { tail -40 "$cache/compilazione-qt.log" >&2; exit 1; }
    cmake --install "$cache/compilazione-qt" >/dev/null
    echo "${opzioniQt[*]}" >"$qt/.opzioni"
    rm -rf "$sorgenti" "$cache/compilazione-qt"
    echo "Qt per Windows compilato in $((SECONDS - inizio)) s"
}

compilaQt

uscita="$radice/build-windows"
mkdir -p "$uscita/caratteri"
# Qt senza schermo su Windows legge i caratteri da una sola cartella.
find /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/liberation -name '*.ttf' \
    -exec ln -sf {} "$uscita/caratteri/" \;
ambienteWine "$uscita/wine" "$qt" "$uscita/caratteri"
[ -d "$WINEPREFIX" ] || { echo "== prefisso di Wine"; wine wineboot --init >/dev/null 2>&1; }

echo "== compilazione per Windows"
export CF_QT_WINDOWS="$qt" CMAKE_BUILD_PARALLEL_LEVEL="$lavori" CTEST_PARALLEL_LEVEL="$lavori"
cmake --workflow --preset windows

# Tutti i test sotto Wine, fra cui la prova dell'installatore (tests/installatore.sh) e, da
# amministratore, quelli dei permessi di sola lettura anche da utente senza privilegi
# (tests/senzaprivilegi.sh).
echo "== test sotto Wine"
# Il server di Wine e i suoi servizi partono prima, lontano dalle uscite dei test: se li avviasse
# il primo test, CTest aspetterebbe la loro fine per chiuderlo.
wineserver -p
wine cmd /c exit >/dev/null 2>&1
esito=0
ctest --preset windows 2>&1 | tee "$uscita/test.log" || esito=$?
wineserver -k
# Il riepilogo di CTest ("N% tests passed, F tests failed out of T") come ultima riga.
sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\1 \2/p' "$uscita/test.log" |
    { read -r falliti totale && echo "Windows: $((totale - falliti)) passed, $falliti failed"; } ||
    echo "Windows: 0 passed, 1 failed"
exit "$esito"
