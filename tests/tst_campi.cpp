/*
 * Exercises the data-entry form on its own, without the main window: focus movement by keys, digit
 * filters, prompts in the status line and selection on entering a field. init() loads two records
 * into an archive, builds FrmINF on it and sends its stato signal to a plain label that stands in
 * for the status line. It then waits for activation, because the tests depend on keyboard focus.
 * Slots ending in _data supply rows to the slot of the same name, which runs once per row after a
 * fresh init(). The last test joins the pieces, typing a person's data with Enter between fields
 * until the tax code appears.
 */
#include "archivio/caricamento.h"
#include "controlli.h"
#include "finestre/frminf.h"
#include "messaggifinti.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Il testo della riga di stato con il fuoco nel cognome, il primo campo.
static const QString statoCognome = QStringLiteral(
    "Inserire il cognome della persona di cui si vuole conoscere il codice fiscale.");

class TestCampi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statoAllApertura();
    void spostamenti_data();
    void spostamenti();
    void tastoProsegueNelControllo();
    void filtroCifre_data();
    void filtroCifre();
    void scorciatoieNeiCampiACifre();
    void incolla_data();
    void incolla();
    void statoAlFuoco_data();
    void statoAlFuoco();
    void selezioneAlFuoco_data();
    void selezioneAlFuoco();
    void mouseSulForm_data();
    void mouseSulForm();
    void catenaDiInvio();

private:
    // The default type is enough for focus and geometry; callers name the concrete class when they
    // need its own members.
    template <typename T = QWidget> T* controllo(const QString& nome) const
    {
        return cerca<T>(form.get(), nome);
    }
    QString nomeFuoco() const;
    // Tasti e testo vanno al controllo che ha il fuoco, come dalla tastiera.
    void premi(Qt::Key tasto);
    void scrivi(const QString& testo);
    void clicNellElenco(const QString& nome);
    QPoint puntoScoperto(int quale) const;

    // Declared before form, and so destroyed after it: the form is built on this archive and on
    // messaggi, and both must outlive it.
    Archivio archivio;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmINF> form;
    std::unique_ptr<QLabel> rigaStato;
};

void TestCampi::init()
{
    // The archive can be replaced here because cleanup() has already destroyed the form that was
    // using it.
    archivio = Archivio{};
    messaggi = MessaggiFinti{};
    // Later tests lean on these values. selezioneAlFuoco_data() counts their characters, as in
    // 00118 for 5 and 058091 for 6, and catenaDiInvio() needs H501 for the code and RM as the
    // first province reached with Down.
    archivio.tabComuni.aggiungi(RecComune::daTesti(
        {"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "2748109"}));
    archivio.tabComuni.aggiungi(RecComune::daTesti(
        {"001272", "TORINO", "TO", "TORINO", "PIEMONTE", "011", "10121", "L219", "870952"}));

    // Collegata dopo la costruzione e prima di mostrare il form, come fa la finestra principale.
    form = std::make_unique<FrmINF>(archivio, messaggi);
    rigaStato = std::make_unique<QLabel>();
    // The opening prompt is sent after this point, when showing the form gives Text1 the focus.
    // Connecting later would leave the label empty and break statoAllApertura().
    connect(form.get(), &FrmINF::stato, rigaStato.get(), &QLabel::setText);
    form->show();
    // An inactive window has no focus widget, which would upset nearly every test; a failure here
    // makes QtTest skip the test function.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestCampi::cleanup()
{
    // The form goes first, while the archive, the recorder and the label connected to it still
    // exist.
    form.reset();
    rigaStato.reset();
}

QString TestCampi::nomeFuoco() const
{
    const QWidget* fuoco = QApplication::focusWidget();
    // With no focus the placeholder gives a readable mismatch instead of a null dereference.
    return fuoco ? fuoco->objectName() : QStringLiteral("<nessuno>");
}

void TestCampi::premi(Qt::Key tasto)
{
    QWidget* fuoco = QApplication::focusWidget();
    // A failed check returns from this helper alone: the test is marked as failed, but the caller
    // carries on with its next line.
    QVERIFY(fuoco);
    QTest::keyClick(fuoco, tasto);
}

void TestCampi::scrivi(const QString& testo)
{
    QWidget* fuoco = QApplication::focusWidget();
    QVERIFY(fuoco);
    // The target is chosen once, so every character goes to the control that had the focus at the
    // start, even if typing moved it.
    QTest::keyClicks(fuoco, testo);
}

// List entries carry the name padded to 30 characters, so "ROMA" is sought with 26 trailing
// spaces. The leading :: in the call picks the free function; without it the name would resolve to
// this member.
void TestCampi::clicNellElenco(const QString& nome)
{
    ::clicNellElenco(controllo<QListView>("List1"), nome.leftJustified(30, u' '));
}

// Due punti del form fuori da ogni controllo e pannello: accanto e sotto l'elenco dei comuni.
QPoint TestCampi::puntoScoperto(int quale) const
{
    const QRect elenco = controllo("List1")->geometry();
    // Two separate points are needed so that mouseSulForm() can make a real move from one to the
    // other. The offsets are a few pixels and depend on the layout, which is why that test first
    // checks that nothing lies under them.
    return quale == 0 ? QPoint(elenco.right() + 3, elenco.center().y())
                      : QPoint(elenco.center().x(), elenco.bottom() + 5);
}

void TestCampi::statoAllApertura()
{
    QCOMPARE(nomeFuoco(), QStringLiteral("Text1"));
    QCOMPARE(rigaStato->text(), statoCognome);
}

void TestCampi::spostamenti_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<Qt::Key>("tasto");
    QTest::addColumn<Qt::KeyboardModifiers>("modificatori");
    QTest::addColumn<QString>("atteso");

    // Invio, Giù, Su; "" = il fuoco resta dov'è.
    struct Riga
    {
        const char* campo;
        const char* invio;
        const char* giu;
        const char* su;
    };
    // Enter follows the reading order one field at a time. Among the town fields the arrows jump
    // two places, down from Text7 to Text12 and up from Text8 to Text14: from Text9, Down gives
    // Text11 and Up gives Text7. The combo boxes keep the focus on both arrows, and Text3, Text4
    // and Text5 all go up to Text2.
    const Riga righe[] = {
        {"Text1", "Text2", "Text2", ""},
        {"Text2", "Combo1", "Combo1", "Text1"},
        {"Combo1", "Text3", "", ""},
        {"Text3", "Text4", "Text4", "Text2"},
        {"Text4", "Text5", "Text5", "Text2"},
        {"Text5", "Combo2", "Combo2", "Text2"},
        {"Combo2", "Combo3", "", ""},
        {"Combo3", "Text15", "", ""},
        {"Text6", "Text7", "Text7", ""},
        {"Text7", "Text8", "Text9", "Text6"},
        {"Text8", "Text9", "Text10", "Text6"},
        {"Text9", "Text10", "Text11", "Text7"},
        {"Text10", "Text11", "Text12", "Text8"},
        {"Text11", "Text12", "Text13", "Text9"},
        {"Text12", "Text13", "Text14", "Text10"},
        {"Text13", "Text14", "", "Text11"},
        {"Text14", "", "", "Text12"},
        {"Text15", "", "", ""},
    };
    // The column type is the flags type, not the single enum value, and QtTest wants each value to
    // match its column exactly. The explicit conversions further down have the same purpose.
    const Qt::KeyboardModifiers nessuno = Qt::NoModifier;
    for (const Riga& r : righe) {
        const QString campo = QString::fromLatin1(r.campo);
        // Turns the empty mark into the starting field itself: Text1 with Up expects Text1.
        auto destinazione = [&](const char* d) { return *d ? QString::fromLatin1(d) : campo; };
        // Each table entry becomes three test rows, so 18 entries give 54, and a failure names
        // both field and key.
        QTest::addRow("%s Invio", r.campo)
            << campo << Qt::Key_Return << nessuno << destinazione(r.invio);
        QTest::addRow("%s Giù", r.campo) << campo << Qt::Key_Down << nessuno << destinazione(r.giu);
        QTest::addRow("%s Su", r.campo) << campo << Qt::Key_Up << nessuno << destinazione(r.su);
    }
    // Le frecce sui pulsanti sono quelle di Qt, che passano al controllo vicino.
    QTest::newRow("Command1 Invio") << "Command1" << Qt::Key_Return << nessuno << "Command1";
    // Le frecce dell'elenco ne cambiano la voce, ma il fuoco resta lì.
    QTest::newRow("List1 Giù") << "List1" << Qt::Key_Down << nessuno << "List1";
    QTest::newRow("List1 Su") << "List1" << Qt::Key_Up << nessuno << "List1";

    // The keypad sends Key_Enter, a different code from the main Key_Return, and both have to move
    // the focus.
    QTest::newRow("Text3 Invio del tastierino")
        << "Text3" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "Text4";
    // Modifiers must not change the destination: this row and the three after it expect what the
    // table gives for the plain key.
    QTest::newRow("Text7 Maiusc+Giù")
        << "Text7" << Qt::Key_Down << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Text9";
    QTest::newRow("Text10 Ctrl+Su")
        << "Text10" << Qt::Key_Up << Qt::KeyboardModifiers(Qt::ControlModifier) << "Text8";
    QTest::newRow("Text2 Alt+Invio")
        << "Text2" << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier) << "Combo1";
    QTest::newRow("Combo2 Ctrl+Maiusc+Invio")
        << "Combo2" << Qt::Key_Return
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << "Combo3";
}

void TestCampi::spostamenti()
{
    QFETCH(QString, campo);
    QFETCH(Qt::Key, tasto);
    QFETCH(Qt::KeyboardModifiers, modificatori);
    QFETCH(QString, atteso);

    QWidget* partenza = controllo(campo);
    partenza->setFocus(Qt::TabFocusReason);
    // Confirms the start before the key is sent; otherwise a row expecting no movement could not
    // be told from a control that never took the focus.
    QCOMPARE(nomeFuoco(), campo);
    QTest::keyClick(partenza, tasto, modificatori);
    QCOMPARE(nomeFuoco(), atteso);
}

void TestCampi::tastoProsegueNelControllo()
{
    auto* text1 = controllo<QLineEdit>("Text1");
    // The spy must exist before the key press. It shows that moving the focus does not swallow
    // Enter: the line edit still handles it and emits returnPressed once.
    QSignalSpy invio(text1, &QLineEdit::returnPressed);
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(nomeFuoco(), QStringLiteral("Text2"));
    QCOMPARE(invio.count(), 1);

    auto* combo1 = controllo<QComboBox>("Combo1");
    combo1->setFocus(Qt::TabFocusReason);
    // In a combo box the arrow belongs to the choice of entry: one Down selects M and the focus
    // stays.
    QTest::keyClick(combo1, Qt::Key_Down);
    QCOMPARE(nomeFuoco(), QStringLiteral("Combo1"));
    QCOMPARE(combo1->currentText(), QStringLiteral("M"));
}

void TestCampi::filtroCifre_data()
{
    QTest::addColumn<QString>("campo");
    // setText() does not pass through the keyboard, so a digit field may already hold characters
    // that could not be typed into it.
    QTest::addColumn<QString>("iniziale"); // messo dal programma, come quando si sceglie un comune
    QTest::addColumn<QString>("tasti");    // scritti in coda
    QTest::addColumn<QString>("atteso");

    QTest::newRow("Text3 una lettera") << "Text3"
                                       << ""
                                       << "a"
                                       << "";
    QTest::newRow("Text3 cifre") << "Text3"
                                 << ""
                                 << "12"
                                 << "12";
    // Typing is filtered key by key: the x is dropped and the digits around it stay, giving 12. A
    // paste behaves differently, as incolla_data() shows.
    QTest::newRow("Text4 lettere fra le cifre") << "Text4"
                                                << ""
                                                << "1x2"
                                                << "12";
    QTest::newRow("Text5 spazio e segno") << "Text5"
                                          << ""
                                          << " -7"
                                          << "7";
    QTest::newRow("Text10 punto") << "Text10"
                                  << ""
                                  << "00.11"
                                  << "0011";
    QTest::newRow("Text11 barra") << "Text11"
                                  << ""
                                  << "06/5"
                                  << "065";
    // The filter judges the key, not the resulting text: the padding already in the field does not
    // block the 4, which lands after it.
    QTest::newRow("Text12 dopo gli spazi del record") << "Text12"
                                                      << "13   "
                                                      << "x4"
                                                      << "13   4";
    // These two fields take letters, as a value like H501 requires.
    QTest::newRow("Text13 senza filtro") << "Text13"
                                         << ""
                                         << "AB12"
                                         << "AB12";
    QTest::newRow("Text14 senza filtro") << "Text14"
                                         << ""
                                         << "H501"
                                         << "H501";
}

void TestCampi::filtroCifre()
{
    QFETCH(QString, campo);
    QFETCH(QString, iniziale);
    QFETCH(QString, tasti);
    QFETCH(QString, atteso);

    auto* testo = controllo<QLineEdit>(campo);
    testo->setText(iniziale);
    testo->setFocus(Qt::TabFocusReason);
    // Arriving with the Tab reason may leave the contents selected, and typing would then replace
    // them. End clears the selection and puts the cursor last, so "13   " plus 4 gives "13   4"
    // and not just 4.
    QTest::keyClick(testo, Qt::Key_End);
    // I tasti scartati non arrivano al campo: nemmeno il suo controllo li vede da rifiutare.
    QSignalSpy rifiutati(testo, &QLineEdit::inputRejected);
    QTest::keyClicks(testo, tasti);
    QCOMPARE(testo->text(), atteso);
    QCOMPARE(rifiutati.count(), 0);
}

void TestCampi::scorciatoieNeiCampiACifre()
{
    auto* text10 = controllo<QLineEdit>("Text10");
    text10->setFocus(Qt::TabFocusReason);
    // The text goes 123, then 12 after Backspace, then 2 after Home and Delete. End and Left place
    // the cursor before the 2, so typing 4 gives 42. Editing and cursor keys therefore have to get
    // past the digit filter.
    QTest::keyClicks(text10, "123");
    QTest::keyClick(text10, Qt::Key_Backspace);
    QCOMPARE(text10->text(), QStringLiteral("12"));
    QTest::keyClick(text10, Qt::Key_Home);
    QTest::keyClick(text10, Qt::Key_Delete);
    QCOMPARE(text10->text(), QStringLiteral("2"));
    QTest::keyClick(text10, Qt::Key_End);
    QTest::keyClick(text10, Qt::Key_Left);
    QTest::keyClicks(text10, "4");
    QCOMPARE(text10->text(), QStringLiteral("42"));

    // Pressed alone, these letters would be discarded in a digit field; with Ctrl they must reach
    // it as commands.
    QTest::keyClick(text10, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text10->selectedText(), QStringLiteral("42"));
    // Empties the clipboard so that the 42 read below can only come from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(text10, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    // Copying leaves the selection in place, so the cut removes the whole text and keeps 42 on the
    // clipboard.
    QTest::keyClick(text10, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text10->text(), QString());
    QTest::keyClick(text10, Qt::Key_V, Qt::ControlModifier);
    // The first paste leaves the cursor after the inserted text, so the second one appends and
    // gives 4242.
    QTest::keyClick(text10, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text10->text(), QStringLiteral("4242"));
}

void TestCampi::incolla_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("iniziale");
    QTest::addColumn<QString>("appunti"); // incollati in testa
    QTest::addColumn<QString>("atteso");

    // A paste is accepted or refused as a whole: 1a leaves the field empty, while typing the same
    // keys would have kept the 1.
    QTest::newRow("Text3 1a rifiutato") << "Text3"
                                        << ""
                                        << "1a"
                                        << "";
    QTest::newRow("Text3 12 accettato") << "Text3"
                                        << ""
                                        << "12"
                                        << "12";
    QTest::newRow("Text10 cifre in testa") << "Text10"
                                           << "34"
                                           << "12"
                                           << "1234";
    QTest::newRow("Text10 lettera in coda rifiutata") << "Text10"
                                                      << "34"
                                                      << "5x"
                                                      << "34";
    // Only the pasted text is checked, not the joined result: 5 goes in although the field already
    // contains spaces, giving "513   ". In the next row the space is in the clipboard itself, and
    // the field stays as it was.
    QTest::newRow("Text12 cifre davanti agli spazi del record") << "Text12"
                                                                << "13   "
                                                                << "5"
                                                                << "513   ";
    QTest::newRow("Text12 spazio rifiutato") << "Text12"
                                             << "13   "
                                             << " 5"
                                             << "13   ";
    QTest::newRow("Text13 senza filtro") << "Text13"
                                         << ""
                                         << "1a"
                                         << "1a";
}

void TestCampi::incolla()
{
    QFETCH(QString, campo);
    QFETCH(QString, iniziale);
    QFETCH(QString, appunti);
    QFETCH(QString, atteso);

    auto* testo = controllo<QLineEdit>(campo);
    testo->setText(iniziale);
    testo->setFocus(Qt::TabFocusReason);
    // Home drops any selection made on entry and moves the cursor to the front. Otherwise pasting
    // 12 over a selected 34 would give 12 instead of 1234.
    QTest::keyClick(testo, Qt::Key_Home);
    QGuiApplication::clipboard()->setText(appunti);
    QTest::keyClick(testo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(testo->text(), atteso);
}

void TestCampi::statoAlFuoco_data()
{
    QTest::addColumn<QString>("campo");
    // An empty expectation does not mean an empty status line: it marks controls that send no
    // prompt when they take the focus.
    QTest::addColumn<QString>("atteso"); // vuoto: resta il testo di prima

    // The same constant as in statoAllApertura(): coming back to the first field gives the text
    // seen on opening.
    QTest::newRow("Text1") << "Text1" << statoCognome;
    QTest::newRow("Text2") << "Text2"
                           << "Inserire il nome della persona di cui si vuole conoscere il codice "
                              "fiscale.";
    QTest::newRow("Combo1") << "Combo1"
                            << "Indicare il sesso (maschile o femminile) della persona di cui si "
                               "vuole conoscere il codice fiscale.";
    QTest::newRow("Text3") << "Text3"
                           << "Inserire il giorno di nascita della persona di cui si vuole "
                              "conoscere il codice fiscale.";
    QTest::newRow("Text4") << "Text4"
                           << "Inserire il numero del mese di nascita della persona di cui si "
                              "vuole conoscere il codice fiscale.";
    QTest::newRow("Text5") << "Text5"
                           << "Inserire le ultime due cifre dell'anno di nascita della persona di "
                              "cui si vuole conoscere il codice fiscale.";
    QTest::newRow("Combo2") << "Combo2"
                            << "Indicare la provincia di nascita della persona di cui si vuole "
                               "conoscere il codice fiscale. Per i nati all'estero indicare la "
                               "sigla EE.";
    QTest::newRow("Combo3") << "Combo3"
                            << "Indicare il Comune di nascita della persona di cui si vuole "
                               "conoscere il codice fiscale. Per i nati all'estero indicare la "
                               "nazione.";
    QTest::newRow("Text6") << "Text6"
                           << "Inserire il nome della città.";
    QTest::newRow("Text7") << "Text7"
                           << "Inserire la provincia a cui appartiene la cittadina.";
    QTest::newRow("Text8") << "Text8"
                           << "Inserire la sigla della provincia (massimo 2 lettere).";
    QTest::newRow("Text9") << "Text9"
                           << "Inserire la regione a cui appartiene la cittadina.";
    QTest::newRow("Text10") << "Text10"
                            << "Inserire il Codice di Avviamento Postale del Comune.";
    QTest::newRow("Text11") << "Text11"
                            << "Inserire il prefisso telefonico della città.";
    QTest::newRow("Text12") << "Text12"
                            << "Inserire il numero di abitanti del Comune.";
    // Both full stops belong to the expected text, which is compared character by character.
    QTest::newRow("Text13") << "Text13"
                            << "Inserire il codice ISTAT..";
    QTest::newRow("Text14") << "Text14"
                            << "Inserire il codice catastale del Comune.";
    // From here on the rows cover the result field, the list and the buttons, which must leave the
    // previous prompt in place.
    QTest::newRow("Text15") << "Text15"
                            << "";
    QTest::newRow("List1") << "List1"
                           << "";
    QTest::newRow("Command1") << "Command1"
                              << "";
    QTest::newRow("Command2") << "Command2"
                              << "";
    QTest::newRow("Command3") << "Command3"
                              << "";
    QTest::newRow("Command4") << "Command4"
                              << "";
}

void TestCampi::statoAlFuoco()
{
    QFETCH(QString, campo);
    QFETCH(QString, atteso);

    // Prima un altro campo, che lascia il suo testo nella riga di stato.
    controllo(campo == "Text14" ? "Text13" : "Text14")->setFocus(Qt::TabFocusReason);
    // The text comes from Text14, or from Text13 when Text14 is the field under test. Starting
    // elsewhere matters because setFocus() on a control that already has the focus triggers
    // nothing.
    const QString prima = rigaStato->text();
    // If this were empty, the rows expecting an unchanged text would prove nothing.
    QVERIFY(!prima.isEmpty());

    controllo(campo)->setFocus(Qt::TabFocusReason);
    QCOMPARE(nomeFuoco(), campo);
    // For a row without a prompt the comparison is with the text left by the earlier field; for
    // the others it is with their own.
    QCOMPARE(rigaStato->text(), atteso.isEmpty() ? prima : atteso);
}

void TestCampi::selezioneAlFuoco_data()
{
    QTest::addColumn<QString>("partenza"); // vuoto: si arriva con un clic
    QTest::addColumn<Qt::Key>("tasto");
    QTest::addColumn<QString>("arrivo");
    QTest::addColumn<int>("lunghezza"); // il valore, senza gli spazi di riempimento del record

    // The lengths come from the ROMA record: 4 for the province name ROMA, 5 for 00118, 2 for 06
    // and 6 for 058091.
    QTest::newRow("Invio da Text6 a Text7") << "Text6" << Qt::Key_Return << "Text7" << 4;
    QTest::newRow("Giù da Text8 a Text10") << "Text8" << Qt::Key_Down << "Text10" << 5;
    QTest::newRow("Su da Text13 a Text11") << "Text13" << Qt::Key_Up << "Text11" << 2;
    QTest::newRow("Invio da Text12 a Text13") << "Text12" << Qt::Key_Return << "Text13" << 6;
    // The key column needs a value even for a click; selezioneAlFuoco() ignores it when the
    // starting field is empty.
    QTest::newRow("clic su Text6") << "" << Qt::Key_unknown << "Text6" << 4;
    QTest::newRow("clic su Text9") << "" << Qt::Key_unknown << "Text9" << 5;
    QTest::newRow("clic su Text14") << "" << Qt::Key_unknown << "Text14" << 4;
}

void TestCampi::selezioneAlFuoco()
{
    QFETCH(QString, partenza);
    QFETCH(Qt::Key, tasto);
    QFETCH(QString, arrivo);
    QFETCH(int, lunghezza);

    // Choosing the town fills the fields. Without it they would be empty and there would be
    // nothing to select.
    clicNellElenco("ROMA");
    auto* campo = controllo<QLineEdit>(arrivo);
    // Checks that the padding is gone, since selecting the whole text would otherwise take in the
    // trailing spaces: 4 characters for ROMA, not 30.
    QCOMPARE(campo->text().size(), lunghezza);
    if (partenza.isEmpty()) {
        // A line edit left to itself just places the cursor on a click, so the full selection
        // checked below has to come from the form.
        QTest::mouseClick(campo, Qt::LeftButton);
    } else {
        controllo(partenza)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controllo(partenza), tasto);
    }
    QCOMPARE(nomeFuoco(), arrivo);
    // selectionStart() is -1 when nothing is selected, so 0 proves both that a selection exists
    // and that it begins at the first character.
    QCOMPARE(campo->selectionStart(), 0);
    QCOMPARE(campo->selectedText(), campo->text());
}

void TestCampi::mouseSulForm_data()
{
    QTest::addColumn<QString>("dove"); // vuoto: il form scoperto
    // By default a widget gets move events only while a button is pressed; tracking makes it
    // receive them without one.
    QTest::addColumn<bool>("segue");   // il controllo segue il mouse, come un'etichetta con link
    // True for the bare form alone. In the last row the form does receive a move, passed up by the
    // label, yet the prompt must stay: receiving the event is not enough, the pointer has to be
    // over the form's own surface.
    QTest::addColumn<bool>("svuota");

    QTest::newRow("form scoperto") << "" << false << true;
    QTest::newRow("Frame1") << "Frame1" << false << false;
    QTest::newRow("Frame2") << "Frame2" << false << false;
    QTest::newRow("Frame3") << "Frame3" << false << false;
    QTest::newRow("Label15 sul form") << "Label15" << false << false;
    QTest::newRow("Label12 sul form") << "Label12" << false << false;
    QTest::newRow("Text6 nel pannello") << "Text6" << false << false;
    QTest::newRow("List1") << "List1" << false << false;
    QTest::newRow("Command2") << "Command2" << false << false;
    // Un'etichetta che segue il mouse e non usa la mossa la passa al form.
    QTest::newRow("Label15 che segue il mouse") << "Label15" << true << false;
}

void TestCampi::mouseSulForm()
{
    QFETCH(QString, dove);
    QFETCH(bool, segue);
    QFETCH(bool, svuota);

    // The target used by the row without a control name; the other rows replace it below.
    QPoint punto = puntoScoperto(1);
    if (!dove.isEmpty()) {
        QWidget* bersaglio = controllo(dove);
        // Dei pannelli un angolo libero, degli altri il centro.
        const bool pannello = qobject_cast<QGroupBox*>(bersaglio);
        // The centre of a panel may be covered by one of its controls, so the point is taken 4
        // pixels from the left and bottom edges.
        const QPoint locale =
            pannello ? QPoint(4, bersaglio->height() - 4) : bersaglio->rect().center();
        // childAt() and mouseMove() are called on the form, so the local point is converted to the
        // form's coordinates.
        punto = bersaglio->mapTo(form.get(), locale);
        QWidget* sotto = form->childAt(punto);
        // childAt() returns the innermost widget, which for List1 is its viewport, so a descendant
        // is accepted. For a panel it must be the panel itself, or the move would be testing one
        // of its children.
        QVERIFY(sotto == bersaglio || (!pannello && bersaglio->isAncestorOf(sotto)));
        if (segue)
            bersaglio->setMouseTracking(true);
    }
    // Both points must still be bare: a control moved onto one of them by a layout change would
    // quietly alter what is tested.
    QVERIFY(!form->childAt(puntoScoperto(0)));
    QVERIFY(!form->childAt(puntoScoperto(1)));

    // Puts the pointer at a known place and shows that a move over the bare form empties the line.
    QTest::mouseMove(form.get(), puntoScoperto(0));
    QCOMPARE(rigaStato->text(), QString());
    // Fills the line again without touching the mouse, so the next move has a text to clear or to
    // keep.
    controllo("Text2")->setFocus(Qt::TabFocusReason);
    const QString testoText2 = rigaStato->text();
    QVERIFY(!testoText2.isEmpty());

    QTest::mouseMove(form.get(), punto);
    // Over the bare form the prompt disappears; over a control or a panel the one from Text2
    // remains.
    QCOMPARE(rigaStato->text(), svuota ? QString() : testoText2);
}

void TestCampi::catenaDiInvio()
{
    auto* combo1 = controllo<QComboBox>("Combo1");
    auto* combo2 = controllo<QComboBox>("Combo2");
    auto* combo3 = controllo<QComboBox>("Combo3");
    auto* text15 = controllo<QLineEdit>("Text15");

    QCOMPARE(nomeFuoco(), QStringLiteral("Text1"));
    // The steps name no field and type wherever the focus is, so a wrong jump puts the text in the
    // wrong place and surfaces in the checks that follow.
    scrivi("ROSSI");
    premi(Qt::Key_Return);
    scrivi("MARIO");
    premi(Qt::Key_Return);
    QCOMPARE(nomeFuoco(), QStringLiteral("Combo1"));
    premi(Qt::Key_Down);
    QCOMPARE(combo1->currentText(), QStringLiteral("M"));
    premi(Qt::Key_Return);
    // Enter on the sex box has led to Text3: 10 is the day, and after each further Enter come 12
    // for the month and 85 for the year.
    scrivi("10");
    premi(Qt::Key_Return);
    scrivi("12");
    premi(Qt::Key_Return);
    QCOMPARE(nomeFuoco(), QStringLiteral("Text5"));
    scrivi("85");

    premi(Qt::Key_Return);
    QCOMPARE(nomeFuoco(), QStringLiteral("Combo2"));
    // The first Down selects RM, and the town box reached with the next Enter then offers ROMA as
    // its first choice.
    premi(Qt::Key_Down);
    QCOMPARE(combo2->currentText(), QStringLiteral("RM"));
    premi(Qt::Key_Return);
    QCOMPARE(nomeFuoco(), QStringLiteral("Combo3"));
    premi(Qt::Key_Down);
    // trimmed() lets the comparison ignore padding around the town name.
    QCOMPARE(combo3->currentText().trimmed(), QStringLiteral("ROMA"));
    // This last Enter both moves to the result field and has the code ready there; no button is
    // pressed.
    premi(Qt::Key_Return);

    QCOMPARE(nomeFuoco(), QStringLiteral("Text15"));
    // RSS are the consonants of ROSSI; MARIO has two, M and R, so the vowel A completes MRA. Then
    // come 85, T for December, 10 for the day, unchanged for a male, and H501 for ROMA. The check
    // character sums position-dependent values: here 118, which leaves 14 when divided by 26, and
    // counting from A as 0 that is O.
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));
    // The code arrives already selected, so it can be copied straight away.
    QCOMPARE(text15->selectedText(), text15->text());
    // Complete and valid data must go through without a single message.
    QVERIFY(messaggi.ricevuti.isEmpty());
}

QTEST_MAIN(TestCampi)
#include "tst_campi.moc"
