#!/bin/sh
# Il lanciatore installato da cmake --install: crea la cartella di lavoro, vi copia l'archivio
# fornito solo se non ne ha ancora uno, e vi avvia il programma con gli stessi argomenti.
#
#     lanciatore.sh cartella-di-compilazione cartella-dell-archivio-fornito
set -eu
compilazione="$1"
fornito="$2"
prova=$(mktemp -d)
trap 'rm -rf "$prova"' EXIT
cmake --install "$compilazione" --prefix "$prova/prefisso" >/dev/null

# Al posto del programma, uno che dice in che cartella e con quali argomenti è partito.
printf '#!/bin/sh\nprintf "%%s|" "$PWD" "$@"\n' >"$prova/prefisso/libexec/codicefiscale/codicefiscale"

superati=0
falliti=0
uguali() { # descrizione atteso ottenuto
    if [ "$2" = "$3" ]; then
        echo "PASS   : $1"
        superati=$((superati + 1))
    else
        echo "FAIL!  : $1: atteso «$2», ottenuto «$3»"
        falliti=$((falliti + 1))
    fi
}
lancia() { # cartella, o niente per quella di norma: l'ultima riga, quella del programma
    if [ -n "$1" ]; then
        set -- env CODICEFISCALE_CARTELLA="$1"
    else
        set -- env -u CODICEFISCALE_CARTELLA
    fi
    "$@" HOME="$prova/casa" "$prova/prefisso/bin/codicefiscale" uno "due tre" | tail -n 1
}
contenuto() { if [ -e "$1" ]; then cat "$1"; else echo "(manca)"; fi; }
identico() { if cmp -s "$1" "$2"; then echo sì; else echo no; fi; }

nuova="$prova/nuova/CodiceFiscale"
uguali "cartella nuova: il programma parte lì" "$nuova|uno|due tre|" "$(lancia "$nuova")"
uguali "cartella nuova: riceve lista" sì "$(identico "$fornito/lista" "$nuova/lista")"
uguali "cartella nuova: riceve impost" sì "$(identico "$fornito/impost" "$nuova/impost")"

for presente in lista impost; do
    cartella="$prova/solo-$presente"
    mkdir -p "$cartella"
    printf 'mio' >"$cartella/$presente"
    uguali "solo $presente: il programma parte lì" "$cartella|uno|due tre|" "$(lancia "$cartella")"
    uguali "solo $presente: resta com'era" mio "$(contenuto "$cartella/$presente")"
    uguali "solo $presente: niente copiato" 1 "$(ls "$cartella" | wc -l)"
done

cartella="$prova/piena"
mkdir -p "$cartella"
printf 'mia lista' >"$cartella/lista"
printf 'mio impost' >"$cartella/impost"
lancia "$cartella" >/dev/null
uguali "archivio presente: lista intatta" "mia lista" "$(contenuto "$cartella/lista")"
uguali "archivio presente: impost intatto" "mio impost" "$(contenuto "$cartella/impost")"

uguali "senza CODICEFISCALE_CARTELLA: ~/CodiceFiscale" "$prova/casa/CodiceFiscale|uno|due tre|" \
    "$(lancia "")"
uguali "~/CodiceFiscale riceve l'archivio" sì "$(identico "$fornito/lista" "$prova/casa/CodiceFiscale/lista")"

elenco=$(printf 'Cognome;Nome;Sesso;Data di nascita;Comune;Provincia\r\nRossi;Mario;M;10/12/1985;Roma;RM\r\n' >"$prova/elenco.csv" &&
    cd "$prova" && "$prova/prefisso/bin/codicefiscale-elenco" calcola elenco.csv >/dev/null && echo $?)
uguali "codicefiscale-elenco installato nel PATH, con la tabella fornita" 0 "$elenco"
uguali "codicefiscale-elenco: il risultato" "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" \
    "$(tail -n 1 "$prova/elenco-risultato.csv" | tr -d '\r')"

echo "Totals: $superati passed, $falliti failed"
[ "$falliti" -eq 0 ]
