#include "archivio/caricamento.h"
#include "archivio/validitaimportata.h"
#include "fixture.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Il file validita: i byte che si scrivono, la lettura di ritorno, un file danneggiato, di una
// versione più nuova o che manca.
class TestValiditaImportata : public QObject
{
    Q_OBJECT

private slots:
    void scritturaELettura();
    void danneggiato_data();
    void danneggiato();
    void caricamento_data();
    void caricamento();
};

namespace {

// ROSSANO, cessato il 30 marzo 2018; CORIGLIANO-ROSSANO dal giorno dopo; un codice con due
// periodi e il primo giorno che nessuna fonte dà.
const QByteArray fileSano = "CODICEFISCALE VALIDITA 1\n"
                            "DATI\t2025-02-01\n"
                            "A584\t\t1929-01-15\tBAREGGIO\tMI\t015012\n"
                            "A584\t1955-04-29\t\tBAREGGIO\tMI\t015012\n"
                            "H579\t1861-03-17\t2018-03-30\tROSSANO (FINO AL 2018)\tCS\t078108\n"
                            "M403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n";

ValiditaImportata validitaSana()
{
    ValiditaImportata v;
    v.giornoDati = QDate(2025, 2, 1);
    v.luoghi.insert(u"A584"_s, {u"BAREGGIO"_s,
                                u"MI"_s,
                                u"015012"_s,
                                {{{QDate(), QDate(1929, 1, 15)}, {QDate(1955, 4, 29), QDate()}}}});
    v.luoghi.insert(u"H579"_s, {u"ROSSANO (FINO AL 2018)"_s,
                                u"CS"_s,
                                u"078108"_s,
                                {{{QDate(1861, 3, 17), QDate(2018, 3, 30)}}}});
    v.luoghi.insert(
        u"M403"_s,
        {u"CORIGLIANO-ROSSANO"_s, u"CS"_s, u"078157"_s, {{{QDate(2018, 3, 31), QDate()}}}});
    return v;
}

} // namespace

void TestValiditaImportata::scritturaELettura()
{
    QCOMPARE(scriviValiditaImportata(validitaSana()), fileSano);
    ValiditaImportata letta;
    QCOMPARE(leggiValiditaImportata(fileSano, letta), QString());
    QCOMPARE(letta, validitaSana());
}

void TestValiditaImportata::danneggiato_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("errore");
    const QByteArray dati = "DATI\t2025-02-01\n";
    QTest::newRow("vuoto") << QByteArray() << u"riga 1: non è un file di validità"_s;
    QTest::newRow("un altro file")
        << QByteArray("ID,DATAISTITUZIONE\n") << u"riga 1: non è un file di validità"_s;
    QTest::newRow("versione più nuova") << "CODICEFISCALE VALIDITA 2\n" + dati
                                        << u"riga 1: versione 2, di un programma più nuovo"_s;
    QTest::newRow("versione non numero")
        << "CODICEFISCALE VALIDITA x\n" + dati << u"riga 1: versione non valida"_s;
    QTest::newRow("tagliato a metà di una riga")
        << fileSano.chopped(3) << u"il file finisce a metà di una riga"_s;
    QTest::newRow("senza il giorno dei dati")
        << QByteArray(
               "CODICEFISCALE VALIDITA 1\nM403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n")
        << u"riga 2: manca il giorno dei dati"_s;
    QTest::newRow("solo l'intestazione")
        << QByteArray("CODICEFISCALE VALIDITA 1\n") << u"manca il giorno dei dati"_s;
    QTest::newRow("campi mancanti") << "CODICEFISCALE VALIDITA 1\n" + dati + "M403\t2018-03-31\n"
                                    << u"riga 3: 2 campi invece di 6"_s;
    QTest::newRow("data non valida") << "CODICEFISCALE VALIDITA 1\n" + dati +
                                            "M403\t2018-02-30\t\tCORIGLIANO-ROSSANO\tCS\t078157\n"
                                     << u"riga 3: date non valide per il codice M403"_s;
    QTest::newRow("periodi non in ordine")
        << "CODICEFISCALE VALIDITA 1\n" + dati + "A584\t1955-04-29\t\tBAREGGIO\tMI\t015012\n" +
               "A584\t\t1929-01-15\tBAREGGIO\tMI\t015012\n"
        << u"riga 4: periodi del codice A584 non in ordine"_s;
    QTest::newRow("byte non UTF-8")
        << "CODICEFISCALE VALIDITA 1\n" + dati + "M403\t2018-03-31\t\tCORIGLIANO\xff\tCS\t078157\n"
        << u"caratteri non validi"_s;
    QTest::newRow("CRLF") << QByteArray(fileSano).replace("\n", "\r\n")
                          << u"caratteri non validi"_s;
}

void TestValiditaImportata::danneggiato()
{
    QFETCH(QByteArray, byte);
    QFETCH(QString, errore);
    ValiditaImportata letta = validitaSana();
    QCOMPARE(leggiValiditaImportata(byte, letta), errore);
    QCOMPARE(letta, ValiditaImportata{});
}

void TestValiditaImportata::caricamento_data()
{
    QTest::addColumn<bool>("presente");
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<bool>("letta");
    QTest::addColumn<QString>("nota");
    QTest::newRow("assente") << false << QByteArray() << false << QString();
    QTest::newRow("sano") << true << fileSano << true << QString();
    QTest::newRow("danneggiato")
        << true << fileSano.first(60) << false
        << u"I periodi di validità dell'archivio importato non si leggono (%1: il file "
           "finisce a metà di una riga): valgono quelli forniti con il programma."_s;
}

void TestValiditaImportata::caricamento()
{
    QFETCH(bool, presente);
    QFETCH(QByteArray, byte);
    QFETCH(bool, letta);
    QFETCH(QString, nota);
    fixture::CartellaDiLavoro cartella;
    QVERIFY(cartella.valida());
    const QString percorso = cartella.filePath(u"validita"_s);
    if (presente)
        fixture::scrivi(percorso, byte);
    Archivio archivio(cartella.path());
    archivio.validitaImportata = ValiditaImportata{};
    QCOMPARE(caricaValiditaImportata(archivio),
             nota.isEmpty() ? nota : nota.arg(QDir::toNativeSeparators(percorso)));
    QCOMPARE(archivio.validitaImportata.has_value(), letta);
    if (letta)
        QCOMPARE(*archivio.validitaImportata, validitaSana());
    // Leggere non crea e non cambia il file.
    QCOMPARE(QFileInfo::exists(percorso), presente);
    if (presente)
        QCOMPARE(fixture::leggi(percorso), byte);
}

QTEST_MAIN(TestValiditaImportata)
#include "tst_validitaimportata.moc"
