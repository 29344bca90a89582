#include "archivio/scelta.h"
#include "fixture.h"

#include <QTest>

using Stato = SceltaComune::Stato;

// Il comune scelto nell'elenco dopo una ricarica della tabella: ritrovato dal record, non dal
// numero della riga, e i campi del riquadro distinti fra quelli dell'utente e quelli cambiati
// altrove.
class TestScelta : public QObject
{
    Q_OBJECT

private slots:
    void ritrova_data();
    void ritrova();
    void soloICampiDellUtente();
    void rigaTolta();
};

namespace {

const QByteArray roma = fixture::roma();
const QByteArray at = fixture::callianoAt();
const QByteArray tn = fixture::callianoTn();
const QByteArray tnNuovoCap = fixture::record(
    {"022035", "CALLIANO", "TN", "TRENTO", "TRENTINO-ALTO", "0464", "38099", "B419", "2030"});
const QByteArray tnRinominato = fixture::record(
    {"022035", "CALLIANO TN", "TN", "TRENTO", "TRENTINO-ALTO", "0464", "38060", "B419", "2030"});
const QByteArray tnAltro = fixture::record(
    {"022036", "CALLIANO", "TN", "TRENTO", "TRENTINO-ALTO", "0464", "38061", "B420", "7"});

TabComuni tabella(const QByteArray& byte)
{
    TabComuni tab;
    tab.caricaDaByte(byte, qint16(byte.size() / RecComune::lunghezza));
    return tab;
}

// I testi del riquadro come li mostra la scelta della riga, con abitanti riscritti se non vuoto.
RecComune::Testi pannello(const RecComune& record, const QString& cap = {})
{
    RecComune::Testi testi;
    for (int c = 0; c < RecComune::numCampi; ++c)
        testi[size_t(c)] = record[Campo(c)].toString();
    if (!cap.isEmpty())
        testi[size_t(Campo::cap)] = cap;
    return testi;
}

} // namespace

void TestScelta::ritrova_data()
{
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<int>("scelta");
    QTest::addColumn<QString>("capScritto"); // vuoto: l'utente non ha toccato il CAP
    QTest::addColumn<QByteArray>("dopo");
    QTest::addColumn<int>("ritrovata"); // 0: persa
    QTest::addColumn<QList<Campo>>("dallArchivio");
    QTest::addColumn<QList<Campo>>("tenuti");

    const QList<Campo> nessuno;
    const QList<Campo> cap{Campo::cap};
    QTest::newRow("stessi byte, stessa riga")
        << roma + tn << 2 << "" << roma + tn + at << 2 << nessuno << nessuno;
    QTest::newRow("stessi byte, un'altra riga")
        << roma + tn << 2 << "" << tn << 1 << nessuno << nessuno;
    QTest::newRow("copie uguali: la stessa riga, se le ha ancora")
        << tn + tn << 2 << "" << at + tn + tn << 2 << nessuno << nessuno;
    QTest::newRow("copie uguali: altrimenti la prima")
        << tn + roma + tn << 3 << "" << tn + tn << 1 << nessuno << nessuno;
    QTest::newRow("cambiato altrove: l'unico con lo stesso comune e sigla")
        << roma + at + tn << 3 << "" << roma + tnNuovoCap + at << 2 << cap << nessuno;
    QTest::newRow("stesso nome, altra sigla: non conta")
        << at + tn << 2 << "" << at + tnNuovoCap << 2 << cap << nessuno;
    QTest::newRow("cambiato altrove e dall'utente: resta il suo")
        << roma + tn << 2 << "38000" << roma + tnNuovoCap << 2 << nessuno << cap;
    QTest::newRow("cambiato dal solo utente")
        << roma + tn << 2 << "38000" << roma + tn << 2 << nessuno << nessuno;
    QTest::newRow("rinominato altrove: perso")
        << roma + tn << 2 << "" << roma + tnRinominato << 0 << nessuno << nessuno;
    QTest::newRow("cancellato altrove: perso")
        << roma + tn << 2 << "" << roma << 0 << nessuno << nessuno;
    QTest::newRow("cambiato altrove fra due con lo stesso comune e sigla: perso")
        << tn + tnAltro << 1 << "" << tnAltro + tnNuovoCap << 0 << nessuno << nessuno;
}

void TestScelta::ritrova()
{
    QFETCH(QByteArray, prima);
    QFETCH(int, scelta);
    QFETCH(QString, capScritto);
    QFETCH(QByteArray, dopo);
    QFETCH(int, ritrovata);
    QFETCH(QList<Campo>, dallArchivio);
    QFETCH(QList<Campo>, tenuti);

    const TabComuni vecchia = tabella(prima);
    SceltaComune comune;
    comune.scegli(vecchia, scelta);
    const RecComune::Testi testi = pannello(vecchia.riga(scelta), capScritto);
    const TabComuni nuova = tabella(dopo);
    const SceltaComune::Ritrovata esito = comune.ritrova(nuova, testi);

    QCOMPARE(esito.persa, ritrovata == 0);
    QCOMPARE(comune.stato(), ritrovata ? Stato::valida : Stato::persa);
    QCOMPARE(comune.riga(), ritrovata);
    QCOMPARE(esito.dallArchivio, dallArchivio);
    QCOMPARE(esito.tenuti, tenuti);
    // Il messaggio nomina i campi che non sono più quelli mostrati prima, e la scelta persa.
    const QString descrizione = esito.descrizione(ritrovata ? nuova.riga(ritrovata) : RecComune());
    QCOMPARE(descrizione.isEmpty(), ritrovata && dallArchivio.isEmpty() && tenuti.isEmpty());
    if (!dallArchivio.isEmpty() || !tenuti.isEmpty())
        QVERIFY2(descrizione.contains(QStringLiteral("CAP (nell'archivio «38099»)")) ||
                     descrizione.contains(QStringLiteral("CAP «38099»")),
                 qPrintable(descrizione));

    // Persa, resta persa anche alle ricariche seguenti, senza ripeterlo; scelta di nuovo, vale.
    if (!ritrovata) {
        QVERIFY(!comune.ritrova(nuova, testi).persa);
        QCOMPARE(comune.stato(), Stato::persa);
        comune.scegli(nuova, 1);
        QCOMPARE(comune.stato(), Stato::valida);
    }
}

void TestScelta::soloICampiDellUtente()
{
    // Il record da scrivere prende dal riquadro i soli campi che l'utente ha cambiato rispetto al
    // record letto; gli altri vengono dalla riga della tabella, anche se il riquadro ne mostra
    // ancora il testo vecchio. Gli spazi ai lati non fanno un campo cambiato.
    const QByteArray conSpazi =
        fixture::record({"  5005", "ASTI", "AT", " ASTI", "PIEMONTE", "0141", "14100", "A479"});
    SceltaComune comune;
    comune.scegli(tabella(roma + conSpazi), 2);
    RecComune::Testi testi = pannello(RecComune::daByte(conSpazi));
    testi[size_t(Campo::abitanti)] = QStringLiteral(" 74348 ");
    QCOMPARE(campiDiversi(RecComune::daByte(conSpazi), testi), QList<Campo>{Campo::abitanti});

    const QByteArray altroCap =
        fixture::record({"  5005", "ASTI", "AT", " ASTI", "PIEMONTE", "0141", "14199", "A479"});
    QCOMPARE(comune.daScrivere(tabella(roma + altroCap), testi).inByte(),
             fixture::record(
                 {"5005", "ASTI", "AT", "ASTI", "PIEMONTE", "0141", "14199", "A479", "74348"}));
}

void TestScelta::rigaTolta()
{
    const TabComuni tab = tabella(roma + at + tn);
    SceltaComune comune;
    comune.scegli(tab, 3);
    comune.rigaTolta(1);
    QCOMPARE(comune.riga(), 2);
    comune.rigaTolta(2);
    QCOMPARE(comune.stato(), Stato::nessuna);
    QCOMPARE(comune.riga(), 0);
}

QTEST_GUILESS_MAIN(TestScelta)
#include "tst_scelta.moc"
