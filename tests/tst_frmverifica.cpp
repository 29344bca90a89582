#include "aspetto.h"
#include "controlli.h"
#include "fixture.h"
#include "frmmdi.h"
#include "messaggifinti.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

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

private:
    static QWidget* finestra(const QString& nome) { return finestraVisibile(nome); }
    // Apre la finestra dal menu, come farebbe l'utente, e aspetta che sia attiva.
    QWidget* apri();
    static QString testo(QWidget* w, const char* nome)
    {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(nome));
        return label ? label->text() : u"<manca %1>"_s.arg(QString::fromLatin1(nome));
    }
    static void confrontaDati(QWidget* w, const QStringList& attesi);

    std::unique_ptr<QTemporaryDir> cartella;
    QString cartellaPrima;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
};

namespace {

const QString suggerimento = u"Inserire o incollare il codice fiscale da verificare."_s;
const char* const etichetteDati[] = {"etcSesso", "etcNascita", "etcAnno", "etcLuogo",
                                     "etcOmocodia"};

QStringList datiVuoti()
{
    return {QString(), QString(), QString(), QString(), QString()};
}

} // namespace

void TestFrmVerifica::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
    cartellaPrima = QDir::currentPath();
    QVERIFY(QDir::setCurrent(cartella->path()));
    fixture::scrivi(cartella->filePath(u"lista"_s), fixture::roma());
    fixture::scrivi(cartella->filePath(u"impost"_s), fixture::impost(1));
    messaggi = MessaggiFinti{};

    frmMDI = std::make_unique<FrmMDI>(messaggi);
    QVERIFY(frmMDI->avvia());
    QVERIFY(messaggi.ricevuti.isEmpty());
    frmMDI->show();
    QVERIFY(QTest::qWaitForWindowActive(frmMDI.get()));
}

void TestFrmVerifica::cleanup()
{
    frmMDI.reset();
    QDir::setCurrent(cartellaPrima);
}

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
    QCOMPARE(attesi.size(), std::size(etichetteDati));
    for (qsizetype i = 0; i < attesi.size(); ++i)
        QCOMPARE(testo(w, etichetteDati[i]), attesi[i]);
}

void TestFrmVerifica::menu()
{
    QStringList titoli;
    for (QAction* voce : frmMDI->menuBar()->actions())
        titoli << voce->text();
    QCOMPARE(titoli, (QStringList{u"&File"_s, u"&Strumenti"_s, u"&?"_s}));

    auto* mnustrumenti = frmMDI->findChild<QMenu*>(u"mnustrumenti"_s);
    QVERIFY(mnustrumenti);
    QCOMPARE(mnustrumenti->actions().size(), 1);
    QAction* mnuverifica = mnustrumenti->actions().constFirst();
    QCOMPARE(mnuverifica->objectName(), u"mnuverifica"_s);
    QCOMPARE(mnuverifica->text(), u"Verifica codice fiscale..."_s);
    QVERIFY(mnuverifica->shortcut().isEmpty());
}

void TestFrmVerifica::unaSolaFinestra()
{
    QVERIFY(!finestra(u"frmVerifica"_s));
    QWidget* primo = apri();
    QVERIFY(primo);
    QVERIFY(primo->isWindow());
    QCOMPARE(primo->parentWidget(), frmMDI.get());
    QCOMPARE(primo->windowTitle(), u"Verifica codice fiscale"_s);
    QCOMPARE(primo->palette().color(QPalette::Window), aspetto::azzurro);

    // Si scrive subito: il fuoco è già nel campo, e la riga di stato dice che cosa fare.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QCOMPARE(QApplication::focusWidget()->window(), primo);
    auto* etcStato = frmMDI->findChild<QLabel*>(u"etcStato"_s);
    QCOMPARE(etcStato->text(), suggerimento);
    QCOMPARE(testo(primo, "etcEsito"), QString());
    confrontaDati(primo, datiVuoti());

    // Chiesta di nuovo, torna davanti la stessa, con quanto vi si era scritto.
    QTest::keyClicks(primo->findChild<QLineEdit*>(u"Text1"_s), "RSSMRA");
    frmMDI->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), frmMDI.get());
    etcStato->clear();
    QCOMPARE(apri(), primo);
    QCOMPARE(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).size(), 1);
    QCOMPARE(primo->findChild<QLineEdit*>(u"Text1"_s)->text(), u"RSSMRA"_s);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QCOMPARE(etcStato->text(), suggerimento);
}

void TestFrmVerifica::riapertaDopoLaChiusura()
{
    QWidget* primo = apri();
    QVERIFY(primo);
    QTest::keyClicks(primo->findChild<QLineEdit*>(u"Text1"_s), "RSSMRA");
    primo->close();
    QTRY_VERIFY(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).isEmpty());

    QWidget* secondo = apri();
    QVERIFY(secondo);
    QCOMPARE(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).size(), 1);
    QCOMPARE(secondo->findChild<QLineEdit*>(u"Text1"_s)->text(), QString());
}

void TestFrmVerifica::incolla_data()
{
    QTest::addColumn<QString>("appunti");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QStringList>("dati"); // sesso, nascita, anno, luogo, omocodia

    const QString valido = u"Codice fiscale valido."_s;
    QTest::newRow("minuscole tra spazi")
        << u" rssmra85t10h501o "_s << valido
        << QStringList{u"maschio"_s, u"10 dicembre"_s, u"anno 85: 1985"_s, u"ROMA (RM)"_s,
                       u"Non è un omocodice."_s};
    // M al posto dell'1 finale: la somma passa da 118 a 136, resto 6: G.
    QTest::newRow("omocodice") << u"RSSMRA85T10H50MG"_s << valido
                               << QStringList{u"maschio"_s, u"10 dicembre"_s, u"anno 85: 1985"_s,
                                              u"ROMA (RM)"_s,
                                              u"Omocodice del codice RSSMRA85T10H501O."_s};
    // L'archivio ha solo Roma.
    QTest::newRow("luogo assente")
        << u"DRCNNA01A45A001F"_s << valido
        << QStringList{u"femmina"_s, u"5 gennaio"_s, u"anno 01: 1901 o 2001"_s,
                       u"non presente in archivio"_s, u"Non è un omocodice."_s};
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
    auto* text1 = w->findChild<QLineEdit*>(u"Text1"_s);
    QVERIFY(text1);
    QGuiApplication::clipboard()->setText(appunti);
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text1->text(), appunti);
    QTEST(testo(w, "etcEsito"), "esito");
    confrontaDati(w, dati);
}

void TestFrmVerifica::digita_data()
{
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("esito");

    QTest::newRow("controllo errato")
        << u"RSSMRA85T10H501A"_s << u"Il carattere di controllo dovrebbe essere O, non A."_s;
    QTest::newRow("mese errato") << u"rssmra85910h501o"_s
                                 << u"Il carattere 9 deve essere una lettera del mese."_s;
    QTest::newRow("a metà") << u"RSSMRA85"_s << u"Il codice deve avere 16 caratteri: ne ha 8."_s;
    // Controllo giusto (somma 105, resto 1: B), ma il 31 febbraio non c'è.
    QTest::newRow("31 febbraio") << u"RSSMRA85B31H501B"_s
                                 << u"Il giorno di nascita (31) non esiste in febbraio."_s;
}

void TestFrmVerifica::digita()
{
    QFETCH(QString, tasti);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = w->findChild<QLineEdit*>(u"Text1"_s);
    QVERIFY(text1);
    // Il giudizio segue ogni tasto.
    for (qsizetype i = 0; i < tasti.size(); ++i) {
        QTest::keyClick(text1, tasti.at(i).toLatin1());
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

    QTest::newRow("cancellato") << QString();
    QTest::newRow("solo spazi") << u"   "_s;
}

void TestFrmVerifica::svuota()
{
    QFETCH(QString, sostituto);

    QWidget* w = apri();
    QVERIFY(w);
    auto* text1 = w->findChild<QLineEdit*>(u"Text1"_s);
    QVERIFY(text1);
    QTest::keyClicks(text1, "RSSMRA85T10H501O");
    QCOMPARE(testo(w, "etcEsito"), u"Codice fiscale valido."_s);
    QCOMPARE(testo(w, "etcLuogo"), u"ROMA (RM)"_s);

    QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
    if (sostituto.isEmpty())
        QTest::keyClick(text1, Qt::Key_Backspace);
    else
        QTest::keyClicks(text1, sostituto);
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

void TestFrmVerifica::chiusura()
{
    QFETCH(bool, daEsci);

    QVERIFY(apri());
    if (daEsci)
        frmMDI->findChild<QAction*>(u"mnufesci"_s)->trigger();
    else
        QVERIFY(frmMDI->close());
    QVERIFY(!frmMDI->isVisible());
    QVERIFY(!finestra(u"frmVerifica"_s));
    QTRY_VERIFY(frmMDI->findChildren<QWidget*>(u"frmVerifica"_s).isEmpty());
}

QTEST_MAIN(TestFrmVerifica)
#include "tst_frmverifica.moc"
