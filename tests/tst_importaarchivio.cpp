#include "archivio/modifiche.h"
#include "archivio/tabellafornita.h"
#include "controlli.h"
#include "finestre/importaarchivio.h"
#include "fixture.h"
#include "messaggifinti.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

// L'importazione del file dell'ANPR come la vede l'utente: il rifiuto di ciò che non è
// l'archivio, il riepilogo con i suoi pulsanti e i file scritti dopo la scelta.
class TestImportaArchivio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rifiutoSenzaScrivere_data();
    void rifiutoSenzaScrivere();
    void aggiungiESegna();
    void annulla();
    void validitaDopoIlRiavvio();

private:
    // Importa il file e, al riepilogo, fa clic sul pulsante dato; ricorda il riepilogo.
    EsitoAggiornamento importa(const QString& percorso, const char* pulsante);

    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    Archivio archivio;
    MessaggiFinti messaggi;
    QString riepilogo;
    QString elenco;
    bool segnaAttivo = false;
};

namespace {

const QString copia2023 = QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv");

// CALLIANO com'era nella tabella fornita del 2020; SOVIZZO, cessato nel 2024, con il CAP
// corretto dall'utente.
const QByteArray callianoDel2020 =
    fixture::record({"005014", "CALLIANO", "AT", "ASTI", "PIEMONTE", "", "14031", "B418", "1392"});
const QByteArray sovizzoCorretto =
    fixture::record({"024103", "SOVIZZO", "VI", "VICENZA", "VENETO", "", "36057", "I879", "7034"});
const QByteArray treRecord = fixture::roma() + callianoDel2020 + sovizzoCorretto;

} // namespace

void TestImportaArchivio::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    fixture::scrivi(cartella->filePath(u"lista"_s), treRecord);
    fixture::scrivi(cartella->filePath(u"impost"_s), fixture::impost(3));
    archivio = Archivio{cartella->path(), {}};
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    messaggi = MessaggiFinti{};
    riepilogo.clear();
    elenco.clear();
}

void TestImportaArchivio::cleanup()
{
    cartella.reset();
}

EsitoAggiornamento TestImportaArchivio::importa(const QString& percorso, const char* pulsante)
{
    return importaArchivio(archivio, percorso, messaggi, [&](const Importazione& importazione) {
        FrmImporta finestra(importazione, archivio.tabComuni);
        finestra.show();
        if (!QTest::qWaitForWindowExposed(&finestra))
            return FrmImporta::Scelta::annulla;
        riepilogo = cerca<QLabel>(&finestra, u"etcRiepilogo"_s)->text();
        elenco = cerca<QPlainTextEdit>(&finestra, u"Text1"_s)->toPlainText();
        segnaAttivo = cerca<QPushButton>(&finestra, u"Command2"_s)->isEnabled();
        QTest::mouseClick(cerca<QPushButton>(&finestra, QString::fromLatin1(pulsante)),
                          Qt::LeftButton);
        return finestra.scelta();
    });
}

void TestImportaArchivio::rifiutoSenzaScrivere_data()
{
    QTest::addColumn<QString>("tipo"); // file, fifo, cartella, o il dispositivo a cui porta
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("dettaglio"); // dopo il percorso del file e ": "

    QTest::newRow("pagina web")
        << u"file"_s << QByteArray("<html><body>Servizio non disponibile</body></html>")
        << u"Il file è una pagina web, non l'archivio dei comuni dell'ANPR: forse lo "
           "scaricamento non è riuscito."_s
        << QString();
    const QString nonRegolare = u"Non è stato possibile leggere il file."_s;
    QTest::newRow("FIFO") << u"fifo"_s << QByteArray() << nonRegolare
                          << u"non è un file regolare"_s;
    QTest::newRow("cartella") << u"cartella"_s << QByteArray() << nonRegolare
                              << u"non è un file regolare"_s;
    QTest::newRow("collegamento a /dev/zero")
        << u"/dev/zero"_s << QByteArray() << nonRegolare << u"non è un file regolare"_s;
    QTest::newRow("collegamento a /dev/urandom")
        << u"/dev/urandom"_s << QByteArray() << nonRegolare << u"non è un file regolare"_s;
}

void TestImportaArchivio::rifiutoSenzaScrivere()
{
    QFETCH(QString, tipo);
    QFETCH(QByteArray, byte);
    QFETCH(QString, dettaglio);
    namespace fs = std::filesystem;
    const QString file = cartella->filePath(u"ANPR_archivio_comuni.csv"_s);
    const fs::path nome(file.toStdU16String());
    std::error_code errore;
    if (tipo == u"file") {
        fixture::scrivi(file, byte);
    } else if (tipo == u"cartella") {
        QVERIFY(QDir().mkdir(file));
    } else if (tipo == u"fifo") {
        if (QProcess::execute(u"mkfifo"_s, {file}) != 0)
            QSKIP("il sistema non crea FIFO");
    } else {
        if (!QFileInfo::exists(tipo))
            QSKIP("il dispositivo non c'è");
        fs::create_symlink(fs::path(tipo.toStdU16String()), nome, errore);
        if (errore)
            QSKIP("il sistema non crea collegamenti simbolici");
    }

    QElapsedTimer tempo;
    tempo.start();
    const EsitoAggiornamento esito = importa(file, "Command1");
    QVERIFY2(tempo.elapsed() < 5000, qPrintable(u"%1 ms"_s.arg(tempo.elapsed())));
    QCOMPARE(esito.aggiunti, 0);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QTEST(messaggi.ricevuti[0].testo, "testo");
    QCOMPARE(messaggi.ricevuti[0].dettaglio,
             dettaglio.isEmpty() ? QDir::toNativeSeparators(file)
                                 : QDir::toNativeSeparators(file) + u": "_s + dettaglio);
    QVERIFY(riepilogo.isEmpty());
    QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), treRecord);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(3));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
}

void TestImportaArchivio::aggiungiESegna()
{
    const EsitoAggiornamento esito = importa(copia2023, "Command2");
    QCOMPARE(riepilogo, u"Archivio dell'ANPR aggiornato al 16 maggio 2023.\nLuoghi nuovi: 8705.\n"
                        "Record cessati o cambiati da allora: 1; cambiati a mano, che restano come "
                        "sono: 1.\nRecord che restano come sono: 2.\nIl file è più vecchio dei "
                        "dati in uso, del 22 gennaio 2024: si aggiungono i luoghi che mancano, ma "
                        "i periodi di validità restano quelli in uso e i luoghi che quei dati "
                        "chiamano con un altro nome (0) non si aggiungono né si segnano."_s);
    // Poi i luoghi nuovi, per nome: fra questi MILANO, che l'archivio non ha.
    QVERIFY(
        elenco.startsWith(u"CALLIANO (B418) → CALLIANO MONFERRATO, in vigore dal 17 marzo "
                          "1861\nSOVIZZO (I879): cambiato a mano, resta com'è\nLuogo nuovo: "_s));
    QCOMPARE(elenco.count(u"\nLuogo nuovo: "_s), 8705);
    QVERIFY(elenco.contains(u"\nLuogo nuovo: MILANO (MI, F205)\n"_s));
    QVERIFY(!elenco.contains(u"Luogo nuovo: ROMA "_s));
    QVERIFY(segnaAttivo);
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QCOMPARE(esito.segnati, 1);
    QCOMPARE(esito.aggiunti, 8704); // non più CALLIANO MONFERRATO, già segnato

    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    QCOMPARE(lista.left(87), fixture::roma());
    QCOMPARE(lista.mid(87, 87), fixture::record({"005014", "CALLIANO MONFERRATO", "AT", "ASTI",
                                                 "PIEMONTE", "", "14031", "B418", "1392"}));
    QCOMPARE(lista.mid(2 * 87, 87), sovizzoCorretto);
    QCOMPARE(lista.size(), (3 + 8704) * 87);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(3 + 8704));
    // Più vecchio dei dati forniti: i periodi non tornano indietro.
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
    QVERIFY(!archivio.validitaImportata);
}

void TestImportaArchivio::validitaDopoIlRiavvio()
{
    // La copia del 2023 con un aggiornamento più recente dei dati forniti in una riga.
    QByteArray byte = fixture::leggi(copia2023);
    const QByteArray riga = "\"H579\",\"ROSSANO\"";
    const qsizetype inizio = byte.indexOf(riga);
    QVERIFY(inizio > 0);
    const qsizetype data = byte.indexOf("\"20", byte.indexOf("\"CS\"", inizio));
    byte.replace(data + 1, 10, "2025-06-01");
    const QString nuova = cartella->filePath(u"ANPR_archivio_comuni.csv"_s);
    fixture::scrivi(nuova, byte);

    const EsitoAggiornamento esito = importa(nuova, "Command1");
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QVERIFY(riepilogo.startsWith(u"Archivio dell'ANPR aggiornato al 1º giugno 2025."_s));
    QVERIFY(!riepilogo.contains(u"più vecchio"_s));
    QCOMPARE(esito.aggiunti, 8705);
    const QByteArray validita = fixture::leggi(cartella->filePath(u"validita"_s));
    // Con l'impronta dell'archivio che l'importazione ha scritto.
    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    QVERIFY(validita.startsWith(
        "CODICEFISCALE VALIDITA 4\nDATI\t2025-06-01\nARCHIVIO\t" +
        fixture::impost(qint16(lista.size() / 87)).toHex() + '\t' +
        QByteArray::number(lista.size()) + '\t' +
        QCryptographicHash::hash(lista, QCryptographicHash::Sha256).toHex() + "\nPERIODI\t"));
    // I periodi e poi i nomi del registro, tanti quanti il file ne dichiara.
    const QList<QByteArray> righe = validita.chopped(1).split('\n');
    const qsizetype periodi = righe[3].split('\t').last().toLongLong();
    QCOMPARE(righe[4 + periodi].split('\t').first(), QByteArray("NOMI"));
    QCOMPARE(righe.size(), 5 + periodi + righe[4 + periodi].split('\t').last().toLongLong());
    QVERIFY(validita.contains("\nA952\t1927-01-12\t\tBZ\tBOLZANO\tBOZEN\n"));
    QVERIFY(
        validita.contains("\nH579\t1861-03-17\t2018-03-30\tROSSANO (FINO AL 2018)\tCS\t078108\n"));
    QVERIFY(validita.contains("\nM403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n"));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita.nuovo"_s)));

    // Dopo un riavvio: gli stessi periodi, e il giorno dei dati è quello del file.
    Archivio riavviato(cartella->path());
    QVERIFY(caricaArchivio(riavviato, [](const Esito&) { return false; }));
    QCOMPARE(caricaValiditaImportata(riavviato), QString());
    QVERIFY(riavviato.validitaImportata);
    QCOMPARE(*riavviato.validitaImportata, *archivio.validitaImportata);
    QCOMPARE(tabellaFornita::giornoDatiInUso(riavviato), QDate(2025, 6, 1));
    const LuoghiNoti& luoghi = tabellaFornita::luoghiInUso(riavviato);
    QCOMPARE(luoghi.value(u"H579"_s).validita.ultimoGiorno(), QDate(2018, 3, 30));
    QCOMPARE(luoghi.value(u"M403"_s).validita.primoGiorno(), QDate(2018, 3, 31));

    // Un file dello stesso giorno, importato di nuovo, non trova più niente da aggiungere.
    QCOMPARE(importa(nuova, "Command1").aggiunti, 0);
    QVERIFY(!riepilogo.contains(u"più vecchio"_s));
}

void TestImportaArchivio::annulla()
{
    const EsitoAggiornamento esito = importa(copia2023, "Command3");
    QCOMPARE(esito.aggiunti, 0);
    QCOMPARE(esito.segnati, 0);
    QVERIFY(!riepilogo.isEmpty());
    QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), treRecord);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(3));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
}

QTEST_MAIN(TestImportaArchivio)
#include "tst_importaarchivio.moc"
