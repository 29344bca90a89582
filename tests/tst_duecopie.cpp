/*
 * Checks that two running copies of the program can work on the same folder without losing each
 * other's changes. Each test starts from a new folder with three records, loads one or two
 * archives from it and drives them through the same search and write functions. A copy whose files
 * have changed must refuse the operation, reload, and succeed when asked again. The other tests
 * hold or forge the lock file, to see how a write behaves when another copy owns it or died with
 * it.
 */
#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/scrittura.h"
#include "fixture.h"
#include "perposizione.h"
#include "riletto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using Stato = EsitoModifica::Stato;

enum Operazione
{
    inserisci,
    modifica,
    cancella
};
struct Richiesta
{
    Operazione operazione;
    QString nome; // il comune da cercare, o quello da inserire
};
Q_DECLARE_METATYPE(Richiesta)

// Due copie del programma sulla stessa cartella: due archivi caricati dagli stessi file.
class TestDueCopie : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so no row sees the files written by
    // the one before it.
    void init();
    void ogniCoppia_data();
    void ogniCoppia();
    void bloccoTenutoAltrove();
    void bloccoAbbandonato();

private:
    QString file(const QString& nome) const { return cartella->filePath(nome); }
    Archivio carica() const;
    // Cerca il nome e fa l'operazione, come i pulsanti; il primo esito che non è fatta.
    static EsitoModifica esegui(Archivio& archivio, const Richiesta& richiesta);
    static EsitoModifica scrivi(Archivio& archivio, const Richiesta& richiesta, int posizione);
    // La stessa operazione sui record, per sapere che cosa deve esserci alla fine.
    static void applica(QList<QByteArray>& record, const Richiesta& richiesta);
    static RecComune recordDi(const QString& nome);

    // Held by pointer so that init() can replace it: assigning a new folder destroys the previous
    // one and its files.
    std::unique_ptr<QTemporaryDir> cartella;
};

namespace {
const QList<QByteArray> iniziali = {fixture::roma(), fixture::callianoAt(), fixture::callianoTn()};
} // namespace

void TestDueCopie::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    fixture::scrivi(file("lista"), iniziali.join());
    // The count written here must match the number of records in iniziali; ogniCoppia() checks the
    // same file again with the final count.
    fixture::scrivi(file("impost"), fixture::impost(3));
}

Archivio TestDueCopie::carica() const
{
    Archivio archivio{cartella->path()};
    // QVERIFY would leave with a bare return, which a function returning an Archivio cannot do, so
    // the failure is recorded by hand and execution goes on.
    if (!caricaArchivio(archivio, [](const Esito&) { return false; }))
        QTest::qFail("caricamento fallito", __FILE__, __LINE__);
    return archivio;
}

RecComune TestDueCopie::recordDi(const QString& nome)
{
    return RecComune::daTesti({"", nome, "XX", "NUOVA", "NUOVA", "", "", "", ""});
}

// Writes without searching. The position is used by modify and delete and ignored by insert, so
// callers may pass 0 for an insertion.
EsitoModifica TestDueCopie::scrivi(Archivio& archivio, const Richiesta& richiesta, int posizione)
{
    switch (richiesta.operazione) {
    case inserisci:
        return aggiungiRecord(archivio, recordDi(richiesta.nome));
    case modifica:
        return sostituisciRecord(archivio, posizione, recordDi(richiesta.nome));
    case cancella:
        return eliminaRecord(archivio, posizione);
    }
    return EsitoModifica::fatta();
}

EsitoModifica TestDueCopie::esegui(Archivio& archivio, const Richiesta& richiesta)
{
    QList<int> posizioni;
    if (richiesta.operazione != inserisci) {
        // The search can already report that the files changed elsewhere. That state goes back to
        // the caller at once, and nothing is written with a position from old data.
        if (EsitoModifica esito = cercaNome(archivio, richiesta.nome, posizioni);
            esito.stato != Stato::fatta)
            return esito;
        if (posizioni.isEmpty())
            return EsitoModifica::nonFatta(Esito::fallito("trovare", richiesta.nome, "assente"));
    }
    // value(0) gives the first match, or 0 when the list is empty, as it is for an insertion.
    return scrivi(archivio, richiesta, posizioni.value(0));
}

// Keeps a plain list in step with what the archive should contain. An insertion goes to the end;
// the other two act on the first record with that name, so CALLIANO means the first of the two
// records called so. For them the name must be present, because the iterator is used unchecked.
void TestDueCopie::applica(QList<QByteArray>& record, const Richiesta& richiesta)
{
    const auto trovato = std::find_if(record.begin(), record.end(), [&](const QByteArray& r) {
        return RecComune::daByte(r)[Campo::comune].trimmed() == richiesta.nome;
    });
    switch (richiesta.operazione) {
    case inserisci:
        record << recordDi(richiesta.nome).inByte();
        break;
    case modifica:
        *trovato = recordDi(richiesta.nome).inByte();
        break;
    case cancella:
        record.erase(trovato);
        break;
    }
}

void TestDueCopie::ogniCoppia_data()
{
    QTest::addColumn<Richiesta>("primaCopia");
    QTest::addColumn<Richiesta>("secondaCopia");
    QTest::addColumn<bool>("cercaPrima"); // la seconda cerca prima che la prima scriva

    // Le due copie toccano record diversi, così alla fine devono esserci entrambe le modifiche.
    const Richiesta primaCopia[] = {{inserisci, "ALFA"}, {modifica, "ROMA"}, {cancella, "ROMA"}};
    const Richiesta secondaCopia[] = {
        {inserisci, "BETA"}, {modifica, "CALLIANO"}, {cancella, "CALLIANO"}};
    const char* nomi[] = {"inserisce", "modifica", "cancella"};
    // Three operations for A, three for B and two search orders make 18 rows. When B inserts there
    // is nothing to search, so its two rows follow the same path.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (bool cercaPrima : {false, true})
                QTest::addRow("A %s, B %s%s", nomi[a], nomi[b],
                              cercaPrima ? ", B cerca prima che A scriva" : "")
                    << primaCopia[a] << secondaCopia[b] << cercaPrima;
}

void TestDueCopie::ogniCoppia()
{
    QFETCH(Richiesta, primaCopia);
    QFETCH(Richiesta, secondaCopia);
    QFETCH(bool, cercaPrima);
    // Both copies are loaded before either writes, so that A's change makes B's data out of date.
    Archivio a = carica();
    Archivio b = carica();

    // B trova la posizione prima che A scriva, poi scrive lì: i file non sono più quelli letti.
    QList<int> posizioni;
    if (cercaPrima && secondaCopia.operazione != inserisci) {
        QCOMPARE(cercaNome(b, secondaCopia.nome, posizioni).stato, Stato::fatta);
        QVERIFY(!posizioni.isEmpty());
    }
    QCOMPARE(esegui(a, primaCopia).stato, Stato::fatta);
    const QByteArray listaDopoA = fixture::leggi(file("lista"));
    const QByteArray impostDopoA = fixture::leggi(file("impost"));

    const EsitoModifica esito =
        cercaPrima ? scrivi(b, secondaCopia, posizioni.value(0)) : esegui(b, secondaCopia);
    // B se ne accorge, non scrive niente e ora vede l'archivio di A.
    QCOMPARE(esito.stato, Stato::cambiataAltrove);
    QCOMPARE(fixture::leggi(file("lista")), listaDopoA);
    QCOMPARE(fixture::leggi(file("impost")), impostDopoA);
    QVERIFY(b.tabComuni == a.tabComuni);

    // Ripetuta sui dati nuovi, la modifica di B si fa; poi A si accorge di quella di B.
    QCOMPARE(esegui(b, secondaCopia).stato, Stato::fatta);
    QList<int> nessuna;
    // The name sought does not matter: the call is there to make A compare its data with the
    // files, notice B's write and reload.
    QCOMPARE(cercaNome(a, QStringLiteral("NESSUNO"), nessuna).stato, Stato::cambiataAltrove);
    QVERIFY(a.tabComuni == b.tabComuni);

    QList<QByteArray> attesi = iniziali;
    applica(attesi, primaCopia);
    applica(attesi, secondaCopia);
    QCOMPARE(byteDellaTabella(b.tabComuni), attesi.join());
    // A third archive, loaded afresh, shows that the files hold both changes and not just the
    // tables in memory.
    QCOMPARE(byteDellaTabella(carica().tabComuni), attesi.join());
    // The stored count follows the records: two insertions give 5, two deletions give 1, two
    // modifications leave 3.
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(qint16(attesi.size())));
    QVERIFY(!QFile::exists(file("canc")));
}

void TestDueCopie::bloccoTenutoAltrove()
{
    Archivio archivio = carica();
    QLockFile altraCopia(file("lista.lock"));
    QVERIFY(altraCopia.tryLock(0));

    QElapsedTimer tempo;
    tempo.start();
    const EsitoModifica esito = aggiungiRecord(archivio, recordDi("ALFA"));
    QCOMPARE(esito.stato, Stato::nonFatta);
    QVERIFY(tempo.elapsed() >= ScritturaArchivio::attesaBlocco);
    // The wait must last the whole limit but not much longer; the extra 1000 ms leaves room for a
    // slow machine.
    QVERIFY(tempo.elapsed() < ScritturaArchivio::attesaBlocco + 1000);
    QVERIFY2(esito.errore.motivo.contains("un'altra copia del programma"),
             qPrintable(esito.errore.descrizione()));
    QCOMPARE(esito.errore.file, QDir::toNativeSeparators(file("lista.lock")));
    QCOMPARE(fixture::leggi(file("lista")), iniziali.join());
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));

    altraCopia.unlock();
    // The same archive works once the lock is free, so the failed attempt left nothing behind that
    // blocks it.
    QCOMPARE(aggiungiRecord(archivio, recordDi("ALFA")).stato, Stato::fatta);
    QVERIFY(!QFile::exists(file("lista.lock")));
}

void TestDueCopie::bloccoAbbandonato()
{
    // Il blocco di una copia caduta a metà di una modifica, nel formato di QLockFile: il suo
    // processo non c'è più.
    QProcess finito;
    // The test program starts itself with -functions, which lists the test functions and exits.
    // This yields the number of a process that really existed and has now ended.
    finito.start(QCoreApplication::applicationFilePath(), {"-functions"});
    QVERIFY(finito.waitForStarted(10000));
    // Must be read while the process is known: after it finishes, QProcess returns 0.
    const qint64 processo = finito.processId();
    QVERIFY(finito.waitForFinished(10000));
    // The host and machine lines must be those of this computer, because QLockFile can look for
    // the process only on the machine that wrote the lock.
    const QByteArray contenuto =
        QByteArray::number(processo) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
        QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
        QSysInfo::bootUniqueId() + '\n';
    fixture::scrivi(file("lista.lock"), contenuto);

    Archivio archivio = carica();
    QElapsedTimer tempo;
    tempo.start();
    const EsitoModifica esito = aggiungiRecord(archivio, recordDi("ALFA"));
    QVERIFY2(esito.stato == Stato::fatta, qPrintable(esito.errore.descrizione()));
    // A lock whose owner is gone must be taken over before the waiting time runs out; a write that
    // only succeeded after the full wait would fail here.
    QVERIFY(tempo.elapsed() < ScritturaArchivio::attesaBlocco);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(4));
}

QTEST_GUILESS_MAIN(TestDueCopie)
#include "tst_duecopie.moc"
