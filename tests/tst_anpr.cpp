/*
 * Checks the path from the raw bytes of an ANPR export to the table of places. Small CSV texts go
 * through leggiArchivioAnpr and the resulting periods are compared field by field; componiLuoghi
 * then joins such periods with a supplement into finished rows. Two project copies of the archive
 * are compared with one another, and the table shipped with the program is checked against the
 * later one. Results arrive as a value or an error, so the error is compared with an empty string
 * before the value is used. The tests share no state and can run singly or in any order.
 */
#include "archivio/archivioanpr.h"
#include "archivio/luoghiufficiali.h"
#include "archivio/successioni.h"
#include "archivio/tabellafornita.h"
#include "erroredi.h"
#include "fixture.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// La lettura dell'archivio dei comuni dell'ANPR in ogni forma pubblicata, la tabella dei luoghi
// che se ne ricava, e la tabella fornita con il programma confrontata con la copia dell'ANPR.
class TestAnpr : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the private slots through moc and pairs them by name: dialetti_data fills the
    // rows, then dialetti runs once per row. Renaming one slot without the other breaks the
    // pairing.
    void dialetti_data();
    void dialetti();
    void errori_data();
    void errori();
    void dueCopie();
    void accorcia_data();
    void accorcia();
    void componi();
    void tabellaComeAnpr();
    void successoriConLoStessoIstat();
    void fineDelNome_data();
    void fineDelNome();
};

namespace {

// Le due righe che ogni forma del file deve dare (la riga ND non ne dà).
QList<PeriodoAnpr> attesi()
{
    // The reader keeps 9999-12-31 as a real date for a period still open; it doesn't turn it into
    // an invalid one. The last date comes from DATAULTIMOAGG, so a dialect that lost that column
    // would fail the comparison.
    return {
        {{1861, 3, 17}, {2018, 3, 30}, "078108", "H579", "ROSSANO", "CS", false, {2018, 4, 4}},
        {{2018, 3, 31},
         {9999, 12, 31},
         "078157",
         "M403",
         "CORIGLIANO-ROSSANO",
         "CS",
         true,
         {2018, 4, 4}},
    };
}

// Reads a whole copy or stops the test program. The QVERIFY and QCOMPARE macros leave with a bare
// return, which a function returning a list can't use, hence qFatal. After that check valore() is
// reached only with a successful read.
QList<PeriodoAnpr> copia(const char* nome)
{
    // FONTI_ANPR must be a string literal supplied by the build, because it is glued to "/" at
    // compile time.
    ValoreOErrore<QList<PeriodoAnpr>> periodi =
        leggiArchivioAnpr(fixture::leggi(QStringLiteral(FONTI_ANPR "/") + nome));
    if (!periodi)
        qFatal("%s: %s", nome, qPrintable(periodi.errore()));
    return std::move(periodi).valore();
}

// I periodi di un codice uniti qui, riga dopo riga: due righe si uniscono se la seconda comincia
// entro il giorno dopo la fine della prima.
QList<Periodo> uniti(QList<PeriodoAnpr> righe)
{
    // The loop below compares a row with the last merged period alone, so the rows must come in
    // order of start date.
    std::sort(righe.begin(), righe.end(),
              [](const PeriodoAnpr& a, const PeriodoAnpr& b) { return a.dal < b.dal; });
    QList<Periodo> periodi;
    for (const PeriodoAnpr& r : righe) {
        // The far-future date becomes an invalid QDate, which is how Periodo marks a period
        // without an end. Without this the result could not equal the periods held in the table.
        const QDate al = r.al == QDate(9999, 12, 31) ? QDate() : r.al;
        // An end of 1923-02-13 and a start of 1923-02-14 join, since the start is not later than
        // the end plus one day. An end of 1927-11-23 and a start of 1947-01-24 stay apart.
        if (!periodi.isEmpty() && periodi.last().al.isValid() &&
            r.dal <= periodi.last().al.addDays(1)) {
            // The end can only move forward: a row lying wholly inside the last period must not
            // shorten it, and a row without an end leaves the merged period open.
            if (!al.isValid() || al > periodi.last().al)
                periodi.last().al = al;
        } else if (periodi.isEmpty() || periodi.last().al.isValid()) {
            periodi << Periodo{r.dal, al};
        }
    }
    return periodi;
}

} // namespace

// Every row encodes the same two records of attesi() in a different file form, so one expected
// value serves them all. To cover a new form, write those records in it.
void TestAnpr::dialetti_data()
{
    // The column holds bytes and not text, because the byte order mark and the line endings are
    // part of what is tested.
    QTest::addColumn<QByteArray>("byte");

    // Three records go in and two must come out: the ARIZZANO one has ND in place of a code. The
    // numbers stand without quotes among quoted values, so both styles occur in one line.
    QTest::newRow("2023: BOM, tutto tra virgolette, virgola, LF")
        << QByteArray("\xEF\xBB\xBF\"ID\",\"DATAISTITUZIONE\",\"DATACESSAZIONE\",\"CODISTAT\","
                      "\"CODCATASTALE\",\"DENOMINAZIONE_IT\",\"ID_PROVINCIA\",\"STATO\","
                      "\"SIGLAPROVINCIA\",\"DATAULTIMOAGG\"\n"
                      "1,\"1861-03-17\",\"2018-03-30\",\"078108\",\"H579\",\"ROSSANO\",78,\"C\","
                      "\"CS\",\"2018-04-04\"\n"
                      "2,\"1861-03-17\",\"1911-07-04\",\"003809\",\"ND\",\"ARIZZANO\",3,\"C\","
                      "\"NO\",\"2016-06-17\"\n"
                      "3,\"2018-03-31\",\"9999-12-31\",\"078157\",\"M403\",\"CORIGLIANO-ROSSANO\","
                      "78,\"A\",\"CS\",\"2018-04-04\"\n");
    // The empty ALTRADENOMINAZIONE moves the following columns one place to the right, so the
    // reader has to find them by header name and not by position.
    QTest::newRow("2019: senza BOM, IDPROVINCIA, vuoti senza virgolette")
        << QByteArray("\"ID\",\"DATAISTITUZIONE\",\"DATACESSAZIONE\",\"CODISTAT\",\"CODCATASTALE\","
                      "\"DENOMINAZIONE_IT\",\"ALTRADENOMINAZIONE\",\"IDPROVINCIA\",\"STATO\","
                      "\"SIGLAPROVINCIA\",\"DATAULTIMOAGG\"\n"
                      "\"1\",\"1861-03-17\",\"2018-03-30\",\"078108\",\"H579\",\"ROSSANO\",,\"78\","
                      "\"C\",\"CS\",\"2018-04-04\"\n"
                      "\"3\",\"2018-03-31\",\"9999-12-31\",\"078157\",\"M403\","
                      "\"CORIGLIANO-ROSSANO\",,\"78\",\"A\",\"CS\",\"2018-04-04\"\n");
    // The blank line between the two records must yield neither a period nor an error, and the
    // last record counts even though no line ending closes it.
    QTest::newRow("punto e virgola, CRLF, senza virgolette, ultima riga senza a capo")
        << QByteArray("ID;DATAISTITUZIONE;DATACESSAZIONE;CODISTAT;CODCATASTALE;DENOMINAZIONE_IT;"
                      "IDPROVINCIA;STATO;SIGLAPROVINCIA;DATAULTIMOAGG\r\n"
                      "1;1861-03-17;2018-03-30;078108;H579;ROSSANO;78;C;CS;2018-04-04\r\n"
                      "\r\n"
                      "3;2018-03-31;9999-12-31;078157;M403;CORIGLIANO-ROSSANO;78;A;CS;2018-04-04");
    // Here a whole line is one quoted value. Undoing the outer quotes turns "1,""1861-03-17"",...
    // into 1,"1861-03-17",..., an ordinary comma-separated line that has to be split a second
    // time.
    QTest::newRow("righe intere tra virgolette, virgolette interne raddoppiate")
        << QByteArray("\"ID,\"\"DATAISTITUZIONE\"\",\"\"DATACESSAZIONE\"\",\"\"CODISTAT\"\","
                      "\"\"CODCATASTALE\"\",\"\"DENOMINAZIONE_IT\"\",\"\"STATO\"\","
                      "\"\"SIGLAPROVINCIA\"\",\"\"DATAULTIMOAGG\"\"\"\r\n"
                      "\"1,\"\"1861-03-17\"\",\"\"2018-03-30\"\",\"\"078108\"\",\"\"H579\"\","
                      "\"\"ROSSANO\"\",\"\"C\"\",\"\"CS\"\",\"\"2018-04-04\"\"\"\r\n"
                      "\"3,\"\"2018-03-31\"\",\"\"9999-12-31\"\",\"\"078157\"\",\"\"M403\"\","
                      "\"\"CORIGLIANO-ROSSANO\"\",\"\"A\"\",\"\"CS\"\",\"\"2018-04-04\"\"\"\r\n");
    // FONTE isn't a column the reader needs, yet it must be parsed correctly: its comma would
    // shift STATO and SIGLAPROVINCIA, and its line break would cut the second record in two if
    // lines were split before quotes were read.
    QTest::newRow("separatore e virgolette dentro un valore tra virgolette")
        << QByteArray("ID,DATAISTITUZIONE,DATACESSAZIONE,CODISTAT,CODCATASTALE,DENOMINAZIONE_IT,"
                      "FONTE,STATO,SIGLAPROVINCIA,DATAULTIMOAGG\n"
                      "1,1861-03-17,2018-03-30,078108,H579,ROSSANO,\"L.R. 2, \"\"fusione\"\"\",C,"
                      "CS,2018-04-04\n"
                      "3,2018-03-31,9999-12-31,078157,M403,CORIGLIANO-ROSSANO,\"a\ncapo\",A,CS,"
                      "2018-04-04\n");
}

void TestAnpr::dialetti()
{
    QFETCH(QByteArray, byte);
    const ValoreOErrore<QList<PeriodoAnpr>> periodi = leggiArchivioAnpr(byte);
    // Comparing the error first shows its message on failure, and stops the test before valore()
    // is called on a result that has none.
    QCOMPARE(erroreDi(periodi), QString());
    QCOMPARE(periodi.valore(), attesi());
}

void TestAnpr::errori_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("errore");

    // These seven columns are the required ones. DATAULTIMOAGG is left out, and componi reads the
    // same header without error, so that column is optional.
    const QByteArray intestazione =
        "DATAISTITUZIONE,DATACESSAZIONE,CODISTAT,CODCATASTALE,DENOMINAZIONE_IT,STATO,"
        "SIGLAPROVINCIA\n";
    // Two columns are absent, DENOMINAZIONE_IT and SIGLAPROVINCIA, but the message lists all seven
    // required ones instead of picking out the missing two.
    QTest::newRow("manca una colonna")
        << QByteArray("DATAISTITUZIONE,DATACESSAZIONE,CODISTAT,CODCATASTALE,STATO\n")
        << u"riga 1: mancano le colonne DATAISTITUZIONE, DATACESSAZIONE, CODISTAT, CODCATASTALE, "
           "DENOMINAZIONE_IT, SIGLAPROVINCIA o STATO"_s;
    QTest::newRow("virgolette non chiuse")
        << intestazione + "1861-03-17,9999-12-31,078157,M403,\"CORIGLIANO,A,CS\n"
        << u"riga 2: virgolette non chiuse"_s;
    // The blank line is skipped as a record but counted as a line: header 1, blank 2, short record
    // 3. The number therefore matches what an editor shows.
    QTest::newRow("valori che mancano") << intestazione + "\n1861-03-17,9999-12-31,078157\n"
                                        << u"riga 3: 3 valori invece di 7"_s;
    // 30 February has the right shape but isn't a day of the calendar, so checking the format
    // alone would let it through.
    QTest::newRow("data non valida")
        << intestazione + "1861-02-30,9999-12-31,078157,M403,CORIGLIANO-ROSSANO,A,CS\n"
        << u"riga 2: date non valide"_s;
    // The end is one day before the start, the smallest reversal possible.
    QTest::newRow("cessato prima di nascere")
        << intestazione + "2018-03-31,2018-03-30,078157,M403,CORIGLIANO-ROSSANO,A,CS\n"
        << u"riga 2: date non valide"_s;
}

void TestAnpr::errori()
{
    QFETCH(QByteArray, byte);
    QTEST(erroreDi(leggiArchivioAnpr(byte)), "errore");
}

// Le due copie del progetto, in due forme diverse del file: le righe che l'ANPR non ha più
// toccato dopo il 2019 sono le stesse in entrambe.
void TestAnpr::dueCopie()
{
    const QList<PeriodoAnpr> del2019 = copia("ANPR_archivio_comuni_2019-05-24.csv");
    const QList<PeriodoAnpr> del2023 = copia("ANPR_archivio_comuni_2023-10-03.csv");
    // 19352 righe, 28 delle quali senza codice.
    QCOMPARE(del2023.size(), 19352 - 28);
    // A loose lower bound: it catches a 2019 copy read only in part, which would otherwise show up
    // as a confusing missing row further down.
    QVERIFY(del2019.size() > 19000);

    // The key leaves out the update date and joins the other fields with tabs, so that two
    // neighbouring values can't run together and make different rows look alike.
    const auto chiave = [](const PeriodoAnpr& p) {
        return QStringList{p.dal.toString(Qt::ISODate),
                           p.al.toString(Qt::ISODate),
                           p.codiceIstat,
                           p.codiceCatastale,
                           p.nome,
                           p.sigla,
                           p.inVigore ? "A" : "C"}
            .join(u'\t');
    };
    QSet<QString> righe2019;
    for (const PeriodoAnpr& p : del2019)
        righe2019.insert(chiave(p));
    int confrontate = 0;
    for (const PeriodoAnpr& p : del2023) {
        // A row updated after the date of the 2019 copy may rightly differ from it, so it is left
        // out of the comparison.
        if (p.aggiornato > QDate(2019, 5, 24))
            continue;
        ++confrontate;
        QVERIFY2(righe2019.contains(chiave(p)), qPrintable(chiave(p)));
    }
    // The exact count keeps the loop honest: if the dates were misread and the filter skipped too
    // much, the checks above would pass without comparing anything.
    QCOMPARE(confrontate, 17907);
}

// The limit is 30 characters and " (FINO AL 2018)" takes 15, which leaves 15 for the name.
// ACQUARICA DEL CAPO has 18 and becomes ACQUAR. D. CAPO, exactly 15. DI and IN stay whole in the
// expected names: a letter and a point would be just as long.
void TestAnpr::accorcia_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QDate>("ultimo");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("ci sta") << u"ROSSANO"_s << QDate(2018, 3, 30) << u"ROSSANO (FINO AL 2018)"_s;
    // The year is that of the last day in force, not of the day after: 2015-12-31 gives 2015,
    // while the next day would already give 2016.
    QTest::newRow("l'anno dell'ultimo giorno")
        << u"TONADICO"_s << QDate(2015, 12, 31) << u"TONADICO (FINO AL 2015)"_s;
    QTest::newRow("parola di mezzo, poi la prima")
        << u"ACQUARICA DEL CAPO"_s << QDate(2019, 5, 14) << u"ACQUAR. D. CAPO (FINO AL 2019)"_s;
    QTest::newRow("solo le parole di mezzo")
        << u"SAN GIOVANNI IN CROCE"_s << QDate(1950, 1, 1) << u"SAN G. IN CROCE (FINO AL 1950)"_s;
    QTest::newRow("parole unite da un trattino")
        << u"FRASSINELLO-OLIVOLA"_s << QDate(1950, 2, 10) << u"FRASSI.-OLIVOLA (FINO AL 1950)"_s;
    // Nessuna parola cade: se le iniziali non bastano, cadono gli spazi dopo i punti, poi si
    // accorcia l'ultima.
    QTest::newRow("la prima all'iniziale, senza lo spazio dopo")
        << u"SAN VITO DI VIPACCO"_s << QDate(1947, 9, 15) << u"S.V. DI VIPACCO (FINO AL 1947)"_s;
    QTest::newRow("una parola corta dopo l'iniziale")
        << u"CASTELLO DI SERRAVALLE"_s << QDate(2013, 12, 31)
        << u"C.DI SERRAVALLE (FINO AL 2013)"_s;
    QTest::newRow("anche l'ultima accorciata") << u"SANTA MARIA DI ROVAGNATE"_s << QDate(1953, 5, 1)
                                               << u"S.M.DI ROVAGNA. (FINO AL 1953)"_s;
    QTest::newRow("sette parole") << u"CHALLANT SAINT ANSELME ET CHALLANT SAINT VICTOR"_s
                                  << QDate(1946, 9, 27) << u"C.S.A.ET C.S.V. (FINO AL 1946)"_s;
    // Replaced as a whole by the usual short name, not abbreviated word by word; at 12 characters
    // it fits without further cuts.
    QTest::newRow("forma breve in uso") << u"REPUBBLICA DEMOCRATICA TEDESCA"_s << QDate(1990, 10, 2)
                                        << u"GERMANIA EST (FINO AL 1990)"_s;
}

void TestAnpr::accorcia()
{
    QFETCH(QString, nome);
    QFETCH(QDate, ultimo);
    const QString cessato = nomeCessato(nome, ultimo);
    QTEST(cessato, "atteso");
    // Checked apart from the expected text, so that a new row with too long an expected name fails
    // as well.
    QVERIFY(cessato.size() <= 30);
}

// Dai periodi e dal supplemento ai luoghi: periodi uniti o separati, cambiamenti dopo la copia,
// nomi di oggi, province e regioni nella forma breve.
void TestAnpr::componi()
{
    // L174 has three touching rows with changing ISTAT code and name, which must give one period
    // under the latest of both. L201 has a real gap and keeps two periods. I879 is still open here
    // and is closed by the supplement.
    const QByteArray anpr =
        "DATAISTITUZIONE,DATACESSAZIONE,CODISTAT,CODCATASTALE,DENOMINAZIONE_IT,STATO,"
        "SIGLAPROVINCIA\n"
        "1920-10-16,1923-02-13,802819,L174,TIONE,C,TN\n"
        "1923-02-14,1928-02-23,022199,L174,TIONE,C,TN\n"
        "1928-02-24,9999-12-31,022199,L174,TIONE DI TRENTO,A,TN\n"
        "1920-10-16,1927-11-23,022201,L201,TONADICO,C,TN\n"
        "1947-01-24,2015-12-31,022201,L201,TONADICO,C,TN\n"
        "1861-03-17,1930-01-01,099999,A001,VECCHIO,C,TN\n"
        "1866-11-19,9999-12-31,024103,I879,SOVIZZO,A,VI\n"
        "1861-03-17,9999-12-31,035033,H223,REGGIO NELL'EMILIA,A,RE\n";
    // Fields are separated by tabs and the first one names the kind of record; empty fields keep
    // their place, as in the SOVIZZO line. H223 gets a shorter name here than in the ANPR rows.
    const QString supplemento = u"dati\t2024-01-22\n"
                                "provincia\tTN\tTRENTO\tTRENTINO-ALTO ADIGE/SÜDTIROL\n"
                                "provincia\tVI\tVICENZA\tVENETO\n"
                                "provincia\tRE\tREGGIO NELL'EMILIA\tEMILIA-ROMAGNA\n"
                                "comune\tH223\tREGGIO EMILIA\t42121\t171944\t0522\n"
                                "comune\tM436\tSOVIZZO\t\t\t\n"
                                "istituito\t2024-01-22\tM436\t024128\tSOVIZZO\tVI\n"
                                "cessato\t2024-01-21\tI879\n"
                                "stato\tZ111\t\tREPUBBLICA DEMOCRATICA TEDESCA\t\t1990-10-02\n"
                                "stato\tZ221\t\tHONG KONG\t\t\n"_s;
    const ValoreOErrore<QList<PeriodoAnpr>> letti = leggiArchivioAnpr(anpr);
    QCOMPARE(erroreDi(letti), QString());
    const QList<PeriodoAnpr>& periodi = letti.valore();
    const ValoreOErrore<Supplemento> supplementoLetto = leggiSupplemento(supplemento);
    QCOMPARE(erroreDi(supplementoLetto), QString());
    const Supplemento& dati = supplementoLetto.valore();
    // The date is a lower limit on the end of validity, not on the start: A001 ended in 1930 and
    // is dropped, while L174 began in 1920 and stays.
    const ValoreOErrore<TabellaUfficiale> composta =
        componiLuoghi(periodi, dati, QDate(1940, 1, 1));
    QCOMPARE(erroreDi(composta), QString());
    const TabellaUfficiale& tabella = composta.valore();

    // Places are flattened to text so that a failure shows the whole row. An invalid date prints
    // as nothing: "1920-10-16/" has no end, "/1990-10-02" no known start, and "/" neither.
    QStringList righe;
    for (const LuogoUfficiale& l : std::as_const(tabella.luoghi)) {
        QStringList periodiLuogo;
        for (const Periodo& p : l.validita.periodi)
            periodiLuogo << p.dal.toString(Qt::ISODate) + u'/' + p.al.toString(Qt::ISODate);
        righe << QStringList(l.testi.begin(), l.testi.end()).join(u'|') + u' ' +
                     periodiLuogo.join(u',');
    }
    // Prima i comuni in vigore per codice ISTAT, poi i cessati (A001 prima del 1940 no), poi gli
    // stati.
    QCOMPARE(righe,
             (QStringList{
                 u"022199|TIONE DI TRENTO|TN|TRENTO|TRENTINO-A. A.|||L174| 1920-10-16/"_s,
                 u"024128|SOVIZZO|VI|VICENZA|VENETO|||M436| 2024-01-22/"_s,
                 u"035033|REGGIO EMILIA|RE|REGGIO EMILIA|EMILIA-ROMAGNA|0522|42121|H223|171944 "
                 "1861-03-17/"_s,
                 u"022201|TONADICO (FINO AL 2015)|TN|TRENTO|TRENTINO-A. A.|||L201| "
                 "1920-10-16/1927-11-23,1947-01-24/2015-12-31"_s,
                 u"024103|SOVIZZO (FINO AL 2024)|VI|VICENZA|VENETO|||I879| 1866-11-19/2024-01-21"_s,
                 u"|HONG KONG|EE|ESTERO|ESTERO|||Z221| /"_s,
                 u"|GERMANIA EST (FINO AL 1990)|EE|ESTERO|ESTERO|||Z111| /1990-10-02"_s,
             }));
    // Una copia dell'ANPR che ha già i cambiamenti del supplemento non cambia.
    QList<PeriodoAnpr> giaDentro = periodi;
    // Index 6 is the SOVIZZO row, counting the ANPR lines from zero without the header. Adding a
    // line above it in the text means changing this index.
    giaDentro[6].al = QDate(2024, 1, 21);
    giaDentro << PeriodoAnpr{{2024, 1, 22}, {9999, 12, 31}, "024128", "M436",
                             "SOVIZZO",     "VI",           true,     {}};
    const ValoreOErrore<TabellaUfficiale> ricomposta =
        componiLuoghi(giaDentro, dati, QDate(1940, 1, 1));
    QCOMPARE(erroreDi(ricomposta), QString());
    const TabellaUfficiale& ancora = ricomposta.valore();
    // The sizes must match before the loop, which reads both lists with the same index.
    QCOMPARE(ancora.luoghi.size(), tabella.luoghi.size());
    for (qsizetype i = 0; i < ancora.luoghi.size(); ++i) {
        QCOMPARE(ancora.luoghi[i].testi, tabella.luoghi[i].testi);
        QCOMPARE(ancora.luoghi[i].validita, tabella.luoghi[i].validita);
    }
}

// Ogni codice della tabella fornita che viene dall'ANPR ha i periodi dell'ANPR, fuori da quelli
// che il supplemento cambia.
void TestAnpr::tabellaComeAnpr()
{
    // One code can have several rows, so they are grouped first and merged per code later on.
    QHash<QString, QList<PeriodoAnpr>> perCodice;
    for (const PeriodoAnpr& p : copia("ANPR_archivio_comuni_2023-10-03.csv"))
        perCodice[p.codiceCatastale] << p;
    QSet<QString> cambiati;
    // The code sits in the third field of "cessato" and "istituito", after the date, but in the
    // second field of "periodo". Splitting an empty line still gives one empty field, so campi[0]
    // exists.
    for (const QByteArray& riga : fixture::leggi(QStringLiteral(SUPPLEMENTO)).split('\n')) {
        const QList<QByteArray> campi = riga.split('\t');
        if (campi[0] == "cessato" || campi[0] == "istituito")
            cambiati.insert(QString::fromUtf8(campi[2]));
        else if (campi[0] == "periodo")
            cambiati.insert(QString::fromUtf8(campi[1]));
    }
    // Counts distinct codes, since a set drops repeats. An entry added to the supplement with a
    // new code changes this total and must be reflected here.
    QCOMPARE(cambiati.size(), 9 + 4 + 10);

    int confrontati = 0;
    const LuoghiNoti& luoghi = tabellaFornita::luoghi();
    for (auto l = luoghi.cbegin(); l != luoghi.cend(); ++l) {
        if (l->sigla == u"EE") {
            // Foreign states share the key space with the municipalities; a code found in both
            // would make the lookup ambiguous.
            QVERIFY(!perCodice.contains(l.key()));
            continue;
        }
        // A code must come from the ANPR or from the supplement. The check runs in this direction
        // alone: an ANPR code absent from the table is no error, as places that ended early are
        // left out.
        QVERIFY2(perCodice.contains(l.key()) || cambiati.contains(l.key()), qPrintable(l.key()));
        if (cambiati.contains(l.key()))
            continue;
        ++confrontati;
        // The expected periods are merged by uniti() in this test, so the check does not rest on
        // the merging done by the program.
        QCOMPARE(l->validita.periodi, uniti(perCodice.value(l.key())));
    }
    // A floor on the comparisons made, so that an almost empty table can't pass.
    QVERIFY2(confrontati > 8400, qPrintable(QString::number(confrontati)));
}

// Un comune cessato e quello che dopo di lui ha lo stesso codice ISTAT (LONATO e LONATO DEL
// GARDA): il primo giorno del secondo è il giorno dopo l'ultimo del primo.
void TestAnpr::successoriConLoStessoIstat()
{
    const LuoghiNoti& luoghi = tabellaFornita::luoghi();
    QHash<QString, QStringList> perIstat;
    for (auto l = luoghi.cbegin(); l != luoghi.cend(); ++l) {
        // Foreign states and places without an ISTAT code are left out, otherwise all the empty
        // codes would fall into one false group.
        if (l->sigla != u"EE" && !l->codiceIstat.isEmpty())
            perIstat[l->codiceIstat] << l.key();
    }
    int coppie = 0;
    for (const QStringList& codici : std::as_const(perIstat)) {
        for (const QString& cessato : codici) {
            const Validita& prima = luoghi[cessato].validita;
            if (!prima.cessato())
                continue;
            // Will hold the earliest start, among the other places with this ISTAT code, that
            // follows the end of the ceased one. With several successors in a row only the nearest
            // has to touch it.
            QDate dopo;
            for (const QString& altro : codici) {
                if (altro == cessato)
                    continue;
                const QDate inizio = luoghi[altro].validita.prossimoInizio(prima.ultimoGiorno());
                if (inizio.isValid() && (!dopo.isValid() || inizio < dopo))
                    dopo = inizio;
            }
            // No later holder of the same ISTAT code, so there is no pair to check.
            if (!dopo.isValid())
                continue;
            ++coppie;
            QVERIFY2(dopo == prima.ultimoGiorno().addDays(1), qPrintable(cessato));
        }
    }
    QVERIFY2(coppie >= 19, qPrintable(QString::number(coppie)));
}

// Creates a main without an application object, so these tests must not rely on an event loop or
// on anything else that needs QCoreApplication.
QTEST_APPLESS_MAIN(TestAnpr)
// Il suffisso dei luoghi cessati in fondo al nome, letto a mano.
void TestAnpr::fineDelNome_data()
{
    // A year of 0 means that no suffix was recognised, and then the name must come back unchanged.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("anno");
    QTest::addColumn<QString>("senza");
    QTest::newRow("cessato") << u"ROSSANO (FINO AL 2018)"_s << 2018 << u"ROSSANO"_s;
    QTest::newRow("accorciato") << u"ACQUAR. D. CAPO (FINO AL 2019)"_s << 2019
                                << u"ACQUAR. D. CAPO"_s;
    QTest::newRow("in vigore") << u"ROMA"_s << 0 << u"ROMA"_s;
    QTest::newRow("anno di tre cifre") << u"ROMA (FINO AL 201)"_s << 0 << u"ROMA (FINO AL 201)"_s;
    QTest::newRow("lettere al posto delle cifre")
        << u"ROMA (FINO AL 20X8)"_s << 0 << u"ROMA (FINO AL 20X8)"_s;
    QTest::newRow("non in fondo") << u"ROMA (FINO AL 2018) NUOVA"_s << 0
                                  << u"ROMA (FINO AL 2018) NUOVA"_s;
    // Recognising and removing are separate: the year is read even without a space before the
    // bracket, but the name stays whole. The next row does the same, so a name made of the suffix
    // alone never becomes empty.
    QTest::newRow("senza spazio davanti")
        << u"ROMA(FINO AL 2018)"_s << 2018 << u"ROMA(FINO AL 2018)"_s;
    QTest::newRow("solo il suffisso") << u"(FINO AL 2018)"_s << 2018 << u"(FINO AL 2018)"_s;
}

// Checks reading and writing against each other: the shortened name plus suffissoFine(anno) must
// rebuild the input, so ROSSANO and 2018 give ROSSANO (FINO AL 2018). Rows whose name stays whole
// despite a year are left out, since adding the suffix would double it.
void TestAnpr::fineDelNome()
{
    QFETCH(QString, nome);
    QFETCH(int, anno);
    QFETCH(QString, senza);
    const FineNome fine = fineNome(nome);
    QCOMPARE(fine.anno, anno);
    // The position of the bracket has a meaning only when a year was found. From there to the end
    // must be the 14 characters of "(FINO AL 2018)", without the space before them.
    if (anno != 0)
        QCOMPARE(nome.mid(fine.parentesi), nome.right(14));
    QCOMPARE(nomeSenzaFine(nome), senza);
    // Il suffisso che si scrive è quello che si legge.
    if (anno != 0 && senza != nome)
        QCOMPARE(senza + suffissoFine(anno), nome);
}

#include "tst_anpr.moc"
