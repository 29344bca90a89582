// "Strumenti" > "Scarica e importa l'archivio ANPR..." dalla finestra principale, contro un server
// vero sul computer stesso: la barra di avanzamento, "Annulla" ed Esc durante lo scaricamento,
// gli scaricamenti che non riescono, il riepilogo dell'importazione e i suoi pulsanti. Niente si
// scrive prima della scelta, e ciò che non si importa non lascia niente nella cartella.

#include "app/frmmdi.h"
#include "controlli.h"
#include "finestre/frmimporta.h"
#include "finestre/frmscarica.h"
#include "fixture.h"
#include "messaggifinti.h"
#include "programma.h"
#include "serverprova.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class TestScaricaArchivio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dalMenu_data();
    void dalMenu();

private:
    std::unique_ptr<fixture::CartellaDiLavoro> cartella;
    QTemporaryDir impostazioni;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmMDI> frmMDI;
    ServerProva server;
    QByteArray nuovo;
};

namespace {

// Che cosa fa l'utente.
enum class Gesto
{
    annullaLoScaricamento, // "Annulla" appena arrivano i primi byte
    escDuranteLoScaricamento,
    aspetta,             // fino alla fine dello scaricamento
    annullaAlRiepilogo,  // "Annulla" nel riepilogo
    aggiungiAlRiepilogo, // "Aggiungi i luoghi nuovi"
};

void imposta(const QString& indirizzo)
{
    QSettings file(QSettings::IniFormat, QSettings::UserScope, u"CodiceFiscale"_s,
                   u"codicefiscale"_s);
    file.setValue(u"ANPR/indirizzo"_s, indirizzo);
    file.setValue(u"ANPR/attesa"_s, 1);
}

QStringList contenuto(const QString& cartella)
{
    return QDir(cartella).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void TestScaricaArchivio::initTestCase()
{
    QVERIFY(impostazioni.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, impostazioni.path());
    QVERIFY(server.valido());
    // La copia del 2023 con un aggiornamento più recente dei dati forniti in una riga, così
    // l'importazione scrive anche i periodi.
    nuovo = fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    const qsizetype rossano = nuovo.indexOf("\"H579\",\"ROSSANO\"");
    QVERIFY(rossano > 0);
    const qsizetype data = nuovo.indexOf("\"20", nuovo.indexOf("\"CS\"", rossano));
    nuovo.replace(data + 1, 10, "2025-06-01");
    server.intero(u"/ANPR_archivio_comuni.csv"_s, nuovo);
    server.fermo(u"/fermo.csv"_s, nuovo);
    server.intero(u"/manca.csv"_s, "<html>404</html>", 404, "Not Found", "text/html");
    server.intero(u"/pagina.csv"_s, "<html><body>Servizio non disponibile</body></html>", 200, "OK",
                  "text/html");
}

void TestScaricaArchivio::init()
{
    cartella = std::make_unique<fixture::CartellaDiLavoro>();
    QVERIFY(cartella->valida());
    messaggi = MessaggiFinti{};
    server.richieste.clear();
}

void TestScaricaArchivio::cleanup()
{
    // Dopo un controllo fallito a metà una finestra modale può essere rimasta aperta.
    while (QWidget* modale = QApplication::activeModalWidget())
        modale->close();
    frmMDI.reset();
    cartella.reset();
}

void TestScaricaArchivio::dalMenu_data()
{
    QTest::addColumn<QString>("percorso"); // sul server; un indirizzo intero se comincia così
    QTest::addColumn<Gesto>("gesto");
    QTest::addColumn<QString>("avviso");    // vuoto se nessuno
    QTest::addColumn<QString>("dettaglio"); // l'inizio, dopo l'indirizzo e ": "
    QTest::addColumn<bool>("scritto");

    const QString nonRiuscito = u"Lo scaricamento dell'archivio dell'ANPR non è riuscito: "
                                "l'archivio dei comuni non è stato aggiornato."_s;
    QTest::newRow("Annulla durante lo scaricamento")
        << u"/fermo.csv"_s << Gesto::annullaLoScaricamento << QString() << QString() << false;
    QTest::newRow("Esc durante lo scaricamento")
        << u"/fermo.csv"_s << Gesto::escDuranteLoScaricamento << QString() << QString() << false;
    QTest::newRow("server fermo") << u"/fermo.csv"_s << Gesto::aspetta << nonRiuscito
                                  << u"il server non manda più niente da 1 secondi"_s << false;
    QTest::newRow("404") << u"/manca.csv"_s << Gesto::aspetta << nonRiuscito
                         << u"il server ha risposto 404 Not Found"_s << false;
    QTest::newRow("pagina HTML")
        << u"/pagina.csv"_s << Gesto::aspetta
        << u"Il file è una pagina web, non l'archivio dei comuni dell'ANPR: forse lo "
           "scaricamento non è riuscito."_s
        << QString() << false;
    QTest::newRow("http verso un altro computer")
        << u"http://archivio.ufficio.example/ANPR_archivio_comuni.csv"_s << Gesto::aspetta
        << u"Non si scarica l'archivio dell'ANPR da questo indirizzo."_s
        << u"si scarica soltanto da indirizzi https"_s << false;
    QTest::newRow("Annulla al riepilogo")
        << u"/ANPR_archivio_comuni.csv"_s << Gesto::annullaAlRiepilogo << QString() << QString()
        << false;
    QTest::newRow("Aggiungi i luoghi nuovi")
        << u"/ANPR_archivio_comuni.csv"_s << Gesto::aggiungiAlRiepilogo << QString() << QString()
        << true;
}

void TestScaricaArchivio::dalMenu()
{
    QFETCH(QString, percorso);
    QFETCH(Gesto, gesto);
    QFETCH(QString, avviso);
    QFETCH(QString, dettaglio);
    QFETCH(bool, scritto);
    const QString indirizzo = percorso.startsWith(u"http") ? percorso : server.indirizzo(percorso);
    imposta(indirizzo);
    avviaEMostra(fixture::roma(), messaggi, frmMDI);
    const QStringList prima = contenuto(cartella->path());

    // L'utente guarda lo schermo ogni 20 ms e agisce senza fermare niente: ogni finestra modale
    // ha il suo ciclo degli eventi, che deve poter finire.
    bool barraVista = false;
    bool riepilogoVisto = false;
    bool scrittoPrimaDellaScelta = false;
    QTimer utente;
    utente.setInterval(20);
    connect(&utente, &QTimer::timeout, this, [&] {
        QWidget* modale = QApplication::activeModalWidget();
        if (auto* frmScarica = qobject_cast<FrmScarica*>(modale)) {
            // Il file intero arriva dal computer stesso prima che la finestra si veda: la barra
            // si guarda mentre il server tace.
            if (!cerca<QLabel>(frmScarica, u"etcRicevuti"_s)->text().startsWith(u"Ricevuti "_s) ||
                !cerca<QLabel>(frmScarica, u"etcIndirizzo"_s)->text().contains(indirizzo))
                return;
            auto* barra = cerca<QProgressBar>(frmScarica, u"barAvanzamento"_s);
            barraVista = barra->isVisible() && barra->maximum() > 0;
            if (gesto == Gesto::annullaLoScaricamento)
                QTest::mouseClick(cerca<QPushButton>(frmScarica, u"cmdAnnulla"_s), Qt::LeftButton);
            else if (gesto == Gesto::escDuranteLoScaricamento)
                QTest::keyClick(frmScarica, Qt::Key_Escape);
        } else if (auto* frmImporta = qobject_cast<FrmImporta*>(modale)) {
            riepilogoVisto = cerca<QLabel>(frmImporta, u"etcRiepilogo"_s)
                                 ->text()
                                 .startsWith(u"Archivio dell'ANPR aggiornato al 1º giugno 2025."_s);
            // Finché l'utente non sceglie, niente è scritto.
            scrittoPrimaDellaScelta = contenuto(cartella->path()) != prima;
            QTest::mouseClick(cerca<QPushButton>(frmImporta, gesto == Gesto::aggiungiAlRiepilogo
                                                                 ? u"Command1"_s
                                                                 : u"Command3"_s),
                              Qt::LeftButton);
        }
    });
    utente.start();
    cerca<QAction>(frmMDI.get(), u"mnuscarica"_s)->trigger();
    QTRY_VERIFY(!QApplication::activeModalWidget());

    if (avviso.isEmpty()) {
        QVERIFY2(messaggi.ricevuti.isEmpty(), qPrintable(messaggi.testi().join(u'\n')));
    } else {
        QCOMPARE(messaggi.ricevuti.size(), 1);
        QCOMPARE(messaggi.ricevuti[0].testo, avviso);
        const QString atteso = dettaglio.isEmpty() ? indirizzo : indirizzo + u": "_s + dettaglio;
        QVERIFY2(messaggi.ricevuti[0].dettaglio.startsWith(atteso),
                 qPrintable(messaggi.ricevuti[0].dettaglio));
    }
    if (percorso == u"/fermo.csv")
        QVERIFY(barraVista);
    if (percorso.startsWith(u'/')) {
        QCOMPARE(server.richieste, QStringList{percorso});
    } else {
        QVERIFY(server.richieste.isEmpty());
    }
    utente.stop();
    QVERIFY(!scrittoPrimaDellaScelta);
    QCOMPARE(riepilogoVisto,
             gesto == Gesto::annullaAlRiepilogo || gesto == Gesto::aggiungiAlRiepilogo);

    auto* elenco = cerca<QListView>(frmMDI.get(), u"List1"_s);
    if (!scritto) {
        QCOMPARE(contenuto(cartella->path()), prima);
        QCOMPARE(fixture::leggi(cartella->filePath(u"lista"_s)), fixture::roma());
        QCOMPARE(elenco->model()->rowCount(), 1);
        return;
    }
    const QByteArray lista = fixture::leggi(cartella->filePath(u"lista"_s));
    QCOMPARE(lista.left(87), fixture::roma());
    QVERIFY(lista.size() > 7000 * 87);
    QCOMPARE(elenco->model()->rowCount(), lista.size() / 87);
    QVERIFY(fixture::leggi(cartella->filePath(u"validita"_s))
                .startsWith("CODICEFISCALE VALIDITA 3\nDATI\t2025-06-01\n"));
    QCOMPARE(contenuto(cartella->path()), (QStringList{u"impost"_s, u"lista"_s, u"validita"_s}));
    QCOMPARE(cerca<QLabel>(frmMDI.get(), u"etcStato"_s)->text(),
             u"Luoghi aggiunti all'archivio dei comuni: %1."_s.arg(lista.size() / 87 - 1));
}

QTEST_MAIN(TestScaricaArchivio)
#include "tst_scaricaarchivio.moc"
