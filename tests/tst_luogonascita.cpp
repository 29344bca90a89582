/*
 * Checks the rule that picks the place code for a birth date, first alone and then through the
 * processing of whole lists. The table-driven tests look up the rows of a name and province, pass
 * them to the rule with the date, and compare the outcome with expected values or with the answer
 * of a neighbouring day. The last test writes random people to a CSV file, has their codes
 * computed, moves the codes to the front and feeds the result back for verification, so that the
 * two directions check each other. The table and the index of successions are built once and read
 * by the tests without being changed.
 */
#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "codice/confronto.h"
#include "codice/luogonascita.h"
#include "fixture.h"
#include "operazioni/elenco.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Regola = LuogoAllaNascita::Regola;

// Lets Regola be a QTest column: rows are stored and fetched through Qt's metatype system. The
// macro has to stand at global scope, before the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Regola)

namespace {

const TabComuni& tabella()
{
    // Built at the first call and kept until the process ends, so the returned reference stays
    // valid and a row number found in one test means the same row in another.
    static const TabComuni tab = tabellaFornita::tabComuni();
    return tab;
}

const Successioni& successioni()
{
    // The index comes from the same supplied places that andataERitorno passes to the list
    // processing, so the direct calls and the lists answer from the same data.
    static const Successioni indice(tabellaFornita::luoghi());
    return indice;
}

} // namespace

// Each test slot takes its rows from the slot of the same name ending in _data. There is no init
// or cleanup because no test alters the shared table or index.
class TestLuogoNascita : public QObject
{
    Q_OBJECT

private slots:
    void regola_data();
    void regola();
    void attribuibile_data();
    void attribuibile();
    void stessoNomeAccorciato_data();
    void stessoNomeAccorciato();
    void cambiDellaRegola_data();
    void cambiDellaRegola();
    void andataERitorno();
};

// Le persone delle segnalazioni, con l'archivio e i periodi forniti: il codice atteso viene dai
// periodi ufficiali.
void TestLuogoNascita::regola_data()
{
    // Column names and types have to match the QFETCH and QTEST calls in regola(), which find them
    // by string at run time.
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QDate>("nascita");
    QTest::addColumn<Regola>("regola");
    QTest::addColumn<QString>("codice");
    // Compared as a list, so the order of the other codes counts as well as their presence.
    QTest::addColumn<QStringList>("altri");

    QTest::newRow("in vigore") << "ROMA"
                               << "RM" << QDate(1985, 12, 10) << Regola::scelto << "H501"
                               << QStringList();
    QTest::newRow("stato estero") << "FRANCIA"
                                  << "EE" << QDate(1950, 1, 1) << Regola::scelto << "Z110"
                                  << QStringList();
    // A null date leaves nothing to judge the period by: the chosen row is kept with its own code,
    // M312, and counts as scelto.
    QTest::newRow("senza data, il comune scelto")
        << "LONATO DEL GARDA"
        << "BS" << QDate() << Regola::scelto << "M312" << QStringList();
    // The chosen name also belongs to a place of 1965, and the expected code is that of the place
    // which bore the name then.
    QTest::newRow("SOVIZZO 1965") << "SOVIZZO"
                                  << "VI" << QDate(1965, 3, 15) << Regola::nomeDiAllora << "I879"
                                  << QStringList();
    QTest::newRow("LESSONA 1963") << "LESSONA"
                                  << "BI" << QDate(1963, 3, 2) << Regola::nomeDiAllora << "E552"
                                  << QStringList();
    QTest::newRow("BELLAGIO 1987")
        << "BELLAGIO"
        << "CO" << QDate(1987, 6, 1) << Regola::nomeDiAllora << "A744" << QStringList();
    QTest::newRow("MONTALCINO 1970")
        << "MONTALCINO"
        << "SI" << QDate(1970, 1, 1) << Regola::nomeDiAllora << "F402" << QStringList();
    QTest::newRow("CASSANO SPINOLA 1960")
        << "CASSANO SPINOLA"
        << "AL" << QDate(1960, 1, 1) << Regola::nomeDiAllora << "C005" << QStringList();
    // Il nome di allora è accorciato nel record: "CAMPO. ALBAREDO (FINO AL 1948)".
    QTest::newRow("CAMPOSPINOSO ALBAREDO 1935")
        << "CAMPOSPINOSO ALBAREDO"
        << "PV" << QDate(1935, 1, 1) << Regola::nomeDiAllora << "B568" << QStringList();
    // Nel giorno di TREMEZZINA cessano anche BELLAGIO, CIVENNA e altri: vale il nome.
    QTest::newRow("TREMEZZINA 1935")
        << "TREMEZZINA"
        << "CO" << QDate(1935, 1, 1) << Regola::nomeDiAllora << "L370" << QStringList();
    QTest::newRow("MADRUZZO 1951")
        << "MADRUZZO"
        << "TN" << QDate(1951, 1, 1) << Regola::nomeDiAllora << "E797" << QStringList();
    // Paired with the next row. A birth in 1980 falls before the period of M312, so the rule goes
    // back to E667.
    QTest::newRow("LONATO DEL GARDA 1980")
        << "LONATO DEL GARDA"
        << "BS" << QDate(1980, 3, 5) << Regola::stessoIstat << "E667" << QStringList();
    // The first day of a period belongs to it: a birth on 2 November 2007 already gets M312 under
    // the plain scelto rule.
    QTest::newRow("LONATO DEL GARDA, il primo giorno")
        << "LONATO DEL GARDA"
        << "BS" << QDate(2007, 11, 2) << Regola::scelto << "M312" << QStringList();
    // With more than one possible predecessor the rule doesn't choose: the code stays M403, that
    // of the selected row, and D005 and H579 are returned beside it.
    QTest::newRow("CORIGLIANO-ROSSANO 1930") << "CORIGLIANO-ROSSANO"
                                             << "CS" << QDate(1930, 10, 10) << Regola::candidati
                                             << "M403" << QStringList{"D005", "H579"};
    QTest::newRow("POGGIO TORRIANA 1980")
        << "POGGIO TORRIANA"
        << "RN" << QDate(1980, 1, 1) << Regola::candidati << "M324" << QStringList{"G755", "I550"};
    // Here the selected code M208 is an acceptable answer although the place came after the birth;
    // the older codes are still reported as alternatives.
    QTest::newRow("LAMEZIA TERME 1950, prima della prima attribuzione")
        << "LAMEZIA TERME"
        << "CZ" << QDate(1950, 1, 1) << Regola::attribuito << "M208"
        << QStringList{"F888", "H742", "I334"};
    // Nothing is known about what came before: the code of the selected row is still returned,
    // with no alternatives, and the rule tells the caller that it is doubtful.
    QTest::newRow("MISILISCEMI 1999")
        << "MISILISCEMI"
        << "TP" << QDate(1999, 6, 14) << Regola::sconosciuto << "M432" << QStringList();
    // The opposite direction: the selected place had ceased before the birth in 2020. Its code
    // H579 is kept, and the successor M403 is offered as the alternative.
    QTest::newRow("ROSSANO 2020") << "ROSSANO (FINO AL 2018)"
                                  << "CS" << QDate(2020, 1, 1) << Regola::cessato << "H579"
                                  << QStringList{"M403"};
}

void TestLuogoNascita::regola()
{
    QFETCH(QString, comune);
    QFETCH(QString, sigla);
    QFETCH(QDate, nascita);

    // The lookup takes keys at full field width, 30 characters for the name and 2 for the
    // province, so the short texts of the rows are padded with spaces first.
    const QList<int> righe = tabella().righe(comune.leftJustified(30), sigla.leftJustified(2));
    // A name missing from the supplied table has to stop the row here, otherwise the comparisons
    // below would judge an answer given for no row at all.
    QVERIFY(!righe.isEmpty());
    // All the rows found are passed, not just the first, because a name and province can have more
    // than one record.
    const LuogoAllaNascita luogo = luogoAllaNascita(righe, tabella(), successioni(), nascita);
    QTEST(luogo.regola, "regola");
    QTEST(luogo.codice, "codice");
    QTEST(luogo.altri, "altri");
    // Comparing the two booleans checks both directions: a plain choice carries no note, and every
    // other rule has to explain itself with one.
    QCOMPARE(luogo.nota.isEmpty(), luogo.regola == Regola::scelto);
}

// Prima del 1977 i codici non si attribuivano: chi è nato prima può avere il comune istituito
// dopo la sua nascita, purché prima della prima attribuzione.
void TestLuogoNascita::attribuibile_data()
{
    QTest::addColumn<QDate>("dal");
    // A null QDate here means that the period is still open.
    QTest::addColumn<QDate>("al");
    QTest::addColumn<QDate>("nascita");
    QTest::addColumn<bool>("attribuibile");

    QTest::newRow("valido alla nascita")
        << QDate(1861, 3, 17) << QDate() << QDate(1950, 1, 1) << true;
    // Born in 1950, place created in 1968: the period doesn't contain the birth, but it starts
    // before 1977, so the code could still be given to that person.
    QTest::newRow("istituito dopo, prima del 1977")
        << QDate(1968, 11, 28) << QDate() << QDate(1950, 1, 1) << true;
    // This row and the next fix the boundary: a start on 31 December 1976 is accepted, one on the
    // following day is not.
    QTest::newRow("istituito l'ultimo giorno del 1976")
        << QDate(1976, 12, 31) << QDate() << QDate(1950, 1, 1) << true;
    QTest::newRow("istituito il primo giorno del 1977")
        << QDate(1977, 1, 1) << QDate() << QDate(1950, 1, 1) << false;
    // With a birth after 1976 the exception has nothing to offer: a place created in 2007 can't
    // belong to someone born in 1980.
    QTest::newRow("istituito dopo una nascita del 1980")
        << QDate(2007, 11, 2) << QDate() << QDate(1980, 1, 1) << false;
    // The exception works forward only. A place that ended in 1927 is refused for a birth in 1950,
    // although both its dates are before 1977.
    QTest::newRow("cessato prima della nascita")
        << QDate(1861, 3, 17) << QDate(1927, 12, 31) << QDate(1950, 1, 1) << false;
    // Born in 1926, place in force from 1928 to 1953: an end date doesn't matter as long as it
    // comes after the birth and the start is before 1977.
    QTest::newRow("istituito e cessato prima del 1977")
        << QDate(1928, 2, 21) << QDate(1953, 9, 12) << QDate(1926, 7, 3) << true;
}

void TestLuogoNascita::attribuibile()
{
    QFETCH(QDate, dal);
    QFETCH(QDate, al);
    QFETCH(QDate, nascita);
    // The period is built by hand, so this boundary is tested without depending on the dates in
    // the supplied archive.
    QTEST(luogoAttribuibile(Validita{{Periodo{dal, al}}}, nascita), "attribuibile");
}

void TestLuogoNascita::stessoNomeAccorciato_data()
{
    QTest::addColumn<QString>("nome");
    // The possibly shortened form is the second argument of stessoNome; the first is the full
    // name.
    QTest::addColumn<QString>("cessato");
    QTest::addColumn<bool>("stesso");

    QTest::newRow("uguale") << "SOVIZZO"
                            << "SOVIZZO" << true;
    // A word ending in a full stop matches a word that begins with the letters before it: CAMPO.
    // stands for CAMPOSPINOSO, and ALBAREDO has to be equal.
    QTest::newRow("accorciato") << "CAMPOSPINOSO ALBAREDO"
                                << "CAMPO. ALBAREDO" << true;
    QTest::newRow("accorciato, con apostrofo") << "VIGHIZZOLO D'ESTE"
                                               << "VIGHIZZ. D'ESTE" << true;
    // CORIGL. does begin CORIGLIANO, but the second words differ, so one matching abbreviation
    // isn't enough.
    QTest::newRow("un'altra parola") << "CORIGLIANO-ROSSANO"
                                     << "CORIGL. CALABRO" << false;
    QTest::newRow("una parola in più") << "SOVIZZO"
                                       << "SOVIZZO ALTO" << false;
    // CAMPI is not a beginning of CAMPOSPINOSO: the letters before the full stop all have to
    // agree.
    QTest::newRow("un altro inizio") << "CAMPOSPINOSO ALBAREDO"
                                     << "CAMPI. ALBAREDO" << false;
    // A full stop with no letters before it would be a beginning of any word, so it has to be
    // refused explicitly.
    QTest::newRow("solo il punto") << "SAN MARCO"
                                   << ". MARCO" << false;
}

void TestLuogoNascita::stessoNomeAccorciato()
{
    QFETCH(QString, nome);
    QFETCH(QString, cessato);
    QTEST(stessoNome(nome, cessato), "stesso");
}

// Fra due giorni in cui la regola può cambiare risposta, per ogni riga del comune, la risposta è
// quella del primo giorno: si prova il primo, l'ultimo e un giorno al mese di ogni tratto.
void TestLuogoNascita::cambiDellaRegola_data()
{
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("sigla");

    QTest::newRow("in vigore") << "ROMA"
                               << "RM";
    QTest::newRow("nome di allora") << "SOVIZZO"
                                    << "VI";
    QTest::newRow("nome di allora accorciato") << "CAMPOSPINOSO ALBAREDO"
                                               << "PV";
    QTest::newRow("nome di allora fra altri cessati") << "TREMEZZINA"
                                                      << "CO";
    QTest::newRow("stesso codice ISTAT") << "LONATO DEL GARDA"
                                         << "BS";
    QTest::newRow("candidati") << "CORIGLIANO-ROSSANO"
                               << "CS";
    QTest::newRow("attribuito") << "LAMEZIA TERME"
                                << "CZ";
    QTest::newRow("sconosciuto") << "MISILISCEMI"
                                 << "TP";
    QTest::newRow("cessato") << "ROSSANO (FINO AL 2018)"
                             << "CS";
    // The name has two records, so the days on which the answer can change come from both and have
    // to be merged.
    QTest::newRow("due righe") << "SAN TEODORO"
                               << "SS";
}

void TestLuogoNascita::cambiDellaRegola()
{
    QFETCH(QString, comune);
    QFETCH(QString, sigla);

    const QList<int> righe = tabella().righe(comune.leftJustified(30), sigla.leftJustified(2));
    QVERIFY(!righe.isEmpty());
    // The two fixed days close the range at both ends, so that even a place without any change
    // gives one stretch to test, from 1861 to the end of 2030.
    QList<QDate> cambi{QDate(1861, 1, 1), QDate(2031, 1, 1)};
    // The answer depends on all the rows of the name, so the change days of each row are
    // collected. The leading :: is needed because the test method hides the free function of the
    // same name.
    for (const int riga : righe)
        cambi << ::cambiDellaRegola(tabella().valore(riga, Campo::codiceCatastale),
                                    tabella().valore(riga, Campo::comune),
                                    tabella().valore(riga, Campo::sigla),
                                    tabella().valore(riga, Campo::codiceIstat), successioni());
    // Sorting has to come first: std::unique drops equal neighbours only, and two rows can give
    // the same day.
    std::sort(cambi.begin(), cambi.end());
    cambi.erase(std::unique(cambi.begin(), cambi.end()), cambi.end());
    // Turns the whole answer into strings, notes included, so that a single comparison covers
    // every field and a failure shows the value that differs.
    const auto risposta = [&](QDate nascita) {
        const LuogoAllaNascita l = luogoAllaNascita(righe, tabella(), successioni(), nascita);
        return QStringList{QString::number(l.riga),
                           QString::number(int(l.regola)),
                           l.codice,
                           l.altri.join(u','),
                           l.dal.toString(Qt::ISODate),
                           l.nota,
                           l.notaBreve};
    };
    // Each stretch runs from one change day to the eve of the next: a change on 2 November 2007
    // closes the previous stretch on 1 November. A change day missing from the list shows up as a
    // different answer inside a stretch; a superfluous one goes unnoticed.
    for (qsizetype i = 1; i < cambi.size(); ++i) {
        const QDate primo = std::max(cambi[i - 1], QDate(1861, 1, 1));
        const QDate ultimo = std::min(cambi[i].addDays(-1), QDate(2030, 12, 31));
        // Change days outside the tested range leave an empty stretch once they are clipped: with
        // both ends before 1861, primo becomes 1 January 1861 and ultimo stays earlier.
        if (ultimo < primo)
            continue;
        const QStringList delPrimo = risposta(primo);
        // The last day is compared separately below, so a stretch shorter than a month is still
        // tested at both ends.
        for (QDate giorno = primo.addMonths(1); giorno < ultimo; giorno = giorno.addMonths(1))
            QCOMPARE(risposta(giorno), delPrimo);
        QCOMPARE(risposta(ultimo), delPrimo);
    }
}

// Persone generate a caso in ogni luogo dell'archivio fornito (in vigore, cessati, uniti,
// rinominati, con un altro codice, stati esteri), nate dal 1900 a oggi: il calcolo di un elenco e
// la verifica di quello che ha scritto non si contraddicono mai. Un codice calcolato è corretto
// (o da controllare come nel calcolo), e nessuna riga è errata.
void TestLuogoNascita::andataERitorno()
{
    const QTemporaryDir cartella;
    // A fixed seed generates the same people at every run, so a failure can be reproduced.
    QRandomGenerator caso(31);
    // The same fixed day goes to the calculation, the verification and the comparison, so the
    // results don't change with the clock.
    const QDate oggi(2027, 1, 4);
    QByteArray ingresso = "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia\n";
    const int persone = 4000;
    const TabComuni& tab = tabella();
    // Metà delle persone nasce prima che il suo comune fosse istituito: il caso difficile.
    const QDate inizio(1900, 1, 1);
    // Rows of known places whose first day comes after 1 January 1900. The strict comparison also
    // guarantees at least one possible birth day before the place existed, which the draw below
    // needs.
    QList<int> istituiti;
    for (int riga = 1; riga <= tab.numComuni(); ++riga) {
        const auto noto =
            tabellaFornita::luoghi().constFind(tab.valore(riga, Campo::codiceCatastale));
        if (noto != tabellaFornita::luoghi().cend() && noto->validita.primoGiorno() > inizio)
            istituiti << riga;
    }
    for (int i = 0; i < persone; ++i) {
        const bool prima = i % 2 == 0;
        // Table rows count from 1, while bounded(n) gives 0 to n - 1, hence the added 1. The other
        // branch draws from a list that already holds row numbers.
        const int riga = prima ? istituiti[caso.bounded(int(istituiti.size()))]
                               : 1 + int(caso.bounded(tab.numComuni()));
        // The upper end is excluded: either the first day of the place or today.
        const QDate fine = prima
                               ? tabellaFornita::luoghi()[tab.valore(riga, Campo::codiceCatastale)]
                                     .validita.primoGiorno()
                               : oggi;
        // With a place that starts on 3 January 1900 the distance is 2, the draw gives 0 or 1, and
        // the latest birth is 2 January, still before the start.
        const QDate nascita = inizio.addDays(caso.bounded(inizio.daysTo(fine)));
        // The fields follow the header written above. The four values go into a single arg call,
        // so text already inserted isn't searched again for place markers.
        ingresso += QStringLiteral("ROSSI;MARIO;%1;%2;%3;%4\n")
                        .arg(caso.bounded(2) ? u"M"_s : u"F"_s, nascita.toString(u"dd/MM/yyyy"_s),
                             tab.valore(riga, Campo::comune), tab.valore(riga, Campo::sigla))
                        .toUtf8();
    }
    const QString elenco = cartella.filePath(u"persone.csv"_s);
    fixture::scrivi(elenco, ingresso);
    RichiestaElenco calcolo;
    calcolo.ingresso = elenco;
    calcolo.uscita = cartella.filePath(u"calcolati.csv"_s);
    // A pointer to the supplied places, not a copy: they have to outlive both runs, since the
    // verification request below copies this pointer too.
    calcolo.luoghiNoti = &tabellaFornita::luoghi();
    calcolo.oggi = oggi;
    const RiepilogoElenco calcolati = elaboraElenco(calcolo, tab);
    QVERIFY2(calcolati.riuscito(), qPrintable(calcolati.errore));

    // Il codice calcolato davanti ai dati, come un elenco da verificare.
    QByteArray daVerificare =
        "Codice fiscale;Cognome;Nome;Sesso;Data di nascita;Comune;Provincia\n";
    QMap<QString, int> esitiCalcolo;
    // Splitting on the line end leaves an empty last element after the final newline, which the
    // loops below skip; element 0 is the header.
    const QList<QByteArray> righe = fixture::leggi(calcolo.uscita).split('\n');
    for (qsizetype i = 1; i < righe.size(); ++i) {
        if (righe[i].isEmpty())
            continue;
        const QList<QByteArray> campi = righe[i].split(';');
        // The six input columns come first, then the computed code at 6 and the outcome at 7.
        // Checking the size first keeps the indexed reads below within bounds.
        QVERIFY2(campi.size() >= 9, righe[i].constData());
        ++esitiCalcolo[QString::fromUtf8(campi[7])];
        // Rows without a code are written too, before the check that skips them, so that line i of
        // the second output still describes the person on line i of the first.
        daVerificare += campi[6] + ';' + campi.mid(0, 6).join(';') + '\n';
        if (campi[6].isEmpty())
            continue;
        // La finestra di verifica, con gli stessi dati nella finestra di lavoro, non vede parti
        // diverse; un codice calcolato senza avvisi è proprio quello dei dati.
        const QStringList data = QString::fromUtf8(campi[3]).split(u'/');
        // The date is split into day, month and year, and the province comes before the place
        // here, so columns 5 and 4 are read in the opposite order to the file.
        const DatiPersona persona{QString::fromUtf8(campi[0]),
                                  QString::fromUtf8(campi[1]),
                                  QString::fromUtf8(campi[2]),
                                  data[0],
                                  data[1],
                                  data[2],
                                  QString::fromUtf8(campi[5]),
                                  QString::fromUtf8(campi[4]).leftJustified(30)};
        const Confronto confronto =
            confrontaCodice(QString::fromUtf8(campi[6]), persona, tab, successioni(), oggi);
        // This holds for doubtful codes as well: a part may be judged uncertain, but never
        // different from the data it was computed from.
        for (const ParteConfrontata& parte : confronto.parti)
            QVERIFY2(parte.giudizio != ParteConfrontata::Giudizio::diverso, righe[i].constData());
        if (campi[7] == "calcolato")
            QVERIFY2(confronto.riepilogo.startsWith(u"Il codice è quello dei dati inseriti"_s),
                     qPrintable(confronto.riepilogo));
    }
    // Ogni caso della regola del luogo c'è: codici calcolati e da controllare.
    QVERIFY2(esitiCalcolo.value(u"calcolato"_s) > persone / 2,
             qPrintable(esitiCalcolo.keys().join(u',')));
    // Without both outcomes present the checks that depend on them would pass without testing
    // anything.
    QVERIFY(esitiCalcolo.value(u"da controllare"_s) > 0);

    const QString seconda = cartella.filePath(u"daverificare.csv"_s);
    fixture::scrivi(seconda, daVerificare);
    // Starts from the first request so that today's date and the known places are identical; just
    // the job and the two file names change.
    RichiestaElenco verifica = calcolo;
    verifica.lavoro = Lavoro::verifica;
    verifica.ingresso = seconda;
    verifica.uscita = cartella.filePath(u"verificati.csv"_s);
    const RiepilogoElenco verificati = elaboraElenco(verifica, tab);
    QVERIFY2(verificati.riuscito(), qPrintable(verificati.errore));
    const QList<QByteArray> esiti = fixture::leggi(verifica.uscita).split('\n');
    // Equal line counts are what allow the two outputs to be compared by index in the loop.
    QCOMPARE(esiti.size(), righe.size());
    for (qsizetype i = 1; i < esiti.size(); ++i) {
        if (esiti[i].isEmpty())
            continue;
        const QList<QByteArray> campi = esiti[i].split(';');
        // The outcome of the first run is at column 7; in the second output the code and the six
        // data columns fill 0 to 6 and the outcome is read at 8. value() gives an empty field
        // instead of failing on a short line.
        const QByteArray calcolato = righe[i].split(';').value(7);
        const QByteArray esito = campi.value(8);
        QVERIFY2(esito != "errato", esiti[i].constData());
        if (calcolato == "calcolato")
            QVERIFY2(esito == "corretto", esiti[i].constData());
        // A row that never received a code is left out: with column 0 empty there is nothing to
        // verify, so its outcome isn't expected to match.
        if (calcolato == "da controllare" && !campi.value(0).isEmpty())
            QVERIFY2(esito == "da controllare", esiti[i].constData());
    }
}

// Runs without creating an application object, so tests added here can't rely on an event loop.
// The moc include is needed because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestLuogoNascita)
#include "tst_luogonascita.moc"
