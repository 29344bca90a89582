/*
 * Drives the window that checks an Italian fiscal code from outside, through the main form's menu,
 * and compares its labels with the expected texts. For each test, or each data row of a test,
 * init() builds a fresh working folder and main form; apri() then opens the window, keys or the
 * clipboard fill Text1, and testo() reads back verdict, decoded data, validity of the place and
 * comparison. The comparison needs personal data in the main form, which compilaRossiMario() types
 * before the window is opened. Tests that need another archive or a file of periods destroy the
 * form, prepare the data and start it again.
 */
#include "app/frmmdi.h"
#include "contrasto.h"
#include "controlli.h"
#include "finestre/aspetto.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "programma.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots as tests, except init() and cleanup(), which it calls around each
// one, and the slots ending in _data, which supply rows to the slot of the same name without the
// suffix. The state shared by the tests is in the three members at the end, renewed by init().
class TestFrmVerifica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menu();
    void unaSolaFinestra();
    void riapertaDopoLaChiusura();
    void incolla_data();
    void incolla();
    void digita_data();
    void digita();
    void svuota_data();
    void svuota();
    void chiusura_data();
    void chiusura();
    void chiusaDallUtente_data();
    void chiusaDallUtente();
    void segnoDelGiudizio_data();
    void segnoDelGiudizio();
    void parteDalCodiceCalcolato();
    void validitaDelLuogo_data();
    void validitaDelLuogo();
    void avvertenza_data();
    void avvertenza();
    void confrontoConIDatiInseriti();
    void confrontoDelLuogo_data();
    void confrontoDelLuogo();
    void senzaDatiNessunConfronto();
    void periodiImportati_data();
    void periodiImportati();

private:
    // A null result means that no window of this name is showing. It says nothing about whether
    // the object still exists: for that the tests look among the children of the main form.
    static QWidget* finestra(const QString& nome) { return finestraVisibile(nome); }
    // Apre la finestra dal menu, come farebbe l'utente, e aspetta che sia attiva.
    QWidget* apri();
    // A missing label gives a text that names it instead of a null pointer, so a comparison fails
    // with the name in its message and the test does not crash.
    static QString testo(QWidget* w, const char* nome)
    {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(nome));
        return label ? label->text() : u"<manca %1>"_s.arg(QString::fromLatin1(nome));
    }
    static void confrontaDati(QWidget* w, const QStringList& attesi);
    // Ctrl+A e il testo nuovo al posto del vecchio; un testo vuoto cancella con Backspace.
    static void riscrivi(QLineEdit* campo, const QString& testo);
    // ROSSI MARIO, maschio, nato il giorno dato nel comune scelto nell'elenco, nella finestra di
    // lavoro.
    void compilaRossiMario(const char* giorno = "10", const char* mese = "12",
                           const char* anno = "85", const QString& comune = u"ROMA"_s);

    // Order of declaration matters: members are destroyed in reverse, so the form goes before the
    // messages object it was started with and before the working folder.
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
};

namespace {

const QString suggerimento = u"Inserire o incollare il codice fiscale da verificare."_s;
// The order is a contract: confrontaDati() pairs these names by index with the expected texts, so
// the lists in incolla_data() must follow it too: sex, birth, year, place, omocodia.
const char* const etichetteDati[] = {"etcSesso", "etcNascita", "etcAnno", "etcLuogo",
                                     "etcOmocodia"};

// What the five labels show when the code is empty, incomplete or wrong: nothing is decoded until
// the whole code passes.
QStringList datiVuoti()
{
    return {QString(), QString(), QString(), QString(), QString()};
}

} // namespace

// Runs before each test function and again before each data row, so text typed for one row never
// reaches the next. The folder comes first because the form is started after it is known to be
// valid; if that check fails, the form is not started.
void TestFrmVerifica::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    messaggi = MessaggiFinti{};
    avviaEMostra(fixture::roma(), messaggi, frmMDI);
}

// The opposite order to init(): the form is destroyed while its working folder still exists.
void TestFrmVerifica::cleanup()
{
    frmMDI.reset();
    cartella.reset();
}

// Returns null if the menu action is missing, if no window appears, or if the window does not
// become active before the wait runs out; callers check the result with QVERIFY. It can be called
// again while the window is open, and unaSolaFinestra() relies on that.
QWidget* TestFrmVerifica::apri()
{
    auto* mnuverifica = frmMDI->findChild<QAction*>(u"mnuverifica"_s);
    if (!mnuverifica)
        return nullptr;
    mnuverifica->trigger();
    QWidget* w = finestra(u"frmVerifica"_s);
    // qWaitForWindowActive non basta: per Qt una finestra figlia è già attiva se lo è la
    // principale.
    if (w && !QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
        return nullptr;
    return w;
}

void TestFrmVerifica::confrontaDati(QWidget* w, const QStringList& attesi)
{
    // The sizes are compared first because the loop below indexes etichetteDati with the length of
    // attesi: a longer list would read past the end of the array.
    QCOMPARE(attesi.size(), std::size(etichetteDati));
    for (qsizetype i = 0; i < attesi.size(); ++i)
        QCOMPARE(testo(w, etichetteDati[i]), attesi[i]);
}

// Typing replaces the selection made by Ctrl+A. An empty text has no keys to send and would leave
// the old code selected but intact, hence the Backspace.
void TestFrmVerifica::riscrivi(QLineEdit* campo, const QString& testo)
{
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    if (testo.isEmpty())
        QTest::keyClick(campo, Qt::Key_Backspace);
    else
        QTest::keyClicks(campo, testo);
}

void TestFrmVerifica::menu()
{
    QStringList titoli;
    for (QAction* voce : frmMDI->menuBar()->actions())
        titoli << voce->text();
    // The texts are compared with their ampersands, so the test also fixes the Alt letters of the
    // menus: F for File, S for Strumenti.
    QCOMPARE(titoli, (QStringList{u"&File"_s, u"&Strumenti"_s, u"&?"_s}));

    auto* mnustrumenti = frmMDI->findChild<QMenu*>(u"mnustrumenti"_s);
    QVERIFY(mnustrumenti);
    // The count comes before the access by position, so that at(1) and at(2) are within range, and
    // it makes constLast() the fourth entry.
    QCOMPARE(mnustrumenti->actions().size(), 4);
    QAction* mnuverifica = mnustrumenti->actions().constFirst();
    QCOMPARE(mnuverifica->objectName(), u"mnuverifica"_s);
    QCOMPARE(mnuverifica->text(), u"Verifica codice fiscale..."_s);
    QVERIFY(mnuverifica->shortcut().isEmpty());
    QAction* mnuaggiorna = mnustrumenti->actions().at(1);
    QCOMPARE(mnuaggiorna->objectName(), u"mnuaggiorna"_s);
    QCOMPARE(mnuaggiorna->text(), u"Aggiorna l'archivio dei comuni..."_s);
    QAction* mnuimporta = mnustrumenti->actions().at(2);
    QCOMPARE(mnuimporta->objectName(), u"mnuimporta"_s);
    QCOMPARE(mnuimporta->text(), u"Importa l'archivio ufficiale ANPR..."_s);
    QAction* mnuscarica = mnustrumenti->actions().constLast();
    QCOMPARE(mnuscarica->objectName(), u"mnuscarica"_s);
    QCOMPARE(mnuscarica->text(), u"Scarica e importa l'archivio ANPR..."_s);
}

void TestFrmVerifica::unaSolaFinestra()
{
    // Starting the main form must not open the verification window by itself; otherwise the checks
    // after apri() would prove nothing about the menu.
    QVERIFY(!finestra(u"frmVerifica"_s));
    QWidget* primo = apri();
    QVERIFY(primo);
    // The window is a child of the main form yet a window of its own. Being a child is what lets
    // findChildren() on the main form count it, and what ties its lifetime to the form's.
    QVERIFY(primo->isWindow());
    QCOMPARE(primo->parentWidget(), frmMDI.get());
    QCOMPARE(primo->windowTitle(), u"Verifica codice fiscale"_s);
    QCOMPARE(primo->palette().color(QPalette::Window), aspetto::azzurro);

    // Si scrive subito: il fuoco è già nel campo, e la riga di stato dice che cosa fare.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QCOMPARE(QApplication::focusWidget()->window(), primo);
    // The status line belongs to the main form, not to the verification window, so it is looked up
    // there.
    auto* etcStato = frmMDI->findChild<QLabel*>(u"etcStato"_s);
    QCOMPARE(etcStato->text(), suggerimento);
    QCOMPARE(testo(primo, "etcEsito"), QString());
    confrontaDati(primo, datiVuoti());

    // Chiesta di nuovo, torna davanti la stessa, con quanto vi si era scritto.
    QTest::keyClicks(cerca<QLineEdit>(primo, u"Text1"_s), "RSSMRA");
    // The main form is brought to the front first, otherwise the second apri() would find the
    // window already active and could not show that it comes back. Activation arrives through the
    // event loop, hence the QTRY.
    frmMDI->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frmMDI.get());
    // Emptied so that the hint found at the end must have been written by the second opening, not
    // left over from the first.
    etcStato->clear();
    // Pointer equality proves that the same object came back; the count on the next line proves
    // that no second, hidden one was created beside it.
    QCOMPARE(apri(), primo);
    QCOMPARE(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).size(), 1);
    QCOMPARE(cerca<QLineEdit>(primo, u"Text1"_s)->text(), u"RSSMRA"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QCOMPARE(etcStato->text(), suggerimento);
}

// The counterpart of unaSolaFinestra(): text survives while the window is merely behind another,
// but closing destroys the window and the next opening starts empty, as the main form holds no
// computed code here.
void TestFrmVerifica::riapertaDopoLaChiusura()
{
    QWidget* primo = apri();
    QVERIFY(primo);
    QTest::keyClicks(cerca<QLineEdit>(primo, u"Text1"_s), "RSSMRA");
    primo->close();
    // Destruction may need a turn of the event loop, so the test waits for it. From here on primo
    // points to a destroyed object and must not be used.
    QTRY_VERIFY(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).isEmpty());

    QWidget* secondo = apri();
    QVERIFY(secondo);
    QCOMPARE(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).size(), 1);
    QCOMPARE(cerca<QLineEdit>(secondo, u"Text1"_s)->text(), QString());
}

void TestFrmVerifica::incolla_data()
{
    QTest::addColumn<QString>("appunti");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QStringList>("dati"); // sesso, nascita, anno, luogo, omocodia

    // In these rows T is December and a day above 40 marks a woman: T10 gives 10 December and
    // male, A45 gives 45 - 40 = 5 January and female. Year 85 is read as 1985 alone, while 01
    // leaves both 1901 and 2001 open and the label shows the two.
    const QString valido = u"Codice fiscale valido."_s;
    QTest::newRow("minuscole tra spazi") << u" rssmra85t10h501o "_s << valido
                                         << QStringList{u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
                                                        u"ROMA (RM)"_s, u"Non è un omocodice."_s};
    // M al posto dell'1 finale: la somma passa da 118 a 136, resto 6: G.
    QTest::newRow("a gruppi con spazi") << u"RSS MRA 85T10 H501O"_s << valido
                                        << QStringList{u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
                                                       u"ROMA (RM)"_s, u"Non è un omocodice."_s};
    QTest::newRow("a gruppi con trattini") << u"rss-mra-85t10-h501o"_s << valido
                                           << QStringList{u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
                                                          u"ROMA (RM)"_s, u"Non è un omocodice."_s};
    // Separators do not count towards the length: the pasted text has 18 characters, three of them
    // spaces, so the message must say 15.
    QTest::newRow("a gruppi, un carattere in meno")
        << u"RSS MRA 85T10 H501"_s << u"Il codice deve avere 16 caratteri: ne ha 15."_s
        << datiVuoti();
    // The M in position 15 stands for the digit 1, so the place is read as H501. The code named in
    // the label has the digit back and its own control letter, O instead of G.
    QTest::newRow("omocodice") << u"RSSMRA85T10H50MG"_s << valido
                               << QStringList{u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
                                              u"ROMA (RM)"_s,
                                              u"Omocodice del codice RSSMRA85T10H501O."_s};
    // L'archivio ha solo Roma, e A000 non è nemmeno nella tabella fornita.
    QTest::newRow("luogo assente")
        << u"DRCNNA01A45A000G"_s << valido
        << QStringList{u"femmina"_s, u"5 gennaio"_s, u"1901 o 2001"_s,
                       u"non presente in archivio"_s, u"Non è un omocodice."_s};
    // One wrong letter is enough to leave all the data labels empty, though the fifteen characters
    // before it are those of a valid code.
    QTest::newRow("controllo errato")
        << u"RSSMRA85T10H501A"_s << u"Il carattere di controllo dovrebbe essere O, non A."_s
        << datiVuoti();
}

void TestFrmVerifica::incolla()
{
    QFETCH(QString, appunti);
    QFETCH(QStringList, dati);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    QGuiApplication::clipboard()->setText(appunti);
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    // The field keeps the text exactly as pasted, with its spaces, hyphens and lower case;
    // cleaning takes place only for the verdict. The text is checked first so that a failed paste
    // is not mistaken for a wrong verdict.
    QCOMPARE(text1->text(), appunti);
    QTEST(testo(w, "etcEsito"), "esito");
    confrontaDati(w, dati);
}

void TestFrmVerifica::digita_data()
{
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("esito");

    // None of these rows ends in a valid code, because digita() expects the data labels to be
    // empty after each key, the last included.
    QTest::newRow("controllo errato")
        << u"RSSMRA85T10H501A"_s << u"Il carattere di controllo dovrebbe essere O, non A."_s;
    // The control letter is wrong here as well: 9 in place of T adds 21 instead of 14, the sum
    // goes from 118 to 125, the remainder is 21 and the letter would be V. The message names the
    // ninth character, so the form of the code is judged before its control letter.
    QTest::newRow("mese errato") << u"rssmra85910h501o"_s
                                 << u"Il carattere 9 deve essere una lettera del mese."_s;
    QTest::newRow("a metà") << u"RSSMRA85"_s << u"Il codice deve avere 16 caratteri: ne ha 8."_s;
    // Controllo giusto (somma 105, resto 1: B), ma il 31 febbraio non c'è.
    QTest::newRow("31 febbraio") << u"RSSMRA85B31H501B"_s
                                 << u"Il giorno di nascita (31) non esiste in febbraio."_s;
    // The control letter is right (sum 103, remainder 25: Z), so the date alone is at fault. Two
    // digits leave two years possible, and the date is refused because it exists in neither of
    // them.
    QTest::newRow("29 febbraio di anni non bisestili")
        << u"RSSMRA01B29H501Z"_s << u"Il 29 febbraio non esiste né nel 1901 né nel 2001."_s;
}

void TestFrmVerifica::digita()
{
    QFETCH(QString, tasti);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // Il giudizio segue ogni tasto.
    for (qsizetype i = 0; i < tasti.size(); ++i) {
        QTest::keyClick(text1, tasti.at(i).toLatin1());
        // For the first fifteen keys the message is the count of characters, even when one already
        // typed is wrong, such as the 9 in the month position. Only at the sixteenth does the
        // verdict look at the content.
        if (i + 1 < 16)
            QCOMPARE(testo(w, "etcEsito"),
                     u"Il codice deve avere 16 caratteri: ne ha %1."_s.arg(i + 1));
        confrontaDati(w, datiVuoti());
    }
    QCOMPARE(text1->text(), tasti);
    QTEST(testo(w, "etcEsito"), "esito");
}

void TestFrmVerifica::svuota_data()
{
    QTest::addColumn<QString>("sostituto"); // vuoto: si cancella con Backspace

    // Both rows must end alike: a field with nothing but spaces is treated as empty, not as a code
    // of zero characters to complain about.
    QTest::newRow("cancellato") << QString();
    QTest::newRow("solo spazi") << u"   "_s;
}

void TestFrmVerifica::svuota()
{
    QFETCH(QString, sostituto);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // A full valid code goes in first so that the labels have something to lose; on a window just
    // opened they would be empty anyway and the test could not fail.
    QTest::keyClicks(text1, "RSSMRA85T10H501O");
    QCOMPARE(testo(w, "etcEsito"), u"Codice fiscale valido."_s);
    QCOMPARE(testo(w, "etcLuogo"), u"ROMA (RM)"_s);

    riscrivi(text1, sostituto);
    QCOMPARE(text1->text(), sostituto);
    QCOMPARE(testo(w, "etcEsito"), QString());
    confrontaDati(w, datiVuoti());
}

void TestFrmVerifica::chiusura_data()
{
    QTest::addColumn<bool>("daEsci"); // false: si chiude la finestra principale

    QTest::newRow("Esci") << true;
    QTest::newRow("chiusura della finestra principale") << false;
}

// Both ways of leaving the program must take the verification window with them, or it would stay
// on screen after the main form has gone.
void TestFrmVerifica::chiusura()
{
    QFETCH(bool, daEsci);

    QVERIFY(apri());
    if (daEsci)
        frmMDI->findChild<QAction*>(u"mnufesci"_s)->trigger();
    else
        QVERIFY(frmMDI->close());
    // The main form is hidden but not destroyed, since frmMDI still owns it: that is why it can be
    // searched for children below.
    QVERIFY(!frmMDI->isVisible());
    // The window must be off the screen at once, while its destruction may come a moment later:
    // the first check does not wait, the second does.
    QVERIFY(!finestra(u"frmVerifica"_s));
    QTRY_VERIFY(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).isEmpty());
}

void TestFrmVerifica::chiusaDallUtente_data()
{
    QTest::addColumn<QString>("come");

    // The rows are names that chiusaDallUtente() turns into an action; a value it does not
    // recognise falls into its last branch and closes the window with close().
    QTest::newRow("Esc") << u"Esc"_s;
    QTest::newRow("Chiudi") << u"Chiudi"_s;
    QTest::newRow("Alt+H") << u"Alt+H"_s;
    QTest::newRow("chiusura della finestra") << u"chiusura"_s;
}

void TestFrmVerifica::chiusaDallUtente()
{
    QFETCH(QString, come);

    // Il campo del codice non ha un testo suo per la riga di stato: al ritorno nel form non la
    // riscrive, e si vede che cosa lascia la finestra che si chiude.
    cerca(frmMDI.get(), u"Text15"_s)->setFocus();
    auto* etcStato = cerca<QLabel>(frmMDI.get(), u"etcStato"_s);
    // Emptied before opening, so the hint must be written by the opening and removed by the
    // closing: the line goes from empty to the hint and back to empty.
    etcStato->clear();
    QWidget* w = apri();
    QVERIFY(w);
    QCOMPARE(etcStato->text(), suggerimento);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    QTest::keyClicks(text1, "RSSMRA");

    // Whichever way is taken, the effects checked below must be the same: window gone, object
    // destroyed, status line empty. The field holds an incomplete code at this point, which must
    // not hinder the closing.
    if (come == u"Esc")
        QTest::keyClick(text1, Qt::Key_Escape);
    else if (come == u"Chiudi")
        QTest::mouseClick(cerca<QPushButton>(w, u"Command1"_s), Qt::LeftButton);
    else if (come == u"Alt+H")
        QTest::keyClick(text1, Qt::Key_H, Qt::AltModifier);
    else
        QVERIFY(w->close());
    // La lettera del pulsante lo preme come un clic animato, che arriva dopo un istante.
    QTRY_VERIFY(!finestra(u"frmVerifica"_s));
    QTRY_VERIFY(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).isEmpty());
    QCOMPARE(etcStato->text(), QString());
}

void TestFrmVerifica::segnoDelGiudizio_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("segno");
    QTest::addColumn<QString>("nomeAccessibile");

    QTest::newRow("valido") << u"RSSMRA85T10H501O"_s << u"✓"_s << u"Valido"_s;
    QTest::newRow("controllo errato") << u"RSSMRA85T10H501A"_s << u"✗"_s << u"Non valido"_s;
    // A code still being typed gets the same sign as a wrong one; there is no third sign for an
    // unfinished code. Only the empty field has no sign at all.
    QTest::newRow("a metà") << u"RSSMRA"_s << u"✗"_s << u"Non valido"_s;
    QTest::newRow("vuoto") << QString() << QString() << QString();
}

void TestFrmVerifica::segnoDelGiudizio()
{
    QFETCH(QString, codice);
    QFETCH(QString, segno);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // Prima un codice dell'altro esito, perché il segno debba cambiare davvero.
    QTest::keyClicks(text1, segno == u"✓" ? "X" : "RSSMRA85T10H501O");
    riscrivi(text1, codice);

    auto* etcSimbolo = cerca<QLabel>(w, u"etcSimbolo"_s);
    QCOMPARE(etcSimbolo->text(), segno);
    // The accessible name gives the sign in words for screen readers, and it must be emptied
    // together with the sign.
    QTEST(etcSimbolo->accessibleName(), "nomeAccessibile");
    if (segno.isEmpty())
        return;
    // Il testo accanto resta la spiegazione intera.
    QVERIFY(!testo(w, "etcEsito").isEmpty());
    // The colour is read from the label's palette and measured against the window background,
    // whose colour unaSolaFinestra() checks. A change to either colour can make this fail.
    const QColor colore = etcSimbolo->palette().color(QPalette::WindowText);
    QVERIFY2(contrasto(colore, aspetto::azzurro) >= 4.5, qPrintable(colore.name()));
    // Verde per il valido, rosso per il resto: si distinguono anche senza leggere il segno.
    if (segno == u"✓")
        QVERIFY(colore.green() > colore.red());
    else
        QVERIFY(colore.red() > colore.green());
}

// Fills the main form until it computes a code by itself; with the default arguments that is
// RSSMRA85T10H501O. The verification window also has a Text1 and is a child of the main form, so
// the tests call this before apri() and later search from the right window.
void TestFrmVerifica::compilaRossiMario(const char* giorno, const char* mese, const char* anno,
                                        const QString& comune)
{
    QTest::keyClicks(cerca<QLineEdit>(frmMDI.get(), u"Text1"_s), "Rossi");
    QTest::keyClicks(cerca<QLineEdit>(frmMDI.get(), u"Text2"_s), "Mario");
    auto* combo1 = cerca<QComboBox>(frmMDI.get(), u"Combo1"_s);
    combo1->setFocus();
    // One step down in the list chooses male: the codes expected later carry the day as it is, 10
    // and not 50.
    QTest::keyClick(combo1, Qt::Key_Down);
    QTest::keyClicks(cerca<QLineEdit>(frmMDI.get(), u"Text3"_s), giorno);
    QTest::keyClicks(cerca<QLineEdit>(frmMDI.get(), u"Text4"_s), mese);
    QTest::keyClicks(cerca<QLineEdit>(frmMDI.get(), u"Text5"_s), anno);
    // The list entries are padded with spaces to 30 characters, so the name must be padded alike
    // to match: ROMA becomes four letters and 26 spaces.
    clicNellElenco(cerca<QAbstractItemView>(frmMDI.get(), u"List1"_s),
                   comune.leftJustified(30, u' '));
}

void TestFrmVerifica::parteDalCodiceCalcolato()
{
    compilaRossiMario();
    // Checked before opening: if the main form had not computed the code, the checks on the
    // verification window would fail for a reason that is not its own.
    QCOMPARE(cerca<QLineEdit>(frmMDI.get(), u"Text15"_s)->text(), u"RSSMRA85T10H501O"_s);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    QCOMPARE(text1->text(), u"RSSMRA85T10H501O"_s);
    QCOMPARE(testo(w, "etcEsito"), u"Codice fiscale valido."_s);
    QCOMPARE(testo(w, "etcLuogo"), u"ROMA (RM)"_s);
    // Tutto selezionato: un incolla lo sostituisce.
    QCOMPARE(text1->selectedText(), text1->text());
    // A different code is pasted, because pasting the same one would not tell a replacement from a
    // paste that did nothing. Had the selection been lost, the field would hold both codes.
    QGuiApplication::clipboard()->setText(u"DRCNNA01A45A001F"_s);
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text1->text(), u"DRCNNA01A45A001F"_s);
}

void TestFrmVerifica::validitaDelLuogo_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("validita");

    const QString valido = u"Codice fiscale valido."_s;
    // This verdict is for a well-formed code whose place does not fit the date. When another
    // century, or a code given later in life, can explain the place, the verdict stays plainly
    // valid and the validity label carries the explanation.
    const QString daControllare = u"Codice fiscale valido nella forma; luogo da controllare."_s;
    // L'archivio ha solo Roma: gli altri nomi vengono dalla tabella fornita.
    QTest::newRow("in vigore") << u"RSSMRA85T10H501O"_s << valido << u"ROMA (RM)"_s
                               << u"in vigore dall'11 settembre 1884"_s;
    // ROSSANO vale fino al 30 marzo 2018, CORIGLIANO-ROSSANO dal giorno dopo.
    QTest::newRow("ROSSANO l'ultimo giorno")
        << u"RSSMRA18C30H579T"_s << valido << u"ROSSANO (FINO AL 2018) (CS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 30 marzo 2018"_s;
    // Year 18 may be 1918 or 2018. On 31 March 2018 the comune was already gone, but in 1918 it
    // existed, so the code is still valid and the text says for which birth.
    QTest::newRow("ROSSANO il giorno dopo")
        << u"RSSMRA18C31H579S"_s << valido << u"ROSSANO (FINO AL 2018) (CS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 30 marzo 2018. Il comune ROSSANO non "
           "esisteva più il 31 marzo 2018: il codice vale per un nato nel 1918."_s;
    // Here neither century helps: both 30 March 1918 and 30 March 2018 come before the comune
    // began, so the place is to be checked. One day later, in the next row, 2018 fits and the text
    // has nothing to add.
    QTest::newRow("CORIGLIANO-ROSSANO il giorno prima")
        << u"RSSMRA18C30M403Z"_s << daControllare << u"CORIGLIANO-ROSSANO (CS)"_s
        << u"in vigore dal 31 marzo 2018. Il comune CORIGLIANO-ROSSANO esiste dal 2018: un codice "
           "attribuito prima di allora usa il comune di allora, CORIGL. CALABRO (D005) o "
           "ROSSANO (H579)."_s;
    QTest::newRow("CORIGLIANO-ROSSANO il primo giorno")
        << u"RSSMRA18C31M403Y"_s << valido << u"CORIGLIANO-ROSSANO (CS)"_s
        << u"in vigore dal 31 marzo 2018"_s;
    const QString periodiTonadico = u"comune soppresso: valido dal 16 ottobre 1920 al 23 novembre "
                                    "1927 e dal 24 gennaio 1947 al 31 dicembre 2015"_s;
    // The day named in the text is the first after the end of the last period, 1 January 2016, not
    // the birth date: 2025 is too late, 1925 falls in the first period.
    QTest::newRow("TONADICO nel primo periodo")
        << u"RSSMRA25A01L201H"_s << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << periodiTonadico +
               u". Il comune TONADICO non esisteva più il 1º gennaio 2016: il codice vale per un "
               "nato nel 1925."_s;
    // A birth in the gap is not an error: in 1930 the comune did not exist, but by 1977, when
    // codes began to be assigned, it did again, so either place may appear in the code.
    QTest::newRow("TONADICO fra i due periodi")
        << u"RSSMRA30A01L201E"_s << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << periodiTonadico +
               u". Il comune TONADICO esiste di nuovo dal 1947: il codice, attribuito dal 1977, "
               "può usare questo comune o il comune di allora."_s;
    QTest::newRow("TONADICO nel secondo periodo")
        << u"RSSMRA50A01L201K"_s << valido << u"TONADICO (FINO AL 2015) (TN)"_s << periodiTonadico;
    // 16 è il 2016, dopo la fine, o il 1916, prima del comune e della prima attribuzione.
    QTest::newRow("TONADICO, 16: il 1916")
        << u"RSSMRA16A01L201D"_s << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << periodiTonadico +
               u". Il comune TONADICO esiste dal 1920: il codice, attribuito dal 1977, può usare "
               "questo comune per un nato nel 1916 o il comune di allora."_s;
    // Unlike year 18 for ROSSANO, 95 has no second reading: 1995 is the only year considered, it
    // starts one day after the end, and so the place is to be checked. The text also names the
    // comune that took over.
    QTest::newRow("CONTARINA il giorno dopo")
        << u"RSSMRA95A01C967B"_s << daControllare << u"CONTARINA (FINO AL 1994) (RO)"_s
        << u"comune soppresso: valido dal 10 aprile 1873 al 13 gennaio 1929 e dal 10 febbraio "
           "1938 al 31 dicembre 1994. Il comune CONTARINA non esisteva più il 1º gennaio 1995: per "
           "i "
           "nati da quel giorno vale PORTO VIRO (G926)."_s;
    QTest::newRow("LONATO nel 1980")
        << u"RSSMRA80A01E667Q"_s << valido << u"LONATO (FINO AL 2007) (BS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 1º novembre 2007"_s;
    // The reverse of the row above: same birth date, but with the code of the place that began in
    // 2007. Only the successor's code is questioned, and the text names the predecessor to use.
    QTest::newRow("LONATO DEL GARDA nel 1980")
        << u"RSSMRA80A01M312Z"_s << daControllare << u"LONATO DEL GARDA (BS)"_s
        << u"in vigore dal 2 novembre 2007. Il comune LONATO DEL GARDA esiste dal 2007: un codice "
           "attribuito prima di allora usa il comune di allora, LONATO (E667)."_s;
    QTest::newRow("ABBASANTA nel 1950")
        << u"RSSMRA50A01A007M"_s << valido << u"ABBASANTA (OR)"_s
        << u"in vigore dal 17 marzo 1861 al 27 luglio 1927 e dal 2 novembre 1934"_s;
    QTest::newRow("AVIANO nel 1950") << u"RSSMRA50A01A516X"_s << valido << u"AVIANO (PN)"_s
                                     << u"in vigore dal 19 novembre 1866"_s;
    // With no single predecessor to name, the text speaks of the comune of that time without
    // giving a code.
    QTest::newRow("FIUMICINO nel 1985")
        << u"RSSMRA85A01M297W"_s << daControllare << u"FIUMICINO (RM)"_s
        << u"in vigore dal 4 aprile 1992. Il comune FIUMICINO esiste dal 1992: un codice "
           "attribuito prima di allora usa il comune di allora."_s;
    // A state without a known start shows only its end, and the last day is included: 2 October is
    // valid, 3 October is not.
    QTest::newRow("GERMANIA EST il 2 ottobre 1990")
        << u"RSSMRA90R02Z111O"_s << valido << u"GERMANIA EST (FINO AL 1990) (stato estero)"_s
        << u"stato non più esistente: valido fino al 2 ottobre 1990"_s;
    QTest::newRow("GERMANIA EST il 3 ottobre 1990")
        << u"RSSMRA90R03Z111Q"_s << daControllare << u"GERMANIA EST (FINO AL 1990) (stato estero)"_s
        << u"stato non più esistente: valido fino al 2 ottobre 1990. Lo stato GERMANIA EST non "
           "esisteva più il 3 ottobre 1990."_s;
    QTest::newRow("HONG KONG") << u"RSSMRA85T50Z221E"_s << valido << u"HONG KONG (stato estero)"_s
                               << u"in vigore"_s;
    // A place unknown to both the archive and the table has no periods to compare with, so the
    // verdict stays plainly valid and the validity text is empty.
    QTest::newRow("sconosciuto") << u"DRCNNA01A45A000G"_s << valido << u"non presente in archivio"_s
                                 << QString();
}

void TestFrmVerifica::validitaDelLuogo()
{
    QFETCH(QString, codice);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    QTest::keyClicks(text1, codice);
    // Il codice resta ben formato anche quando il luogo è da controllare: il segno è ✓.
    QTEST(testo(w, "etcEsito"), "esito");
    QCOMPARE(testo(w, "etcSimbolo"), u"✓"_s);
    QTEST(testo(w, "etcLuogo"), "luogo");
    QTEST(testo(w, "etcValidita"), "validita");
    // Holds for the unknown place too: the label stays visible when it has no text.
    QVERIFY(cerca<QLabel>(w, u"etcValidita"_s)->isVisible());
}

void TestFrmVerifica::avvertenza_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<bool>("detta");

    QTest::newRow("valido") << u"RSSMRA85T10H501O"_s << true;
    QTest::newRow("omocodice") << u"RSSMRA85T10H50MG"_s << true;
    // A numeric code of eleven digits is accepted too. Digits in odd positions add up to 14; those
    // in even positions, doubled and less 9 when above 9, to 25. The total 39 needs a 1 to reach
    // 40, so the code ending in 1 passes and the one ending in 2 does not.
    QTest::newRow("numerico") << u"61492729001"_s << true;
    QTest::newRow("numerico errato") << u"61492729002"_s << false;
    QTest::newRow("controllo errato") << u"RSSMRA85T10H501A"_s << false;
    QTest::newRow("vuoto") << QString() << false;
}

// Sotto il giudizio di un codice valido, una volta sola, chi attribuisce davvero il codice.
void TestFrmVerifica::avvertenza()
{
    QFETCH(QString, codice);
    QFETCH(bool, detta);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // The warning is made to appear first, so the rows that expect none check that it is taken
    // away, not merely that it was never shown.
    QTest::keyClicks(text1, "RSSMRA85T10H501O");
    riscrivi(text1, codice);
    const QString avvertenza =
        u"Valido nella forma: solo l'Agenzia delle Entrate attribuisce il codice fiscale."_s;
    QCOMPARE(testo(w, "etcAvvertenza"), detta ? avvertenza : QString());
    // All the labels are counted, not just etcAvvertenza, so that the same warning repeated by
    // another label of the window would be noticed.
    int volte = 0;
    for (const QLabel* label : w->findChildren<QLabel*>())
        volte += label->text().contains(u"Agenzia delle Entrate"_s) ? 1 : 0;
    QCOMPARE(volte, detta ? 1 : 0);
    // The two positions are checked in the rows without a warning as well: the label keeps its
    // place between the verdict and the decoded data even when empty.
    const QRect esito = cerca<QLabel>(w, u"etcEsito"_s)->geometry();
    const QRect sotto = cerca<QLabel>(w, u"etcAvvertenza"_s)->geometry();
    QVERIFY(sotto.top() >= esito.bottom());
    QVERIFY(sotto.bottom() < cerca<QLabel>(w, u"etcSesso"_s)->geometry().top());
}

void TestFrmVerifica::confrontoConIDatiInseriti()
{
    compilaRossiMario();
    QWidget* w = apri();
    QVERIFY(w);
    // Listed from top to bottom as they appear in the window: the order serves both the comparison
    // of the texts and the check of the geometry at the end. The 7 in the expected list must match
    // the number of names.
    const char* const valori[] = {"etcConfrontoCognome",  "etcConfrontoNome",   "etcConfrontoAnno",
                                  "etcConfrontoMese",     "etcConfrontoGiorno", "etcConfrontoLuogo",
                                  "etcConfrontoControllo"};
    auto parti = [&] {
        QStringList testi;
        for (const char* nome : valori)
            testi << testo(w, nome);
        return testi;
    };
    QVERIFY(cerca<QLabel>(w, u"Label8"_s)->isVisible());
    QCOMPARE(testo(w, "Label8"), u"Confronto con i dati inseriti"_s);
    QCOMPARE(testo(w, "etcConfronto"), u"Il codice è quello dei dati inseriti."_s);
    QCOMPARE(parti(), QStringList(7, u"uguale"_s));
    QStringList titoli;
    // The titles are Label9 to Label15, one for each name in valori and in the same order.
    for (int i = 9; i <= 15; ++i)
        titoli << testo(w, qPrintable(u"Label%1"_s.arg(i)));
    QCOMPARE(titoli, (QStringList{u"Cognome"_s, u"Nome"_s, u"Anno"_s, u"Mese"_s,
                                  u"Giorno e sesso"_s, u"Luogo"_s, u"Controllo"_s}));

    // Un omocodice è uguale a meno dell'omocodia, non diverso.
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // Only the place differs, by the M in position 15. The summary also gives the plain code,
    // which is the one computed from the data.
    riscrivi(text1, u"RSSMRA85T10H50MG"_s);
    QCOMPARE(testo(w, "etcConfrontoLuogo"), u"uguale a meno dell'omocodia (posizione 15)"_s);
    QCOMPARE(testo(w, "etcConfronto"),
             u"Il codice è un omocodice di quello dei dati inseriti, RSSMRA85T10H501O."_s);

    // I dati cambiati nella finestra di lavoro, con la verifica aperta: il confronto li segue.
    auto* anno = cerca<QLineEdit>(frmMDI.get(), u"Text5"_s);
    // Selecting first makes 86 replace 85 instead of following it. The code from the data becomes
    // RSSMRA86T10H501P: 6 in place of 5 raises the sum from 118 to 119, remainder 15. That is why
    // the summary lists the control letter along with the year, while the omocodia of the place is
    // not counted as a difference.
    anno->selectAll();
    QTest::keyClicks(anno, "86");
    QCOMPARE(testo(w, "etcConfrontoAnno"), u"diverso: nel codice 85, dai dati 86"_s);
    QCOMPARE(testo(w, "etcConfronto"),
             u"Il codice differisce dai dati inseriti in: anno, controllo."_s);

    // Ogni riga sotto la precedente, e il pulsante sotto tutte, dentro la finestra.
    int fine = cerca<QLabel>(w, u"etcConfronto"_s)->geometry().bottom();
    for (const char* nome : valori) {
        const QRect riga = cerca<QLabel>(w, QString::fromLatin1(nome))->geometry();
        QVERIFY2(riga.top() > fine, nome);
        fine = riga.bottom();
    }
    const QRect chiudi = cerca<QPushButton>(w, u"Command1"_s)->geometry();
    QVERIFY(chiudi.top() > fine);
    QVERIFY(chiudi.bottom() < w->height());
}

void TestFrmVerifica::confrontoDelLuogo_data()
{
    QTest::addColumn<QString>("comune");
    // Bytes rather than QString, because compilaRossiMario() takes a const char*, which
    // constData() gives directly.
    QTest::addColumn<QByteArray>("anno");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("riepilogo");

    const QString valido = u"Codice fiscale valido."_s;
    // LONATO DEL GARDA ha il codice M312 dal 2 novembre 2007; prima era LONATO, E667.
    const QString lonatoDelGarda = u"LONATO DEL GARDA"_s;
    const QString diAllora = u"il codice del luogo alla data di nascita"_s;
    // The user chose today's name, but for a birth in 1980 the right code carries E667: it counts
    // as equal, and the text says which place was used and from when M312 applies.
    QTest::newRow("nato prima, con il luogo di allora")
        << lonatoDelGarda << QByteArray("80") << u"RSSMRA80A01E667Q"_s << valido
        << u"uguale al codice del luogo alla data di nascita, E667 (LONATO); M312 vale dal 2 "
           "novembre 2007"_s
        << u"Il codice è quello dei dati inseriti, con %1, E667 (LONATO)."_s.arg(diAllora);
    // Il codice di oggi non poteva essere attribuito a chi è nato prima: non è detto sbagliato,
    // ma è da controllare, qui e nella lettura.
    QTest::newRow("nato prima, con il luogo di oggi")
        << lonatoDelGarda << QByteArray("80") << u"RSSMRA80A01M312Z"_s
        << u"Codice fiscale valido nella forma; luogo da controllare."_s
        << u"da controllare: nel codice M312 (LONATO DEL GARDA); LONATO DEL GARDA: per i nati "
           "prima del 2 novembre 2007 il codice del luogo è E667 (LONATO)."_s
        << u"Il codice corrisponde ai dati inseriti, ma il luogo di nascita è da controllare."_s;
    // For year 10 the birth is after 2 November 2007, so the place chosen and the place at birth
    // coincide and no explanation is added.
    QTest::newRow("nato dopo, con il luogo di oggi")
        << lonatoDelGarda << QByteArray("10") << u"RSSMRA10A01M312G"_s << valido << u"uguale"_s
        << u"Il codice è quello dei dati inseriti."_s;
    QTest::newRow("nato prima, con il luogo di allora scelto")
        << u"LONATO (FINO AL 2007)"_s << QByteArray("80") << u"RSSMRA80A01E667Q"_s << valido
        << u"uguale"_s << u"Il codice è quello dei dati inseriti."_s;
}

// Come negli elenchi: per chi è nato prima che il comune scelto esistesse, il codice giusto porta
// il luogo di allora.
void TestFrmVerifica::confrontoDelLuogo()
{
    QFETCH(QString, comune);
    QFETCH(QByteArray, anno);
    QFETCH(QString, codice);

    // The form started by init() knows only Roma. It is destroyed before another is started on an
    // archive that also has the two places called LONATO, with codes M312 and E667.
    frmMDI.reset();
    avviaEMostra(fixture::roma() +
                     fixture::record({"017092", "LONATO DEL GARDA", "BS", "BRESCIA", "LOMBARDIA",
                                      "030", "25017", "M312"}) +
                     fixture::record({"017092", "LONATO (FINO AL 2007)", "BS", "BRESCIA",
                                      "LOMBARDIA", "", "", "E667"}),
                 messaggi, frmMDI);
    compilaRossiMario("1", "1", anno.constData(), comune);
    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = cerca<QLineEdit>(w, u"Text1"_s);
    // La finestra parte dal codice calcolato, con il luogo alla nascita.
    QCOMPARE(text1->text(), cerca<QLineEdit>(frmMDI.get(), u"Text15"_s)->text());
    riscrivi(text1, codice);
    QTEST(testo(w, "etcEsito"), "esito");
    QTEST(testo(w, "etcConfrontoLuogo"), "luogo");
    QTEST(testo(w, "etcConfronto"), "riepilogo");
}

// Opens the window without filling in the main form: the decoding works by itself, and the whole
// comparison section stays hidden.
void TestFrmVerifica::senzaDatiNessunConfronto()
{
    QWidget* w = apri();
    QVERIFY(w);
    QTest::keyClicks(cerca<QLineEdit>(w, u"Text1"_s), "RSSMRA85T10H501O");
    QCOMPARE(testo(w, "etcEsito"), u"Codice fiscale valido."_s);
    for (const char* nome : {"Label8", "etcConfronto", "etcConfrontoCognome", "Label9"})
        QVERIFY2(!cerca<QLabel>(w, QString::fromLatin1(nome))->isVisible(), nome);
    // Il pulsante sta subito sotto le righe della lettura.
    const QRect chiudi = cerca<QPushButton>(w, u"Command1"_s)->geometry();
    // With the comparison hidden the button must still lie below the last decoded row and inside
    // the window; in confrontoConIDatiInseriti() the same button is below all the comparison rows.
    QVERIFY(chiudi.top() > cerca<QLabel>(w, u"etcOmocodia"_s)->geometry().bottom());
    QVERIFY(chiudi.bottom() < w->height());
}

void TestFrmVerifica::periodiImportati_data()
{
    QTest::addColumn<QString>("file");
    // This line ties the periods to an archive. For validita.nuovo the last field is the SHA-256,
    // in hexadecimal, of the very archive the form is started with; change fixture::roma() in one
    // place only and the pending file would no longer belong to it.
    QTest::addColumn<QByteArray>("impronta"); // la riga ARCHIVIO
    QTest::newRow("validita") << u"validita"_s
                              << "ARCHIVIO\t02000100\t87\t" + QByteArray(64, '0') + '\n';
    // Un'importazione interrotta dopo aver sostituito lista: validita.nuovo, che appartiene
    // all'archivio, dà i periodi in vigore.
    QTest::newRow("validita.nuovo dell'archivio")
        << u"validita.nuovo"_s
        << "ARCHIVIO\t02000100\t87\t" +
               QCryptographicHash::hash(fixture::roma(), QCryptographicHash::Sha256).toHex() + '\n';
}

// Dopo un'importazione la finestra di verifica usa i suoi periodi: ROMA, che per il file importato
// è cessata nel 1980, è da controllare per un nato nel 1985.
void TestFrmVerifica::periodiImportati()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, impronta);
    // The file must be in the working folder before the form starts, so the one opened by init()
    // is destroyed, the file written and a new form started.
    frmMDI.reset();
    // Fields are separated by tabs. The last line gives H501 a single period, from 15 January 1871
    // to 31 December 1980, which leaves out 10 December 1985, the birth date in the code typed
    // below.
    fixture::scrivi(cartella->filePath(file),
                    "CODICEFISCALE VALIDITA 2\nDATI\t2025-06-01\n" + impronta +
                        "H501\t1871-01-15\t1980-12-31\tROMA\tRM\t058091\n");
    avviaEMostra(fixture::roma(), messaggi, frmMDI);
    QWidget* w = apri();
    QVERIFY(w);
    QTest::keyClicks(cerca<QLineEdit>(w, u"Text1"_s), u"RSSMRA85T10H501O"_s);
    QCOMPARE(testo(w, "etcEsito"), u"Codice fiscale valido nella forma; luogo da controllare."_s);
    // The name still comes through as ROMA (RM): the imported periods change the validity and the
    // verdict, not the place that is read.
    QCOMPARE(testo(w, "etcLuogo"), u"ROMA (RM)"_s);
    // Only the beginning is compared, up to the end of the period and the first words of the
    // explanation; on failure the message shows the whole text.
    QVERIFY2(testo(w, "etcValidita")
                 .startsWith(u"comune soppresso: valido dal 15 gennaio 1871 al 31 dicembre 1980. "
                             "Il comune ROMA non esisteva più"_s),
             qPrintable(testo(w, "etcValidita")));
}

// Supplies main() with a QApplication, needed for widgets. The class with Q_OBJECT is declared in
// a source file, so its moc output has to be included after it.
QTEST_MAIN(TestFrmVerifica)
#include "tst_frmverifica.moc"
