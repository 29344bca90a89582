#pragma once

#include <QString>
#include <QUrl>

// Da dove si scarica l'archivio dei comuni dell'ANPR e quanto si aspetta un server fermo: nel file
// delle impostazioni del programma (CodiceFiscale/codicefiscale.ini nella cartella delle
// impostazioni dell'utente, non nella cartella dell'archivio), così un ufficio può tenere una
// copia del file su un suo server.
//
//   [ANPR]
//   indirizzo=https://server.ufficio.example/ANPR_archivio_comuni.csv
//   attesa=30
namespace indirizzoAnpr {

// Quello dove l'ANPR pubblica il file.
QUrl predefinito();
// Quello delle impostazioni, se c'è, altrimenti il predefinito.
QUrl impostato();
// I secondi senza che arrivi niente dopo i quali uno scaricamento si ferma: quelli delle
// impostazioni, se sono un numero da 1 in su, altrimenti 30.
int attesaImpostata();

// Vuoto se dall'indirizzo si può scaricare: https, oppure http verso questo stesso computer
// (127.0.0.0/8, ::1, localhost); altrimenti il perché, da dire all'utente.
QString rifiuto(const QUrl& indirizzo);

} // namespace indirizzoAnpr
