/*
 * Reduces a place name by splitting accented letters into base letter and mark, then dropping the
 * marks.
 */
#include "archivio/nomeridotto.h"

namespace {

bool vocale(QChar c)
{
    return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U';
}

} // namespace

QString nomeRidotto(QStringView nome)
{
    const QString scomposto = nome.toString().toUpper().normalized(QString::NormalizationForm_D);
    QString risultato;
    risultato.reserve(scomposto.size());
    for (qsizetype i = 0; i < scomposto.size(); ++i) {
        QChar c = scomposto[i];
        if (c.isMark())
            continue;
        if (c == u'’' || c == u'`' || c == u'´')
            c = u'\'';
        const bool fineParola = i + 1 == scomposto.size() || scomposto[i + 1].isSpace();
        // The vowel test reads the last character kept: FORLI' loses its apostrophe, while
        // L'AQUILA keeps it because a letter follows.
        if (c == u'\'' && fineParola && !risultato.isEmpty() && vocale(risultato.back()))
            continue;
        risultato += c;
    }
    return risultato.simplified();
}
