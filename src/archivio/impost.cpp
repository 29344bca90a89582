/*
 * Converts the number of records in use to and from its 4-byte record, refusing on reading what it
 * cannot interpret.
 */
#include "archivio/impost.h"

#include <QtEndian>

namespace impost {

ValoreOErrore<qint16> decodifica(QByteArrayView contenuto, int massimo)
{
    if (contenuto.isEmpty())
        return qint16(0);
    if (contenuto.size() < lunghezza)
        return Errore{QStringLiteral("il file è troncato (%1 byte invece di %2)")
                          .arg(contenuto.size())
                          .arg(lunghezza)};

    const auto tipo = qFromLittleEndian<quint16>(contenuto.data());
    const auto numero = qFromLittleEndian<qint16>(contenuto.data() + 2);
    // Returned before the range check, so with type 0 the number bytes are ignored.
    if (tipo == tipoVuoto)
        return qint16(0);
    if (tipo != tipoIntero)
        return Errore{QStringLiteral("il tipo del valore (%1) non è quello atteso").arg(tipo)};
    // The number is signed: bytes FF FF read as -1 and are refused.
    if (numero < 0 || numero > massimo)
        return Errore{QStringLiteral("il numero dei comuni (%1) è fuori dall'intervallo da 0 a %2")
                          .arg(numero)
                          .arg(massimo)};
    return numero;
}

QByteArray codifica(qint16 numero)
{
    // The number 5 becomes 02 00 05 00; its range is checked only on reading.
    QByteArray byte(lunghezza, '\0');
    qToLittleEndian<quint16>(tipoIntero, byte.data());
    qToLittleEndian<qint16>(numero, byte.data() + 2);
    return byte;
}

} // namespace impost
