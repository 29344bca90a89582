#include "codifica.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codifica {

namespace {
constexpr const char* nomeCodifica = "windows-1252";
}

QString daWindows1252(QByteArrayView byte)
{
    // Aprire il convertitore costa più che decodificare un campo, e il caricamento ne decodifica
    // nove per record: se ne tiene uno. Una codifica a un byte non lascia stato fra due chiamate.
    thread_local QStringDecoder decodifica(nomeCodifica);
    return decodifica.decode(byte);
}

QByteArray aWindows1252(QStringView testo)
{
    QStringEncoder codifica(nomeCodifica);
    QByteArray risultato = codifica.encode(testo);
    if (!codifica.hasError())
        return risultato;

    // Il convertitore sostituisce i caratteri mancanti con un proprio segnaposto, che non si
    // distingue da un carattere vero: si riparte carattere per carattere.
    risultato.clear();
    risultato.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size();) {
        const qsizetype lunghezza =
            (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
                ? 2
                : 1;
        QStringEncoder singolo(nomeCodifica);
        const QByteArray byte = singolo.encode(testo.mid(i, lunghezza));
        risultato.append(singolo.hasError() || byte.size() != 1 ? QByteArray("?") : byte);
        i += lunghezza;
    }
    return risultato;
}

} // namespace codifica
