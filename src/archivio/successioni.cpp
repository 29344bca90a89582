#include "archivio/successioni.h"

#include <functional>

#include <algorithm>

namespace {

// Con lo stesso codice ISTAT se ce ne sono, altrimenti nella stessa provincia.
QStringList scegli(const LuoghiNoti& luoghi, const LuogoNoto& luogo, const QString& codice,
                   const std::function<bool(const LuogoNoto&)>& giusto)
{
    QStringList stessoIstat;
    QStringList stessaProvincia;
    for (auto l = luoghi.cbegin(); l != luoghi.cend(); ++l) {
        if (l.key() == codice || !giusto(*l))
            continue;
        if (!luogo.codiceIstat.isEmpty() && l->codiceIstat == luogo.codiceIstat)
            stessoIstat << l.key();
        else if (l->sigla == luogo.sigla)
            stessaProvincia << l.key();
    }
    QStringList scelti = stessoIstat.isEmpty() ? stessaProvincia : stessoIstat;
    std::sort(scelti.begin(), scelti.end(), [&](const QString& a, const QString& b) {
        return std::pair(luoghi[a].comune, a) < std::pair(luoghi[b].comune, b);
    });
    return scelti;
}

} // namespace

QStringList successori(const LuoghiNoti& luoghi, const QString& codice)
{
    const auto luogo = luoghi.constFind(codice);
    if (luogo == luoghi.cend() || !luogo->validita.cessato())
        return {};
    const QDate dopo = luogo->validita.ultimoGiorno().addDays(1);
    return scegli(luoghi, *luogo, codice, [&](const LuogoNoto& l) {
        return std::any_of(l.validita.periodi.begin(), l.validita.periodi.end(),
                           [&](const Periodo& p) { return p.dal == dopo; });
    });
}

QStringList predecessori(const LuoghiNoti& luoghi, const QString& codice, QDate inizio)
{
    const auto luogo = luoghi.constFind(codice);
    if (luogo == luoghi.cend() || !inizio.isValid())
        return {};
    const QDate prima = inizio.addDays(-1);
    return scegli(luoghi, *luogo, codice, [&](const LuogoNoto& l) {
        return std::any_of(l.validita.periodi.begin(), l.validita.periodi.end(),
                           [&](const Periodo& p) { return p.al == prima; });
    });
}

FineNome fineNome(QStringView nome)
{
    constexpr QLatin1StringView davanti("(FINO AL ");
    constexpr qsizetype cifre = 4;
    if (!nome.endsWith(u')') || nome.size() < davanti.size() + cifre + 1)
        return {};
    const QStringView anno = nome.sliced(nome.size() - 1 - cifre, cifre);
    if (!std::all_of(anno.begin(), anno.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {};
    const qsizetype parentesi = nome.size() - 1 - cifre - davanti.size();
    if (nome.sliced(parentesi, davanti.size()) != davanti)
        return {};
    qsizetype spazi = parentesi;
    while (spazi > 0 && nome[spazi - 1] == u' ')
        --spazi;
    return {anno.toInt(), parentesi, spazi};
}

QString nomeSenzaFine(const QString& nome)
{
    const FineNome fine = fineNome(nome);
    if (fine.anno == 0 || fine.spazi == fine.parentesi)
        return nome;
    return nome.left(fine.parentesi - 1);
}
