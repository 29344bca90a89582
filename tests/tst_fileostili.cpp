#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/scrittura.h"
#include "fixture.h"
#include "perposizione.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <system_error>

// Nomi dell'archivio occupati da qualcosa che non è il file atteso: collegamenti, cartelle, FIFO,
// dispositivi, un impost sparito o azzerato, un file di blocco strano, la cartella di lavoro
// spostata o tolta mentre il programma lavora. Dopo ogni caso si guardano i byte di ogni file,
// anche quelli del file a cui porta un collegamento, e nessun caso fa aspettare il blocco.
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
    // Dopo il caricamento: la cartella di lavoro spostata (e un'altra vuota al suo posto) o tolta.
    void cambiaCartella(const QString& tipo);

    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<QTemporaryDir> fuori; // una cartella diversa da quella dell'archivio
};

namespace {
const QByteArray vecchio = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
const QByteArray nuovo = fixture::record({"", "NUOVO", "NV", "NUOVA", "NUOVA"});
const QByteArray esterni = "DATI DI UN ALTRO PROGRAMMA";
const QString mancante = QStringLiteral("<mancante>");
const QByteArray contenutoGuasto = "\x7F\x01 non è un blocco\n";
// Un validita sano, accanto al validita.nuovo che non è un file regolare.
const QByteArray validitaSano =
    "CODICEFISCALE VALIDITA 3\nDATI\t2025-06-01\nARCHIVIO\t02000300\t261\t" + QByteArray(64, '0') +
    "\nPERIODI\t1\nH501\t1871-01-15\t\tROMA\tRM\t058091\n";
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

    if (tipo == u"spostata" || tipo == u"tolta")
        return {}; // dopo il caricamento, con cambiaCartella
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
    } else if (tipo == u"zero") {
        fixture::scrivi(file(nome), QByteArray(4, '\0'));
    } else if (tipo == u"guasto") {
        fixture::scrivi(file(nome), contenutoGuasto);
    }
    if (nome == u"validita.nuovo")
        fixture::scrivi(file("validita"), validitaSano);
    // Accanto al file che serve a togliere un blocco abbandonato, il blocco abbandonato.
    if (nome.endsWith(u".rmlock"))
        fixture::scrivi(file("lista.lock"), contenutoGuasto);
    return errore ? QString::fromStdString(errore.message()) : QString();
}

void TestFileOstili::cambiaCartella(const QString& tipo)
{
    if (tipo == u"spostata") {
        QVERIFY(QDir().rename(cartella->path(), fuori->filePath("spostata")));
        QVERIFY(QDir().mkdir(cartella->path()));
    } else if (tipo == u"tolta") {
        QVERIFY(QDir(cartella->path()).removeRecursively());
    }
}

void TestFileOstili::ogniCaso_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tipo"); // simbolico, fisico, cartella, fifo, mancante, vuoto, zero,
                                       // guasto; spostata o tolta è la cartella di lavoro
    QTest::addColumn<QString>("bersaglio"); // dove porta un collegamento
    QTest::addColumn<QString>("operazione");
    QTest::addColumn<QString>("esito");    // fatta, rifiutata, o il motivo del rifiuto o del
                                           // caricamento fallito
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

    // lista e impost con un altro nome (collegamento fisico): si leggono, ma non si modificano,
    // perché la cancellazione separerebbe i due nomi e le altre modifiche scriverebbero anche
    // nell'altro.
    for (const char* nome : {"lista", "impost"})
        for (const char* operazione : {"inserisci", "modifica", "cancella"})
            QTest::addRow("%s collegamento fisico, %s", nome, operazione)
                << nome << "fisico"
                << "fuori" << operazione << "rifiutata" << vecchio << tre
                << (QByteArrayView(nome) == "lista" ? vecchio : tre) << false;

    // Il file di blocco: ciò che non è un file regolare non si apre mai e lo si dice; un file
    // regolare, qualunque cosa contenga (anche nulla, com'è dopo una copia uccisa subito dopo
    // averlo creato), blocca soltanto mentre una copia ne tiene il blocco del sistema.
    const QString bloccoNonRegolare[][3] = {
        {"fifo", "", "lista.lock è una FIFO: toglierla"},
        {"simbolico", "zero", "lista.lock è un collegamento simbolico: toglierlo"},
        {"simbolico", "assente", "lista.lock è un collegamento simbolico: toglierlo"},
        {"cartella", "", "lista.lock è una cartella: toglierla"},
    };
    const QByteArray dopo[] = {vecchio + nuovo, fixture::roma() + nuovo + fixture::callianoTn(),
                               cancellato};
    const char* operazioni[] = {"inserisci", "modifica", "cancella"};
    for (int o = 0; o < 3; ++o) {
        for (const auto& [tipo, bersaglio, motivo] : bloccoNonRegolare)
            QTest::addRow("lista.lock %s %s, %s", qPrintable(tipo), qPrintable(bersaglio),
                          operazioni[o])
                << "lista.lock" << tipo << bersaglio << operazioni[o] << motivo << vecchio << tre
                << (bersaglio == u"assente" ? QByteArray("<mancante>") : intatto)
                << (tipo == u"simbolico");
        const QByteArray impostDopo = o == 0 ? fixture::impost(4) : o == 1 ? tre : due;
        for (const char* tipo : {"vuoto", "guasto"})
            QTest::addRow("lista.lock %s, %s", tipo, operazioni[o])
                << "lista.lock" << tipo << "" << operazioni[o] << "fatta" << dopo[o] << impostDopo
                << intatto << false;
#ifndef Q_OS_WIN
        // Su Windows il blocco tiene il file aperto in esclusiva, e così anche lista.
        QTest::addRow("lista.lock collegamento fisico a lista, %s", operazioni[o])
            << "lista.lock"
            << "fisico"
            << "lista" << operazioni[o] << "fatta" << dopo[o] << impostDopo << intatto << false;
#endif
        QTest::addRow("lista.lock.rmlock FIFO accanto a un blocco abbandonato, %s", operazioni[o])
            << "lista.lock.rmlock"
            << "fifo"
            << "" << operazioni[o] << "fatta" << dopo[o] << impostDopo << intatto << false;
    }

    // validita.nuovo che non è un file regolare non è di un'importazione: il caricamento usa il
    // validita sano, e la modifica dice che cosa togliere, come per il file di blocco.
    const QString validitaNonRegolare[][3] = {
        {"fifo", "", "validita.nuovo è una FIFO: toglierla"},
        {"simbolico", "zero", "validita.nuovo è un collegamento simbolico: toglierlo"},
        {"simbolico", "assente", "validita.nuovo è un collegamento simbolico: toglierlo"},
        {"cartella", "", "validita.nuovo è una cartella: toglierla"},
    };
    for (const auto& [tipo, bersaglio, motivo] : validitaNonRegolare)
        QTest::addRow("validita.nuovo %s %s", qPrintable(tipo), qPrintable(bersaglio))
            << "validita.nuovo" << tipo << bersaglio << "inserisci" << motivo << vecchio << tre
            << (bersaglio == u"assente" ? QByteArray("<mancante>") : intatto)
            << (tipo == u"simbolico");

    // La cartella di lavoro spostata e sostituita da una vuota: niente si crea, e lo si dice;
    // tolta: anche il blocco non si prende, con la spiegazione del sistema.
    const QString nonEsiste = QString::fromStdString(
        std::make_error_code(std::errc::no_such_file_or_directory).message());
    QTest::newRow("cartella spostata, ricerca") << "impost"
                                                << "spostata"
                                                << ""
                                                << "cerca"
                                                << "il file non esiste" << QByteArray("<mancante>")
                                                << QByteArray("<mancante>") << intatto << false;
    for (const char* operazione : operazioni) {
        QTest::addRow("cartella spostata, %s", operazione)
            << "lista"
            << "spostata"
            << "" << operazione << "il file non esiste" << QByteArray("<mancante>")
            << QByteArray("<mancante>") << intatto << false;
        QTest::addRow("cartella tolta, %s", operazione)
            << "lista.lock"
            << "tolta"
            << "" << operazione << nonEsiste << QByteArray("<mancante>") << QByteArray("<mancante>")
            << intatto << false;
    }

    // Un impost sparito, o che dice zero, accanto a dei record è un numero perso: lo si ricava da
    // lista.
    for (const char* tipo : {"mancante", "vuoto", "zero"}) {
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
    Archivio archivio{cartella->path()};
    const ValoreOErrore<QString, Esito> caricamento =
        caricaArchivio(archivio, [&](const Esito& errore) {
            errori << errore;
            return false;
        });
    const bool caricato = caricamento.ok();
    const QString avviso = caricato ? caricamento.valore() : QString();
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
    QCOMPARE(avviso.isEmpty(),
             nome != u"impost" || (tipo != u"mancante" && tipo != u"vuoto" && tipo != u"zero"));
    if (nome == u"validita.nuovo") {
        QCOMPARE(caricaValiditaImportata(archivio), QString());
        QVERIFY(archivio.validitaImportata);
        QCOMPARE(archivio.validitaImportata->giornoDati, QDate(2025, 6, 1));
    }
    cambiaCartella(tipo);

    QElapsedTimer tempo;
    tempo.start();
    EsitoModifica risultato;
    const RecComune record = RecComune::daByte(nuovo);
    QList<int> posizioni;
    if (operazione == u"inserisci")
        risultato = aggiungiRecord(archivio, record);
    else if (operazione == u"modifica")
        risultato = sostituisciRecord(archivio, 2, record);
    else if (operazione == u"cancella")
        risultato = eliminaRecord(archivio, 2);
    else if (operazione == u"cerca")
        risultato = cercaNome(archivio, QStringLiteral("ROMA"), posizioni);
    QVERIFY2(tempo.elapsed() < ScritturaArchivio::attesaBlocco,
             qPrintable(QString::number(tempo.elapsed())));
    const auto atteso =
        esito == u"fatta" ? EsitoModifica::Stato::fatta : EsitoModifica::Stato::nonFatta;
    QVERIFY2(risultato.stato == atteso, qPrintable(risultato.errore.descrizione()));
    if (atteso == EsitoModifica::Stato::nonFatta)
        QVERIFY2(risultato.errore.descrizione().contains(QDir::toNativeSeparators(file(nome))),
                 qPrintable(risultato.errore.descrizione()));
    if (esito != u"fatta" && esito != u"rifiutata") {
#ifdef Q_OS_WIN
        // Le spiegazioni sono quelle di Windows, e Wine dà ai file di Linux i tipi di Windows:
        // basta che il motivo ci sia e che nomini il file, se lo nomina qui.
        QVERIFY(!risultato.errore.motivo.isEmpty());
        QCOMPARE(risultato.errore.motivo.startsWith(nome + u' '), esito.startsWith(nome + u' '));
#else
        QCOMPARE(risultato.errore.motivo, esito);
#endif
    }
    QVERIFY(!QFileInfo::exists(file("lista.lock")) || nome == u"lista.lock");

    QCOMPARE(fixture::leggi(file("lista")), lista);
    QCOMPARE(fixture::leggi(file("impost")), impost);
    const QString pathEsterno = fuori->filePath(bersaglio == u"assente" ? "assente" : "bersaglio");
    QCOMPARE(fixture::leggi(pathEsterno), esterno);
    QCOMPARE(QFileInfo(file(nome)).isSymbolicLink(), collegamento);
    QVERIFY(!QFileInfo(file("lista")).isSymbolicLink() || nome == u"lista");
    if (nome == u"canc" && atteso == EsitoModifica::Stato::fatta)
        QVERIFY(!QFileInfo::exists(file("canc")) && !QFileInfo(file("canc")).isSymLink());
    // Dove lista non c'è più la tabella resta quella caricata.
    QCOMPARE(archivio.numComuni(), qint16(lista == mancante ? 3 : lista.size() / 87));
}

QTEST_GUILESS_MAIN(TestFileOstili)
#include "tst_fileostili.moc"
