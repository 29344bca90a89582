// "codicefiscale-elenco aggiorna" lanciato come da un'attività pianificata: i codici di uscita,
// il riepilogo, lo scaricamento da un server vero sul computer stesso, un'altra copia che tiene
// bloccato l'archivio, e un'interruzione a metà che lascia l'archivio di prima o quello di dopo.

#include "archivio/caricamento.h"
#include "archivio/scrittura.h"
#include "fixture.h"
#include "serverprova.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct Lancio
{
    int uscita = -1;
    QString testo;  // stdout
    QString errori; // stderr
};

const QString copia2023 = QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv");

// La copia del 2023 con un aggiornamento più recente dei dati forniti in una riga.
QByteArray archivioNuovo()
{
    QByteArray byte = fixture::leggi(copia2023);
    const qsizetype rossano = byte.indexOf("\"H579\",\"ROSSANO\"");
    const qsizetype data = byte.indexOf("\"20", byte.indexOf("\"CS\"", rossano));
    byte.replace(data + 1, 10, "2025-06-01");
    return byte;
}

} // namespace

class TestComandoAggiorna : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void uscita_data();
    void uscita();
    void dueVolte();
    void indirizzoDelleImpostazioni();
    void bloccatoDaUnAltraCopia();
    void interrotto_data();
    void interrotto();

private:
    // Lancia il comando nella cartella di lavoro e aspetta la fine lasciando lavorare il server.
    Lancio lancia(const QStringList& argomenti,
                  const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());
    QByteArray file(const QString& nome) const { return fixture::leggi(cartella->filePath(nome)); }

    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    ServerProva server;
    QString nuovo; // il file dell'archivio più recente dei dati forniti
    QTemporaryDir file_;
};

void TestComandoAggiorna::initTestCase()
{
    QVERIFY(server.valido());
    QVERIFY(file_.isValid());
    nuovo = file_.filePath(u"ANPR_archivio_comuni.csv"_s);
    fixture::scrivi(nuovo, archivioNuovo());
    fixture::scrivi(file_.filePath(u"pagina.csv"_s), "<html><body>Errore</body></html>");
    server.intero(u"/ANPR_archivio_comuni.csv"_s, archivioNuovo());
    server.intero(u"/manca.csv"_s, "<html>404</html>", 404, "Not Found", "text/html");
}

void TestComandoAggiorna::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    fixture::scrivi(cartella->filePath(u"lista"_s), fixture::roma());
    fixture::scrivi(cartella->filePath(u"impost"_s), fixture::impost(1));
    server.richieste.clear();
}

void TestComandoAggiorna::cleanup()
{
    cartella.reset();
}

Lancio TestComandoAggiorna::lancia(const QStringList& argomenti,
                                   const QProcessEnvironment& ambiente)
{
    QProcess processo;
    processo.setWorkingDirectory(cartella->path());
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(ELENCO), argomenti);
    Lancio lancio;
    if (!processo.waitForStarted(30000))
        return lancio;
    // Il server risponde dal ciclo degli eventi di questo processo.
    const bool finito =
        QTest::qWaitFor([&] { return processo.state() == QProcess::NotRunning; }, 120000);
    if (!finito || processo.exitStatus() != QProcess::NormalExit)
        return lancio;
    lancio.uscita = processo.exitCode();
    // Su Windows le righe finiscono in CRLF.
    lancio.testo = QString::fromUtf8(processo.readAllStandardOutput()).remove(u'\r');
    lancio.errori = QString::fromUtf8(processo.readAllStandardError()).remove(u'\r');
    return lancio;
}

void TestComandoAggiorna::uscita_data()
{
    QTest::addColumn<QStringList>("argomenti"); // NUOVO, PAGINA e SERVER/ si sostituiscono
    QTest::addColumn<int>("uscita");
    QTest::addColumn<QString>("testo");  // contenuto nell'uscita
    QTest::addColumn<QString>("errori"); // contenuto negli errori
    QTest::addColumn<bool>("scritto");

    QTest::newRow("file nuovo")
        << QStringList{u"aggiorna"_s, u"--file"_s, u"NUOVO"_s} << 0
        << u"Archivio dell'ANPR aggiornato al 1º giugno 2025.\nLuoghi nuovi: "_s << QString()
        << true;
    QTest::newRow("scaricato") << QStringList{u"aggiorna"_s, u"--scarica"_s,
                                              u"SERVER/ANPR_archivio_comuni.csv"_s}
                               << 0
                               << u"L'archivio dei comuni è stato aggiornato: luoghi aggiunti "_s
                               << QString() << true;
    QTest::newRow("file più vecchio dei dati in uso")
        << QStringList{u"aggiorna"_s, u"--file"_s, copia2023} << 1
        << u"Il file è più vecchio dei dati in uso, del 22 gennaio 2024"_s
        << u"Il file è più vecchio dei dati in uso: senza qualcuno che guardi il riepilogo non "
           "si importa"_s
        << false;
    QTest::newRow("pagina HTML")
        << QStringList{u"aggiorna"_s, u"--file"_s, u"PAGINA"_s} << 1 << QString()
        << u"Il file è una pagina web, non l'archivio dei comuni dell'ANPR"_s << false;
    QTest::newRow("file che non c'è")
        << QStringList{u"aggiorna"_s, u"--file"_s, u"nessuno.csv"_s} << 2 << QString()
        << u"Non è stato possibile leggere il file.\n"_s << false;
    QTest::newRow("404") << QStringList{u"aggiorna"_s, u"--scarica"_s, u"SERVER/manca.csv"_s} << 2
                         << QString() << u": il server ha risposto 404 Not Found\n"_s << false;
    QTest::newRow("http verso un altro computer")
        << QStringList{u"aggiorna"_s, u"--scarica"_s, u"http://archivio.ufficio.example/a.csv"_s}
        << 2 << QString() << u"Non si scarica l'archivio dell'ANPR da questo indirizzo.\n"_s
        << false;
    QTest::newRow("--file e --scarica")
        << QStringList{u"aggiorna"_s, u"--file"_s, u"NUOVO"_s, u"--scarica"_s} << 2 << QString()
        << u"--file e --scarica non vanno insieme.\n"_s << false;
    QTest::newRow("cartella senza archivio")
        << QStringList{u"aggiorna"_s, u"-a"_s, u"vuota"_s, u"--file"_s, u"NUOVO"_s} << 2
        << QString() << u"non contiene un archivio dei comuni (il file lista).\n"_s << false;
}

void TestComandoAggiorna::uscita()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, testo);
    QFETCH(QString, errori);
    QFETCH(bool, scritto);
    QVERIFY(QDir(cartella->path()).mkdir(u"vuota"_s));
    for (QString& a : argomenti) {
        if (a == u"NUOVO")
            a = nuovo;
        else if (a == u"PAGINA")
            a = file_.filePath(u"pagina.csv"_s);
        else if (a.startsWith(u"SERVER/"))
            a = server.indirizzo(a.sliced(6));
    }
    const Lancio lancio = lancia(argomenti);
    QVERIFY2(lancio.testo.contains(testo), qPrintable(lancio.testo.left(2000)));
    QVERIFY2(lancio.errori.contains(errori), qPrintable(lancio.errori));
    QTEST(lancio.uscita, "uscita");
    if (!scritto) {
        QCOMPARE(file(u"lista"_s), fixture::roma());
        QCOMPARE(file(u"impost"_s), fixture::impost(1));
        QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
        QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita.nuovo"_s)));
        return;
    }
    QVERIFY2(lancio.errori.isEmpty(), qPrintable(lancio.errori));
    const qsizetype record = file(u"lista"_s).size() / 87;
    QVERIFY(record > 7000);
    QCOMPARE(file(u"impost"_s), fixture::impost(qint16(record)));
    QVERIFY(lancio.testo.endsWith(u"L'archivio dei comuni è stato aggiornato: luoghi aggiunti %1, "
                                  "record segnati con il nome di oggi 0.\n"_s.arg(record - 1)));
    QVERIFY(file(u"validita"_s).startsWith("CODICEFISCALE VALIDITA 3\nDATI\t2025-06-01\n"));
}

// La seconda volta non c'è niente da fare: 0, e l'archivio resta com'è.
void TestComandoAggiorna::dueVolte()
{
    QCOMPARE(lancia({u"aggiorna"_s, u"--file"_s, nuovo}).uscita, 0);
    const QByteArray lista = file(u"lista"_s);
    const QByteArray validita = file(u"validita"_s);
    const Lancio lancio = lancia({u"aggiorna"_s, u"--file"_s, nuovo, u"--segna-cessati"_s});
    QCOMPARE(lancio.uscita, 0);
    QVERIFY2(lancio.testo.endsWith(u"L'archivio dei comuni è già aggiornato: non c'è niente da "
                                   "cambiare.\n"_s) ||
                 lancio.testo.endsWith(u"L'archivio dei comuni è stato aggiornato: luoghi "
                                       "aggiunti 0, record segnati con il nome di oggi 0.\n"_s),
             qPrintable(lancio.testo.right(300)));
    QCOMPARE(file(u"lista"_s), lista);
}

// Senza indirizzo, --scarica (o niente) usa quello del file delle impostazioni dell'utente.
void TestComandoAggiorna::indirizzoDelleImpostazioni()
{
#ifdef Q_OS_WIN
    QSKIP("su Windows la cartella delle impostazioni non si sposta con una variabile d'ambiente");
#endif
    QTemporaryDir impostazioni;
    QVERIFY(impostazioni.isValid());
    QVERIFY(QDir(impostazioni.path()).mkdir(u"CodiceFiscale"_s));
    fixture::scrivi(
        impostazioni.filePath(u"CodiceFiscale/codicefiscale.ini"_s),
        "[ANPR]\nindirizzo=" + server.indirizzo(u"/ANPR_archivio_comuni.csv"_s).toLatin1() + "\n");
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"XDG_CONFIG_HOME"_s, impostazioni.path());
    // Se le impostazioni non si leggessero, l'indirizzo dell'ANPR andrebbe a un proxy del sistema
    // che non c'è, sul computer stesso, e non fuori.
    for (const QString& proxy : {u"http_proxy"_s, u"https_proxy"_s, u"all_proxy"_s})
        ambiente.insert(proxy, u"http://127.0.0.1:9"_s);
    ambiente.insert(u"no_proxy"_s, u"127.0.0.1,localhost"_s);
    for (const QStringList& argomenti :
         {QStringList{u"aggiorna"_s}, QStringList{u"aggiorna"_s, u"--scarica"_s}}) {
        server.richieste.clear();
        const Lancio lancio = lancia(argomenti, ambiente);
        QCOMPARE(lancio.uscita, 0);
        QCOMPARE(server.richieste, QStringList{u"/ANPR_archivio_comuni.csv"_s});
    }
    QVERIFY(file(u"validita"_s).startsWith("CODICEFISCALE VALIDITA 3\nDATI\t2025-06-01\n"));
}

// Un'altra copia del programma tiene il blocco per tutto il tempo: dopo l'attesa il comando
// rinuncia con 1, senza scrivere.
void TestComandoAggiorna::bloccatoDaUnAltraCopia()
{
    Archivio altra(cartella->path());
    QVERIFY(caricaArchivio(altra, [](const Esito&) { return false; }));
    ScritturaArchivio scrittura(altra);
    QCOMPARE(scrittura.inizia().stato, EsitoModifica::Stato::fatta);
    const Lancio lancio = lancia({u"aggiorna"_s, u"--file"_s, nuovo});
    QCOMPARE(lancio.uscita, 1);
    QVERIFY2(lancio.errori.contains(u"un'altra copia del programma sta scrivendo l'archivio; "
                                    "riprovare fra poco"_s),
             qPrintable(lancio.errori));
    QCOMPARE(file(u"lista"_s), fixture::roma());
    QCOMPARE(file(u"impost"_s), fixture::impost(1));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita.nuovo"_s)));
}

void TestComandoAggiorna::interrotto_data()
{
    QTest::addColumn<int>("dopo"); // millisecondi
    for (const int ms : {0, 50, 100, 150, 200, 250, 300, 400, 600, 900})
        QTest::addRow("dopo %d ms", ms) << ms;
}

// Ucciso a metà: al caricamento l'archivio è quello di prima, con i periodi forniti, o quello di
// dopo, con i periodi del file.
void TestComandoAggiorna::interrotto()
{
    QFETCH(int, dopo);
    QProcess processo;
    processo.setWorkingDirectory(cartella->path());
#ifdef Q_OS_WIN
    // Sotto Wine la console di un processo ucciso a volte resta, e con lei le uscite del test, che
    // CTest aspetta per sempre: il processo parte senza console, che non gli serve (le sue uscite
    // vanno a QProcess).
    processo.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* argomenti) { argomenti->flags |= DETACHED_PROCESS; });
#endif
    processo.start(QStringLiteral(ELENCO), {u"aggiorna"_s, u"--file"_s, nuovo});
    QVERIFY(processo.waitForStarted(30000));
    QTest::qWait(dopo);
    if (processo.state() != QProcess::NotRunning) {
        processo.kill();
        QVERIFY(processo.waitForFinished(30000));
    }

    Archivio archivio(cartella->path());
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    QCOMPARE(caricaValiditaImportata(archivio), QString());
    if (archivio.numComuni() == 1) {
        QCOMPARE(file(u"lista"_s), fixture::roma());
        QVERIFY(!archivio.validitaImportata);
    } else {
        QVERIFY(archivio.numComuni() > 7000);
        QVERIFY(archivio.validitaImportata);
        QCOMPARE(archivio.validitaImportata->giornoDati, QDate(2025, 6, 1));
    }
}

QTEST_GUILESS_MAIN(TestComandoAggiorna)
#include "tst_comandoaggiorna.moc"
