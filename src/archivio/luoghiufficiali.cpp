/*
 * Builds the official table of places from the ANPR periods and a tab-separated supplement.
 * leggiSupplemento parses the supplement, righePerCodice gathers and corrects the periods of each
 * cadastral code, and componiLuoghi turns each code into one place with its merged validity, then
 * adds the foreign states. The groups are sorted separately and joined, and only then are the
 * texts cut to their field widths and checked for repeats. Input that cannot be resolved ends the
 * work with an Errore, while notes gather changes worth reporting.
 */
#include "archivio/luoghiufficiali.h"

#include "archivio/finenome.h"

#include <QSet>

#include <algorithm>

namespace {

// End date of a period still open in the ANPR rows. validitaDaPeriodi turns it into a null QDate,
// the form an open end has in Validita.
const QDate sempre(9999, 12, 31);

// Le forme brevi in uso dei nomi che non stanno nel loro campo.
const QHash<QString, QString>& formeBrevi()
{
    // Keys are Italian names already cut at the slash. entro returns the short form without
    // measuring it, so a new entry must itself fit the field it is meant for.
    static const QHash<QString, QString> forme{
        {QStringLiteral("REGGIO NELL'EMILIA"), QStringLiteral("REGGIO EMILIA")},
        {QStringLiteral("MONZA E DELLA BRIANZA"), QStringLiteral("MONZA BRIANZA")},
        {QStringLiteral("VERBANO-CUSIO-OSSOLA"), QStringLiteral("VERBANIA")},
        {QStringLiteral("BARLETTA-ANDRIA-TRANI"), QStringLiteral("BARLETTA-A.-T.")},
        {QStringLiteral("TRENTINO-ALTO ADIGE"), QStringLiteral("TRENTINO-A. A.")},
        {QStringLiteral("FRIULI-VENEZIA GIULIA"), QStringLiteral("FRIULI-V. G.")},
        {QStringLiteral("REPUBBLICA DEMOCRATICA TEDESCA"), QStringLiteral("GERMANIA EST")},
        {QStringLiteral("REPUBBLICA SOCIALISTA FEDERALE DI JUGOSLAVIA"),
         QStringLiteral("JUGOSLAVIA")},
        {QStringLiteral("UNIONE SOVIETICA"), QStringLiteral("URSS")},
        {QStringLiteral("UNIONE REPUBBLICHE SOCIALISTE SOVIETICHE"), QStringLiteral("URSS")},
        {QStringLiteral("FEDERAZIONE DELL'ARABIA MERIDIONALE"), QStringLiteral("FED. ARABIA SUD")},
        {QStringLiteral("PROTETTORATO DELL'ARABIA MERIDIONALE"), QStringLiteral("PROT.ARABIA SUD")},
    };
    return forme;
}

// Il testo di un campo entro la sua larghezza: così com'è, il nome italiano, la forma breve in
// uso o, per un nome di luogo, accorciato a parole intere; vuoto se non si sa accorciare.
QString entro(const QString& testo, int larghezza, bool nomeLuogo)
{
    if (testo.size() <= larghezza)
        return testo;
    const QString breve = nomeItaliano(testo);
    if (breve.size() <= larghezza)
        return breve;
    if (const QString forma = formeBrevi().value(breve); !forma.isEmpty())
        return forma;
    // An empty result for any other field makes componiLuoghi stop with an error rather than store
    // a cut text.
    return nomeLuogo ? accorcia(breve, larghezza) : QString();
}

// Una data AAAA-MM-GG o vuota; false se non è né l'una né l'altra.
bool leggiData(QStringView testo, QDate& giorno)
{
    // Empty text also returns true, with a null date, so callers that need a day must test isValid
    // as well.
    giorno = QDate::fromString(testo, Qt::ISODate);
    return testo.isEmpty() || giorno.isValid();
}

// La chiave con cui si ordinano i nomi: le lettere accentate come quelle senza accento.
QString chiaveNome(const QString& nome)
{
    // Un nome tutto ASCII non ha accenti da togliere.
    if (std::all_of(nome.begin(), nome.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return nome + u'\t' + nome;
    // Form D splits È into E and a combining accent, which the next step drops. The original name
    // after the tab separates names that differ only in accents, and the tab, lower than a space,
    // puts "ALA" before "ALA X".
    QString chiave = nome.normalized(QString::NormalizationForm_D);
    chiave.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return chiave + u'\t' + nome;
}

// I luoghi in ordine di chiave, a parità nell'ordine che avevano: la chiave di ciascuno si
// calcola una volta sola, non a ogni confronto.
template <typename Chiave> void ordina(QList<LuogoUfficiale>& luoghi, Chiave chiave)
{
    // decltype does not evaluate first(), so an empty list is fine here.
    std::vector<std::pair<decltype(chiave(luoghi.first())), qsizetype>> chiavi;
    chiavi.reserve(size_t(luoghi.size()));
    for (qsizetype i = 0; i < luoghi.size(); ++i)
        chiavi.emplace_back(chiave(luoghi[i]), i);
    std::stable_sort(chiavi.begin(), chiavi.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QList<LuogoUfficiale> ordinati;
    ordinati.reserve(luoghi.size());
    // Each index occurs once in chiavi, so no place is moved from twice.
    for (const auto& c : chiavi)
        ordinati << std::move(luoghi[c.second]);
    luoghi = std::move(ordinati);
}

} // namespace

// "BOLZANO/BOZEN" gives "BOLZANO"; a name without a slash comes back unchanged.
QString nomeItaliano(const QString& nome)
{
    const qsizetype barra = nome.indexOf(u'/');
    return barra < 0 ? nome : nome.left(barra);
}

ValoreOErrore<Supplemento> leggiSupplemento(QStringView testo)
{
    Supplemento supplemento;
    int numero = 0;
    for (const QStringView linea : testo.tokenize(u'\n')) {
        // Empty lines are counted too, so the number in an error matches the line of the text.
        ++numero;
        if (linea.isEmpty())
            continue;
        const QList<QStringView> v = linea.split(u'\t');
        const auto errore = [&](const QString& motivo) {
            return Errore{QStringLiteral("riga %1: %2").arg(numero).arg(motivo)};
        };
        const QStringView tipo = v[0];
        // The counts include the type itself: "cessato", a day and a code make 3.
        static const QHash<QString, int> campi{
            {QStringLiteral("dati"), 2},      {QStringLiteral("provincia"), 4},
            {QStringLiteral("sigla"), 3},     {QStringLiteral("comune"), 6},
            {QStringLiteral("istituito"), 6}, {QStringLiteral("cessato"), 3},
            {QStringLiteral("periodo"), 7},   {QStringLiteral("stato"), 6}};
        const int attesi = campi.value(tipo.toString(), -1);
        if (attesi < 0)
            return errore(QStringLiteral("tipo di riga sconosciuto \"%1\"").arg(tipo));
        // The exact count keeps every v[i] and s(i) below within range.
        if (v.size() != attesi)
            return errore(QStringLiteral("%1 campi invece di %2").arg(v.size()).arg(attesi));
        const auto s = [&](int i) { return v[i].toString(); };
        QDate a;
        QDate b;
        if (tipo == u"dati") {
            if (!leggiData(v[1], supplemento.giornoDati) || !supplemento.giornoDati.isValid())
                return errore(QStringLiteral("giorno non valido"));
        } else if (tipo == u"provincia") {
            supplemento.province.insert(s(1), {s(2), s(3)});
        } else if (tipo == u"sigla") {
            supplemento.sigleCambiate.insert(s(1), s(2));
        } else if (tipo == u"comune") {
            supplemento.comuni.insert(s(1), {s(2), s(3), s(4), s(5)});
        } else if (tipo == u"istituito") {
            if (!leggiData(v[1], a) || !a.isValid())
                return errore(QStringLiteral("giorno non valido"));
            // The end date sempre marks the row as open, which is what lets a "cessato" line close
            // it later in righePerCodice.
            supplemento.istituiti << PeriodoAnpr{a, sempre, s(3), s(2), s(4), s(5), true, {}};
        } else if (tipo == u"cessato") {
            if (!leggiData(v[1], a) || !a.isValid())
                return errore(QStringLiteral("giorno non valido"));
            supplemento.cessati << std::pair{s(2), a};
        } else if (tipo == u"periodo") {
            // Both days are required here; equal days are accepted and make a period of one day.
            if (!leggiData(v[2], a) || !leggiData(v[3], b) || !a.isValid() || !b.isValid() || b < a)
                return errore(QStringLiteral("periodo non valido"));
            supplemento.periodi << PeriodoAnpr{a, b, s(4), s(1), s(5), s(6), false, {}};
        } else {
            // Only "stato" gets this far, since unknown types were refused above. Either day may
            // be empty, leaving that side of the period open, and the order is checked only when
            // both are present.
            if (!leggiData(v[4], a) || !leggiData(v[5], b) || (a.isValid() && b.isValid() && b < a))
                return errore(QStringLiteral("periodo non valido"));
            supplemento.stati << Supplemento::Stato{s(1), s(2), s(3), {a, b}};
        }
    }
    return supplemento;
}

// Sorts the periods by first day and joins those that overlap or touch. A period ending 1927-01-11
// and one starting 1927-01-12 become one; a start on 1927-01-13 leaves a gap and begins a second
// period.
Validita validitaDaPeriodi(QList<Periodo> righe)
{
    std::sort(righe.begin(), righe.end(),
              [](const Periodo& x, const Periodo& y) { return x.dal < y.dal; });
    Validita validita;
    for (Periodo p : righe) {
        if (p.al == sempre)
            p.al = QDate();
        if (!validita.periodi.isEmpty()) {
            Periodo& ultimo = validita.periodi.last();
            // An open last period absorbs all that follow, because the sort guarantees that they
            // start no earlier.
            if (!ultimo.al.isValid() || p.dal <= ultimo.al.addDays(1)) {
                // The end only moves forward: a period contained in the previous one does not
                // shorten it.
                if (ultimo.al.isValid() && (!p.al.isValid() || p.al > ultimo.al))
                    ultimo.al = p.al;
                continue;
            }
        }
        validita.periodi << p;
    }
    return validita;
}

QString accorcia(const QString& nome, int spazio)
{
    if (nome.size() <= spazio)
        return nome;
    // Le parole, ciascuna con il separatore (spazio o trattino) che la segue.
    QStringList parole;
    QString separatori;
    QString parola;
    for (const QChar c : nome) {
        if (c == u' ' || c == u'-') {
            parole << parola;
            separatori += c;
            parola.clear();
        } else {
            parola += c;
        }
    }
    parole << parola;
    const auto testo = [&] {
        QString t;
        for (qsizetype i = 0; i < parole.size(); ++i)
            t += parole[i] + (i < separatori.size() ? QString(separatori[i]) : QString());
        return t;
    };
    // Only the inner words, the longest first and equal ones from left to right; the first and
    // last say more about the name and wait for the later stages.
    QList<qsizetype> mezzo;
    for (qsizetype i = 1; i + 1 < parole.size(); ++i)
        mezzo << i;
    std::stable_sort(mezzo.begin(), mezzo.end(),
                     [&](qsizetype x, qsizetype y) { return parole[x].size() > parole[y].size(); });
    for (const qsizetype i : mezzo) {
        if (testo().size() <= spazio)
            break;
        // Words of one or two letters stay, since an initial with its point would save nothing.
        if (parole[i].size() > 2)
            parole[i] = parole[i].left(1) + u'.';
    }
    // Poi la prima parola si accorcia, almeno all'iniziale; poi cadono gli spazi dopo i punti, dal
    // primo; infine si accorcia l'ultima. Nessuna parola cade mai.
    if (parole.size() < 2)
        return {};
    const auto accorciaParola = [&](qsizetype i) {
        if (testo().size() <= spazio || parole[i].endsWith(u'.'))
            return;
        // What remains for this word once the others, the separators and the point are counted.
        // For "CASTELLO ROMA" in 10 characters it is 10 - 5 - 1 = 4, giving "CAST. ROMA". The
        // result can be zero or negative, hence the minimum of one letter below.
        const qsizetype lettere = spazio - (testo().size() - parole[i].size()) - 1; // e il punto
        parole[i] = parole[i].left(std::max<qsizetype>(lettere, 1)) + u'.';
    };
    accorciaParola(0);
    for (qsizetype i = 0; i < separatori.size() && testo().size() > spazio;) {
        if (separatori[i] == u' ' && parole[i].endsWith(u'.')) {
            // The word and its separator go together, keeping one separator fewer than the words.
            // The index stays put because the joined word may itself end with a point: "S." and
            // "G." become "S.G.", which can then take in the next one.
            parole[i] += parole.takeAt(i + 1);
            separatori.remove(i, 1);
        } else {
            ++i;
        }
    }
    // The index is computed again here because the joins above may have reduced the number of
    // words.
    accorciaParola(parole.size() - 1);
    const QString breve = testo();
    return breve.size() <= spazio ? breve : QString();
}

// The suffix is never cut: with a four-digit year it takes 15 characters and the name gets the
// rest of the field. The usual short form is tried only when the name is too long, and accorcia
// may still shorten that. If nothing fits the result is empty, without a lone suffix.
QString nomeCessato(const QString& nome, QDate ultimoGiorno)
{
    const QString suffisso = suffissoFine(ultimoGiorno.year());
    const int spazio = RecComune::larghezza(Campo::comune) - int(suffisso.size());
    QString base = nomeItaliano(nome);
    if (base.size() > spazio)
        base = formeBrevi().value(base, base);
    const QString breve = accorcia(base, spazio);
    return breve.isEmpty() ? QString() : breve + suffisso;
}

// The order of the steps matters: ANPR rows first, then missing periods, then new places, and
// closures last, so that a closure can also act on a row just added from the supplement.
ValoreOErrore<RighePerCodice> righePerCodice(const QList<PeriodoAnpr>& anpr,
                                             const Supplemento& supplemento)
{
    RighePerCodice codici;
    codici.righe.reserve(anpr.size());
    const auto aggiungi = [&](const PeriodoAnpr& p) {
        auto c = codici.righe.find(p.codiceCatastale);
        if (c == codici.righe.end()) {
            c = codici.righe.insert(p.codiceCatastale, {});
            // Each code enters ordine once, at its first appearance, together with its entry in
            // righe; componiLuoghi relies on this when it looks up every code without checking.
            codici.ordine << p.codiceCatastale;
        }
        *c << p;
    };
    for (const PeriodoAnpr& p : anpr)
        aggiungi(p);
    // I periodi mancanti si aggiungono solo dove l'ANPR non ha già quei giorni.
    for (const PeriodoAnpr& p : supplemento.periodi) {
        const QList<PeriodoAnpr> righe = codici.righe.value(p.codiceCatastale);
        const bool coperto = std::any_of(righe.begin(), righe.end(), [&](const PeriodoAnpr& r) {
            // Both ends belong to the period, so sharing a single day counts as overlap. A period
            // that overlaps even partly is left out whole, not trimmed.
            return r.dal <= p.al && p.dal <= r.al;
        });
        if (!coperto)
            aggiungi(p);
    }
    for (const PeriodoAnpr& p : supplemento.istituiti) {
        const QList<PeriodoAnpr> righe = codici.righe.value(p.codiceCatastale);
        // Any row that reaches the founding day or goes beyond it, as an open one does, means the
        // ANPR already covers the place, and the supplement line then has no effect.
        if (std::none_of(righe.begin(), righe.end(),
                         [&](const PeriodoAnpr& r) { return r.al >= p.dal; })) {
            aggiungi(p);
            codici.note << QStringLiteral("%1 %2 (%3): istituito il %4, dopo la copia dell'ANPR")
                               .arg(p.codiceCatastale, p.nome, p.sigla,
                                    p.dal.toString(Qt::ISODate));
        }
    }
    for (const auto& [codice, giorno] : supplemento.cessati) {
        auto c = codici.righe.find(codice);
        if (c == codici.righe.end())
            return Errore{QStringLiteral("%1: cessato il %2, ma l'ANPR non lo conosce")
                              .arg(codice, giorno.toString(Qt::ISODate))};
        for (PeriodoAnpr& r : *c) {
            // Only a row still open and begun by that day is closed. If the ANPR already has the
            // closure, nothing changes and no note is written; an unknown code is an error
            // instead.
            if (r.al == sempre && r.dal <= giorno) {
                r.al = giorno;
                r.inVigore = false;
                codici.note << QStringLiteral("%1 %2 (%3): cessato il %4, dopo la copia dell'ANPR")
                                   .arg(codice, r.nome, r.sigla, giorno.toString(Qt::ISODate));
            }
        }
    }
    // componiLuoghi takes the last row as the current state of the place, so the rows added from
    // the supplement must be put in date order.
    for (QList<PeriodoAnpr>& righe : codici.righe)
        std::sort(righe.begin(), righe.end(),
                  [](const PeriodoAnpr& x, const PeriodoAnpr& y) { return x.dal < y.dal; });
    return codici;
}

ValoreOErrore<TabellaUfficiale> componiLuoghi(const QList<PeriodoAnpr>& anpr,
                                              const Supplemento& supplemento, QDate cessatiDal)
{
    const ValoreOErrore<RighePerCodice> righe = righePerCodice(anpr, supplemento);
    if (!righe)
        return Errore{righe.errore()};
    return componiLuoghi(righe.valore(), supplemento, cessatiDal);
}

// The grouping does not depend on cessatiDal, so the same RighePerCodice can serve several cut-off
// dates.
ValoreOErrore<TabellaUfficiale> componiLuoghi(const RighePerCodice& codici,
                                              const Supplemento& supplemento, QDate cessatiDal)
{
    TabellaUfficiale tabella;
    tabella.note = codici.note;

    QList<LuogoUfficiale> inVigore;
    QList<LuogoUfficiale> cessati;
    for (const QString& codice : std::as_const(codici.ordine)) {
        const QList<PeriodoAnpr>& righe = *codici.righe.constFind(codice);
        QList<Periodo> periodi;
        periodi.reserve(righe.size());
        for (const PeriodoAnpr& r : righe)
            periodi << Periodo{r.dal, r.al};
        LuogoUfficiale luogo;
        luogo.validita = validitaDaPeriodi(std::move(periodi));
        const bool cessato = luogo.validita.cessato();
        // A place that ceased exactly on cessatiDal is kept.
        if (cessato && luogo.validita.ultimoGiorno() < cessatiDal)
            continue;
        const PeriodoAnpr& ultima = righe.last();
        // Stands in for a code with no supplement data, whose prefisso, cap and abitanti then stay
        // empty. A missing province, by contrast, is an error.
        static const Supplemento::Comune senzaDati;
        const auto trovato = supplemento.comuni.constFind(codice);
        const Supplemento::Comune& dati =
            trovato == supplemento.comuni.cend() ? senzaDati : trovato.value();
        QString nome = nomeItaliano(ultima.nome);
        // The supplement's name wins only for places in force whose last row began by giornoDati:
        // a later row is newer than the supplement's data and keeps its own name. With no valid
        // giornoDati the date is not considered.
        if (!cessato && !dati.nome.isEmpty() && dati.nome != nome &&
            (!supplemento.giornoDati.isValid() || ultima.dal <= supplemento.giornoDati)) {
            tabella.note << QStringLiteral("%1: il nome di oggi è %2, non %3")
                                .arg(codice, dati.nome, ultima.nome);
            nome = dati.nome;
        }
        const QString pieno = cessato ? nomeCessato(nome, luogo.validita.ultimoGiorno()) : nome;
        // An unshortened name is followed directly by the suffix, so any other beginning means
        // that nomeCessato changed it. An empty pieno also ends up here and is refused further on
        // as an empty name.
        if (cessato && !pieno.startsWith(nome + QStringLiteral(" (")))
            tabella.note << QStringLiteral("accorciato: %1 → %2").arg(nome, pieno);
        // The province is looked up by the replaced sigla, so the supplement must list it under
        // the new one.
        const QString sigla = supplemento.sigleCambiate.value(ultima.sigla, ultima.sigla);
        const auto provincia = supplemento.province.constFind(sigla);
        if (provincia == supplemento.province.cend())
            return Errore{QStringLiteral("%1 %2: la provincia %3 non è nel supplemento")
                              .arg(codice, nome, sigla)};
        // The values follow the order of Campo, because the texts are later read by int(Campo).
        luogo.testi = {ultima.codiceIstat, pieno,    sigla,  provincia->nome, provincia->regione,
                       dati.prefisso,      dati.cap, codice, dati.abitanti};
        (cessato ? cessati : inVigore) << std::move(luogo);
    }
    ordina(inVigore, [](const LuogoUfficiale& l) { return l.testi[int(Campo::codiceIstat)]; });
    ordina(cessati, [](const LuogoUfficiale& l) {
        return std::pair{l.testi[int(Campo::sigla)], chiaveNome(l.comune())};
    });

    QList<LuogoUfficiale> statiInVigore;
    QList<LuogoUfficiale> statiCessati;
    // cessatiDal is not applied to states: those that ceased stay whatever their last day.
    for (const Supplemento::Stato& s : supplemento.stati) {
        LuogoUfficiale luogo;
        luogo.validita.periodi << s.periodo;
        const bool cessato = luogo.validita.cessato();
        const QString nome = cessato ? nomeCessato(s.nome, s.periodo.al) : s.nome;
        const QString ee = QStringLiteral("ESTERO");
        luogo.testi = {s.codiceIstat,     nome, QStringLiteral("EE"), ee, ee, {}, {},
                       s.codiceCatastale, {}};
        (cessato ? statiCessati : statiInVigore) << luogo;
    }
    for (QList<LuogoUfficiale>* stati : {&statiInVigore, &statiCessati})
        ordina(*stati, [](const LuogoUfficiale& l) { return chiaveNome(l.comune()); });
    tabella.luoghi.reserve(inVigore.size() + cessati.size() + statiInVigore.size() +
                           statiCessati.size());
    // This is the final order of the table: Italian places in force, ceased ones, states in force,
    // ceased states.
    for (QList<LuogoUfficiale>* parte : {&inVigore, &cessati, &statiInVigore, &statiCessati})
        tabella.luoghi.append(std::move(*parte));

    QSet<QString> visti;
    QSet<std::pair<QStringView, QStringView>> nomiESigle; // sui testi dei luoghi, che restano
    for (LuogoUfficiale& luogo : tabella.luoghi) {
        const QString codice = luogo.codice();
        for (int i = 0; i < RecComune::numCampi; ++i) {
            QString& testo = luogo.testi[i];
            const Campo campo = Campo(i);
            if (testo.size() <= RecComune::larghezza(campo))
                continue; // entro lo lascerebbe com'è
            const QString breve = entro(testo, RecComune::larghezza(campo), campo == Campo::comune);
            if (breve.isEmpty() && !testo.isEmpty())
                return Errore{
                    QStringLiteral("%1: \"%2\" non sta in %3 caratteri e non si sa accorciare")
                        .arg(codice, testo)
                        .arg(RecComune::larghezza(campo))};
            if (breve != testo) {
                // A long province or region name recurs in many places, so its note is written
                // only the first time.
                if (!visti.contains(testo))
                    tabella.note << QStringLiteral("accorciato: %1 → %2").arg(testo, breve);
                visti.insert(testo);
                testo = breve;
            }
        }
        if (luogo.comune().isEmpty())
            return Errore{QStringLiteral("%1: nome vuoto").arg(codice)};
        // Built after the loop over the fields, because assigning a shortened text would leave a
        // view on the old one dangling. This also compares the names as stored, so two different
        // names that shorten to the same one within a sigla are caught.
        const std::pair<QStringView, QStringView> chiave{luogo.testi[int(Campo::comune)],
                                                         luogo.testi[int(Campo::sigla)]};
        if (nomiESigle.contains(chiave))
            return Errore{QStringLiteral("%1: nome e sigla ripetuti (%2\t%3)")
                              .arg(codice, chiave.first, chiave.second)};
        nomiESigle.insert(chiave);
    }
    return tabella;
}
