// Un record di lista, letto e riscritto: qualunque 87 byte devono tornare identici, perché
// modificare o cancellare un comune riscrive anche i record vicini.

#include "archivio/reccomune.h"
#include "controlla.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    if (dimensione < size_t(RecComune::lunghezza))
        return 0;
    const QByteArrayView byte(reinterpret_cast<const char*>(dati), RecComune::lunghezza);
    const RecComune record = RecComune::daByte(byte);
    for (int c = 0; c < RecComune::numCampi; ++c) {
        const auto campo = static_cast<Campo>(c);
        controlla(record[campo].size() == RecComune::larghezza(campo),
                  "ogni campo ha la sua larghezza in caratteri");
    }
    controlla(record.inByte() == byte, "inByte(daByte(x)) == x");
    return 0;
}
