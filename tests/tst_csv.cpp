/*
 * Checks the CSV reader on bytes built in memory: which separator is chosen for a text, and which
 * fields come out under the two rule sets for quotes and carriage returns. Each test takes its
 * rows from the matching _data slot, so a new case is a new row there. The separator test compares
 * the result of one call with the expected character. The rules test reads a buffer record by
 * record, then asks the reader for its error, the state of the quotes and the bytes consumed.
 */
#include "archivio/csv.h"

#include <QBuffer>
#include <QTest>

// Le due regole del lettore dei CSV e la scelta del separatore, su byte scritti qui.
class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void separatore_data();
    void separatore();
    void regole_data();
    void regole();
};

Q_DECLARE_METATYPE(Virgolette)
Q_DECLARE_METATYPE(RegoleCsv)

void TestCsv::separatore_data()
{
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<Virgolette>("virgolette");
    // The answer when both separators occur equally often, which includes the case where neither
    // occurs at all.
    QTest::addColumn<char>("aParita");
    QTest::addColumn<char>("atteso");
    const auto fuori = Virgolette::racchiudono;
    const auto tutti = Virgolette::nonContano;
    QTest::newRow("più punti e virgola") << QByteArray("a;b;c,d\n") << fuori << ',' << ';';
    QTest::newRow("più virgole") << QByteArray("a,b,c;d\n") << fuori << ';' << ',';
    QTest::newRow("parità al punto e virgola") << QByteArray("a;b,c\n") << fuori << ';' << ';';
    QTest::newRow("parità alla virgola") << QByteArray("a;b,c\n") << tutti << ',' << ',';
    QTest::newRow("nessuno dei due") << QByteArray("abc\n") << fuori << ',' << ',';
    QTest::newRow("solo la prima riga") << QByteArray("a;b\nc,d,e,f\n") << fuori << ',' << ';';
    QTest::newRow("senza a capo, tutto il testo") << QByteArray("a,b;c;d") << fuori << ',' << ';';
    QTest::newRow("tra virgolette non contano")
        << QByteArray("\"a,b,c\";d\n") << fuori << ',' << ';';
    // The line feed inside the quotes belongs to the field, so the first line runs up to d and
    // holds two semicolons. The three commas after it are never counted.
    QTest::newRow("un a capo tra virgolette non chiude la riga")
        << QByteArray("\"a\nb\";c;d\ne,f,g,h\n") << fuori << ',' << ';';
    QTest::newRow("riga intera tra virgolette, contando tutto")
        << QByteArray("\"\"\"A\"\";\"\"B\"\"\"\n") << tutti << ',' << ';';
    QTest::newRow("riga intera tra virgolette, fuori non c'è niente")
        << QByteArray("\"\"\"A\"\";\"\"B\"\"\"\n") << fuori << ',' << ',';
    // With quotes ignored, the first line is just the quote and the a. It holds no separator, so
    // the tie value comes back although two semicolons follow.
    QTest::newRow("contando tutto, la riga finisce al primo a capo")
        << QByteArray("\"a\nb;c;d\"\n") << tutti << ',' << ',';
}

void TestCsv::separatore()
{
    QFETCH(QByteArray, testo);
    QFETCH(Virgolette, virgolette);
    QFETCH(char, aParita);
    QTEST(separatoreCsv(testo, virgolette, aParita), "atteso");
}

void TestCsv::regole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<RegoleCsv>("regole");
    QTest::addColumn<QList<QByteArrayList>>("record");
    QTest::addColumn<bool>("aperte"); // l'ultimo record finisce dentro le virgolette
    const auto excel = RegoleCsv::excel;
    const auto rigide = RegoleCsv::rigide;
    using Record = QList<QByteArrayList>;
    QTest::newRow("virgolette raddoppiate e a capo dentro")
        << QByteArray("\"a\"\"b\",\"c\r\nd\"\r\ne\n") << excel << Record{{"a\"b", "c\r\nd"}, {"e"}}
        << false;
    QTest::newRow("lo stesso con le regole rigide")
        << QByteArray("\"a\"\"b\",\"c\r\nd\"\r\ne\n") << rigide << Record{{"a\"b", "c\r\nd"}, {"e"}}
        << false;
    // Only the first mark is dropped; the second stays as the start of the first field. The
    // literal is split before the a because a is a hex digit and would be read as part of the \xBF
    // escape.
    QTest::newRow("segno d'ordine saltato una volta") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                    "a,b\n")
                                                      << excel
                                                      << Record{{"\xEF\xBB\xBF"
                                                                 "a",
                                                                 "b"}}
                                                      << false;
    QTest::newRow("virgoletta a metà campo: un carattere")
        << QByteArray("a,b\"c,d\n") << excel << Record{{"a", "b\"c", "d"}} << false;
    QTest::newRow("virgoletta a metà campo: apre, regole rigide")
        << QByteArray("a,b\"c,d\n") << rigide << Record{{"a", "bc,d\n"}} << true;
    // Under the strict rules each quote toggles the state wherever it stands. After H579 a quote
    // opens, so the comma is text; the next closes, ROSSANO is read outside, and the following one
    // opens again and takes in the line feed. The last quote of the text opens too, hence the open
    // state at the end.
    QTest::newRow("virgoletta persa, regole rigide")
        << QByteArray("\"A074\",H579\",\"ROSSANO\"\n\"X\"\n") << rigide
        << Record{{"A074", "H579,ROSSANO\nX\n"}} << true;
    QTest::newRow("testo dopo le virgolette chiuse")
        << QByteArray("\"ab\" \"cd\",e\n") << excel << Record{{"ab \"cd\"", "e"}} << false;
    QTest::newRow("testo dopo le virgolette chiuse, regole rigide")
        << QByteArray("\"ab\" \"cd\",e\n") << rigide << Record{{"ab cd", "e"}} << false;
    QTest::newRow("CR dentro un campo")
        << QByteArray("a\rb,c\r\n") << excel << Record{{"a\rb", "c"}} << false;
    // Outside quotes the strict rules drop the carriage return: a, CR, b becomes ab, and the two
    // quoted pieces c and d join into one field.
    QTest::newRow("CR dentro un campo, regole rigide")
        << QByteArray("a\rb,\"c\"\r\"d\"\r\n") << rigide << Record{{"ab", "cd"}} << false;
    for (const auto& [nome, r] : {std::pair{"", excel}, std::pair{", regole rigide", rigide}}) {
        QTest::addRow("campi tra virgolette e senza%s", nome)
            << QByteArray("1,\"a\",,\"\",b\r\n\"c,d\",2\n") << r
            << Record{{"1", "a", "", "", "b"}, {"c,d", "2"}} << false;
        QTest::addRow("a capo tra virgolette, senza raddoppi%s", nome)
            << QByteArray("\"a\nb\",\"c\r\"\r\nd\n") << r << Record{{"a\nb", "c\r"}, {"d"}}
            << false;
    }
    QTest::newRow("ultima riga senza a capo")
        << QByteArray("a,b\nc") << excel << Record{{"a", "b"}, {"c"}} << false;
}

void TestCsv::regole()
{
    QFETCH(QByteArray, file);
    QFETCH(RegoleCsv, regole);
    QFETCH(QList<QByteArrayList>, record);
    QBuffer dispositivo(&file);
    QVERIFY(dispositivo.open(QIODevice::ReadOnly));
    FormatoCsv formato;
    formato.separatore = ',';
    LettoreCsv lettore(dispositivo, formato, regole);
    QList<QByteArrayList> letti;
    RecordCsv campi;
    bool aperte = false;
    while (lettore.leggi(campi)) {
        // Read after each successful record, so that the value left at the end belongs to the last
        // record and not to the call that found no more data.
        aperte = lettore.virgoletteAperte();
        QByteArrayList riga;
        // The bytes are copied out because campi is filled again by the next read.
        for (qsizetype c = 0; c < campi.size(); ++c)
            riga << campi[c].toByteArray();
        letti << riga;
    }
    QCOMPARE(lettore.errore(), QString());
    QCOMPARE(letti, record);
    QTEST(aperte, "aperte");
    // The count covers every byte of the input, including a skipped byte order mark, the quotes
    // and the line ends, none of which show up in the fields.
    QCOMPARE(lettore.byteLetti(), file.size());
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
