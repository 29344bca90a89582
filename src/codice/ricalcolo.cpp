#include "codice/ricalcolo.h"

#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "codice/componi.h"
#include "codice/formato.h"
#include "codice/lettura.h"
#include "codice/luogonascita.h"
#include "codice/traslitterazione.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int valoreMassimo = 1000000; // oltre, un campo di due cifre non ha comunque senso

bool completo(const DatiPersona& dati)
{
    return !dati.cognome.isEmpty() && !dati.nome.isEmpty() &&
           (dati.sesso == u"M" || dati.sesso == u"F") && !dati.giorno.isEmpty() &&
           !dati.mese.isEmpty() && senzaSpazi(dati.anno).size() >= 2 && !dati.comune.isEmpty();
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

// Con tutti i dati e una data possibile, il giorno e il mese; altrimenti niente, ed esito è
// l'avviso per la data impossibile o resta com'è. Prima gli errori della data: uno 0 nell'altro
// campo non nasconde un giorno 32 o un mese 13.
std::optional<std::pair<int, int>> giornoEMese(const DatiPersona& dati, Ricalcolo& esito)
{
    if (!completo(dati))
        return std::nullopt;
    const int giorno = valoreCampo(dati.giorno);
    const int mese = valoreCampo(dati.mese);
    const QString errore = erroreData(giorno, mese);
    if (!errore.isEmpty())
        esito = {Ricalcolo::Azione::avviso, errore, {}, false};
    if (!errore.isEmpty() || giorno == 0 || mese == 0)
        return std::nullopt;
    return std::pair{giorno, mese};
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

// Il luogo alla nascita dell'ultimo ricalcolo, con quello che lo ha deciso: a ogni tasto nel
// cognome, nel nome o nel sesso la regola darebbe la stessa risposta, che per un comune con dei
// periodi da cercare costa molto più del resto. Le versioni dicono che tabella e luoghi noti sono
// ancora quelli di allora; uno per thread.
struct UltimoLuogo
{
    quint64 tabella = 0;
    quint64 successioni = 0;
    QList<int> righe;
    QDate nascita;
    LuogoAllaNascita luogo;
};

const LuogoAllaNascita& luogoDelTasto(const QList<int>& righe, const TabComuni& tabComuni,
                                      const Successioni& successioni, QDate nascita)
{
    thread_local std::optional<UltimoLuogo> ultimo;
    if (!ultimo || ultimo->tabella != tabComuni.versione() ||
        ultimo->successioni != successioni.versione() || ultimo->righe != righe ||
        ultimo->nascita != nascita)
        ultimo = UltimoLuogo{tabComuni.versione(), successioni.versione(), righe, nascita,
                             luogoAllaNascita(righe, tabComuni, successioni, nascita)};
    return ultimo->luogo;
}

} // namespace

QDate dataNascita(int giorno, int mese, QStringView testoAnno, QDate oggi)
{
    const QStringView anno = senzaSpazi(testoAnno);
    int valore = 0;
    // Quasi sempre solo cifre, che si leggono senza la conversione generale dei numeri.
    if (anno.size() <= 4 &&
        std::all_of(anno.begin(), anno.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        for (const QChar c : anno)
            valore = valore * 10 + (c.unicode() - u'0');
    } else {
        bool numero = false;
        valore = anno.toInt(&numero);
        if (!numero || valore < 0)
            return {};
    }
    if (anno.size() == 2) {
        valore += (oggi.year() / 100) * 100;
        if (valore > oggi.year())
            valore -= 100;
    } else if (anno.size() != 4) {
        return {};
    }
    return QDate(valore, mese, giorno); // nulla se il giorno non c'è in quel mese
}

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

Ricalcolo calcolaCodice(const DatiPersona& dati, const TabComuni& tabComuni,
                        const Successioni& successioni, QDate oggi)
{
    Ricalcolo esito;
    const auto data = giornoEMese(dati, esito);
    if (!data)
        return esito;
    const auto [giorno, mese] = *data;
    const QList<int> righe = tabComuni.righe(dati.comune, dati.sigla);
    if (righe.isEmpty())
        return {};
    const QDate nascita = dataNascita(giorno, mese, dati.anno, oggi);
    const LuogoAllaNascita& luogo = luogoDelTasto(righe, tabComuni, successioni, nascita);
    esito = {
        Ricalcolo::Azione::codice,
        componiCodice(dati.cognome, dati.nome, dati.sesso, giorno, mese, dati.anno, luogo.codice),
        luogo.notaBreve, luogo.daControllare()};
    if (luogo.regola == LuogoAllaNascita::Regola::candidati ||
        luogo.regola == LuogoAllaNascita::Regola::sconosciuto)
        esito.nota += QStringLiteral(" Sceglierlo nell'elenco.");
    return esito;
}

QString notaDueForme(const DatiPersona& dati, const QString& codice)
{
    // Cambiano solo le lettere del cognome e del nome, le prime del codice, e il controllo.
    const qsizetype dopoLeLettere = formatoCodice::posto(formatoCodice::Parte::anno).inizio;
    const QList<Traslitterazione> lettere = lettereDueForme(dati);
    if (lettere.isEmpty() || codice.size() <= dopoLeLettere)
        return {};
    const QString corpo = lettereCognome(altraLettura(dati.cognome)) +
                          lettereNome(altraLettura(dati.nome)) +
                          codice.mid(dopoLeLettere, codice.size() - dopoLeLettere - 1);
    const QString altro = corpo + carattereControllo(corpo);
    if (altro == codice)
        return {};
    return QStringLiteral("Con %1 il codice sarebbe %2: entrambe le forme si trovano nei codici "
                          "attribuiti.")
        .arg(descriviAltraForma(lettere), altro);
}
