#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Un invariante violato ferma subito il processo: libFuzzer salva l'ingresso che l'ha causato.
inline void controlla(bool vero, const char* invariante)
{
    if (vero)
        return;
    std::fprintf(stderr, "Invariante violato: %s\n", invariante);
    std::abort();
}

// Il testo nelle tre forme in cui può arrivare: UTF-8 (anche non valido), Latin-1 e UTF-16 con
// surrogati spaiati. Il primo byte sceglie la forma.
inline QString testoDa(QByteArrayView byte)
{
    if (byte.isEmpty())
        return {};
    const QByteArrayView resto = byte.sliced(1);
    switch (static_cast<unsigned char>(byte.front()) % 3) {
    case 0:
        return QString::fromUtf8(resto);
    case 1:
        return QString::fromLatin1(resto);
    default: {
        // Copiato a parte: i byte dell'ingresso non sono allineati per char16_t.
        QString testo(resto.size() / 2, Qt::Uninitialized);
        std::memcpy(testo.data(), resto.data(), size_t(testo.size()) * 2);
        return testo;
    }
    }
}
