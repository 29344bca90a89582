/*
 * Drives the FrmINF window through simulated keys, clicks and wheel events, and checks the lists,
 * the record panel, the computed codice fiscale, the status line, the message boxes and the
 * clipboard. Each test, and each of its data rows, starts from a fresh temporary folder and a
 * small archive; a test may still change the table, then creaForm writes it to disk, loads it back
 * and opens the window. From there the helpers act as a user would, and the checks read the
 * widgets by object name. The window works on the same archive and message double that the tests
 * hold, so a test can alter the table under an open window or queue the answers to its questions.
 * The status line is followed through a signal and kept in rigaStato.
 */
#include "archivio/caricamento.h"
#include "archivio/segnalitabella.h"
#include "archivio/tabellafornita.h"
#include "codice/componi.h"
#include "controlli.h"
#include "finestre/frminf.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "riletto.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Expected both in the status line and as the accessible description of Text15 when the code no
// longer matches the data, unless the chosen comune has been deleted: then the third text below
// takes its place.
const QString avvisoSuperato =
    QStringLiteral("Il codice fiscale mostrato non corrisponde più ai dati inseriti.");
const QString descrizioneCodice =
    QStringLiteral("Il codice fiscale calcolato dai dati della persona, pronto da copiare.");
const QString avvisoComuneTolto = QStringLiteral("Il comune scelto non è più nell'archivio.");

// Builds a record from texts in the order ISTAT code, name, province code, province, region, phone
// prefix, postcode, place code, inhabitants. The list may be shorter, and the trailing fields then
// keep their default value, as in the three-field records of sigleDelleProvince. It must not be
// longer than Testi, because std::copy does not check the destination.
RecComune comune(const QStringList& campi)
{
    RecComune::Testi testi;
    std::copy(campi.begin(), campi.end(), testi.begin());
    return RecComune::daTesti(testi);
}

// Names are shown in List1 and Combo3 padded with spaces to 30 characters, so expected entries
// have to be padded too: "ROMA" becomes ROMA plus 26 spaces. leftJustified does not cut, so a
// longer name would come back whole.
QString largo(const QString& nome, int larghezza = 30)
{
    return nome.leftJustified(larghezza, u' ');
}

// Collects the entries in display order, so one comparison checks content, order and duplicates
// together.
QStringList voci(const QComboBox* lista)
{
    QStringList testi;
    for (int i = 0; i < lista->count(); ++i)
        testi << lista->itemText(i);
    return testi;
}

} // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around each
// run, and the slots ending in _data, which fill the table for the test of the same name. A test
// with a table runs once per row, each time between its own init and cleanup.
class TestFrmINF : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void archivioVuoto();
    void elenchiAllApertura();
    void sigleDelleProvince_data();
    void sigleDelleProvince();
    void sceltaProvincia();
    void sceltaNellElenco_data();
    void sceltaNellElenco();
    void siglaNuovaDopoIlRiempimento();
    void listeSeguonoLaTabella();
    void codiceScrittoTastoPerTasto();
    void codiceAllaSceltaNellElenco();
    void lettereTraslitterate_data();
    void lettereTraslitterate();
    void ogniLetteraDallaTastiera_data();
    void ogniLetteraDallaTastiera();
    void guidaSulCodiceDellaPersona();
    void giornoImpossibileMentreSiScrive();
    void altraProvinciaTieneIlCodice();
    void ventinoveFebbraio_data();
    void ventinoveFebbraio();
    void esitoSopraIlCodiceSuperato_data();
    void esitoSopraIlCodiceSuperato();
    void sceltaSoloDallUtente_data();
    void sceltaSoloDallUtente();
    void codiceSuperato_data();
    void codiceSuperato();
    void aspettoDelCodiceSuperato();
    void copiaDelCodice_data();
    void copiaDelCodice();
    void rotella_data();
    void rotella();
    void ricercaScrivendo_data();
    void ricercaScrivendo();
    void aperturaDellaLista_data();
    void aperturaDellaLista();
    void luogoPerLaData();
    void luogoAllaNascita_data();
    void luogoAllaNascita();
    void comuneScritto_data();
    void comuneScritto();

private:
    // Finds a widget of the window by object name, as a plain QWidget unless a type is given. It
    // reads form, so creaForm must have run first.
    template <typename T = QWidget> T* controllo(const QString& nome)
    {
        return cerca<T>(form.get(), nome);
    }
    void creaForm();
    void clicNellElenco(const QString& nome, int quale = 0);
    void scegli(QComboBox* lista, const QString& testo);
    void compilaPersona();
    void riscrivi(const char* campo, const QString& testo);
    // Un tasto per carattere, con il suo testo, anche fuori dal Latin-1.
    void scriviTasti(const char* campo, const QString& testo);
    // Performs one of the named user actions used as data in sceltaSoloDallUtente and
    // codiceSuperato. The name must match a branch exactly, otherwise the test fails.
    void esegui(const QString& azione);

    // The window is built on archivio and messaggi and keeps working on them, so they have to
    // outlive it. Being declared before form, they are also destroyed after it.
    Archivio archivio;
    MessaggiFinti messaggi;
    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<FrmINF> form;
    // Last text sent by the window's stato signal, starting from the moment creaForm connects it.
    // Tests read it before and after an action to tell a help text from a warning.
    QString rigaStato;
};

// Rebuilds the whole state before each run, so no row sees the folder, the records or the queued
// answers of the one before. The folder comes first because the archive takes its path.
void TestFrmINF::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    archivio = Archivio{cartella->path(), {}};
    messaggi = MessaggiFinti{};
    rigaStato.clear();
    // The records are out of alphabetical order, with AT present twice, CALLIANO in two provinces
    // and FRANCIA without an ISTAT code. This lets the tests tell sorting from insertion order,
    // find repeated province codes and distinguish equal names.
    for (const QStringList& campi : QList<QStringList>{
             {"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "2748109"},
             {"005014", "CALLIANO", "AT", "ASTI", "PIEMONTE", "0141", "14031", "B418", "1392"},
             {"001272", "TORINO", "TO", "TORINO", "PIEMONTE", "011", "10121", "L219", "870952"},
             {"022035", "CALLIANO", "TN", "TRENTO", "TRENTINO", "0464", "38060", "B419", "1611"},
             {"", "FRANCIA", "EE", "ESTERO", "ESTERO", "", "", "Z110", ""},
             {"005005", "ASTI", "AT", "ASTI", "PIEMONTE", "0141", "14100", "A479", "74348"}})
        archivio.tabComuni.aggiungi(comune(campi));
}

void TestFrmINF::cleanup()
{
    // The window goes before init replaces the archive, the message double and the folder it was
    // using.
    form.reset();
}

// I file dell'archivio seguono la tabella, perché i pulsanti del riquadro possano lavorare.
void TestFrmINF::creaForm()
{
    // The file is made from the table as it stands now, so a test that wants other records must
    // change archivio.tabComuni before calling creaForm.
    fixture::scrivi(cartella->filePath("lista"), byteDellaTabella(archivio.tabComuni));
    // The second file carries the number of records and must be written from the same table as the
    // first, so that the two agree when the archive is loaded.
    fixture::scrivi(cartella->filePath("impost"), fixture::impost(archivio.numComuni()));
    // Come all'avvio: l'archivio si legge dai file, così le modifiche li trovano come li ha letti.
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));

    form = std::make_unique<FrmINF>(archivio, messaggi);
    // Connected after construction and before show: texts emitted by the constructor are not
    // recorded, while those caused by the first focus are.
    connect(form.get(), &FrmINF::stato, this, [this](const QString& testo) { rigaStato = testo; });
    form->show();
    // Focus and key handling depend on a window that is really on screen, so the tests wait for it
    // before sending events.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// Pads the name as the list does and passes it to the free function of the same name; the leading
// :: is needed because the member hides it. quale counts from 0 among rows with equal text, so
// ("CALLIANO", 1) is the second CALLIANO.
void TestFrmINF::clicNellElenco(const QString& nome, int quale)
{
    ::clicNellElenco(controllo<QListView>("List1"), largo(nome), quale);
}

// Sceglie una voce come farebbe l'utente: il fuoco sulla lista e le frecce fino alla voce.
void TestFrmINF::scegli(QComboBox* lista, const QString& testo)
{
    // A prefix match is enough, so callers can write "CALLIANO" for an entry padded to 30
    // characters. The first entry that begins with the text wins.
    const int indice = lista->findText(testo, Qt::MatchStartsWith);
    QVERIFY2(indice >= 0, qPrintable(testo));
    lista->setFocus();
    // Moving by arrows fires the same changes a user would cause, including those of the entries
    // in between. With no choice the index is -1, so reaching "TO" in AT, EE, RM, TN, TO takes
    // five presses of Down and passes through the other four provinces. The second loop does the
    // same upwards.
    while (lista->currentIndex() < indice)
        QTest::keyClick(lista, Qt::Key_Down);
    while (lista->currentIndex() > indice)
        QTest::keyClick(lista, Qt::Key_Up);
}

// Types a man born on 10 December 1985, which gives the start RSSMRA85T10 used in most expected
// codes: T stands for December and 10 is the day unchanged. No place is chosen, so Text15 stays
// empty until a test picks one. The text is added to what the fields hold, so they must be empty.
void TestFrmINF::compilaPersona()
{
    QTest::keyClicks(controllo<QLineEdit>("Text1"), "Rossi");
    QTest::keyClicks(controllo<QLineEdit>("Text2"), "Mario");
    scegli(controllo<QComboBox>("Combo1"), "M");
    QTest::keyClicks(controllo<QLineEdit>("Text3"), "10");
    QTest::keyClicks(controllo<QLineEdit>("Text4"), "12");
    QTest::keyClicks(controllo<QLineEdit>("Text5"), "85");
}

// Cancella il campo e vi scrive il testo dalla tastiera.
void TestFrmINF::riscrivi(const char* campo, const QString& testo)
{
    auto* casella = controllo<QLineEdit>(campo);
    // Focus arrives as if by Tab, which also makes the window show the help text of this field in
    // the status line.
    casella->setFocus(Qt::TabFocusReason);
    casella->selectAll();
    // The field is really empty for a moment and then grows by one character at a time, and the
    // window reacts to each step. Rewriting the year 85 therefore passes through an empty year and
    // "8", which give no code, before the data are complete again.
    QTest::keyClick(casella, Qt::Key_Delete);
    QTest::keyClicks(casella, testo);
}

// keyClicks goes through Latin-1 and would lose letters such as Ł, so each character is sent as an
// unknown key that carries its own text. The closing comparison requires the field to have been
// empty and shows that the window accepts the letters as typed.
void TestFrmINF::scriviTasti(const char* campo, const QString& testo)
{
    auto* casella = controllo<QLineEdit>(campo);
    casella->setFocus(Qt::TabFocusReason);
    for (const QChar c : testo)
        QTest::sendKeyEvent(QTest::Click, casella, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(casella->text(), testo);
}

// Le azioni dell'utente delle tabelle qui sotto.
void TestFrmINF::esegui(const QString& azione)
{
    auto* list1 = controllo<QListView>("List1");
    // Goes backwards from the first field of the person. The click puts the focus in Text1 and
    // Shift+Tab is sent to whichever widget holds it; the tests expect to arrive on List1.
    auto entraDaText1 = [&] {
        QTest::mouseClick(controllo<QLineEdit>("Text1"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    };
    // Reaches List1 from the other side, going forward from the insert button.
    auto entraDaCommand3 = [&] {
        controllo("Command3")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    // Fills the fields needed for a new record except the name: Text6 is left as the calling test
    // wrote it. In sceltaSoloDallUtente that is NUOVO, so the inserted comune is NUOVO in province
    // PR.
    auto inserisci = [&] {
        riscrivi("Text7", "PROVA");
        riscrivi("Text8", "PR");
        riscrivi("Text9", "REGIONE");
        QTest::mouseClick(controllo<QPushButton>("Command3"), Qt::LeftButton);
    };
    // Presses the delete button, which acts on the comune currently chosen; an action that needs
    // another one has to pick it first.
    auto cancella = [&] { QTest::mouseClick(controllo<QPushButton>("Command1"), Qt::LeftButton); };

    // The branches compare the whole action text. Adding a row with a new action to one of the
    // tables needs a branch here too.
    if (azione == "Maiusc+Tab da Text1") {
        entraDaText1();
    } else if (azione == "Tab da Command3") {
        entraDaCommand3();
    } else if (azione == "inserimento, Maiusc+Tab da Text1") {
        inserisci();
        entraDaText1();
    } else if (azione == "inserimento, Tab da Command3") {
        inserisci();
        entraDaCommand3();
    } else if (azione == "ASTI dall'elenco, cancellazione, Tab da Command3") {
        clicNellElenco("ASTI");
        cancella();
        entraDaCommand3();
    } else if (azione == "ROMA dall'elenco, Text6 e provincia cambiati, ROMA di nuovo") {
        // The second click falls on an entry that is already chosen, so the selection itself does
        // not change. The panel and the two combo boxes must go back to ROMA all the same, after
        // Text6 and the province were altered.
        clicNellElenco("ROMA");
        riscrivi("Text6", "ROMANO");
        scegli(controllo<QComboBox>("Combo2"), "TO");
        clicNellElenco("ROMA");
    } else if (azione == "ROMA dall'elenco, Giù") {
        clicNellElenco("ROMA");
        // The arrow moves from ROMA to the next row in alphabetical order, TORINO, and counts as a
        // choice like a click.
        QTest::keyClick(list1, Qt::Key_Down);
    } else if (azione == "altra provincia") {
        scegli(controllo<QComboBox>("Combo2"), "TO");
    } else if (azione == "anno 9") {
        riscrivi("Text5", "9");
    } else if (azione == "cognome vuoto") {
        riscrivi("Text1", "");
    } else if (azione == "giorno 3, poi 5") {
        // The day passes through 3, which is possible and yields a code, before becoming 35. The
        // code left on screen is therefore that of day 03, not of day 10.
        riscrivi("Text3", "3");
        QTest::keyClick(controllo("Text3"), Qt::Key_5);
    } else if (azione == "mese 0") {
        riscrivi("Text4", "0");
    } else if (azione == "mese 0, giorno 32") {
        // The month is spoilt first, so the passage through day 3 gives no new code and the one
        // for day 10 stays on screen.
        riscrivi("Text4", "0");
        riscrivi("Text3", "32");
    } else if (azione == "codice ritoccato a mano") {
        auto* text15 = controllo<QLineEdit>("Text15");
        text15->setFocus(Qt::TabFocusReason);
        // Removes the last character only: RSSMRA85T10H501O becomes RSSMRA85T10H501.
        QTest::keyClick(text15, Qt::Key_End);
        QTest::keyClick(text15, Qt::Key_Backspace);
    } else if (azione == "codice catastale modificato") {
        // Changes the place code of the chosen comune and saves the record, so the code on screen
        // was computed from a value the archive no longer holds.
        riscrivi("Text14", "H502");
        QTest::mouseClick(controllo<QPushButton>("Command2"), Qt::LeftButton);
    } else if (azione == "comune scelto cancellato") {
        cancella();
    } else {
        // QFAIL returns from this helper only, not from the test that called it. For this reason
        // the callers look at QTest::currentTestFailed right after esegui.
        QFAIL(qPrintable("azione sconosciuta: " + azione));
    }
}

// With no records the window must still open: the sex list keeps its two fixed entries, while the
// lists drawn from the table are empty and no code is shown.
void TestFrmINF::archivioVuoto()
{
    // Zero bytes and zero records replace the six comuni added by init. It has to happen before
    // creaForm, which writes the table to the files.
    archivio.tabComuni.caricaDaByte({}, 0);
    creaForm();
    QCOMPARE(controllo<QComboBox>("Combo1")->count(), 2);
    QCOMPARE(voci(controllo<QComboBox>("Combo1")), (QStringList{"M", "F"}));
    QCOMPARE(controllo<QComboBox>("Combo1")->currentIndex(), -1);
    QCOMPARE(controllo<QComboBox>("Combo2")->count(), 0);
    QCOMPARE(controllo<QComboBox>("Combo3")->count(), 0);
    QCOMPARE(vociDellElenco(controllo<QListView>("List1")), QStringList{});
    QVERIFY(controllo<QLineEdit>("Text15")->text().isEmpty());
}

void TestFrmINF::elenchiAllApertura()
{
    creaForm();
    // AT belongs to two records and appears once, and the codes are sorted although the records
    // are not.
    QCOMPARE(voci(controllo<QComboBox>("Combo2")), (QStringList{"AT", "EE", "RM", "TN", "TO"}));
    QCOMPARE(controllo<QComboBox>("Combo2")->currentIndex(), -1);
    // Combo3 shows the comuni of one province, so it is empty until a province is chosen.
    QCOMPARE(controllo<QComboBox>("Combo3")->count(), 0);

    // All six records are listed by name, and the two CALLIANO both appear, indistinguishable by
    // their text.
    QCOMPARE(vociDellElenco(controllo<QListView>("List1")),
             (QStringList{largo("ASTI"), largo("CALLIANO"), largo("CALLIANO"), largo("FRANCIA"),
                          largo("ROMA"), largo("TORINO")}));
    // The name field stops at the width used by the list, 30 characters, and the province code at
    // two.
    QCOMPARE(controllo<QLineEdit>("Text6")->maxLength(), 30);
    QCOMPARE(controllo<QLineEdit>("Text8")->maxLength(), 2);
    QCOMPARE(controllo<QLineEdit>("Text1")->maxLength(), 50);
}

// Ogni sigla una volta sola, nell'ordine del testo, anche quelle con lettere fuori dall'ASCII.
void TestFrmINF::sigleDelleProvince_data()
{
    QTest::addColumn<QStringList>("sigle");
    QTest::addColumn<QStringList>("attese");
    QTest::newRow("fuori ordine e ripetute")
        << QStringList{"TO", "AT", "RM", "AT", "TO", "AG"} << QStringList{"AG", "AT", "RM", "TO"};
    // The expected order follows character values, not a dictionary: digits come before capitals,
    // capitals before small letters, and À after all of them, so "A1" is first and "ÀB" last. "E "
    // keeps its trailing space, as it is a different code from "E".
    QTest::newRow("lettere accentate, cifre, minuscole, spazio")
        << QStringList{"ÀB", "AZ", "BÀ", "A1", "ÀB", "ab", "E ", "BÀ"}
        << QStringList{"A1", "AZ", "BÀ", "E ", "ab", "ÀB"};
    QTest::newRow("una sola") << QStringList{"ÈE"} << QStringList{"ÈE"};
}

void TestFrmINF::sigleDelleProvince()
{
    QFETCH(QStringList, sigle);
    QFETCH(QStringList, attese);
    // Starts again from an empty archive, otherwise AT, EE, RM, TN and TO from init would mix with
    // the codes of the row.
    archivio = Archivio{cartella->path(), {}};
    // The names differ by a number, so the repetition lies in the province code alone.
    for (int i = 0; i < sigle.size(); ++i)
        archivio.tabComuni.aggiungi(comune({"", QStringLiteral("COMUNE %1").arg(i), sigle[i]}));
    creaForm();
    QCOMPARE(voci(controllo<QComboBox>("Combo2")), attese);
}

// Choosing a province fills Combo3 with its comuni and leaves it without a choice. For AT the list
// has ASTI and one CALLIANO, since the other belongs to TN; moving on to EE replaces it with
// FRANCIA.
void TestFrmINF::sceltaProvincia()
{
    creaForm();
    auto* combo2 = controllo<QComboBox>("Combo2");
    auto* combo3 = controllo<QComboBox>("Combo3");
    scegli(combo2, "AT");
    QCOMPARE(voci(combo3), (QStringList{largo("ASTI"), largo("CALLIANO")}));
    QCOMPARE(combo3->currentIndex(), -1);
    scegli(combo2, "EE");
    QCOMPARE(voci(combo3), QStringList{largo("FRANCIA")});
    QCOMPARE(combo3->currentIndex(), -1);
}

void TestFrmINF::sceltaNellElenco_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("quale");
    // Expected contents of Text6 to Text14, in that order. It is not the order of the record: the
    // province name comes before its code, and the postcode before the phone prefix.
    QTest::addColumn<QStringList>("pannello");

    QTest::newRow("ROMA") << "ROMA" << 0
                          << QStringList{"ROMA", "ROMA",    "RM",     "LAZIO", "00118",
                                         "06",   "2748109", "058091", "H501"};
    // These two rows have the same name and differ in quale, so they show that the panel follows
    // the row clicked and not the first record with that name.
    QTest::newRow("primo CALLIANO, di Asti")
        << "CALLIANO" << 0 << QStringList{"CALLIANO", "ASTI", "AT",     "PIEMONTE", "14031",
                                          "0141",     "1392", "005014", "B418"};
    QTest::newRow("secondo CALLIANO, di Trento")
        << "CALLIANO" << 1 << QStringList{"CALLIANO", "TRENTO", "TN",     "TRENTINO", "38060",
                                          "0464",     "1611",   "022035", "B419"};
}

void TestFrmINF::sceltaNellElenco()
{
    QFETCH(QString, nome);
    QFETCH(int, quale);
    QFETCH(QStringList, pannello);
    creaForm();
    clicNellElenco(nome, quale);

    // I campi senza gli spazi che li portano alla larghezza di lista: dopo il nome si scrive
    // subito, e una copia non porta spazi.
    const char* campi[] = {"Text6",  "Text7",  "Text8",  "Text9", "Text10",
                           "Text11", "Text12", "Text13", "Text14"};
    // Fields and expected texts are paired by position, nine of each.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(controllo<QLineEdit>(campi[i])->text(), pannello[i]);
    auto* text6 = controllo<QLineEdit>("Text6");
    text6->setFocus();
    QTest::keyClick(text6, Qt::Key_End);
    // With leftover padding the text would continue after 26 spaces, or stop at the limit of 30
    // characters. "ROMA" followed by " NORD" must give exactly ROMA NORD.
    QTest::keyClicks(text6, " NORD");
    QCOMPARE(text6->text(), nome + " NORD");

    // The two combo boxes follow the choice made in the list. Combo3 keeps the padded form of the
    // name, unlike Text6.
    QCOMPARE(controllo<QComboBox>("Combo2")->currentText(), pannello[2]);
    QCOMPARE(controllo<QComboBox>("Combo3")->currentText(), largo(nome));
}

// Una tabella cambiata tutta insieme porta con sé le sue sigle: il comune di una provincia nuova,
// scelto nell'elenco, si mostra con la sua provincia come gli altri.
void TestFrmINF::siglaNuovaDopoIlRiempimento()
{
    creaForm();
    clicNellElenco("ROMA");
    // The record goes straight into the table while the window is open with ROMA chosen, and it
    // brings a province code, ZZ, that Combo2 does not have yet.
    archivio.tabComuni.aggiungi(comune({"999001", "NUOVO", "ZZ", "NUOVA", "NUOVA"}));
    // Asks the window to find its choice again in the changed table. The new code must appear in
    // Combo2 without moving the choice away from RM.
    form->ritrovaScelta();
    QCOMPARE(voci(controllo<QComboBox>("Combo2")),
             (QStringList{"AT", "EE", "RM", "TN", "TO", "ZZ"}));
    QCOMPARE(controllo<QComboBox>("Combo2")->currentText(), QStringLiteral("RM"));
    clicNellElenco("NUOVO");
    QCOMPARE(controllo<QComboBox>("Combo2")->currentText(), QStringLiteral("ZZ"));
    QCOMPARE(voci(controllo<QComboBox>("Combo3")), QStringList{largo("NUOVO")});
    QCOMPARE(controllo<QComboBox>("Combo3")->currentText(), largo("NUOVO"));
    QCOMPARE(controllo<QLineEdit>("Text8")->text(), QStringLiteral("ZZ"));
}

// Le due liste seguono la tabella come l'elenco, con le stesse voci scelte: un comune inserito
// nella provincia scelta entra in Combo3 al suo posto; un altro cancellato ne esce, quello scelto
// resta. Una modifica di più righe le rifà una volta, alla fine.
void TestFrmINF::listeSeguonoLaTabella()
{
    creaForm();
    compilaPersona();
    auto* combo2 = controllo<QComboBox>("Combo2");
    auto* combo3 = controllo<QComboBox>("Combo3");
    scegli(combo2, "AT");
    scegli(combo3, "CALLIANO");
    // Reference state: the CALLIANO of Asti is chosen with the two lists, which gives place code
    // B418.
    const QString codice = controllo<QLineEdit>("Text15")->text();
    QCOMPARE(codice, QStringLiteral("RSSMRA85T10B418Y"));

    // The new comune is written in the panel and inserted with the button. It falls between ASTI
    // and CALLIANO, so the chosen entry changes position and has to be followed by content, not by
    // index.
    riscrivi("Text6", "BUTTIGLIERA");
    riscrivi("Text7", "ASTI");
    riscrivi("Text8", "AT");
    riscrivi("Text9", "PIEMONTE");
    QTest::mouseClick(controllo<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(voci(combo3), (QStringList{largo("ASTI"), largo("BUTTIGLIERA"), largo("CALLIANO")}));
    QCOMPARE(combo3->currentText(), largo("CALLIANO"));

    // Clicking ASTI makes it the chosen comune, which is what the delete button acts on. The two
    // calls after the deletion bring the choice back to CALLIANO.
    clicNellElenco("ASTI");
    QTest::mouseClick(controllo<QPushButton>("Command1"), Qt::LeftButton);
    scegli(combo2, "AT");
    scegli(combo3, "CALLIANO");
    // This time the deleted comune is the chosen one: row 0 is the CALLIANO of Asti. It must stay
    // in Combo3 as the current entry although the table no longer has it, while ASTI, deleted when
    // it was no longer the choice, is gone.
    clicNellElenco("CALLIANO");
    QTest::mouseClick(controllo<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(voci(combo3), (QStringList{largo("BUTTIGLIERA"), largo("CALLIANO")}));
    QCOMPARE(combo3->currentText(), largo("CALLIANO"));
    QCOMPARE(combo2->currentText(), QStringLiteral("AT"));

    QStringList sigleDurante;
    {
        // While this object lives the table is in the middle of a change and the window must not
        // refresh. The inner block ends its life, and the lists are rebuilt at that point.
        const ModificaInCorso modifica(archivio.tabComuni);
        archivio.tabComuni.aggiungi(comune({"", "ALFA", "ZZ", "Z", "Z", "", "", "Z001", ""}));
        archivio.tabComuni.aggiungi(
            comune({"", "ALBUGNANO", "AT", "ASTI", "PIEMONTE", "", "", "A136", ""}));
        // Has to be read inside the block: both records are already in the table, but Combo2 must
        // still show the old codes, without ZZ.
        sigleDurante = voci(combo2);
    }
    QCOMPARE(sigleDurante, (QStringList{"AT", "EE", "RM", "TN", "TO"}));
    QCOMPARE(voci(combo2), (QStringList{"AT", "EE", "RM", "TN", "TO", "ZZ"}));
    // After the block both additions show at once, each in its place, and the choice of the
    // deleted CALLIANO has survived the rebuild.
    QCOMPARE(voci(combo3),
             (QStringList{largo("ALBUGNANO"), largo("BUTTIGLIERA"), largo("CALLIANO")}));
    QCOMPARE(combo3->currentText(), largo("CALLIANO"));
    QCOMPARE(combo2->currentText(), QStringLiteral("AT"));
}

void TestFrmINF::codiceScrittoTastoPerTasto()
{
    creaForm();
    compilaPersona();
    // On the way to TN the arrows pass through AT, EE and RM. None of these steps may produce a
    // code, because a province alone is not a birthplace.
    scegli(controllo<QComboBox>("Combo2"), "TN");
    QVERIFY(controllo<QLineEdit>("Text15")->text().isEmpty());
    scegli(controllo<QComboBox>("Combo3"), "CALLIANO");
    // The place code is B419, of the CALLIANO of Trento: the name is looked up inside the chosen
    // province.
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10B419A"));

    // Il codice segue ogni cambiamento successivo.
    auto* text4 = controllo<QLineEdit>("Text4");
    text4->selectAll();
    // Month 12 becomes 1, so the letter T turns into A and the final control character is computed
    // again, from A to N.
    QTest::keyClick(text4, Qt::Key_1);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85A10B419N"));
    QVERIFY(messaggi.ricevuti.isEmpty());
}

// A click in List1 is enough to give the birthplace, without the two combo boxes. A second click
// on another comune replaces it, and the code passes from H501 to B418.
void TestFrmINF::codiceAllaSceltaNellElenco()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10H501O"));
    clicNellElenco("CALLIANO", 0);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10B418Y"));
}

void TestFrmINF::lettereTraslitterate_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("nota"); // sulla riga di stato, sotto il codice

    const QString fine = QStringLiteral(": entrambe le forme si trovano nei codici attribuiti.");
    // Written with SS the surname is WEISS, with consonants W, S, S and so WSS. Written with a
    // single S it is WEIS, which has two consonants and takes the vowel E: WSE. The two codes
    // differ, so the status line shows the other one.
    QTest::newRow("Weiß") << "Weiß"
                          << "Mario"
                          << "WSSMRA85T10H501C"
                          << "Con ß scritto S il codice sarebbe WSEMRA85T10H501Z" + fine;
    // OEZ has one consonant and two vowels, giving ZOE. OZ runs out of letters and is filled with
    // X, giving ZOX.
    QTest::newRow("Öz") << "Öz"
                        << "Mario"
                        << "ZOEMRA85T10H501W"
                        << "Con Ö scritto O il codice sarebbe ZOXMRA85T10H501M" + fine;
    // MUELLER and MULLER both give MLL, so there is no second code to mention and the note is
    // empty.
    QTest::newRow("Müller, lo stesso codice") << "Müller"
                                              << "Mario"
                                              << "MLLMRA85T10H501J" << QString();
    // Lettere fuori dal Latin-1, che hanno una forma sola.
    QTest::newRow("Łukasiewicz") << "Łukasiewicz"
                                 << "Þór"
                                 << "LKSTHR85T10H501J" << QString();
}

// Ogni tasto porta il suo carattere, anche fuori dal Latin-1.
void TestFrmINF::lettereTraslitterate()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, codice);
    QFETCH(QString, nota);

    creaForm();
    scriviTasti("Text1", cognome);
    scriviTasti("Text2", nome);
    scegli(controllo<QComboBox>("Combo1"), "M");
    QTest::keyClicks(controllo<QLineEdit>("Text3"), "10");
    QTest::keyClicks(controllo<QLineEdit>("Text4"), "12");
    QTest::keyClicks(controllo<QLineEdit>("Text5"), "85");
    // Taken before the comune is chosen, because in the rows without a note the choice must leave
    // the status line as it was.
    const QString prima = rigaStato;
    clicNellElenco("ROMA");
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), codice);
    QCOMPARE(rigaStato, nota.isEmpty() ? prima : nota);

    // Torna a ogni cambiamento dei dati che la lascia valere.
    controllo("Text5")->setFocus(Qt::TabFocusReason);
    // Read after the focus has moved and before the year is rewritten: this is the help text that
    // must be back at the end when there is no note. Rewriting 85 makes the code outdated for two
    // steps and then valid again.
    const QString aiutoAnno = rigaStato;
    riscrivi("Text5", "85");
    QCOMPARE(rigaStato, nota.isEmpty() ? aiutoAnno : nota);

    // Con un cognome che ha una forma sola, la riga di stato riprende il suo testo.
    controllo("Text1")->setFocus(Qt::TabFocusReason);
    const QString aiutoCognome = rigaStato;
    QVERIFY(!aiutoCognome.isEmpty());
    // ROSSI has a single spelling, so the note must disappear and leave the help of the field
    // being edited.
    riscrivi("Text1", "Rossi");
    QCOMPARE(controllo<QLineEdit>("Text15")->text().left(3), QStringLiteral("RSS"));
    QCOMPARE(rigaStato, aiutoCognome);
}

// Ogni lettera della tabella delle traslitterazioni, maiuscola e minuscola, scritta dalla
// tastiera all'inizio del cognome e in mezzo al nome: il codice è quello del testo già scritto
// dalla A alla Z.
void TestFrmINF::ogniLetteraDallaTastiera_data()
{
    QTest::addColumn<QString>("lettera");
    QTest::addColumn<QString>("traslitterata");

    // Each letter fits in one QChar, so the string can be walked by index in step with the list of
    // replacements. The dotless ı stands alone at the end, which makes 45 letters in all.
    const QString lettere = QStringLiteral("ÂâÄäÆæÇçČčÊêËëÎîÏïÔôÖöŒœÛûÜüŠšŽžẞßŁłĐđÐðØøÞþı");
    const QStringList traslitterate = {
        "A", "A", "AE", "AE", "AE", "AE", "C",  "C",  "C",  "C", "E", "E",  "E",  "E",  "I",
        "I", "I", "I",  "O",  "O",  "OE", "OE", "OE", "OE", "U", "U", "UE", "UE", "S",  "S",
        "Z", "Z", "SS", "SS", "L",  "L",  "D",  "D",  "D",  "D", "O", "O",  "TH", "TH", "I"};
    // A letter added to the string without its replacement would shift the pairs and lead the loop
    // past the end of the list, so the two lengths are compared first.
    QCOMPARE(traslitterate.size(), lettere.size());
    for (qsizetype i = 0; i < lettere.size(); ++i)
        QTest::addRow("%s", qPrintable(QString(lettere[i])))
            << QString(lettere[i]) << traslitterate[i];
}

void TestFrmINF::ogniLetteraDallaTastiera()
{
    QFETCH(QString, lettera);
    QFETCH(QString, traslitterata);

    creaForm();
    // For Ä the surname is typed as ÄLA and the name as AÄA, and the expected code is that of AELA
    // and AAEA. Two-letter replacements such as AE and TH also change which letters enter the
    // code, not only their look.
    scriviTasti("Text1", lettera + "LA");
    scriviTasti("Text2", "A" + lettera + "A");
    scegli(controllo<QComboBox>("Combo1"), "F");
    QTest::keyClicks(controllo<QLineEdit>("Text3"), "1");
    QTest::keyClicks(controllo<QLineEdit>("Text4"), "2");
    QTest::keyClicks(controllo<QLineEdit>("Text5"), "03");
    clicNellElenco("ROMA");
    // The expected value comes from calling componiCodice on the text already replaced, with the
    // same date, sex and place. The test therefore compares two ways of writing the same person
    // and does not check the composition itself.
    QCOMPARE(
        controllo<QLineEdit>("Text15")->text(),
        componiCodice(traslitterata + "LA", "A" + traslitterata + "A", u"F", 1, 2, u"03", u"H501"));
}

// La guida dice che cosa il programma non può sapere della persona.
void TestFrmINF::guidaSulCodiceDellaPersona()
{
    creaForm();
    QString guida;
    // The texts of all the labels under Frame3 are joined, so the phrases are found whichever
    // label holds them and the wording can be split differently.
    for (const QLabel* testo : controllo("Frame3")->findChildren<QLabel*>())
        guida += testo->text() + u' ';
    // The phrases contain accented letters, so they are converted from UTF-8 before the search.
    for (const char* parole : {"il cognome di nascita", "tutti i nomi", "(omocodia)",
                               "il codice vero può differire da quello calcolato"})
        QVERIFY2(guida.contains(QString::fromUtf8(parole)), parole);
}

void TestFrmINF::giornoImpossibileMentreSiScrive()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text3 = controllo<QLineEdit>("Text3");
    text3->setFocus();
    text3->selectAll();
    // The day 10 is removed and 3 typed in its place, leaving the user halfway between a day of
    // one digit and one of two.
    QTest::keyClick(text3, Qt::Key_Backspace);
    QTest::keyClick(text3, Qt::Key_3);
    // "3" è un giorno possibile: nuovo codice, nessun messaggio.
    QVERIFY(messaggi.ricevuti.isEmpty());
    const QString codice = controllo<QLineEdit>("Text15")->text();
    QCOMPARE(codice, QStringLiteral("RSSMRA85T03H501T"));
    // The second digit makes 35. The warning must come at once and only once, and the code of day
    // 03 remains on screen.
    QTest::keyClick(text3, Qt::Key_5);
    QCOMPARE(messaggi.testi(), QStringList{"Il giorno non è corretto."});
    QCOMPARE(messaggi.ricevuti[0].titolo, QStringLiteral("ATTENZIONE"));
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::avviso);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), codice);
}

void TestFrmINF::ventinoveFebbraio_data()
{
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("nota"); // vuota: l'aiuto del campo dell'anno resta

    // Il 2083 non è ancora venuto: vale solo il 1983.
    QTest::newRow("83") << "83"
                        << "RSSMRA83B69H501X"
                        << "Il 29 febbraio non esiste nel 1983.";
    // With two digits both 1901 and 2001 are possible years and neither is a leap year, so the
    // note names both.
    QTest::newRow("01") << "01"
                        << "RSSMRA01B69H501D"
                        << "Il 29 febbraio non esiste né nel 1901 né nel 2001.";
    QTest::newRow("84, bisestile") << "84"
                                   << "RSSMRA84B69H501Y" << QString();
    // 1900 was not a leap year but 2000 was. One possible year with a 29 February is enough to
    // leave out the note.
    QTest::newRow("00, bisestile il 2000") << "00"
                                           << "RSSMRA00B69H501C" << QString();
}

// Il codice si compone lo stesso, ma la riga di stato dice che quel giorno non c'è, con le parole
// della verifica.
void TestFrmINF::ventinoveFebbraio()
{
    QFETCH(QString, anno);
    QFETCH(QString, codice);
    QFETCH(QString, nota);

    creaForm();
    QTest::keyClicks(controllo<QLineEdit>("Text1"), "Rossi");
    QTest::keyClicks(controllo<QLineEdit>("Text2"), "Maria");
    scegli(controllo<QComboBox>("Combo1"), "F");
    QTest::keyClicks(controllo<QLineEdit>("Text3"), "29");
    QTest::keyClicks(controllo<QLineEdit>("Text4"), "02");
    // The focus enters the year field before the comune is chosen, to record the help text. The
    // year is still empty at the click, so the code appears only when riscrivi types it.
    controllo("Text5")->setFocus(Qt::TabFocusReason);
    const QString aiutoAnno = rigaStato;
    clicNellElenco("ROMA");
    riscrivi("Text5", anno);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), codice);
    // A date that does not exist in that year is reported in the status line alone: no message box
    // opens and the code is still composed.
    QVERIFY(messaggi.ricevuti.isEmpty());
    QCOMPARE(rigaStato, nota.isEmpty() ? aiutoAnno : nota);
}

void TestFrmINF::esitoSopraIlCodiceSuperato_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("esito");

    // Command3 inserts, Command2 modifies and Command1 deletes. Modification and deletion act on
    // ROMA, while the insertion uses a name typed by the test.
    QTest::newRow("inserimento") << "Command3"
                                 << "Comune PAESE DI PROVA inserito.";
    QTest::newRow("modifica") << "Command2"
                              << "Comune ROMA modificato.";
    QTest::newRow("cancellazione") << "Command1"
                                   << "Comune ROMA cancellato.";
}

// Con un codice superato a video, l'esito di un pulsante resta nella riga di stato finché
// l'utente non cambia i dati o campo; il codice superato ha intanto il suo segno accanto.
void TestFrmINF::esitoSopraIlCodiceSuperato()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, esito);

    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    // A year of one digit gives no code, so the previous one stays on screen as outdated before
    // any button is pressed.
    riscrivi("Text5", "8");
    QCOMPARE(rigaStato, avvisoSuperato);
    if (pulsante == u"Command3") {
        // The name is then typed into whichever widget has the focus. The expected result, with
        // PAESE DI PROVA as the whole name, requires Command4 to leave the focus in an emptied
        // name field.
        QTest::mouseClick(controllo<QPushButton>("Command4"), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "PAESE DI PROVA");
        riscrivi("Text7", "PROVA");
        riscrivi("Text8", "PR");
        riscrivi("Text9", "REGIONE");
    } else if (pulsante == u"Command2") {
        // The postcode does not enter the code, so the modification cannot be what makes it
        // outdated.
        riscrivi("Text10", "00100");
    }
    QTest::mouseClick(controllo<QPushButton>(pulsante), Qt::LeftButton);
    QCOMPARE(rigaStato, esito);
    QVERIFY(controllo<QLineEdit>("Text15")->font().strikeOut());
    QVERIFY(controllo<QLabel>("Label38")->isVisible());

    // Il fuoco che torna sul pulsante dopo una finestra di messaggio non cambia niente.
    controllo<QPushButton>(pulsante)->setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(rigaStato, esito);
    // Un altro campo: il suo aiuto; un dato cambiato, ancora superato: di nuovo l'avviso.
    controllo("Text1")->setFocus(Qt::TabFocusReason);
    const QString aiutoCognome = rigaStato;
    QVERIFY(aiutoCognome != esito);
    QVERIFY(!aiutoCognome.isEmpty());
    // The name changes but the year still has one digit, so the code remains outdated and the
    // warning returns. After a deletion the missing comune is the reason given; after an insertion
    // or a modification it is the general mismatch.
    riscrivi("Text2", "Marco");
    QCOMPARE(rigaStato, pulsante == u"Command1" ? avvisoComuneTolto : avvisoSuperato);
}

void TestFrmINF::altraProvinciaTieneIlCodice()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text15 = controllo<QLineEdit>("Text15");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));

    // Changing province removes the choice of the comune. The last code stays on screen instead of
    // being emptied.
    scegli(controllo<QComboBox>("Combo2"), "TO");
    QCOMPARE(controllo<QComboBox>("Combo3")->currentIndex(), -1);
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));

    // Svuotare il cognome lascia il codice com'è.
    auto* text1 = controllo<QLineEdit>("Text1");
    text1->setFocus();
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    // The comune is known again but the surname is missing, so the old code with H501 still
    // stands. It is replaced by the one with L219 when the surname has been typed.
    scegli(controllo<QComboBox>("Combo3"), "TORINO");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));
    QTest::keyClicks(text1, "Rossi");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10L219G"));
}

void TestFrmINF::sceltaSoloDallUtente_data()
{
    QTest::addColumn<QString>("azione");
    // The other columns give, after the action, the code in Text15, the texts of Combo2, Combo3
    // and Text6, and whether the code counts as outdated.
    QTest::addColumn<QString>("voceScelta"); // la voce scelta in List1; vuoto: nessuna
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("provincia");
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("nomePannello"); // Text6
    QTest::addColumn<bool>("superato");

    // Si parte da ROMA scelta con le due liste e da NUOVO scritto nel riquadro dei comuni.
    const QString roma = QStringLiteral("RSSMRA85T10H501O");
    // Reaching List1 with the keyboard must not choose its first row: nothing is selected, the
    // code stays that of ROMA and the text being written in Text6 is kept.
    QTest::newRow("all'avvio, Maiusc+Tab da Text1") << "Maiusc+Tab da Text1"
                                                    << "" << roma << "RM"
                                                    << "ROMA"
                                                    << "NUOVO" << false;
    QTest::newRow("all'avvio, Tab da Command3") << "Tab da Command3"
                                                << "" << roma << "RM"
                                                << "ROMA"
                                                << "NUOVO" << false;
    // Il comune inserito è la voce scelta, senza che la scelta cambi il calcolo.
    QTest::newRow("dopo un inserimento, Maiusc+Tab da Text1") << "inserimento, Maiusc+Tab da Text1"
                                                              << "NUOVO" << roma << "RM"
                                                              << "ROMA"
                                                              << "NUOVO" << false;
    QTest::newRow("dopo un inserimento, Tab da Command3") << "inserimento, Tab da Command3"
                                                          << "NUOVO" << roma << "RM"
                                                          << "ROMA"
                                                          << "NUOVO" << false;
    // Il comune cancellato resta in Combo3, ma non dà più un codice.
    QTest::newRow("dopo la cancellazione della voce scelta, Tab da Command3")
        << "ASTI dall'elenco, cancellazione, Tab da Command3"
        << ""
        << "RSSMRA85T10A479F"
        << "AT"
        << "ASTI"
        << "ASTI" << true;
    // The province had been moved to TO and the name to ROMANO, so the expected values show that
    // the whole record was put back.
    QTest::newRow("secondo clic sulla voce scelta")
        << "ROMA dall'elenco, Text6 e provincia cambiati, ROMA di nuovo"
        << "ROMA" << roma << "RM"
        << "ROMA"
        << "ROMA" << false;
    QTest::newRow("una freccia cambia la voce scelta") << "ROMA dall'elenco, Giù"
                                                       << "TORINO"
                                                       << "RSSMRA85T10L219G"
                                                       << "TO"
                                                       << "TORINO"
                                                       << "TORINO" << false;
}

void TestFrmINF::sceltaSoloDallUtente()
{
    QFETCH(QString, azione);
    QFETCH(QString, voceScelta);
    QFETCH(QString, codice);
    QFETCH(QString, provincia);
    QFETCH(QString, comune);
    QFETCH(QString, nomePannello);
    QFETCH(bool, superato);

    creaForm();
    compilaPersona();
    scegli(controllo<QComboBox>("Combo2"), "RM");
    scegli(controllo<QComboBox>("Combo3"), "ROMA");
    // Writing a name in the panel does not touch the person's data: the code checked just below is
    // still that of ROMA.
    riscrivi("Text6", "NUOVO");
    auto* text15 = controllo<QLineEdit>("Text15");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));

    esegui(azione);
    // A failure inside esegui ends only that function. Without this exit the checks below would
    // run on a state the action did not produce.
    if (QTest::currentTestFailed())
        return;

    auto* list1 = controllo<QListView>("List1");
    // With no expected entry the test also requires the focus to be on List1, otherwise an empty
    // selection could simply mean that the list was never reached.
    if (voceScelta.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), list1);
        QVERIFY(list1->selectionModel()->selectedIndexes().isEmpty());
    } else {
        const QModelIndexList scelte = list1->selectionModel()->selectedIndexes();
        QCOMPARE(scelte.size(), 1);
        QCOMPARE(scelte[0].data().toString(), largo(voceScelta));
    }
    QCOMPARE(text15->text(), codice);
    QCOMPARE(controllo<QComboBox>("Combo2")->currentText(), provincia);
    // The birthplace used for the code is read from the two combo boxes, which may differ from the
    // row selected in List1: after an insertion the row is NUOVO and the birthplace still ROMA.
    QCOMPARE(controllo<QComboBox>("Combo3")->currentText(), largo(comune));
    QCOMPARE(senzaSpazi(controllo<QLineEdit>("Text6")->text()), nomePannello);
    // Il solo codice superato di questa tabella è quello del comune cancellato.
    QCOMPARE(text15->accessibleDescription(), superato ? avvisoComuneTolto : descrizioneCodice);
}

void TestFrmINF::codiceSuperato_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<QString>("codice");
    // The messages expected in order: for a question its title, for the others their text.
    QTest::addColumn<QStringList>("messaggi");
    QTest::addColumn<QString>("avviso"); // nella riga di stato e nella descrizione del campo
    // Nella riga di stato al posto dell'avviso: l'esito dell'azione, che resta; vuoto se nessuno.
    QTest::addColumn<QString>("esito");

    const QString roma = QStringLiteral("RSSMRA85T10H501O");
    const QString giorno = QStringLiteral("Il giorno non è corretto.");
    QTest::newRow("altra provincia")
        << "altra provincia" << roma << QStringList{} << avvisoSuperato << QString();
    QTest::newRow("anno di una cifra")
        << "anno 9" << roma << QStringList{} << avvisoSuperato << QString();
    QTest::newRow("cognome vuoto")
        << "cognome vuoto" << roma << QStringList{} << avvisoSuperato << QString();
    // The code is that of day 03, left by the passage through 3, while the other rows with a wrong
    // date keep day 10.
    QTest::newRow("giorno 35") << "giorno 3, poi 5"
                               << "RSSMRA85T03H501T" << QStringList{giorno} << avvisoSuperato
                               << QString();
    QTest::newRow("mese 0") << "mese 0" << roma << QStringList{} << avvisoSuperato << QString();
    QTest::newRow("giorno 32 con mese 0")
        << "mese 0, giorno 32" << roma << QStringList{giorno} << avvisoSuperato << QString();
    // Here the person's data are unchanged and it is the code that was altered, so the mismatch
    // must be noticed from this side too.
    QTest::newRow("codice ritoccato a mano")
        << "codice ritoccato a mano"
        << "RSSMRA85T10H501" << QStringList{} << avvisoSuperato << QString();
    // The status line shows the result of the modification, while the description of the field
    // carries the warning. The two are checked separately for this reason.
    QTest::newRow("codice catastale modificato")
        << "codice catastale modificato" << roma << QStringList{"Conferma di modifica"}
        << avvisoSuperato << "Comune ROMA modificato.";
    QTest::newRow("comune scelto cancellato")
        << "comune scelto cancellato" << roma << QStringList{"Conferma di cancellazione"}
        << avvisoComuneTolto << "Comune ROMA cancellato.";
}

void TestFrmINF::codiceSuperato()
{
    QFETCH(QString, azione);
    QFETCH(QString, codice);
    QFETCH(QStringList, messaggi);
    QFETCH(QString, avviso);
    QFETCH(QString, esito);

    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text15 = controllo<QLineEdit>("Text15");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));
    // The code must be valid before the action, so that the signs found afterwards come from the
    // action.
    QCOMPARE(text15->accessibleDescription(), descrizioneCodice);

    esegui(azione);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(text15->text(), codice);
    QCOMPARE(text15->accessibleDescription(), avviso);
    QCOMPARE(text15->palette().color(QPalette::Text), QColor(112, 112, 112));
    QCOMPARE(rigaStato, esito.isEmpty() ? avviso : esito);
    QStringList ricevuti;
    // The fetched column hides the member with the same name, so the message double is reached
    // through this.
    for (const auto& m : this->messaggi.ricevuti)
        ricevuti << (m.tipo == MessaggiFinti::Tipo::conferma ? m.titolo : m.testo);
    QCOMPARE(ricevuti, messaggi);
}

// L'aspetto si guarda sul campo disegnato: lo stesso codice, valido e poi superato.
void TestFrmINF::aspettoDelCodiceSuperato()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text15 = controllo<QLineEdit>("Text15");
    const QString codice = text15->text();
    QCOMPARE(codice, QStringLiteral("RSSMRA85T10H501O"));
    // Rewriting the same year puts the focus in Text5, where it will also be for the later images.
    // The two valid images can then match pixel by pixel, with no difference due to a cursor or a
    // selection in Text15.
    riscrivi("Text5", "85");
    const QString aiutoAnno = rigaStato;
    const QImage valido = text15->grab().toImage();

    auto* avviso = controllo<QLabel>("Label38");
    QVERIFY(!avviso->isVisible());
    QVERIFY(!text15->font().strikeOut());
    riscrivi("Text5", "9");
    QCOMPARE(text15->text(), codice);
    QVERIFY(text15->grab().toImage() != valido);
    QCOMPARE(rigaStato, avvisoSuperato);
    // Barrato, e accanto l'avviso, che resta qualunque cosa dica poi la riga di stato.
    QVERIFY(text15->font().strikeOut());
    QVERIFY(avviso->isVisible());
    QCOMPARE(avviso->text(), QStringLiteral("non aggiornato"));
    QVERIFY(!avviso->font().strikeOut());
    // The label must lie inside the field, start in its right half and stay out of the area left
    // to the text by the margins. The code itself must be narrower than that area, so neither
    // covers the other.
    QVERIFY(text15->rect().contains(avviso->geometry()));
    QVERIFY(avviso->geometry().left() > text15->width() / 2);
    const QRect spazioDelCodice = text15->rect().marginsRemoved(text15->textMargins());
    QVERIFY(!spazioDelCodice.intersects(avviso->geometry()));
    QVERIFY(text15->fontMetrics().horizontalAdvance(codice) < spazioDelCodice.width());
    // Moving to another field replaces the warning in the status line with other text, and the
    // label has to remain.
    controllo("Text6")->setFocus();
    QVERIFY(rigaStato != avvisoSuperato);
    QVERIFY(avviso->isVisible());

    // Di nuovo i dati di quel codice: l'aspetto di prima, e la riga di stato di prima.
    riscrivi("Text5", "85");
    QCOMPARE(text15->text(), codice);
    QCOMPARE(text15->grab().toImage(), valido);
    QCOMPARE(text15->accessibleDescription(), descrizioneCodice);
    QCOMPARE(rigaStato, aiutoAnno);
}

void TestFrmINF::copiaDelCodice_data()
{
    QTest::addColumn<bool>("superato");
    QTest::addColumn<QString>("come"); // Ctrl+C, Ctrl+X o il menu del tasto destro
    // The answer queued for the confirmation. It is also set for a valid code, where the question
    // must not appear at all.
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<bool>("copiato");

    QTest::newRow("codice valido, Ctrl+C") << false << "Ctrl+C" << true << true;
    QTest::newRow("codice valido, menu") << false << "menu" << true << true;
    QTest::newRow("superato, Ctrl+C, No") << true << "Ctrl+C" << false << false;
    QTest::newRow("superato, Ctrl+C, Sì") << true << "Ctrl+C" << true << true;
    // Cutting would take the code to the clipboard as copying does, so it asks the same question;
    // after No the code must be still in the field.
    QTest::newRow("superato, Ctrl+X, No") << true << "Ctrl+X" << false << false;
    QTest::newRow("superato, menu, No") << true << "menu" << false << false;
    QTest::newRow("superato, menu, Sì") << true << "menu" << true << true;
}

void TestFrmINF::copiaDelCodice()
{
    QFETCH(bool, superato);
    QFETCH(QString, come);
    QFETCH(bool, risposta);
    QFETCH(bool, copiato);

    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    if (superato)
        riscrivi("Text5", "9"); // un anno di una cifra non dà un codice
    auto* text15 = controllo<QLineEdit>("Text15");
    const QString codice = QStringLiteral("RSSMRA85T10H501O");
    QCOMPARE(text15->text(), codice);
    // Dragging the selected text out of the field would be a way to copy it without passing
    // through the question.
    QVERIFY(!text15->dragEnabled());
    // A known text in the clipboard shows whether the copy happened: after a refusal "prima" must
    // still be there.
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    // Messages from the preparation are dropped, so the counts below concern the copy alone, and a
    // single answer is queued for it.
    messaggi.ricevuti.clear();
    messaggi.risposte = {risposta};

    // A simple click is expected to select the whole code, so no separate selection is needed
    // before copying.
    QTest::mouseClick(text15, Qt::LeftButton);
    QCOMPARE(text15->selectedText(), codice);
    if (come == "menu") {
        // The menu is requested as with the keyboard key, at the centre of the field, and is then
        // found as the active popup.
        QContextMenuEvent tasto(QContextMenuEvent::Keyboard, text15->rect().center(),
                                text15->mapToGlobal(text15->rect().center()));
        QApplication::sendEvent(text15, &tasto);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The entry is looked up by the object name Qt gives to the copy action of a line edit,
        // which does not depend on the language of the menu.
        QAction* copia = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
        QVERIFY(copia);
        copia->trigger();
        menu->close();
    } else {
        QTest::keyClick(text15, come == "Ctrl+C" ? Qt::Key_C : Qt::Key_X, Qt::ControlModifier);
    }

    QCOMPARE(QGuiApplication::clipboard()->text(), copiato ? codice : QStringLiteral("prima"));
    // Un taglio rifiutato lascia il codice dov'è.
    QCOMPARE(text15->text(), codice);
    if (!superato) {
        QVERIFY(messaggi.ricevuti.isEmpty());
        return;
    }
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::conferma);
    QCOMPARE(messaggi.ricevuti[0].testo,
             QStringLiteral("Il codice non corrisponde ai dati inseriti. Copiarlo lo stesso?"));
    // No is the default answer, so confirming without reading does not copy an outdated code.
    QCOMPARE(messaggi.ricevuti[0].predefinito, Messaggi::Predefinito::no);
}

void TestFrmINF::rotella_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<bool>("fuoco");
    QTest::addColumn<QString>("voce");   // la voce della lista dopo la rotella
    QTest::addColumn<QString>("codice"); // Text15 dopo la rotella
    QTest::addColumn<bool>("allaFinestra");

    const QString asti = QStringLiteral("RSSMRA85T10A479F");
    // Without the focus the wheel must leave the entry and the code alone, and the event must be
    // refused so that it can scroll the window.
    QTest::newRow("Combo1 senza fuoco") << "Combo1" << false << "M" << asti << true;
    QTest::newRow("Combo2 senza fuoco") << "Combo2" << false << "AT" << asti << true;
    QTest::newRow("Combo3 senza fuoco") << "Combo3" << false << largo("ASTI") << asti << true;
    // With the focus one notch moves to the next entry: CALLIANO after ASTI in province AT.
    QTest::newRow("Combo3 con il fuoco")
        << "Combo3" << true << largo("CALLIANO") << "RSSMRA85T10B418Y" << false;
    // From M to F the day gains 40, so 10 becomes 50 in the code.
    QTest::newRow("Combo1 con il fuoco") << "Combo1" << true << "F"
                                         << "RSSMRA85T50A479J" << false;
}

void TestFrmINF::rotella()
{
    QFETCH(QString, lista);
    QFETCH(bool, fuoco);
    QFETCH(QString, voce);
    QFETCH(QString, codice);
    QFETCH(bool, allaFinestra);

    creaForm();
    compilaPersona();
    scegli(controllo<QComboBox>("Combo2"), "AT");
    scegli(controllo<QComboBox>("Combo3"), "ASTI");
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10A479F"));

    auto* combo = controllo<QComboBox>(lista);
    // Qt::WheelFocus is made of several bits, shared in part with the Tab and click policies, so
    // the whole value is compared. A list that took the focus from the wheel would then also
    // change its entry.
    QVERIFY((combo->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    if (fuoco)
        combo->setFocus(Qt::TabFocusReason);
    else
        controllo("Text1")->setFocus(Qt::TabFocusReason);

    const QPointF centro = combo->rect().center();
    // A vertical angle of -120 is one notch of an ordinary wheel towards the user, which moves to
    // the following entry.
    QWheelEvent rotella(centro, combo->mapToGlobal(centro), {}, {0, -120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &rotella);

    QCOMPARE(combo->currentText(), voce);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), codice);
    // Una rotella rifiutata Qt la passa a chi sta sotto, fino alla finestra. Un evento mandato
    // dal test non fa quel giro (né quello del fuoco alla rotella, escluso dalla regola del
    // fuoco qui sopra): basta che la lista lo rifiuti.
    QCOMPARE(!rotella.isAccepted(), allaFinestra);
}

void TestFrmINF::ricercaScrivendo_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("provincia"); // scelta prima, per Combo3
    QTest::addColumn<QString>("tasti");     // "|": una pausa più lunga dell'intervallo
    QTest::addColumn<QString>("atteso");

    QTest::newRow("Combo3, SAN MARCO IN LAMIS") << "Combo3"
                                                << "FG"
                                                << "SAN MARCO IN LAMIS"
                                                << "SAN MARCO IN LAMIS";
    // Up to "SAN MARCO " two comuni match and the first is IN LAMIS. The L after the space
    // decides, so the space must count as a letter of the search.
    QTest::newRow("Combo3, lo spazio fa parte del nome") << "Combo3"
                                                         << "FG"
                                                         << "SAN MARCO L"
                                                         << "SAN MARCO LA CATOLA";
    QTest::newRow("Combo3, l'apostrofo fa parte del nome") << "Combo3"
                                                           << "FG"
                                                           << "SANT'"
                                                           << "SANT'AGATA DI PUGLIA";
    QTest::newRow("Combo3, minuscole") << "Combo3"
                                       << "FG"
                                       << "san s"
                                       << "SAN SEVERO";
    // Without a new start after the pause the search would be for "SAN MMAN", which no name
    // matches.
    QTest::newRow("Combo3, dopo una pausa si ricomincia") << "Combo3"
                                                          << "FG"
                                                          << "SAN M|MAN"
                                                          << "MANFREDONIA";
    // T alone finds TN. The second letter must refine the search to TO and not begin a new one.
    QTest::newRow("Combo2, due lettere") << "Combo2"
                                         << ""
                                         << "TO"
                                         << "TO";
    QTest::newRow("Combo2, dopo una pausa si ricomincia") << "Combo2"
                                                          << ""
                                                          << "T|F"
                                                          << "FG";
    QTest::newRow("List1, spazi compresi") << "List1"
                                           << ""
                                           << "SAN MARCO L"
                                           << "SAN MARCO LA CATOLA";
}

void TestFrmINF::ricercaScrivendo()
{
    QFETCH(QString, lista);
    QFETCH(QString, provincia);
    QFETCH(QString, tasti);
    QFETCH(QString, atteso);

    // Adds comuni of Foggia that share long beginnings. The records have eight texts, so the
    // number of inhabitants keeps its default value.
    for (const QStringList& campi : QList<QStringList>{
             {"071046", "SAN GIOVANNI ROTONDO", "FG", "FOGGIA", "PUGLIA", "0882", "71013", "H926"},
             {"071047", "SAN MARCO IN LAMIS", "FG", "FOGGIA", "PUGLIA", "0882", "71014", "H985"},
             {"071048", "SAN MARCO LA CATOLA", "FG", "FOGGIA", "PUGLIA", "0881", "71030", "H986"},
             {"071051", "SAN SEVERO", "FG", "FOGGIA", "PUGLIA", "0882", "71016", "I158"},
             {"071052", "SANT'AGATA DI PUGLIA", "FG", "FOGGIA", "PUGLIA", "0881", "71028", "I193"},
             {"071029", "MANFREDONIA", "FG", "FOGGIA", "PUGLIA", "0884", "71043", "E885"}})
        archivio.tabComuni.aggiungi(comune(campi));
    creaForm();
    if (!provincia.isEmpty())
        scegli(controllo<QComboBox>("Combo2"), provincia);

    QWidget* bersaglio = controllo(lista);
    bersaglio->setFocus(Qt::TabFocusReason);
    const QStringList tratti = tasti.split(u'|');
    for (qsizetype i = 0; i < tratti.size(); ++i) {
        // Waits longer than the interval after which Qt forgets the letters typed before, so the
        // next stretch begins a new search.
        if (i > 0)
            QTest::qWait(QApplication::keyboardInputInterval() + 200);
        QTest::keyClicks(bersaglio, tratti[i]);
    }

    if (auto* combo = qobject_cast<QComboBox*>(bersaglio)) {
        // Typing a space while searching must not open the list, which would take the following
        // keys.
        QVERIFY(!combo->view()->isVisible());
        QCOMPARE(senzaSpazi(combo->currentText()), atteso);
    } else {
        // In List1 la voce trovata è scelta: il riquadro la mostra.
        const QModelIndexList scelte =
            controllo<QListView>("List1")->selectionModel()->selectedIndexes();
        QCOMPARE(scelte.size(), 1);
        QCOMPARE(senzaSpazi(scelte[0].data().toString()), atteso);
        QCOMPARE(senzaSpazi(controllo<QLineEdit>("Text6")->text()), atteso);
    }
}

void TestFrmINF::aperturaDellaLista_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<Qt::Key>("tasto");
    QTest::addColumn<Qt::KeyboardModifiers>("modificatori");
    QTest::addColumn<bool>("aperta");

    // Makes three rows for each of the three lists: Alt+Down and F4 open it, while the space bar,
    // which belongs to the names being typed, does not.
    for (const char* lista : {"Combo1", "Combo2", "Combo3"}) {
        QTest::addRow("%s Alt+Giù", lista)
            << lista << Qt::Key_Down << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::addRow("%s F4", lista) << lista << Qt::Key_F4 << Qt::KeyboardModifiers() << true;
        QTest::addRow("%s spazio", lista)
            << lista << Qt::Key_Space << Qt::KeyboardModifiers() << false;
    }
}

void TestFrmINF::aperturaDellaLista()
{
    QFETCH(QString, lista);
    QFETCH(Qt::Key, tasto);
    QFETCH(Qt::KeyboardModifiers, modificatori);
    QFETCH(bool, aperta);

    creaForm();
    // Combo3 has entries only after a province is chosen, and an empty list would have nothing to
    // open.
    scegli(controllo<QComboBox>("Combo2"), "AT");
    auto* combo = controllo<QComboBox>(lista);
    combo->setFocus(Qt::TabFocusReason);
    const int prima = combo->currentIndex();
    QTest::keyClick(combo, tasto, modificatori);
    QCOMPARE(combo->view()->isVisible(), aperta);
    // Opening the list is not choosing: the current entry must be the same as before the key.
    QCOMPARE(combo->currentIndex(), prima);
    // Closes the list if it was opened, so that no popup is left on screen at the end of the row.
    combo->hidePopup();
}

// Due SOVIZZO, come in un archivio vecchio aggiornato: vale quello della data di nascita, e la riga
// di stato lo dice. Le validità sono quelle della tabella fornita.
void TestFrmINF::luogoPerLaData()
{
    for (const QStringList& campi : QList<QStringList>{
             {"024103", "SOVIZZO", "VI", "VICENZA", "VENETO", "", "36050", "I879", "7034"},
             {"024128", "SOVIZZO", "VI", "VICENZA", "VENETO", "", "", "M436", ""}})
        archivio.tabComuni.aggiungi(comune(campi));
    creaForm();
    compilaPersona();
    auto* text15 = controllo<QLineEdit>("Text15");
    // The same sentence is expected for both dates, as it explains the two codes and not only the
    // one used.
    const QString sovizzo = "SOVIZZO: per i nati dal 22 gennaio 2024 il codice è M436, prima I879";

    // The second of the two rows is clicked and not touched again. For 1985 the code uses I879,
    // and when the year becomes 25 it uses M436: the date decides, not the row.
    clicNellElenco("SOVIZZO", 1);
    QCOMPARE(text15->text(), "RSSMRA85T10I879X");
    QCOMPARE(rigaStato, sovizzo);
    riscrivi("Text5", "25");
    QCOMPARE(text15->text(), "RSSMRA25T10M436T");
    QCOMPARE(rigaStato, sovizzo);

    QVERIFY(messaggi.ricevuti.isEmpty());
}

// Con l'archivio e i periodi forniti, scrivendo la persona come un utente: il codice usa il luogo
// che valeva alla nascita e la riga di stato dice quale e perché; quando i dati non decidono,
// il codice del comune scelto resta, segnato "luogo da controllare", e copiarlo chiede conferma.
void TestFrmINF::luogoAllaNascita_data()
{
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("giorno");
    QTest::addColumn<QString>("mese");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("codice");
    // True when the birth date leaves the place undecided: Label38 must then be visible and
    // copying must ask for confirmation.
    QTest::addColumn<bool>("daControllare");
    // Expected status line; when empty, as for a comune in force at birth, the test does not check
    // it.
    QTest::addColumn<QString>("stato");

    QTest::newRow("in vigore") << "RM"
                               << "ROMA"
                               << "10"
                               << "12"
                               << "85"
                               << "RSSMRA85T10H501O" << false << QString();
    // The person is born on 5 March 1980, before 2 November 2007, so the code takes E667 although
    // the comune chosen bears the later name.
    QTest::newRow("rinominato con un altro codice, stesso codice ISTAT")
        << "BS"
        << "LONATO DEL GARDA"
        << "5"
        << "3"
        << "80"
        << "RSSMRA80C05E667H" << false
        << "LONATO DEL GARDA: per i nati prima del 2 novembre 2007 il codice del luogo è E667 "
           "(LONATO).";
    QTest::newRow("lo stesso nome, cessato") << "VI"
                                             << "SOVIZZO"
                                             << "15"
                                             << "3"
                                             << "65"
                                             << "RSSMRA65C15I879W" << false
                                             << "SOVIZZO: per i nati prima del 22 gennaio 2024 il "
                                                "codice del luogo è I879 (SOVIZZO).";
    QTest::newRow("lo stesso nome di un comune di prima del 1953")
        << "TN"
        << "MADRUZZO"
        << "1"
        << "1"
        << "51"
        << "RSSMRA51A01E797Q" << false
        << "MADRUZZO: per i nati prima del 1º gennaio 2016 il codice del luogo è E797 (MADRUZZO).";
    QTest::newRow("lo stesso nome, accorciato") << "PV"
                                                << "CAMPOSPINOSO ALBAREDO"
                                                << "1"
                                                << "1"
                                                << "35"
                                                << "RSSMRA35A01B568G" << false
                                                << "CAMPOSPINOSO ALBAREDO: per i nati prima del 20 "
                                                   "gennaio 1948 il codice del luogo è B568 "
                                                   "(CAMPO. ALBAREDO).";
    QTest::newRow("lo stesso nome in un giorno di molte unioni")
        << "CO"
        << "TREMEZZINA"
        << "1"
        << "1"
        << "35"
        << "RSSMRA35A01L370T" << false
        << "TREMEZZINA: per i nati prima del 4 febbraio 2014 il codice del luogo è L370 "
           "(TREMEZZINA).";
    // More than one place is possible here as well, but the code M208 is used without the sign:
    // the status line lists the alternatives and copying asks nothing.
    QTest::newRow("istituito prima della prima attribuzione")
        << "CZ"
        << "LAMEZIA TERME"
        << "1"
        << "1"
        << "50"
        << "RSSMRA50A01M208E" << false
        << "LAMEZIA TERME esiste dal 28 novembre 1968: il codice, attribuito dal 1977, può usare "
           "M208 (LAMEZIA TERME) o il comune di allora, F888 (NICASTRO), H742 (SAMBIASE) o I334 "
           "(SANT'E. LAMEZIA).";
    // For a birth in 1930 two earlier comuni are possible and the data cannot decide between them.
    // The code keeps M403, that of the comune chosen, and is marked.
    QTest::newRow("due comuni di allora") << "CS"
                                          << "CORIGLIANO-ROSSANO"
                                          << "10"
                                          << "10"
                                          << "30"
                                          << "RSSMRA30R10M403Z" << true
                                          << "CORIGLIANO-ROSSANO: per i nati prima del 31 marzo "
                                             "2018 il codice del luogo è D005 (CORIGL. CALABRO) o "
                                             "H579 (ROSSANO). Sceglierlo nell'elenco.";
    QTest::newRow("nessun comune di allora noto")
        << "TP"
        << "MISILISCEMI"
        << "14"
        << "6"
        << "99"
        << "RSSMRA99H14M432O" << true
        << "MISILISCEMI esiste dal 20 febbraio 2021: per i nati prima il codice del luogo è quello "
           "del comune di allora. Sceglierlo nell'elenco.";
}

void TestFrmINF::luogoAllaNascita()
{
    QFETCH(QString, sigla);
    QFETCH(QString, comune);
    QFETCH(QString, codice);
    QFETCH(bool, daControllare);

    // The supplied table takes the place of the six comuni of init, and creaForm then writes it to
    // the files like the others.
    archivio.tabComuni = tabellaFornita::tabComuni();
    creaForm();
    QTest::keyClicks(controllo<QLineEdit>("Text1"), "Rossi");
    QTest::keyClicks(controllo<QLineEdit>("Text2"), "Mario");
    scegli(controllo<QComboBox>("Combo1"), "M");
    // QFETCH takes a column name fixed in the source, so in the loop the values are read with
    // QTest::qData. It returns an untyped pointer, and the cast is valid because these columns
    // were declared as QString.
    for (const auto& [campo, colonna] :
         {std::pair("Text3", "giorno"), std::pair("Text4", "mese"), std::pair("Text5", "anno")}) {
        const QString testo =
            *static_cast<const QString*>(QTest::qData(colonna, QMetaType::QString));
        QTest::keyClicks(controllo<QLineEdit>(campo), testo);
    }
    auto* combo2 = controllo<QComboBox>("Combo2");
    combo2->setFocus();
    // Province and comune are typed as whole words, so the lists must keep the letters together
    // and end on the exact entry.
    QTest::keyClicks(combo2, sigla);
    QCOMPARE(combo2->currentText(), sigla);
    auto* combo3 = controllo<QComboBox>("Combo3");
    combo3->setFocus();
    QTest::keyClicks(combo3, comune);
    QCOMPARE(combo3->currentText().trimmed(), comune);

    auto* text15 = controllo<QLineEdit>("Text15");
    QCOMPARE(text15->text(), codice);
    auto* etichetta = controllo<QLabel>("Label38");
    QCOMPARE(etichetta->isVisible(), daControllare);
    if (daControllare)
        QCOMPARE(etichetta->text(), "luogo da controllare");
    QFETCH(QString, stato);
    if (!stato.isEmpty())
        QCOMPARE(rigaStato, stato);

    // Copiarlo chiede conferma solo se il luogo è da controllare; con No non si copia.
    QApplication::clipboard()->clear();
    // The only queued answer is No. For a place that needs no check it must remain unused, and the
    // copy goes through.
    messaggi.risposte = {false};
    text15->setFocus();
    text15->selectAll();
    QTest::keySequence(text15, QKeySequence::Copy);
    QCOMPARE(messaggi.ricevuti.size(), daControllare ? 1 : 0);
    if (daControllare)
        QCOMPARE(messaggi.ricevuti.first().titolo, "Luogo da controllare");
    QCOMPARE(QApplication::clipboard()->text(), daControllare ? QString() : codice);
}

// Combo3 sceglie il comune scritto o nessuno: maiuscole, accenti e l'apostrofo al posto
// dell'accento non contano; senza un comune della provincia che cominci così, nessuno.
void TestFrmINF::comuneScritto_data()
{
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QString>("scritto");
    // Empty when no comune must remain chosen in Combo3. An empty value in the next column means
    // instead that the status line is not checked.
    QTest::addColumn<QString>("scelto");
    QTest::addColumn<QString>("stato");

    QTest::newRow("in un'altra provincia")
        << "BS"
        << "ROMA" << QString()
        << "Nessun comune di BS comincia con «ROMA»; ROMA è in provincia di RM.";
    // The message quotes the text as typed, in small letters, while the comune found elsewhere
    // appears with its name in the archive.
    QTest::newRow("in un'altra provincia, minuscolo")
        << "AG"
        << "milano" << QString()
        << "Nessun comune di AG comincia con «milano»; MILANO è in provincia di MI.";
    QTest::newRow("senza accento") << "FC"
                                   << "FORLI"
                                   << "FORLÌ" << QString();
    QTest::newRow("con l'apostrofo per l'accento") << "FC"
                                                   << "FORLI'"
                                                   << "FORLÌ" << QString();
    // At FORLI the search is on FORLÌ; the M that follows excludes it and must move the choice to
    // FORLIMPOPOLI.
    QTest::newRow("un nome più lungo che comincia così") << "FC"
                                                         << "FORLIM"
                                                         << "FORLIMPOPOLI" << QString();
    QTest::newRow("l'apostrofo alla fine") << "CO"
                                           << "CANTU'"
                                           << "CANTÙ" << QString();
    // Un altro nome che il registro dei luoghi conosce sceglie il comune, e la riga di stato lo
    // dice.
    QTest::newRow("il nome tedesco") << "BZ"
                                     << "BOZEN"
                                     << "BOLZANO"
                                     << "BOZEN: BOLZANO";
    QTest::newRow("il nome tedesco, con il trattino") << "BZ"
                                                      << "KASTELBELL-TSCHARS"
                                                      << "CASTELBELLO-CIARDES"
                                                      << "KASTELBELL-TSCHARS: CASTELBELLO-CIARDES";
    QTest::newRow("il nome bilingue") << "TS"
                                      << "SGONICO-ZGONIK"
                                      << "SGONICO"
                                      << "SGONICO-ZGONIK: SGONICO";
    QTest::newRow("il nome per intero")
        << "BZ"
        << "Cortaccia sulla Strada del Vino"
        << "CORTACCIA SULLA S. DEL VINO"
        << "CORTACCIA SULLA STRADA DEL VINO: CORTACCIA SULLA S. DEL VINO";
    QTest::newRow("il nome di prima") << "FC"
                                      << "TERRA DEL SOLE E CASTROCARO"
                                      << "CASTROCARO T. E TERRA DEL SOLE"
                                      << "TERRA DEL SOLE E CASTROCARO: oggi CASTROCARO T. E TERRA "
                                         "DEL SOLE";
    // ROMA is found after four letters, but the X goes beyond it. The choice must be removed and
    // not left on the last name that matched.
    QTest::newRow("scritto oltre la fine del nome")
        << "RM"
        << "ROMAX" << QString() << "Nessun comune di RM comincia con «ROMAX».";
}

void TestFrmINF::comuneScritto()
{
    QFETCH(QString, sigla);
    QFETCH(QString, scritto);
    QFETCH(QString, scelto);

    archivio.tabComuni = tabellaFornita::tabComuni();
    creaForm();
    compilaPersona();
    auto* combo2 = controllo<QComboBox>("Combo2");
    combo2->setFocus();
    QTest::keyClicks(combo2, sigla);
    auto* combo3 = controllo<QComboBox>("Combo3");
    // Un comune già scelto, con il suo codice: scrivere un nome che non c'è non lo lascia.
    combo3->setFocus();
    // From no choice, Down takes the first comune of the province. This produces a code, so the
    // rows that end without a comune can show what becomes of it.
    QTest::keyClick(combo3, Qt::Key_Down);
    QVERIFY(!controllo<QLineEdit>("Text15")->text().isEmpty());
    // Lets the keyboard interval run out, so that the name typed next starts a search of its own.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(combo3, scritto);
    QCOMPARE(combo3->currentText().trimmed(), scelto);
    QFETCH(QString, stato);
    if (!stato.isEmpty())
        QCOMPARE(rigaStato, stato);
    // When no comune is left, the code computed for the earlier one is still on screen and must
    // carry the sign beside it.
    if (scelto.isEmpty())
        QVERIFY(controllo<QLabel>("Label38")->isVisible());
}

// Supplies a main with a QApplication, which the widgets need, and runs the slots of the class.
// The moc file is included after it because the class with Q_OBJECT is declared in this source and
// not in a header.
QTEST_MAIN(TestFrmINF)
#include "tst_frminf.moc"
