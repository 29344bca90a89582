#pragma once

#include "archivio/valoreoerrore.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

// L'archivio dei comuni dell'ANPR (Anagrafe nazionale della popolazione residente), il file CSV
// che il Ministero dell'Interno pubblica: una riga per ogni periodo di validità di un codice
// catastale.

// Un periodo di un codice catastale; entrambe le date sono comprese: dal è il primo giorno
// valido, al l'ultimo (9999-12-31 finché il codice è in vigore).
struct PeriodoAnpr
{
    QDate dal;
    QDate al;
    QString codiceIstat;
    QString codiceCatastale;
    QString nome;           // DENOMINAZIONE_IT, come la dà il file
    QString sigla;          // SIGLAPROVINCIA
    bool inVigore = false;  // STATO "A"
    QDate aggiornato;       // DATAULTIMOAGG, nullo se il file non l'ha
    QString altroNome = {}; // ALTRADENOMINAZIONE: il nome tedesco, sloveno o francese, se c'è

    bool operator==(const PeriodoAnpr&) const = default;
};

// Legge il file in tutte le forme in cui è stato pubblicato: con o senza BOM UTF-8, separatore
// "," o ";", righe chiuse da CRLF o LF, valori tra virgolette o no, anche righe intere tra
// virgolette con le virgolette interne raddoppiate; le colonne si trovano per nome (ID_PROVINCIA
// o IDPROVINCIA, che qui non servono; ALTRADENOMINAZIONE se c'è). Le righe con il codice "ND"
// (nessun codice) si saltano. Un testo che non è UTF-8, un carattere di controllo in un nome o in
// un codice e due periodi dello stesso codice che si sovrappongono (o due nomi nel suo ultimo
// periodo) sono errori. L'errore è il primo che si incontra, con il numero di riga.
ValoreOErrore<QList<PeriodoAnpr>> leggiArchivioAnpr(QByteArrayView byte);
