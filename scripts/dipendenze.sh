#!/usr/bin/env bash
# Installa, dove manca, quello che serve per compilare, provare e avviare il programma.
set -euo pipefail

pacchetti=(cmake g++ make qt6-base-dev libgl-dev libbenchmark-dev fonts-liberation fonts-dejavu-core
    qt6-translations-l10n python3 openssl "$@")

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Sistema non Debian: servono CMake 3.25, un compilatore C++20 e Qt 6 (Core, Widgets, Test)." >&2
    exit 0
fi

mancanti=()
for p in "${pacchetti[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
[ ${#mancanti[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installo: ${mancanti[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${mancanti[@]}" >/dev/null
else
    echo "Mancano questi pacchetti; installarli con:" >&2
    echo "    sudo apt-get install ${mancanti[*]}" >&2
    exit 1
fi
