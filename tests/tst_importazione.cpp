/*
 * Checks how preparaImportazione turns the bytes of an ANPR file into either a refusal text or the
 * places and changes an import would bring, with no window or working folder involved.
 * initTestCase loads the 2023 copy and two starting tables once, and the later tests reuse them.
 * The rest covers lettereVicine, first on its own and then through a whole import.
 */
#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "fixture.h"
#include "operazioni/importazione.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Dal file dell'archivio dei comuni dell'ANPR a quello che l'importazione porterebbe: i rifiuti,
// le due copie vere sull'archivio fornito e su quello del 2020, i nomi che Windows-1252 non sa
// tenere.
class TestImportazione : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rifiuti_data();
    void rifiuti();
    void sullArchivioFornito();
    void sullArchivioDel2020();
    void lettereVicine_data();
    void lettereVicine();
    void nomiFuoriDaWindows1252();

private:
    QByteArray copia2023;
    TabComuni fornito;
    TabComuni del2020;
};

namespace {

// Both updates in sullArchivioDel2020 receive this same joined list, which keeps their results
// comparable.
QList<RecComune> forniti()
{
    return tabellaFornita::comuni() + tabellaFornita::precedenti();
}

} // namespace

void TestImportazione::initTestCase()
{
    copia2023 = fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    for (const RecComune& r : tabellaFornita::comuni())
        fornito.aggiungi(r);
    QList<RecComune> record;
    // An empty string means the table was read. On a failure del2020 is not filled, and Qt Test
    // skips the remaining tests because initTestCase failed.
    QCOMPARE(leggiTabellaComuni(
                 QString::fromUtf8(fixture::leggi(QStringLiteral(DATI_TEST "/comuni-2020.tsv"))),
                 record),
             QString());
    for (const RecComune& r : std::as_const(record))
        del2020.aggiungi(r);
}

void TestImportazione::rifiuti_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("rifiuto");

    const QByteArray copia =
        fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    // One byte over the limit and nothing but spaces, so the size has to be judged before the
    // content.
    QTest::newRow("troppo grande") << QByteArray(massimoFileAnpr + 1, ' ')
                                   << u"Il file è troppo grande per essere l'archivio dei comuni "
                                      "dell'ANPR (più di 20 MB)."_s;
    // The leading newline shows that a page is recognised even when its first byte is not a tag.
    QTest::newRow("pagina HTML")
        << QByteArray("\n<!DOCTYPE html><html><body>404 Not Found</body></html>\n")
        << u"Il file è una pagina web, non l'archivio dei comuni dell'ANPR: forse lo "
           "scaricamento non è riuscito."_s;
    QTest::newRow("un altro CSV")
        << QByteArray("nome,cognome\nMARIO,ROSSI\n")
        << u"Il file non è l'archivio dei comuni dell'ANPR: riga 1: mancano le colonne "
           "DATAISTITUZIONE, DATACESSAZIONE, CODISTAT, CODCATASTALE, DENOMINAZIONE_IT, "
           "SIGLAPROVINCIA o STATO."_s;
    // L'ultima riga, senza a capo, tagliata dentro un valore tra virgolette o dopo un
    // separatore.
    const qsizetype ultima = copia.lastIndexOf('\n', copia.size() - 2) + 1;
    // The search for the last row starts before the final newline, which would otherwise be found
    // itself. Twenty bytes into that row the cut falls inside a quoted value.
    QTest::newRow("ultima riga tagliata in un valore")
        << copia.left(ultima + 20)
        << u"Il file finisce a metà di una riga: lo scaricamento si è interrotto (riga 19353: "
           "virgolette non chiuse)."_s;
    qsizetype separatore = ultima;
    // Stops just after the fifth comma: five whole values and an empty sixth, hence the 6 out of
    // 18 in the message.
    for (int i = 0; i < 5; ++i)
        separatore = copia.indexOf(',', separatore) + 1;
    QTest::newRow("ultima riga tagliata dopo un separatore")
        << copia.left(separatore)
        << u"Il file finisce a metà di una riga: lo scaricamento si è interrotto (riga 19353: 6 "
           "valori invece di 18)."_s;
    // Le prime mille righe: un file intero, ma non l'archivio intero.
    qsizetype fine = 0;
    // The header plus 1000 rows, cut right after a newline, so no row is broken and only the
    // number of comuni can cause the refusal.
    for (int i = 0; i < 1001; ++i)
        fine = copia.indexOf('\n', fine) + 1;
    // The expected number is counted in the same bytes, from the rows holding an "A" value, and
    // cannot exceed 1000.
    QTest::newRow("troppo pochi comuni in vigore")
        << copia.left(fine)
        << u"Il file ha solo %1 comuni in vigore, meno dei 7800 dell'archivio "
           "intero: forse è tagliato o è un altro file."_s.arg(copia.left(fine).count(",\"A\","));
}

void TestImportazione::rifiuti()
{
    QFETCH(QByteArray, file);
    const Importazione importazione =
        preparaImportazione(file, fornito, tabellaFornita::supplemento(), forniti());
    QTEST(importazione.rifiuto, "rifiuto");
    // A refusal must leave both lists empty, so that a caller finds nothing to apply.
    QVERIFY(importazione.aggiornamento.daAggiungere.isEmpty());
    QVERIFY(importazione.luoghi.luoghi.isEmpty());
}

// La tabella fornita viene dalla stessa copia: non c'è niente da aggiungere né da segnare.
void TestImportazione::sullArchivioFornito()
{
    const Importazione importazione =
        preparaImportazione(copia2023, fornito, tabellaFornita::supplemento(), forniti());
    QCOMPARE(importazione.rifiuto, QString());
    // The date comes from the content: only bytes are passed in, and the 2023-10-03 of the file
    // name plays no part.
    QCOMPARE(importazione.dataFile, QDate(2023, 5, 16));
    QCOMPARE(importazione.luoghi.luoghi.size(), qsizetype(fornito.numComuni()));
    QCOMPARE(importazione.aggiornamento.daAggiungere.size(), 0);
    QCOMPARE(importazione.aggiornamento.daSegnare.size(), 0);
    QCOMPARE(importazione.traslitterati, QStringList());
}

// Sull'archivio del 2020 l'importazione porta quello che porta l'aggiornamento con la tabella
// fornita, costruita dalla stessa copia.
void TestImportazione::sullArchivioDel2020()
{
    const Importazione importazione =
        preparaImportazione(copia2023, del2020, tabellaFornita::supplemento(), forniti());
    QCOMPARE(importazione.rifiuto, QString());
    const Aggiornamento atteso = preparaAggiornamento(del2020, tabellaFornita::comuni(), forniti());
    // Compares how many records each route yields, not the records themselves.
    QCOMPARE(importazione.aggiornamento.daAggiungere.size(), atteso.daAggiungere.size());
    QCOMPARE(importazione.aggiornamento.daSegnare.size(), atteso.daSegnare.size());
    // Without this floor two empty lists would also pass as equal.
    QVERIFY(importazione.aggiornamento.daSegnare.size() >= 20);
    QCOMPARE(importazione.aggiornamento.cambiatiDallUtente, atteso.cambiatiDallUtente);
}

void TestImportazione::lettereVicine_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");
    // Š and È both exist in Windows-1252, so they must come through untouched even though Š is
    // outside Latin-1.
    QTest::newRow("già in Windows-1252") << u"ŠTEVERJAN È"_s << u"ŠTEVERJAN È"_s;
    QTest::newRow("Č sloveno") << u"SOVODNJE OB SOČI"_s << u"SOVODNJE OB SOCI"_s;
    // Shows three outcomes in one word: Ł has no near letter and becomes a question mark, Ó is
    // kept, Ź becomes Z.
    QTest::newRow("senza lettera vicina") << u"ŁÓDŹ"_s << u"?ÓDZ"_s;
}

void TestImportazione::lettereVicine()
{
    QFETCH(QString, testo);
    // The leading :: is required, because the test method of the same name hides the function.
    QTEST(::lettereVicine(testo), "atteso");
}

// Senza il nome italiano del supplemento, il nome bilingue di SAVOGNA D'ISONZO viene dal file e
// la sua Č diventa C, detto nell'elenco.
void TestImportazione::nomiFuoriDaWindows1252()
{
    // Works on a copy, so clearing the names does not touch the supplied supplement.
    Supplemento senzaNomi = tabellaFornita::supplemento();
    for (Supplemento::Comune& c : senzaNomi.comuni)
        c.nome.clear();
    const Importazione importazione = preparaImportazione(copia2023, fornito, senzaNomi, forniti());
    QCOMPARE(importazione.rifiuto, QString());
    const auto savogna =
        std::find_if(importazione.traslitterati.cbegin(), importazione.traslitterati.cend(),
                     [](const QString& t) { return t.contains(u"SOČI"); });
    // Must come before savogna is dereferenced; on failure it prints the whole list.
    QVERIFY2(savogna != importazione.traslitterati.cend(),
             qPrintable(importazione.traslitterati.join(u'\n')));
    // An entry holds the original name and ends with the converted one, so both spellings appear
    // in it.
    QVERIFY(savogna->endsWith(u"SOCI"));
    // Looks at all the places, since the converted name must reach the data and not just the list
    // shown.
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi)
        QVERIFY(!l.comune().contains(u'Č'));
}

// No application object is created, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestImportazione)
#include "tst_importazione.moc"
