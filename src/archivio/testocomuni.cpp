/*
 * Gives the text of table cells, read straight from the row bytes while Latin-1 suffices and from
 * a decoded copy otherwise. The owner of the rows must call caricate, cambiati or tolti after each
 * change, or the copy drifts from the bytes.
 */
#include "archivio/testocomuni.h"

#include "archivio/codifica.h"

#include <algorithm>

QStringView TestoComuni::testoCella(const RigheComuni& righe, int i, Campo campo) const
{
    // One character per byte makes the field's byte offset in the buffer its character offset in
    // testo too.
    return QStringView(testo).sliced(righe.cella(i, campo).data() - righe.tutte().data(),
                                     RecComune::larghezza(campo));
}

QAnyStringView TestoComuni::cella(const RigheComuni& righe, int i, Campo campo) const
{
    if (conTesto)
        return testoCella(righe, i, campo);
    const QByteArrayView celle = righe.cella(i, campo);
    return QLatin1StringView(celle.data(), celle.size());
}

QString TestoComuni::valore(const RigheComuni& righe, int i, Campo campo) const
{
    if (conTesto)
        return senzaSpazi(testoCella(righe, i, campo)).toString();
    return QString::fromLatin1(senzaSpazi(righe.cella(i, campo)));
}

void TestoComuni::caricate(const RigheComuni& righe)
{
    testo.clear();
    conTesto = false;
    cambiati(righe, 0, righe.tutte().size());
}

void TestoComuni::cambiati(const RigheComuni& righe, qsizetype da, qsizetype quanti)
{
    const QByteArrayView nuovi = righe.tutte().sliced(da, quanti);
    if (conTesto) {
        testo.resize(righe.tutte().size());
        const QString caratteri = codifica::daWindows1252(nuovi);
        std::copy(caratteri.cbegin(), caratteri.cend(), testo.begin() + da);
    } else if (!codifica::comeLatin1(nuovi)) {
        // The whole table is decoded, not just the new bytes, because from here on each cell is
        // read from testo.
        testo = codifica::daWindows1252(righe.tutte());
        conTesto = true;
    }
}

void TestoComuni::tolti(qsizetype da, qsizetype quanti)
{
    // conTesto stays true even if the last byte that needed it is gone; only caricate resets it.
    if (conTesto)
        testo.remove(da, quanti);
}
