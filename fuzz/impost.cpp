// Il contenuto di impost, qualunque sia: un numero valido si riscrive e si rilegge uguale.

#include "archivio/impost.h"
#include "archivio/tabcomuni.h"
#include "controlla.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const QByteArrayView contenuto(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    const ValoreOErrore<qint16> conteggio = impost::decodifica(contenuto, TabComuni::capacita);
    // The error is read only when there is no number, because the check stops at the first true
    // operand.
    controlla(conteggio || !conteggio.errore().isEmpty(), "un rifiuto dice sempre perché");
    if (conteggio) {
        controlla(conteggio.valore() >= 0 && conteggio.valore() <= TabComuni::capacita,
                  "il numero accettato è fra 0 e la capacità");
        // The round trip starts from the decoded number, so each number that decodifica accepts
        // must also be one that codifica can write back.
        const ValoreOErrore<qint16> riletto =
            impost::decodifica(impost::codifica(conteggio.valore()), TabComuni::capacita);
        controlla(riletto && riletto.valore() == conteggio.valore(),
                  "decodifica(codifica(n)) == n");
    }
    // Dopo i primi quattro byte non conta niente.
    if (contenuto.size() > impost::lunghezza) {
        // With exactly the header length both calls would get the same bytes, so only longer input
        // is tried. The ok() values are compared first, so the number or the error is then read
        // from both results on the same side: two numbers, or two errors.
        const ValoreOErrore<qint16> primi =
            impost::decodifica(contenuto.first(impost::lunghezza), TabComuni::capacita);
        controlla(primi.ok() == conteggio.ok() && (primi ? primi.valore() == conteggio.valore()
                                                         : primi.errore() == conteggio.errore()),
                  "contano solo i primi quattro byte");
    }
    return 0;
}
