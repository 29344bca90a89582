#include "caricamento.h"
#include "fixture.h"
#include "modifiche.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

// Nomi dell'archivio occupati da qualcosa che non è il file atteso: collegamenti, cartelle, FIFO,
// dispositivi, un impost sparito. Dopo ogni caso si guardano i byte di ogni file, anche quelli
// del file a cui porta un collegamento.
class TestFileOstili : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ogniCaso_data();
    void ogniCaso();

private:
    QString file(const QString& nome) const { return cartella->filePath(nome); }
    // Mette al posto di nome la cosa del tipo dato; se il sistema non la sa fare, il perché.
    QString prepara(const QString& nome, const QString& tipo, const QString& bersaglio);

    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<QTemporaryDir> fuori; // una cartella diversa da quella dell'archivio
};

namespace {
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
const QByteArray nuovo = fixture::record({"", "NUOVO", "NV", "NUOVA", "NUOVA"});
const QByteArray esterni = "DATI DI UN ALTRO PROGRAMMA";
const QString mancante = QStringLiteral("<mancante>");
} // namespace

void TestFileOstili::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    fuori = std::make_unique<QTemporaryDir>();
    fixture::scrivi(file("lista"), vecchio);
    fixture::scrivi(file("impost"), fixture::impost(3));
    fixture::scrivi(fuori->filePath("bersaglio"), esterni);
}

QString TestFileOstili::prepara(const QString& nome, const QString& tipo, const QString& bersaglio)
{
    namespace fs = std::filesystem;
    const fs::path percorso(file(nome).toStdU16String());
    // Un collegamento da lista o da impost porta a una copia del loro contenuto, fuori.
    if (nome != u"canc" && bersaglio == u"fuori")
        fixture::scrivi(fuori->filePath("bersaglio"), fixture::leggi(file(nome)));
    const QString destinazione = bersaglio == u"fuori"     ? fuori->filePath("bersaglio")
                                 : bersaglio == u"assente" ? fuori->filePath("assente")
                                 : bersaglio == u"zero"    ? QStringLiteral("/dev/zero")
                                                           : file(bersaglio);
    const fs::path versoDestinazione(destinazione.toStdU16String());

    std::error_code errore;
    fs::remove(percorso, errore);
    if (tipo == u"simbolico") {
        if (bersaglio == u"zero" && !QFileInfo::exists(destinazione))
            return QStringLiteral("nessun dispositivo /dev/zero");
        fs::create_symlink(versoDestinazione, percorso, errore);
        if (errore)
            return QStringLiteral("il sistema non crea collegamenti simbolici");
    } else if (tipo == u"fisico") {
        fs::create_hard_link(versoDestinazione, percorso, errore);
        if (errore)
            return QStringLiteral("il sistema non crea collegamenti fisici");
    } else if (tipo == u"cartella") {
        fs::create_directory(percorso, errore);
    } else if (tipo == u"fifo") {
        if (QProcess::execute(QStringLiteral("mkfifo"), {file(nome)}) != 0)
            return QStringLiteral("il sistema non crea FIFO");
    } else if (tipo == u"vuoto") {
        fixture::scrivi(file(nome), {});
    }
    return errore ? QString::fromStdString(errore.message()) : QString();
}

void TestFileOstili::ogniCaso_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tipo");      // simbolico, fisico, cartella, fifo, mancante, vuoto
    QTest::addColumn<QString>("bersaglio"); // dove porta un collegamento
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("esito");    // fatta, rifiutata, o il motivo del caricamento fallito
    QTest::addColumn<QByteArray>("lista"); // i byte attesi dopo, seguendo i collegamenti
    QTest::addColumn<QByteArray>("impost");
    QTest::addColumn<QByteArray>("esterno"); // il file a cui porta il collegamento, fuori
    QTest::addColumn<bool>("collegamento");  // il nome è ancora un collegamento simbolico

    const QByteArray cancellato = fixture::roma() + fixture::callianoTn();
    const QByteArray tre = fixture::impost(3);
    const QByteArray due = fixture::impost(2);
    const QByteArray intatto = esterni;

    // canc: la cancellazione toglie il nome e crea un file nuovo, senza mai scrivere altrove.
    QTest::newRow("canc collegamento a lista") << "canc"
                                               << "simbolico"
                                               << "lista"
                                               << "cancella"
                                               << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc collegamento a impost") << "canc"
                                                << "simbolico"
                                                << "impost"
                                                << "cancella"
                                                << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc collegamento a un file fuori")
        << "canc"
        << "simbolico"
        << "fuori"
        << "cancella"
        << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc collegamento a un file che non c'è")
        << "canc"
        << "simbolico"
        << "assente"
        << "cancella"
        << "fatta" << cancellato << due << QByteArray("<mancante>") << false;
    QTest::newRow("canc collegamento fisico a un file fuori")
        << "canc"
        << "fisico"
        << "fuori"
        << "cancella"
        << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc collegamento fisico a lista")
        << "canc"
        << "fisico"
        << "lista"
        << "cancella"
        << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc FIFO") << "canc"
                               << "fifo"
                               << ""
                               << "cancella"
                               << "fatta" << cancellato << due << intatto << false;
    QTest::newRow("canc cartella") << "canc"
                                   << "cartella"
                                   << ""
                                   << "cancella"
                                   << "rifiutata" << vecchio << tre << intatto << false;

    // lista e impost collegamenti: si leggono, ma non si modificano attraverso il collegamento.
    for (const char* nome : {"lista", "impost"})
        for (const char* operazione : {"inserisci", "modifica", "cancella"})
            QTest::addRow("%s collegamento, %s", nome, operazione)
                << nome << "simbolico"
                << "fuori" << operazione << "rifiutata" << vecchio << tre
                << (QByteArrayView(nome) == "lista" ? vecchio : tre) << true;

    // Quello che non è un file regolare ferma il caricamento, senza mai restare in attesa.
    for (const char* nome : {"lista", "impost"}) {
        QTest::addRow("%s FIFO", nome)
            << nome << "fifo"
            << ""
            << "carica"
            << "non è un file regolare" << QByteArray() << QByteArray() << intatto << false;
        QTest::addRow("%s cartella", nome)
            << nome << "cartella"
            << ""
            << "carica"
            << "non è un file regolare" << QByteArray() << QByteArray() << intatto << false;
        QTest::addRow("%s dispositivo", nome)
            << nome << "simbolico"
            << "zero"
            << "carica"
            << "non è un file regolare" << QByteArray() << QByteArray() << intatto << true;
    }

    // Un impost sparito accanto a dei record è un numero perso: lo si ricava da lista.
    for (const char* tipo : {"mancante", "vuoto"}) {
        QTest::addRow("impost %s, caricamento", tipo)
            << "impost" << tipo << ""
            << "carica"
            << "fatta" << vecchio << tre << intatto << false;
        QTest::addRow("impost %s, inserimento", tipo)
            << "impost" << tipo << ""
            << "inserisci"
            << "fatta" << vecchio + nuovo << fixture::impost(4) << intatto << false;
        QTest::addRow("impost %s, cancellazione", tipo)
            << "impost" << tipo << ""
            << "cancella"
            << "fatta" << cancellato << due << intatto << false;
    }
}

void TestFileOstili::ogniCaso()
{
    QFETCH(QString, nome);
    QFETCH(QString, tipo);
    QFETCH(QString, bersaglio);
    QFETCH(QString, operazione);
    QFETCH(QString, esito);
    QFETCH(QByteArray, lista);
    QFETCH(QByteArray, impost);
    QFETCH(QByteArray, esterno);
    QFETCH(bool, collegamento);
    if (const QString motivo = prepara(nome, tipo, bersaglio); !motivo.isEmpty())
        QSKIP(qPrintable(motivo));

    QList<Esito> errori;
    QString avviso;
    Archivio archivio{cartella->path()};
    const bool caricato = caricaArchivio(
        archivio,
        [&](const Esito& errore) {
            errori << errore;
            return false;
        },
        &avviso);
    if (operazione == u"carica" && esito != u"fatta") {
        QVERIFY(!caricato);
        QCOMPARE(errori.size(), 1);
        QCOMPARE(errori[0].file, QDir::toNativeSeparators(file(nome)));
        QCOMPARE(errori[0].motivo, esito);
        QCOMPARE(QFileInfo(file(nome)).isSymbolicLink(), collegamento);
        return;
    }
    QVERIFY2(caricato, qPrintable(errori.value(0).descrizione()));
    QCOMPARE(archivio.numComuni(), qint16(3));
    // Il numero ricavato da lista si dice una volta, nella riga di stato.
    QCOMPARE(avviso.isEmpty(), tipo != u"mancante" && tipo != u"vuoto");

    EsitoModifica risultato;
    const RecComune record = RecComune::daByte(nuovo);
    if (operazione == u"inserisci")
        risultato = aggiungiRecord(archivio, record);
    else if (operazione == u"modifica")
        risultato = sostituisciRecord(archivio, 2, record);
    else if (operazione == u"cancella")
        risultato = eliminaRecord(archivio, 2);
    const auto atteso =
        esito == u"fatta" ? EsitoModifica::Stato::fatta : EsitoModifica::Stato::nonFatta;
    QVERIFY2(risultato.stato == atteso, qPrintable(risultato.errore.descrizione()));
    if (atteso == EsitoModifica::Stato::nonFatta)
        QVERIFY2(risultato.errore.descrizione().contains(QDir::toNativeSeparators(file(nome))),
                 qPrintable(risultato.errore.descrizione()));

    QCOMPARE(fixture::leggi(file("lista")), lista);
    QCOMPARE(fixture::leggi(file("impost")), impost);
    const QString pathEsterno = fuori->filePath(bersaglio == u"assente" ? "assente" : "bersaglio");
    QCOMPARE(fixture::leggi(pathEsterno), esterno);
    QCOMPARE(QFileInfo(file(nome)).isSymbolicLink(), collegamento);
    QVERIFY(!QFileInfo(file("lista")).isSymbolicLink() || nome == u"lista");
    if (nome == u"canc" && atteso == EsitoModifica::Stato::fatta)
        QVERIFY(!QFileInfo::exists(file("canc")) && !QFileInfo(file("canc")).isSymLink());
    QCOMPARE(archivio.numComuni(), qint16(lista.size() / 87));
}

QTEST_GUILESS_MAIN(TestFileOstili)
#include "tst_fileostili.moc"
