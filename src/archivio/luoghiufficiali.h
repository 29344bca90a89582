#pragma once

#include "archivio/archivioanpr.h"
#include "archivio/reccomune.h"
#include "archivio/tabellatsv.h"

#include <QHash>
#include <QList>
#include <QStringList>

// Dai periodi dell'archivio dell'ANPR, e da quello che l'ANPR non ha, ai luoghi della tabella dei
// comuni e degli stati: il record di ogni luogo e i suoi periodi di validità.

// Quello che l'ANPR non ha (tools/dati/supplemento.tsv): CAP, abitanti, prefisso, nomi di
// province e regioni, il nome di oggi dei comuni in vigore, i cambiamenti dopo la copia
// dell'ANPR, i periodi che le mancano e gli stati esteri.
struct Supplemento
{
    struct Provincia
    {
        QString nome;
        QString regione;
    };
    struct Comune
    {
        QString nome; // vuoto per un comune che il giorno dei dati non era in vigore
        QString cap;
        QString abitanti;
        QString prefisso;
    };
    struct Stato
    {
        QString codiceCatastale;
        QString codiceIstat;
        QString nome;
        Periodo periodo;
    };

    QDate giornoDati;                         // il giorno a cui valgono i nomi dei comuni
    QHash<QString, Provincia> province;       // per sigla
    QHash<QString, QString> sigleCambiate;    // dalla sigla di allora a quella di oggi
    QHash<QString, Comune> comuni;            // per codice catastale
    QList<PeriodoAnpr> istituiti;             // ognuno aperto, dal suo primo giorno
    QList<std::pair<QString, QDate>> cessati; // codice catastale e ultimo giorno
    QList<PeriodoAnpr> periodi;               // i periodi che mancano all'ANPR
    QList<Stato> stati;
};

// L'errore è il primo che si incontra, con il numero di riga.
ValoreOErrore<Supplemento> leggiSupplemento(QStringView testo);

// Un luogo della tabella: i nove campi del record, già entro le loro larghezze, e i periodi.
struct LuogoUfficiale
{
    RecComune::Testi testi;
    Validita validita;

    QString codice() const { return testi[int(Campo::codiceCatastale)]; }
    QString comune() const { return testi[int(Campo::comune)]; }
};

struct TabellaUfficiale
{
    // I comuni in vigore per codice ISTAT, i cessati per sigla e nome, poi gli stati in vigore e
    // quelli cessati, per nome.
    QList<LuogoUfficiale> luoghi;
    QStringList note; // che cosa si è preso dal supplemento o accorciato, una riga per fatto
};

// Le righe dell'ANPR per codice catastale, ciascuna lista in ordine di tempo, con quello che il
// supplemento aggiunge (i periodi che mancano, i luoghi istituiti e cessati dopo la copia);
// ordine dice i codici nell'ordine del file.
struct RighePerCodice
{
    QHash<QString, QList<PeriodoAnpr>> righe;
    QStringList ordine;
    QStringList note; // una riga per ogni cambiamento preso dal supplemento
};
// L'errore: un cessato che l'ANPR non conosce.
ValoreOErrore<RighePerCodice> righePerCodice(const QList<PeriodoAnpr>& anpr,
                                             const Supplemento& supplemento);

// Il nome italiano di un nome bilingue scritto con la barra ("BOLZANO/BOZEN").
QString nomeItaliano(const QString& nome);

// Ogni codice catastale in vigore, ogni codice cessato dal giorno cessatiDal in poi, ogni stato.
// I periodi contigui di un codice (un cambio di provincia o di nome) sono uno solo; il nome, la
// sigla e il codice ISTAT sono quelli del suo ultimo periodo. I cambiamenti del supplemento che
// l'ANPR ha già non cambiano niente. L'errore è il primo che si incontra: un doppione di codice o
// di nome e sigla, una provincia sconosciuta, un campo che non si sa accorciare.
ValoreOErrore<TabellaUfficiale> componiLuoghi(const QList<PeriodoAnpr>& anpr,
                                              const Supplemento& supplemento, QDate cessatiDal);
// Lo stesso dalle righe che righePerCodice ha già raccolto, con le sue note, per chi le usa anche
// per altro.
ValoreOErrore<TabellaUfficiale> componiLuoghi(const RighePerCodice& codici,
                                              const Supplemento& supplemento, QDate cessatiDal);

// I periodi di validità di un codice dalle righe dell'ANPR: le righe contigue o sovrapposte si
// uniscono; l'ultimo giorno 9999-12-31 diventa nullo (in vigore).
Validita validitaDaPeriodi(QList<Periodo> righe);

// Il nome di un luogo cessato: il nome seguito da " (FINO AL AAAA)", l'anno del suo ultimo giorno
// valido; se non ci sta nei 30 caratteri, il nome accorciato come fa accorcia.
QString nomeCessato(const QString& nome, QDate ultimoGiorno);

// Il nome entro spazio caratteri senza tagliare una parola a metà e senza lasciarne cadere
// nessuna (le parole sono separate da spazi o trattini): le parole di mezzo, dalla più lunga,
// diventano l'iniziale e un punto; poi la prima si accorcia con un punto, fino all'iniziale; poi
// cadono gli spazi dopo i punti, dal primo ("S.V. DI VIPACCO"); solo allora si accorcia con un
// punto anche l'ultima. Vuoto se nemmeno così ci sta, o se il nome è una parola sola.
QString accorcia(const QString& nome, int spazio);
