// Lo scaricamento dell'archivio dell'ANPR contro server veri sul computer stesso: il file intero,
// uno tagliato a metà, uno fermo, una pagina HTML, un 404, un rinvio a http, 50 MB, un certificato
// firmato da sé; e la regola degli indirizzi e le impostazioni.

#include "rete/indirizzoanpr.h"
#include "rete/scaricamento.h"
#include "serverprova.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// FONTI_ANPR must expand to a quoted string literal, because it is joined to the file name at
// compile time.
const QString copia2023 = QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv");
// That is 20971520 bytes. The texts expected in esito_data quote it as "20 MB", so changing it
// means changing those rows, and the oversized bodies must stay above it.
constexpr qint64 limite = 20 * 1024 * 1024;

// A file that cannot be opened gives an empty array, not an error, so the caller has to check the
// size.
QByteArray leggi(const QString& percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One local server is filled once in initTestCase and shared by the tests that follow; each test
// builds its own Scaricamento, runs it through scarica and then inspects its final state. The
// certificate test starts a separate https server, while the address and settings tests download
// nothing.
class TestScaricamento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void esito_data();
    void esito();
    void annullato();
    void certificatoFirmatoDaSe();
    void indirizzi_data();
    void indirizzi();
    void impostazioni();

private:
    // Scarica e aspetta la fine; tempo riceve i millisecondi.
    static void scarica(Scaricamento& scaricamento, qint64& tempo);

    ServerProva server;
    // Kept for the whole run so that the downloaded bytes can be compared with exactly what the
    // server was given.
    QByteArray archivio;
};

void TestScaricamento::initTestCase()
{
    QVERIFY(server.valido());
    archivio = leggi(copia2023);
    // Without this check a missing source file would leave the array empty, and the full download
    // would be compared with nothing.
    QVERIFY(archivio.size() > 2'000'000);
    server.intero(u"/ANPR_archivio_comuni.csv"_s, archivio);
    server.aMeta(u"/meta.csv"_s, archivio);
    server.fermo(u"/fermo.csv"_s, archivio);
    server.intero(u"/pagina.csv"_s, "<html><body>Servizio non disponibile</body></html>", 200, "OK",
                  "text/html");
    server.intero(u"/manca.csv"_s, "<html>404</html>", 404, "Not Found", "text/html");
    server.rinvio(u"/rinvio.csv"_s, server.indirizzo(u"/ANPR_archivio_comuni.csv"_s));
    // Both bodies are 52428800 bytes, over the limit. The last argument decides whether the length
    // is announced, so one is refused on its declared size and the other only once the bytes
    // received pass the maximum.
    server.enorme(u"/grande.csv"_s, 50 * 1024 * 1024, true);
    server.enorme(u"/grande-senza-lunghezza.csv"_s, 50 * 1024 * 1024, false);
}

// The checks in here return only from this helper: after a timeout the caller goes on with tempo
// still at 0, but the test is already marked as failed.
void TestScaricamento::scarica(Scaricamento& scaricamento, qint64& tempo)
{
    QSignalSpy finito(&scaricamento, &Scaricamento::finito);
    QElapsedTimer orologio;
    orologio.start();
    scaricamento.avvia();
    // wait counts only emissions that arrive while it runs, so finito has to come from the event
    // loop and not from inside avvia.
    QVERIFY(finito.wait(30000));
    tempo = orologio.elapsed();
    QCOMPARE(finito.size(), 1);
}

void TestScaricamento::esito_data()
{
    QTest::addColumn<QString>("percorso");
    QTest::addColumn<bool>("riuscito");
    QTest::addColumn<QString>("errore"); // l'inizio
    QTest::addColumn<int>("entro");      // millisecondi

    QTest::newRow("archivio intero")
        << u"/ANPR_archivio_comuni.csv"_s << true << QString() << 10000;
    QTest::newRow("tagliato a metà")
        << u"/meta.csv"_s << false << u"lo scaricamento si è interrotto"_s << 10000;
    // The bound of 5000 ms leaves room around the 1000 ms of silence that esito allows, yet still
    // shows that the stall ends the download.
    QTest::newRow("fermo") << u"/fermo.csv"_s << false
                           << u"il server non manda più niente da 1 secondi"_s << 5000;
    // La pagina arriva: è l'importazione a dire che non è l'archivio.
    QTest::newRow("pagina HTML con 200") << u"/pagina.csv"_s << true << QString() << 10000;
    QTest::newRow("404") << u"/manca.csv"_s << false << u"il server ha risposto 404 Not Found"_s
                         << 10000;
    QTest::newRow("rinvio a http")
        << u"/rinvio.csv"_s << false
        << u"il server rinvia a un indirizzo che non è https (http://127.0.0.1:"_s << 10000;
    QTest::newRow("50 MB annunciati")
        << u"/grande.csv"_s << false << u"il file è di 50 MB, più del massimo di 20 MB"_s << 10000;
    QTest::newRow("50 MB senza lunghezza") << u"/grande-senza-lunghezza.csv"_s << false
                                           << u"il file supera il massimo di 20 MB"_s << 20000;
}

void TestScaricamento::esito()
{
    QFETCH(QString, percorso);
    QFETCH(bool, riuscito);
    QFETCH(QString, errore);
    QFETCH(int, entro);
    // The second value is the tolerated silence in milliseconds: 1000 here becomes "1 secondi" in
    // the expected message.
    Scaricamento scaricamento(QUrl(server.indirizzo(percorso)), {limite, 1000});
    qint64 tempo = 0;
    scarica(scaricamento, tempo);
    QVERIFY2(tempo < entro, qPrintable(u"%1 ms"_s.arg(tempo)));
    QCOMPARE(scaricamento.riuscito(), riuscito);
    QVERIFY(!scaricamento.annullato());
    QVERIFY2(scaricamento.errore().startsWith(errore), qPrintable(scaricamento.errore()));
    // An empty prefix matches any text, so the check above proves nothing for successful rows;
    // this one requires an error exactly when the download fails.
    QCOMPARE(scaricamento.errore().isEmpty(), riuscito);
    if (percorso == u"/ANPR_archivio_comuni.csv")
        QCOMPARE(scaricamento.byte(), archivio);
    else if (percorso == u"/pagina.csv")
        QCOMPARE(scaricamento.byte(), "<html><body>Servizio non disponibile</body></html>");
    else
        QVERIFY(scaricamento.byte().isEmpty());
}

// Annullato dopo i primi byte: finito arriva, senza errore e senza byte.
void TestScaricamento::annullato()
{
    // With 30 seconds of tolerated silence the stall cannot be what ends this download, so
    // finishing within 5 seconds must come from annulla.
    Scaricamento scaricamento(QUrl(server.indirizzo(u"/fermo.csv"_s)), {limite, 30000});
    // annulla is called from inside the object's own signal, so Scaricamento has to bear being
    // cancelled while it is reporting progress. Notices with zero bytes are ignored, so that some
    // data has really arrived first.
    connect(&scaricamento, &Scaricamento::avanzamento, &scaricamento, [&](qint64 ricevuti, qint64) {
        if (ricevuti > 0)
            scaricamento.annulla();
    });
    qint64 tempo = 0;
    scarica(scaricamento, tempo);
    QVERIFY2(tempo < 5000, qPrintable(u"%1 ms"_s.arg(tempo)));
    QVERIFY(scaricamento.annullato());
    QVERIFY(!scaricamento.riuscito());
    QCOMPARE(scaricamento.errore(), QString());
    QVERIFY(scaricamento.byte().isEmpty());
}

// Un server https con un certificato fatto al momento, firmato da sé: la connessione si rifiuta e
// non si legge niente.
void TestScaricamento::certificatoFirmatoDaSe()
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (python.isEmpty() || openssl.isEmpty())
        QSKIP("servono python3 e openssl per il server https");
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString chiave = cartella.filePath(u"chiave.pem"_s);
    const QString certificato = cartella.filePath(u"certificato.pem"_s);
    QProcess certificati;
    // -nodes leaves the key without a passphrase, so the script can load it unattended. The
    // subjectAltName matches the address used below, which leaves the self-signature, not a wrong
    // host name, as the reason for refusal.
    certificati.start(openssl,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                       chiave, u"-out"_s, certificato, u"-days"_s, u"1"_s, u"-subj"_s,
                       u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    QVERIFY(certificati.waitForFinished(30000));
    QCOMPARE(certificati.exitCode(), 0);
    const QString script = cartella.filePath(u"server.py"_s);
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Port 0 lets the system pick a free port. It is printed only after the socket is listening
    // and wrapped in TLS, and flushed at once because the test waits for that line. Each
    // handle_request takes one connection, so the script ends by itself after two.
    file.write(R"(import http.server, ssl, sys
class Risposta(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")
server = http.server.HTTPServer(("127.0.0.1", 0), Risposta)
contesto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contesto.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = contesto.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.handle_request()
server.handle_request()
)");
    // Closing flushes the text to disk before python reads it.
    file.close();
    QProcess processo;
    processo.start(python, {script, certificato, chiave});
    QVERIFY(processo.waitForReadyRead(10000));
    const int porta = processo.readLine().trimmed().toInt();
    // toInt gives 0 for anything that is not a number, such as an unexpected line on the output.
    QVERIFY(porta > 0);

    Scaricamento scaricamento(QUrl(u"https://127.0.0.1:%1/ANPR_archivio_comuni.csv"_s.arg(porta)),
                              {limite, 10000});
    qint64 tempo = 0;
    scarica(scaricamento, tempo);
    // The script may still be waiting for a second connection. It is stopped before the checks,
    // which could return early, and before the temporary folder is removed.
    processo.kill();
    processo.waitForFinished();
    QVERIFY(!scaricamento.riuscito());
    QVERIFY2(scaricamento.errore().startsWith(u"il certificato del server non è valido, la "
                                              "connessione è stata rifiutata ("_s),
             qPrintable(scaricamento.errore()));
    QVERIFY(scaricamento.byte().isEmpty());
}

void TestScaricamento::indirizzi_data()
{
    QTest::addColumn<QString>("indirizzo");
    QTest::addColumn<bool>("ammesso");
    QTest::newRow("https") << u"https://www.anagrafenazionale.interno.it/a.csv"_s << true;
    QTest::newRow("https di un ufficio") << u"https://server.ufficio.example:8443/a.csv"_s << true;
    QTest::newRow("http verso 127.0.0.1") << u"http://127.0.0.1:8080/a.csv"_s << true;
    QTest::newRow("http verso 127.1.2.3") << u"http://127.1.2.3/a.csv"_s << true;
    QTest::newRow("http verso ::1") << u"http://[::1]:8080/a.csv"_s << true;
    QTest::newRow("http verso localhost") << u"http://localhost/a.csv"_s << true;
    QTest::newRow("http verso un altro")
        << u"http://www.anagrafenazionale.interno.it/a.csv"_s << false;
    QTest::newRow("http verso 10.0.0.1") << u"http://10.0.0.1/a.csv"_s << false;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/a.csv"_s << false;
    QTest::newRow("file") << u"file:///tmp/a.csv"_s << false;
    QTest::newRow("senza schema") << u"archivio.csv"_s << false;
}

void TestScaricamento::indirizzi()
{
    QFETCH(QString, indirizzo);
    QFETCH(bool, ammesso);
    // rifiuto returns the reason for refusing, so an empty text means the address is accepted.
    QCOMPARE(indirizzoAnpr::rifiuto(QUrl(indirizzo)).isEmpty(), ammesso);
}

// Le impostazioni nel file del programma: senza, l'indirizzo dell'ANPR e 30 secondi.
void TestScaricamento::impostazioni()
{
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    // Must come before the settings are first read: it moves the user's ini file into the
    // temporary folder, so real settings neither affect the test nor get overwritten.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, cartella.path());
    QCOMPARE(indirizzoAnpr::impostato(), indirizzoAnpr::predefinito());
    QCOMPARE(indirizzoAnpr::predefinito().toString(),
             u"https://www.anagrafenazionale.interno.it/wp-content/uploads/"
             "ANPR_archivio_comuni.csv"_s);
    // This value is in seconds, whereas Scaricamento takes milliseconds.
    QCOMPARE(indirizzoAnpr::attesaImpostata(), 30);
    {
        // The inner block matters: destroying the QSettings object writes the pending values, so
        // the file exists when it is checked and read below.
        QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope, u"CodiceFiscale"_s,
                               u"codicefiscale"_s);
        // The spaces at both ends are deliberate: the address read back must come without them.
        impostazioni.setValue(u"ANPR/indirizzo"_s, u" https://server.ufficio.example/a.csv "_s);
        impostazioni.setValue(u"ANPR/attesa"_s, u"5"_s);
    }
    QVERIFY(QFile::exists(cartella.filePath(u"CodiceFiscale/codicefiscale.ini"_s)));
    QCOMPARE(indirizzoAnpr::impostato(), QUrl(u"https://server.ufficio.example/a.csv"_s));
    QCOMPARE(indirizzoAnpr::attesaImpostata(), 5);
    {
        QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope, u"CodiceFiscale"_s,
                               u"codicefiscale"_s);
        // Zero is not taken as a wait of no time: it falls back to the default of 30.
        impostazioni.setValue(u"ANPR/attesa"_s, u"0"_s);
    }
    QCOMPARE(indirizzoAnpr::attesaImpostata(), 30);
}

// No window is needed, so the tests run on a QCoreApplication, which still provides the event loop
// the downloads depend on.
QTEST_GUILESS_MAIN(TestScaricamento)
#include "tst_scaricamento.moc"
