// Il programma codicefiscale-elenco lanciato come da uno script: codici di uscita, aiuto,
// risultato e rifiuti.

#include "fixture.h"

#include <QProcess>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// The outcome of one run. An uscita of -1 means the program did not start, did not finish in time
// or crashed. The tests expect 0, 1 or 2, so such a run fails at the comparison of the exit code.
struct Lancio
{
    int uscita = -1;
    QString testo;  // stdout
    QString errori; // stderr
};

// Runs the program with cartella as its working directory, so relative names in argomenti, and the
// result whose name is derived from the list, end up there. The arguments go to QProcess as a
// list, with no shell between, and need no quoting even with spaces.
Lancio lancia(const QString& cartella, const QStringList& argomenti)
{
    QProcess processo;
    processo.setWorkingDirectory(cartella);
    processo.start(QStringLiteral(ELENCO), argomenti);
    Lancio lancio;
    // waitForFinished is also false when the program could not be started. The early return keeps
    // -1 and both texts empty, and the QProcess destructor kills a process that is still running.
    // The exit code has a meaning only after a normal exit.
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit)
        return lancio;
    lancio.uscita = processo.exitCode();
    // Su Windows le righe finiscono in CRLF.
    lancio.testo = QString::fromUtf8(processo.readAllStandardOutput()).remove(u'\r');
    lancio.errori = QString::fromUtf8(processo.readAllStandardError()).remove(u'\r');
    return lancio;
}

const QByteArray intestazione = "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia\r\n";
// With Roma as H501 this person gives RSSMRA85T10H501O: RSS from Rossi, MRA from Mario, 85 for the
// year, T for December, 10 for the day of a male, then the place and the check character. Other
// tests rely on this exact code.
const QByteArray buona = "Rossi;Mario;M;10/12/1985;Roma;RM\r\n";

} // namespace

// The tests share no state: each run of a test function makes its own temporary folders, so the
// order does not matter and no init or cleanup is needed.
class TestComandoElenco : public QObject
{
    Q_OBJECT

private slots:
    void aiuto();
    void uscita_data();
    void uscita();
    void nonSostituisceSenzaChiedere_data();
    void nonSostituisceSenzaChiedere();
    void parzialeRimasto();
    void discoPieno();
    void archivioDellaCartella();
    void periodiImportati_data();
    void periodiImportati();
};

void TestComandoElenco::aiuto()
{
    // The folder stays empty, so the help must come out without a list or an archive at hand.
    const QTemporaryDir cartella;
    for (const QString& opzione : {u"--help"_s, u"-h"_s}) {
        const Lancio lancio = lancia(cartella.path(), {opzione});
        QCOMPARE(lancio.uscita, 0);
        QVERIFY(lancio.testo.startsWith(u"Uso: codicefiscale-elenco calcola ELENCO.csv"_s));
        QVERIFY(lancio.testo.contains(u"Codice di uscita: 0 se ogni riga è a posto, 1 se "
                                      u"qualche riga ha un problema, 2 se l'elenco non"_s));
        QVERIFY(lancio.testo.contains(u"NOME-risultato.csv"_s));
        QVERIFY(
            lancio.testo.contains(u"\n     codicefiscale-elenco aggiorna [-a CARTELLA] "
                                  "[--file FILE | --scarica [INDIRIZZO]] [--segna-cessati]\n"_s));
    }
    // Here stderr is compared whole, not just by its start: nothing may be printed before or after
    // the two lines.
    const Lancio sbagliato = lancia(cartella.path(), {u"--boh"_s});
    QCOMPARE(sbagliato.uscita, 2);
    QCOMPARE(sbagliato.errori, u"Opzione sconosciuta: --boh.\nPer l'aiuto: "
                               u"codicefiscale-elenco --help\n"_s);
}

void TestComandoElenco::uscita_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QByteArray>("elenco");
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("risultato"); // il file che deve esserci dopo, o vuoto
    QTest::addColumn<QString>("testo");     // l'inizio di stdout, o di stderr se il codice è 2

    QTest::newRow("tutte buone") << QStringList{u"calcola"_s, u"elenco.csv"_s}
                                 << intestazione + buona + buona << 0 << u"elenco-risultato.csv"_s
                                 << u"2 righe: 2 codici calcolati, 0 con un problema\n"_s;
    // The second record has an empty sex field. One bad record gives 1, not 2: the result is still
    // written and the good record still counts.
    QTest::newRow("una con un problema")
        << QStringList{u"calcola"_s, u"elenco.csv"_s}
        << intestazione + buona + "Rossi;Mario;;10/12/1985;Roma;RM\r\n"
        << 1 << u"elenco-risultato.csv"_s
        << u"2 righe: 1 codice calcolato, 1 con un problema\nriga 3, Rossi Mario: sesso "
           u"mancante\n"_s;
    // The list has only a code column and LF line ends, unlike the CRLF lists of the other rows.
    // With -o the result takes the given name instead of the one derived from the list.
    QTest::newRow("verifica con -o")
        << QStringList{u"verifica"_s, u"elenco.csv"_s, u"-o"_s, u"fatto.csv"_s}
        << QByteArray("CF\nRSSMRA85T10H501O\n") << 0 << u"fatto.csv"_s
        << u"1 riga: 1 codice corretto, 0 con un problema\n"_s;
    // Only the last letter differs from the right code, X instead of O, so it is the check
    // character alone that must give the problem away.
    QTest::newRow("verifica con un codice errato")
        << QStringList{u"verifica"_s, u"elenco.csv"_s} << QByteArray("CF\nRSSMRA85T10H501X\n") << 1
        << u"elenco-risultato.csv"_s << u"1 riga: 0 codici corretti, 1 con un problema\n"_s;
    // The test writes elenco.csv in any case and the argument names another file, so the folder
    // checks for code 2 hold for this row too.
    QTest::newRow("file che manca")
        << QStringList{u"calcola"_s, u"manca.csv"_s} << intestazione + buona << 2 << QString()
        << u"Non è stato possibile aprire il file"_s;
    QTest::newRow("non è un elenco")
        << QStringList{u"calcola"_s, u"elenco.csv"_s} << QByteArray("uno;due\r\n") << 2 << QString()
        << u"La prima riga del file elenco.csv non è un'intestazione"_s;
    QTest::newRow("lavoro sconosciuto")
        << QStringList{u"calcolare"_s, u"elenco.csv"_s} << intestazione + buona << 2 << QString()
        << u"Lavoro sconosciuto: calcolare (calcola o verifica).\n"_s;
    QTest::newRow("senza elenco") << QStringList{u"calcola"_s} << intestazione + buona << 2
                                  << QString()
                                  << u"Servono il lavoro (calcola o verifica) e l'elenco.\n"_s;
    QTest::newRow("-o senza valore")
        << QStringList{u"calcola"_s, u"elenco.csv"_s, u"-o"_s} << intestazione + buona << 2
        << QString() << u"Manca il valore dell'opzione -o.\nPer l'aiuto: "_s;
    QTest::newRow("opzione corta sconosciuta")
        << QStringList{u"calcola"_s, u"elenco.csv"_s, u"-xyz"_s} << intestazione + buona << 2
        << QString() << u"Opzione sconosciuta: -xyz.\n"_s;
    QTest::newRow("opzione di aggiorna")
        << QStringList{u"calcola"_s, u"elenco.csv"_s, u"--segna-cessati"_s} << intestazione + buona
        << 2 << QString() << u"L'opzione --segna-cessati vale solo per aggiorna.\n"_s;
    // The -s does not lift this refusal: the list must keep its bytes, which the branch for code 2
    // compares.
    QTest::newRow("-o sopra l'elenco")
        << QStringList{u"calcola"_s, u"elenco.csv"_s, u"-o"_s, u"elenco.csv"_s, u"-s"_s}
        << intestazione + buona << 2 << QString()
        << u"Il risultato non può prendere il posto dell'elenco"_s;
}

void TestComandoElenco::uscita()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QByteArray, elenco);
    QFETCH(int, codice);
    QFETCH(QString, risultato);
    QFETCH(QString, testo);

    const QTemporaryDir cartella;
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), elenco);
    const Lancio lancio = lancia(cartella.path(), argomenti);
    QCOMPARE(lancio.uscita, codice);
    // A refusal speaks only on stderr and leaves the folder as it was: no result, no partial file,
    // and the list unchanged byte by byte.
    if (codice == 2) {
        QVERIFY2(lancio.errori.startsWith(testo), qPrintable(lancio.errori));
        QCOMPARE(lancio.testo, QString());
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList(u"elenco.csv"_s));
        QCOMPARE(fixture::leggi(cartella.filePath(u"elenco.csv"_s)), elenco);
        return;
    }
    QVERIFY2(lancio.testo.startsWith(testo), qPrintable(lancio.testo));
    // Codes 0 and 1 end alike, with the name of the result as the last line of stdout. Problems in
    // single records belong to stdout as well, so stderr must be empty even with 1.
    QVERIFY(lancio.testo.endsWith(u"Risultato: "_s + risultato + u'\n'));
    QCOMPARE(lancio.errori, QString());
    QVERIFY(QFile::exists(cartella.filePath(risultato)));
}

void TestComandoElenco::nonSostituisceSenzaChiedere_data()
{
    QTest::addColumn<QString>("tipo"); // che cosa c'è al nome del risultato
    QTest::newRow("un file") << u"file"_s;
    QTest::newRow("un collegamento a un file fuori dalla cartella") << u"collegamento"_s;
    // QFile::exists follows links and says false for this one, so a check made that way would take
    // the name for free.
    QTest::newRow("un collegamento che non porta a niente") << u"rotto"_s;
}

// Qualunque cosa abbia il nome del risultato, anche un collegamento che non porta a niente, senza
// --sostituisci resta com'è; con --sostituisci è il nome che prende il risultato, e il file a cui
// un collegamento portava resta com'era (o non c'è, come prima).
void TestComandoElenco::nonSostituisceSenzaChiedere()
{
    QFETCH(QString, tipo);
    const QTemporaryDir cartella;
    // The target lives in a second folder, so the final listing of the first shows only what the
    // program left there.
    const QTemporaryDir fuori;
    const QString risultato = cartella.filePath(u"elenco-risultato.csv"_s);
    const QString bersaglio = fuori.filePath(u"bersaglio"_s);
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), intestazione + buona);
    if (!fixture::risultatoEsistente(tipo, risultato, bersaglio))
        QSKIP("il sistema non crea collegamenti simbolici");
    // Used only in the "collegamento" case, to prove that the replacement did not write through
    // the link.
    const QByteArray bersaglioPrima = tipo == u"file" ? QByteArray() : fixture::leggi(bersaglio);

    const Lancio lancio = lancia(cartella.path(), {u"calcola"_s, u"elenco.csv"_s});
    QCOMPARE(lancio.uscita, 2);
    QVERIFY2(lancio.errori.contains(u"esiste già: per sostituirlo usare --sostituisci"_s),
             qPrintable(lancio.errori));
    // isSymLink looks at the name itself, while exists follows the link to its target. Together
    // they show that the refused run touched neither of the two.
    QCOMPARE(QFileInfo(risultato).isSymLink(), tipo != u"file");
    if (tipo == u"file")
        QCOMPARE(fixture::leggi(risultato), QByteArray("di prima"));
    QCOMPARE(QFileInfo::exists(bersaglio), tipo == u"collegamento");

    const Lancio sostituito =
        lancia(cartella.path(), {u"calcola"_s, u"--sostituisci"_s, u"elenco.csv"_s});
    QCOMPARE(sostituito.uscita, 0);
    // The name must now be an ordinary file. A result written through the link would leave the
    // link in place and change, or create, the target.
    QVERIFY(!QFileInfo(risultato).isSymLink());
    // The three new columns follow the original ones, and the lines end in CRLF. The note is empty
    // for a good record, hence the semicolon just before the line end.
    QCOMPARE(fixture::leggi(risultato),
             "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia;codice fiscale calcolato;"
             "esito;nota\r\nRossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;\r\n");
    QCOMPARE(QFileInfo::exists(bersaglio), tipo == u"collegamento");
    if (tipo == u"collegamento")
        QCOMPARE(fixture::leggi(bersaglio), bersaglioPrima);
    // System and Hidden are needed to list broken links and hidden files too, which Files alone
    // would leave out. The names come sorted, and "elenco-risultato.csv" precedes "elenco.csv"
    // because the hyphen sorts before the dot.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{u"elenco-risultato.csv"_s, u"elenco.csv"_s}));
}

// Il file parziale di un lavoro interrotto (il processo terminato prima della fine), anche un
// collegamento, si toglie al lavoro seguente sullo stesso risultato, senza toccare il file a cui
// porta.
void TestComandoElenco::parzialeRimasto()
{
    const QTemporaryDir cartella;
    const QTemporaryDir fuori;
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), intestazione + buona);
    const QString parziale = cartella.filePath(u"elenco-risultato.csv.parziale"_s);
    fixture::scrivi(fuori.filePath(u"bersaglio"_s), "di un altro");
    std::error_code errore;
    // This overload reports failure in errore instead of throwing. Where links cannot be created
    // the test goes on with an ordinary leftover file.
    std::filesystem::create_symlink(
        std::filesystem::path(fuori.filePath(u"bersaglio"_s).toStdU16String()),
        std::filesystem::path(parziale.toStdU16String()), errore);
    if (errore)
        fixture::scrivi(parziale, QByteArray(100000, 'x'));

    // No --sostituisci here: a leftover partial file does not count as an existing result and must
    // not stop the job.
    const Lancio lancio = lancia(cartella.path(), {u"calcola"_s, u"elenco.csv"_s});
    QCOMPARE(lancio.uscita, 0);
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{u"elenco-risultato.csv"_s, u"elenco.csv"_s}));
    // Opening the partial name for writing without removing it first would follow the link and
    // overwrite this file.
    QCOMPARE(fixture::leggi(fuori.filePath(u"bersaglio"_s)), QByteArray("di un altro"));
}

// Un risultato che non entra (qui il limite di lunghezza dei file del processo, come un disco
// pieno) dice la spiegazione del sistema e non lascia niente.
void TestComandoElenco::discoPieno()
{
#ifdef Q_OS_WIN
    QSKIP("su Windows non c'è il limite di lunghezza dei file");
#else
    const QTemporaryDir cartella;
    // One record is 34 bytes, so the list is about 3.4 MB and the result, with three more columns,
    // is longer still. That is well over the limit set below, whether the shell counts 1000 blocks
    // of 512 or of 1024 bytes. The list is written by the test itself, outside the limit.
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), intestazione + buona.repeated(100000));
    QProcess processo;
    processo.setWorkingDirectory(cartella.path());
    // After -c and its script, the next argument becomes $0, so the program's path reaches the
    // shell without being pasted into the script. exec replaces the shell with the program, so the
    // exit status read below is the program's own.
    processo.start(u"sh"_s, {u"-c"_s, u"ulimit -f 1000 && exec \"$0\" calcola elenco.csv"_s,
                             QStringLiteral(ELENCO)});
    QVERIFY(processo.waitForFinished(60000));
    // Writing past the limit raises SIGXFSZ, which by default ends the process. A normal exit
    // shows that the program got the write error and reported it itself.
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processo.exitCode(), 2);
    const QString errori = QString::fromUtf8(processo.readAllStandardError());
    QVERIFY2(errori.startsWith(u"Non è stato possibile scrivere il file elenco-risultato.csv: "_s),
             qPrintable(errori));
    // The text is asked of the system, not spelled out here, because it varies between platforms.
    QVERIFY2(errori.contains(QString::fromStdString(std::generic_category().message(EFBIG))),
             qPrintable(errori));
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList(u"elenco.csv"_s));
#endif
}

// Con una lista nella cartella corrente, o in quella data con --archivio, vale quell'archivio e
// non la tabella fornita; nessuno dei suoi file si scrive.
void TestComandoElenco::archivioDellaCartella()
{
    const QTemporaryDir cartella;
    // The made-up code Z999 tells which table was used: with this lista the result is
    // RSSMRA85T10Z999S, while the supplied table gives RSSMRA85T10H501O. The check character
    // changes with the place.
    const QByteArray lista = fixture::record({"", "ROMA", "RM", "", "", "", "", "Z999"});
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), intestazione + buona);
    fixture::scrivi(cartella.filePath(u"lista"_s), lista);
    QCOMPARE(lancia(cartella.path(), {u"calcola"_s, u"elenco.csv"_s}).uscita, 0);
    const QByteArray atteso = "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10Z999S;calcolato;\r\n";
    QVERIFY(fixture::leggi(cartella.filePath(u"elenco-risultato.csv"_s)).endsWith(atteso));
    // Neither impost nor validita may appear: calculating only reads the archive.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files),
             QStringList({u"elenco-risultato.csv"_s, u"elenco.csv"_s, u"lista"_s}));

    // The second run starts from another folder: -a points to the archive, the list has a full
    // path, and the relative name after -o is resolved against the working folder, not the list's.
    const QTemporaryDir altrove;
    QCOMPARE(lancia(altrove.path(), {u"calcola"_s, cartella.filePath(u"elenco.csv"_s), u"-a"_s,
                                     cartella.path(), u"-o"_s, u"fuori.csv"_s})
                 .uscita,
             0);
    QVERIFY(fixture::leggi(altrove.filePath(u"fuori.csv"_s)).endsWith(atteso));
    QCOMPARE(fixture::leggi(cartella.filePath(u"lista"_s)), lista);

    // Here -a is given a file instead of a folder, which is a refusal and not a return to the
    // supplied table.
    const Lancio rotto = lancia(altrove.path(), {u"calcola"_s, cartella.filePath(u"elenco.csv"_s),
                                                 u"-a"_s, cartella.filePath(u"elenco.csv"_s)});
    QCOMPARE(rotto.uscita, 2);
}

void TestComandoElenco::periodiImportati_data()
{
    QTest::addColumn<QByteArray>("validita"); // nullo: nessuna importazione
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("testo");  // l'inizio di stdout
    QTest::addColumn<QString>("errori"); // l'inizio di stderr
    // ROMA is valid here from 1871-01-15 to 1980-12-31. The person is born on 10/12/1985, after
    // the end, so the record is rejected, and the message names the day after the last valid one,
    // 1 January 1981.
    const QByteArray romaFinoAl1980 =
        "CODICEFISCALE VALIDITA 2\nDATI\t2025-06-01\nARCHIVIO\t02000100\t87\t" +
        QByteArray(64, '0') + "\nH501\t1871-01-15\t1980-12-31\tROMA\tRM\t058091\n";
    const QString calcolato = u"1 riga: 1 codice calcolato, 0 con un problema\n"_s;
    QTest::newRow("periodi forniti") << QByteArray() << 0 << calcolato << QString();
    QTest::newRow("periodi importati")
        << romaFinoAl1980 << 1
        << u"1 riga: 0 codici calcolati, 1 con un problema\nriga 2, Rossi Mario: Il comune ROMA "
           "non esisteva più il 1º gennaio 1981."_s
        << QString();
    // Un file danneggiato si dice, e valgono i periodi forniti.
    QTest::newRow("validita danneggiato")
        << romaFinoAl1980.chopped(3) << 0 << calcolato
        << u"I periodi di validità dell'archivio importato non si leggono ("_s;
}

// Con l'archivio della cartella valgono i periodi della sua ultima importazione, come nel
// programma.
void TestComandoElenco::periodiImportati()
{
    QFETCH(QByteArray, validita);
    QFETCH(int, codice);
    QFETCH(QString, testo);
    QFETCH(QString, errori);
    const QTemporaryDir cartella;
    fixture::scrivi(cartella.filePath(u"elenco.csv"_s), intestazione + buona);
    fixture::scrivi(cartella.filePath(u"lista"_s), fixture::roma());
    fixture::scrivi(cartella.filePath(u"impost"_s), fixture::impost(1));
    // A null array means no file at all, which is different from an empty file; only the first row
    // leaves validita out.
    if (!validita.isNull())
        fixture::scrivi(cartella.filePath(u"validita"_s), validita);
    const Lancio lancio = lancia(cartella.path(), {u"calcola"_s, u"elenco.csv"_s});
    QCOMPARE(lancio.uscita, codice);
    QVERIFY2(lancio.testo.startsWith(testo), qPrintable(lancio.testo));
    // An empty expected text must be handled apart, since startsWith would accept any output for
    // it and an unwanted warning would pass unseen.
    QVERIFY2(errori.isEmpty() ? lancio.errori.isEmpty() : lancio.errori.startsWith(errori),
             qPrintable(lancio.errori));
    // The file must stay as it was even when damaged: the program neither repairs nor removes it.
    if (!validita.isNull())
        QCOMPARE(fixture::leggi(cartella.filePath(u"validita"_s)), validita);
}

// Creates a QCoreApplication and no graphical one, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(TestComandoElenco)
#include "tst_comandoelenco.moc"
