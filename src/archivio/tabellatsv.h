#pragma once

#include "archivio/reccomune.h"
#include "archivio/valoreoerrore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// Le tabelle di testo da cui nascono l'archivio fornito con il programma e la validità dei
// luoghi: un record per riga, campi separati da una tabulazione, righe chiuse da "\n".

// Le righe non vuote di una tabella, ognuna divisa nei suoi campi, che devono essere campi:
// riga ne legge una e restituisce la spiegazione di un errore, che ferma la lettura e torna con
// "riga N: " davanti; una stringa vuota se tutto va bene.
template <typename Riga> QString perOgniRiga(QStringView testo, int campi, Riga riga)
{
    int numero = 0;
    for (const QStringView linea : testo.tokenize(u'\n')) {
        ++numero;
        if (linea.isEmpty())
            continue;
        const QList<QStringView> valori = linea.split(u'\t');
        if (valori.size() != campi)
            return QStringLiteral("riga %1: %2 campi invece di %3")
                .arg(numero)
                .arg(valori.size())
                .arg(campi);
        if (QString errore = riga(valori); !errore.isEmpty())
            return QStringLiteral("riga %1: %2").arg(numero).arg(errore);
    }
    return {};
}

// comuni.tsv: i nove campi del record, nel loro ordine, a piena lunghezza; ogni riga diventa un
// record come lo compone RecComune::daTesti. L'errore è il primo che si incontra.
ValoreOErrore<QList<RecComune>> leggiTabellaComuni(QStringView testo);

// Un periodo in cui un codice catastale è stato valido, primo e ultimo giorno compresi. Un primo
// giorno nullo: nessuna fonte lo dà (il luogo vale da sempre); un ultimo nullo: è in vigore.
struct Periodo
{
    QDate dal;
    QDate al;

    bool comprende(QDate giorno) const
    {
        return (!dal.isValid() || giorno >= dal) && (!al.isValid() || giorno <= al);
    }
    bool operator==(const Periodo&) const = default;
};

// I periodi di un codice catastale, in ordine di tempo e senza sovrapposizioni.
struct Validita
{
    QList<Periodo> periodi;

    bool cessato() const { return !periodi.isEmpty() && periodi.last().al.isValid(); }
    QDate primoGiorno() const { return periodi.isEmpty() ? QDate() : periodi.first().dal; }
    QDate ultimoGiorno() const { return periodi.isEmpty() ? QDate() : periodi.last().al; }
    bool comprende(QDate giorno) const;
    // Il primo giorno del periodo che comincia dopo giorno; nullo se nessuno.
    QDate prossimoInizio(QDate giorno) const;
    bool operator==(const Validita&) const = default;
};

// Un nome che il registro dei luoghi dà a un codice catastale per un periodo: il nome italiano
// ufficiale per intero, l'altro nome dei comuni bilingui, la sigla della provincia di allora.
struct NomeNelTempo
{
    Periodo periodo;
    QString nome;
    QString altroNome; // tedesco, sloveno o francese; vuoto se il comune non ne ha
    QString sigla;

    bool operator==(const NomeNelTempo&) const = default;
};

// Un luogo dell'archivio fornito, con la sua validità.
struct LuogoNoto
{
    QString comune; // senza spazi ai lati, come "ROSSANO (FINO AL 2018)"
    QString sigla;
    QString codiceIstat;
    Validita validita;
    // I nomi del registro, in ordine di tempo; vuoto se il registro non conosce il codice.
    QList<NomeNelTempo> nomi = {};

    bool operator==(const LuogoNoto&) const = default;
};

// Per codice catastale.
using LuoghiNoti = QHash<QString, LuogoNoto>;

// validita.tsv: codice catastale, primo giorno, ultimo giorno (AAAA-MM-GG), una riga per periodo;
// il primo vuoto se nessuna fonte lo dà, l'ultimo vuoto se il codice è in vigore. Ogni codice deve
// avere il suo record in tabella, da cui prende nome, sigla e codice ISTAT. L'errore è il primo che
// si incontra.
ValoreOErrore<LuoghiNoti> leggiLuoghiNoti(QStringView testo, const QList<RecComune>& tabella);

// Aggiunge a luoghi il periodo di un codice, dalle sue due date (AAAA-MM-GG, vuote se mancano):
// un codice che non c'è ancora entra con i dati di luogoNuovo. Rifiuta date non valide e un
// periodo che non viene dopo l'ultimo del codice. Restituisce la spiegazione, o una stringa vuota.
QString aggiungiPeriodo(LuoghiNoti& luoghi, const QString& codice, QStringView dal, QStringView al,
                        const LuogoNoto& luogoNuovo);

// Le righe di validita.tsv per un codice.
QString righeValidita(const QString& codice, const Validita& validita);
