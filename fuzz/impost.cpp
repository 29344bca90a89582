// Il contenuto di impost, qualunque sia: un numero valido si riscrive e si rilegge uguale.

#include "archivio/impost.h"
#include "archivio/tabcomuni.h"
#include "controlla.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const QByteArrayView contenuto(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    // The capacity is passed as the upper limit, so any larger number has to be refused.
    const impost::Conteggio conteggio = impost::decodifica(contenuto, TabComuni::capacita);
    controlla(conteggio.ok == conteggio.motivo.isEmpty(), "un rifiuto dice sempre perché");
    if (conteggio.ok) {
        controlla(conteggio.numero >= 0 && conteggio.numero <= TabComuni::capacita,
                  "il numero accettato è fra 0 e la capacità");
        // The round trip starts from the number and not from the input bytes, so it does not
        // require the input to be the only way to write that number.
        const impost::Conteggio riletto =
            impost::decodifica(impost::codifica(conteggio.numero), TabComuni::capacita);
        controlla(riletto.ok && riletto.numero == conteggio.numero, "decodifica(codifica(n)) == n");
    } else {
        controlla(conteggio.numero == 0, "un rifiuto non porta un numero");
    }
    // Dopo i primi quattro byte non conta niente.
    if (contenuto.size() > impost::lunghezza) {
        // The check runs only on longer input, because first() needs at least that many bytes.
        // With 6 bytes, the first 4 alone must give the same outcome, number and reason as all 6.
        const impost::Conteggio primi =
            impost::decodifica(contenuto.first(impost::lunghezza), TabComuni::capacita);
        controlla(primi.ok == conteggio.ok && primi.numero == conteggio.numero &&
                      primi.motivo == conteggio.motivo,
                  "contano solo i primi quattro byte");
    }
    return 0;
}
