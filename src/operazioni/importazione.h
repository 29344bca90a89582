#pragma once

#include "archivio/aggiornamento.h"
#include "archivio/luoghiufficiali.h"

#include <QByteArrayView>
#include <QDate>
#include <QStringList>

// "Importa l'archivio ufficiale ANPR...": dal file dell'archivio dei comuni che l'ANPR pubblica a
// quello che l'importazione porterebbe nell'archivio della cartella di lavoro, senza scrivere
// niente. I luoghi si ricavano dal file come la tabella fornita con il programma.

// Il file più grande che si accetta: l'archivio intero ne occupa circa 2,5 MB.
constexpr qsizetype massimoFileAnpr = 20 * 1024 * 1024;
// Meno comuni in vigore di questi: un file tagliato, o non l'archivio intero.
constexpr int minimoInVigore = 7800;

// I luoghi su cui il programma lavora prima dell'importazione (quelli forniti o quelli di
// un'importazione di prima) e il giorno dei loro dati.
struct DatiInUso
{
    QDate giorno;
    const LuoghiNoti* luoghi = nullptr;
};

struct Importazione
{
    QString rifiuto;             // perché il file non è l'archivio; vuoto se lo è
    QDate dataFile;              // il DATAULTIMOAGG più recente del file
    TabellaUfficiale luoghi;     // i luoghi del file, con gli stati della tabella fornita
    LuoghiNoti registro;         // ogni codice del file, con i nomi di ogni periodo
    QStringList traslitterati;   // "SOČI → SOCI": i nomi che Windows-1252 non sa tenere
    Aggiornamento aggiornamento; // che cosa cambierebbe nell'archivio
    QDate giornoInUso;           // il giorno dei dati in uso, se dato
    // Da un file più vecchio dei dati in uso: i luoghi che quei dati chiamano con un altro nome,
    // che non si aggiungono e non si segnano ("MORANSENGO (F709), per i dati in uso ...").
    QStringList superati;

    bool piuVecchio() const { return giornoInUso.isValid() && dataFile < giornoInUso; }
};

// Legge e controlla il file (dimensione, pagina HTML o file binario al posto del CSV, testo in
// UTF-8, colonne, righe tagliate, abbastanza comuni in vigore), ne ricava i luoghi con i dati che
// mancano al file (CAP, abitanti, prefisso) presi dal record dell'archivio con lo stesso codice o
// dal supplemento, e li confronta con l'archivio: i luoghi nuovi e i record da segnare,
// riconosciuti come forniti dal programma se sono byte per byte fra i forniti. Un file più vecchio
// dei dati in uso non riporta indietro l'archivio: di un codice che quei dati conoscono con un
// altro nome non si aggiunge né si segna niente. Un DATAULTIMOAGG dopo oggi è un errore del file,
// che si rifiuta; un giorno dei dati in uso dopo oggi (un validita scritto a mano) non si crede, e
// il file non è più vecchio di niente.
Importazione preparaImportazione(QByteArrayView file, const TabComuni& tabComuni,
                                 const Supplemento& supplemento, const QList<RecComune>& forniti,
                                 const DatiInUso& inUso = {},
                                 const QDate& oggi = QDate::currentDate());

// Il testo con le lettere che Windows-1252 non sa tenere al posto di quelle più vicine (Č → C):
// senza i segni diacritici, o "?" se nemmeno così.
QString lettereVicine(const QString& testo);
