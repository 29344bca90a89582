/*
 * Exercises the two ways of bringing the archive of communes up to date, from the supplied table
 * and from a chosen ANPR file, mostly through the menu of the main window. A test writes a
 * starting lista, triggers the action, then compares the messages received, the bytes of lista and
 * impost, the rows of the list and the status line. Questions go to a fake that answers at once;
 * the import summary is a real modal window, so its button is pressed by a timer set beforehand.
 * Sizes rest on records of 87 bytes, and impost must agree with their number.
 */
#include "app/frmmdi.h"
#include "archivio/tabellafornita.h"
#include "controlli.h"
#include "finestre/elencocomuni.h"
#include "finestre/frmimporta.h"
#include "fixture.h"
#include "guasti.h"
#include "messaggifinti.h"
#include "operazioni/aggiornaarchivio.h"
#include "programma.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

// "Strumenti" > "Aggiorna l'archivio dei comuni..." dalla finestra principale, come la usa
// l'utente: la conferma, i rifiuti, gli errori e l'elenco dei comuni rifatto.
class TestAggiornaArchivio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void confermato();
    void avvisoDopoLaConferma();
    void rifiutato();
    void giaAggiornato();
    void oltreLaCapienza();
    void erroreDiScrittura();
    void segnareICessati();
    void sceltaDopoLAggiornamento_data();
    void sceltaDopoLAggiornamento();
    void importaDalMenu_data();
    void importaDalMenu();
    void informazioniApertePerLImportazione();

private:
    // For tests that look at data and messages; those that need the focus, the mouse or an active
    // window call avviaEMostra() instead.
    void avvia(const QByteArray& lista) { avviaSu(lista, messaggi, frmMDI); }
    // trigger() returns when the action has finished, so files and messages can be compared on the
    // next line.
    void aggiorna() { cerca<QAction>(frmMDI.get(), u"mnuaggiorna"_s)->trigger(); }
    int voci() const { return cerca<QListView>(frmMDI.get(), u"List1"_s)->model()->rowCount(); }
    // Reads the file again at each call, so it shows what was written and not what the window has
    // in memory.
    QByteArray file(const QString& nome) const { return fixture::leggi(cartella->filePath(nome)); }

    // Comes before the window so that it is destroyed after it.
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
};

namespace {

// Le righe della tabella fornita, contate dal suo file.
int righeFornite()
{
    // Counted while the test runs, so the expected numbers follow the table when it grows. It
    // relies on one place per line, no heading, and a newline after the last line too.
    return int(fixture::leggi(QStringLiteral(DATI_SORGENTE "/comuni.tsv")).count('\n'));
}

// ROMA c'è già con lo stesso nome e codice; CALLIANO ha il nome di prima del 2022; il terzo è
// dell'utente.
const QByteArray treComuni =
    fixture::roma() + fixture::callianoAt() +
    fixture::record({"", "CASCINA DEL PONTE", "MI", "MILANO", "LOMBARDIA", "", "", "F205", ""});

} // namespace

// Does not start the window: each test first chooses the records it should find.
void TestAggiornaArchivio::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    messaggi = MessaggiFinti{};
}

void TestAggiornaArchivio::cleanup()
{
    // The window is closed before its folder is removed.
    frmMDI.reset();
    cartella.reset();
}

void TestAggiornaArchivio::confermato()
{
    avvia(treComuni);
    QCOMPARE(voci(), 3);
    // No answer has been queued, and the fake then confirms; compare rifiutato(), which queues a
    // no.
    aggiorna();

    // CALLIANO does not count as the place with today's name, and CASCINA DEL PONTE is not in the
    // table, so of the three records just ROMA lowers the number.
    const int aggiunti = righeFornite() - 1; // tutto tranne ROMA
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::conferma);
    QCOMPARE(messaggi.ricevuti[0].titolo, u"Conferma di aggiornamento"_s);
    QCOMPARE(messaggi.ricevuti[0].testo,
             u"Sei sicuro di voler aggiornare l'archivio aggiungendo %1 luoghi? Nessun Comune già "
             "presente verrà modificato o tolto."_s.arg(aggiunti));

    QCOMPARE(voci(), 3 + aggiunti);
    // The records already there keep their bytes and their place; the new ones go after them.
    QCOMPARE(file(u"lista"_s).left(treComuni.size()), treComuni);
    // Each record takes 87 bytes, with nothing before, between or after them.
    QCOMPARE(file(u"lista"_s).size(), (3 + aggiunti) * 87);
    // The count in impost has 16 bits, hence the conversion; it must match the records in lista.
    QCOMPARE(file(u"impost"_s), fixture::impost(qint16(3 + aggiunti)));
    QCOMPARE(cerca<QLabel>(frmMDI.get(), u"etcStato"_s)->text(),
             u"Luoghi aggiunti all'archivio dei comuni: %1."_s.arg(aggiunti));
    // Le province dei luoghi aggiunti sono subito fra quelle da scegliere, in ordine.
    auto* combo2 = cerca<QComboBox>(frmMDI.get(), u"Combo2"_s);
    QStringList sigle;
    for (int i = 0; i < combo2->count(); ++i)
        sigle << combo2->itemText(i);
    QVERIFY(sigle.contains(u"EE"_s) && sigle.contains(u"TO"_s) && sigle.contains(u"PL"_s));
    // A sorted copy compared with the original shows that the list was already in order.
    QStringList inOrdine = sigle;
    inOrdine.sort();
    QCOMPARE(sigle, inOrdine);
}

// Chiusa la conferma il fuoco torna nella finestra principale, e il campo che lo riprende non
// copre il resoconto dell'aggiornamento con il suo testo.
void TestAggiornaArchivio::avvisoDopoLaConferma()
{
    // The window must really be shown, since the test is about it losing and regaining activation.
    avviaEMostra(treComuni, messaggi, frmMDI);
    aggiorna();
    // The fake confirmation opens no window, so a plain widget takes the activation away in its
    // place.
    QWidget conferma;
    conferma.show();
    // Without waiting, the main window might never lose the activation, and no field would take
    // the focus back.
    QVERIFY(QTest::qWaitForWindowActive(&conferma));
    conferma.close();
    frmMDI->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMDI.get()));
    // Expects the report to be still there after the focus has returned, in place of the text a
    // field normally writes.
    QCOMPARE(cerca<QLabel>(frmMDI.get(), u"etcStato"_s)->text(),
             u"Luoghi aggiunti all'archivio dei comuni: %1."_s.arg(righeFornite() - 1));
}

void TestAggiornaArchivio::rifiutato()
{
    avvia(treComuni);
    // Queued before the action, because the question is asked and answered inside it.
    messaggi.risposte = {false};
    aggiorna();
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::conferma);
    QCOMPARE(voci(), 3);
    // Both files are compared in full: a refusal must leave the count as it was, not just the
    // records.
    QCOMPARE(file(u"lista"_s), treComuni);
    QCOMPARE(file(u"impost"_s), fixture::impost(3));
}

void TestAggiornaArchivio::giaAggiornato()
{
    avvia(treComuni);
    // The first run, confirmed, brings the archive up to date; the second is the one under test.
    aggiorna();
    const QByteArray lista = file(u"lista"_s);
    // Emptied so that index 0 below is the first message of the second run.
    messaggi.ricevuti.clear();

    aggiorna();
    // A single message, so no confirmation is asked when there is nothing to add.
    QCOMPARE(messaggi.testi(), (QStringList{u"L'archivio dei comuni è già aggiornato: ha tutti i "
                                            "luoghi della tabella fornita con il programma."_s}));
    // Non rifiuta niente: è un'informazione, non un avviso.
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::informazione);
    QCOMPARE(messaggi.ricevuti[0].titolo, u"Informazione"_s);
    QCOMPARE(file(u"lista"_s), lista);
}

void TestAggiornaArchivio::oltreLaCapienza()
{
    // 8999 record dell'utente: c'è posto per uno solo.
    QByteArray lista = treComuni;
    // Starts from 3, the records already in treComuni, and stops with 8999. The number in the name
    // keeps the records distinct.
    for (int i = lista.size() / 87; i < 8999; ++i)
        lista += fixture::record(
            {"", "PROVA " + QByteArray::number(i), "XX", "PROVA", "PROVA", "", "", "X000", ""});
    avvia(lista);
    aggiorna();

    // With N places missing and room for one, N - 1 would stay out. The single message shows that
    // the refusal comes before any confirmation.
    const int mancanti = righeFornite() - 1;
    QCOMPARE(
        messaggi.testi(),
        (QStringList{u"Mancano %1 luoghi, ma nell'archivio c'è posto solo per 1 luogo: "
                     "ne resterebbero fuori %2. Non è stato aggiunto nessun luogo."_s.arg(mancanti)
                         .arg(mancanti - 1)}));
    QCOMPARE(voci(), 8999);
    // All or nothing: the one free place is not used either.
    QCOMPARE(file(u"lista"_s), lista);
    QCOMPARE(file(u"impost"_s), fixture::impost(8999));
}

// Senza finestra: l'archivio ha una fabbrica di file che fa fallire la scrittura di lista.
void TestAggiornaArchivio::erroreDiScrittura()
{
    // Without a window the two files are written by hand, and the count in impost must agree with
    // the three records in lista.
    fixture::scrivi(cartella->filePath(u"lista"_s), treComuni);
    fixture::scrivi(cartella->filePath(u"impost"_s), fixture::impost(3));
    Archivio archivio(cartella->path());
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    FabbricaOsservata fabbrica;
    // Solo la prima scrittura di lista fallisce, a metà: la seconda rimette i byte di prima.
    fabbrica.falliscaUnaVolta(u"scrivi lista"_s);
    // Set after loading, so the fault concerns the update and not the reading.
    archivio.fabbrica = &fabbrica;
    // A copy taken before the update, to check that the table in memory goes back too, and not
    // just the files.
    const TabComuni prima = archivio.tabComuni;

    const EsitoAggiornamento esito = aggiornaArchivio(archivio, tabellaFornita::comuni(), messaggi);
    QCOMPARE(esito.aggiunti, 0);
    QVERIFY(!esito.ricaricata);
    // First the confirmation, then the warning about the failure, which is the one examined below.
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QCOMPARE(messaggi.ricevuti[1].tipo, MessaggiFinti::Tipo::avviso);
    QCOMPARE(messaggi.ricevuti[1].testo, u"L'archivio dei comuni non è stato aggiornato."_s);
    // The path is shown with the separators of the platform, so the expected text has to convert
    // it as well.
    QCOMPARE(messaggi.ricevuti[1].dettaglio,
             u"Non è stato possibile eseguire il passo sul file %1: guasto simulato."_s.arg(
                 QDir::toNativeSeparators(cartella->filePath(u"lista"_s))));
    QVERIFY(archivio.tabComuni == prima);
    QCOMPARE(file(u"lista"_s), treComuni);
    QCOMPARE(file(u"impost"_s), fixture::impost(3));
}

// CALLIANO com'era nella tabella fornita del 2020 si segna con il nome di oggi; SOVIZZO, cessato
// nel 2024 ma con il CAP corretto dall'utente, resta com'è e la domanda lo dice.
void TestAggiornaArchivio::segnareICessati()
{
    const QByteArray callianoDel2020 = fixture::record(
        {"005014", "CALLIANO", "AT", "ASTI", "PIEMONTE", "", "14031", "B418", "1392"});
    const QByteArray sovizzoCorretto = fixture::record(
        {"024103", "SOVIZZO", "VI", "VICENZA", "VENETO", "", "36057", "I879", "7034"});
    avvia(fixture::roma() + callianoDel2020 + sovizzoCorretto);
    // Two questions, answered in the order they are asked: first the marking of the old records,
    // then the adding.
    messaggi.risposte = {true, true};
    aggiorna();

    // Once renamed, CALLIANO MONFERRATO is found in the archive and is not added again, unlike in
    // confermato(). SOVIZZO, left as it was, does not lower the number.
    const int aggiunti = righeFornite() - 2; // tutto tranne ROMA e CALLIANO MONFERRATO
    QCOMPARE(
        messaggi.testi(),
        (QStringList{
            u"Nell'archivio ci sono 1 record come li aveva la tabella fornita con una "
            "versione precedente del programma, di comuni o stati che da allora sono cessati "
            "o hanno cambiato nome. Vuoi segnarli con il nome di oggi (i cessati con \" (FINO "
            "AL AAAA)\")? Restano come sono, perché cambiati a mano, 1 record: SOVIZZO (I879)."_s,
            u"Sei sicuro di voler aggiornare l'archivio aggiungendo %1 luoghi? Nessun Comune "
            "già presente verrà modificato o tolto."_s.arg(aggiunti)}));
    const QByteArray lista = file(u"lista"_s);
    QCOMPARE(lista.left(87), fixture::roma());
    // The second record starts at byte 87. It is rewritten where it was, and just the name
    // changes.
    QCOMPARE(lista.mid(87, 87), fixture::record({"005014", "CALLIANO MONFERRATO", "AT", "ASTI",
                                                 "PIEMONTE", "", "14031", "B418", "1392"}));
    QCOMPARE(lista.mid(2 * 87, 87), sovizzoCorretto);
    // Marking replaces a record without adding one, so the total is the three at the start plus
    // the added ones.
    QCOMPARE(lista.size(), (3 + aggiunti) * 87);
    QCOMPARE(voci(), 3 + aggiunti);
    QCOMPARE(
        cerca<QLabel>(frmMDI.get(), u"etcStato"_s)->text(),
        u"Luoghi aggiunti all'archivio dei comuni: %1. Record segnati con il nome di oggi: 1."_s
            .arg(aggiunti));
}

void TestAggiornaArchivio::sceltaDopoLAggiornamento_data()
{
    QTest::addColumn<int>("quale"); // il primo o il secondo SAN TEODORO dell'elenco
    QTest::addColumn<QString>("pulsante");
    // Compared with the beginning of lista: two records after a modification, one after a
    // deletion.
    QTest::addColumn<QByteArray>("dopo"); // i due record dopo la modifica
    const QByteArray me = fixture::record(
        {"083090", "SAN TEODORO", "ME", "MESSINA", "SICILIA", "", "98030", "I328", "1421"});
    const QByteArray ss = fixture::record(
        {"090092", "SAN TEODORO", "SS", "SASSARI", "SARDEGNA", "", "07052", "I329", "4540"});
    // The two communes share the name and differ in province and code, so acting on the wrong one
    // shows in the bytes.
    QTest::newRow("modifica del primo")
        << 0 << "Command2"
        << fixture::record({"083090", "SAN TEODORO", "ME", "MESSINA", "SICILIA", "", "98030",
                            "I328", "999999"}) +
               ss;
    QTest::newRow("modifica del secondo")
        << 1 << "Command2"
        << me + fixture::record({"090092", "SAN TEODORO", "SS", "SASSARI", "SARDEGNA", "", "07052",
                                 "I329", "999999"});
    // With the first one deleted, the second moves up to the start of the file.
    QTest::newRow("cancellazione del primo") << 0 << "Command1" << ss;
    QTest::newRow("cancellazione del secondo") << 1 << "Command1" << me;
}

// Il comune scelto prima dell'aggiornamento, che rifà l'elenco, resta quello: la modifica o la
// cancellazione non finisce sull'altro comune con lo stesso nome.
void TestAggiornaArchivio::sceltaDopoLAggiornamento()
{
    QFETCH(int, quale);
    QFETCH(QString, pulsante);
    QFETCH(QByteArray, dopo);
    const QByteArray due = fixture::record({"083090", "SAN TEODORO", "ME", "MESSINA", "SICILIA", "",
                                            "98030", "I328", "1421"}) +
                           fixture::record({"090092", "SAN TEODORO", "SS", "SASSARI", "SARDEGNA",
                                            "", "07052", "I329", "4540"});
    avviaEMostra(due, messaggi, frmMDI);
    // The entries of the list carry the name padded to 30 characters, and quale tells the two
    // equal names apart.
    clicNellElenco(cerca<QListView>(frmMDI.get(), u"List1"_s), u"SAN TEODORO"_s.leftJustified(30),
                   quale);
    aggiorna();
    // Both starting records are in the supplied table, so the total is exactly the number of its
    // lines.
    QCOMPARE(voci(), righeFornite());
    // L'elenco rifatto mostra scelta la stessa voce.
    const QModelIndexList scelte =
        cerca<QListView>(frmMDI.get(), u"List1"_s)->selectionModel()->selectedIndexes();
    QCOMPARE(scelte.size(), 1);
    // The role gives the row of the table, which counts from 1, while quale counts from 0.
    QCOMPARE(scelte[0].data(ModelloComuni::ruoloRiga).toInt(), quale + 1);

    if (pulsante == u"Command2") {
        auto* abitanti = cerca<QLineEdit>(frmMDI.get(), u"Text12"_s);
        abitanti->setFocus();
        // Selecting everything makes the typed digits replace the old number instead of being
        // added to it.
        abitanti->selectAll();
        QTest::keyClicks(abitanti, u"999999"_s);
    }
    QTest::mouseClick(cerca<QPushButton>(frmMDI.get(), pulsante), Qt::LeftButton);
    // One confirmation for the update and one for the button, so index 1 belongs to the button.
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QCOMPARE(messaggi.ricevuti[1].tipo, MessaggiFinti::Tipo::conferma);
    // A deletion takes one record away, a modification none.
    const int righe = righeFornite() - (pulsante == u"Command1" ? 1 : 0);
    QCOMPARE(file(u"lista"_s).size(), righe * 87);
    QCOMPARE(file(u"lista"_s).left(dopo.size()), dopo);
    QCOMPARE(voci(), righe);
}

// "Strumenti" > "Importa l'archivio ufficiale ANPR...": il file scelto dalla cartella degli
// scaricamenti, il riepilogo e ciascuno dei suoi tre pulsanti premuto con il mouse.
void TestAggiornaArchivio::importaDalMenu_data()
{
    QTest::addColumn<QString>("pulsante");
    // Tells whether the button also marks the old records, which changes the numbers expected
    // afterwards.
    QTest::addColumn<bool>("segna");
    QTest::newRow("Aggiungi i luoghi nuovi") << u"Command1"_s << false;
    QTest::newRow("Aggiungi e segna i cessati") << u"Command2"_s << true;
    QTest::newRow("Annulla") << u"Command3"_s << false;
}

void TestAggiornaArchivio::importaDalMenu()
{
    QFETCH(QString, pulsante);
    QFETCH(bool, segna);
    // CALLIANO com'era nella tabella fornita del 2020, oggi CALLIANO MONFERRATO.
    const QByteArray calliano = fixture::record(
        {"005014", "CALLIANO", "AT", "ASTI", "PIEMONTE", "", "14031", "B418", "1392"});
    const QByteArray lista = fixture::roma() + calliano;
    avviaEMostra(lista, messaggi, frmMDI);
    // Takes the place of the file dialog: the fake hands over this path when the action asks for a
    // file.
    messaggi.fileDaScegliere << QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv");

    QString riepilogo;
    QString elenco;
    // Must be set before the action: trigger() does not return until the modal window closes, and
    // the timer fires inside that window's event loop. The captured variables are still alive,
    // since the function is waiting there.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<FrmImporta*>(QApplication::activeModalWidget()));
        auto* frmImporta = qobject_cast<FrmImporta*>(QApplication::activeModalWidget());
        // Both texts are copied before the click, because afterwards the window may be gone.
        riepilogo = cerca<QLabel>(frmImporta, u"etcRiepilogo"_s)->text();
        elenco = cerca<QPlainTextEdit>(frmImporta, u"Text1"_s)->toPlainText();
        QTest::mouseClick(cerca<QPushButton>(frmImporta, pulsante), Qt::LeftButton);
    });
    cerca<QAction>(frmMDI.get(), u"mnuimporta"_s)->trigger();

    // Checks both the folder proposed and that the file was asked for once.
    QCOMPARE(messaggi.cartelleDiPartenza,
             QStringList{QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)});
    // The summary is the confirmation here, so no other message is expected.
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    QVERIFY(!QApplication::activeModalWidget());
    // The number of new places depends on the ANPR file, so it is read from the summary instead of
    // being written in the test.
    const QRegularExpressionMatch nuovi =
        QRegularExpression(u"Luoghi nuovi: (\\d+)\\."_s).match(riepilogo);
    QVERIFY2(nuovi.hasMatch(), qPrintable(riepilogo));
    // Shown in the list whichever button is pressed afterwards, since the text was read before the
    // choice.
    QVERIFY(elenco.contains(u"CALLIANO (B418) → CALLIANO MONFERRATO"_s));
    // Cancelling must leave both files and the list untouched; the numbers below do not apply.
    if (pulsante == u"Command3") {
        QCOMPARE(file(u"lista"_s), lista);
        QCOMPARE(file(u"impost"_s), fixture::impost(2));
        QCOMPARE(voci(), 2);
        return;
    }
    // Segnando, CALLIANO MONFERRATO prende il posto di CALLIANO e non si aggiunge in fondo.
    const int aggiunti = nuovi.captured(1).toInt() - (segna ? 1 : 0);
    // If the summary says 5 new places, marking adds 4 and leaves 6 records, 522 bytes; without
    // marking there are 7, 609 bytes.
    QCOMPARE(file(u"lista"_s).size(), (2 + aggiunti) * 87);
    // The second record, rewritten in place when marking and identical to the byte otherwise.
    QCOMPARE(file(u"lista"_s).mid(87, 87),
             segna ? fixture::record({"005014", "CALLIANO MONFERRATO", "AT", "ASTI", "PIEMONTE", "",
                                      "14031", "B418", "1392"})
                   : calliano);
    QCOMPARE(file(u"impost"_s), fixture::impost(qint16(2 + aggiunti)));
    QCOMPARE(voci(), 2 + aggiunti);
    QString resoconto = u"Luoghi aggiunti all'archivio dei comuni: %1."_s.arg(aggiunti);
    // The second sentence appears just when records were marked.
    if (segna)
        resoconto += u" Record segnati con il nome di oggi: 1."_s;
    QCOMPARE(cerca<QLabel>(frmMDI.get(), u"etcStato"_s)->text(), resoconto);
}

// Le informazioni, non modali, restano aperte mentre si importa un archivio più recente dei dati
// in uso: dopo dicono il giorno dei dati importati.
void TestAggiornaArchivio::informazioniApertePerLImportazione()
{
    // A copy of the ANPR file is changed in memory to carry a later date; the source file is not
    // touched.
    QByteArray byte =
        fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    const qsizetype rossano = byte.indexOf("\"H579\",\"ROSSANO\"");
    // indexOf() gives -1 when the text is missing: a changed source file stops the test here
    // instead of altering the wrong bytes.
    QVERIFY(rossano > 0);
    // From the row of ROSSANO it goes to the province and then to the first quoted value beginning
    // with 20, which is the date to replace.
    const qsizetype data = byte.indexOf("\"20", byte.indexOf("\"CS\"", rossano));
    // Skips the opening quote and replaces ten characters with ten, so the rest of the row stays
    // as it was.
    byte.replace(data + 1, 10, "2025-06-01");
    const QString nuova = cartella->filePath(u"ANPR_archivio_comuni.csv"_s);
    fixture::scrivi(nuova, byte);
    avviaEMostra(fixture::roma(), messaggi, frmMDI);
    cerca<QAction>(frmMDI.get(), u"mnuinf"_s)->trigger();
    QWidget* frmpcc = finestraVisibile(u"frmpcc"_s);
    QVERIFY(frmpcc);
    auto* label4 = cerca<QLabel>(frmpcc, u"Label4"_s);
    // Checks the starting text, so the change found at the end can be put down to the import.
    QVERIFY2(label4->text().startsWith(u"Dati dei comuni in vigore dal "_s),
             qPrintable(label4->text()));

    messaggi.fileDaScegliere << nuova;
    // Set before the action for the same reason as in importaDalMenu(): the modal window holds
    // trigger() until the button is pressed.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<FrmImporta*>(QApplication::activeModalWidget()));
        QTest::mouseClick(cerca<QPushButton>(QApplication::activeModalWidget(), u"Command1"_s),
                          Qt::LeftButton);
    });
    cerca<QAction>(frmMDI.get(), u"mnuimporta"_s)->trigger();
    QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    // The same pointer as before: the window stayed open and was not closed and built again.
    QCOMPARE(finestraVisibile(u"frmpcc"_s), frmpcc);
    // The label was obtained before the import, so the open window must update its own text;
    // 2025-06-01 is written out as the first of June.
    QCOMPARE(label4->text(),
             u"Dati dei comuni dall'archivio dell'ANPR del 1º giugno 2025, importato"_s);
}

QTEST_MAIN(TestAggiornaArchivio)
#include "tst_aggiornaarchivio.moc"
