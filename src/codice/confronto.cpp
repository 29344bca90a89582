/*
 * Compares a written codice fiscale with a person's data and returns a verdict and a text for each
 * part, plus a one-sentence summary. The code is read twice, as written and with digits put back
 * where omocodia letters stand, so that a part can match in either reading. Surname, name, year,
 * month, day and place are judged first, because the check character and the summary depend on
 * their verdicts. Judging the place also picks the place with which componiCodice composes the
 * code of the data, and the check character is compared with that code. Text that is not a full
 * code gives an empty Confronto.
 */
#include "codice/confronto.h"

#include "archivio/reccomune.h"
#include "archivio/successioni.h"
#include "archivio/tabcomuni.h"
#include "codice/componi.h"
#include "codice/lettura.h"
#include "codice/luogonascita.h"
#include "codice/traslitterazione.h"
#include "codice/verifica.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

using Giudizio = ParteConfrontata::Giudizio;
using formatoCodice::giornoDonna;
using formatoCodice::Parte;

const QString mancaNeiDati = QStringLiteral("manca nei dati inseriti");

// Il codice scritto in due letture: com'è, e con le cifre al posto delle lettere di omocodia.
struct CodiceScritto
{
    // Both strings have one QChar per position, so the offsets of formatoCodice::posto cut the
    // same part out of either.
    QString scritto;
    QString base;
    QList<int> omocodia; // le posizioni sostituite, contate da 1
};

// Returns nullopt unless the text yields exactly one character per position of the code.
// Characters above 0xFFFF are refused too: they need two QChars and would shift every later
// position.
std::optional<CodiceScritto> leggiScritto(QStringView testo)
{
    const QList<uint> caratteri = caratteriDelCodice(testo);
    if (caratteri.size() != formatoCodice::lunghezza ||
        std::any_of(caratteri.begin(), caratteri.end(), [](uint c) { return c > 0xFFFF; }))
        return std::nullopt;
    CodiceScritto codice;
    for (int i = 0; i < formatoCodice::lunghezza; ++i) {
        const QChar c{char16_t(caratteri[i])};
        codice.scritto += c;
        // The index of a letter in lettereOmocodia is the digit it replaces: a letter found at
        // index 5 becomes "5" in base. Outside the numeric positions the same letter is an
        // ordinary one and stays as it is.
        const qsizetype cifra = posizioneNumerica(i + 1) ? lettereOmocodia.indexOf(c) : -1;
        if (cifra >= 0)
            codice.omocodia << i + 1;
        codice.base += cifra >= 0 ? QChar(u'0' + int(cifra)) : c;
    }
    return codice;
}

// Positions 7, 8 and 10 become "posizioni 7, 8 e 10", a single one "posizione 7". The list must
// not be empty, because takeLast needs an element; confronta checks this before calling.
QString posizioni(const QList<int>& quali)
{
    QStringList numeri;
    for (const int posizione : quali)
        numeri << QString::number(posizione);
    const QString ultima = numeri.takeLast();
    return numeri.isEmpty()
               ? QStringLiteral("posizione %1").arg(ultima)
               : QStringLiteral("posizioni %1 e %2").arg(numeri.join(QStringLiteral(", ")), ultima);
}

// Le date di nascita possibili: quella dei dati e quella dell'altro secolo.
struct Nascite
{
    // This is the birth date itself; altroSecolo is the same date moved back a hundred years,
    // since the two digits of the year in a code do not tell the century.
    QDate secolo;
    QDate altroSecolo;
};

// "E667 (LONATO)", o più luoghi separati da "o".
QString luoghiConNome(const QStringList& codici, const LuoghiNoti& luoghi)
{
    QStringList voci;
    for (const QString& c : codici)
        voci << QStringLiteral("%1 (%2)").arg(c, nomeSenzaFine(luoghi[c].comune));
    return voci.join(QStringLiteral(" o "));
}

// Il luogo dopo ha preso il posto del luogo prima, nella stessa provincia: comincia il giorno
// dopo l'ultimo di quello, o lo stesso giorno nelle tabelle che danno come ultimo giorno il
// primo del successore.
bool successore(const LuogoNoto& prima, const LuogoNoto& dopo)
{
    // A place that has not ceased has no successor, and a change of sigla rules out the succession
    // even when the dates meet.
    if (!prima.validita.cessato() || prima.sigla != dopo.sigla)
        return false;
    const QDate ultimo = prima.validita.ultimoGiorno();
    return std::any_of(dopo.validita.periodi.begin(), dopo.validita.periodi.end(),
                       [&](const Periodo& p) {
                           // With a last day of 31 December, a period from 1 January gives 1 and
                           // one from the same 31 December gives 0. daysTo also gives 0 for an
                           // invalid date, so without the isValid check a period with no start
                           // would pass as a successor.
                           const qint64 giorni = ultimo.daysTo(p.dal);
                           return p.dal.isValid() && (giorni == 0 || giorni == 1);
                       });
}

// Perché il codice può avere un altro luogo: un comune che ha preceduto o seguito quello scelto,
// e se valeva alla data di nascita o in quella dell'altro secolo.
QString causaLuogo(const QString& nelCodice, const QString& daiDati, const LuoghiNoti& luoghi,
                   const std::optional<Nascite>& nate)
{
    // Both codes must be among the known places, otherwise there is nothing to say and the empty
    // text makes aggiungiCausa add nothing.
    const auto codice = luoghi.constFind(nelCodice);
    const auto dati = luoghi.constFind(daiDati);
    if (codice == luoghi.cend() || dati == luoghi.cend())
        return {};
    QStringList cause;
    if (successore(*codice, *dati))
        cause << QStringLiteral("%1 ha preceduto %2").arg(codice->comune, dati->comune);
    else if (successore(*dati, *codice))
        cause << QStringLiteral("%1 ha preso il posto di %2").arg(codice->comune, dati->comune);
    // The dates give a second cause, independent of the succession; both can appear, joined by ";
    // ". Without a valid birth date only the succession is told.
    if (nate) {
        const Validita& valeCodice = codice->validita;
        const Validita& valeDati = dati->validita;
        // The birth date comes before the other century: for a birth in 1985, the year 1885 is
        // mentioned only if the place of the code was not valid in 1985 but was a hundred years
        // earlier.
        if (valeCodice.comprende(nate->secolo) && !valeDati.comprende(nate->secolo))
            cause << QStringLiteral("alla data di nascita valeva il luogo del codice");
        else if (!valeCodice.comprende(nate->secolo) && valeCodice.comprende(nate->altroSecolo))
            cause << QStringLiteral("il luogo del codice valeva per chi è nato nel %1, l'altro "
                                    "secolo")
                         .arg(nate->altroSecolo.year());
    }
    return cause.join(QStringLiteral("; "));
}

ParteConfrontata parteConfrontata(Parte quale, Giudizio giudizio, QString testo)
{
    return {quale, formatoCodice::posto(quale).nome.toString(), giudizio, std::move(testo)};
}

// Il confronto di una parte: uguale, uguale a meno dell'omocodia, o diverso con i due testi.
ParteConfrontata confronta(Parte quale, const CodiceScritto& codice, const QString& daiDati,
                           const QString& senzaDati = mancaNeiDati)
{
    // The part starts as "no data" with the text given by the caller, and stays so when daiDati is
    // empty. Callers therefore pass an empty string for a value that is missing or not valid.
    ParteConfrontata parte = parteConfrontata(quale, Giudizio::senzaDati, senzaDati);
    if (daiDati.isEmpty())
        return parte;
    const qsizetype da = formatoCodice::posto(quale).inizio;
    const qsizetype quanti = formatoCodice::posto(quale).lunghezza;
    const QString scritto = codice.scritto.mid(da, quanti);
    QList<int> omocodia;
    // Positions in omocodia count from 1 while da counts from 0, hence the limits: with da 6 and
    // quanti 2, the year, positions 7 and 8 are kept.
    std::copy_if(codice.omocodia.begin(), codice.omocodia.end(), std::back_inserter(omocodia),
                 [&](int posizione) { return posizione > da && posizione <= da + quanti; });
    // The literal reading comes first, so a part counts as omocodia only when the restored digits
    // are what makes it match. The check on the list also keeps posizioni from receiving an empty
    // one.
    if (scritto == daiDati) {
        parte.giudizio = Giudizio::uguale;
        parte.testo = QStringLiteral("uguale");
    } else if (!omocodia.isEmpty() && codice.base.mid(da, quanti) == daiDati) {
        parte.giudizio = Giudizio::omocodia;
        parte.testo = QStringLiteral("uguale a meno dell'omocodia (%1)").arg(posizioni(omocodia));
    } else {
        parte.giudizio = Giudizio::diverso;
        parte.testo = QStringLiteral("diverso: nel codice %1, dai dati %2").arg(scritto, daiDati);
    }
    return parte;
}

// Does nothing unless the part is different, so callers can offer a cause without looking at the
// verdict first.
void aggiungiCausa(ParteConfrontata& parte, const QString& causa)
{
    if (parte.giudizio == Giudizio::diverso && !causa.isEmpty())
        parte.testo += QStringLiteral("; ") + causa;
}

// Il luogo del codice contro quello che la regola del luogo alla nascita dà ai dati: uguale se
// il codice porta uno dei luoghi che un codice vero può portare; da controllare se porta il comune
// scelto quando alla nascita non c'era, o uno dei luoghi fra cui i dati non decidono; diverso
// altrimenti. daiDati
// diventa il luogo con cui si compone il codice dei dati; vuoto se i dati non ne danno uno solo.
ParteConfrontata confrontaLuogo(const CodiceScritto& codice, const LuogoAllaNascita& luogo,
                                QDate nascita, const TabComuni& tabComuni, const LuoghiNoti& luoghi,
                                QString& daiDati)
{
    // The place is taken from base, so that a code with omocodia letters in its place digits is
    // still found among the known places.
    const QString nelCodice = formatoCodice::parte(codice.base, Parte::luogo).toString();
    const QString dOggi =
        luogo.dal.isValid()
            ? QStringLiteral("%1 vale %2").arg(luogo.scelto, conArticolo(u"dal", luogo.dal))
            : QString();
    // The places that a genuine code can carry for this birth date. They are tried in order and
    // the first that matches, literally or by omocodia, ends the search and becomes daiDati.
    const QStringList validi = luogo.validi(luoghi, nascita);
    for (const QString& valido : validi) {
        ParteConfrontata parte = confronta(Parte::luogo, codice, valido);
        if (parte.giudizio == Giudizio::diverso)
            continue;
        daiDati = valido;
        // A match with a place other than the chosen one needs explaining, or the reader would see
        // "uguale" beside a comune with a different code. When the chosen place matches under a
        // special rule, the next branch explains that instead.
        if (valido != luogo.scelto)
            parte.testo += u' ' + QStringLiteral("al codice del luogo alla data di nascita, %1; %2")
                                      .arg(luoghiConNome({valido}, luoghi), dOggi);
        else if (luogo.regola != LuogoAllaNascita::Regola::scelto)
            parte.testo += QStringLiteral(": il codice attribuito dal %1 usa il comune di "
                                          "allora, %2")
                               .arg(primaAttribuzione().year())
                               .arg(luoghiConNome({valido}, luoghi));
        return parte;
    }
    // Il comune scelto, che alla nascita non c'era, o uno dei luoghi fra cui i dati non decidono.
    if (nelCodice == luogo.scelto || (luogo.daControllare() && luogo.altri.contains(nelCodice))) {
        // The loop has already failed, so the chosen place gets here only when it is not among the
        // valid ones. Taking the place of the code as daiDati makes the composed code agree with
        // it, and the doubt is told by this part rather than by the check character.
        daiDati = nelCodice;
        return parteConfrontata(Parte::luogo, Giudizio::daControllare,
                                QStringLiteral("da controllare: nel codice %1; %2")
                                    .arg(luoghiConNome({nelCodice}, luoghi), luogo.nota));
    }
    const auto [nome, sigla] = luogoDaCodice(nelCodice, tabComuni, luoghi);
    const QString diverso = QStringLiteral("diverso: nel codice %1, %2, dai dati ")
                                .arg(nelCodice, descriviLuogo(nome, sigla));
    // With the plain rule the data give one code, luogo.codice, and no historical explanation is
    // needed.
    if (luogo.regola == LuogoAllaNascita::Regola::scelto) {
        daiDati = luogo.codice;
        return parteConfrontata(Parte::luogo, Giudizio::diverso, diverso + luogo.codice);
    }
    // With no valid places and a rule other than candidati, the chosen comune is used. Otherwise
    // it is the first valid place, and value(0) on an empty list gives an empty string: the caller
    // then composes no code.
    daiDati = validi.isEmpty() && luogo.regola != LuogoAllaNascita::Regola::candidati
                  ? luogo.scelto
                  : validi.value(0);
    // The text names the valid places, or the other places of the rule when there are none; with
    // neither, it falls back to the chosen comune and the note.
    const QStringList diAllora = validi.isEmpty() ? luogo.altri : validi;
    if (diAllora.isEmpty())
        return parteConfrontata(Parte::luogo, Giudizio::diverso,
                                diverso + QStringLiteral("%1; %2").arg(luogo.scelto, luogo.nota));
    return parteConfrontata(
        Parte::luogo, Giudizio::diverso,
        diverso + QStringLiteral("%1, %2%3")
                      .arg(luoghiConNome(diAllora, luoghi),
                           diAllora.size() == 1
                               ? QStringLiteral("il codice del luogo alla data di nascita")
                               : QStringLiteral("i codici del luogo alla data di nascita"),
                           dOggi.isEmpty() ? QString() : QStringLiteral("; ") + dOggi));
}

// Cognome e nome: nell'altra forma delle lettere dalle due forme il codice vale lo stesso.
ParteConfrontata confrontaLettere(Parte quale, const CodiceScritto& codice, const QString& testo,
                                  QString (*lettere)(QStringView))
{
    // An empty name must stop here: lettereCognome and lettereNome turn an empty text into "XXX",
    // which would be compared as if it were real data.
    if (testo.isEmpty())
        return confronta(quale, codice, QString());
    ParteConfrontata parte = confronta(quale, codice, lettere(testo));
    const QList<Traslitterazione> dueForme = lettereDueForme(testo);
    // The other form is tried only after the official one has failed and only if the text has
    // letters with two forms. The whole text is rewritten by altraLettura and its three letters
    // are computed again, because a changed letter can alter which consonants and vowels are
    // chosen.
    if (parte.giudizio == Giudizio::diverso && !dueForme.isEmpty() &&
        lettere(altraLettura(testo)) == formatoCodice::parte(codice.scritto, quale)) {
        parte.giudizio = Giudizio::altraForma;
        parte.testo =
            QStringLiteral("uguale con %1, l'altra forma in uso").arg(descriviAltraForma(dueForme));
    }
    return parte;
}

// composto è il codice dei dati, vuoto se i dati non danno un luogo solo.
ParteConfrontata confrontaControllo(const CodiceScritto& codice,
                                    const QList<ParteConfrontata>& parti, const QString& composto)
{
    // The verdict starts as different, so the early returns below that set only the text keep it.
    ParteConfrontata parte = parteConfrontata(Parte::controllo, Giudizio::diverso, {});
    const QChar scritto = codice.scritto[formatoCodice::posto(Parte::controllo).inizio];
    // Computed from the code as written, not from base: an omocodia letter has its own value in
    // the sum, so restoring the digits would give another check character. Passing all sixteen
    // characters is fine, since carattereControllo stops at the fifteenth.
    const QChar proprio = carattereControllo(codice.scritto);
    if (scritto != proprio) {
        parte.testo = QStringLiteral("diverso: il carattere di controllo del codice è sbagliato, "
                                     "dovrebbe essere %1")
                          .arg(proprio);
        return parte;
    }
    // With a part missing, the composed code cannot be compared in full; all that can be said is
    // that the check character fits the code as written.
    const bool completo = std::none_of(parti.begin(), parti.end(), [](const auto& p) {
        return p.giudizio == Giudizio::senzaDati;
    });
    if (!completo) {
        parte.giudizio = Giudizio::senzaDati;
        parte.testo = QStringLiteral("giusto per il codice scritto; manca qualche dato per "
                                     "confrontarlo");
        return parte;
    }
    // Senza il codice dei dati, perché alla nascita poteva valere più di un luogo: il luogo è
    // diverso.
    if (composto.isEmpty()) {
        parte.testo = QStringLiteral("diverso, perché cambiano le parti diverse");
        return parte;
    }
    const QChar daiDati = composto[formatoCodice::posto(Parte::controllo).inizio];
    const auto giudizi = [&](Giudizio giudizio) {
        return std::any_of(parti.begin(), parti.end(),
                           [&](const auto& p) { return p.giudizio == giudizio; });
    };
    // Equality is tested before the causes, because the check character is a sum modulo 26: two
    // codes with different parts can still end with the same letter, and this part is then equal.
    if (scritto == daiDati) {
        parte.giudizio = Giudizio::uguale;
        parte.testo = QStringLiteral("uguale");
    } else if (giudizi(Giudizio::diverso)) {
        parte.testo = QStringLiteral("diverso: nel codice %1, dai dati %2, perché cambiano le "
                                     "parti diverse")
                          .arg(scritto, daiDati);
    } else if (giudizi(Giudizio::omocodia) || !codice.omocodia.isEmpty()) {
        // The letters differ here although no part does, because substituted digits change the
        // sum. The list of the whole code is looked at too, not only the verdicts of the parts.
        parte.giudizio = Giudizio::omocodia;
        parte.testo = QStringLiteral("giusto per l'omocodice (dai dati %1)").arg(daiDati);
    } else {
        parte.giudizio = Giudizio::altraForma;
        parte.testo = QStringLiteral("giusto per l'altra forma (dai dati %1)").arg(daiDati);
    }
    return parte;
}

// diAllora è il luogo di allora che il codice porta al posto di quello dei dati, se c'è.
QString riepilogo(const QList<ParteConfrontata>& parti, const QString& codiceDaiDati,
                  const DatiPersona& dati, const QString& diAllora)
{
    // One pass gathers the verdicts, then the sentences are tried from the most serious:
    // differences, missing data, place to check, omocodia, other form, equality. A code with a
    // different year and no place in the data is thus reported for the year alone.
    QStringList diverse;
    bool senzaDati = false;
    bool omocodia = false;
    bool altraForma = false;
    bool daControllare = false;
    for (const ParteConfrontata& parte : parti) {
        daControllare = daControllare || parte.giudizio == Giudizio::daControllare;
        if (parte.giudizio == Giudizio::diverso)
            diverse << parte.nome.toLower();
        senzaDati = senzaDati || parte.giudizio == Giudizio::senzaDati;
        omocodia = omocodia || parte.giudizio == Giudizio::omocodia;
        altraForma = altraForma || parte.giudizio == Giudizio::altraForma;
    }
    if (!diverse.isEmpty())
        return QStringLiteral("Il codice differisce dai dati inseriti in: %1.")
            .arg(diverse.join(QStringLiteral(", ")));
    if (senzaDati)
        return QStringLiteral("Nessuna differenza nelle parti che i dati inseriti permettono di "
                              "confrontare.");
    if (daControllare)
        return QStringLiteral("Il codice corrisponde ai dati inseriti, ma il luogo di nascita è "
                              "da controllare.");
    const QString conLuogo =
        diAllora.isEmpty()
            ? QString()
            : QStringLiteral("il codice del luogo alla data di nascita, %1").arg(diAllora);
    // Omocodia hides the other form when both occur; the texts of the single parts still tell the
    // two apart.
    if (omocodia)
        return QStringLiteral("Il codice è un omocodice di quello dei dati inseriti, %1%2.")
            .arg(codiceDaiDati,
                 conLuogo.isEmpty() ? QString() : QStringLiteral(", con ") + conLuogo);
    // The surname and name are joined so that one description covers the letters with two forms in
    // both.
    if (altraForma)
        return QStringLiteral("Il codice è quello dei dati inseriti, con %1%2.")
            .arg(descriviAltraForma(lettereDueForme(dati.cognome + dati.nome)),
                 conLuogo.isEmpty() ? QString() : QStringLiteral(" e con ") + conLuogo);
    return QStringLiteral("Il codice è quello dei dati inseriti%1.")
        .arg(conLuogo.isEmpty() ? QString() : QStringLiteral(", con ") + conLuogo);
}

// One filled field is enough to compare. The sigla is not counted, because on its own it gives
// nothing to compare: it goes with the comune when its rows are looked up.
bool conDati(const DatiPersona& d)
{
    return !(d.cognome.isEmpty() && d.nome.isEmpty() && d.sesso.isEmpty() && d.giorno.isEmpty() &&
             d.mese.isEmpty() && d.anno.isEmpty() && d.comune.isEmpty());
}

} // namespace

Confronto confrontaCodice(QStringView testo, const DatiPersona& dati, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi)
{
    // The lambda returns a reference, so the result needs a home that outlives the call. Each call
    // overwrites it; the other overload takes a copy, so nothing is left referring to it.
    LuogoAllaNascita ultimo;
    return confrontaCodice(testo, dati, tabComuni, successioni, oggi,
                           [&](const QList<int>& righe, QDate nascita) -> const LuogoAllaNascita& {
                               ultimo = luogoAllaNascita(righe, tabComuni, successioni, nascita);
                               return ultimo;
                           });
}

Confronto confrontaCodice(QStringView testo, const DatiPersona& dati, const TabComuni& tabComuni,
                          const Successioni& successioni, QDate oggi,
                          const AlloraDelleRighe& allora)
{
    const LuoghiNoti& luoghi = successioni.luoghi();
    const std::optional<CodiceScritto> codice = leggiScritto(testo);
    // No comparison is possible, and the empty Confronto has neither parts nor summary.
    if (!codice || !conDati(dati))
        return {};

    QList<ParteConfrontata> parti;
    parti << confrontaLettere(Parte::cognome, *codice, dati.cognome, lettereCognome);
    parti << confrontaLettere(Parte::nome, *codice, dati.nome, lettereNome);

    // "1985" and "85" both give "85"; fewer than two characters count as missing data, not as a
    // difference.
    const QString anno = senzaSpazi(dati.anno);
    parti << confronta(Parte::anno, *codice, anno.size() >= 2 ? anno.right(2) : QString());

    // The range check protects the index into lettereMese: 5 reads index 4, "E", and 12 reads
    // index 11, "T". A month out of range is treated as missing, with a text of its own if the
    // field was filled.
    const int mese = valoreCampo(dati.mese);
    const bool meseValido = mese >= 1 && mese <= 12;
    parti << confronta(
        Parte::mese, *codice, meseValido ? QString(lettereMese[mese - 1]) : QString(),
        dati.mese.isEmpty() ? mancaNeiDati : QStringLiteral("non valido nei dati inseriti"));

    const int giorno = valoreCampo(dati.giorno);
    const bool donna = dati.sesso == u"F";
    // The sex is needed as well, since the same day is written in two ways: the 5th is "05" for a
    // man and "45" for a woman. Without it the part has no data.
    const bool giornoValido = giorno >= 1 && giorno <= 31 && (donna || dati.sesso == u"M");
    const int giornoCodice = donna ? giorno + giornoDonna : giorno;
    ParteConfrontata giornoESesso = confronta(
        Parte::giorno, *codice,
        giornoValido ? QStringLiteral("%1").arg(giornoCodice, 2, 10, QLatin1Char('0')) : QString());
    // Read from base, so omocodia letters do not spoil the number. If the data say a man born on
    // the 12th and the code has 52, the gap of 40 shows a woman; 12 against 52 shows a man.
    const int giornoScritto = formatoCodice::parte(codice->base, Parte::giorno).toInt();
    if (giornoScritto == giornoCodice + giornoDonna)
        aggiungiCausa(giornoESesso, QStringLiteral("il codice è di una donna"));
    else if (giornoScritto + giornoDonna == giornoCodice)
        aggiungiCausa(giornoESesso, QStringLiteral("il codice è di un uomo"));
    parti << giornoESesso;

    // An invalid month leaves the date invalid; the place is still compared, but the causes tied
    // to dates are then left out.
    const QDate nascita = meseValido ? dataNascita(giorno, mese, anno, oggi) : QDate();
    const QList<int> righe =
        dati.comune.isEmpty() ? QList<int>() : tabComuni.righe(dati.comune, dati.sigla);
    // The rule is asked only when the comune has rows in the table; otherwise the default object
    // stands in and the place is reported as missing data.
    const LuogoAllaNascita luogoDati =
        righe.isEmpty() ? LuogoAllaNascita{} : allora(righe, nascita);
    // Il luogo con cui si compone il codice dei dati; vuoto se i dati non ne danno uno solo.
    QString luogo;
    const QString nelCodice = formatoCodice::parte(codice->base, Parte::luogo).toString();
    ParteConfrontata parteLuogo;
    if (righe.isEmpty()) {
        parteLuogo = confronta(Parte::luogo, *codice, QString(),
                               dati.comune.isEmpty()
                                   ? mancaNeiDati
                                   : QStringLiteral("il comune scelto non è più nell'archivio"));
    } else {
        parteLuogo = confrontaLuogo(*codice, luogoDati, nascita, tabComuni, luoghi, luogo);
    }
    if (parteLuogo.giudizio == Giudizio::diverso) {
        const std::optional<Nascite> nate =
            nascita.isValid() ? std::optional(Nascite{nascita, nascita.addYears(-100)})
                              : std::nullopt;
        // When several places were possible and none was chosen, the first of them serves to look
        // for a cause; it does not become the place of the composed code.
        const QString daiDati = luogo.isEmpty() ? luogoDati.altri.value(0) : luogo;
        if (nelCodice != daiDati && !daiDati.isEmpty())
            aggiungiCausa(parteLuogo, causaLuogo(nelCodice, daiDati, luoghi, nate));
    }
    parti << parteLuogo;
    // Il luogo di allora che il codice porta, se è quello che lo rende uguale.
    const QString diAllora = parteLuogo.giudizio != Giudizio::diverso && luogo != luogoDati.scelto
                                 ? luoghiConNome({luogo}, luoghi)
                                 : QString();

    // Il codice dei dati, composto come nel calcolo, con le lettere nella forma ufficiale: conta
    // solo se i dati sono tutti.
    const QString composto = luogo.isEmpty() ? QString()
                                             : componiCodice(dati.cognome, dati.nome, dati.sesso,
                                                             giorno, mese, anno.right(2), luogo);
    const bool completo = std::none_of(parti.begin(), parti.end(), [](const auto& p) {
        return p.giudizio == Giudizio::senzaDati;
    });
    // Fra più luoghi di allora, i dati danno un codice solo se il codice ne porta uno.
    const bool unoSolo =
        luogoDati.regola != LuogoAllaNascita::Regola::candidati || luogoDati.altri.contains(luogo);
    const QString codiceDaiDati = completo && unoSolo && !composto.isEmpty() ? composto : QString();
    // The check character gets composto and not codiceDaiDati, so it can be explained even where
    // the data do not settle on a single code. It must come after the other six parts, whose
    // verdicts it reads, and before the summary, which counts it among the differences.
    parti << confrontaControllo(*codice, parti, composto);

    Confronto confronto;
    confronto.riepilogo = riepilogo(parti, codiceDaiDati, dati, diAllora);
    confronto.parti = parti;
    confronto.codiceDaiDati = codiceDaiDati;
    return confronto;
}
