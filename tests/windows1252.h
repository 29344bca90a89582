#pragma once

// Windows-1252 scritto qui a mano, per non dipendere dal convertitore che si prova né da quello
// della libreria, che non tutte le Qt hanno: fra 0x80 e 0x9F la tabella, dove i cinque byte che
// non assegna restano i controlli C1 dello stesso numero; ogni altro byte è il carattere Latin-1
// uguale.

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace windows1252 {

inline constexpr char16_t tabella80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline QChar carattere(uchar byte)
{
    return QChar(byte >= 0x80 && byte < 0xA0 ? tabella80[byte - 0x80] : char16_t(byte));
}

inline QString testo(QByteArrayView byte)
{
    QString caratteri;
    caratteri.reserve(byte.size());
    for (const char b : byte)
        caratteri += carattere(uchar(b));
    return caratteri;
}

} // namespace windows1252
