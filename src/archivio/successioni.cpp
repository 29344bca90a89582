/*
 * Finds which places follow or precede another by looking for periods that start or end exactly
 * one day apart. successori and predecessori turn their date into a lookup in the indexes and
 * leave scegli to narrow and sort the candidates. The indexes are mutable and filled inside const
 * queries, so each query that reads them first passes through call_once. stessoNome stands apart
 * and compares names word by word.
 */
#include "archivio/successioni.h"

#include <algorithm>

Successioni::Successioni(LuoghiNoti luoghi)
    : noti(std::move(luoghi)), numeroVersione(versione::nuova())
{
}

// Must run only through call_once: a second run would append every code again.
void Successioni::indicizza() const
{
    for (auto l = noti.cbegin(); l != noti.cend(); ++l) {
        for (const Periodo& p : l->validita.periodi) {
            // A period may be open at either end; an invalid date gets no entry, so it can never
            // match a neighbouring day.
            if (p.dal.isValid())
                perInizio[p.dal] << l.key();
            if (p.al.isValid())
                perFine[p.al] << l.key();
        }
        if (!l->codiceIstat.isEmpty())
            perIstat[l->codiceIstat] << l.key();
        if (l->validita.cessato()) {
            const FineNome fine = fineNome(l->comune);
            // If fineNome finds a year, the name is cut at fine.spazi; otherwise it is kept whole.
            cessatiPerSigla[l->sigla]
                << LuogoCessato{l.key(), fine.anno ? l->comune.first(fine.spazi) : l->comune};
        }
    }
}

QStringList Successioni::stessoIstat(const QString& codiceIstat, const QString& codice) const
{
    if (codiceIstat.isEmpty())
        return {};
    std::call_once(indicizzato, [this] { indicizza(); });
    QStringList altri = perIstat.value(codiceIstat);
    altri.removeAll(codice);
    return altri;
}

const QList<LuogoCessato>& Successioni::cessatiDellaProvincia(const QString& sigla) const
{
    // Shared empty list, so the returned reference stays valid when the sigla has no entry.
    static const QList<LuogoCessato> nessuno;
    std::call_once(indicizzato, [this] { indicizza(); });
    const auto cessati = cessatiPerSigla.constFind(sigla);
    return cessati == cessatiPerSigla.cend() ? nessuno : *cessati;
}

QStringList Successioni::successori(const QString& codice) const
{
    const auto luogo = noti.constFind(codice);
    if (luogo == noti.cend() || !luogo->validita.cessato())
        return {};
    std::call_once(indicizzato, [this] { indicizza(); });
    // A place whose last day is 31 December gets the places with a period starting on 1 January.
    return scegli(codice, perInizio.value(luogo->validita.ultimoGiorno().addDays(1)));
}

QStringList Successioni::predecessori(const QString& codice, QDate inizio) const
{
    // scegli dereferences the lookup of codice unchecked, so an unknown code has to stop here.
    if (!inizio.isValid() || !noti.contains(codice))
        return {};
    std::call_once(indicizzato, [this] { indicizza(); });
    return scegli(codice, perFine.value(inizio.addDays(-1)));
}

// Con lo stesso codice ISTAT se ce ne sono, altrimenti nella stessa provincia.
QStringList Successioni::scegli(const QString& codice, const QStringList& candidati) const
{
    const auto dato = [this](const QString& c) -> const LuogoNoto& { return *noti.constFind(c); };
    const LuogoNoto& luogo = dato(codice);
    QStringList stessoIstat;
    QStringList stessaProvincia;
    for (const QString& c : candidati) {
        if (c == codice)
            continue;
        const LuogoNoto& l = dato(c);
        // Two empty ISTAT codes don't count as equal; such places can still match by sigla.
        if (!luogo.codiceIstat.isEmpty() && l.codiceIstat == luogo.codiceIstat)
            stessoIstat << c;
        else if (l.sigla == luogo.sigla)
            stessaProvincia << c;
    }
    QStringList scelti = stessoIstat.isEmpty() ? stessaProvincia : stessoIstat;
    // The code breaks ties between equal names, so the result doesn't depend on hash order.
    std::sort(scelti.begin(), scelti.end(), [&](const QString& a, const QString& b) {
        const QString& nomeA = dato(a).comune;
        const QString& nomeB = dato(b).comune;
        return nomeA != nomeB ? nomeA < nomeB : a < b;
    });
    return scelti;
}

bool stessoNome(QStringView nome, QStringView nomeCessato)
{
    // Le prime parole cominciano con la stessa lettera, anche accorciate: quasi sempre basta
    // questo per dire di no.
    const auto primaLettera = [](QStringView testo) {
        const auto lettera =
            std::find_if(testo.begin(), testo.end(), [](QChar c) { return c != u' '; });
        return lettera == testo.end() ? QChar() : *lettera;
    };
    // Two blank texts pass this test, both giving a null QChar, and are refused below by
    // parole.isEmpty().
    if (primaLettera(nome) != primaLettera(nomeCessato))
        return false;
    const QList<QStringView> parole = nome.split(u' ', Qt::SkipEmptyParts);
    const QList<QStringView> cessate = nomeCessato.split(u' ', Qt::SkipEmptyParts);
    if (parole.size() != cessate.size() || parole.isEmpty())
        return false;
    for (qsizetype i = 0; i < parole.size(); ++i) {
        const QStringView cessata = cessate[i];
        // A lone "." is not a shortening: without its dot it would be an empty prefix, which
        // matches any word.
        const bool accorciata = cessata.size() > 1 && cessata.endsWith(u'.');
        if (accorciata ? !parole[i].startsWith(cessata.chopped(1)) : parole[i] != cessata)
            return false;
    }
    return true;
}
