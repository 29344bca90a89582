#include "tabcomuni.h"

#include "codifica.h"

#include <algorithm>
#include <bitset>

namespace {

qsizetype inizio(int i)
{
    return qsizetype(i - 1) * RecComune::lunghezza;
}

// Una sigla è sempre di due caratteri, cioè un numero di 32 bit: ordinati i numeri, l'ordine è
// quello del testo. Le sigle di due caratteri ASCII, cioè quasi tutte, si segnano in una mappa
// di bit, le altre si raccolgono a parte. sigla(i) dà i due caratteri della riga i.
template <typename Sigla> std::vector<quint32> raccogliSigle(int righe, Sigla&& sigla)
{
    std::bitset<128 * 128> ascii;
    std::vector<quint32> sigle;
    for (int i = 1; i <= righe; ++i) {
        const auto [prima, seconda] = sigla(i);
        if (prima < 128 && seconda < 128)
            ascii.set(size_t(prima) * 128 + seconda);
        else
            sigle.push_back(quint32(prima) << 16 | seconda);
    }
    for (size_t posto = 0; posto < ascii.size(); ++posto) {
        if (ascii.test(posto))
            sigle.push_back(quint32(posto / 128) << 16 | quint32(posto % 128));
    }
    std::sort(sigle.begin(), sigle.end());
    sigle.erase(std::unique(sigle.begin(), sigle.end()), sigle.end());
    return sigle;
}

} // namespace

void TabComuni::fuoriTabella(int i) const
{
    qFatal("TabComuni: riga %d fuori dalle %d della tabella", i, int(numComuni()));
}

QStringList TabComuni::sigle() const
{
    if (!sigleDiverse) {
        sigleDiverse = raccogliSigle(numComuni(), [this](int i) {
            const QStringView sigla = cella(i, Campo::sigla);
            return std::pair{sigla[0].unicode(), sigla[1].unicode()};
        });
    }
    QStringList testi;
    testi.reserve(qsizetype(sigleDiverse->size()));
    for (const quint32 sigla : *sigleDiverse) {
        const QChar lettere[] = {QChar(char16_t(sigla >> 16)), QChar(char16_t(sigla & 0xFFFF))};
        testi << QString(lettere, 2);
    }
    return testi;
}

void TabComuni::reimposta(qint16 n)
{
    testo = QString(inizio(n + 1), u' ');
    indice.daRifare();
    sigleDiverse.reset();
}

void TabComuni::caricaDaByte(QByteArrayView byte, qint16 n)
{
    Q_ASSERT(byte.size() >= inizio(n + 1));
    testo = codifica::daWindows1252(byte.first(inizio(n + 1)));
    indice.daRifare();
    static_assert(RecComune::larghezza(Campo::sigla) == 2);
    constexpr qsizetype posizione = RecComune::posizione(Campo::sigla);
    sigleDiverse = raccogliSigle(n, [byte](int i) {
        const qsizetype inizioSigla = inizio(i) + posizione;
        return std::pair{codifica::daWindows1252(byte[inizioSigla]),
                         codifica::daWindows1252(byte[inizioSigla + 1])};
    });
}

void TabComuni::riempiRiga(int i, const RecComune& record)
{
    const bool stessaChiave = record[Campo::comune] == cella(i, Campo::comune) &&
                              record[Campo::sigla] == cella(i, Campo::sigla);
    if (!stessaChiave)
        indice.lascia(*this, i);
    testo.replace(inizio(i), RecComune::lunghezza, record.inTesto().constData(),
                  RecComune::lunghezza);
    if (!stessaChiave)
        indice.prendi(*this, i);
    sigleDiverse.reset();
}

void TabComuni::aggiungi(const RecComune& record)
{
    Q_ASSERT(numComuni() < capacita);
    testo += record.inTesto();
    indice.aggiunta(*this, numComuni());
    sigleDiverse.reset();
}

void TabComuni::togli(int i)
{
    indice.lascia(*this, i);
    testo.remove(inizio(i), RecComune::lunghezza);
    indice.tolta(i);
    sigleDiverse.reset();
}
