// Il codice fiscale da cognomi e nomi qualunque. Ingresso: un byte di opzioni, giorno, mese e poi
// il testo (nella forma scelta da testoDa) con cognome, nome, anno, luogo e sesso separati da
// "\n". Con l'opzione "dati validi" data, anno e luogo si ricavano dai byte in forma corretta, e
// il codice deve passare la verifica restituendo proprio quei dati.

#include "codice/componi.h"
#include "codice/verifica.h"
#include "controlla.h"

#include <QStringList>

namespace {

bool letteraAZ(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    if (dimensione < 3)
        return 0;
    const QByteArrayView byte(reinterpret_cast<const char*>(dati), qsizetype(dimensione));
    const auto opzioni = static_cast<unsigned char>(byte[0]);
    const bool validi = opzioni & 0x80;
    const QStringList parti = testoDa(byte.sliced(3)).split(u'\n');
    const QString cognome = parti.value(0);
    const QString nome = parti.value(1);

    int giorno = static_cast<signed char>(byte[1]);
    int mese = static_cast<signed char>(byte[2]);
    QString anno = parti.value(2);
    QString luogo = parti.value(3);
    QString sesso = parti.value(4);
    if (validi) {
        const auto g = static_cast<unsigned char>(byte[1]);
        const auto m = static_cast<unsigned char>(byte[2]);
        giorno = 1 + g % 31;
        mese = 1 + m % 12;
        anno = QStringLiteral("%1").arg((g * 7 + m) % 100, 2, 10, QLatin1Char('0'));
        luogo = QChar(u'A' + opzioni % 26) +
                QStringLiteral("%1").arg((g * 31 + m) % 1000, 3, 10, QLatin1Char('0'));
        sesso = opzioni & 0x40 ? QStringLiteral("F") : QStringLiteral("M");
    }

    const QString codice = componiCodice(cognome, nome, sesso, giorno, mese, anno, luogo);
    controlla(codice.size() >= 9, "almeno sei lettere, il giorno e il controllo");
    for (int i = 0; i < 6; ++i)
        controlla(letteraAZ(codice[i]), "le prime sei sono lettere dalla A alla Z");
    controlla(codice.back() == carattereControllo(codice.chopped(1)),
              "l'ultimo è il controllo dei primi quindici");
    controlla(letteraAZ(codice.back()), "il controllo è una lettera dalla A alla Z");

    if (validi) {
        controlla(codice.size() == 16, "con dati validi il codice ha 16 caratteri");
        const Verifica esito = verificaCodice(codice);
        controlla(esito.valido, "con dati validi il codice passa la verifica");
        controlla(!esito.omocodice && esito.codiceBase == codice, "non è un omocodice");
        controlla(esito.giorno == giorno && esito.mese == mese && esito.anno == anno &&
                      esito.codiceCatastale == luogo && QString(esito.sesso) == sesso,
                  "la verifica restituisce i dati di nascita");
    }
    return 0;
}
