#include "caricamento.h"
#include "fixture.h"
#include "riletto.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

// Ogni modifica dell'archivio viene interrotta a ogni suo passo, uccidendo il processo che la
// esegue; l'archivio che si ricarica dopo deve essere quello vecchio o quello nuovo, byte per byte.
class TestInterruzione : public QObject
{
    Q_OBJECT

private slots:
    void ogniPasso_data();
    void ogniPasso();
    void scritturaAMeta();

private:
    struct Esecuzione
    {
        int uscita;
        QStringList passi;
    };
    static Esecuzione esegui(const QString& cartella, const QString& operazione,
                             const QString& numeroPasso);
    static void prepara(const QString& cartella);
};

namespace {
const QByteArray nuovo =
    fixture::record({"099999", "NUOVO", "NV", "NUOVA", "NUOVA", "", "", "Z999", "1"});
const QByteArray secondo =
    fixture::record({"", "SECONDO (FINO AL 1950)", "NV", "NUOVA", "NUOVA", "", "", "Z998", ""});
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
} // namespace

void TestInterruzione::prepara(const QString& cartella)
{
    fixture::scrivi(cartella + "/lista", vecchio);
    fixture::scrivi(cartella + "/impost", fixture::impost(3));
    // Un canc rimasto da una cancellazione interrotta, più lungo del nuovo lista.
    fixture::scrivi(cartella + "/canc", vecchio + vecchio);
}

TestInterruzione::Esecuzione TestInterruzione::esegui(const QString& cartella,
                                                      const QString& operazione,
                                                      const QString& numeroPasso)
{
    QProcess processo;
    processo.start(QStringLiteral(INTERROMPI), {cartella, operazione, numeroPasso});
    if (!processo.waitForFinished(20000))
        return {-1, {}};
    // Su Windows le righe di interrompi finiscono in CRLF.
    const QString uscita = QString::fromLocal8Bit(processo.readAllStandardOutput()).remove(u'\r');
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            uscita.split(u'\n', Qt::SkipEmptyParts)};
}

void TestInterruzione::ogniPasso_data()
{
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("passoDecisivo"); // prima di questo passo l'archivio è ancora vecchio
    QTest::addColumn<QByteArray>("dopo");
    QTest::newRow("inserimento") << "aggiungi"
                                 << "scrivi impost" << vecchio + nuovo;
    QTest::newRow("modifica") << "sostituisci"
                              << "scrivi lista" << fixture::roma() + nuovo + fixture::callianoTn();
    QTest::newRow("aggiornamento con la tabella fornita")
        << "aggiorna"
        << "scrivi impost" << vecchio + nuovo + secondo;
    QTest::newRow("cancellazione") << "elimina"
                                   << "sostituisci canc" << fixture::roma() + fixture::callianoTn();
}

void TestInterruzione::ogniPasso()
{
    QFETCH(QString, operazione);
    QFETCH(QString, passoDecisivo);
    QFETCH(QByteArray, dopo);

    QTemporaryDir completa;
    prepara(completa.path());
    const Esecuzione intera = esegui(completa.path(), operazione, QString());
    QCOMPARE(intera.uscita, 0);
    QCOMPARE(recordRiletti(completa.path()), dopo);
    QVERIFY2(intera.passi.contains(passoDecisivo), qPrintable(intera.passi.join(", ")));
    QVERIFY(intera.passi.size() >= 3);

    bool giaDecisivo = false;
    for (qsizetype numero = 1; numero <= intera.passi.size(); ++numero) {
        const QString& passo = intera.passi[numero - 1];
        giaDecisivo = giaDecisivo || passo == passoDecisivo;
        QTemporaryDir cartella;
        prepara(cartella.path());
        QCOMPARE(esegui(cartella.path(), operazione, QString::number(numero)).uscita, 42);
        // Il processo è morto all'inizio del passo: fino al passo decisivo compreso non è
        // cambiato niente; dopo, la modifica è già tutta sul disco.
        const QByteArray atteso = giaDecisivo && passo != passoDecisivo ? dopo : vecchio;
        QVERIFY2(recordRiletti(cartella.path()) == atteso, qPrintable(passo));
        // Il blocco lasciato dal processo morto non ferma la modifica seguente.
        QCOMPARE(esegui(cartella.path(), operazione, QString()).uscita, 0);
    }
}

void TestInterruzione::scritturaAMeta()
{
    // Un limite alla lunghezza dei file ferma la scrittura del record nuovo a metà, come un disco
    // che si riempie: il sistema accetta i primi byte senza errore e rifiuta i seguenti.
    if (QStandardPaths::findExecutable(QStringLiteral("sh")).isEmpty())
        QSKIP("serve una shell POSIX per il limite alla lunghezza dei file");
    QTemporaryDir cartella;
    QByteArray cinque = vecchio + fixture::roma() + fixture::callianoAt();
    fixture::scrivi(cartella.filePath("lista"), cinque);
    fixture::scrivi(cartella.filePath("impost"), fixture::impost(5));

    // 1 blocco da 512 byte: il sesto record va dal byte 435 al 521.
    QProcess processo;
    processo.start(QStringLiteral("sh"),
                   {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$1\" aggiungi",
                    QStringLiteral(INTERROMPI), cartella.path()});
    QVERIFY(processo.waitForFinished(20000));
    const QString errore = QString::fromLocal8Bit(processo.readAllStandardError());
    QCOMPARE(processo.exitCode(), 3);
    const QString motivo =
        QString::fromStdString(std::make_error_code(std::errc::file_too_large).message());
    QVERIFY2(errore.contains(motivo) && errore.contains(cartella.filePath("lista")),
             qPrintable(errore));
    QCOMPARE(fixture::leggi(cartella.filePath("lista")), cinque);
    QCOMPARE(fixture::leggi(cartella.filePath("impost")), fixture::impost(5));
}

QTEST_GUILESS_MAIN(TestInterruzione)
#include "tst_interruzione.moc"
