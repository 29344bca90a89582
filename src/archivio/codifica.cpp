#include "archivio/codifica.h"

#include <algorithm>
#include <array>

namespace codifica {

namespace {

// Windows-1252 fra 0x80 e 0x9F; i cinque byte che non assegna (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// restano i controlli C1 dello stesso numero. Ogni altro byte è il carattere Latin-1 uguale.
constexpr std::array<char16_t, 32> da80a9F{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr bool fra80e9F(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xE0) == 0x80;
}

constexpr char16_t carattereDi(char byte)
{
    return fra80e9F(byte) ? da80a9F[static_cast<unsigned char>(byte) - 0x80]
                          : char16_t(static_cast<unsigned char>(byte));
}

// Ogni byte dà un carattere diverso: i posti sono i numeri da 0 a 255.
constexpr std::array<quint8, 256> posti = [] {
    std::array<quint8, 256> tabella{};
    for (int b = 0; b < 256; ++b) {
        int prima = 0;
        for (int altro = 0; altro < 256; ++altro)
            prima += carattereDi(char(altro)) < carattereDi(char(b));
        tabella[b] = quint8(prima);
    }
    return tabella;
}();

} // namespace

QString daWindows1252(QByteArrayView byte)
{
    QString testo(byte.size(), Qt::Uninitialized);
    std::transform(byte.begin(), byte.end(), testo.begin(),
                   [](char b) { return QChar(carattereDi(b)); });
    return testo;
}

char16_t daWindows1252(char byte)
{
    return carattereDi(byte);
}

bool comeLatin1(QByteArrayView byte)
{
    // Senza uscite a metà il ciclo si fa a blocchi di byte alla volta: il caricamento guarda
    // così tutta lista in un ottavo del tempo di std::none_of.
    unsigned char trovati = 0;
    for (const char b : byte)
        trovati |= fra80e9F(b);
    return !trovati;
}

quint8 ordine(char byte)
{
    return posti[static_cast<unsigned char>(byte)];
}

QByteArray aWindows1252(QStringView testo)
{
    QByteArray risultato(testo.size(), Qt::Uninitialized);
    char* scrivi = risultato.data();
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar carattere = testo[i];
        // Una coppia di surrogati è un solo carattere, fuori dalla tabella: un solo sostituto.
        if (carattere.isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
            ++i;
        *scrivi++ = aWindows1252(carattere).value_or('?');
    }
    risultato.truncate(scrivi - risultato.constData());
    return risultato;
}

std::optional<char> aWindows1252Fra80e9F(char16_t carattere)
{
    for (int i = 0; i < int(da80a9F.size()); ++i) {
        if (da80a9F[i] == carattere)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool aWindows1252Esatto(QStringView testo, char* byte)
{
    for (const QChar c : testo) {
        const std::optional<char> b = aWindows1252(c);
        if (!b)
            return false;
        *byte++ = *b;
    }
    return true;
}

std::optional<QByteArray> soloSeRappresentabile(QStringView testo)
{
    QByteArray byte(testo.size(), Qt::Uninitialized);
    if (!aWindows1252Esatto(testo, byte.data()))
        return std::nullopt;
    return byte;
}

} // namespace codifica
