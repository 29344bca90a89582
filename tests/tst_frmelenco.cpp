// La finestra degli elenchi aperta dal menu «File», guidata come la guida l'utente: anteprima e
// colonne riconosciute, la scelta di una colonna, l'avanzamento, l'annullamento e il riepilogo.

#include "app/frmmdi.h"
#include "controlli.h"
#include "finestre/frmelenco.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "programma.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

// Drives the list window from the menu of the main window, as a user would, and checks both what
// the window shows and the bytes left on disk. Each test writes a CSV file, opens it through a
// menu action with the file choice already prepared in the fake messages, starts the work and
// waits until it is no longer in progress. Questions, warnings and requests to open files end up
// in that same fake object, where the tests read them. The program, its working folder and the
// fake messages are renewed for each test and data row, while the folder of the lists is shared
// and emptied.
class TestFrmElenco : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menu();
    void anteprimaEColonneCambiate();
    void riepilogoEProblemi();
    void dopoIlLavoro();
    void calcolaPoiVerifica();
    void righeConUnAvviso();
    void risultatoCheNonSiApre();
    void avanzamentoEAnnullamento();
    void escAnnulla();
    void risultatoGiaPresente_data();
    void risultatoGiaPresente();
    void nonUnElenco();
    void unMilioneDiColonne();
    void periodiImportati_data();
    void periodiImportati();

private:
    // Sceglie il file dal menu e aspetta la finestra.
    FrmElenco* apri(const char* voce, const QString& percorso);
    QString scrivi(const QString& nome, const QByteArray& byte) const
    {
        const QString percorso = elenchi.filePath(nome);
        fixture::scrivi(percorso, byte);
        return percorso;
    }
    static QString testo(QWidget* w, const char* nome)
    {
        return cerca<QLabel>(w, QString::fromLatin1(nome))->text();
    }
    static void clic(QWidget* w, const char* nome)
    {
        QTest::mouseClick(cerca<QPushButton>(w, QString::fromLatin1(nome)), Qt::LeftButton);
    }

    // Made anew by init, so an archive or a validita file written by one test does not reach the
    // next.
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    // Lives as long as the test object, so it stays empty between tests only because cleanup
    // removes the files.
    QTemporaryDir elenchi;
    // Declared before frmMDI, and so destroyed after it: the running program keeps consulting this
    // object, as the tests show by changing its answers after start-up.
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
};

namespace {

// The names in this header are recognised without help, so a test that uses it can start the work
// at once. The one with "Città" in anteprimaEColonneCambiate needs a choice by hand.
const QByteArray intestazione = "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia\r\n";
// A complete row with its line ending, so it can be joined or repeated freely. It takes 34 bytes,
// which gives the size of the long lists below.
const QByteArray rossi = "Rossi;Mario;M;10/12/1985;Roma;RM\r\n";

// Il file validita di un'importazione per cui ROMA (H501) è cessata nel 1980.
const QByteArray romaFinoAl1980 = "CODICEFISCALE VALIDITA 2\nDATI\t2025-06-01\nARCHIVIO\t02000300\t"
                                  "261\t" +
                                  QByteArray(64, '0') +
                                  "\nH501\t1871-01-15\t1980-12-31\tROMA\tRM\t058091\n";

} // namespace

// Qt Test runs this before each test function, and again before each row of a data-driven one. The
// fake messages are reset before the program starts, so no answer or recorded text is left from
// the previous run. The archive holds ROMA and two places called CALLIANO, one in AT and one in
// TN: the tests on ambiguous names depend on that pair.
void TestFrmElenco::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    messaggi = MessaggiFinti{};
    avviaEMostra(fixture::roma() + fixture::callianoAt() + fixture::callianoTn(), messaggi, frmMDI);
}

// The program goes first, while its working folder still exists, and the folder after it. Hidden
// files are removed too, because two tests compare the full list of files, hidden ones included,
// and a leftover would make them fail.
void TestFrmElenco::cleanup()
{
    frmMDI.reset();
    cartella.reset();
    for (const QString& nome : QDir(elenchi.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(elenchi.filePath(nome));
}

// The file must be in the fake object before the action is triggered, since the choice is asked
// for during the trigger. The result is null if no visible window of the right type appears before
// the wait expires, so callers check the pointer before using it.
FrmElenco* TestFrmElenco::apri(const char* voce, const QString& percorso)
{
    messaggi.fileDaScegliere = {percorso};
    cerca<QAction>(frmMDI.get(), QString::fromLatin1(voce))->trigger();
    FrmElenco* frmElenco = nullptr;
    (void)QTest::qWaitFor([&] {
        frmElenco = qobject_cast<FrmElenco*>(finestraVisibile(u"frmElenco"_s));
        return frmElenco != nullptr;
    });
    return frmElenco;
}

void TestFrmElenco::menu()
{
    auto* mnuf = cerca<QMenu>(frmMDI.get(), u"mnuf"_s);
    QStringList voci;
    for (const QAction* azione : mnuf->actions())
        voci << azione->text();
    // The whole list is compared, so an added, missing or moved entry fails. The empty string is
    // the entry without text between the work on lists and the exit.
    QCOMPARE(voci, QStringList({u"Calcola i codici di un elenco..."_s,
                                u"Verifica i codici di un elenco..."_s, QString(), u"Esci"_s}));
    // Rinunciare alla scelta del file non apre niente.
    cerca<QAction>(frmMDI.get(), u"mnufcalcola"_s)->trigger();
    // No file was prepared after init, which the fake object treats as giving up the choice. The
    // check follows the trigger directly and also requires that no message was shown.
    QVERIFY(!finestraVisibile(u"frmElenco"_s));
    QVERIFY(messaggi.ricevuti.isEmpty());
}

// The header has four known names and one, "Città", that is not matched to the place of birth. The
// test follows that column from the preview to the manual choice and then to the codes, which
// could not be calculated without it.
void TestFrmElenco::anteprimaEColonneCambiate()
{
    const QString percorso = scrivi(u"persone.csv"_s, "Cognome;Nome;Sesso;Data di nascita;Città\r\n"
                                                      "Rossi;Mario;M;10/12/1985;Roma\r\n"
                                                      "Bianchi;Anna;F;05/01/2001;Roma\r\n");
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    QCOMPARE(frmElenco->windowTitle(), u"Calcola i codici di un elenco"_s);
    // Mentre è aperta, e quindi mentre lavora, l'archivio non si modifica: le altre finestre non
    // ricevono niente.
    QCOMPARE(QApplication::activeModalWidget(), frmElenco);
    QVERIFY(testo(frmElenco, "etcFile").contains(u"separatore \";\", UTF-8"_s));

    auto* anteprima = cerca<QTableWidget>(frmElenco, u"tabAnteprima"_s);
    QCOMPARE(anteprima->columnCount(), 5);
    // Two rows and not three: the first line of the file becomes the header of the table.
    QCOMPARE(anteprima->rowCount(), 2);
    QCOMPARE(anteprima->horizontalHeaderItem(4)->text(), u"Città"_s);
    QCOMPARE(anteprima->item(1, 0)->text(), u"Bianchi"_s);
    QCOMPARE(anteprima->item(1, 3)->text(), u"05/01/2001"_s);
    QCOMPARE(cerca<QComboBox>(frmElenco, u"cmbCognome"_s)->currentText(), u"Cognome"_s);
    QCOMPARE(cerca<QComboBox>(frmElenco, u"cmbDataDiNascita"_s)->currentText(),
             u"Data di nascita"_s);
    auto* comune = cerca<QComboBox>(frmElenco, u"cmbComuneDiNascita"_s);
    QCOMPARE(comune->currentText(), u"(nessuna)"_s);
    QCOMPARE(testo(frmElenco, "etcUscita"),
             u"Risultato: "_s +
                 QDir::toNativeSeparators(elenchi.filePath(u"persone-risultato.csv"_s)));

    // La colonna del comune non ha un nome noto: l'utente la sceglie a mano.
    comune->setFocus();
    // Typing in a closed combo box selects the entry that begins with the typed letters. "C" alone
    // would also match "Cognome"; "Cit" leaves only "Città".
    QTest::keyClicks(comune, u"Cit"_s);
    QCOMPARE(comune->currentText(), u"Città"_s);
    clic(frmElenco, "cmdAvvia");
    QTRY_VERIFY(!frmElenco->inCorso());
    QCOMPARE(testo(frmElenco, "etcRiepilogo"), u"2 righe: 2 codici calcolati, 0 con un problema"_s);
    // The original columns stay as they were and three are added; the note is empty, so each row
    // ends with a semicolon. In the second code, 05/01/2001 for a woman becomes 01A45: year 01, A
    // for January, and day 5 plus 40.
    QCOMPARE(fixture::leggi(elenchi.filePath(u"persone-risultato.csv"_s)),
             "Cognome;Nome;Sesso;Data di nascita;Città;codice fiscale calcolato;esito;nota\r\n"
             "Rossi;Mario;M;10/12/1985;Roma;RSSMRA85T10H501O;calcolato;\r\n"
             "Bianchi;Anna;F;05/01/2001;Roma;BNCNNA01A45H501N;calcolato;\r\n");
    QVERIFY(!cerca<QPushButton>(frmElenco, u"cmdProblemi"_s)->isEnabled());
}

// The faulty row sits between two good ones, so the test also shows that a problem does not stop
// the work. Calliano without a province matches both records set up by init and cannot be decided.
void TestFrmElenco::riepilogoEProblemi()
{
    const QString percorso = scrivi(
        u"elenco.csv"_s, intestazione + rossi + "Gialli;Sara;F;07/07/1977;Calliano;\r\n" + rossi);
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    auto* apriRisultato = cerca<QPushButton>(frmElenco, u"cmdApri"_s);
    auto* problemi = cerca<QPushButton>(frmElenco, u"cmdProblemi"_s);
    QVERIFY(!apriRisultato->isEnabled());
    QVERIFY(!problemi->isEnabled());
    // Invio: il pulsante predefinito avvia.
    QTest::keyClick(frmElenco, Qt::Key_Return);
    QTRY_VERIFY(!frmElenco->inCorso());

    QCOMPARE(testo(frmElenco, "etcRiepilogo"), u"3 righe: 2 codici calcolati, 1 con un problema"_s);
    auto* barra = cerca<QProgressBar>(frmElenco, u"barAvanzamento"_s);
    // Compared with its own maximum, so the test does not depend on the scale chosen for the bar.
    QCOMPARE(barra->value(), barra->maximum());
    QVERIFY(apriRisultato->isEnabled());
    QVERIFY(problemi->isEnabled());

    clic(frmElenco, "cmdApri");
    // The fake object records the path instead of starting a program. The expected path comes from
    // percorsoRisultato, the same function other tests use to find the output.
    QCOMPARE(messaggi.fileAperti, QStringList(percorsoRisultato(percorso, Lavoro::calcola)));

    auto* righe = cerca<QTableWidget>(frmElenco, u"tabProblemi"_s);
    QVERIFY(!righe->isVisible());
    clic(frmElenco, "cmdProblemi");
    QVERIFY(righe->isVisible());
    QCOMPARE(righe->rowCount(), 1);
    // The number is the line in the file, header included: header 1, Rossi 2, Gialli 3.
    QCOMPARE(righe->item(0, 0)->text(), u"3"_s);
    QCOMPARE(righe->item(0, 1)->text(), u"Gialli Sara"_s);
    QCOMPARE(righe->item(0, 2)->text(),
             u"comune in più province, manca la sigla: CALLIANO (AT, TN)"_s);

    clic(frmElenco, "cmdAnnulla"); // a lavoro finito chiude la finestra
    QTRY_VERIFY(!finestraVisibile(u"frmElenco"_s));
    QVERIFY(messaggi.ricevuti.isEmpty());
}

// Dopo un lavoro: «Chiudi»; intestazioni dell'anteprima intere; le righe con un problema in una
// tabella che cresce con la finestra e mostra le note per intere.
void TestFrmElenco::dopoIlLavoro()
{
    QByteArray byte = "Cognome;Nome;Sesso;Data di nascita;Comune di nascita;Provincia di "
                      "nascita\r\n";
    // Each row has three faults: sex X, no date, and Calliano without a province. Together they
    // give a note long enough to need several lines in a narrow window, and thirty rows give the
    // table enough content to grow into.
    for (int i = 0; i < 30; ++i)
        byte += "Gialli;Sara;X;;Calliano;\r\n";
    const QString percorso = scrivi(u"problemi.csv"_s, byte);
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    auto* anteprima = cerca<QTableWidget>(frmElenco, u"tabAnteprima"_s);
    for (int c = 0; c < anteprima->columnCount(); ++c) {
        const QString titolo = anteprima->horizontalHeaderItem(c)->text();
        QVERIFY2(anteprima->columnWidth(c) >=
                     anteprima->horizontalHeader()->fontMetrics().horizontalAdvance(titolo),
                 qPrintable(titolo));
    }
    auto* chiudi = cerca<QPushButton>(frmElenco, u"cmdAnnulla"_s);
    QCOMPARE(chiudi->text(), u"Annulla"_s);
    clic(frmElenco, "cmdAvvia");
    QTRY_VERIFY(!frmElenco->inCorso());
    QCOMPARE(chiudi->text(), u"Chiudi"_s);

    clic(frmElenco, "cmdProblemi");
    auto* righe = cerca<QTableWidget>(frmElenco, u"tabProblemi"_s);
    QCOMPARE(righe->rowCount(), 30);
    // La finestra stretta: la nota va a capo, non si taglia, e sta anche nel suggerimento.
    frmElenco->resize(420, 600);
    QCoreApplication::processEvents();
    const QString nota = righe->item(0, 2)->text();
    QVERIFY2(nota.startsWith(u"sesso non valido: X; data di nascita mancante; "_s),
             qPrintable(nota));
    QCOMPARE(righe->item(0, 2)->toolTip(), nota);
    QCOMPARE(righe->textElideMode(), Qt::ElideNone);
    QVERIFY(righe->wordWrap());
    const int larghezzaNota = righe->columnWidth(2);
    // A condition for the checks that follow: if the note fitted on one line, the row height would
    // prove nothing about wrapping.
    QVERIFY(righe->fontMetrics().horizontalAdvance(nota) > larghezzaNota);
    // La riga alta almeno quanto la nota a capo nella larghezza intera della sua colonna.
    const int altezzaNota =
        righe->fontMetrics()
            .boundingRect(QRect(0, 0, larghezzaNota, 10000), Qt::TextWordWrap, nota)
            .height();
    QVERIFY(altezzaNota > righe->fontMetrics().height());
    // Retried for a while, because the row height may settle only after further events have been
    // handled.
    QTRY_VERIFY2(righe->rowHeight(0) >= altezzaNota,
                 qPrintable(u"%1 < %2"_s.arg(righe->rowHeight(0)).arg(altezzaNota)));
    // Più alta la finestra, più alta la tabella.
    const int prima = righe->height();
    frmElenco->resize(420, 900);
    QCoreApplication::processEvents();
    // The window gains 300 pixels and the table must take more than 100 of them, so that growth of
    // a few pixels does not pass.
    QVERIFY2(righe->height() > prima + 100,
             qPrintable(u"%1 -> %2"_s.arg(prima).arg(righe->height())));
    QVERIFY(righe->height() > anteprima->height());
    clic(frmElenco, "cmdAnnulla");
    QTRY_VERIFY(!finestraVisibile(u"frmElenco"_s));
}

// Il risultato del calcolo si verifica così com'è: la verifica riconosce la colonna del codice
// calcolato, scrive accanto NOME-verifica.csv e nessuna colonna due volte.
void TestFrmElenco::calcolaPoiVerifica()
{
    const QString percorso = scrivi(u"persone.csv"_s, intestazione + rossi);
    FrmElenco* calcolo = apri("mnufcalcola", percorso);
    QVERIFY(calcolo);
    clic(calcolo, "cmdAvvia");
    QTRY_VERIFY(!calcolo->inCorso());
    // The first window must be gone before the second is opened: apri looks for a visible window
    // by its object name and would find the old one.
    clic(calcolo, "cmdAnnulla");
    QTRY_VERIFY(!finestraVisibile(u"frmElenco"_s));
    const QString risultato = elenchi.filePath(u"persone-risultato.csv"_s);
    QVERIFY(QFileInfo::exists(risultato));

    FrmElenco* verifica = apri("mnufverifica", risultato);
    QVERIFY(verifica);
    QCOMPARE(cerca<QComboBox>(verifica, u"cmbCodiceFiscale"_s)->currentText(),
             u"codice fiscale calcolato"_s);
    const QString uscita = elenchi.filePath(u"persone-risultato-verifica.csv"_s);
    QCOMPARE(testo(verifica, "etcUscita"), u"Risultato: "_s + QDir::toNativeSeparators(uscita));
    clic(verifica, "cmdAvvia");
    QTRY_VERIFY(!verifica->inCorso());
    QCOMPARE(testo(verifica, "etcRiepilogo"), u"1 riga: 1 codice corretto, 0 con un problema"_s);
    // The file being verified already ends with the calculated code, outcome and note. The
    // expected output has each of them once, with "calcolato" replaced by "corretto", which shows
    // that the old columns are reused and not added again.
    QCOMPARE(fixture::leggi(uscita),
             "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia;codice fiscale calcolato;esito;"
             "nota\r\nRossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;corretto;\r\n");
    QVERIFY(messaggi.ricevuti.isEmpty());
}

// Le righe calcolate con un avviso (l'altra forma delle lettere) si mostrano anche loro, a scelta,
// in corsivo e in ordine di file con quelle con un problema.
void TestFrmElenco::righeConUnAvviso()
{
    const QString percorso =
        scrivi(u"avvisi.csv"_s, intestazione + "\xC3\x96z;Mario;M;10/12/1985;Roma;RM\r\n" + rossi +
                                    "Gialli;Sara;F;07/07/1977;Calliano;\r\n");
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    auto* avvisi = cerca<QCheckBox>(frmElenco, u"chkAvvisi"_s);
    QVERIFY(!avvisi->isEnabled());
    clic(frmElenco, "cmdAvvia");
    QTRY_VERIFY(!frmElenco->inCorso());
    QVERIFY(avvisi->isEnabled());
    QVERIFY(!avvisi->isChecked());
    clic(frmElenco, "cmdProblemi");
    auto* righe = cerca<QTableWidget>(frmElenco, u"tabProblemi"_s);
    QCOMPARE(righe->rowCount(), 1);
    QCOMPARE(righe->item(0, 0)->text(), u"4"_s);

    QTest::mouseClick(avvisi, Qt::LeftButton);
    QVERIFY(avvisi->isChecked());
    QCOMPARE(righe->rowCount(), 2);
    QCOMPARE(righe->item(0, 0)->text(), u"2"_s);
    QCOMPARE(righe->item(0, 1)->text(), u"\u00D6z Mario"_s);
    // In the other form the surname counts as OZ: the consonant Z, then the vowel O, then X to
    // fill the third place, hence ZOX.
    QCOMPARE(righe->item(0, 2)->text(), u"con \u00D6 scritto O: ZOXMRA85T10H501M"_s);
    QVERIFY(righe->item(0, 2)->font().italic());
    QCOMPARE(righe->item(0, 2)->toolTip(), u"Avviso: con \u00D6 scritto O: ZOXMRA85T10H501M"_s);
    QCOMPARE(righe->item(1, 0)->text(), u"4"_s);
    QVERIFY(!righe->item(1, 2)->font().italic());
}

// Senza un programma per i CSV, «Apri il risultato» dice perché e dove sta il file, e offre di
// copiarne il percorso.
void TestFrmElenco::risultatoCheNonSiApre()
{
    const QString percorso = scrivi(u"elenco.csv"_s, intestazione + rossi);
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    clic(frmElenco, "cmdAvvia");
    QTRY_VERIFY(!frmElenco->inCorso());
    messaggi.apreFile = false;
    clic(frmElenco, "cmdApri");
    const QString risultato = percorsoRisultato(percorso, Lavoro::calcola);
    QCOMPARE(messaggi.testi(),
             QStringList{u"Non è stato possibile aprire il risultato: il sistema non ha un "
                         "programma per i file CSV (per esempio un foglio di calcolo), o quel "
                         "programma non è partito."_s});
    QCOMPARE(messaggi.ricevuti[0].dettaglio,
             u"Il risultato è in "_s + QDir::toNativeSeparators(risultato));
    // The path to copy is the plain one, while the detail shown above uses the separators of the
    // system.
    QCOMPARE(messaggi.percorsiDaCopiare, QStringList{risultato});

    // Tolto il file, il perché è un altro.
    QVERIFY(QFile::remove(risultato));
    clic(frmElenco, "cmdApri");
    // The first message is still at index 0. With value(1), a missing second message gives an
    // empty text and a failed comparison instead of an access out of range.
    QCOMPARE(messaggi.testi().value(1),
             u"Non è stato possibile aprire il risultato: il file non c'è più."_s);
}

void TestFrmElenco::avanzamentoEAnnullamento()
{
    QByteArray byte = intestazione;
    // One million rows of 34 bytes, about 34 MB, so that the work lasts long enough to be seen
    // moving and then be cancelled.
    for (int i = 0; i < 1000000; ++i)
        byte += rossi;
    const QString percorso = scrivi(u"lungo.csv"_s, byte);
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    auto* barra = cerca<QProgressBar>(frmElenco, u"barAvanzamento"_s);
    QCOMPARE(barra->value(), 0);
    clic(frmElenco, "cmdAvvia");
    // The click returns with the work still to be done, so the state during the work can be
    // checked here, without waiting.
    QVERIFY(frmElenco->inCorso());
    QCOMPARE(testo(frmElenco, "etcRiepilogo"), u"Calcolo in corso..."_s);
    QVERIFY(!cerca<QPushButton>(frmElenco, u"cmdAvvia"_s)->isEnabled());
    QVERIFY(!cerca<QComboBox>(frmElenco, u"cmbCognome"_s)->isEnabled());
    // La barra avanza mentre la finestra continua a rispondere, e appena si muove si annulla, come
    // chi la guarda: un elenco che va in fretta non finisce prima del clic.
    bool mossa = false;
    bool inCorsoAllaMossa = false;
    // The slot only records values and clicks, because a QVERIFY inside it would leave the lambda
    // and not the test. The flag mossa is set before the click, so later changes of the bar, such
    // as its return to 0, do not cancel twice. The progress state is also read before the click,
    // which may change it.
    const auto guarda = connect(barra, &QProgressBar::valueChanged, frmElenco, [&](int valore) {
        if (valore <= 0 || mossa)
            return;
        mossa = true;
        inCorsoAllaMossa = frmElenco->inCorso();
        clic(frmElenco, "cmdAnnulla");
    });
    QTRY_VERIFY(mossa);
    // The lambda refers to local variables, so it is detached once it has served and cannot be
    // called after they are gone.
    disconnect(guarda);
    QVERIFY(inCorsoAllaMossa);
    QTRY_VERIFY(!frmElenco->inCorso());

    QCOMPARE(testo(frmElenco, "etcRiepilogo"),
             u"Lavoro annullato: nessun risultato è stato scritto."_s);
    QCOMPARE(barra->value(), 0);
    QVERIFY(!cerca<QPushButton>(frmElenco, u"cmdApri"_s)->isEnabled());
    // During the work the button cancels and leaves the window open; with no work in progress the
    // same button closes it.
    QVERIFY(frmElenco->isVisible());
    // Né il risultato a metà né il file temporaneo da cui sarebbe nato.
    QCOMPARE(QDir(elenchi.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList(u"lungo.csv"_s));
    // Si può ripartire.
    QVERIFY(cerca<QPushButton>(frmElenco, u"cmdAvvia"_s)->isEnabled());
}

// The same key has two meanings: during the work it cancels, and afterwards it closes. The first
// press follows the start directly, without waiting for the bar, so 400000 rows, about 13.6 MB,
// are enough. The window still open and the absence of a result show that the press was taken as a
// cancellation.
void TestFrmElenco::escAnnulla()
{
    QByteArray byte = intestazione;
    for (int i = 0; i < 400000; ++i)
        byte += rossi;
    FrmElenco* frmElenco = apri("mnufcalcola", scrivi(u"lungo.csv"_s, byte));
    QVERIFY(frmElenco);
    clic(frmElenco, "cmdAvvia");
    QTest::keyClick(frmElenco, Qt::Key_Escape);
    QTRY_VERIFY(!frmElenco->inCorso());
    QVERIFY(frmElenco->isVisible());
    QCOMPARE(QDir(elenchi.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList(u"lungo.csv"_s));
    QTest::keyClick(frmElenco, Qt::Key_Escape);
    QTRY_VERIFY(!finestraVisibile(u"frmElenco"_s));
}

void TestFrmElenco::risultatoGiaPresente_data()
{
    QTest::addColumn<QString>("tipo"); // che cosa c'è al nome del risultato
    QTest::newRow("un file") << u"file"_s;
    QTest::newRow("un collegamento a un file fuori dalla cartella") << u"collegamento"_s;
    QTest::newRow("un collegamento che non porta a niente") << u"rotto"_s;
}

// Qualunque cosa abbia il nome del risultato, si chiede; con No resta com'è, con Sì è il nome che
// prende il risultato, e il file a cui un collegamento portava resta com'era (o non c'è).
void TestFrmElenco::risultatoGiaPresente()
{
    QFETCH(QString, tipo);
    // A separate folder, so the target of the link is neither among the listed files nor removed
    // by cleanup, and can be compared before and after.
    const QTemporaryDir fuori;
    const QString bersaglio = fuori.filePath(u"bersaglio"_s);
    const QString percorso = scrivi(u"elenco.csv"_s, "CF\r\nRSSMRA85T10H501O\r\n");
    const QString risultato = elenchi.filePath(u"elenco-verifica.csv"_s);
    if (!fixture::risultatoEsistente(tipo, risultato, bersaglio))
        QSKIP("il sistema non crea collegamenti simbolici");
    FrmElenco* frmElenco = apri("mnufverifica", percorso);
    QVERIFY(frmElenco);
    QCOMPARE(frmElenco->windowTitle(), u"Verifica i codici di un elenco"_s);

    messaggi.risposte = {false};
    clic(frmElenco, "cmdAvvia");
    // Refusing must not start any work, so this is checked directly after the click. The same
    // window is then used again for the second attempt.
    QVERIFY(!frmElenco->inCorso());
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::conferma);
    QCOMPARE(messaggi.ricevuti[0].titolo, u"Sostituire il risultato"_s);
    QCOMPARE(messaggi.ricevuti[0].testo,
             u"Il file %1 esiste già. Sostituirlo con il nuovo risultato?"_s.arg(
                 QDir::toNativeSeparators(risultato)));
    QCOMPARE(QFileInfo(risultato).isSymLink(), tipo != u"file");
    // The target exists only in the row with a working link: a plain file has no target, and the
    // broken link must not have created one.
    QCOMPARE(QFileInfo::exists(bersaglio), tipo == u"collegamento");
    if (tipo != u"rotto")
        QCOMPARE(fixture::leggi(tipo == u"file" ? risultato : bersaglio), QByteArray("di prima"));

    messaggi.risposte = {true};
    clic(frmElenco, "cmdAvvia");
    QTRY_VERIFY(!frmElenco->inCorso());
    QCOMPARE(testo(frmElenco, "etcRiepilogo"), u"1 riga: 1 codice corretto, 0 con un problema"_s);
    // The result replaces the link itself. Writing through it would have changed the file it
    // points to, which is compared at the end.
    QVERIFY(!QFileInfo(risultato).isSymLink());
    // The column of the calculated code is empty because the list holds only codes, with no
    // personal data to calculate from.
    QCOMPARE(
        fixture::leggi(risultato),
        QByteArray("CF;codice fiscale calcolato;esito;nota\r\nRSSMRA85T10H501O;;corretto;\r\n"));
    QCOMPARE(QFileInfo::exists(bersaglio), tipo == u"collegamento");
    if (tipo == u"collegamento")
        QCOMPARE(fixture::leggi(bersaglio), QByteArray("di prima"));
}

void TestFrmElenco::nonUnElenco()
{
    // The length is given because the bytes include zeros: without it the array would stop at the
    // first one and keep 8 bytes instead of 10.
    const QString percorso = scrivi(u"foto.csv"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    messaggi.fileDaScegliere = {percorso};
    // Triggered here and not through apri, which would wait for a window that must not appear.
    cerca<QAction>(frmMDI.get(), u"mnufcalcola"_s)->trigger();
    QCOMPARE(
        messaggi.testi(),
        QStringList(u"Il file foto.csv non è un elenco CSV: contiene dati che non sono testo."_s));
    QVERIFY(!finestraVisibile(u"frmElenco"_s));
    QCOMPARE(QDir(elenchi.path()).entryList(QDir::Files), QStringList(u"foto.csv"_s));
}

// Un'intestazione di un milione di colonne, con il codice fiscale nell'ultima: la finestra si apre
// in pochi secondi con le prime colonne e, fra le scelte, quella riconosciuta; il lavoro usa
// quella.
void TestFrmElenco::unMilioneDiColonne()
{
    constexpr int colonne = 1000000;
    QByteArray intestazione;
    QByteArray riga;
    // The loop writes 999999 columns, c1 to c999999, and CF is added after it as number 1000000.
    // Row and header therefore have the same number of fields.
    for (int c = 1; c < colonne; ++c) {
        intestazione += "c" + QByteArray::number(c) + ';';
        riga += "x;";
    }
    const QString percorso =
        scrivi(u"larghe.csv"_s, intestazione + "CF\r\n" + riga + "RSSMRA85T10H501O\r\n");
    // Started after the file has been written, so that only the opening of the window is measured.
    QElapsedTimer tempo;
    tempo.start();
    FrmElenco* frmElenco = apri("mnufverifica", percorso);
    QVERIFY(frmElenco);
    QVERIFY(QTest::qWaitForWindowExposed(frmElenco));
    QVERIFY2(tempo.elapsed() < 10000, qPrintable(u"%1 ms"_s.arg(tempo.elapsed())));
    QCOMPARE(cerca<QTableWidget>(frmElenco, u"tabAnteprima"_s)->columnCount(),
             massimoColonneAnteprima);
    QCOMPARE(testo(frmElenco, "etcTroppeColonne"),
             u"Il file ha 1.000.000 colonne: qui si mostrano le prime 200."_s);
    auto* codice = cerca<QComboBox>(frmElenco, u"cmbCodiceFiscale"_s);
    // That is 1 + 200 + 1 = 202 entries: "(nessuna)", the columns in the preview, and the
    // recognised one that lies beyond them. The box for the surname, where nothing was recognised,
    // has 201.
    QCOMPARE(codice->count(), 1 + massimoColonneAnteprima + 1);
    QCOMPARE(codice->currentText(), u"CF (colonna 1000000)"_s);
    QCOMPARE(cerca<QComboBox>(frmElenco, u"cmbCognome"_s)->count(), 1 + massimoColonneAnteprima);

    clic(frmElenco, "cmdAvvia");
    // The usual wait of five seconds may be too short for rows this wide.
    QTRY_VERIFY_WITH_TIMEOUT(!frmElenco->inCorso(), 30000);
    QCOMPARE(testo(frmElenco, "etcRiepilogo"), u"1 riga: 1 codice corretto, 0 con un problema"_s);
}

// The birth date 10/12/1985 falls after 1980-12-31, the end of ROMA in the imported periods, so
// the same person moves from "calcolato" to "da controllare". The code is still written, and the
// note names the day after the end. In this file the accented letter and the ordinal sign are
// single bytes, F9 and BA, and not UTF-8.
void TestFrmElenco::periodiImportati_data()
{
    QTest::addColumn<QByteArray>("validita"); // nullo: nessuna importazione
    QTest::addColumn<QByteArray>("riga");     // la riga di Rossi Mario nel risultato
    QTest::newRow("periodi forniti")
        << QByteArray()
        << QByteArray("Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;");
    QTest::newRow("periodi importati")
        << romaFinoAl1980
        << QByteArray("Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;da controllare;Il comune "
                      "ROMA non esisteva pi\xF9 il 1\xBA gennaio 1981.");
}

// L'elenco si calcola con i periodi in uso nel programma: dopo un'importazione, i suoi.
void TestFrmElenco::periodiImportati()
{
    QFETCH(QByteArray, validita);
    QFETCH(QByteArray, riga);
    // The program started by init is closed, the validita file is put in its working folder, and
    // the program is started again so that it loads the archive with that file present. The row
    // without an import passes a null array, and no file is written.
    frmMDI.reset();
    if (!validita.isNull())
        fixture::scrivi(cartella->filePath(u"validita"_s), validita);
    avviaEMostra(fixture::roma() + fixture::callianoAt() + fixture::callianoTn(), messaggi, frmMDI);
    const QString percorso = scrivi(u"elenco.csv"_s, intestazione + rossi);
    FrmElenco* frmElenco = apri("mnufcalcola", percorso);
    QVERIFY(frmElenco);
    QTest::keyClick(frmElenco, Qt::Key_Return);
    QTRY_VERIFY(!frmElenco->inCorso());
    const QByteArray risultato = fixture::leggi(percorsoRisultato(percorso, Lavoro::calcola));
    // The line ending in front ties the expected text to the start of a row, and on failure the
    // whole result is printed.
    QVERIFY2(risultato.contains("\r\n" + riga), risultato.constData());
    clic(frmElenco, "cmdAnnulla");
    QTRY_VERIFY(!finestraVisibile(u"frmElenco"_s));
}

// These tests use real widgets, so they need the QApplication that this macro creates.
QTEST_MAIN(TestFrmElenco)
#include "tst_frmelenco.moc"
