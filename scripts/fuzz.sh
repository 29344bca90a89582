#!/usr/bin/env bash
# Compila i bersagli di libFuzzer con clang in build-fuzz e li fa girare, ciascuno per il numero
# di secondi indicato (60 se non si dice):  scripts/fuzz.sh [secondi]
# Il corpus cresce in build-fuzz/corpus/<bersaglio>; un ingresso che rompe un invariante o fa
# intervenire un sanitizzatore finisce in build-fuzz/trovati/ e lo script fallisce.
set -euo pipefail
# shellcheck source=scripts/lib/comune.sh
source "$(dirname "$0")/lib/comune.sh"
scripts/dipendenze.sh clang libclang-rt-14-dev

secondi="${1:-60}"
bersagli=(record impost componi verifica csv anpr elenco)

# -O1 e non Release: le asserzioni di Qt restano attive e fermano il processo come un guasto (vedi
# il preset fuzz, che compila i bersagli di fuzz/).
cmake --workflow --preset fuzz

# I semi, scritti qui alla prima esecuzione: un ingresso buono per ogni bersaglio.
seme() {
    local cartella="build-fuzz/corpus/$1"
    mkdir -p "$cartella"
    printf "$3" >"$cartella/$2"
}
seme record roma "058091ROMA                          RMROMA           LAZIO         06  00118H5012748109"
seme record forli "040012FORL\xccFORL\xcc-CESENA\x80\x81\x9f\x00 FCFC           EMILIA-ROMAGNA0543 47121D704 117000"
seme impost uno '\x02\x00\x01\x00'
seme impost pieno '\x02\x00\x28\x23'
seme impost vuoto '\x00\x00\x00\x00'
seme componi rossi '\x80\x0f\x06ROSSI\nMARIO\n80\nH501\nM'
seme componi accenti '\x00\x0f\x06\xc3\x80LVARO D\xe2\x80\x99AM\xc3\x8dCO\nJOS\xc3\x89\n85\nF205\nF'
seme componi utf16 '\x02\x1f\x0c\x00\xd8\x00\x00R\x00O\x00\n\x00X\x00'
seme verifica rossi '\x00RSSMRA80A01H501U'
seme verifica minuscole '\x00  rssmra80a01h501u '
seme verifica donna '\x01BNCLCU85T50F205R'
seme verifica numerico '\x0061492729001'
seme csv elenco 'Cognome;Nome;"Comune;\r\ndi nascita"\r\nRossi;"De ""Luca""";=1+1\r\n'
seme csv righeintere '"""A"",""B"""\n"x""y",z\r"w"\n'
seme csv bom '\xef\xbb\xbf\xef\xbb\xbfa,b\n"aperte'
seme anpr virgola '\xef\xbb\xbf"DATAISTITUZIONE","DATACESSAZIONE","CODISTAT","CODCATASTALE","DENOMINAZIONE_IT","STATO","SIGLAPROVINCIA"\n"1861-03-17","2018-03-30","078108","H579","ROSSANO","C","CS"\n'
seme anpr puntoevirgola 'DATAISTITUZIONE;DATACESSAZIONE;CODISTAT;CODCATASTALE;DENOMINAZIONE_IT;STATO;SIGLAPROVINCIA\r\n2018-03-31;9999-12-31;078157;M403;CORIGLIANO-ROSSANO;A;CS\r\n'
seme anpr righeraddoppiate '"""DATAISTITUZIONE"",""DATACESSAZIONE"",""CODISTAT"",""CODCATASTALE"",""DENOMINAZIONE_IT"",""STATO"",""SIGLAPROVINCIA"""\r\n"""1861-03-17"",""9999-12-31"",""001001"",""A074"",""AGLI\xc3\x88"",""A"",""TO"""\r\n'
seme anpr senzavirgolette 'DATAISTITUZIONE,DATACESSAZIONE,CODISTAT,CODCATASTALE,DENOMINAZIONE_IT,STATO,SIGLAPROVINCIA,DATAULTIMOAGG\n1861-03-17,9999-12-31,001001,A074,AGLIE\x27,A,TO,\n'
# Pezzi delle due copie vere (tools/dati/fonti): l'intestazione con alcune righe scelte, fra cui
# un periodo chiuso, uno in vigore, un codice ND e un nome con una lettera fuori da Windows-1252.
seme_dalla_copia() {
    local cartella="build-fuzz/corpus/anpr"
    local copia="tools/dati/fonti/$1"
    mkdir -p "$cartella"
    { head -n 1 "$copia"; grep -m 1 '"ND"' "$copia"; grep -E "$3" "$copia"; } >"$cartella/$2"
}
seme_dalla_copia ANPR_archivio_comuni_2023-10-03.csv copia2023 '"(H579|M403)"|OB SOČI"'
seme_dalla_copia ANPR_archivio_comuni_2019-05-24.csv copia2019 '"(A001|H579)"|"9219"'
# Gli elenchi: alcuni dei casi di tests/tst_elenco.cpp.
seme elenco bom '\xef\xbb\xbfCognome;Nome;Sesso;Data di nascita;Comune;Provincia\r\nRossi;Mario;M;10/12/1985;Roma;RM\r\n'
seme elenco virgola 'cognome,nome,sesso,data di nascita,comune,provincia\nP\xc3\xb2,Niccol\xc3\xb2,M,01/02/1990,Forl\xc3\xac,FC\nGialli,Sara,F,07/07/1977,Calliano,\n'
seme elenco windows1252 'Cognome;Nome;Sesso;Giorno;Mese;Anno;Comune;Provincia\r\nP\xf2;Niccol\xf2;M;1;2;90;Alluvioni Cambi;AL\r\n'
seme elenco virgolette 'SEX;Date of Birth;SURNAME;Name;Place of Birth\r\n"F";"1990-03-05";"De ""Luca""";"Anna\r\nMaria";"=HYPERLINK(1)"\r\n;;;;\r\nRossi;"Mario'
seme elenco verifica 'Codice fiscale;Cognome;Nome;Sesso;Data di nascita;Comune\nRSSMRA85T10H501O;Rossi;Mario;M;10/12/1985;Roma\nRSSMRA85T10H50MG;Rossi;Mario;F;31/04/1980;Rome\nABC\n'

mkdir -p build-fuzz/trovati
esegui() {
    local b="$1"
    # I semi dell'archivio dell'ANPR, con l'intestazione intera, sono più lunghi.
    local lunghezza=512
    [ "$b" = anpr ] && lunghezza=4096
    "build-fuzz/fuzz/fuzz_$b" "build-fuzz/corpus/$b" -max_total_time="$secondi" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$lunghezza" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/trovati/$b-" >"build-fuzz/$b.log" 2>&1
}

# Al più un bersaglio per processore alla volta, così ognuno ha il suo tempo pieno.
fallito=0
pid=()
nomi=()
attendi() {
    local i
    for i in "${!pid[@]}"; do
        if wait "${pid[$i]}"; then
            esito="nessun guasto"
        else
            esito="GUASTO (vedi build-fuzz/${nomi[$i]}.log)"
            fallito=1
        fi
        esecuzioni=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${nomi[$i]}.log" |
            grep -o '[0-9]*$' || echo "?")
        printf '%-10s %10s ingressi in %ss, corpus di %s file: %s\n' "${nomi[$i]}" \
            "$esecuzioni" "$secondi" "$(ls "build-fuzz/corpus/${nomi[$i]}" | wc -l)" "$esito"
    done
    pid=()
    nomi=()
}
echo "== fuzzing per ${secondi}s ciascuno"
for b in "${bersagli[@]}"; do
    esegui "$b" &
    pid+=($!)
    nomi+=("$b")
    [ ${#pid[@]} -ge "$processori" ] && attendi
done
attendi

if [ "$fallito" -ne 0 ]; then
    for b in "${bersagli[@]}"; do
        grep -h -A30 -E "ERROR|Invariante|deadly signal" "build-fuzz/$b.log" | head -60 || true
    done
    ls -l build-fuzz/trovati >&2
    exit 1
fi
