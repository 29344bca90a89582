#include "caricamento.h"
#include "fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Ogni modifica dell'archivio viene interrotta a ogni suo passo, uccidendo il processo che la
// esegue; l'archivio che si ricarica dopo deve essere quello vecchio o quello nuovo, byte per byte.
class TestInterruzione : public QObject
{
    Q_OBJECT

private slots:
    void ogniPasso_data();
    void ogniPasso();

private:
    struct Esecuzione
    {
        int uscita;
        QStringList passi;
    };
    static Esecuzione esegui(const QString& cartella, const QString& operazione,
                             const QString& passo);
    static void prepara(const QString& cartella);
    static QByteArray ricarica(const QString& cartella);
};

namespace {
const QByteArray nuovo =
    fixture::record({"099999", "NUOVO", "NV", "NUOVA", "NUOVA", "", "", "Z999", "1"});
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
} // namespace

void TestInterruzione::prepara(const QString& cartella)
{
    fixture::scrivi(cartella + "/lista", vecchio);
    fixture::scrivi(cartella + "/impost", fixture::impost(3));
    // Un canc rimasto da una cancellazione interrotta, più lungo del nuovo lista.
    fixture::scrivi(cartella + "/canc", vecchio + vecchio);
}

TestInterruzione::Esecuzione
TestInterruzione::esegui(const QString& cartella, const QString& operazione, const QString& passo)
{
    QProcess processo;
    processo.start(QStringLiteral(INTERROMPI), {cartella, operazione, passo});
    if (!processo.waitForFinished(20000))
        return {-1, {}};
    // Su Windows le righe di interrompi finiscono in CRLF.
    const QString uscita = QString::fromLocal8Bit(processo.readAllStandardOutput()).remove(u'\r');
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            uscita.split(u'\n', Qt::SkipEmptyParts)};
}

QByteArray TestInterruzione::ricarica(const QString& cartella)
{
    Archivio archivio{cartella, {}};
    if (!caricaArchivio(archivio, [](const Esito&) { return false; }))
        return QByteArray("<non caricato>");
    QByteArray byte;
    for (int i = 1; i <= archivio.numComuni(); ++i)
        byte += archivio.tabComuni.riga(i).inByte();
    return byte;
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
    QCOMPARE(ricarica(completa.path()), dopo);
    QVERIFY2(intera.passi.contains(passoDecisivo), qPrintable(intera.passi.join(", ")));
    QVERIFY(intera.passi.size() >= 3);

    bool giaDecisivo = false;
    for (const QString& passo : intera.passi) {
        giaDecisivo = giaDecisivo || passo == passoDecisivo;
        QTemporaryDir cartella;
        prepara(cartella.path());
        QCOMPARE(esegui(cartella.path(), operazione, passo).uscita, 42);
        // Il processo è morto all'inizio del passo: fino al passo decisivo compreso non è
        // cambiato niente; dopo, la modifica è già tutta sul disco.
        const QByteArray atteso = giaDecisivo && passo != passoDecisivo ? dopo : vecchio;
        QVERIFY2(ricarica(cartella.path()) == atteso, qPrintable(passo));
    }
}

QTEST_GUILESS_MAIN(TestInterruzione)
#include "tst_interruzione.moc"
