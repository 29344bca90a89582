/*
 * Builds the table of places by cadastral code from the ANPR periods, writes it as tab-separated
 * text and reads it back, merges it into another table and finds places by name. Composing and
 * reading both fill the names of a place first, oldest first, and then call completa, which
 * derives the summary fields from them. The search works because names and typed text go through
 * the same chiaveDelNome. The index keeps pointers to the names it was built from, not copies.
 */
#include "archivio/registro.h"

#include "archivio/finenome.h"
#include "archivio/nomeridotto.h"
#include "archivio/successioni.h"

#include <algorithm>

namespace {

// Open end of a period in the ANPR rows. Inside a NomeNelTempo the same thing is an invalid QDate,
// so the value is converted in componiRegistro and converted back in completa.
const QDate sempre(9999, 12, 31);
constexpr int campiRiga = 7;

// An invalid date becomes an empty text, which leggiRegistro accepts as the end of a period still
// open.
QString testoData(QDate giorno)
{
    return giorno.isValid() ? giorno.toString(Qt::ISODate) : QString();
}

// Il luogo dai suoi nomi: nome, sigla e codice ISTAT dell'ultimo, la validità dai periodi.
void completa(LuogoNoto& luogo, const QString& codiceIstat)
{
    // The place must already have at least one name, since last() is taken below. Open ends go
    // back to sempre, so the list handed to validitaDaPeriodi has a real last day in each period.
    QList<Periodo> periodi;
    periodi.reserve(luogo.nomi.size());
    for (const NomeNelTempo& n : std::as_const(luogo.nomi))
        periodi << Periodo{n.periodo.dal, n.periodo.al.isValid() ? n.periodo.al : sempre};
    luogo.validita = validitaDaPeriodi(std::move(periodi));
    luogo.comune = luogo.nomi.last().nome;
    luogo.sigla = luogo.nomi.last().sigla;
    luogo.codiceIstat = codiceIstat;
}

} // namespace

ValoreOErrore<LuoghiNoti> componiRegistro(const QList<PeriodoAnpr>& anpr,
                                          const Supplemento& supplemento)
{
    const ValoreOErrore<RighePerCodice> righe = righePerCodice(anpr, supplemento);
    if (!righe)
        return Errore{righe.errore()};
    return componiRegistro(righe.valore());
}

LuoghiNoti componiRegistro(const RighePerCodice& codici)
{
    LuoghiNoti registro;
    for (const QString& codice : codici.ordine) {
        // Each code in ordine must also be a key of righe: the iterator is dereferenced without
        // comparing it to the end.
        const QList<PeriodoAnpr>& righe = *codici.righe.constFind(codice);
        LuogoNoto luogo;
        for (const PeriodoAnpr& r : righe) {
            NomeNelTempo nome{{r.dal, r.al == sempre ? QDate() : r.al},
                              nomeItaliano(r.nome),
                              r.altroNome,
                              r.sigla};
            if (!luogo.nomi.isEmpty()) {
                NomeNelTempo& prima = luogo.nomi.last();
                // Two rows become one name when name, other name and sigla are equal and the
                // second starts no later than the day after the first ends. With a first end of
                // 1950-12-31, a start of 1951-01-01 is joined, while 1951-01-02 opens a new entry.
                // A previous name that is still open is not extended.
                if (prima.nome == nome.nome && prima.altroNome == nome.altroNome &&
                    prima.sigla == nome.sigla && prima.periodo.al.isValid() &&
                    prima.periodo.al.addDays(1) >= nome.periodo.dal) {
                    // The end only moves forward: a row lying wholly inside the previous period
                    // changes nothing, and an open one makes the joined name open.
                    if (!nome.periodo.al.isValid() || nome.periodo.al > prima.periodo.al)
                        prima.periodo.al = nome.periodo.al;
                    continue;
                }
            }
            luogo.nomi << std::move(nome);
        }
        // Taken from the last row and not from the last name, because that row may have been
        // joined to an earlier name and its ISTAT code is not kept there.
        completa(luogo, righe.last().codiceIstat);
        registro.insert(codice, std::move(luogo));
    }
    return registro;
}

QString scriviRegistro(const LuoghiNoti& registro)
{
    QStringList codici = registro.keys();
    // Sorted so that the text does not depend on the order in which the container gives its keys.
    std::sort(codici.begin(), codici.end());
    QString testo;
    for (const QString& codice : std::as_const(codici)) {
        const LuogoNoto& luogo = registro[codice];
        for (const NomeNelTempo& n : luogo.nomi)
            testo += QStringList{codice,     testoData(n.periodo.dal), testoData(n.periodo.al),
                                 n.sigla,    luogo.codiceIstat,        n.nome,
                                 n.altroNome}
                         .join(u'\t') +
                     u'\n';
    }
    return testo;
}

ValoreOErrore<LuoghiNoti> leggiRegistro(QStringView testo)
{
    LuoghiNoti registro;
    QHash<QString, QString> istat;
    // The function returns the error for the row, or an empty text when the row is good.
    const QString errore = perOgniRiga(testo, campiRiga, [&](const QList<QStringView>& v) {
        const QString codice = v[0].toString();
        const Periodo periodo{QDate::fromString(v[1], Qt::ISODate),
                              QDate::fromString(v[2], Qt::ISODate)};
        // An empty last day means an open period, but one that is written and cannot be read is an
        // error. A period of a single day, with both dates equal, is accepted.
        if (!periodo.dal.isValid() || (!v[2].isEmpty() && !periodo.al.isValid()) ||
            (periodo.al.isValid() && periodo.al < periodo.dal))
            return QStringLiteral("date non valide per il codice %1").arg(codice);
        LuogoNoto& luogo = registro[codice];
        // L'ANPR ripete a volte lo stesso periodo con un altro nome (D588): i nomi di un codice
        // sono in ordine del loro primo giorno.
        if (!luogo.nomi.isEmpty() && luogo.nomi.last().periodo.dal > periodo.dal)
            return QStringLiteral("nomi del codice %1 non in ordine").arg(codice);
        luogo.nomi << NomeNelTempo{periodo, v[5].toString(), v[6].toString(), v[3].toString()};
        // The code is repeated on each row of a place; inserting again overwrites, so the last row
        // wins.
        istat.insert(codice, v[4].toString());
        return QString();
    });
    if (!errore.isEmpty())
        return Errore{errore};
    // Done after all the rows, because the summary needs the last name and the complete list of
    // periods.
    for (auto luogo = registro.begin(); luogo != registro.end(); ++luogo)
        completa(*luogo, istat.value(luogo.key()));
    return registro;
}

// A place already present takes only the names: its comune, sigla, ISTAT code and validity stay as
// they were.
void unisciRegistro(LuoghiNoti& luoghi, const LuoghiNoti& registro)
{
    for (auto r = registro.cbegin(); r != registro.cend(); ++r) {
        const auto luogo = luoghi.find(r.key());
        if (luogo == luoghi.end())
            luoghi.insert(r.key(), *r);
        else
            luogo->nomi = r->nomi;
    }
}

QString chiaveDelNome(QStringView nome)
{
    QString chiave = nomeRidotto(nome);
    for (QChar& c : chiave) {
        if (c == u'\'' || c == u'-' || c == u'/' || c == u'.' || c == u',')
            c = u' ';
    }
    // Replaced signs can leave double spaces or spaces at the ends: "SANT'ANDREA" and "SANT'
    // ANDREA" both end as "SANT ANDREA".
    return chiave.simplified();
}

QList<std::pair<QString, bool>> chiaviDelNome(const NomeNelTempo& nome)
{
    // For BOLZANO with other name BOZEN the keys are those of "BOLZANO", "BOLZANO BOZEN" and
    // "BOZEN BOLZANO" with false, and of "BOZEN" with true.
    QList<std::pair<QString, bool>> chiavi{{chiaveDelNome(nome.nome), false}};
    if (!nome.altroNome.isEmpty())
        chiavi << std::pair{chiaveDelNome(nome.nome + u' ' + nome.altroNome), false}
               << std::pair{chiaveDelNome(nome.altroNome + u' ' + nome.nome), false}
               << std::pair{chiaveDelNome(nome.altroNome), true};
    return chiavi;
}

NomiDelRegistro::NomiDelRegistro(const LuoghiNoti& luoghi)
{
    QStringList codici = luoghi.keys();
    std::sort(codici.begin(), codici.end());
    for (const QString& codice : std::as_const(codici)) {
        const QList<NomeNelTempo>& nomi = luoghi[codice].nomi;
        for (const NomeNelTempo& n : nomi) {
            for (const auto& [chiave, altraLingua] : chiaviDelNome(n)) {
                QList<NomeTrovato>& trovati = perChiave[chiave];
                // For one key, a code enters once per sigla, with its earliest name; a place that
                // changed province therefore appears twice. If both languages give the same key,
                // the Italian entry stays, because its key comes first.
                if (std::none_of(trovati.begin(), trovati.end(), [&](const NomeTrovato& t) {
                        return t.codice == codice && t.nome->sigla == n.sigla;
                    }))
                    trovati << NomeTrovato{codice, &n, altraLingua};
            }
        }
    }
}

QList<NomeTrovato> NomiDelRegistro::cerca(QStringView scritto) const
{
    return perChiave.value(chiaveDelNome(scritto));
}

QString notaDelNome(QStringView scritto, const NomeTrovato& trovato, const QString& comune)
{
    const QString senzaFine = nomeSenzaFine(comune);
    const QString chiaveRiga = chiaveDelNome(senzaFine);
    const QString chiaveTrovata = chiaveDelNome(trovato.nome->nome);
    if (!trovato.altraLingua &&
        (chiaveTrovata == chiaveRiga || stessoNome(trovato.nome->nome, senzaFine)))
        return {};
    // The added space asks for a whole word: the key "SGONICO ZGONIK" begins with "SGONICO ",
    // while "POPOLINO" would not count as an extension of "POPOLI".
    if (trovato.altraLingua || chiaveTrovata.startsWith(chiaveRiga + u' '))
        return QStringLiteral("%1: %2").arg(scritto, comune);
    // A year in the ending of the row's name marks a place that has ceased, hence "poi" instead of
    // "oggi".
    return (fineNome(comune).anno ? QStringLiteral("%1: poi %2") : QStringLiteral("%1: oggi %2"))
        .arg(scritto, comune);
}
