/*
 * Converts between the tab-separated tables and records or validity periods. perOgniRiga splits
 * the rows and checks the field count; the lambdas given to it interpret one row and return an
 * error text, which stops the reading. aggiungiPeriodo is the gate that keeps the periods of a
 * code ordered and disjoint, a rule that the search in prossimoInizio relies on, and righeValidita
 * writes rows whose dates aggiungiPeriodo can read back.
 */
#include "archivio/tabellatsv.h"

#include "archivio/tabcomuni.h"

namespace {

QDate data(QStringView testo)
{
    return QDate::fromString(testo, Qt::ISODate);
}

QString testoData(QDate giorno)
{
    return giorno.isValid() ? giorno.toString(Qt::ISODate) : QString();
}

} // namespace

bool Validita::comprende(QDate giorno) const
{
    return std::any_of(periodi.begin(), periodi.end(),
                       [&](const Periodo& p) { return p.comprende(giorno); });
}

QDate Validita::prossimoInizio(QDate giorno) const
{
    for (const Periodo& p : periodi) {
        // Periods are in time order, so the first start after giorno is the nearest; a start equal
        // to giorno does not count.
        if (p.dal.isValid() && p.dal > giorno)
            return p.dal;
    }
    return {};
}

ValoreOErrore<QList<RecComune>> leggiTabellaComuni(QStringView testo)
{
    QList<RecComune> record;
    const QString errore =
        perOgniRiga(testo, RecComune::numCampi, [&](const QList<QStringView>& valori) {
            // Checked before appending: with capacita 9000, the 9001st record is refused.
            if (record.size() == TabComuni::capacita)
                return QStringLiteral("più di %1 record").arg(TabComuni::capacita);
            RecComune::Testi testi;
            std::transform(valori.begin(), valori.end(), testi.begin(),
                           [](QStringView v) { return v.toString(); });
            record << RecComune::daTesti(testi);
            return QString();
        });
    if (!errore.isEmpty())
        return Errore{errore};
    return record;
}

ValoreOErrore<LuoghiNoti> leggiLuoghiNoti(QStringView testo, const QList<RecComune>& tabella)
{
    LuoghiNoti luoghi;
    // Holds pointers into tabella, valid for this call because nothing changes the list meanwhile;
    // for a repeated code the last record wins.
    QHash<QString, const RecComune*> perCodice;
    for (const RecComune& r : tabella)
        perCodice.insert(senzaSpazi(r[Campo::codiceCatastale]).toString(), &r);

    const QString errore = perOgniRiga(testo, 3, [&](const QList<QStringView>& valori) {
        const QString codice = valori[0].toString();
        const RecComune* record = perCodice.value(codice);
        if (!record)
            return QStringLiteral("il codice %1 non è nella tabella dei comuni").arg(codice);
        return aggiungiPeriodo(luoghi, codice, valori[1], valori[2],
                               {senzaSpazi((*record)[Campo::comune]).toString(),
                                senzaSpazi((*record)[Campo::sigla]).toString(),
                                senzaSpazi((*record)[Campo::codiceIstat]).toString(),
                                {}});
    });
    if (!errore.isEmpty())
        return Errore{errore};
    return luoghi;
}

QString aggiungiPeriodo(LuoghiNoti& luoghi, const QString& codice, QStringView dal, QStringView al,
                        const LuogoNoto& luogoNuovo)
{
    const Periodo periodo{data(dal), data(al)};
    if ((!dal.isEmpty() && !periodo.dal.isValid()) || (!al.isEmpty() && !periodo.al.isValid()) ||
        (periodo.dal.isValid() && periodo.al.isValid() && periodo.al < periodo.dal))
        return QStringLiteral("date non valide per il codice %1").arg(codice);
    auto luogo = luoghi.find(codice);
    if (luogo == luoghi.end()) {
        luogo = luoghi.insert(codice, luogoNuovo);
        // Any periods in luogoNuovo are dropped, so the code starts with just the one appended
        // below.
        luogo->validita.periodi.clear();
    } else {
        const Periodo& prima = luogo->validita.periodi.last();
        // An open period can have no successor, and a new one must start strictly later: after an
        // end on 2018-03-30 the earliest accepted start is 2018-03-31.
        if (!prima.al.isValid() || !periodo.dal.isValid() || periodo.dal <= prima.al)
            return QStringLiteral("periodi del codice %1 non in ordine").arg(codice);
    }
    luogo->validita.periodi << periodo;
    return QString();
}

QString righeValidita(const QString& codice, const Validita& validita)
{
    QString righe;
    for (const Periodo& p : validita.periodi)
        righe += codice + u'\t' + testoData(p.dal) + u'\t' + testoData(p.al) + u'\n';
    return righe;
}
