/*
 * Starts the main window against a fresh working folder and checks what the user would see: error
 * messages, status line, menus and the information windows. A test first writes the files it
 * needs, then builds FrmMDI on the shared fake messages and calls avvia(), which reads the folder,
 * so files written later would come too late unless a message handler writes them. Messages are
 * recorded instead of shown, and the recorded list tells how often startup stopped to ask. Widgets
 * are found by object name, so renaming one in the program breaks the lookups here.
 */
#include "app/frmmdi.h"
#include "controlli.h"
#include "finestre/frminf.h"
#include "fixture.h"
#include "messaggifinti.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class TestAvvio : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test and every data row, so no row sees files
    // or messages left by another.
    void init();
    void cleanup();
    void cartellaVuota();
    void erroreRipetutoFinoAllaCausa();
    void esciDalMessaggioDiErrore();
    void numeroPersoNellaRigaDiStato();
    void menu();
    void informazioniUnaSolaVolta();
    void informazioniVersioneEData();
    void datiImportati_data();
    void datiImportati();
    void esciChiudeAncheLeInformazioni();
    void licenzaEFontiDeiDati();

private:
    static QWidget* finestra(const QString& nome) { return finestraVisibile(nome); }
    // Avvia il programma e sceglie «?», «Informazioni»: la finestra che si apre, o nullptr.
    static QWidget* apriInformazioni(FrmMDI& frmMDI)
    {
        // A failed start gives nullptr before any window is shown, which is why callers check the
        // pointer before looking for labels in it.
        if (!frmMDI.avvia())
            return nullptr;
        frmMDI.show();
        frmMDI.findChild<QAction*>("mnuinf")->trigger();
        return finestra("frmpcc");
    }
    QString file(const QString& nome) const { return cartella->filePath(nome); }

    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    // The windows keep using this object while they live. It belongs to the fixture, so it
    // outlives the FrmMDI that a test holds as a local.
    MessaggiFinti messaggi;
};

void TestAvvio::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    // A new object also drops allArrivo, whose lambda may have captured locals of a finished test
    // by reference.
    messaggi = MessaggiFinti{};
}

void TestAvvio::cleanup()
{
    cartella.reset();
}

void TestAvvio::cartellaVuota()
{
    FrmMDI frmMDI(messaggi);
    // With neither lista nor impost in the folder, startup succeeds without a message and creates
    // both files.
    QVERIFY(frmMDI.avvia());
    QVERIFY(messaggi.ricevuti.isEmpty());
    QVERIFY(QFile::exists(file("lista")));
    QVERIFY(QFile::exists(file("impost")));
    QVERIFY(frmMDI.findChild<FrmINF*>("frmINF"));
    QCOMPARE(frmMDI.findChild<QListView*>("List1")->model()->rowCount(), 0);
    QVERIFY(!finestra("frmTemp"));
    QVERIFY(frmMDI.findChild<QLabel*>("etcStato"));

    frmMDI.show();
    // Keyboard focus exists only in an active window, and activation comes later through the event
    // loop, so the focus check has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&frmMDI));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));
}

void TestAvvio::erroreRipetutoFinoAllaCausa()
{
    // impost is readable and says one record, so the step that fails is the opening of lista,
    // which is a folder here.
    fixture::scrivi(file("impost"), fixture::impost(1));
    QVERIFY(QDir(cartella->path()).mkdir("lista"));
    int attesaVisibile = 0;
    // Runs while a message is pending, the moment when frmTemp must still be visible. The message
    // is already in the list, so size 2 means the second failure. The third attempt then finds a
    // real lista.
    messaggi.allArrivo = [&] {
        if (finestra("frmTemp"))
            ++attesaVisibile;
        if (messaggi.ricevuti.size() == 2) {
            // Tolta la causa; impost cambia, ma non si rilegge.
            QDir(file("lista")).removeRecursively();
            fixture::scrivi(file("lista"), fixture::roma() + fixture::callianoAt());
            fixture::scrivi(file("impost"), fixture::impost(2));
        }
    };

    FrmMDI frmMDI(messaggi);
    QVERIFY(frmMDI.avvia());
    QCOMPARE(messaggi.ricevuti.size(), 2);
    for (const auto& m : messaggi.ricevuti) {
        QCOMPARE(m.tipo, MessaggiFinti::Tipo::erroreAvvio);
        QCOMPARE(m.titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(m.testo, QStringLiteral("E' stato riscontrato un errore"));
        QVERIFY2(m.dettaglio.contains(QDir::toNativeSeparators(file("lista"))),
                 qPrintable(m.dettaglio));
    }
    QCOMPARE(attesaVisibile, 2);
    QVERIFY(!finestra("frmTemp"));
    // lista now holds two records and impost says 2, but the 1 read before the failure still
    // rules, so one row appears.
    QCOMPARE(frmMDI.findChild<QListView*>("List1")->model()->rowCount(), 1);
}

void TestAvvio::esciDalMessaggioDiErrore()
{
    QVERIFY(QDir(cartella->path()).mkdir("impost"));
    // The single prepared answer gives up at the first message. avvia() then returns false, with
    // the waiting window closed and frmINF never created.
    messaggi.risposte = {false};
    FrmMDI frmMDI(messaggi);
    QVERIFY(!frmMDI.avvia());
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QVERIFY(!finestra("frmTemp"));
    QVERIFY(!frmMDI.findChild<FrmINF*>("frmINF"));
}

void TestAvvio::numeroPersoNellaRigaDiStato()
{
    // impost manca accanto a tre record: il numero si ricava da lista e lo si dice una volta.
    fixture::scrivi(file("lista"), fixture::roma() + fixture::callianoAt() + fixture::callianoTn());
    FrmMDI frmMDI(messaggi);
    QVERIFY(frmMDI.avvia());
    QVERIFY(messaggi.ricevuti.isEmpty());
    // The recovered number is also written back to disk, so impost is whole again after this
    // start.
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
    QCOMPARE(frmMDI.findChild<QListView*>("List1")->model()->rowCount(), 3);

    frmMDI.show();
    // The Tab key below is sent to the focus widget, which is null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&frmMDI));
    auto* etcStato = frmMDI.findChild<QLabel*>("etcStato");
    QVERIFY2(etcStato->text().contains("impost") && etcStato->text().contains("(3)"),
             qPrintable(etcStato->text()));
    // Il campo seguente rimette i testi di sempre.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!etcStato->text().contains("impost"));
}

void TestAvvio::menu()
{
    FrmMDI frmMDI(messaggi);
    QVERIFY(frmMDI.avvia());
    QCOMPARE(frmMDI.findChild<QMenu*>("mnuf")->title(), QStringLiteral("&File"));
    QCOMPARE(frmMDI.findChild<QAction*>("mnufesci")->text(), QStringLiteral("Esci"));
    QCOMPARE(frmMDI.findChild<QMenu*>("mnucosa")->title(), QStringLiteral("&?"));
    QCOMPARE(frmMDI.findChild<QAction*>("mnuinf")->text(), QStringLiteral("Informazioni"));
    for (const char* nome : {"mnufesci", "mnuinf"})
        QVERIFY(frmMDI.findChild<QAction*>(nome)->shortcut().isEmpty());
}

void TestAvvio::informazioniUnaSolaVolta()
{
    FrmMDI frmMDI(messaggi);
    QVERIFY(frmMDI.avvia());
    frmMDI.show();
    auto* mnuinf = frmMDI.findChild<QAction*>("mnuinf");
    mnuinf->trigger();
    QWidget* primo = finestra("frmpcc");
    QVERIFY(primo);
    mnuinf->trigger();
    QCOMPARE(finestra("frmpcc"), primo);
    // findChildren also counts hidden windows, so a second copy that was created but not shown
    // would be caught here.
    QCOMPARE(frmMDI.findChildren<QWidget*>("frmpcc").size(), 1);

    // OK chiude la finestra, e Invio basta perché OK ha il fuoco.
    auto* ok = primo->findChild<QPushButton*>("Command1");
    QVERIFY(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    // Closing may finish after the click returns; QTRY_VERIFY keeps the event loop running until
    // the window is gone or the time runs out.
    QTRY_VERIFY(!finestra("frmpcc"));
}

// An empty stato means that the status line must not mention validity at all. The first row is
// complete and its date 2025-06-01 must read "1º giugno 2025"; the second stops in the middle of
// its H501 line, after 1871.
void TestAvvio::datiImportati_data()
{
    QTest::addColumn<QByteArray>("validita");
    QTest::addColumn<QString>("dati");
    QTest::addColumn<QString>("stato");
    QTest::newRow("importati") << QByteArray("CODICEFISCALE VALIDITA 1\nDATI\t2025-06-01\n"
                                             "H501\t1871-01-15\t\tROMA\tRM\t058091\n")
                               << QStringLiteral("Dati dei comuni dall'archivio dell'ANPR del 1º "
                                                 "giugno 2025, importato")
                               << QString();
    // Un file danneggiato si dice nella riga di stato e valgono i dati forniti.
    QTest::newRow("danneggiato")
        << QByteArray("CODICEFISCALE VALIDITA 1\nDATI\t2025-06-01\nH501\t1871")
        << QStringLiteral("Dati dei comuni in vigore dal " DATA_DATI_ATTESA)
        << QStringLiteral("I periodi di validità dell'archivio importato non si leggono");
}

void TestAvvio::datiImportati()
{
    QFETCH(QByteArray, validita);
    QFETCH(QString, dati);
    QFETCH(QString, stato);
    fixture::scrivi(file("validita"), validita);
    FrmMDI frmMDI(messaggi);
    QWidget* frmpcc = apriInformazioni(frmMDI);
    QVERIFY(frmpcc);
    // Even the damaged file does not stop startup with a message: the notice goes to the status
    // line alone.
    QVERIFY(messaggi.ricevuti.isEmpty());
    QCOMPARE(cerca<QLabel>(frmpcc, "Label4")->text(), dati);
    const QString etcStato = frmMDI.findChild<QLabel*>("etcStato")->text();
    QVERIFY2(stato.isEmpty() ? !etcStato.contains("validità") : etcStato.startsWith(stato),
             qPrintable(etcStato));
}

void TestAvvio::informazioniVersioneEData()
{
    FrmMDI frmMDI(messaggi);
    QWidget* frmpcc = apriInformazioni(frmMDI);
    QVERIFY(frmpcc);

    // La versione è quella del progetto CMake, non un testo scritto a parte nella finestra.
    QVERIFY(QStringLiteral(VERSIONE_ATTESA).contains(QRegularExpression("^\\d+\\.\\d+")));
    QCOMPARE(cerca<QLabel>(frmpcc, "Label3")->text(), QStringLiteral("Versione " VERSIONE_ATTESA));
    // La data è un giorno scritto per esteso, come la legge un utente: il primo del mese «1º».
    QVERIFY2(QStringLiteral(DATA_DATI_ATTESA)
                 .contains(QRegularExpression(
                     "^(1º|[2-9]|[12]\\d|3[01]) "
                     "(gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|agosto|"
                     "settembre|ottobre|novembre|dicembre) (19|20)\\d\\d$")),
             DATA_DATI_ATTESA);
    QCOMPARE(cerca<QLabel>(frmpcc, "Label4")->text(),
             QStringLiteral("Dati dei comuni in vigore dal " DATA_DATI_ATTESA));
    // Dice quando il programma va in rete, dentro la finestra e sotto i pulsanti.
    auto* rete = cerca<QLabel>(frmpcc, "Label5");
    QCOMPARE(rete->text(), QStringLiteral("Si collega alla rete soltanto quando lo si chiede."));
    // geometry() is relative to the parent widget, so this comparison and those below suppose
    // labels and buttons placed directly in frmpcc.
    QVERIFY(frmpcc->rect().contains(rete->geometry()));
    QVERIFY(rete->geometry().top() > cerca<QWidget>(frmpcc, "Command1")->geometry().bottom());
    // Le due righe stanno fra il titolo e le fonti, senza coprirli.
    const QRect titolo = cerca<QLabel>(frmpcc, "Label1")->geometry();
    const QRect fonti = cerca<QLabel>(frmpcc, "Label2")->geometry();
    for (const char* nome : {"Label3", "Label4"}) {
        const QRect riga = cerca<QLabel>(frmpcc, nome)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so strict comparisons allow
        // touching but no shared pixel row.
        QVERIFY2(riga.top() > titolo.bottom() && riga.bottom() < fonti.top(), nome);
    }
}

void TestAvvio::esciChiudeAncheLeInformazioni()
{
    FrmMDI frmMDI(messaggi);
    QVERIFY(frmMDI.avvia());
    frmMDI.show();
    frmMDI.findChild<QAction*>("mnuinf")->trigger();
    QVERIFY(finestra("frmpcc"));
    frmMDI.findChild<QAction*>("mnufesci")->trigger();
    // Checked without waiting: both windows must be hidden by the time the action returns.
    QVERIFY(!frmMDI.isVisible());
    QVERIFY(!finestra("frmpcc"));
}

void TestAvvio::licenzaEFontiDeiDati()
{
    FrmMDI frmMDI(messaggi);
    QWidget* frmpcc = apriInformazioni(frmMDI);
    QVERIFY(frmpcc);
    QTest::mouseClick(cerca<QPushButton>(frmpcc, "Command2"), Qt::LeftButton);
    QWidget* licenza = finestra("frmLicenza");
    QVERIFY(licenza);

    // Gli stessi testi del pacchetto Debian e dell'installatore: la licenza, poi le fonti.
    auto leggi = [](const char* nome) {
        QFile file(QStringLiteral(SORGENTI "/") + QLatin1String(nome));
        // A file that cannot be opened gives an empty string, which shows up as a difference in
        // the comparison below.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString testo = cerca<QPlainTextEdit>(licenza, "Text1")->toPlainText();
    // Il campo di testo mostra lo spazio non separabile come uno spazio.
    const QString atteso = leggi("LICENSE") + "\n\n" + leggi("data/NOTICE.md");
    // replace() changes the string in place, hence the copy of the constant atteso.
    QCOMPARE(testo, QString(atteso).replace(QChar::Nbsp, u' '));
    // These fixed phrases prove that the text is really there, since two texts lacking the same
    // part would still compare equal.
    QVERIFY(testo.startsWith("MIT License"));
    QVERIFY(testo.contains("dell'ANPR del Ministero dell'Interno, rilasciati con"));

    frmMDI.findChild<QAction*>("mnufesci")->trigger();
    QVERIFY(!finestra("frmLicenza"));
}

// Widgets need a QApplication, which QTEST_MAIN creates before running the tests.
QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
