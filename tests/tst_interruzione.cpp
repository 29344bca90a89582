#include "archivio/caricamento.h"
#include "archivio/scrittura.h"
#include "fixture.h"
#include "riletto.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

using namespace Qt::StringLiterals;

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
        QString errore;           // lo stderr del processo, o perché non è finito da sé
    };
    static Esecuzione esegui(const QString& cartella, const QString& operazione,
                             const QString& numeroPasso);
    // I file dell'archivio e, se non sono nulli, un lista.lock, un validita e un validita.nuovo
    // con quei byte.
    static void prepara(const QString& cartella, const QByteArray& blocco,
                        const QByteArray& validita = {}, const QByteArray& validitaNuova = {});
};

namespace {
const QByteArray nuovo =
    fixture::record({"099999", "NUOVO", "NV", "NUOVA", "NUOVA", "", "", "Z999", "1"});
const QByteArray secondo =
    fixture::record({"", "SECONDO (FINO AL 1950)", "NV", "NUOVA", "NUOVA", "", "", "Z998", ""});
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();

// Il file validita che un'importazione scrive insieme a lista, con l'impronta di quella lista.
QByteArray validitaDi(const QByteArray& lista, const QByteArray& giornoEPeriodi)
{
    const QByteArray periodi = giornoEPeriodi.sliced(10);
    return "CODICEFISCALE VALIDITA 4\nDATI\t" + giornoEPeriodi.first(10) + "\nARCHIVIO\t" +
           fixture::impost(qint16(lista.size() / 87)).toHex() + '\t' +
           QByteArray::number(lista.size()) + '\t' +
           QCryptographicHash::hash(lista, QCryptographicHash::Sha256).toHex() + "\nPERIODI\t" +
           QByteArray::number(periodi.count('\n')) + '\n' + periodi + "NOMI\t0\n";
}

// Lo stesso senza la riga dell'impronta, per confrontare i periodi di due importazioni.
QByteArray senzaImpronta(const QByteArray& validita)
{
    QList<QByteArray> righe = validita.split('\n');
    righe.removeIf([](const QByteArray& riga) { return riga.startsWith("ARCHIVIO\t"); });
    return righe.join('\n');
}

// Il giorno dei periodi in vigore dopo un riavvio, "forniti" se sono quelli forniti, o la nota di
// un file che non si legge.
QString periodiRiletti(const QString& cartella)
{
    Archivio archivio{cartella, {}};
    if (!caricaArchivio(archivio, [](const Esito&) { return false; }))
        return QStringLiteral("<non caricato>");
    if (const QString nota = caricaValiditaImportata(archivio); !nota.isEmpty())
        return nota;
    return archivio.validitaImportata ? archivio.validitaImportata->giornoDati.toString(Qt::ISODate)
                                      : QStringLiteral("forniti");
}

} // namespace

void TestInterruzione::prepara(const QString& cartella, const QByteArray& blocco,
                               const QByteArray& validita, const QByteArray& validitaNuova)
{
    fixture::scrivi(cartella + "/lista", vecchio);
    fixture::scrivi(cartella + "/impost", fixture::impost(3));
    // Un canc rimasto da una cancellazione interrotta, più lungo del nuovo lista.
    fixture::scrivi(cartella + "/canc", vecchio + vecchio);
    if (!blocco.isNull())
        fixture::scrivi(cartella + "/lista.lock", blocco);
    if (!validita.isNull())
        fixture::scrivi(cartella + "/validita", validita);
    if (!validitaNuova.isNull())
        fixture::scrivi(cartella + "/validita.nuovo", validitaNuova);
}

TestInterruzione::Esecuzione TestInterruzione::esegui(const QString& cartella,
                                                      const QString& operazione,
                                                      const QString& numeroPasso)
{
    QProcess processo;
    for (int tentativo = 1;; ++tentativo) {
        processo.start(QStringLiteral(INTERROMPI), {cartella, operazione, numeroPasso});
        // Sotto Wine, su una macchina carica, un processo può metterci parecchi secondi a partire.
        if (processo.waitForFinished(60000))
            break;
        const QByteArray passi = processo.readAllStandardOutput();
        processo.kill();
        processo.waitForFinished();
        // Un processo che non ha cominciato la modifica non ha toccato l'archivio: se è rimasto
        // fermo all'avvio si riprova, una volta sola. Uno fermo a metà è un errore.
        if (passi.isEmpty() && tentativo == 1) {
            qWarning("interrompi fermo all'avvio per 60 s (%s): si riprova",
                     qPrintable(processo.errorString()));
            continue;
        }
        return {-1,
                {},
                -1,
                QStringLiteral("non finito in 60 s, dopo i passi: %1")
                    .arg(QString::fromLocal8Bit(passi).simplified())};
    }
    // Su Windows le righe di interrompi finiscono in CRLF.
    const QString uscita = QString::fromLocal8Bit(processo.readAllStandardOutput()).remove(u'\r');
    QStringList righe = uscita.split(u'\n', Qt::SkipEmptyParts);
    qint64 millisecondi = -1;
    if (!righe.isEmpty() && righe.last().startsWith(u"millisecondi "))
        millisecondi = righe.takeLast().section(u' ', 1).toLongLong();
    const bool normale = processo.exitStatus() == QProcess::NormalExit;
    QString errore = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
    if (!normale)
        errore.prepend(
            QStringLiteral("terminato da un errore (codice %1): ").arg(processo.exitCode()));
    return {normale ? processo.exitCode() : -1, righe, millisecondi, errore};
}

void TestInterruzione::ogniPasso_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("passoDecisivo"); // prima di questo passo l'archivio è ancora vecchio
    QTest::addColumn<QByteArray>("dopo");
    QTest::addColumn<QByteArray>("blocco"); // il lista.lock che c'è già, se non è nullo
    // validita e validita.nuovo che ci sono già, se non sono nulli, e validita dopo la modifica.
    QTest::addColumn<QByteArray>("validitaPrima");
    QTest::addColumn<QByteArray>("nuovoPrima");
    QTest::addColumn<QByteArray>("validitaDopo");
    // Il giorno dei periodi in vigore con l'archivio vecchio e con quello nuovo.
    QTest::addColumn<QString>("periodiPrima");
    QTest::addColumn<QString>("periodiDopo");
    struct Operazione
    {
        const char* nome;
        const char* argomento;
        const char* passoDecisivo;
        QByteArray dopo;
        QByteArray validitaPrima = {};
        QByteArray nuovoPrima = {};
        QByteArray validitaDopo = {};
        const char* periodiPrima = "forniti";
        const char* periodiDopo = "forniti";
    };
    const QByteArray importato = fixture::roma() + secondo + fixture::callianoTn() + nuovo;
    const QByteArray periodiImportati = "2025-06-01Z999\t2020-01-01\t\tNUOVO\tNV\t099999\n";
    const QByteArray validitaImportata = validitaDi(importato, periodiImportati);
    const QByteArray validitaVecchia = "CODICEFISCALE VALIDITA 1\nDATI\t2024-01-22\n";
    const Operazione operazioni[] = {
        {"inserimento", "aggiungi", "scrivi impost", vecchio + nuovo},
        {"modifica", "sostituisci", "scrivi lista",
         fixture::roma() + nuovo + fixture::callianoTn()},
        {"aggiornamento con la tabella fornita", "aggiorna", "scrivi impost",
         vecchio + nuovo + secondo},
        {"cancellazione", "elimina", "sostituisci canc", fixture::roma() + fixture::callianoTn()},
        {"importazione dell'archivio dell'ANPR",
         "importa",
         "sostituisci canc",
         importato,
         {},
         {},
         validitaImportata,
         "forniti",
         "2025-06-01"},
        {"importazione dell'archivio dell'ANPR su un'importazione di prima",
         "importa",
         "sostituisci canc",
         importato,
         validitaVecchia,
         {},
         validitaImportata,
         "2024-01-22",
         "2025-06-01"},
        // Un'importazione interrotta dopo aver sostituito lista: i suoi periodi sono già in
        // vigore, la modifica li mette al loro posto prima di cambiare lista.
        {"inserimento dopo un'importazione interrotta", "aggiungi", "scrivi impost",
         vecchio + nuovo, validitaVecchia, validitaDi(vecchio, periodiImportati),
         validitaDi(vecchio, periodiImportati), "2025-06-01", "2025-06-01"},
        // Interrotta prima: i periodi in vigore restano quelli di validita.
        {"inserimento dopo un'importazione interrotta prima di lista", "aggiungi", "scrivi impost",
         vecchio + nuovo, validitaVecchia, validitaDi(vecchio + nuovo, periodiImportati),
         validitaVecchia, "2024-01-22", "2024-01-22"},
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
                << blocco.byte << operazione.validitaPrima << operazione.nuovoPrima
                << operazione.validitaDopo << QString::fromLatin1(operazione.periodiPrima)
                << QString::fromLatin1(operazione.periodiDopo);
}

void TestInterruzione::ogniPasso()
{
    QFETCH(QString, operazione);
    QFETCH(QString, passoDecisivo);
    QFETCH(QByteArray, dopo);
    QFETCH(QByteArray, blocco);
    QFETCH(QByteArray, validitaPrima);
    QFETCH(QByteArray, nuovoPrima);
    QFETCH(QByteArray, validitaDopo);
    QFETCH(QString, periodiPrima);
    QFETCH(QString, periodiDopo);
    // Il file validita c'è tutto, di prima o di dopo, o non c'è come prima.
    const auto validitaIntera = [&](const QString& cartella) {
        const QString file = cartella + QStringLiteral("/validita");
        if (!QFile::exists(file))
            return validitaPrima.isNull();
        const QByteArray byte = fixture::leggi(file);
        return byte == validitaPrima || byte == validitaDopo;
    };

    QTemporaryDir completa;
    prepara(completa.path(), blocco, validitaPrima, nuovoPrima);
    QCOMPARE(periodiRiletti(completa.path()), periodiPrima);
    const Esecuzione intera = esegui(completa.path(), operazione, QString());
    QVERIFY2(intera.uscita == 0, qPrintable(intera.errore));
    QCOMPARE(recordRiletti(completa.path()), dopo);
    QCOMPARE(fixture::leggi(completa.filePath("validita")),
             validitaDopo.isNull() ? QByteArray("<mancante>") : validitaDopo);
    QVERIFY(!QFile::exists(completa.filePath("validita.nuovo")));
    QCOMPARE(periodiRiletti(completa.path()), periodiDopo);
    QVERIFY2(intera.passi.contains(passoDecisivo), qPrintable(intera.passi.join(", ")));
    QVERIFY(intera.passi.size() >= 3);

    bool giaDecisivo = false;
    for (qsizetype numero = 1; numero <= intera.passi.size(); ++numero) {
        const QString& passo = intera.passi[numero - 1];
        giaDecisivo = giaDecisivo || passo == passoDecisivo;
        QTemporaryDir cartella;
        prepara(cartella.path(), blocco, validitaPrima, nuovoPrima);
        const Esecuzione uccisa = esegui(cartella.path(), operazione, QString::number(numero));
        QVERIFY2(uccisa.uscita == 42, qPrintable(passo + u": "_s + uccisa.errore));
        // Il processo è morto all'inizio del passo: fino al passo decisivo compreso non è
        // cambiato niente; dopo, la modifica è già tutta sul disco. Dopo un riavvio i periodi in
        // vigore sono quelli dello stesso archivio.
        const bool cambiato = giaDecisivo && passo != passoDecisivo;
        QVERIFY2(recordRiletti(cartella.path()) == (cambiato ? dopo : vecchio), qPrintable(passo));
        QVERIFY2(validitaIntera(cartella.path()), qPrintable(passo));
        const QString periodi = periodiRiletti(cartella.path());
        QVERIFY2(periodi == (cambiato ? periodiDopo : periodiPrima),
                 qPrintable(passo + u": "_s + periodi));
        // Il blocco lasciato dal processo morto non ferma la modifica seguente, e nemmeno la fa
        // aspettare: conta il tempo della modifica, non quello dell'avvio del processo.
        const Esecuzione seguente = esegui(cartella.path(), operazione, QString());
        QVERIFY2(seguente.uscita == 0, qPrintable(passo + u": "_s + seguente.errore));
        QVERIFY2(seguente.millisecondi >= 0 &&
                     seguente.millisecondi < ScritturaArchivio::attesaBlocco / 2,
                 qPrintable(QStringLiteral("%1: %2 ms").arg(passo).arg(seguente.millisecondi)));
        QVERIFY2(!QFile::exists(cartella.filePath("lista.lock")), qPrintable(passo));
        // La modifica seguente lascia validita al suo posto, con i periodi di dopo.
        QVERIFY2(!QFile::exists(cartella.filePath("validita.nuovo")), qPrintable(passo));
        QVERIFY2(periodiRiletti(cartella.path()) == periodiDopo, qPrintable(passo));
        if (!validitaDopo.isNull())
            QVERIFY2(senzaImpronta(fixture::leggi(cartella.filePath("validita"))) ==
                         senzaImpronta(validitaDopo),
                     qPrintable(passo));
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
