#!/usr/bin/env python3
# Legge il file copyright del pacchetto con il lettore del formato di Debian (python3-debian, in
# modo rigoroso) e controlla che ogni licenza nominata abbia il suo testo, che quello della
# licenza del programma sia il testo MIT di LICENSE e che l'attribuzione dei dati CC BY sia dentro.
#
#     dep5.py copyright LICENSE
import sys

from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
errori = []
if not copyright.header.known_format():
    errori.append("l'intestazione non dice il formato 1.0")
testi = {p.license.synopsis: p.license.text for p in copyright.all_license_paragraphs()}
for files in copyright.all_files_paragraphs():
    for nome in files.license.synopsis.split(" and "):
        if not files.license.text and not testi.get(nome):
            errori.append(f"la licenza {nome} di {' '.join(files.files)} non ha un testo")
with open(sys.argv[2], encoding="utf-8") as f:
    mit = f.read().split("\nThe bundled data")[0].strip().split("\n", 4)[4]
if testi.get("Expat", "").strip() != mit.strip():
    errori.append("il testo Expat non è quello di LICENSE")
dati = copyright.find_files_paragraph("data/comuni.tsv")
if dati is None or "Contiene dati dell'archivio dei comuni dell'ANPR" not in (dati.comment or ""):
    errori.append("i dati non portano l'attribuzione CC BY")
for e in errori:
    print(e, file=sys.stderr)
sys.exit(1 if errori else 0)
