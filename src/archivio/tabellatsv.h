#pragma once

#include "reccomune.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

// Le tabelle di testo da cui nascono l'archivio fornito con il programma e la validità dei
// luoghi: un record per riga, campi separati da una tabulazione, righe chiuse da "\n".

// comuni.tsv: i nove campi del record, nel loro ordine, a piena lunghezza; ogni riga diventa un
// record come lo compone RecComune::daTesti. Restituisce la spiegazione del primo errore, o una
// stringa vuota.
QString leggiTabellaComuni(QStringView testo, QList<RecComune>& record);

// Il primo e l'ultimo giorno in cui un codice catastale è stato valido; l'ultimo è nullo se il
// codice è ancora in vigore.
struct Validita
{
    QDate dal;
    QDate al;

    bool cessato() const { return al.isValid(); }
    bool comprende(QDate giorno) const { return giorno >= dal && (!al.isValid() || giorno <= al); }
};

// Un luogo dell'archivio fornito, con la sua validità.
struct LuogoNoto
{
    QString comune; // senza spazi ai lati, come "ROSSANO (FINO AL 2018)"
    QString sigla;
    Validita validita;
};

// Per codice catastale.
using LuoghiNoti = QHash<QString, LuogoNoto>;

// validita.tsv: codice catastale, primo giorno, ultimo giorno (AAAA-MM-GG, l'ultimo vuoto se il
// codice è in vigore). Ogni codice deve avere il suo record in tabella, da cui prende nome e
// sigla. Restituisce la spiegazione del primo errore, o una stringa vuota.
QString leggiLuoghiNoti(QStringView testo, const QList<RecComune>& tabella, LuoghiNoti& luoghi);
