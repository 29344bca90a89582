// Un file qualunque letto come archivio dei comuni dell'ANPR: se la lettura riesce, ogni periodo
// ha un codice e due date valide, la seconda non prima della prima.

#include "archivio/archivioanpr.h"
#include "controlla.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const QByteArrayView byte(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    const ValoreOErrore<QList<PeriodoAnpr>> periodi = leggiArchivioAnpr(byte);
    if (!periodi)
        return 0;
    for (const PeriodoAnpr& p : periodi.valore()) {
        controlla(p.dal.isValid() && p.al.isValid() && p.dal <= p.al,
                  "ogni periodo letto ha due date valide, in ordine");
        controlla(p.codiceCatastale != u"ND", "le righe senza codice si saltano");
    }
    return 0;
}
