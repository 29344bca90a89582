/*
 * Establishes which catastale code stands for a place on a person's day of birth, when the place
 * chosen today may not have existed yet or may have ended already. luogoAllaNascita tries its
 * rules in a fixed order, the first one that finds a single place wins, and the notes are then
 * written from the rule, code, date and alternatives it has stored. The overload on archive rows
 * first picks the row that suits the birth and then applies the same rules. cambiDellaRegola lists
 * the days on which that answer can change, so it has to consult the same places as the rules do.
 */
#include "codice/luogonascita.h"

#include "archivio/reccomune.h"
#include "archivio/tabcomuni.h"
#include "codice/lettura.h"

#include <algorithm>
#include <utility>

namespace {

using Regola = LuogoAllaNascita::Regola;

// Oltre tre luoghi, la nota breve dice il numero soltanto.
constexpr int luoghiDaNominare = 3;

bool estero(const QString& sigla)
{
    return sigla == u"EE";
}

// Il nome del luogo, senza copiarne i dati: l'operator[] di una QHash costante dà una copia.
const QString& nomeDi(const QString& codice, const LuoghiNoti& luoghi)
{
    // Being static, the empty name can be returned by reference for a code that is not known.
    static const QString nessuno;
    const auto luogo = luoghi.constFind(codice);
    return luogo == luoghi.cend() ? nessuno : luogo->comune;
}

// Equal names are ordered by code, so that the lists in the notes come out in the same order
// whatever order the codes arrived in.
void ordinaPerNome(QStringList& codici, const LuoghiNoti& luoghi)
{
    std::sort(codici.begin(), codici.end(), [&](const QString& a, const QString& b) {
        const QString& nomeA = nomeDi(a, luoghi);
        const QString& nomeB = nomeDi(b, luoghi);
        return nomeA != nomeB ? nomeA < nomeB : a < b;
    });
}

// Dei codici, quelli validi alla nascita.
QStringList validiAlla(QStringList codici, const LuoghiNoti& luoghi, QDate nascita)
{
    // A code without a known validity is dropped as well: nothing shows that it was valid on that
    // day.
    codici.removeIf([&](const QString& c) {
        const auto luogo = luoghi.constFind(c);
        return luogo == luoghi.cend() || !luogo->validita.comprende(nascita);
    });
    ordinaPerNome(codici, luoghi);
    return codici;
}

// I luoghi della stessa provincia con lo stesso nome, poi cessati, in qualunque giorno.
QStringList conLoStessoNome(const QString& codice, const QString& nome, const QString& sigla,
                            const Successioni& successioni)
{
    // No date is applied here, because cambiDellaRegola needs these places for all births;
    // conIlNomeDiAllora narrows them to one day.
    QStringList trovati;
    for (const LuogoCessato& l : successioni.cessatiDellaProvincia(sigla)) {
        if (l.codice != codice && stessoNome(nome, l.nome))
            trovati << l.codice;
    }
    return trovati;
}

// I luoghi della stessa provincia con lo stesso nome, poi cessati, validi alla nascita.
QStringList conIlNomeDiAllora(const QString& codice, const QString& nome, const QString& sigla,
                              const Successioni& successioni, QDate nascita)
{
    return validiAlla(conLoStessoNome(codice, nome, sigla, successioni), successioni.luoghi(),
                      nascita);
}

// La nota per chi è nato prima che il comune esistesse, con i luoghi di allora: tutti, o fino a
// tre e poi il numero.
QString notaDiAllora(const LuogoAllaNascita& luogo, const QString& nome, const QString& sigla,
                     const LuoghiNoti& luoghi, bool breve)
{
    // Used by the rules that point to places other than the chosen one; luogo.dal is the first day
    // on which the chosen one holds.
    const QString prima = QStringLiteral("%1: per i nati prima %2 il codice del luogo è ")
                              .arg(nome, conArticolo(u"del", luogo.dal));
    switch (luogo.regola) {
    case Regola::nomeDiAllora:
    case Regola::stessoIstat:
    case Regola::predecessore:
        return prima + elencoLuoghi({luogo.codice}, luoghi) + u'.';
    case Regola::candidati:
        // Above three candidates the short note gives their number and the province; the full note
        // still lists them all.
        if (breve && luogo.altri.size() > luoghiDaNominare)
            return prima + QStringLiteral("quello di uno dei %1 comuni di %2 cessati il giorno "
                                          "prima.")
                               .arg(luogo.altri.size())
                               .arg(sigla);
        return prima + elencoLuoghi(luogo.altri, luoghi) + u'.';
    case Regola::sconosciuto:
        return QStringLiteral("%1 esiste %2: per i nati prima il codice del luogo è quello %3.")
            .arg(nome, conArticolo(u"dal", luogo.dal),
                 estero(sigla) ? QStringLiteral("dello stato di allora")
                               : QStringLiteral("del comune di allora"));
    // Here codice is still the chosen place, and altri holds the possible older ones. With five of
    // them the short note leaves them out, while the full note names all five.
    case Regola::attribuito: {
        QString nota = QStringLiteral("%1 esiste %2: il codice, attribuito dal %3, può usare %4")
                           .arg(nome, conArticolo(u"dal", luogo.dal))
                           .arg(primaAttribuzione().year())
                           .arg(elencoLuoghi({luogo.codice}, luoghi));
        if (!luogo.altri.isEmpty() && !(breve && luogo.altri.size() > luoghiDaNominare))
            nota += QStringLiteral(" o il comune di allora, ") + elencoLuoghi(luogo.altri, luoghi);
        return nota + u'.';
    }
    // The chosen place needs no explanation, and a ceased one is described by notaCessato.
    case Regola::scelto:
    case Regola::cessato:
        break;
    }
    return {};
}

QString notaCessato(const LuogoAllaNascita& luogo, const QString& nome, const QString& sigla,
                    const LuoghiNoti& luoghi, bool breve)
{
    // The lookup finds the place, because the ceased rule is assigned only after the chosen code
    // has been found among the known ones. The last day is inclusive, hence the day after.
    const QDate dopo = luoghi[luogo.scelto].validita.ultimoGiorno().addDays(1);
    QString nota = (estero(sigla) ? QStringLiteral("Lo stato %1") : QStringLiteral("Il comune %1"))
                       .arg(nomeSenzaFine(nome)) +
                   QStringLiteral(" non esisteva più ") + conArticolo(u"il", dopo);
    // The province printed is that of the first successor, not the sigla received. Having more
    // than three successors guarantees that first() exists. With no successors at all, the
    // sentence stops after the date.
    if (breve && luogo.altri.size() > luoghiDaNominare)
        nota += QStringLiteral(": per i nati da quel giorno vale uno dei %1 comuni istituiti "
                               "quel giorno in provincia (%2)")
                    .arg(luogo.altri.size())
                    .arg(luoghi[luogo.altri.first()].sigla);
    else if (!luogo.altri.isEmpty())
        nota += QStringLiteral(": per i nati da quel giorno vale ") +
                elencoLuoghi(luogo.altri, luoghi, true);
    return nota + u'.';
}

// Call it when regola, codice, dal and altri have their final values: the texts are built from
// them and do not follow later changes.
void scriviNote(LuogoAllaNascita& luogo, const QString& nome, const QString& sigla,
                const LuoghiNoti& luoghi)
{
    if (luogo.regola == Regola::cessato) {
        luogo.nota = notaCessato(luogo, nome, sigla, luoghi, false);
        luogo.notaBreve = notaCessato(luogo, nome, sigla, luoghi, true);
    } else {
        luogo.nota = notaDiAllora(luogo, nome, sigla, luoghi, false);
        luogo.notaBreve = notaDiAllora(luogo, nome, sigla, luoghi, true);
    }
}

} // namespace

// The one place that holds this day: the test in luogoAttribuibile, the list of changes and the
// year written in the sentences all take it from here.
QDate primaAttribuzione()
{
    return QDate(1977, 1, 1);
}

bool luogoAttribuibile(const Validita& validita, QDate nascita)
{
    if (validita.comprende(nascita))
        return true;
    // A place not yet born at the birth is accepted if both the birth and its start precede
    // primaAttribuzione. Born in 1920 with a place from 1950: yes; with a place from 1980: no. The
    // validity test on inizio is needed because a null QDate compares as earlier than a real one.
    const QDate inizio = validita.prossimoInizio(nascita);
    return nascita < primaAttribuzione() && inizio.isValid() && inizio < primaAttribuzione();
}

LuogoAllaNascita luogoAllaNascita(const QString& codice, const QString& nome, const QString& sigla,
                                  const QString& codiceIstat, const Successioni& successioni,
                                  QDate nascita)
{
    LuogoAllaNascita luogo;
    luogo.codice = codice;
    luogo.scelto = codice;
    const LuoghiNoti& luoghi = successioni.luoghi();
    const auto noto = luoghi.constFind(codice);
    // Quasi sempre: il luogo c'era, o non se ne sa la validità.
    if (!nascita.isValid() || noto == luoghi.cend() || noto->validita.comprende(nascita))
        return luogo;

    // The first start after the birth. If there is none, the place had ended for good by then, and
    // the later places are looked up in place of the earlier ones.
    luogo.dal = noto->validita.prossimoInizio(nascita);
    if (!luogo.dal.isValid()) {
        luogo.regola = Regola::cessato;
        luogo.altri = successioni.successori(codice);
        scriviNote(luogo, nome, sigla, luoghi);
        return luogo;
    }
    // The code of then has to be stored before the notes are written, since they print
    // luogo.codice.
    const auto risposta = [&](Regola regola, const QString& diAllora) {
        luogo.regola = regola;
        luogo.codice = diAllora;
        scriviNote(luogo, nome, sigla, luoghi);
        return luogo;
    };
    // A match by name counts only when it is unique: with none or several, the search moves on to
    // the ISTAT code and then to the predecessors.
    if (const QStringList stesso = conIlNomeDiAllora(codice, nome, sigla, successioni, nascita);
        stesso.size() == 1)
        return risposta(Regola::nomeDiAllora, stesso.first());
    // The ISTAT code given by the caller has precedence over the one of the known place.
    const QString istat = codiceIstat.isEmpty() ? noto->codiceIstat : codiceIstat;
    if (const QStringList stesso =
            validiAlla(successioni.stessoIstat(istat, codice), luoghi, nascita);
        stesso.size() == 1)
        return risposta(Regola::stessoIstat, stesso.first());
    luogo.altri = validiAlla(successioni.predecessori(codice, luogo.dal), luoghi, nascita);
    // takeFirst moves the only predecessor into codice and leaves altri empty, so the answer is in
    // one field.
    if (luogo.altri.size() == 1)
        return risposta(Regola::predecessore, luogo.altri.takeFirst());
    // None or several predecessors remain, and codice stays the chosen one. Take a birth in 1920
    // and four predecessors valid then: a place from 1950 is attribuito, one from 1980 is
    // candidati. From 1980 with no predecessors it is sconosciuto.
    if (luogoAttribuibile(noto->validita, nascita))
        luogo.regola = Regola::attribuito;
    else
        luogo.regola = luogo.altri.isEmpty() ? Regola::sconosciuto : Regola::candidati;
    scriviNote(luogo, nome, sigla, luoghi);
    return luogo;
}

QList<QDate> cambiDellaRegola(const QString& codice, const QString& nome, const QString& sigla,
                              const QString& codiceIstat, const Successioni& successioni)
{
    const LuoghiNoti& luoghi = successioni.luoghi();
    const auto noto = luoghi.constFind(codice);
    // For an unknown place luogoAllaNascita gives the same answer for any birth, so there are no
    // days to list.
    if (noto == luoghi.cend())
        return {};
    // The same sources as the rules: same name, same ISTAT code, predecessors. A source added to
    // luogoAllaNascita must be added here too, or answers remembered between two of these days
    // could be stale.
    QStringList consultati = conLoStessoNome(codice, nome, sigla, successioni);
    consultati << codice
               << successioni.stessoIstat(codiceIstat.isEmpty() ? noto->codiceIstat : codiceIstat,
                                          codice);
    // The predecessors depend on which start follows the birth, so those of each period are
    // gathered.
    for (const Periodo& p : noto->validita.periodi)
        consultati << successioni.predecessori(codice, p.dal);
    // The answer can also change on this day without any place changing, because luogoAttribuibile
    // compares the birth with it.
    QList<QDate> giorni{primaAttribuzione()};
    for (const QString& c : std::as_const(consultati)) {
        for (const Periodo& p : luoghi.constFind(c)->validita.periodi) {
            if (p.dal.isValid())
                giorni << p.dal;
            // The last day is still valid, so the change falls on the next one: an end on 31
            // December 1927 gives 1 January 1928.
            if (p.al.isValid())
                giorni << p.al.addDays(1);
        }
    }
    // Dove il codice vale il giorno prima e quel giorno la risposta è sempre il comune scelto.
    giorni.removeIf([&](QDate giorno) {
        return noto->validita.comprende(giorno.addDays(-1)) && noto->validita.comprende(giorno);
    });
    // unique removes adjacent duplicates only, so the sort must come before it.
    std::sort(giorni.begin(), giorni.end());
    giorni.erase(std::unique(giorni.begin(), giorni.end()), giorni.end());
    return giorni;
}

QString elencoLuoghi(const QStringList& codici, const LuoghiNoti& luoghi, bool primaIlNome)
{
    QStringList voci;
    for (const QString& c : codici) {
        // constFind e non [], che copierebbe il luogo intero.
        const auto noto = luoghi.constFind(c);
        const QString nome = nomeSenzaFine(noto == luoghi.cend() ? QString() : noto->comune);
        voci << QStringLiteral("%1 (%2)").arg(primaIlNome ? nome : c, primaIlNome ? c : nome);
    }
    // An empty list gives an empty string and a single entry stands alone. From two on, the last
    // is joined with "o": three entries read "a, b o c".
    if (voci.size() < 2)
        return voci.value(0);
    const QString ultima = voci.takeLast();
    return voci.join(QStringLiteral(", ")) + QStringLiteral(" o ") + ultima;
}

QStringList LuogoAllaNascita::validi(const LuoghiNoti& luoghi, QDate nascita) const
{
    if (daControllare())
        return {};
    // For attribuito, codice is the chosen place, so the older ones are just added to it.
    QStringList codici{codice};
    if (regola == Regola::attribuito)
        return codici + altri;
    const auto noto = luoghi.constFind(scelto);
    // When an older place was found, the chosen one is accepted beside it if it could be
    // attributed. Born in 1920 with a place from 1950, both codes are good; from 1980, only the
    // older one.
    if (codice != scelto && noto != luoghi.cend() && luogoAttribuibile(noto->validita, nascita))
        codici << scelto;
    return codici;
}

LuogoAllaNascita luogoAllaNascita(const QList<int>& righe, const TabComuni& tabComuni,
                                  const Successioni& successioni, QDate nascita)
{
    const LuoghiNoti& luoghi = successioni.luoghi();
    const auto codiceDi = [&](int riga) { return tabComuni.valore(riga, Campo::codiceCatastale); };
    // The list of rows must not be empty. With a null date the first row is kept.
    int riga = righe.first();
    if (nascita.isValid()) {
        const auto valida = [&](int r) {
            const auto noto = luoghi.constFind(codiceDi(r));
            return noto != luoghi.cend() && noto->validita.comprende(nascita);
        };
        const auto ignota = [&](int r) { return !luoghi.contains(codiceDi(r)); };
        // A row whose code was valid at the birth comes first, then one whose validity is unknown.
        // If all are known and none was valid, the first row stays and the rules explain it.
        if (const auto r = std::find_if(righe.begin(), righe.end(), valida); r != righe.end())
            riga = *r;
        else if (const auto r = std::find_if(righe.begin(), righe.end(), ignota); r != righe.end())
            riga = *r;
    }
    const QString nome = tabComuni.valore(riga, Campo::comune);
    const QString sigla = tabComuni.valore(riga, Campo::sigla);
    LuogoAllaNascita luogo =
        luogoAllaNascita(codiceDi(riga), nome, sigla, tabComuni.valore(riga, Campo::codiceIstat),
                         successioni, nascita);
    luogo.riga = riga;
    // Con due codici di validità nota per lo stesso nome, da quando vale il più recente.
    if (nascita.isValid() && luogo.regola == Regola::scelto && righe.size() == 2) {
        const QString primo = codiceDi(righe[0]);
        const QString secondo = codiceDi(righe[1]);
        const auto uno = luoghi.constFind(primo);
        const auto due = luoghi.constFind(secondo);
        // The same code twice, or a code of unknown validity, gives no date to tell the user.
        if (primo != secondo && uno != luoghi.cend() && due != luoghi.cend()) {
            // The place with the later first day gives the date in the note: its code is named for
            // births from that day on, the other for those before.
            const bool primoDopo = uno->validita.primoGiorno() > due->validita.primoGiorno();
            const auto& dopo = primoDopo ? *uno : *due;
            luogo.nota = QStringLiteral("%1: per i nati dal %2 il codice è %3, prima %4")
                             .arg(nome, dataEstesa(dopo.validita.primoGiorno()),
                                  primoDopo ? primo : secondo, primoDopo ? secondo : primo);
            luogo.notaBreve = luogo.nota;
        }
    }
    return luogo;
}
