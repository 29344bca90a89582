#!/bin/sh
# Il pacchetto Debian fatto da cpack: porta /usr/share/doc/codicefiscale/copyright con la
# licenza e le fonti dei dati nel formato di Debian che si legge a macchina (controllato con il
# lettore di python3-debian e, se c'è, con lintian), e ha un manutentore con il suo indirizzo.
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
vero "copyright: quello di installazione/copyright" cmp -s "$sorgenti/installazione/copyright" "$copyright"
# Il Python di Debian, dove python3-debian si installa (non quello di un ambiente dell'utente).
vero "copyright: nel formato di Debian, le licenze con il loro testo, l'attribuzione dentro" \
    /usr/bin/python3 "$sorgenti/tests/dep5.py" "$copyright" "$sorgenti/LICENSE"
vero "copyright: nessun rimando a file che il pacchetto non ha" sh -c '! grep -q "NOTICE" "$1"' - "$copyright"
if command -v lintian >/dev/null 2>&1; then
    lintian "$deb" >"$prova/lintian.log" 2>&1 || true
    vero "lintian: niente sul copyright" sh -c '! grep -Ei "copyright|dep5|licen" "$1"' - "$prova/lintian.log"
    grep -Ei "copyright|dep5|licen" "$prova/lintian.log" || true
fi
manutentore=$(dpkg-deb -f "$deb" Maintainer)
vero "manutentore con indirizzo («$manutentore»)" \
    sh -c 'printf "%s\n" "$1" | grep -Eq "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$"' - "$manutentore"

echo "Totals: $superati passed, $falliti failed"
[ "$falliti" -eq 0 ]
