/*
 * Turns a codice fiscale into the Italian lines shown to the user, and supplies the wording of
 * dates and places used for that. leggiCodice lets verificaCodice check the text, refuses a
 * birthday that no possible year contains, then works out the one or two years the two digits can
 * mean. Those births go to consiglioSulLuogo, which compares them with the periods of the place
 * and may raise luogoDaControllare, on which the final verdict depends. The rule for the place at
 * birth is luogoAllaNascita's; the code here chooses its arguments and phrases its answer.
 */
#include "codice/lettura.h"

#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "codice/luogonascita.h"
#include "codice/verifica.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {

// Indexed by month minus one, so whoever reads it must already hold a month from 1 to 12.
const QString nomiMesi[12] = {
    QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
    QStringLiteral("aprile"),  QStringLiteral("maggio"),   QStringLiteral("giugno"),
    QStringLiteral("luglio"),  QStringLiteral("agosto"),   QStringLiteral("settembre"),
    QStringLiteral("ottobre"), QStringLiteral("novembre"), QStringLiteral("dicembre")};

// The sigla EE stands where a comune has its province; it switches the sentences from "comune" to
// "stato".
bool estero(const QString& sigla)
{
    return sigla == u"EE";
}

// The subject of the advice sentences. The name goes through nomeSenzaFine because the sentence
// itself says when the place ended.
QString chi(const QString& nome, const QString& sigla)
{
    return (estero(sigla) ? QStringLiteral("Lo stato %1") : QStringLiteral("Il comune %1"))
        .arg(nomeSenzaFine(nome));
}

// Oltre tre luoghi, il numero soltanto.
constexpr int luoghiDaNominare = 3;

// Da quando è in vigore o quando è valso, periodo per periodo.
QString descriviPeriodi(const QString& sigla, const Validita& validita)
{
    // A period open at both ends adds an empty string: if it is the sole one, the joined text is
    // empty and a place still in force reads just "in vigore". A single period starting on 1
    // January 1990 gives "in vigore dal 1º gennaio 1990".
    QStringList periodi;
    for (const Periodo& p : validita.periodi) {
        if (!p.dal.isValid() && !p.al.isValid())
            periodi << QString();
        else if (!p.dal.isValid())
            periodi << QStringLiteral("fino ") + conArticolo(u"al", p.al);
        else if (!p.al.isValid())
            periodi << conArticolo(u"dal", p.dal);
        else
            periodi << conArticolo(u"dal", p.dal) + u' ' + conArticolo(u"al", p.al);
    }
    const QString quando = periodi.join(QStringLiteral(" e "));
    if (!validita.cessato())
        return quando.isEmpty() ? QStringLiteral("in vigore")
                                : QStringLiteral("in vigore ") + quando;
    return (estero(sigla) ? QStringLiteral("stato non più esistente: valido %1")
                          : QStringLiteral("comune soppresso: valido %1"))
        .arg(quando);
}

// valido keeps its default of false, so a refusal carries the reason and no other line.
LetturaCodice rifiuto(QString motivo)
{
    LetturaCodice lettura;
    lettura.esito = std::move(motivo);
    return lettura;
}

// Le due nascite che le due cifre dell'anno possono dire, nel 1900 e nel 2000: nulla quella di un
// anno ancora da venire o in cui quel giorno non c'è.
std::array<QDate, 2> dueNascite(const Verifica& esito, QDate oggi)
{
    // Both dates start out null, and a year that fails the test below leaves its slot null. The
    // slots stay in time order, 1900 first, which the callers count on.
    std::array<QDate, 2> nascite;
    const int cifre = esito.anno.toInt();
    const int anni[] = {1900 + cifre, 2000 + cifre};
    for (size_t i = 0; i < nascite.size(); ++i) {
        const int anno = anni[i];
        // Only the 2000 candidate is compared with today, and by year. With today in 2024, the
        // digits 05 give 1905 and 2005, while 30 gives 1930 alone. For 29 February and the digits
        // 00, 1900 drops out because it was not a leap year and 2000 stays.
        if ((anno < 2000 || anno <= oggi.year()) && QDate::isValid(anno, esito.mese, esito.giorno))
            nascite[i] = QDate(anno, esito.mese, esito.giorno);
    }
    return nascite;
}

} // namespace

LuogoAllaNascita luogoAlloraDelCodice(const QString& codice, const QString& nome,
                                      const QString& sigla, const Successioni& successioni,
                                      QDate nascita)
{
    // The empty ISTAT code makes the rule fall back on the one recorded among the known places,
    // since a codice fiscale carries none.
    return luogoAllaNascita(codice, nomeSenzaFine(nome), sigla, {}, successioni, nascita);
}

QList<QDate> cambiDelLuogoDelCodice(const QString& codice, const QString& nome,
                                    const QString& sigla, const Successioni& successioni)
{
    // These arguments must stay the same as in luogoAlloraDelCodice: with others, the days would
    // no longer mark where its answers change, and remembered answers could be wrong.
    return cambiDellaRegola(codice, nomeSenzaFine(nome), sigla, {}, successioni);
}

QString consiglioSulLuogo(const QString& codice, const QString& nome, const QString& sigla,
                          const Successioni& successioni, const QList<QDate>& nascite,
                          bool& daControllare)
{
    // The function below returns a reference, so the answer needs a home that outlives the call.
    // Each new question overwrites it; consiglioSulLuogo asks at most once before it returns.
    LuogoAllaNascita ultimo;
    return consiglioSulLuogo(codice, nome, sigla, successioni, nascite, daControllare,
                             [&](QDate nascita) -> const LuogoAllaNascita& {
                                 ultimo = luogoAlloraDelCodice(codice, nome, sigla, successioni,
                                                               nascita);
                                 return ultimo;
                             });
}

QString consiglioSulLuogo(const QString& codice, const QString& nome, const QString& sigla,
                          const Successioni& successioni, const QList<QDate>& nascite,
                          bool& daControllare, const AlloraDelCodice& allora)
{
    // daControllare is raised here but not lowered, so the caller must set it to false beforehand.
    // The births must be in time order, because the last one is taken as the most recent.
    const LuoghiNoti& luoghi = successioni.luoghi();
    const auto noto = luoghi.constFind(codice);
    if (noto == luoghi.cend() || nascite.isEmpty())
        return {};
    const Validita& validita = noto->validita;
    const QDate recente = nascite.last();
    // The most recent birth is tried first: if the place existed then, there is nothing to say,
    // even if it did not exist a century earlier.
    if (validita.comprende(recente))
        return {};
    // Il giorno più recente non va, uno di prima sì: lo si dice, senza avviso.
    if (nascite.size() == 2 && validita.comprende(nascite.first())) {
        // ultimoGiorno still belongs to the place, so the day after is the first without it. With
        // births in 1920 and 2020 and a place that ended on 31 December 1927, the sentence says it
        // no longer existed on 1 January 1928 and that the code holds for 1920. In a gap between
        // two periods the recent birth date is named instead.
        const QDate dopo = validita.ultimoGiorno().addDays(1);
        const QString quando = validita.cessato() && recente >= dopo
                                   ? QStringLiteral("non esisteva più ") + conArticolo(u"il", dopo)
                                   : QStringLiteral("non esisteva ") + conArticolo(u"il", recente);
        return QStringLiteral("%1 %2: il codice vale per un nato nel %3.")
            .arg(chi(nome, sigla), quando)
            .arg(nascite.first().year());
    }
    // Nato prima della prima attribuzione in un luogo che allora c'era: il codice attribuito allora
    // lo usa. Si guarda prima il giorno più recente.
    for (auto nascita = nascite.crbegin(); nascita != nascite.crend(); ++nascita) {
        // No birth left at this point falls within a period, so this passes just for one before
        // primaAttribuzione whose place began later but still before that day.
        if (!luogoAttribuibile(validita, *nascita))
            continue;
        const LuogoAllaNascita& luogo = allora(*nascita);
        // A first day earlier than luogo.dal means that the place had already existed before this
        // period, hence "di nuovo". The same test serves the sentence further down.
        const bool diNuovo = validita.primoGiorno() < luogo.dal;
        QString frase =
            QStringLiteral("%1 esiste %2dal %3: il codice, attribuito dal %4, può usare %5")
                .arg(chi(nome, sigla), diNuovo ? QStringLiteral("di nuovo ") : QString())
                .arg(luogo.dal.year())
                .arg(primaAttribuzione().year())
                .arg(estero(sigla) ? QStringLiteral("questo stato")
                                   : QStringLiteral("questo comune"));
        // The year is added when the explanation holds for the older birth alone. With births in
        // 1920 and 2020 and a place in force from 1950 to 1960, 2020 is skipped and the sentence
        // ends up speaking of someone born in 1920.
        if (*nascita != recente)
            frase += QStringLiteral(" per un nato nel %1").arg(nascita->year());
        frase += estero(sigla) ? QStringLiteral(" o lo stato di allora")
                               : QStringLiteral(" o il comune di allora");
        // With four or more places the sentence keeps the generic "di allora" and leaves the names
        // out.
        if (!luogo.altri.isEmpty() && luogo.altri.size() <= luoghiDaNominare)
            frase += QStringLiteral(", ") + elencoLuoghi(luogo.altri, luoghi, true);
        return frase + u'.';
    }
    // In nessuno dei giorni possibili il luogo può stare nel codice: vale il più recente.
    daControllare = true;
    // The flag is already raised here, so both the ceased place and the one that did not exist yet
    // are reported as to be checked.
    const LuogoAllaNascita& luogo = allora(recente);
    // For a ceased place the short note already names the successors, or their number, and is used
    // as it is.
    if (luogo.regola == LuogoAllaNascita::Regola::cessato)
        return luogo.notaBreve;
    const bool diNuovo = validita.primoGiorno() < luogo.dal;
    QString frase =
        QStringLiteral("%1 esiste %2dal %3: un codice attribuito prima di allora usa %4")
            .arg(chi(nome, sigla), diNuovo ? QStringLiteral("di nuovo ") : QString())
            .arg(luogo.dal.year())
            .arg(estero(sigla) ? QStringLiteral("lo stato di allora")
                               : QStringLiteral("il comune di allora"));
    // Where the rule settled on one place, that place is in codice. With candidati or sconosciuto,
    // codice still holds the code being examined, so the earlier places must come from altri; for
    // sconosciuto that list is empty and no name is added.
    const QStringList prima = luogo.regola == LuogoAllaNascita::Regola::candidati ||
                                      luogo.regola == LuogoAllaNascita::Regola::sconosciuto
                                  ? luogo.altri
                                  : QStringList{luogo.codice};
    if (!prima.isEmpty() && prima.size() <= luoghiDaNominare)
        frase += QStringLiteral(", ") + elencoLuoghi(prima, luoghi, true);
    return frase + u'.';
}

std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi)
{
    // Rows count from 1. The bound is tested before the value is read, so the scan stops past the
    // last row, and that position is turned into 0, meaning no row. It reads the table from the
    // top at each call; with the row already known, the other overload avoids this.
    int riga = 1;
    while (riga <= tabComuni.numComuni() &&
           tabComuni.valore(riga, Campo::codiceCatastale) != codiceCatastale)
        ++riga;
    return luogoDaCodice(codiceCatastale, riga > tabComuni.numComuni() ? 0 : riga, tabComuni,
                         luoghi);
}

std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale, int riga,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi)
{
    // The archive has precedence; the known places answer for codes it lacks. Two empty strings
    // mean that neither has the code, and descriviLuogo turns them into "non presente in
    // archivio".
    if (riga)
        return {tabComuni.valore(riga, Campo::comune), tabComuni.valore(riga, Campo::sigla)};
    if (const auto noto = luoghi.constFind(codiceCatastale); noto != luoghi.cend())
        return {noto->comune, noto->sigla};
    return {};
}

QString descriviLuogo(const QString& nome, const QString& sigla)
{
    if (nome.isEmpty())
        return QStringLiteral("non presente in archivio");
    if (estero(sigla))
        return nome + QStringLiteral(" (stato estero)");
    return QStringLiteral("%1 (%2)").arg(nome, sigla);
}

// The date must be valid: a null QDate has month 0, which would index before the first name.
QString dataEstesa(QDate data)
{
    return QStringLiteral("%1 %2 %3")
        .arg(data.day() == 1 ? QStringLiteral("1º") : QString::number(data.day()),
             nomiMesi[data.month() - 1])
        .arg(data.year());
}

QString conArticolo(QStringView preposizione, QDate data)
{
    // Davanti a "8" e "11" (otto, undici) l'articolo perde la vocale: "dall'11", "l'8".
    const bool elisione = data.day() == 8 || data.day() == 11;
    if (!elisione)
        return preposizione.toString() + u' ' + dataEstesa(data);
    // "il" is replaced whole by "l'", while the others keep their form and gain it: "dal" becomes
    // "dall'", as in "dall'11 settembre".
    const QString davanti = preposizione == u"il" ? QStringLiteral("l'")
                                                  : preposizione.toString() + QStringLiteral("l'");
    return davanti + dataEstesa(data);
}

QList<QDate> nascitePossibili(const Verifica& esito, QDate oggi)
{
    // Dropping the null slots keeps the time order, so last() is the most recent birth, as
    // consiglioSulLuogo expects.
    QList<QDate> nascite;
    for (const QDate nascita : dueNascite(esito, oggi)) {
        if (nascita.isValid())
            nascite << nascita;
    }
    return nascite;
}

QDate ultimaNascitaPossibile(const Verifica& esito, QDate oggi)
{
    const std::array<QDate, 2> nascite = dueNascite(esito, oggi);
    // The 2000 slot wins when it is filled. If both are null, the result is null too.
    return nascite[1].isValid() ? nascite[1] : nascite[0];
}

QString dataImpossibile(const Verifica& esito, QDate oggi)
{
    // The month must already have been checked by verificaCodice, since it is used as an index.
    const QString& mese = nomiMesi[esito.mese - 1];
    // Il 2000 è bisestile: se il giorno manca anche lì, manca in ogni anno.
    if (!QDate::isValid(2000, esito.mese, esito.giorno))
        return QStringLiteral("Il giorno di nascita (%1) non esiste in %2.")
            .arg(esito.giorno)
            .arg(mese);
    if (ultimaNascitaPossibile(esito, oggi).isValid())
        return {};
    // Solo il 29 febbraio arriva qui, in anni non bisestili.
    const int cifre = esito.anno.toInt();
    // With the digits 01 and today in 2024 the message names both 1901 and 2001; with 30 it names
    // 1930 alone, because 2030 has not come yet.
    const int novecento = 1900 + cifre;
    const int duemila = 2000 + cifre;
    return duemila <= oggi.year() ? QStringLiteral("Il %1 %2 non esiste né nel %3 né nel %4.")
                                        .arg(QString::number(esito.giorno), mese)
                                        .arg(novecento)
                                        .arg(duemila)
                                  : QStringLiteral("Il %1 %2 non esiste nel %3.")
                                        .arg(QString::number(esito.giorno), mese)
                                        .arg(novecento);
}

LetturaCodice leggiCodice(QStringView testo, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi)
{
    const LuoghiNoti& luoghi = successioni.luoghi();
    if (testo.trimmed().isEmpty())
        return {};
    // This must come first: the steps below read month, day and place from a result that has
    // passed the check.
    const Verifica esito = verificaCodice(testo);
    if (!esito.valido)
        return rifiuto(esito.motivo);
    // A numeric code has no birth or place to read, so it leaves before the date steps.
    if (esito.numerico) {
        LetturaCodice lettura;
        lettura.valido = true;
        lettura.esito = QStringLiteral("Codice numerico di 11 cifre (provvisorio o di un soggetto "
                                       "diverso da una persona fisica): carattere di controllo "
                                       "corretto.");
        return lettura;
    }

    // Past this test at least one birth is possible, which is what makes nascite[0] below
    // legitimate.
    if (const QString impossibile = dataImpossibile(esito, oggi); !impossibile.isEmpty())
        return rifiuto(impossibile);
    const QList<QDate> nascite = nascitePossibili(esito, oggi);

    LetturaCodice lettura;
    lettura.valido = true;
    lettura.sesso = esito.sesso == u'F' ? QStringLiteral("femmina") : QStringLiteral("maschio");
    // The year 2000 is a placeholder that also accepts 29 February; section then keeps the first
    // two words, as in "29 febbraio", and drops the year.
    lettura.nascita = dataEstesa(QDate(2000, esito.mese, esito.giorno)).section(u' ', 0, 1);
    // Gli anni possibili per le due cifre del codice.
    lettura.anno = nascite.size() == 2
                       ? QStringLiteral("%1 o %2").arg(nascite[0].year()).arg(nascite[1].year())
                       : QString::number(nascite[0].year());
    const auto [nome, sigla] = luogoDaCodice(esito.codiceCatastale, tabComuni, luoghi);
    lettura.luogo = descriviLuogo(nome, sigla);
    // A place without a known validity gets neither periods nor advice, and luogoDaControllare
    // stays false.
    if (const auto noto = luoghi.constFind(esito.codiceCatastale); noto != luoghi.cend()) {
        lettura.validita = descriviPeriodi(sigla, noto->validita);
        const QString detto = consiglioSulLuogo(esito.codiceCatastale, nome, sigla, successioni,
                                                nascite, lettura.luogoDaControllare);
        if (!detto.isEmpty())
            lettura.validita += QStringLiteral(". ") + detto;
    }
    // Read after consiglioSulLuogo, which may have just raised the flag. The code remains valid in
    // both cases; the wording alone changes.
    lettura.esito = lettura.luogoDaControllare
                        ? QStringLiteral("Codice fiscale valido nella forma; luogo da controllare.")
                        : QStringLiteral("Codice fiscale valido.");
    lettura.omocodia = esito.omocodice
                           ? QStringLiteral("Omocodice del codice %1.").arg(esito.codiceBase)
                           : QStringLiteral("Non è un omocodice.");
    return lettura;
}
