#pragma once

#include "archivio/successioni.h"
#include "archivio/tabellatsv.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TabComuni;

// Il luogo di nascita che entra nel codice di chi è nato in un giorno nel comune scelto: l'unica
// regola che seguono il calcolo della finestra di lavoro, la finestra di verifica e gli elenchi.
// In quest'ordine: il comune scelto, se il suo codice valeva alla nascita (un codice di cui non
// si sa la validità vale sempre); lo stesso comune con il nome di allora, cessato poi; il solo
// luogo con lo stesso codice ISTAT valido alla nascita; i luoghi della provincia cessati il giorno
// prima che il comune cominciasse, validi alla nascita: uno solo è la risposta, più sono i
// candidati fra cui i dati non decidono.
struct LuogoAllaNascita
{
    enum class Regola
    {
        scelto,       // il codice del comune scelto valeva alla nascita
        nomeDiAllora, // lo stesso comune con il nome che aveva, poi cessato
        stessoIstat,  // il solo luogo con lo stesso codice ISTAT che valeva alla nascita
        predecessore, // il solo luogo della provincia cessato il giorno prima del comune
        // Nato prima del 1977 in un comune istituito dopo la nascita ma prima del 1977: il codice
        // attribuito dal 1977 lo usa; altri sono i luoghi di allora, validi anche loro.
        attribuito,
        candidati,   // più luoghi di allora possibili, in altri
        sconosciuto, // il comune non c'era ancora alla nascita e non si sa chi c'era prima
        cessato      // il comune non c'era più alla nascita; altri sono chi l'ha seguito
    };

    Regola regola = Regola::scelto;
    int riga = 0; // la riga dell'archivio del comune scelto, o dell'omonimo valido alla nascita
    // Il codice del luogo con cui si compone il codice; per i luoghi da controllare, quello del
    // comune scelto.
    QString codice;
    QString scelto;    // il codice catastale del comune scelto
    QStringList altri; // in ordine di nome
    QDate dal;         // da quando vale il comune scelto, se alla nascita non c'era ancora
    QString nota;      // che cosa dire: per la riga di stato e per la nota di un elenco
    QString notaBreve; // lo stesso, senza nominare più di tre luoghi

    // I dati non bastano per dire il luogo: il codice composto è da controllare.
    bool daControllare() const
    {
        return regola == Regola::candidati || regola == Regola::sconosciuto ||
               regola == Regola::cessato;
    }
    // I codici di luogo che un codice fiscale vero di chi è nato il giorno nascita può portare:
    // quello della risposta, quello del comune scelto se per la prima attribuzione c'era già e,
    // per attribuito, i luoghi di allora; nessuno se il luogo è da controllare.
    QStringList validi(const LuoghiNoti& luoghi, QDate nascita) const;
};

// "E667 (LONATO)", o "LONATO (E667)" con primaIlNome, separati da virgole e da "o" prima
// dell'ultimo.
QString elencoLuoghi(const QStringList& codici, const LuoghiNoti& luoghi, bool primaIlNome = false);

// Il giorno da cui si attribuiscono i codici fiscali: chi è nato prima ha avuto il codice con il
// comune com'era allora.
QDate primaAttribuzione();

// Il luogo, di questa validità, può stare nel codice di chi è nato il giorno nascita: valeva quel
// giorno o, per chi è nato prima della prima attribuzione, è stato istituito dopo la nascita ma
// prima di quella (il codice usa il comune com'era quando fu attribuito).
bool luogoAttribuibile(const Validita& validita, QDate nascita);

// Per il comune di codice catastale codice, nome (senza spazi ai lati) e sigla; codiceIstat è
// quello dell'archivio, o vuoto (vale allora quello dei luoghi noti).
LuogoAllaNascita luogoAllaNascita(const QString& codice, const QString& nome, const QString& sigla,
                                  const QString& codiceIstat, const Successioni& successioni,
                                  QDate nascita);

// I giorni in cui la risposta di luogoAllaNascita per quel comune (gli stessi argomenti, senza la
// data) può cambiare, in ordine: gli inizi e i giorni dopo le fini dei periodi del suo codice e di
// ogni luogo che la regola può guardare, e il giorno della prima attribuzione, tranne quelli in cui
// il codice vale sia quel giorno sia il giorno prima. Fra un giorno e il successivo la risposta è
// la stessa; vuoto se il codice non ha una validità nota (vale sempre).
QList<QDate> cambiDellaRegola(const QString& codice, const QString& nome, const QString& sigla,
                              const QString& codiceIstat, const Successioni& successioni);

// Per le righe dell'archivio con lo stesso comune e la stessa sigla, in ordine di tabella: vale la
// prima il cui codice valeva alla nascita, o la prima di cui non si sa la validità; altrimenti si
// cerca il luogo di allora dalla prima. Con una data nulla, la prima riga.
LuogoAllaNascita luogoAllaNascita(const QList<int>& righe, const TabComuni& tabComuni,
                                  const Successioni& successioni, QDate nascita);
