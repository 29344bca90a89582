/*
 * Writes and recognises the closing-year suffix of a place name, reading it backwards from the
 * last character so that only an exact match at the end counts.
 */
#include "archivio/finenome.h"

#include <algorithm>

namespace {

constexpr QLatin1StringView davanti("(FINO AL ");
constexpr qsizetype cifre = 4;

} // namespace

QString suffissoFine(int anno)
{
    return u' ' + QString(davanti) + QString::number(anno) + u')';
}

FineNome fineNome(QStringView nome)
{
    // The minimum length of 14 keeps the sliced calls below in range.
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
    // "ROMA (FINO AL 2018)" gives 2018, parentesi 5 and spazi 4.
    return {anno.toInt(), parentesi, spazi};
}

QString nomeSenzaFine(const QString& nome)
{
    const FineNome fine = fineNome(nome);
    // A bracket with no space before it is not removed.
    if (fine.anno == 0 || fine.spazi == fine.parentesi)
        return nome;
    return nome.left(fine.parentesi - 1);
}
