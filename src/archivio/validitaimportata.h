#pragma once

#include "archivio/tabellatsv.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

// Il file validita, accanto a lista: i periodi di validità dei luoghi dell'ultimo archivio
// dell'ANPR importato, che la verifica e la riga di stato usano al posto di quelli della tabella
// fornita. Un file di testo UTF-8, righe chiuse da "\n", valori separati da una tabulazione:
//
//   CODICEFISCALE VALIDITA 4             la prima riga: il formato e la sua versione
//   DATI  2023-10-03                     il giorno dei dati (il DATAULTIMOAGG più recente)
//   ARCHIVIO  02000300  261  ba7816bf…   l'archivio scritto con il file (vedi ImprontaArchivio)
//   PERIODI  8710                        quante righe di periodi seguono
//   H579  1861-03-17  2018-03-30  ROSSANO (FINO AL 2018)  CS  078108
//   NOMI  15130                          quante righe di nomi seguono i periodi
//   H579  1861-03-17  2018-03-30  CS  ROSSANO
//
// poi una riga per periodo: codice catastale, primo e ultimo giorno (AAAA-MM-GG; il primo vuoto se
// nessuna fonte lo dà, l'ultimo vuoto se il codice è in vigore), nome, sigla e codice ISTAT del
// luogo, uguali in tutte le righe dello stesso codice; i periodi di un codice in ordine di tempo.
// Poi i nomi del registro dei luoghi (vedi registro.h) di ogni codice che ha periodi: codice,
// primo e ultimo giorno, sigla di allora, nome, altro nome. Un file con più o meno periodi o nomi
// di quelli che dichiara è tagliato o danneggiato. La versione 3 non ha i nomi (valgono quelli
// forniti), la 2 nemmeno la riga PERIODI, la 1 nemmeno la riga ARCHIVIO: si leggono ancora. Una
// versione più alta della 4 è di un programma più nuovo: non si legge.
struct ValiditaImportata
{
    static constexpr int versione = 4;

    QDate giornoDati;
    LuoghiNoti luoghi;

    bool operator==(const ValiditaImportata&) const = default;
};

// L'archivio come l'importazione lo lascia scrivendo il file: il contenuto di impost, la
// lunghezza di lista e lo SHA-256 dei suoi record in uso, uguali da un'esecuzione e da un sistema
// all'altro. Dice se un validita.nuovo rimasto da un'importazione interrotta appartiene
// all'archivio che c'è sul disco (l'importazione ha sostituito lista) o no; in validita è solo il
// ricordo dell'archivio di allora.
struct ImprontaArchivio
{
    QByteArray impost;
    qint64 dimensioneLista = -1;
    QByteArray sha256;

    static ImprontaArchivio di(QByteArrayView impost, qint64 dimensioneLista,
                               QByteArrayView recordInUso);
    bool operator==(const ImprontaArchivio&) const = default;
};

// Più di quanto ne scriverebbe l'archivio intero dell'ANPR: un file così non si legge.
constexpr qsizetype massimoValiditaImportata = 16 * 1024 * 1024;

// Il file nella versione 4, con l'impronta dell'archivio che l'importazione scrive insieme.
QByteArray scriviValiditaImportata(const ValiditaImportata& validita,
                                   const ImprontaArchivio& archivio);

// Un file letto: i periodi e l'impronta dell'archivio a cui appartiene (vuota per un file della
// versione 1).
struct ValiditaLetta
{
    ValiditaImportata validita;
    ImprontaArchivio archivio;
};

// L'errore è il primo che si incontra, con il numero di riga.
ValoreOErrore<ValiditaLetta> leggiValiditaImportata(QByteArrayView byte);
