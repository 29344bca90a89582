/*
 * Runs the import against a scratch folder holding lista and impost, then compares the reported
 * messages, the returned counts and the exact bytes on disk. Before each test the fixture writes
 * three records and loads them into a shared Archivio; importa() stands in for the user, capturing
 * the summary and answering with a fixed choice. What that callback captures also shows how far an
 * import went, since it stays empty when the file is refused earlier. Two tests rewrite the folder
 * from inside the callbacks, to make the archive in memory stale at a precise moment.
 */
#include "archivio/modifiche.h"
#include "archivio/tabellafornita.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "operazioni/importaarchivio.h"
#include "perposizione.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

// L'importazione del file dell'ANPR senza finestre: il rifiuto di ciò che non è l'archivio, il
// riepilogo, la scelta e i file scritti dopo.
class TestImportaArchivio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test pairs this slot with rifiutoSenzaScrivere() by the _data suffix and runs the test
    // once per row, with init() and cleanup() around each row.
    void rifiutoSenzaScrivere_data();
    void rifiutoSenzaScrivere();
    void aggiungiESegna();
    void annulla();
    void validitaDopoIlRiavvio();
    void cambiataDaUnAltraCopiaDuranteIlRiepilogo();
    void cambiataSempreSiRinuncia();

private:
    // Importa il file e, al riepilogo, fa la scelta data; ricorda il riepilogo.
    EsitoImportazione importa(const QString& percorso, SceltaImportazione scelta);

    // Held by pointer so that init() can replace the folder for every test. The archive is opened
    // on its path, so the folder must outlive any use of archivio.
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    Archivio archivio;
    MessaggiFinti messaggi;
    // Filled only when the import reaches the choice, so an empty text after importa() means that
    // the import stopped before asking.
    QString riepilogo;
    QString elenco;
    // Set together with the summary and not reset by init(): read it only after an import that
    // reached the choice.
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
// The order fixes both record numbers and offsets. Records are 87 bytes, so ROMA is record 1 at
// byte 0, CALLIANO record 2 at 87 and SOVIZZO record 3 at 174. The tests slice lista with these
// numbers.
const QByteArray treRecord = fixture::roma() + callianoDel2020 + sovizzoCorretto;

} // namespace

// Qt Test calls this before each test function and each data row; if a check here fails, that test
// is not run.
void TestImportaArchivio::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    fixture::scrivi(cartella->filePath(u"lista"_s), treRecord);
    // impost carries the record count and has to agree with lista: 3 for 3 × 87 = 261 bytes.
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

EsitoImportazione TestImportaArchivio::importa(const QString& percorso, SceltaImportazione scelta)
{
    // The lambda captures by reference and runs inside importaArchivio, so the summary is computed
    // on archivio as it stands when the choice is asked. The value it returns decides what gets
    // written.
    return importaArchivio(archivio, percorso, messaggi, {[&](const Importazione& importazione) {
                               const RiepilogoImportazione r =
                                   riepilogoImportazione(importazione, archivio.tabComuni);
                               riepilogo = r.testo;
                               elenco = r.righe.join(u'\n');
                               segnaAttivo = r.segnabili;
                               return scelta;
                           }});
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
    // Opening a FIFO for reading with no writer can block forever, and the two devices below never
    // reach an end of file. These rows therefore need the file type to be checked before any
    // attempt to read the content.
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
    // With an error_code, create_symlink reports failure instead of throwing, so a system that
    // denies links skips the row rather than aborting the test.
    std::error_code errore;
    if (tipo == u"file") {
        fixture::scrivi(file, byte);
    } else if (tipo == u"cartella") {
        QVERIFY(QDir().mkdir(file));
    } else if (tipo == u"fifo") {
        // execute() gives a negative value when the command cannot be started or crashes, so a
        // system without mkfifo also ends in the skip.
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
    // The answer is deliberately one that would write: if the refusal failed to stop the import
    // before the choice, lista would change and the comparisons below would catch it.
    const EsitoImportazione esito = importa(file, SceltaImportazione::aggiungi);
    QVERIFY2(tempo.elapsed() < 5000, qPrintable(u"%1 ms"_s.arg(tempo.elapsed())));
    QCOMPARE(esito.aggiunti, 0);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    // QTEST compares with the named column of the current row, which is why "testo" is not fetched
    // above.
    QTEST(messaggi.ricevuti[0].testo, "testo");
    QCOMPARE(messaggi.ricevuti[0].dettaglio,
             dettaglio.isEmpty() ? QDir::toNativeSeparators(file)
                                 : QDir::toNativeSeparators(file) + u": "_s + dettaglio);
    // No summary means that the user was never asked.
    QVERIFY(riepilogo.isEmpty());
    QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), treRecord);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(3));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
}

void TestImportaArchivio::aggiungiESegna()
{
    const EsitoImportazione esito = importa(copia2023, SceltaImportazione::aggiungiESegna);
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
    // The leading newline in the pattern would miss an entry on the very first line, but that line
    // is the CALLIANO change, so all 8705 new places are counted.
    QCOMPARE(elenco.count(u"\nLuogo nuovo: "_s), 8705);
    QVERIFY(elenco.contains(u"\nLuogo nuovo: MILANO (MI, F205)\n"_s));
    // The trailing space limits the match to ROMA itself; longer names that begin with the same
    // letters may well be in the list.
    QVERIFY(!elenco.contains(u"Luogo nuovo: ROMA "_s));
    QVERIFY(segnaAttivo);
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QCOMPARE(esito.segnati, 1);
    QCOMPARE(esito.aggiunti, 8704); // non più CALLIANO MONFERRATO, già segnato

    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    QCOMPARE(lista.left(87), fixture::roma());
    // Marking rewrites the record in place: only the name changes, while position, CAP and
    // population stay as they were.
    QCOMPARE(lista.mid(87, 87), fixture::record({"005014", "CALLIANO MONFERRATO", "AT", "ASTI",
                                                 "PIEMONTE", "", "14031", "B418", "1392"}));
    QCOMPARE(lista.mid(2 * 87, 87), sovizzoCorretto);
    // New records go after the existing ones: 3 + 8704 = 8707 records, or 757509 bytes, and impost
    // must give the same 8707.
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
    // The search starts after the province, so the first quoted value beginning with 20 is the
    // update date and not one of the period dates, which come before the name. Adding 1 skips the
    // quote, and the 10 replaced bytes keep the quoting intact. This single later date is enough
    // to move the day of the whole file.
    const qsizetype data = byte.indexOf("\"20", byte.indexOf("\"CS\"", inizio));
    byte.replace(data + 1, 10, "2025-06-01");
    const QString nuova = cartella->filePath(u"ANPR_archivio_comuni.csv"_s);
    fixture::scrivi(nuova, byte);

    const EsitoImportazione esito = importa(nuova, SceltaImportazione::aggiungi);
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QVERIFY(riepilogo.startsWith(u"Archivio dell'ANPR aggiornato al 1º giugno 2025."_s));
    QVERIFY(!riepilogo.contains(u"più vecchio"_s));
    // One more than when marking: with plain adding, CALLIANO keeps its old name and CALLIANO
    // MONFERRATO arrives as a separate record.
    QCOMPARE(esito.aggiunti, 8705);
    const QByteArray validita = fixture::leggi(cartella->filePath(u"validita"_s));
    // Con l'impronta dell'archivio che l'importazione ha scritto.
    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    // The ARCHIVIO line ties the periods to one exact state of the archive: impost in hex, the
    // size of lista and its SHA-256. Here that is 3 + 8705 = 8708 records, so 757596 bytes.
    // PERIODI gives the number of period lines, hence the total of newlines minus the 4 heading
    // lines.
    QVERIFY(
        validita.startsWith("CODICEFISCALE VALIDITA 3\nDATI\t2025-06-01\nARCHIVIO\t" +
                            fixture::impost(qint16(lista.size() / 87)).toHex() + '\t' +
                            QByteArray::number(lista.size()) + '\t' +
                            QCryptographicHash::hash(lista, QCryptographicHash::Sha256).toHex() +
                            "\nPERIODI\t" + QByteArray::number(validita.count('\n') - 4) + '\n'));
    // A ceased place has both days and a name that says when it ended. Its successor M403 starts
    // the day after, and its empty second day means that it is still in force.
    QVERIFY(
        validita.contains("\nH579\t1861-03-17\t2018-03-30\tROSSANO (FINO AL 2018)\tCS\t078108\n"));
    QVERIFY(validita.contains("\nM403\t2018-03-31\t\tCORIGLIANO-ROSSANO\tCS\t078157\n"));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita.nuovo"_s)));

    // Dopo un riavvio: gli stessi periodi, e il giorno dei dati è quello del file.
    Archivio riavviato(cartella->path());
    // This second object shares only the folder with archivio, so whatever it knows about the
    // periods must have come from disk. The archive is loaded first, then the validity, whose
    // empty result means no error.
    QVERIFY(caricaArchivio(riavviato, [](const Esito&) { return false; }));
    QCOMPARE(caricaValiditaImportata(riavviato), QString());
    QVERIFY(riavviato.validitaImportata);
    QCOMPARE(*riavviato.validitaImportata, *archivio.validitaImportata);
    QCOMPARE(tabellaFornita::giornoDatiInUso(riavviato), QDate(2025, 6, 1));
    const LuoghiNoti& luoghi = tabellaFornita::luoghiInUso(riavviato);
    QCOMPARE(luoghi.value(u"H579"_s).validita.ultimoGiorno(), QDate(2018, 3, 30));
    QCOMPARE(luoghi.value(u"M403"_s).validita.primoGiorno(), QDate(2018, 3, 31));

    // Un file dello stesso giorno, importato di nuovo, non trova più niente da aggiungere.
    QCOMPARE(importa(nuova, SceltaImportazione::aggiungi).aggiunti, 0);
    // The day in use is now that of the file itself: equal days do not count as older.
    QVERIFY(!riepilogo.contains(u"più vecchio"_s));
}

void TestImportaArchivio::annulla()
{
    const EsitoImportazione esito = importa(copia2023, SceltaImportazione::annulla);
    QCOMPARE(esito.aggiunti, 0);
    QCOMPARE(esito.segnati, 0);
    // Unlike the refusals, the summary was reached here, so the untouched files are due to the
    // choice alone.
    QVERIFY(!riepilogo.isEmpty());
    QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), treRecord);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(3));
    QVERIFY(!QFileInfo::exists(cartella->filePath(u"validita"_s)));
}

// Mentre l'utente guarda il riepilogo un'altra copia aggiunge MILANO e corregge SOVIZZO:
// l'importazione si rifà sotto il blocco sull'archivio riletto, con la stessa scelta, e arriva in
// fondo senza perdere le due modifiche e senza aggiungere MILANO una seconda volta.
void TestImportaArchivio::cambiataDaUnAltraCopiaDuranteIlRiepilogo()
{
    const QByteArray milano = fixture::record(
        {"015146", "MILANO", "MI", "MILANO", "LOMBARDIA", "02", "20121", "F205", "1371498"});
    const QByteArray sovizzoDiNuovo = fixture::record(
        {"024103", "SOVIZZO", "VI", "VICENZA", "VENETO", "0444", "36050", "I879", "7034"});
    // Loaded before the import starts, so both copies begin from the same three records.
    Archivio altra(cartella->path());
    QVERIFY(caricaArchivio(altra, [](const Esito&) { return false; }));
    // Kept outside the callback so the results can be checked afterwards: the QCOMPARE and QVERIFY
    // macros contain a bare return, which does not compile in a lambda that returns a value.
    EsitoModifica aggiunta;
    EsitoModifica corretta;
    int richieste = 0;
    const EsitoImportazione esito = importaArchivio(
        archivio, copia2023, messaggi, {[&](const Importazione& importazione) {
            ++richieste;
            riepilogo = riepilogoImportazione(importazione, archivio.tabComuni).testo;
            // Both edits come after the summary text is taken, so its 8705 still includes MILANO.
            // The addition makes MILANO record 4, then record 3 is replaced. Both must succeed, so
            // the import cannot be holding the lock while it waits for the choice.
            aggiunta = aggiungiRecord(altra, RecComune::daByte(milano));
            corretta = sostituisciRecord(altra, 3, RecComune::daByte(sovizzoDiNuovo));
            return SceltaImportazione::aggiungi;
        }});
    QCOMPARE(aggiunta.stato, EsitoModifica::Stato::fatta);
    QCOMPARE(corretta.stato, EsitoModifica::Stato::fatta);
    QCOMPARE(richieste, 1); // la scelta non si chiede di nuovo
    QVERIFY(riepilogo.contains(u"Luoghi nuovi: 8705."_s));
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QCOMPARE(esito.fine, EsitoImportazione::Fine::scritta);
    QVERIFY(esito.ricaricata);
    // 8705 minus MILANO, which the reread archive already has. CALLIANO MONFERRATO is among the
    // added ones, because this choice does not mark.
    QCOMPARE(esito.aggiunti, 8704);

    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    QCOMPARE(lista.size(), (4 + 8704) * 87);
    QCOMPARE(lista.left(2 * 87), fixture::roma() + callianoDel2020);
    QCOMPARE(lista.mid(2 * 87, 87), sovizzoDiNuovo);
    QCOMPARE(lista.mid(3 * 87, 87), milano);
    // The code F205 would appear twice if the list prepared before the reread had been written.
    QCOMPARE(lista.count("F205"), 1);
    QCOMPARE(fixture::leggi(cartella->filePath(u"impost"_s)), fixture::impost(4 + 8704));
    // The archive in memory must have caught up with the disk too, including the CAP that the
    // other copy corrected.
    QCOMPARE(archivio.numComuni(), 4 + 8704);
    QCOMPARE(archivio.tabComuni.valore(3, Campo::cap), u"36050"_s);
}

// Una copia che cambia i file senza rispettare il blocco, a ogni preparazione rifatta: il
// controllo si ripete tentativiImportazione volte, poi l'importazione rinuncia senza scrivere.
void TestImportaArchivio::cambiataSempreSiRinuncia()
{
    const QByteArray nuovo = fixture::record(
        {"015146", "MILANO", "MI", "MILANO", "LOMBARDIA", "02", "20121", "F205", "1371498"});
    // Mirrors what is on disk, so the final comparison can tell whether the import wrote anything
    // over it.
    QByteArray fuori = treRecord;
    const auto cambiaFuori = [&] {
        // Each call appends one more ROMA and rewrites both files consistently, so the archive
        // stays readable and only its content differs from what was last read: 4 records, then 5,
        // and so on.
        fuori += fixture::roma();
        fixture::scrivi(cartella->filePath(u"lista"_s), fuori);
        fixture::scrivi(cartella->filePath(u"impost"_s),
                        fixture::impost(qint16(fuori.size() / 87)));
    };
    int rifatte = 0;
    // Makes the disk differ from archivio before the first check, 4 records against the 3 in
    // memory; otherwise the first attempt could write at once and the callback would never run.
    cambiaFuori();
    const EsitoModifica esito = scriviImportazione(
        archivio, {}, {RecComune::daByte(nuovo)}, std::nullopt,
        [&](const Archivio& riletto) -> std::optional<ContenutoImportazione> {
            ++rifatte;
            // The comparison sits in its own void lambda because the macro returns without a
            // value. On failure only this inner lambda is left: the test is marked as failed, but
            // the callback goes on.
            [&] { QCOMPARE(riletto.numComuni(), qint16(fuori.size() / 87)); }();
            // Changing the files after the reread and before the next check makes the content just
            // prepared stale again, which uses up every attempt.
            cambiaFuori();
            return ContenutoImportazione{{}, {RecComune::daByte(nuovo)}, std::nullopt};
        });
    QCOMPARE(esito.stato, EsitoModifica::Stato::cambiataAltrove);
    QCOMPARE(rifatte, tentativiImportazione);
    // The last outside change must survive byte for byte, with 4 + tentativiImportazione records.
    QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), fuori);
    QVERIFY(!fixture::leggi(cartella->filePath(u"lista"_s)).contains("F205"));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it; without that the meta-object code would be undefined at link time.
QTEST_MAIN(TestImportaArchivio)
#include "tst_importaarchivio.moc"
