/*
 * Writes a CSV of made-up people whose bytes depend only on the row count and on the supplied
 * table. The places are first sorted, once per process, into groups of pointers into that table,
 * plus a list of misspelled names. The writer then draws a kind for each row, lets it replace an
 * ordinary place, composes the fiscal code, and spoils one field in some rows. Both generators
 * have fixed seeds, so adding, removing or reordering a draw changes the rows that follow. Text
 * collects in a buffer that goes to the file about one mebibyte at a time.
 */
#include "elencorealistico.h"

#include "archivio/reccomune.h"
#include "archivio/tabellafornita.h"
#include "codice/componi.h"

#include <QFile>
#include <QList>
#include <QString>

#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Entries are decoded with fromUtf8 and written without quoting, so they must be UTF-8 and hold no
// semicolon, quote or line break. The index is a draw modulo the array size, so adding an entry
// changes the generated list.
const char* const cognomi[] = {
    "Rossi",      "Russo",   "Ferrari",   "Esposito",   "Bianchi",    "Romano",     "Colombo",
    "Ricci",      "Marino",  "Greco",     "Bruno",      "Gallo",      "Conti",      "De Luca",
    "Mancini",    "Costa",   "Giordano",  "Rizzo",      "Lombardi",   "Moretti",    "Barbieri",
    "Fontana",    "Santoro", "Mariani",   "Rinaldi",    "Caruso",     "Ferrara",    "Galli",
    "Martini",    "Leone",   "Longo",     "Gentile",    "Martinelli", "Vitale",     "Lombardo",
    "Serra",      "Coppola", "De Santis", "D'Angelo",   "Marchetti",  "Parisi",     "Villa",
    "Conte",      "Ferraro", "Ferri",     "Fabbri",     "Bianco",     "Marini",     "Grasso",
    "Valentini",  "Messina", "Sala",      "De Angelis", "Gatti",      "Pellegrini", "Palumbo",
    "Sanna",      "Farina",  "Rizzi",     "Monti",      "Cattaneo",   "Morelli",    "Amato",
    "Silvestri",  "Mazza",   "Testa",     "Grassi",     "Pellegrino", "Carbone",    "Giuliani",
    "Benedetti",  "Barone",  "Rossetti",  "Caputo",     "Montanari",  "Guerra",     "Palmieri",
    "Bernardi",   "Martino", "Fiore",     "De Rosa",    "Ferretti",   "Bellini",    "Basile",
    "Riva",       "Donati",  "Piras",     "Vitali",     "Battaglia",  "Sartori",    "Neri",
    "Costantini", "Milani",  "Pagano",    "Ruggiero",   "Sorrentino", "D'Amico",    "Orlando",
    "Damiano",    "Negri",   "Dell'Orto", "Lo Russo",   "Nicolò",     "Forlì",      "Müller",
    "Schönberg",  "Strauß",  "Hoxha",     "Nguyen",     "Öztürk",     "Pérez",      "O'Neill",
};

// Drawn independently of the sex column: "Mario" can come out with F, and the code follows the
// column.
const char* const nomi[] = {
    "Mario",     "Giuseppe",   "Giovanni",     "Antonio",    "Francesco",  "Luigi",      "Angelo",
    "Vincenzo",  "Pietro",     "Salvatore",    "Carlo",      "Franco",     "Domenico",   "Bruno",
    "Paolo",     "Michele",    "Giorgio",      "Aldo",       "Sergio",     "Luciano",    "Marco",
    "Andrea",    "Alessandro", "Luca",         "Matteo",     "Lorenzo",    "Niccolò",    "Nicolò",
    "Maria",     "Anna",       "Giuseppina",   "Rosa",       "Angela",     "Giovanna",   "Teresa",
    "Lucia",     "Carmela",    "Caterina",     "Francesca",  "Anna Maria", "Antonietta", "Carla",
    "Elena",     "Concetta",   "Rita",         "Margherita", "Franca",     "Paola",      "Giulia",
    "Sofia",     "Aurora",     "Chiara",       "Sara",       "Martina",    "Giorgia",    "Alice",
    "Gian Luca", "Pier Paolo", "Maria Grazia", "Zoë",        "Jürgen",     "Ahmed",      "Wei",
};

// Chi tiene i luoghi da cui pescare, divisi per specie.
struct Luoghi
{
    std::vector<const RecComune*> comuni; // in vigore, con la sigla di un solo comune con quel nome
    std::vector<const RecComune*> esteri; // provincia EE
    std::vector<const RecComune*> cessati; // con " (FINO AL AAAA)"
    std::vector<const RecComune*> omonimi; // comuni con lo stesso nome in più province
    std::vector<std::pair<QString, QString>> sbagliati; // nomi che non ci sono, con la sigla giusta
    // The table must hold this name and RIPOSTO, because the row writer dereferences both
    // pointers.
    const RecComune* coriglianoRossano = nullptr;
    const RecComune* riposto = nullptr;
};

QString nomeDi(const RecComune& r)
{
    return senzaSpazi(r[Campo::comune]).toString();
}

const Luoghi& luoghi()
{
    // Built at the first call, then shared. The groups keep addresses of table elements, so the
    // table's list must stay unchanged afterwards.
    static const Luoghi fatti = [] {
        Luoghi l;
        QHash<QString, int> quanti;
        const QList<RecComune>& tutti = tabellaFornita::comuni();
        // Counting needs a pass of its own: a name can be called unique only once the whole table
        // has been seen.
        for (const RecComune& r : tutti)
            ++quanti[nomeDi(r)];
        for (const RecComune& r : tutti) {
            const QString nome = nomeDi(r);
            // The order of the tests matters: foreign states and ceased places leave first, even
            // when their name is repeated. A name counts with its "(FINO AL" suffix, so a ceased
            // place does not make its current namesake a duplicate.
            if (r[Campo::sigla] == u"EE")
                l.esteri.push_back(&r);
            else if (nome.contains(u" (FINO AL "))
                l.cessati.push_back(&r);
            else if (quanti.value(nome) > 1)
                l.omonimi.push_back(&r);
            else
                l.comuni.push_back(&r);
            // These two are also in one of the groups above; the pointers only allow picking them
            // directly.
            if (nome == u"CORIGLIANO-ROSSANO")
                l.coriglianoRossano = &r;
            else if (nome == u"RIPOSTO")
                l.riposto = &r;
        }
        // Nomi scritti male: una lettera in meno e una scambiata, da comuni presi qua e là.
        std::mt19937 caso(7);
        while (l.sbagliati.size() < 400) {
            const RecComune& vero = *l.comuni[caso() % l.comuni.size()];
            QString nome = nomeDi(vero);
            if (nome.size() < 5)
                continue;
            // The index runs from 1 to size - 2, so the removed letter is neither the first nor
            // the last and i - 1 exists. With RIPOSTO and i = 3, the O goes and the P before it
            // becomes X: RIXSTO.
            const qsizetype i = 1 + qsizetype(caso() % unsigned(nome.size() - 2));
            nome.remove(i, 1);
            nome[i - 1] = nome[i - 1] == u'X' ? u'Y' : u'X';
            // A misspelling that matches a name in the table is dropped and another is tried. The
            // same wrong form may enter twice.
            if (!quanti.contains(nome))
                l.sbagliati.emplace_back(nome, vero[Campo::sigla].toString());
        }
        return l;
    }();
    return fatti;
}

// Come lo scrive una persona: a volte tutto maiuscolo, a volte solo l'iniziale.
QString comeScritto(const QString& nome, unsigned caso)
{
    // Two draws in three keep the table's spelling.
    if (caso % 3 != 0)
        return nome;
    QString scritto = nome.toLower();
    // Capitals return at the start and after a space, hyphen or apostrophe: "CORIGLIANO-ROSSANO"
    // becomes "Corigliano-Rossano".
    for (qsizetype i = 0; i < scritto.size(); ++i)
        if (i == 0 || scritto[i - 1] == u' ' || scritto[i - 1] == u'-' || scritto[i - 1] == u'\'')
            scritto[i] = scritto[i].toUpper();
    return scritto;
}

} // namespace

bool scriviElencoRealistico(const QString& percorso, qint64 righe)
{
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const Luoghi& l = luoghi();
    std::mt19937 caso(20270105);
    QByteArray byte = "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia;Codice fiscale\r\n";
    constexpr qsizetype blocco = 1024 * 1024;
    // The extra kilobyte holds the row that crosses the threshold, so the buffer need not grow.
    byte.reserve(blocco + 1024);
    for (qint64 n = 0; n < righe; ++n) {
        // Thousandths: below 90 the place is special, from 950 up one field is spoiled, so a row
        // never has both.
        const unsigned specie = caso() % 1000;
        const QString cognome = QString::fromUtf8(cognomi[caso() % std::size(cognomi)]);
        const QString nome = QString::fromUtf8(nomi[caso() % std::size(nomi)]);
        QString sesso = caso() % 2 ? QStringLiteral("M") : QStringLiteral("F");
        // Stopping at 28 keeps the date valid in every month.
        int giorno = int(1 + caso() % 28);
        const int mese = int(1 + caso() % 12);
        int anno = int(1930 + caso() % 85);
        const RecComune* luogo = l.comuni[caso() % l.comuni.size()];
        QString comune = comeScritto(nomeDi(*luogo), caso());
        QString sigla = (*luogo)[Campo::sigla].toString();
        if (specie < 30) { // uno stato estero
            luogo = l.esteri[caso() % l.esteri.size()];
            comune = nomeDi(*luogo);
            sigla = QStringLiteral("EE");
        } else if (specie < 50) { // un comune cessato, con il nome di allora
            luogo = l.cessati[caso() % l.cessati.size()];
            comune = nomeDi(*luogo);
            // The group guarantees the suffix is found: "LU (FINO AL 2019)" becomes "LU".
            comune.truncate(comune.indexOf(u" (FINO AL "));
            sigla = (*luogo)[Campo::sigla].toString();
            anno = 1930 + int(caso() % 20);
        } else if (specie < 70) { // un nome in più province, con la sigla o senza
            luogo = l.omonimi[caso() % l.omonimi.size()];
            comune = nomeDi(*luogo);
            sigla = caso() % 4 ? (*luogo)[Campo::sigla].toString() : QString();
        } else if (specie < 75) {
            luogo = l.coriglianoRossano;
            comune = nomeDi(*luogo);
            sigla = QStringLiteral("CS");
            anno = 1985;
        } else if (specie < 80) {
            luogo = l.riposto;
            comune = nomeDi(*luogo);
            sigla = QStringLiteral("CT");
            anno = 1944;
        } else if (specie < 90) { // un comune che non c'è
            // Only the written name and sigla change; luogo remains the ordinary comune drawn
            // above, and the code uses it.
            std::tie(comune, sigla) = l.sbagliati[caso() % l.sbagliati.size()];
        }
        QString data = QStringLiteral("%1/%2/%3")
                           .arg(giorno, 2, 10, QChar(u'0'))
                           .arg(mese, 2, 10, QChar(u'0'))
                           .arg(anno);
        // Composed before any spoiling, so a row with a bad date or no sex still carries the code
        // of the original data. The year is cut to two digits: 2005 gives "05".
        QString codice = componiCodice(cognome, nome, sesso, giorno, mese,
                                       QString::number(anno % 100).rightJustified(2, u'0'),
                                       (*luogo)[Campo::codiceCatastale]);
        if (specie >= 950) { // una riga su venti sbagliata
            // The fifty values from 950 to 999 split evenly, ten for each error.
            switch (specie % 5) {
            case 0:
                data = QStringLiteral("31/02/%1").arg(anno);
                break;
            case 1:
                data = QStringLiteral("ieri");
                break;
            case 2:
                sesso.clear();
                break;
            case 3:
                // Replaces the control character, the last of sixteen, with one that surely
                // differs.
                codice[15] = codice[15] == u'A' ? u'B' : u'A';
                break;
            default:
                // Z is not among the month letters, so this position becomes unreadable as a
                // month.
                codice[8] = u'Z';
                break;
            }
        }
        // The order must match the header row; the code follows separately because it takes no
        // trailing semicolon.
        for (const QString* campo :
             std::initializer_list<const QString*>{&cognome, &nome, &sesso, &data, &comune, &sigla})
            byte += campo->toUtf8() + ';';
        byte += codice.toUtf8() + "\r\n";
        if (byte.size() >= blocco) {
            if (file.write(byte) != byte.size())
                return false;
            // Unlike clear(), resize(0) keeps the reserved storage for the next block.
            byte.resize(0);
        }
    }
    // Writes the last partial block, or just the header when there are no rows; flush brings out
    // errors still hidden by QFile's buffer.
    return file.write(byte) == byte.size() && file.flush();
}
