/*
 * Maps the header names of a list to the roles its columns play. A header cell is reduced to a
 * plain form and looked up in a fixed table of Italian and English names, and the position of the
 * first match for a role goes into Colonne, where -1 marks a role with no column. The same Colonne
 * then tells whether nothing was recognised, or whether there is personal data besides the code.
 */
#include "operazioni/colonne.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Il nome di una colonna ridotto all'essenziale: minuscolo, senza accenti, con punti, trattini e
// trattini bassi come spazi e un solo spazio fra le parole.
QString essenziale(QStringView nome)
{
    QString ridotto;
    // Form D splits an accented letter into its base letter and a combining mark, so skipping the
    // marks leaves the bare letter.
    for (const QChar c : nome.toString().normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        if (c == u'_' || c == u'-' || c == u'.' || c == u'/' || c.isSpace())
            ridotto += u' ';
        else
            ridotto += c.toLower();
    }
    // Collapses runs of spaces and trims the ends: "C.F." has become "c f " and ends as "c f",
    // while "Prov." ends as "prov".
    return ridotto.simplified();
}

// The keys must already be in the form essenziale() returns, since they are compared as they
// stand: a key with a capital, an accent or a dot would never match. Built once, at the first
// call.
const QHash<QString, Ruolo>& nomiNoti()
{
    static const QHash<QString, Ruolo> nomi = [] {
        const std::pair<Ruolo, QStringList> elenco[] = {
            {Ruolo::cognome,
             {u"cognome"_s, u"surname"_s, u"last name"_s, u"lastname"_s, u"family name"_s}},
            {Ruolo::nome,
             {u"nome"_s, u"name"_s, u"first name"_s, u"firstname"_s, u"given name"_s,
              u"nome proprio"_s}},
            {Ruolo::sesso, {u"sesso"_s, u"sex"_s, u"genere"_s, u"gender"_s, u"m f"_s}},
            {Ruolo::data,
             {u"data di nascita"_s, u"data nascita"_s, u"nato il"_s, u"nata il"_s, u"nato a il"_s,
              u"date of birth"_s, u"birth date"_s, u"birthdate"_s, u"dob"_s, u"data"_s}},
            {Ruolo::giorno, {u"giorno"_s, u"giorno di nascita"_s, u"day"_s, u"gg"_s}},
            {Ruolo::mese, {u"mese"_s, u"mese di nascita"_s, u"month"_s, u"mm"_s}},
            {Ruolo::anno, {u"anno"_s, u"anno di nascita"_s, u"year"_s, u"aaaa"_s, u"aa"_s}},
            {Ruolo::comune,
             {u"comune"_s, u"comune di nascita"_s, u"luogo di nascita"_s, u"luogo"_s,
              u"luogo nascita"_s, u"comune nascita"_s, u"nato a"_s, u"nata a"_s,
              u"stato di nascita"_s, u"place of birth"_s, u"birthplace"_s, u"birth place"_s,
              u"city of birth"_s, u"town of birth"_s}},
            {Ruolo::provincia,
             {u"provincia"_s, u"provincia di nascita"_s, u"prov"_s, u"pr"_s, u"sigla"_s,
              u"sigla provincia"_s, u"province"_s, u"province of birth"_s}},
            {Ruolo::codice,
             {u"codice fiscale"_s, u"cod fiscale"_s, u"cf"_s, u"c f"_s, u"codice"_s,
              u"codicefiscale"_s, u"fiscal code"_s, u"tax code"_s, u"tax id"_s,
              // la colonna che scrive il calcolo di un elenco: così se ne verifica il risultato
              u"codice fiscale calcolato"_s}},
        };
        QHash<QString, Ruolo> tabella;
        for (const auto& [ruolo, nomi] : elenco) {
            // A name listed under two roles would keep the later one, because insert replaces the
            // value.
            for (const QString& nome : nomi)
                tabella.insert(nome, ruolo);
        }
        return tabella;
    }();
    return nomi;
}

} // namespace

QString nomeRuolo(Ruolo ruolo)
{
    switch (ruolo) {
    case Ruolo::cognome:
        return QStringLiteral("Cognome");
    case Ruolo::nome:
        return QStringLiteral("Nome");
    case Ruolo::sesso:
        return QStringLiteral("Sesso");
    case Ruolo::data:
        return QStringLiteral("Data di nascita");
    case Ruolo::giorno:
        return QStringLiteral("Giorno");
    case Ruolo::mese:
        return QStringLiteral("Mese");
    case Ruolo::anno:
        return QStringLiteral("Anno");
    case Ruolo::comune:
        return QStringLiteral("Comune di nascita");
    case Ruolo::provincia:
        return QStringLiteral("Provincia");
    case Ruolo::codice:
        return QStringLiteral("Codice fiscale");
    }
    // Reached only by a value outside the enumeration, which gets a null string.
    return {};
}

bool Colonne::nessuna() const
{
    return std::all_of(indice.begin(), indice.end(), [](int i) { return i < 0; });
}

bool Colonne::datiPersona() const
{
    // Stopping one short of the end leaves out codice, so it must stay the last role and numRuoli
    // must match the enumeration.
    return std::any_of(indice.begin(), indice.end() - 1, [](int i) { return i >= 0; });
}

Colonne riconosciColonne(const QStringList& intestazione)
{
    Colonne colonne;
    for (int i = 0; i < intestazione.size(); ++i) {
        const auto trovato = nomiNoti().constFind(essenziale(intestazione[i]));
        // With "CF", "Note", "Codice", codice takes column 0: "Note" is unknown, and column 2
        // finds the role already taken.
        if (trovato != nomiNoti().cend() && !colonne.ha(*trovato))
            colonne[*trovato] = i;
    }
    return colonne;
}
