#include "componi.h"

#include "reccomune.h"

namespace {

// Valori delle posizioni dispari secondo il D.M. 23 dicembre 1976: prima le cifre da 0 a 9, poi
// le lettere dalla A alla Z.
// clang-format off
constexpr int valoriDispari[36] = {
//  0  1  2  3  4   5   6   7   8   9
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,
//  A  B  C  D  E   F   G   H   I   J  K  L   M   N   O  P  Q  R   S   T   U   V   W   X   Y   Z
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23,
};
// clang-format on

constexpr QStringView vocali = u"AEIOU";

bool letteraAZ(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct Lettere
{
    QString consonanti;
    QString vocali;
};

// La lettera A-Z su cui si regge il carattere (la "È" si regge sulla "E"), o QChar() se non ce
// n'è una. La scomposizione di Unicode separa la lettera dai segni che la decorano.
QChar letteraDiBase(char32_t carattere)
{
    const QString scomposto =
        QString::fromUcs4(&carattere, 1).normalized(QString::NormalizationForm_D);
    if (scomposto.isEmpty())
        return {};
    const QChar base = scomposto.front().toUpper();
    return letteraAZ(base) ? base : QChar();
}

// Apostrofi, spazi, cifre, trattini e lettere non latine non hanno una lettera di base A-Z e
// quindi cadono da soli.
Lettere lettere(QStringView testo)
{
    Lettere risultato;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        char32_t carattere = testo[i].unicode();
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            carattere = QChar::surrogateToUcs4(testo[i], testo[i + 1]);
            ++i;
        } else if (testo[i].isSurrogate()) {
            continue; // metà di una coppia rimasta sola: non è un carattere
        }
        const QChar base = letteraDiBase(carattere);
        if (base.isNull())
            continue;
        if (vocali.contains(base))
            risultato.vocali += base;
        else
            risultato.consonanti += base;
    }
    return risultato;
}

// Prima le consonanti, poi le vocali, poi le X se non bastano.
QString parteCognome(const Lettere& l)
{
    return (l.consonanti + l.vocali + QStringLiteral("XXX")).left(3);
}

// Con quattro o più consonanti il nome salta la seconda.
QString parteNome(const Lettere& l)
{
    if (l.consonanti.size() >= 4)
        return QString(l.consonanti[0]) + l.consonanti[2] + l.consonanti[3];
    return parteCognome(l);
}

} // namespace

QString componiCodice(QStringView cognome, QStringView nome, QStringView sesso, int giorno,
                      int mese, QStringView anno, QStringView codiceLuogo)
{
    QString corpo = parteCognome(lettere(cognome)) + parteNome(lettere(nome));
    corpo += togliSpazi(anno);
    if (mese >= 1 && mese <= 12)
        corpo += lettereMese[mese - 1];
    const bool donna = togliSpazi(sesso).compare(u"F", Qt::CaseInsensitive) == 0;
    corpo += QStringLiteral("%1").arg(donna ? giorno + 40 : giorno, 2, 10, QLatin1Char('0'));
    corpo += togliSpazi(codiceLuogo).toUpper();
    return corpo + carattereControllo(corpo);
}

QChar carattereControllo(QStringView corpo)
{
    int somma = 0;
    const qsizetype fine = qMin<qsizetype>(corpo.size(), 15);
    for (qsizetype i = 0; i < fine; ++i) {
        const QChar c = corpo[i];
        int indice = -1;
        if (cifra(c))
            indice = c.unicode() - u'0';
        else if (letteraAZ(c))
            indice = 10 + (c.unicode() - u'A');
        if (indice < 0)
            continue; // qualunque altro carattere vale zero
        // La posizione 1 è dispari: l'indice 0 cade su una posizione dispari.
        if (i % 2 == 0)
            somma += valoriDispari[indice];
        else
            somma += indice < 10 ? indice : indice - 10;
    }
    return QChar(u'A' + somma % 26);
}
