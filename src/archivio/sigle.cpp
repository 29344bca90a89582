#include "archivio/sigle.h"

#include "archivio/codifica.h"
#include "archivio/reccomune.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace {

// Una sigla è sempre di due caratteri, cioè un numero di 32 bit: ordinati i numeri, l'ordine è
// quello del testo. Le sigle di due caratteri ASCII, cioè quasi tutte, si segnano in una mappa
// di bit, le altre si raccolgono a parte.
std::vector<quint32> raccogliSigle(QByteArrayView byte)
{
    static_assert(RecComune::larghezza(Campo::sigla) == 2);
    std::bitset<128 * 128> ascii;
    std::vector<quint32> sigle;
    for (qsizetype i = RecComune::posizione(Campo::sigla); i < byte.size();
         i += RecComune::lunghezza) {
        const char16_t prima = codifica::daWindows1252(byte[i]);
        const char16_t seconda = codifica::daWindows1252(byte[i + 1]);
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

QStringList sigleDiverse(QByteArrayView record)
{
    const std::vector<quint32> diverse = raccogliSigle(record);
    QStringList testi;
    testi.reserve(qsizetype(diverse.size()));
    for (const quint32 sigla : diverse) {
        const QChar lettere[] = {QChar(char16_t(sigla >> 16)), QChar(char16_t(sigla & 0xFFFF))};
        testi << QString(lettere, 2);
    }
    return testi;
}
