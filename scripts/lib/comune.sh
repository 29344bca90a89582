# shellcheck shell=bash
# Letto da ogni script (source): la cartella dei sorgenti come cartella corrente, e tanti lavori
# quanti processori per le compilazioni e i test dei preset (cmake --workflow non ha -j).
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
processori=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$processori}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$processori}"
