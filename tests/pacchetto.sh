#!/bin/sh
# Il pacchetto Debian fatto da cpack: porta /usr/share/doc/codicefiscale/copyright con la
# licenza e le fonti dei dati, identico ai testi del progetto, e ha un manutentore con il suo
# indirizzo.
#
#     pacchetto.sh cartella-di-compilazione cartella-dei-sorgenti
set -eu
compilazione="$1"
sorgenti="$2"
prova=$(mktemp -d)
trap 'rm -rf "$prova"' EXIT

superati=0
falliti=0
vero() { # descrizione comando...
    descrizione="$1"
    shift
    if "$@"; then
        echo "PASS   : $descrizione"
        superati=$((superati + 1))
    else
        echo "FAIL!  : $descrizione"
        falliti=$((falliti + 1))
    fi
}

# Senza compressione: il contenuto è lo stesso, e un programma di prova senza ottimizzazioni è
# grande.
cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=none -B "$prova/uscita" \
    --config "$compilazione/CPackConfig.cmake" >"$prova/cpack.log" 2>&1 ||
    { cat "$prova/cpack.log"; exit 1; }
deb=$(ls "$prova"/uscita/codicefiscale_*.deb)
dpkg-deb -x "$deb" "$prova/contenuto"
copyright="$prova/contenuto/usr/share/doc/codicefiscale/copyright"
vero "il pacchetto porta il file copyright" test -f "$copyright"
{ cat "$sorgenti/LICENSE"; printf '\n\n'; cat "$sorgenti/data/NOTICE.md"; } >"$prova/atteso"
vero "copyright: la licenza MIT e poi data/NOTICE.md, identici" cmp -s "$prova/atteso" "$copyright"
vero "copyright: l'attribuzione chiesta da CC BY" grep -q "dell'ANPR del Ministero dell'Interno, rilasciati con" "$copyright"
manutentore=$(dpkg-deb -f "$deb" Maintainer)
vero "manutentore con indirizzo («$manutentore»)" \
    sh -c 'printf "%s\n" "$1" | grep -Eq "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$"' - "$manutentore"

echo "Totals: $superati passed, $falliti failed"
[ "$falliti" -eq 0 ]
