/*
 * Checks how an Archivio is filled from two files: impost, which holds the number of records, and
 * lista, a run of 87-byte records. A test writes the files into a temporary folder, loads them,
 * and compares the rows in memory and the bytes left on disk. When a step fails, caricaArchivio
 * calls a handler that returns true to repeat the step or false to give up, while leiggiArchivio
 * has no handler and returns the error. FabbricaOsservata stands between the loader and the files
 * to record the steps and make a chosen one fail. The last tests cover the name search and the
 * cutting of texts to fixed field widths.
 */
#include "archivio/caricamento.h"
#include "archivio/filearchivio.h"
#include "archivio/modifiche.h"
#include "fixture.h"
#include "guasti.h"
#include "perposizione.h"

#include <QTemporaryDir>
#include <QTest>

class TestCaricamento : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordLettoCampoPerCampo();
    void conteggio_data();
    void conteggio();
    void cartellaVuotaCreaIFile();
    void archivioInSolaLettura();
    void passoFallitoRipetutoDaSolo();
    void rinunciaDopoErrore();
    void ogniPassoRipetutoConFileNuovo_data();
    void ogniPassoRipetutoConFileNuovo();
    void consultazioneDallaFabbrica();
    void conteggioNonValido_data();
    void conteggioNonValido();
    void ricercaDelNome_data();
    void ricercaDelNome();
    void recordDaTesti_data();
    void recordDaTesti();

private:
    QString file(const QString& nome) const { return cartella->filePath(nome); }
    // Carica l'archivio della cartella; ogni errore fa fallire il test.
    Archivio carica();

    std::unique_ptr<QTemporaryDir> cartella;
};

void TestCaricamento::init()
{
    // A new folder for every test and data row; replacing the pointer destroys the previous folder
    // and its files.
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

// Returns a value, so QVERIFY, which returns nothing on failure, cannot be used here. qFail
// records the failure without leaving the caller, which goes on with whatever was loaded.
Archivio TestCaricamento::carica()
{
    Archivio archivio{cartella->path(), {}};
    const bool caricato = caricaArchivio(archivio, [](const Esito& esito) {
                              qWarning() << esito.operazione << esito.file << esito.motivo;
                              return false;
                          }).ok();
    if (!caricato)
        QTest::qFail("caricamento fallito", __FILE__, __LINE__);
    return archivio;
}

void TestCaricamento::recordLettoCampoPerCampo()
{
    // Il record di ROMA scritto per intero, byte per byte, e uno con campi non numerici e una
    // lettera accentata.
    const QByteArray roma = "058091"
                            "ROMA                          "
                            "RM"
                            "ROMA           "
                            "LAZIO         "
                            "06  "
                            "00118"
                            "H501"
                            "2748109";
    // The nine widths are 6, 30, 2, 15, 14, 4, 5, 4 and 7, which add up to 87. A wrong padding in
    // the literal is caught here, before it can look like a loading error.
    QCOMPARE(roma.size(), 87);
    // Byte CC is Ì in Windows-1252, one byte for one character, so the accented names keep the
    // field widths.
    fixture::scrivi(file("lista"),
                    roma + fixture::record({"040012", "FORL\xCC", "FC", "FORL\xCC-CESENA",
                                            "EMILIA-ROMAGNA", "", "AB C", "D704", "molti"}));
    fixture::scrivi(file("impost"), fixture::impost(2));

    const Archivio archivio = carica();
    QCOMPARE(archivio.numComuni(), qint16(2));
    const TabComuni& tab = archivio.tabComuni;
    // Rows count from 1, and cells come back with their padding: ROMA is followed by 26 spaces to
    // fill 30.
    QCOMPARE(tab.cella(1, Campo::codiceIstat), QStringLiteral("058091"));
    QCOMPARE(tab.cella(1, Campo::comune), QStringLiteral("ROMA") + QString(26, u' '));
    QCOMPARE(tab.cella(1, Campo::sigla), QStringLiteral("RM"));
    QCOMPARE(tab.cella(1, Campo::provincia), QStringLiteral("ROMA           "));
    QCOMPARE(tab.cella(1, Campo::regione), QStringLiteral("LAZIO         "));
    QCOMPARE(tab.cella(1, Campo::prefisso), QStringLiteral("06  "));
    QCOMPARE(tab.cella(1, Campo::cap), QStringLiteral("00118"));
    QCOMPARE(tab.cella(1, Campo::codiceCatastale), QStringLiteral("H501"));
    QCOMPARE(tab.cella(1, Campo::abitanti), QStringLiteral("2748109"));
    QCOMPARE(tab.cella(2, Campo::comune), QStringLiteral("FORLÌ").leftJustified(30, u' '));
    QCOMPARE(tab.cella(2, Campo::provincia), QStringLiteral("FORLÌ-CESENA   "));
    // CAP and inhabitants are kept as text, so letters and inner spaces survive and are padded
    // like the other fields.
    QCOMPARE(tab.cella(2, Campo::cap), QStringLiteral("AB C "));
    QCOMPARE(tab.cella(2, Campo::abitanti), QStringLiteral("molti  "));
    QCOMPARE(tab.riga(1).inByte(), roma);
}

// The rows loaded are the smaller of the number in impost and the whole records in lista. With 5
// announced and 2 present the result is 2; with 3 announced, 2 present and 86 bytes more it is
// still 2, because 86 bytes are one short of a record.
void TestCaricamento::conteggio_data()
{
    QTest::addColumn<QByteArray>("impost");
    QTest::addColumn<int>("recordInLista");
    QTest::addColumn<int>("bytePerDiPiu");
    QTest::addColumn<int>("caricati");

    QTest::newRow("lista più lunga del numero") << fixture::impost(2) << 3 << 0 << 2;
    // Type 0 counts as no number, so the 3 beside it is ignored. With no whole record in lista the
    // result is zero, and impost is left as it was.
    QTest::newRow("tipo 0 senza record interi vale zero") << fixture::impost(3, 0) << 0 << 86 << 0;
    QTest::newRow("impost vuoto senza record") << QByteArray() << 0 << 86 << 0;
    // Bytes after the number in impost are ignored and do not make it invalid.
    QTest::newRow("impost più lungo di un record") << fixture::impost(1) + "xy" << 2 << 0 << 1;
    QTest::newRow("impost annuncia più record") << fixture::impost(5) << 2 << 0 << 2;
    QTest::newRow("ultimo record incompleto") << fixture::impost(3) << 2 << 86 << 2;
    // 9000 is the highest number accepted; 9001 is among the refused ones in
    // conteggioNonValido_data.
    QTest::newRow("massimo") << fixture::impost(9000) << 1 << 0 << 1;
}

void TestCaricamento::conteggio()
{
    QFETCH(QByteArray, impost);
    QFETCH(int, recordInLista);
    QFETCH(int, bytePerDiPiu);
    QFETCH(int, caricati);

    QByteArray lista;
    // The index goes into both code and name, so records differ and a shifted or swapped row
    // cannot pass unnoticed.
    for (int i = 0; i < recordInLista; ++i)
        lista +=
            fixture::record({QByteArray::number(100000 + i), "COMUNE " + QByteArray::number(i)});
    lista += QByteArray(bytePerDiPiu, 'x');
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), impost);

    const Archivio archivio = carica();
    QCOMPARE(archivio.numComuni(), qint16(caricati));
    // Rows start at 1 and bytes at 0: row 2 is the 87 bytes from offset 87.
    for (int i = 1; i <= caricati; ++i)
        QCOMPARE(archivio.tabComuni.riga(i).inByte(), lista.mid((i - 1) * 87, 87));
    // Il caricamento non riscrive niente.
    QCOMPARE(fixture::leggi(file("impost")), impost);
    QCOMPARE(fixture::leggi(file("lista")), lista);
}

void TestCaricamento::cartellaVuotaCreaIFile()
{
    // carica() gives up at the first error, so reaching the checks without a failure also shows
    // that an empty folder is not one.
    const Archivio archivio = carica();
    QCOMPARE(archivio.numComuni(), qint16(0));
    QCOMPARE(fixture::leggi(file("impost")), QByteArray());
    QCOMPARE(fixture::leggi(file("lista")), QByteArray());
}

void TestCaricamento::archivioInSolaLettura()
{
    fixture::scrivi(file("lista"), fixture::roma());
    fixture::scrivi(file("impost"), fixture::impost(1));
    const auto lettura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(file("lista"), lettura));
    QVERIFY(QFile::setPermissions(file("impost"), lettura));
    // The folder keeps its execute permission, needed to reach the files in it, but loses the
    // write permission, so nothing can be created there.
    QVERIFY(QFile::setPermissions(cartella->path(), lettura | QFileDevice::ExeOwner));
    // Measured while the restrictions are in force; after they are lifted the answer would say
    // nothing about the load.
    const bool rispettati = fixture::permessiRispettati(cartella->path());

    const Archivio archivio = carica();
    // Write permission comes back before the checks, because a failing QCOMPARE leaves the
    // function at once and the temporary folder could then not be removed.
    QFile::setPermissions(cartella->path(),
                          lettura | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(file("lista"), lettura | QFileDevice::WriteOwner);
    QFile::setPermissions(file("impost"), lettura | QFileDevice::WriteOwner);

    QCOMPARE(archivio.numComuni(), qint16(1));
    QCOMPARE(archivio.tabComuni.riga(1).inByte(), fixture::roma());
    // Placed last so that the loaded data is checked for an administrator too; only the proof
    // about permissions is skipped.
    if (!rispettati)
        QSKIP("l'utente amministratore non è fermato dai permessi: caricato, ma senza prova");
}

void TestCaricamento::passoFallitoRipetutoDaSolo()
{
    // lista è una cartella: aprirla fallisce finché la cartella non sparisce.
    fixture::scrivi(file("impost"), fixture::impost(1));
    QVERIFY(QDir(cartella->path()).mkdir("lista"));

    QList<Esito> errori;
    Archivio archivio{cartella->path(), {}};
    const bool caricato =
        caricaArchivio(archivio, [&](const Esito& esito) {
            errori << esito;
            if (errori.size() == 2) {
                // Tolta la causa, e cambiato impost: se venisse riletto, il numero sarebbe 2.
                QDir(file("lista")).removeRecursively();
                fixture::scrivi(file("lista"), fixture::roma() + fixture::callianoAt());
                fixture::scrivi(file("impost"), fixture::impost(2));
            }
            // True asks for the same step again. The first repeat still meets the folder, the
            // second finds the file, hence two errors.
            return true;
        }).ok();

    QVERIFY(caricato);
    QCOMPARE(errori.size(), 2);
    for (const Esito& esito : errori) {
        QCOMPARE(esito.file, QDir::toNativeSeparators(file("lista")));
        QVERIFY(!esito.motivo.isEmpty());
    }
    // One record although both files now speak of two: the number read before the failure is kept
    // while the opening of lista is repeated.
    QCOMPARE(archivio.numComuni(), qint16(1));
    QCOMPARE(archivio.tabComuni.riga(1).inByte(), fixture::roma());
}

void TestCaricamento::rinunciaDopoErrore()
{
    QVERIFY(QDir(cartella->path()).mkdir("impost"));
    int chiamate = 0;
    Archivio archivio{cartella->path(), {}};
    QVERIFY(!caricaArchivio(archivio, [&](const Esito&) {
        ++chiamate;
        return false;
    }));
    QCOMPARE(chiamate, 1);
    // impost comes first, so giving up on it must end the load before lista is created.
    QVERIFY(!QFile::exists(file("lista")));
}

// With the number present the load just reads; with impost empty it must count the three records
// in lista and write the number, which adds steps that can fail.
void TestCaricamento::ogniPassoRipetutoConFileNuovo_data()
{
    QTest::addColumn<QByteArray>("impost");
    QTest::newRow("impost con il numero") << fixture::impost(3);
    // Anche la scrittura del numero ricavato da lista segue la regola.
    QTest::newRow("impost vuoto") << QByteArray();
}

void TestCaricamento::ogniPassoRipetutoConFileNuovo()
{
    // Ogni passo del caricamento fallisce una volta (una chiusura fallita chiude comunque il
    // file): il gestore lo sa, il lavoro su quel file si ripete con un file nuovo e riesce.
    QFETCH(QByteArray, impost);
    const QByteArray lista = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), impost);
    Archivio archivio{cartella->path()};
    // The archive holds a plain pointer, so the factory is declared first and outlives it.
    archivio.fabbrica = &fabbrica;
    // A run without failures gives the list of steps to break and the table that repeated loads
    // must match.
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    const QStringList tuttiIPassi = passi;
    // The minimum keeps the loop below from passing with little or nothing to try.
    QVERIFY2(tuttiIPassi.size() >= (impost.isEmpty() ? 10 : 6), qPrintable(passi.join(", ")));

    for (qsizetype guasto = 0; guasto < tuttiIPassi.size(); ++guasto) {
        const QString& passo = tuttiIPassi[guasto];
        // Both files are written anew on each turn, since the previous one may have filled in an
        // empty impost.
        fixture::scrivi(file("lista"), lista);
        fixture::scrivi(file("impost"), impost);
        qsizetype contati = 0;
        // Refuses just the call whose index equals guasto. With guasto 2, calls 0 and 1 pass, call
        // 2 fails, and the repeated steps get indexes from 3 up, so they pass.
        fabbrica.osservatore = [&](const QString&) { return contati++ != guasto; };
        QList<Esito> errori;
        Archivio ripetuto{cartella->path()};
        ripetuto.fabbrica = &fabbrica;
        QVERIFY2(caricaArchivio(ripetuto,
                                [&](const Esito& esito) {
                                    errori << esito;
                                    return true;
                                }),
                 qPrintable(passo));
        QCOMPARE(errori.size(), 1);
        // Steps are named by action and file, as in "apri lista"; the part after the first space
        // is the file that the error must name.
        QCOMPARE(errori[0].file, QDir::toNativeSeparators(file(passo.section(' ', 1))));
        QCOMPARE(errori[0].motivo, QStringLiteral("guasto simulato"));
        QVERIFY2(ripetuto.tabComuni == archivio.tabComuni, qPrintable(passo));
        QCOMPARE(fixture::leggi(file("lista")), lista);
        // Both data rows must end with 3 in impost, whether the number was there already or was
        // written during the load.
        QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
    }
}

// La lettura per chi consulta soltanto (codicefiscale-elenco) passa dagli stessi file del
// caricamento: ogni passo che fallisce è l'errore, con il file, e nessun passo scrive.
void TestCaricamento::consultazioneDallaFabbrica()
{
    const QByteArray lista = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), fixture::impost(3));
    FabbricaOsservata fabbrica;
    QStringList passi;
    fabbrica.annotaIn(passi);
    Archivio letto{cartella->path()};
    letto.fabbrica = &fabbrica;
    QVERIFY(leggiArchivio(letto));
    // The exact list is the proof that nothing is written: each file is opened, read and closed,
    // impost before lista.
    QCOMPARE(passi, (QStringList{"apri impost", "leggi impost", "chiudi impost", "apri lista",
                                 "leggi lista", "chiudi lista"}));
    Archivio caricato{cartella->path()};
    QVERIFY(caricaArchivio(caricato, [](const Esito&) { return false; }));
    QVERIFY(letto.tabComuni == caricato.tabComuni);
    // The fingerprint must not depend on which of the two ways read the files.
    QCOMPARE(letto.impronta, caricato.impronta);

    // as_const keeps the range loop from detaching the Qt list, which would copy it.
    for (const QString& passo : std::as_const(passi)) {
        fabbrica.falliscaUnaVolta(passo);
        Archivio guasto{cartella->path()};
        guasto.fabbrica = &fabbrica;
        const Esito esito = leggiArchivio(guasto);
        QVERIFY2(!esito, qPrintable(passo));
        QCOMPARE(esito.file, QDir::toNativeSeparators(file(passo.section(' ', 1))));
        QCOMPARE(esito.motivo, QStringLiteral("guasto simulato"));
        // Holds even when the closing of lista fails, after its records were read: an error leaves
        // no partly filled table.
        QCOMPARE(guasto.numComuni(), qint16(0));
    }
    QCOMPARE(fixture::leggi(file("lista")), lista);
}

// motivo is a piece that the error text must contain: the word for what is wrong, or the refused
// number itself.
void TestCaricamento::conteggioNonValido_data()
{
    QTest::addColumn<QByteArray>("impost");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("tipo 3") << fixture::impost(1, 3) << QStringLiteral("tipo");
    // The low byte of 0x200 is zero, so a test of that byte alone would take it for type 0, which
    // is accepted.
    QTest::newRow("tipo 0x0200") << fixture::impost(1, 0x200) << QStringLiteral("tipo");
    QTest::newRow("negativo") << fixture::impost(-1) << QStringLiteral("-1");
    QTest::newRow("oltre 9000") << fixture::impost(9001) << QStringLiteral("9001");
    QTest::newRow("massimo a 16 bit") << fixture::impost(32767) << QStringLiteral("32767");
    // Three bytes are refused as cut short, whereas an empty impost is accepted in conteggio_data.
    QTest::newRow("troncato") << QByteArray("\x02\x00\x01", 3) << QStringLiteral("troncato");
}

void TestCaricamento::conteggioNonValido()
{
    QFETCH(QByteArray, impost);
    QFETCH(QString, motivo);
    fixture::scrivi(file("impost"), impost);
    fixture::scrivi(file("lista"), fixture::roma());

    QList<Esito> errori;
    Archivio archivio{cartella->path(), {}};
    const ValoreOErrore<QString, Esito> caricato =
        caricaArchivio(archivio, [&](const Esito& esito) {
            errori << esito;
            return false;
        });
    QVERIFY(!caricato);
    QCOMPARE(errori.size(), 1);
    QCOMPARE(errori[0].file, QDir::toNativeSeparators(file("impost")));
    // Il passo a cui il gestore ha rinunciato torna a chi carica.
    QCOMPARE(caricato.errore().descrizione(), errori[0].descrizione());
    QVERIFY2(errori[0].motivo.contains(motivo), qPrintable(errori[0].motivo));
    // A refused number stays on disk as it was; the load does not replace it with one counted from
    // lista.
    QCOMPARE(fixture::leggi(file("impost")), impost);
}

// Positions are row numbers from 1, in file order. Spaces at the sides are ignored both in the
// name sought and in the saved field, while upper and lower case are distinct.
void TestCaricamento::ricercaDelNome_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QList<int>>("posizioni");
    QTest::newRow("esatto") << "ROMA" << QList<int>{1};
    QTest::newRow("spazi ai lati del nome scritto") << "  ROMA " << QList<int>{1};
    QTest::newRow("spazi iniziali nel campo salvato") << "SAN MARCO" << QList<int>{2};
    QTest::newRow("omonimi, tutti") << "CALLIANO" << QList<int>{3, 5};
    QTest::newRow("minuscole") << "roma" << QList<int>{};
    QTest::newRow("accento in Windows-1252") << "CANTÙ" << QList<int>{4};
    // Ů has no byte in Windows-1252; it must find nothing rather than match CANTÙ or some
    // replacement character.
    QTest::newRow("carattere fuori da Windows-1252") << "CANTŮ" << QList<int>{};
    QTest::newRow("punto interrogativo non è un jolly") << "CANT?" << QList<int>{};
    QTest::newRow("trenta caratteri") << QString(30, u'Z') << QList<int>{6};
    // The name sought is not cut to the field width: 31 letters reduced to 30 would wrongly find
    // row 6.
    QTest::newRow("più di trenta") << QString(31, u'Z') << QList<int>{};
    QTest::newRow("record oltre il numero") << "OLTRE" << QList<int>{};
}

void TestCaricamento::ricercaDelNome()
{
    QFETCH(QString, nome);
    QFETCH(QList<int>, posizioni);
    // Seven records, in the order the expected positions rely on: the two CALLIANO are rows 3 and
    // 5, byte D9 in row 4 is Ù, and OLTRE is the seventh, beyond the 6 written in impost.
    const QByteArray lista = fixture::roma() + fixture::record({"", "  SAN MARCO"}) +
                             fixture::callianoAt() + fixture::record({"", "CANT\xD9"}) +
                             fixture::callianoTn() + fixture::record({"", QByteArray(30, 'Z')}) +
                             fixture::record({"", "OLTRE"});
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), fixture::impost(6));
    Archivio archivio = carica();
    // The list starts with a value that is no row, so the search must replace its content even
    // when it finds nothing.
    QList<int> trovate{99};
    // Finding no name is still a completed search, so the state is the same in all the rows.
    QCOMPARE(cercaNome(archivio, nome, trovate).stato, EsitoModifica::Stato::fatta);
    QCOMPARE(trovate, posizioni);
}

void TestCaricamento::recordDaTesti_data()
{
    QTest::addColumn<QStringList>("testi");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("spazi tolti ai lati, non dentro")
        << QStringList{" 058091", "  SAN TEODORO ", "SS",  "SASSARI", "SARDEGNA", "",
                       "",        "I329",           "5000"}
        << fixture::record(
               {"058091", "SAN TEODORO", "SS", "SASSARI", "SARDEGNA", "", "", "I329", "5000"});
    // Every text is longer than its field and loses its end: "1234567" becomes "123456" in 6
    // bytes, "ABC" becomes "AB" in 2. An overlong text never moves the fields after it.
    QTest::newRow("tagliato alla larghezza") << QStringList{"1234567",
                                                            QString(31, u'A'),
                                                            "ABC",
                                                            "PROVINCIA LUNGHISSIMA",
                                                            "REGIONE LUNGHISSIMA",
                                                            "12345",
                                                            "123456",
                                                            "A1234",
                                                            "12345678"}
                                             << QByteArray("123456" + QByteArray(30, 'A') +
                                                           "AB"
                                                           "PROVINCIA LUNGH"
                                                           "REGIONE LUNGHI"
                                                           "1234"
                                                           "12345"
                                                           "A123"
                                                           "1234567");
    QTest::newRow("solo spazi diventa vuoto")
        << QStringList{"   ", "   ", " ", "  ", " ", " ", " ", " ", " "} << QByteArray(87, ' ');
    // Trimming removes spaces alone, so the tab stays as the first byte of its field.
    QTest::newRow("tabulazione non è uno spazio")
        << QStringList{"\t1", "", "", "", "", "", "", "", ""} << fixture::record({"\t1"});
    QTest::newRow("accenti") << QStringList{"", "CANTÙ", "CO",   "COMO", "LOMBARDIA",
                                            "", "",      "B639", ""}
                             << fixture::record(
                                    {"", "CANT\xD9", "CO", "COMO", "LOMBARDIA", "", "", "B639"});
}

void TestCaricamento::recordDaTesti()
{
    QFETCH(QStringList, testi);
    QFETCH(QByteArray, byte);
    RecComune::Testi campi;
    // copy() does not enlarge the target, so a data row must not hold more texts than there are
    // fields; the rows above have nine each, in field order.
    std::copy(testi.begin(), testi.end(), campi.begin());
    const RecComune record = RecComune::daTesti(campi);
    QCOMPARE(record.inByte(), byte);
    // The way back: reading the expected bytes must give a record equal to the one built from
    // texts, trimmed and cut in the same way.
    QCOMPARE(RecComune::daByte(byte), record);
}

// No window is opened here, so a core application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestCaricamento)
#include "tst_caricamento.moc"
