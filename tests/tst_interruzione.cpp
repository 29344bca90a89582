#include "archivio/caricamento.h"
#include "archivio/scrittura.h"
#include "fixture.h"
#include "riletto.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

// Ogni modifica dell'archivio viene interrotta a ogni suo passo, uccidendo il processo che la
// esegue; l'archivio che si ricarica dopo deve essere quello vecchio o quello nuovo, byte per byte,
// e il blocco del processo ucciso non fa attendere la modifica seguente.
class TestInterruzione : public QObject
{
    Q_OBJECT

private slots:
    void ogniPasso_data();
    void ogniPasso();
    void scritturaAMeta_data();
    void scritturaAMeta();

private:
    struct Esecuzione
    {
        int uscita;
        QStringList passi;
        qint64 millisecondi = -1; // quanto è durata la modifica dentro il processo
    };
    static Esecuzione esegui(const QString& cartella, const QString& operazione,
                             const QString& numeroPasso);
    // I file dell'archivio e, se blocco non è nullo, un lista.lock con quei byte.
    static void prepara(const QString& cartella, const QByteArray& blocco);
};

namespace {
const QByteArray nuovo =
    fixture::record({"099999", "NUOVO", "NV", "NUOVA", "NUOVA", "", "", "Z999", "1"});
const QByteArray secondo =
    fixture::record({"", "SECONDO (FINO AL 1950)", "NV", "NUOVA", "NUOVA", "", "", "Z998", ""});
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
} // namespace

void TestInterruzione::prepara(const QString& cartella, const QByteArray& blocco)
{
    fixture::scrivi(cartella + "/lista", vecchio);
    fixture::scrivi(cartella + "/impost", fixture::impost(3));
    // Un canc rimasto da una cancellazione interrotta, più lungo del nuovo lista.
    fixture::scrivi(cartella + "/canc", vecchio + vecchio);
    if (!blocco.isNull())
        fixture::scrivi(cartella + "/lista.lock", blocco);
}

TestInterruzione::Esecuzione TestInterruzione::esegui(const QString& cartella,
                                                      const QString& operazione,
                                                      const QString& numeroPasso)
{
    QProcess processo;
    processo.start(QStringLiteral(INTERROMPI), {cartella, operazione, numeroPasso});
    // Sotto Wine, su una macchina carica, un processo può metterci parecchi secondi a partire.
    if (!processo.waitForFinished(60000))
        return {-1, {}};
    // Su Windows le righe di interrompi finiscono in CRLF.
    const QString uscita = QString::fromLocal8Bit(processo.readAllStandardOutput()).remove(u'\r');
    QStringList righe = uscita.split(u'\n', Qt::SkipEmptyParts);
    qint64 millisecondi = -1;
    if (!righe.isEmpty() && righe.last().startsWith(u"millisecondi "))
        millisecondi = righe.takeLast().section(u' ', 1).toLongLong();
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1, righe,
            millisecondi};
}

void TestInterruzione::ogniPasso_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("passoDecisivo"); // prima di questo passo l'archivio è ancora vecchio
    QTest::addColumn<QByteArray>("dopo");
    QTest::addColumn<QByteArray>("blocco");   // il lista.lock che c'è già, se non è nullo
    QTest::addColumn<QByteArray>("validita"); // il file validita che la modifica scrive, o nullo
    struct Operazione
    {
        const char* nome;
        const char* argomento;
        const char* passoDecisivo;
        QByteArray dopo;
        QByteArray validita = {};
    };
    const Operazione operazioni[] = {
        {"inserimento", "aggiungi", "scrivi impost", vecchio + nuovo},
        {"modifica", "sostituisci", "scrivi lista",
         fixture::roma() + nuovo + fixture::callianoTn()},
        {"aggiornamento con la tabella fornita", "aggiorna", "scrivi impost",
         vecchio + nuovo + secondo},
        {"cancellazione", "elimina", "sostituisci canc", fixture::roma() + fixture::callianoTn()},
        {"importazione dell'archivio dell'ANPR", "importa", "sostituisci canc",
         fixture::roma() + secondo + fixture::callianoTn() + nuovo,
         "CODICEFISCALE VALIDITA 1\nDATI\t2025-06-01\nZ999\t2020-01-01\t\tNUOVO\tNV\t099999\n"},
    };
    // Un lista.lock vuoto è quello di una copia uccisa fra la sua creazione e la scrittura del
    // contenuto; uno che non si capisce, quello di chissà chi.
    const struct
    {
        const char* nome;
        QByteArray byte;
    } blocchi[] = {{"", QByteArray()},
                   {", con un blocco vuoto lasciato", QByteArray("")},
                   {", con un blocco illeggibile lasciato", QByteArray("\xFF\xFE??\n")}};
    for (const Operazione& operazione : operazioni)
        for (const auto& blocco : blocchi)
            QTest::addRow("%s%s", operazione.nome, blocco.nome)
                << operazione.argomento << operazione.passoDecisivo << operazione.dopo
                << blocco.byte << operazione.validita;
}

void TestInterruzione::ogniPasso()
{
    QFETCH(QString, operazione);
    QFETCH(QString, passoDecisivo);
    QFETCH(QByteArray, dopo);
    QFETCH(QByteArray, blocco);
    QFETCH(QByteArray, validita);
    // Il file validita c'è tutto o non c'è ancora.
    const auto validitaIntera = [&](const QString& cartella) {
        const QString file = cartella + QStringLiteral("/validita");
        return validita.isNull() ? !QFile::exists(file)
                                 : !QFile::exists(file) || fixture::leggi(file) == validita;
    };

    QTemporaryDir completa;
    prepara(completa.path(), blocco);
    const Esecuzione intera = esegui(completa.path(), operazione, QString());
    QCOMPARE(intera.uscita, 0);
    QCOMPARE(recordRiletti(completa.path()), dopo);
    QVERIFY(validitaIntera(completa.path()) &&
            QFile::exists(completa.filePath("validita")) == !validita.isNull());
    QVERIFY2(intera.passi.contains(passoDecisivo), qPrintable(intera.passi.join(", ")));
    QVERIFY(intera.passi.size() >= 3);

    bool giaDecisivo = false;
    for (qsizetype numero = 1; numero <= intera.passi.size(); ++numero) {
        const QString& passo = intera.passi[numero - 1];
        giaDecisivo = giaDecisivo || passo == passoDecisivo;
        QTemporaryDir cartella;
        prepara(cartella.path(), blocco);
        QCOMPARE(esegui(cartella.path(), operazione, QString::number(numero)).uscita, 42);
        // Il processo è morto all'inizio del passo: fino al passo decisivo compreso non è
        // cambiato niente; dopo, la modifica è già tutta sul disco.
        const QByteArray atteso = giaDecisivo && passo != passoDecisivo ? dopo : vecchio;
        QVERIFY2(recordRiletti(cartella.path()) == atteso, qPrintable(passo));
        QVERIFY2(validitaIntera(cartella.path()), qPrintable(passo));
        // Il blocco lasciato dal processo morto non ferma la modifica seguente, e nemmeno la fa
        // aspettare: conta il tempo della modifica, non quello dell'avvio del processo.
        const Esecuzione seguente = esegui(cartella.path(), operazione, QString());
        QCOMPARE(seguente.uscita, 0);
        QVERIFY2(seguente.millisecondi >= 0 &&
                     seguente.millisecondi < ScritturaArchivio::attesaBlocco / 2,
                 qPrintable(QStringLiteral("%1: %2 ms").arg(passo).arg(seguente.millisecondi)));
        QVERIFY2(!QFile::exists(cartella.filePath("lista.lock")), qPrintable(passo));
        if (!validita.isNull())
            QVERIFY2(fixture::leggi(cartella.filePath("validita")) == validita, qPrintable(passo));
    }
}

void TestInterruzione::scritturaAMeta_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<bool>("segnaleIgnoratoDallaShell");
    QTest::addColumn<QByteArray>("lista");
    QTest::addColumn<QString>("fileInErrore");
    // 1 blocco da 512 byte. Cinque record: il sesto va dal byte 435 al 521. Sette: il canc della
    // cancellazione, di sei, arriva al byte 522.
    const QByteArray cinque = vecchio + fixture::roma() + fixture::callianoAt();
    const QByteArray sette = cinque + fixture::callianoTn() + fixture::roma();
    QTest::newRow("inserimento, SIGXFSZ ignorato dalla shell")
        << "aggiungi" << true << cinque << "lista";
    // Senza la shell è il programma stesso a non lasciarsi terminare dal segnale.
    QTest::newRow("inserimento") << "aggiungi" << false << cinque << "lista";
    QTest::newRow("aggiornamento") << "aggiorna" << false << cinque << "lista";
    QTest::newRow("cancellazione") << "elimina" << false << sette << "canc";
}

void TestInterruzione::scritturaAMeta()
{
    // Un limite alla lunghezza dei file ferma la scrittura a metà, come un disco che si riempie:
    // il sistema accetta i primi byte senza errore e rifiuta i seguenti con EFBIG, e il segnale
    // SIGXFSZ che li accompagna non deve terminare il programma con i file a metà.
    QFETCH(QString, operazione);
    QFETCH(bool, segnaleIgnoratoDallaShell);
    QFETCH(QByteArray, lista);
    QFETCH(QString, fileInErrore);
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("serve una shell POSIX per il limite alla lunghezza dei file");
#ifdef Q_OS_WIN
    if (!segnaleIgnoratoDallaShell)
        QSKIP("su Windows il programma non riceve SIGXFSZ");
#endif
    QTemporaryDir cartella;
    fixture::scrivi(cartella.filePath("lista"), lista);
    const QByteArray impost = fixture::impost(qint16(lista.size() / 87));
    fixture::scrivi(cartella.filePath("impost"), impost);

    const QString comando = QStringLiteral("%1ulimit -f 1 && exec \"$0\" \"$1\" \"$2\"")
                                .arg(segnaleIgnoratoDallaShell ? "trap '' XFSZ; " : "");
    QProcess processo;
    processo.start(QStringLiteral("sh"),
                   {"-c", comando, QStringLiteral(INTERROMPI), cartella.path(), operazione});
    QVERIFY(processo.waitForFinished(20000));
    const QString errore = QString::fromLocal8Bit(processo.readAllStandardError());
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processo.exitCode(), 3);
    const QString motivo =
        QString::fromStdString(std::make_error_code(std::errc::file_too_large).message());
    QVERIFY2(errore.contains(motivo) && errore.contains(cartella.filePath(fileInErrore)),
             qPrintable(errore));
    QCOMPARE(fixture::leggi(cartella.filePath("lista")), lista);
    QCOMPARE(fixture::leggi(cartella.filePath("impost")), impost);
    QVERIFY(!QFile::exists(cartella.filePath("canc")));
    QVERIFY(!QFile::exists(cartella.filePath("lista.lock")));
}

QTEST_GUILESS_MAIN(TestInterruzione)
#include "tst_interruzione.moc"
