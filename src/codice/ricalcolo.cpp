#include "ricalcolo.h"

#include "codifica.h"
#include "componi.h"
#include "tabcomuni.h"
#include "traslitterazione.h"

#include <algorithm>
#include <array>

namespace {

constexpr int valoreMassimo = 1000000; // oltre, un campo di due cifre non ha comunque senso

bool completo(const DatiPersona& dati)
{
    return !dati.cognome.isEmpty() && !dati.nome.isEmpty() &&
           (dati.sesso == u"M" || dati.sesso == u"F") && !dati.giorno.isEmpty() &&
           !dati.mese.isEmpty() && togliSpazi(dati.anno).size() >= 2 && !dati.comune.isEmpty();
}

// Il messaggio per una data impossibile, o una stringa vuota se la data va bene.
QString erroreData(int giorno, int mese)
{
    const QString giornoErrato = QStringLiteral("Il giorno non è corretto.");
    if (giorno > 31)
        return giornoErrato;
    if (giorno == 31 && (mese == 4 || mese == 6 || mese == 9 || mese == 11))
        return giornoErrato;
    if (giorno > 29 && mese == 2)
        return giornoErrato;
    if (mese > 12)
        return QStringLiteral("Il mese non è corretto.");
    return {};
}

using CodiceLuogo = std::array<char16_t, RecComune::larghezza(Campo::codiceCatastale)>;

// Il codice catastale della prima riga con il comune e la sigla scelti; false se non c'è.
bool codiceLuogo(const DatiPersona& dati, const TabComuni& tab, CodiceLuogo& codice)
{
    const int riga = tab.primaRiga(dati.comune, dati.sigla);
    if (!riga)
        return false;
    const QByteArrayView byte = tab.byteCella(riga, Campo::codiceCatastale);
    std::transform(byte.begin(), byte.end(), codice.begin(),
                   [](char b) { return codifica::daWindows1252(b); });
    return true;
}

// Le lettere dalle due forme del cognome e poi quelle del nome, ciascuna una volta.
QList<Traslitterazione> lettereDueForme(const DatiPersona& dati)
{
    QList<Traslitterazione> lettere = lettereDueForme(dati.cognome);
    for (const Traslitterazione& t : lettereDueForme(dati.nome)) {
        if (std::none_of(lettere.begin(), lettere.end(),
                         [&](const Traslitterazione& u) { return u.lettera == t.lettera; }))
            lettere << t;
    }
    return lettere;
}

} // namespace

int valoreCampo(QStringView testo)
{
    qsizetype i = 0;
    while (i < testo.size() && testo[i] == u' ')
        ++i;
    int valore = 0;
    for (; i < testo.size() && testo[i] >= u'0' && testo[i] <= u'9'; ++i)
        valore = std::min(valore * 10 + (testo[i].unicode() - u'0'), valoreMassimo);
    return valore;
}

Ricalcolo calcolaCodice(const DatiPersona& dati, const TabComuni& tabComuni)
{
    if (!completo(dati))
        return {};
    const int giorno = valoreCampo(dati.giorno);
    const int mese = valoreCampo(dati.mese);
    // Prima gli errori: uno 0 nell'altro campo non nasconde un giorno 32 o un mese 13.
    const QString errore = erroreData(giorno, mese);
    if (!errore.isEmpty())
        return {Ricalcolo::Azione::avviso, errore};
    if (giorno == 0 || mese == 0)
        return {};

    CodiceLuogo luogo;
    if (!codiceLuogo(dati, tabComuni, luogo))
        return {};
    return {Ricalcolo::Azione::codice,
            componiCodice(dati.cognome, dati.nome, dati.sesso, giorno, mese, dati.anno,
                          QStringView(luogo.data(), qsizetype(luogo.size())))};
}

QString codiceDelLuogo(const DatiPersona& dati, const TabComuni& tabComuni)
{
    CodiceLuogo luogo;
    if (!codiceLuogo(dati, tabComuni, luogo))
        return {};
    return QString(reinterpret_cast<const QChar*>(luogo.data()), qsizetype(luogo.size()));
}

QString notaDueForme(const DatiPersona& dati, const QString& codice)
{
    const QList<Traslitterazione> lettere = lettereDueForme(dati);
    if (lettere.isEmpty() || codice.size() < 7)
        return {};
    // Le sei lettere sono le prime del codice e il controllo l'ultimo: il resto non cambia.
    const QString corpo = lettereCognome(altraLettura(dati.cognome)) +
                          lettereNome(altraLettura(dati.nome)) + codice.mid(6, codice.size() - 7);
    const QString altro = corpo + carattereControllo(corpo);
    if (altro == codice)
        return {};
    return QStringLiteral("Con %1 il codice sarebbe %2: entrambe le forme si trovano nei codici "
                          "attribuiti.")
        .arg(descriviAltraForma(lettere), altro);
}
