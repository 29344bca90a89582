// La verifica di un testo qualunque: quando dice valido, il testo ripulito ha 16 caratteri e il
// sedicesimo è il controllo dei primi quindici, o è un codice numerico di 11 cifre.

#include "codice/verifica.h"
#include "codice/componi.h"
#include "controlla.h"

namespace {

// Only plain A-Z and 0-9 count. QChar's own letter and digit tests would also let through accented
// letters and digits of other scripts.
bool cifraOLettera(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    // The first byte of the input picks the encoding in testoDa, so only the rest becomes text.
    const QString testo =
        testoDa(QByteArrayView(reinterpret_cast<const char*>(dati), qsizetype(dimensione)));
    const Verifica esito = verificaCodice(testo);
    // The equality works both ways: a refusal needs a reason, and a valid code must not carry one.
    controlla(esito.valido == esito.motivo.isEmpty(), "un rifiuto dice sempre perché");
    if (!esito.valido)
        return 0;

    // The clean-up is repeated here on its own, so the checks below compare the result with the
    // text itself: " rss-mra " becomes "RSSMRA".
    const QString codice = testo.trimmed().remove(u' ').remove(u'-').toUpper();
    if (esito.numerico) {
        controlla(codice.size() == 11, "un codice numerico valido ha 11 caratteri");
        for (const QChar c : codice)
            controlla(c >= u'0' && c <= u'9', "un codice numerico valido ha solo cifre");
        // Index 10 exists because a failed length check above has already stopped the process.
        controlla(esito.controlloAtteso == codice[10], "il controllo atteso è quello scritto");
        return 0;
    }
    controlla(codice.size() == 16, "un codice valido ha 16 caratteri");
    for (const QChar c : codice)
        controlla(cifraOLettera(c), "un codice valido ha solo cifre e lettere dalla A alla Z");
    controlla(codice[15] == carattereControllo(codice.left(15)),
              "il sedicesimo è il controllo dei primi quindici");
    controlla(esito.controlloAtteso == codice[15], "il controllo atteso è quello scritto");
    controlla(esito.sesso == u'M' || esito.sesso == u'F', "il sesso è M o F");
    controlla(esito.giorno >= 1 && esito.giorno <= 31, "il giorno va da 1 a 31");
    controlla(esito.mese >= 1 && esito.mese <= 12, "il mese va da 1 a 12");
    controlla(esito.anno.size() == 2 && esito.codiceCatastale.size() == 4,
              "due cifre di anno e quattro caratteri di luogo");
    // Both directions are checked: a flagged code must differ from its base, an unflagged one must
    // equal it.
    controlla(esito.omocodice == (esito.codiceBase != codice),
              "il codice base differisce solo negli omocodici");
    // Verifying the base code again shows that the reduction is complete: a second pass finds
    // nothing more to replace and reads the same birth data.
    const Verifica base = verificaCodice(esito.codiceBase);
    controlla(base.valido && !base.omocodice, "il codice base è valido e non è un omocodice");
    controlla(base.sesso == esito.sesso && base.giorno == esito.giorno && base.mese == esito.mese &&
                  base.anno == esito.anno && base.codiceCatastale == esito.codiceCatastale,
              "il codice base porta gli stessi dati di nascita");
    return 0;
}
