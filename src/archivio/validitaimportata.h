#pragma once

#include "archivio/tabellatsv.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

// Il file validita, accanto a lista: i periodi di validità dei luoghi dell'ultimo archivio
// dell'ANPR importato, che la verifica e la riga di stato usano al posto di quelli della tabella
// fornita. Un file di testo UTF-8, righe chiuse da "\n", valori separati da una tabulazione:
//
//   CODICEFISCALE VALIDITA 1             la prima riga: il formato e la sua versione
//   DATI  2023-10-03                     il giorno dei dati (il DATAULTIMOAGG più recente)
//   H579  1861-03-17  2018-03-30  ROSSANO (FINO AL 2018)  CS  078108
//
// poi una riga per periodo: codice catastale, primo e ultimo giorno (AAAA-MM-GG; il primo vuoto se
// nessuna fonte lo dà, l'ultimo vuoto se il codice è in vigore), nome, sigla e codice ISTAT del
// luogo, uguali in tutte le righe dello stesso codice; i periodi di un codice in ordine di tempo.
// Una versione più alta è di un programma più nuovo: non si legge.
struct ValiditaImportata
{
    static constexpr int versione = 1;

    QDate giornoDati;
    LuoghiNoti luoghi;

    bool operator==(const ValiditaImportata&) const = default;
};

// Più di quanto ne scriverebbe l'archivio intero dell'ANPR: un file così non si legge.
constexpr qsizetype massimoValiditaImportata = 16 * 1024 * 1024;

QByteArray scriviValiditaImportata(const ValiditaImportata& validita);

// Restituisce la spiegazione del primo errore, con il numero di riga, o una stringa vuota.
QString leggiValiditaImportata(QByteArrayView byte, ValiditaImportata& validita);
