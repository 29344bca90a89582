/*
 * Drives the main window the way a keyboard or screen reader user meets it, and measures where its
 * controls and the window itself end up. A fresh working folder and a shown window are built
 * before each test and each data row, with the focus on Text1, and are torn down after it. The
 * tests then send keys to the widget that has the focus, compare object names, and read names,
 * roles and descriptions through Qt's accessibility interfaces. The placement tests instead pass
 * plain rectangles to the functions that choose the window's position, so they can describe
 * screens the computer running them does not have.
 */
#include "app/frmmdi.h"
#include "contrasto.h"
#include "controlli.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "programma.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestAccessibilita : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each row when a
    // function has a _data() partner, so no row sees the focus or the text left by another.
    void init();
    void cleanup();
    void controllo_data();
    void controllo();
    void nessunControlloFuoriTabella();
    void rigaDiStato();
    void lettereAlt_data();
    void lettereAlt();
    void menuConAlt_data();
    void menuConAlt();
    void lettereSenzaDoppioni();
    void guidaDelleLettere();
    void ordineTab();
    void bordiContrastati();
    void scorrimentoFinoAlControllo();
    void spazioAmpio();
    void entroLoSpazio_data();
    void entroLoSpazio();
    void aperturaEntroLoSchermo();
    void aperturaSuPiuSchermi_data();
    void aperturaSuPiuSchermi();
    void rigaDiStatoLargaQuantoLaFinestra();
    void distanzaFraEtichetteECampi();

private:
    // Looked up at each call because init() replaces the window: a stored pointer would outlive
    // its form.
    QWidget* form() const { return cerca(frmMDI.get(), u"frmINF"_s); }
    static QString fuoco()
    {
        // With no focus at all the comparison fails with a readable word instead of following a
        // null pointer.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                           : u"<nessuno>"_s;
    }
    // Le interfacce accessibili che si incontrano scendendo dal form, una per controllo.
    QList<QAccessibleInterface*> controlliAccessibili() const;
    // Il controllo è tutto dentro la parte visibile dell'area che scorre.
    bool aVista(const QWidget* controllo) const;

    // Declared before the window: members are destroyed in reverse order, so the folder and the
    // fake messages outlive the window that uses them, even without cleanup().
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
};

void TestAccessibilita::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    // Drops the messages received and the answers queued by the previous row. The object stays the
    // same, and the new window is handed a reference to it on the next line.
    messaggi = MessaggiFinti{};
    avviaEMostra(fixture::roma(), messaggi, frmMDI);
    // A precondition for the other tests: ordineTab() expects Text2 after the first Tab, and
    // rigaDiStato() does too.
    QCOMPARE(fuoco(), u"Text1"_s);
}

void TestAccessibilita::cleanup()
{
    // The window goes first, while its folder still exists.
    frmMDI.reset();
    cartella.reset();
}

// Walks the accessibility tree breadth first, from a queue that starts with the form. What a
// screen reader cannot reach by going down from the form is therefore missing here too, even if
// the widget exists.
QList<QAccessibleInterface*> TestAccessibilita::controlliAccessibili() const
{
    QList<QAccessibleInterface*> trovati;
    QSet<QObject*> visti;
    QList<QAccessibleInterface*> daVedere{QAccessible::queryAccessibleInterface(form())};
    while (!daVedere.isEmpty()) {
        QAccessibleInterface* interfaccia = daVedere.takeFirst();
        // A child can be null or no longer valid; it is dropped together with whatever is below
        // it.
        if (!interfaccia || !interfaccia->isValid())
            continue;
        // Null for nodes that are not widgets, such as the rows of a list. They are not counted,
        // but their children are still queued below.
        auto* controllo = qobject_cast<QWidget*>(interfaccia->object());
        // Le liste aperte delle liste a discesa sono finestre loro, parte dell'elenco.
        if (controllo && controllo->window() == form()->window() && !visti.contains(controllo)) {
            // A widget reached by two paths enters the result once, so the size check in
            // controllo() counts controls and not paths.
            visti.insert(controllo);
            // Labels and frames that refuse the focus are passed through without being listed.
            if (controllo->focusPolicy() != Qt::NoFocus)
                trovati << interfaccia;
        }
        // Outside the condition above on purpose: the controls sit inside frames that are not
        // listed themselves, and stopping there would lose them.
        for (int i = 0; i < interfaccia->childCount(); ++i)
            daVedere << interfaccia->child(i);
    }
    return trovati;
}

void TestAccessibilita::controllo_data()
{
    // The order of the columns must match the order of the values streamed by riga below; the
    // names are the ones QFETCH and QTEST ask for.
    QTest::addColumn<QString>("nome"); // l'objectName
    QTest::addColumn<QString>("nomeAccessibile");
    // The role travels as an int, which is why controllo() converts role() before comparing.
    QTest::addColumn<int>("ruolo");
    QTest::addColumn<QString>("descrizione");

    const int testo = QAccessible::EditableText;
    const int elenco = QAccessible::ComboBox;
    const int pulsante = QAccessible::Button;
    // The object name is also the name of the row, so a failure says at once which control is
    // wrong.
    auto riga = [](const char* nome, const QString& nomeAccessibile, int ruolo,
                   const QString& descrizione) {
        QTest::newRow(nome) << QString::fromLatin1(nome) << nomeAccessibile << ruolo << descrizione;
    };
    // La descrizione di un campo è il testo che la riga di stato mostra quando il campo prende il
    // fuoco (i testi stessi li controlla tst_campi).
    const QString testoDiStato;
    // Rows given testoDiStato carry no text of their own: controllo() reads the expected
    // description from the status line while the test runs.
    riga("Text1", u"Cognome"_s, testo, testoDiStato);
    riga("Text2", u"Nome"_s, testo, testoDiStato);
    riga("Combo1", u"Sesso"_s, elenco, testoDiStato);
    riga("Text3", u"Giorno di nascita"_s, testo, testoDiStato);
    riga("Text4", u"Mese di nascita"_s, testo, testoDiStato);
    riga("Text5", u"Anno di nascita"_s, testo, testoDiStato);
    riga("Combo2", u"Provincia di nascita"_s, elenco, testoDiStato);
    riga("Combo3", u"Comune di nascita"_s, elenco, testoDiStato);
    riga("Text15", u"Codice fiscale"_s, testo,
         u"Il codice fiscale calcolato dai dati della persona, pronto da copiare."_s);
    riga("List1", u"Elenco dei Comuni"_s, QAccessible::List,
         u"Il Comune scelto mostra i suoi dati qui accanto e diventa il luogo di nascita."_s);
    riga("Text6", u"Comune"_s, testo, testoDiStato);
    riga("Text7", u"Provincia"_s, testo, testoDiStato);
    riga("Text8", u"Sigla provincia"_s, testo, testoDiStato);
    riga("Text9", u"Regione"_s, testo, testoDiStato);
    riga("Text10", u"CAP"_s, testo, testoDiStato);
    riga("Text11", u"Prefisso telefonico"_s, testo, testoDiStato);
    riga("Text12", u"Numero di abitanti"_s, testo, testoDiStato);
    riga("Text13", u"Codice ISTAT"_s, testo, testoDiStato);
    riga("Text14", u"Codice catastale"_s, testo, testoDiStato);
    riga("Command1", u"Cancella Comune"_s, pulsante,
         u"Toglie dall'archivio il Comune con il nome scritto nel riquadro."_s);
    riga("Command2", u"Modifica Comune"_s, pulsante,
         u"Salva nell'archivio i dati del riquadro per il Comune con quel nome."_s);
    riga("Command3", u"Inserisci nuovo Comune"_s, pulsante,
         u"Aggiunge all'archivio un Comune con i dati del riquadro."_s);
    riga("Command4", u"Nuovo Comune"_s, pulsante,
         u"Svuota il riquadro per scrivere i dati di un Comune nuovo."_s);
}

// Finds the control by object name among those a screen reader reaches, then compares its name,
// role and description.
void TestAccessibilita::controllo()
{
    QFETCH(QString, nome);

    QList<QAccessibleInterface*> trovati;
    for (QAccessibleInterface* interfaccia : controlliAccessibili())
        if (interfaccia->object()->objectName() == nome)
            trovati << interfaccia;
    // None found means the control cannot be reached, two mean a repeated object name. The check
    // also guards the trovati[0] used from here on, because QCOMPARE leaves the function when it
    // fails.
    QCOMPARE(trovati.size(), 1);
    QTEST(trovati[0]->text(QAccessible::Name), "nomeAccessibile");
    QTEST(int(trovati[0]->role()), "ruolo");
    // Not constant: when the row brings no description, the block below fills it in.
    QFETCH(QString, descrizione);
    if (descrizione.isEmpty()) {
        // La riga di stato svuotata, il fuoco su un pulsante, che non la cambia, e poi sul campo.
        auto* etcStato = cerca<QLabel>(frmMDI.get(), u"etcStato"_s);
        // Emptied so that the text read afterwards can only come from the focus change made here.
        etcStato->clear();
        // The detour matters for Text1, which already has the focus after init(): setting it again
        // would send no focus event and the status line would stay empty.
        cerca(form(), u"Command3"_s)->setFocus(Qt::TabFocusReason);
        auto* campo = qobject_cast<QWidget*>(trovati[0]->object());
        QVERIFY(campo);
        campo->setFocus(Qt::TabFocusReason);
        QCOMPARE(fuoco(), nome);
        descrizione = etcStato->text();
        // Without this, a control with no description and no status text would pass, empty against
        // empty.
        QVERIFY(!descrizione.isEmpty());
    }
    QCOMPARE(trovati[0]->text(QAccessible::Description), descrizione);
}

// Guards the other direction: controllo() notices a control that disappears, this one a control
// added to the form without a row in the table. A new control needs its name both here and there.
void TestAccessibilita::nessunControlloFuoriTabella()
{
    // Ogni controllo che prende il fuoco è nella tabella di controllo_data().
    QStringList nomi;
    for (QAccessibleInterface* interfaccia : controlliAccessibili())
        nomi << interfaccia->object()->objectName();
    // Both lists are sorted, since the order of the walk does not matter here; ordineTab() checks
    // the order. Repeated names are kept and would make the lists differ.
    nomi.sort();
    QStringList attesi;
    for (const char* nome :
         {"Text1",  "Text2",  "Combo1", "Text3",    "Text4",    "Text5",    "Combo2",  "Combo3",
          "Text15", "List1",  "Text6",  "Text7",    "Text8",    "Text9",    "Text10",  "Text11",
          "Text12", "Text13", "Text14", "Command1", "Command2", "Command3", "Command4"})
        attesi << QString::fromLatin1(nome);
    attesi.sort();
    QCOMPARE(nomi, attesi);
}

void TestAccessibilita::rigaDiStato()
{
    // Una barra di stato, che il lettore di schermo sa trovare, con il testo di ora come nome.
    auto* etcStato = cerca<QLabel>(frmMDI.get(), u"etcStato"_s);
    // The same interface is asked again after the text changes, so the name has to follow the
    // label and not be a copy taken once.
    QAccessibleInterface* interfaccia = QAccessible::queryAccessibleInterface(etcStato);
    QVERIFY(interfaccia);
    QCOMPARE(interfaccia->role(), QAccessible::StatusBar);
    QVERIFY(!etcStato->text().isEmpty());
    QCOMPARE(interfaccia->text(QAccessible::Name), etcStato->text());
    // Tab moves from Text1 to Text2 and must change the text; if it did not, the second comparison
    // of the name would prove nothing new.
    const QString prima = etcStato->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(fuoco(), u"Text2"_s);
    QVERIFY(etcStato->text() != prima);
    QCOMPARE(interfaccia->text(QAccessible::Name), etcStato->text());
    // Fra i figli della finestra principale, dove la si cerca.
    QAccessibleInterface* finestra = QAccessible::queryAccessibleInterface(frmMDI.get());
    // A second walk, this time from the main window, because finding the interface directly from
    // the label does not show that it hangs from the window's tree.
    QList<QAccessibleInterface*> daVedere{finestra};
    bool trovata = false;
    while (!daVedere.isEmpty() && !trovata) {
        QAccessibleInterface* i = daVedere.takeFirst();
        // Role and object must both match, so another status bar in the window would not do.
        trovata = i->role() == QAccessible::StatusBar && i->object() == etcStato;
        for (int n = 0; n < i->childCount(); ++n)
            daVedere << i->child(n);
    }
    QVERIFY(trovata);
}

// One row for each Alt letter with the control that should end up with the focus. The letter
// belongs to a label, the destination is the field beside it.
void TestAccessibilita::lettereAlt_data()
{
    QTest::addColumn<char>("lettera");
    QTest::addColumn<QString>("destinazione");

    const std::pair<char, const char*> lettere[] = {
        {'C', "Text1"}, {'N', "Text2"},  {'E', "Combo1"}, {'G', "Text3"},  {'M', "Text4"},
        {'A', "Text5"}, {'P', "Combo2"}, {'O', "Combo3"}, {'D', "List1"},  {'U', "Text6"},
        {'I', "Text8"}, {'R', "Text9"},  {'L', "Text11"}, {'B', "Text12"}, {'T', "Text14"},
    };
    // Rows take the name of the destination, which is why the row for the button below is called
    // Command4: Text6 is already the name of the row for U.
    for (const auto& [lettera, destinazione] : lettere)
        QTest::newRow(destinazione) << lettera << QString::fromLatin1(destinazione);
    // Il pulsante «Nuovo Comune» svuota il riquadro e porta al nome.
    QTest::newRow("Command4") << 'V' << u"Text6"_s;
}

void TestAccessibilita::lettereAlt()
{
    QFETCH(char, lettera);
    QFETCH(QString, destinazione);

    // Si parte da un campo lontano, perché il tasto non trovi il fuoco già al suo posto.
    cerca(form(), destinazione == u"Text13"_s ? u"Text1"_s : u"Text13"_s)->setFocus();
    // The key is sent to a text field, so the test also fails if Alt and the letter are typed
    // there instead of moving the focus.
    QTest::keyClick(QApplication::focusWidget(), lettera, Qt::AltModifier);
    // Un pulsante si preme da sé dopo un attimo, per farsi vedere premuto.
    QTRY_COMPARE(fuoco(), destinazione);
}

void TestAccessibilita::menuConAlt_data()
{
    QTest::addColumn<Qt::Key>("tasto");
    QTest::addColumn<QString>("menu");

    // Keys are given as Qt::Key values, so the question mark can be sent with Alt alone, without
    // the Shift that some keyboards need for it.
    QTest::newRow("File") << Qt::Key_F << u"mnuf"_s;
    QTest::newRow("Strumenti") << Qt::Key_S << u"mnustrumenti"_s;
    QTest::newRow("?") << Qt::Key_Question << u"mnucosa"_s;
}

void TestAccessibilita::menuConAlt()
{
    QFETCH(Qt::Key, tasto);
    QFETCH(QString, menu);

    auto* aperto = cerca<QMenu>(frmMDI.get(), menu);
    // Must be closed at the start, or the wait after the key would succeed whatever the key did.
    QVERIFY(!aperto->isVisible());
    QTest::keyClick(QApplication::focusWidget(), tasto, Qt::AltModifier);
    QTRY_VERIFY(aperto->isVisible());
    // Sent to the menu itself, which handles the keys while it is open. It also leaves no popup
    // behind for cleanup().
    QTest::keyClick(aperto, Qt::Key_Escape);
    QTRY_VERIFY(!aperto->isVisible());
}

// Gathers the letters of menus, labels and buttons in one list, since all of them compete for the
// same Alt keys in the same window.
void TestAccessibilita::lettereSenzaDoppioni()
{
    // Una lettera usata due volte non porterebbe da nessuna parte al primo colpo.
    QStringList lettere;
    for (QAction* menu : frmMDI->menuBar()->actions())
        lettere << QKeySequence::mnemonic(menu->text()).toString();
    for (const QLabel* etichetta : form()->findChildren<QLabel*>()) {
        // A label without a buddy has no field to hand the focus to, so its text does not take up
        // a letter.
        if (!etichetta->buddy())
            continue;
        const QKeySequence lettera = QKeySequence::mnemonic(etichetta->text());
        if (!lettera.isEmpty())
            lettere << lettera.toString();
    }
    for (const QPushButton* pulsante : form()->findChildren<QPushButton*>()) {
        const QKeySequence lettera = QKeySequence::mnemonic(pulsante->text());
        if (!lettera.isEmpty())
            lettere << lettera.toString();
    }
    // Tre menu, quindici etichette (CAP, Provincia e Codice ISTAT del riquadro non ne hanno: le
    // lettere delle loro parole sono già prese) e «Nuovo Comune».
    QCOMPARE(lettere.size(), 19);
    // removeDuplicates() works in place, so it runs on a copy and the full list is still there to
    // compare with.
    QStringList senzaDoppioni = lettere;
    senzaDoppioni.removeDuplicates();
    QCOMPARE(senzaDoppioni.size(), lettere.size());
}

void TestAccessibilita::guidaDelleLettere()
{
    // La guida rapida dice ogni lettera delle etichette e dei menu, e sta tutta nel riquadro.
    auto* frame3 = cerca(form(), u"Frame3"_s);
    // The texts are joined with a newline after each, so the end of one label and the start of the
    // next cannot form a match by chance.
    QString guida;
    for (const QLabel* etichetta : frame3->findChildren<QLabel*>()) {
        guida += etichetta->text() + u'\n';
        // geometry() is relative to the label's parent, so comparing it with the rectangle of
        // Frame3 is right for labels placed directly in it.
        QVERIFY2(frame3->rect().contains(etichetta->geometry()),
                 qPrintable(etichetta->objectName()));
    }
    for (const QLabel* etichetta : form()->findChildren<QLabel*>()) {
        // The mnemonic reads like Alt+C: back() takes the C, and the guide must contain it between
        // two spaces. The empty case is excluded first, because back() needs at least one
        // character.
        const QString lettera = QKeySequence::mnemonic(etichetta->text()).toString();
        if (etichetta->buddy() && !lettera.isEmpty())
            QVERIFY2(guida.contains(u' ' + lettera.back() + u' '), qPrintable(lettera));
    }
    // For the menus the guide must contain the whole combination, such as Alt+F, and not just the
    // letter.
    for (QAction* menu : frmMDI->menuBar()->actions())
        QVERIFY(guida.contains(QKeySequence::mnemonic(menu->text()).toString()));
}

void TestAccessibilita::ordineTab()
{
    // The full ring of 23 stops. It starts from Text1, which therefore comes last, and Command4
    // comes before Command3. A control added to the form has to be put in this list at its place.
    const QStringList attesi = {
        u"Text2"_s,    u"Combo1"_s,   u"Text3"_s,    u"Text4"_s,  u"Text5"_s,  u"Combo2"_s,
        u"Combo3"_s,   u"Text15"_s,   u"Text6"_s,    u"Text7"_s,  u"Text8"_s,  u"Text9"_s,
        u"Text10"_s,   u"Text11"_s,   u"Text12"_s,   u"Text13"_s, u"Text14"_s, u"Command1"_s,
        u"Command2"_s, u"Command4"_s, u"Command3"_s, u"List1"_s,  u"Text1"_s,
    };
    QStringList visitati;
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visitati << fuoco();
    }
    QCOMPARE(visitati, attesi);

    // The ring has just closed on Text1, so one step backwards must give the stop before it,
    // List1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(fuoco(), u"List1"_s);
}

void TestAccessibilita::bordiContrastati()
{
    const QColor sfondo = form()->palette().color(QPalette::Window);
    QList<QWidget*> campi;
    for (QLineEdit* campo : form()->findChildren<QLineEdit*>())
        campi << campo;
    for (QComboBox* elenco : form()->findChildren<QComboBox*>())
        campi << elenco;
    // Fifteen text fields and three drop-down lists. A list made editable would bring in a line
    // edit of its own and change the count.
    QCOMPARE(campi.size(), 18);
    for (QWidget* campo : campi) {
        // Measures are taken from the image and not from the widget: on a screen with scale 2 a
        // field 100 wide gives an image 200 wide, and widget coordinates would miss the far
        // borders.
        const QImage immagine = campo->grab().toImage();
        const int x = immagine.width() / 2;
        const int y = immagine.height() / 2;
        // A metà di ogni lato, dove gli angoli arrotondati non arrivano.
        for (const QPoint punto : {QPoint(0, y), QPoint(immagine.width() - 1, y), QPoint(x, 0),
                                   QPoint(x, immagine.height() - 1)}) {
            const QColor bordo = immagine.pixelColor(punto);
            // The outermost pixel is compared with the form's background, not with the inside of
            // the field. The message gives the point and both figures, so a failure can be placed
            // without a picture.
            QVERIFY2(contrasto(bordo, sfondo) >= 3.0,
                     qPrintable(u"%1 a (%2,%3): %4, contrasto %5"_s.arg(campo->objectName())
                                    .arg(punto.x())
                                    .arg(punto.y())
                                    .arg(bordo.name())
                                    .arg(contrasto(bordo, sfondo))));
        }
    }
}

bool TestAccessibilita::aVista(const QWidget* controllo) const
{
    auto* scorrimento = cerca<QScrollArea>(frmMDI.get(), u"scorrimento"_s);
    const QWidget* vista = scorrimento->viewport();
    // Position in the coordinates of the visible area: once the form has scrolled down by 300, a
    // control at y 20 maps to -280 and is out of view.
    const QRect posto(controllo->mapTo(vista, QPoint(0, 0)), controllo->size());
    // The whole rectangle must fit; a control cut by the edge counts as not in view.
    return vista->rect().contains(posto);
}

void TestAccessibilita::scorrimentoFinoAlControllo()
{
    frmMDI->resize(700, 400);
    auto* command3 = cerca(form(), u"Command3"_s);
    auto* text1 = cerca(form(), u"Text1"_s);
    // The new size reaches the scroll area through events, hence the wait. It also proves that the
    // button starts out of view, without which the rest would show nothing.
    QTRY_VERIFY(!aVista(command3));
    QVERIFY(aVista(text1));

    // Con Tab, come farebbe l'utente, fino al pulsante in fondo al riquadro.
    for (int i = 0; i < 30 && fuoco() != u"Command3"_s; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Command3 is the 21st stop from Text1, so the limit of 30 presses is enough; with a broken
    // order the loop still ends and the failure shows here.
    QCOMPARE(fuoco(), u"Command3"_s);
    QVERIFY(aVista(command3));
    // Text1 has left the view, so the area really scrolled and did not simply grow.
    QVERIFY(!aVista(text1));

    // Anche il fuoco che arriva senza Tab porta il controllo a vista.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(fuoco(), u"Text1"_s);
    QVERIFY(aVista(text1));
}

void TestAccessibilita::spazioAmpio()
{
    frmMDI->resize(1400, 900);
    auto* scorrimento = cerca<QScrollArea>(frmMDI.get(), u"scorrimento"_s);
    // Waits for the layout to settle before the sizes below are compared.
    QTRY_VERIFY(!scorrimento->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!scorrimento->verticalScrollBar()->isVisible());
    // With room to spare the form fills the visible area instead of keeping its smaller size.
    QCOMPARE(form()->size(), scorrimento->viewport()->size());
    // I controlli al loro posto in twip (15 per pixel), dall'angolo in alto a sinistra.
    QCOMPARE(form()->mapTo(scorrimento->viewport(), QPoint(0, 0)), QPoint(0, 0));
    // In pixels this is (640, 16): 9600 / 15 and 240 / 15.
    QCOMPARE(cerca(form(), u"Frame3"_s)->pos(), QPoint(9600 / 15, 240 / 15));
    for (const char* nome : {"Text1", "Command3", "Label12"})
        QVERIFY2(aVista(cerca(form(), QString::fromLatin1(nome))), nome);
}

void TestAccessibilita::entroLoSpazio_data()
{
    QTest::addColumn<QRect>("voluto");
    QTest::addColumn<QRect>("spazio");
    QTest::addColumn<QMargins>("cornice");
    QTest::addColumn<QRect>("atteso");

    // Wanted and expected rectangles are both without the frame; the frame goes around them and
    // must fit in the space too. Here the margins are 4 left, 30 top, 4 right and 4 bottom.
    const QRect voluto(7, 47, 1011, 716);
    const QMargins cornice(4, 30, 4, 4);
    QTest::newRow("ci sta") << voluto << QRect(0, 0, 1920, 1040) << cornice << voluto;
    // 1366 x 768 al 125%, meno la barra delle applicazioni.
    QTest::newRow("portatile al 125%")
        << voluto << QRect(0, 0, 1093, 574) << cornice << QRect(7, 30, 1011, 540);
    // Both sides shrink: 640 - 4 - 4 = 632 and 480 - 30 - 4 = 446, starting at (4, 30) to leave
    // room for the frame.
    QTest::newRow("più stretto e più basso")
        << voluto << QRect(0, 0, 640, 480) << cornice << QRect(4, 30, 632, 446);
    // Same sums from another origin: 100 + 4 = 104, 60 + 30 = 90, 800 - 8 = 792, 600 - 34 = 566.
    QTest::newRow("spazio che non parte da zero")
        << voluto << QRect(100, 60, 800, 600) << cornice << QRect(104, 90, 792, 566);
    // The width fits, so the window moves instead of shrinking: 1024 - 4 - 400 = 620. The height
    // is left alone.
    QTest::newRow("a destra, ma largo abbastanza")
        << QRect(900, 47, 400, 300) << QRect(0, 0, 1024, 700) << cornice
        << QRect(620, 47, 400, 300);
}

void TestAccessibilita::entroLoSpazio()
{
    QFETCH(QRect, voluto);
    QFETCH(QRect, spazio);
    QFETCH(QMargins, cornice);
    // The two colons are needed: the test method has the same name and would hide the function
    // under test.
    QTEST(::entroLoSpazio(voluto, spazio, cornice), "atteso");
}

void TestAccessibilita::aperturaEntroLoSchermo()
{
    // Lo schermo finto di Qt misura 800 x 600: meno della finestra voluta.
    FrmMDI nuova(messaggi);
    const QRect spazio = nuova.screen()->availableGeometry();
    // Checks the assumption about the screen: on one large enough, the window would fit without
    // any adjustment and the test would prove nothing.
    QVERIFY(spazio.width() < 1011 || spazio.height() < 716);
    QVERIFY2(
        spazio.contains(nuova.geometry()),
        qPrintable(
            u"%1,%2 %3x%4"_s.arg(nuova.x()).arg(nuova.y()).arg(nuova.width()).arg(nuova.height())));
    // geometry() leaves out the frame, so a window as tall as the whole screen would have its
    // title bar outside; the height must be strictly smaller.
    QVERIFY(nuova.width() <= spazio.width() && nuova.height() < spazio.height());
}

void TestAccessibilita::aperturaSuPiuSchermi_data()
{
    QTest::addColumn<QRect>("disponibile"); // lo schermo meno la barra delle applicazioni
    QTest::addColumn<QRect>("atteso");      // fuori, cornice compresa; vuoto: basta che ci stia

    // Unlike in entroLoSpazio_data(), this rectangle includes the frame.
    const QRect voluto(7, 47, 1011, 716);
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1040) << voluto;
    // From 47 a height of 716 would end at 763, beyond 728, so the window moves up to 728 - 716 =
    // 12. In the next row 763 fits within 768 and nothing moves.
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 728) << QRect(7, 12, 1011, 716);
    QTest::newRow("1366 x 768 senza barra") << QRect(0, 0, 1366, 768) << voluto;
    QTest::newRow("1366 x 768 al 125%") << QRect(0, 0, 1093, 582) << QRect(7, 0, 1011, 582);
    QTest::newRow("1920 x 1080 al 150%") << QRect(0, 0, 1280, 693) << QRect(7, 0, 1011, 693);
    // The left edge follows the free area: 7 would lie under the bar, so it becomes 62.
    QTest::newRow("1280 x 1024, barra a sinistra")
        << QRect(62, 0, 1218, 1024) << QRect(62, 47, 1011, 716);
    QTest::newRow("1024 x 768, barra in alto")
        << QRect(0, 30, 1024, 738) << QRect(7, 47, 1011, 716);
    // Too small both ways, so the window takes the whole free area.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 560) << QRect(0, 0, 800, 560);
    // An empty expected rectangle is not valid, so just the containment is checked here.
    QTest::newRow("secondo schermo a destra") << QRect(1920, 0, 1280, 984) << QRect();
}

void TestAccessibilita::aperturaSuPiuSchermi()
{
    QFETCH(QRect, disponibile);
    QFETCH(QRect, atteso);
    // La cornice di Windows al 100%, che la finestra stima prima di averla.
    const QMargins cornice(8, 31, 8, 8);
    // aperturaFinestra() returns the inner rectangle; the frame is added back to compare what is
    // seen on the screen.
    const QRect fuori = aperturaFinestra(disponibile, cornice).marginsAdded(cornice);
    QVERIFY2(
        disponibile.contains(fuori),
        qPrintable(
            u"%1,%2 %3x%4"_s.arg(fuori.x()).arg(fuori.y()).arg(fuori.width()).arg(fuori.height())));
    if (atteso.isValid())
        QCOMPARE(fuori, atteso);
}

void TestAccessibilita::rigaDiStatoLargaQuantoLaFinestra()
{
    auto* etcStato = cerca<QLabel>(frmMDI.get(), u"etcStato"_s);
    // Wider, narrower and wider again, so a status line that can grow but not shrink is caught
    // too.
    for (const QSize misura : {QSize(1400, 900), QSize(700, 500), QSize(1900, 1000)}) {
        frmMDI->resize(misura);
        QTRY_COMPARE(frmMDI->width(), misura.width());
        QTRY_COMPARE(etcStato->width(), frmMDI->centralWidget()->width());
        QCOMPARE(etcStato->mapTo(frmMDI.get(), QPoint(0, 0)).x(),
                 frmMDI->centralWidget()->mapTo(frmMDI.get(), QPoint(0, 0)).x());
        // Integer division: 260 / 15 gives 17.
        QCOMPARE(etcStato->height(), 260 / 15);
        // Un testo più lungo della riga si taglia: la finestra non si allarga per lui.
        etcStato->setText(QString(400, u'X'));
        // A plain pause and not a repeated check: the width is right at first, so a QTRY would
        // succeed before a late layout had the chance to widen the window.
        QTest::qWait(50);
        QCOMPARE(frmMDI->width(), misura.width());
    }
}

void TestAccessibilita::distanzaFraEtichetteECampi()
{
    // Il testo di ogni etichetta finisce almeno 4 pixel prima del controllo che presenta, quando
    // questo le sta a destra; CTest ripete il test a più scale dello schermo.
    QStringList vicini;
    for (const QLabel* etichetta : form()->findChildren<QLabel*>()) {
        const QWidget* campo = etichetta->buddy();
        if (!campo)
            continue;
        const QRect testo = etichetta->contentsRect();
        // Measures the text as drawn, with the ampersand of the mnemonic not counted as a
        // character; the label's own rectangle may be wider than its text.
        const QRect scritta = etichetta->fontMetrics().boundingRect(
            testo, int(etichetta->alignment()) | Qt::TextShowMnemonic, etichetta->text());
        const QPoint fine = etichetta->mapTo(form(), scritta.topRight());
        const QRect posto(campo->mapTo(form(), QPoint(0, 0)), campo->size());
        // True when the field starts to the right of the label's left edge and overlaps the text
        // vertically. Fields placed below their label are left out.
        const bool aDestra = posto.left() > etichetta->mapTo(form(), QPoint(0, 0)).x() &&
                             posto.top() < fine.y() + scritta.height() && posto.bottom() > fine.y();
        // Free pixels between the two: text whose last pixel is 99 and a field starting at 104
        // leave 104 - 99 - 1 = 4, which passes; a field at 103 leaves 3 and is reported.
        if (aDestra && posto.left() - fine.x() - 1 < 4)
            vicini << u"%1: %2 px"_s.arg(etichetta->objectName()).arg(posto.left() - fine.x() - 1);
    }
    // Checked once at the end, so one run lists all the labels that are too close.
    QVERIFY2(vicini.isEmpty(), qPrintable(vicini.join(u", "_s)));
}

QTEST_MAIN(TestAccessibilita)
#include "tst_accessibilita.moc"
