/*
 * Checks the sorted list that ModelloComuni keeps over a TabComuni, and the way ElencoComuni
 * paints it. The tests fill a table from records, build a model on it and compare the model's
 * order, an ordered list of table rows counted from 1, with a written-out result or a model built
 * afresh. Later changes are made on the table alone, so what is tested is how they reach the model
 * and which signals it sends: rows inserted or removed, data changed, or a full reset. The last
 * test grabs the view twice, with its own painting and with a standard delegate, and compares the
 * images.
 */
#include "archivio/tabcomuni.h"
#include "finestre/aspetto.h"
#include "finestre/elencocomuni.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

// Qt Test runs the private slots as tests, except those ending in _data: these fill the table of
// cases for the slot of the same name, which then runs once per case and reads its columns with
// QFETCH.
class TestElencoComuni : public QObject
{
    Q_OBJECT

private slots:
    void ordineIniziale();
    void ordineComeQString_data();
    void ordineComeQString();
    void unaRigaPerVolta_data();
    void unaRigaPerVolta();
    void primaDelCambiamento();
    void ricarica();
    void rigaRiscritta_data();
    void rigaRiscritta();
    void disegnoComeQuelloNormale_data();
    void disegnoComeQuelloNormale();
};

namespace {

// Builds a record from name and sigla alone, the two fields these tests look at. It goes through
// daTesti, so the name takes the form the record gives it; the tests read it back from a record or
// table rather than reuse the string passed in.
RecComune comune(const QString& nome, const QString& sigla)
{
    RecComune::Testi testi;
    testi[static_cast<int>(Campo::comune)] = nome;
    testi[static_cast<int>(Campo::sigla)] = sigla;
    return RecComune::daTesti(testi);
}

// Nome e sigla di ogni voce, nell'ordine dell'elenco, dalla riga che la voce dice di essere.
QStringList voci(const ModelloComuni& modello, const TabComuni& tab)
{
    // An entry is checked in two ways: the row it claims through ruoloRiga must hold the very name
    // it shows. On a mismatch the whole result is replaced by one message, so the caller's
    // QCOMPARE fails and prints it. The sigla comes from the table, not from the model, and so
    // tells namesakes apart.
    QStringList testi;
    for (int r = 0; r < modello.rowCount(); ++r) {
        const QModelIndex voce = modello.index(r);
        const int riga = voce.data(ModelloComuni::ruoloRiga).toInt();
        const QString nome = voce.data().toString();
        if (nome != tab.cella(riga, Campo::comune))
            return {QStringLiteral("la voce %1 non è la riga %2").arg(r).arg(riga)};
        // Names come out of the table at full width, so the trailing spaces go before joining: the
        // result reads "ROMA/RM".
        testi << senzaSpazi(nome) + u'/' + tab.cella(riga, Campo::sigla).toString();
    }
    return testi;
}

// Loads the whole table in one go from the records' bytes laid end to end. The count is narrowed
// to qint16, so a list must stay within 32767 records; the largest here has 3000. Calling it on a
// table that already has a model counts as a reload, which ricarica relies on.
void riempi(TabComuni& tab, const QList<RecComune>& righe)
{
    QByteArray byte;
    for (const RecComune& r : righe)
        byte += r.inByte();
    tab.caricaDaByte(byte, static_cast<qint16>(righe.size()));
}

// Out of order on purpose, with two namesakes in rows 2 and 4 and one lowercase name. The row
// numbers used in the tests below refer to these positions, counted from 1, so reordering the
// records would change the expected results.
const QList<RecComune> iniziali = {comune("ROMA", "RM"), comune("CALLIANO", "AT"),
                                   comune("TORINO", "TO"), comune("CALLIANO", "TN"),
                                   comune("asti", "AT")};

} // namespace

void TestElencoComuni::ordineIniziale()
{
    TabComuni tab;
    riempi(tab, iniziali);
    ModelloComuni modello(tab);
    QAbstractItemModelTester controllo(&modello,
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Per testo, maiuscole distinte (le minuscole dopo), a parità di nome nell'ordine di lista.
    QCOMPARE(voci(modello, tab),
             (QStringList{"CALLIANO/AT", "CALLIANO/TN", "ROMA/RM", "TORINO/TO", "asti/AT"}));
    // Table rows in list order: CALLIANO is in rows 2 and 4, ROMA in 1, TORINO in 3, asti in 5.
    QCOMPARE(modello.righe(), (std::vector<int>{2, 4, 1, 3, 5}));
}

void TestElencoComuni::ordineComeQString_data()
{
    QTest::addColumn<QStringList>("nomi");
    // Here the expected order is 4, 2, 5, 1, 3: MARCELLO comes before MARCO because E precedes O,
    // and equal names keep their row order.
    QTest::newRow("un prefisso comune a tutti")
        << QStringList{"SAN MARTINO", "SAN MARCO", "SAN MARTINO", "SAN MARCELLO", "SAN MARCO"};
    QTest::newRow("uguali nei primi caratteri dopo il prefisso")
        << QStringList{"SAN PIETRO IN CASALE", "SAN PIETRO IN CARIANO", "SAN PIETRO",
                       "SAN PIETRO IN CASALE", "SANTA"};
    QTest::newRow("tutti uguali") << QStringList{"ROMA", "ROMA", "ROMA"};
    QTest::newRow("tutti uguali a tutta larghezza")
        << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"};
    QTest::newRow("diversi solo nell'ultimo carattere")
        << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCE", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"};
    QTest::newRow("caratteri oltre 0xFF, accenti, minuscole")
        << QStringList{"\u20ACURO", "\u00FFA",     "ZETA",   "\u0152UVRE", "\u0160IBENIK",
                       "zeta",      "\u00C8 NATO", "E NATO", "\u00E8"};
    QTest::newRow("una riga") << QStringList{"ROMA"};

    // Molti nomi da poche lettere, con lunghi tratti uguali: tante chiavi uguali da risolvere.
    QStringList molti;
    const QString lettere = QStringLiteral("AB \u00C8\u20AC");
    // A fixed seed gives the same 3000 names on every run, so a failure can be repeated. The
    // unsigned product wraps modulo 2^32, which is well defined, and the shift takes the better
    // mixed high bits. Names are 19 characters long: 7 of prefix and 12 drawn from five letters.
    quint32 seme = 12345;
    for (int i = 0; i < 3000; ++i) {
        QString nome = QStringLiteral("COMUNE ");
        for (int c = 0; c < 12; ++c) {
            seme = seme * 1103515245u + 12345u;
            nome += lettere[int((seme >> 16) % quint32(lettere.size()))];
        }
        molti << nome;
    }
    QTest::newRow("3000 nomi generati") << molti;
}

void TestElencoComuni::ordineComeQString()
{
    QFETCH(QStringList, nomi);
    QList<RecComune> righe;
    for (const QString& nome : nomi)
        righe << comune(nome, QStringLiteral("XX"));
    TabComuni tab;
    riempi(tab, righe);
    const ModelloComuni modello(tab);

    // L'ordine atteso, con il confronto di QString sui nomi a tutta larghezza.
    std::vector<int> attese(static_cast<size_t>(nomi.size()));
    // Starts from 1, 2, 3... because the model speaks in table rows, hence the a - 1 when reading
    // the list. The sort must be stable: three rows named ROMA have to stay 1, 2, 3, and a plain
    // sort would not promise that.
    std::iota(attese.begin(), attese.end(), 1);
    std::stable_sort(attese.begin(), attese.end(), [&righe](int a, int b) {
        return righe[a - 1][Campo::comune].toString() < righe[b - 1][Campo::comune].toString();
    });
    QCOMPARE(modello.righe(), attese);
}

void TestElencoComuni::unaRigaPerVolta_data()
{
    // Steps run in order, and n is the row number at that moment, not in the starting table: after
    // "-1" the old row 2 is row 1. That is why five "-1" in a row empty the table.
    QTest::addColumn<QStringList>(
        "passi"); // "+NOME/SIGLA" aggiunge in fondo, "-n" toglie la riga n
    QTest::addColumn<QStringList>("atteso");

    QTest::newRow("un nome nuovo in mezzo")
        << QStringList{"+MILANO/MI"} << QStringList{"CALLIANO/AT", "CALLIANO/TN", "MILANO/MI",
                                                    "ROMA/RM",     "TORINO/TO",   "asti/AT"};
    QTest::newRow("un omonimo va dopo quelli che c'erano")
        << QStringList{"+CALLIANO/XX"} << QStringList{"CALLIANO/AT", "CALLIANO/TN", "CALLIANO/XX",
                                                      "ROMA/RM",     "TORINO/TO",   "asti/AT"};
    QTest::newRow("in testa e in coda")
        << QStringList{"+ABANO/PD", "+zeta/ZZ"}
        << QStringList{"ABANO/PD",  "CALLIANO/AT", "CALLIANO/TN", "ROMA/RM",
                       "TORINO/TO", "asti/AT",     "zeta/ZZ"};
    QTest::newRow("tolta la prima riga, le altre salgono")
        << QStringList{"-1"} << QStringList{"CALLIANO/AT", "CALLIANO/TN", "TORINO/TO", "asti/AT"};
    QTest::newRow("tolto il primo di due omonimi")
        << QStringList{"-2"} << QStringList{"CALLIANO/TN", "ROMA/RM", "TORINO/TO", "asti/AT"};
    QTest::newRow("tolta l'ultima riga")
        << QStringList{"-5"} << QStringList{"CALLIANO/AT", "CALLIANO/TN", "ROMA/RM", "TORINO/TO"};
    // Traced by rows: MILANO enters as row 6, "-3" takes out TORINO, CALLIANO/YY enters as row 6,
    // "-1" takes out ROMA, and "-2" then hits CALLIANO/TN, which has moved up from row 4 to 3 and
    // then to 2.
    QTest::newRow("aggiunte e tolte in fila")
        << QStringList{"+MILANO/MI", "-3", "+CALLIANO/YY", "-1", "-2"}
        << QStringList{"CALLIANO/AT", "CALLIANO/YY", "MILANO/MI", "asti/AT"};
    QTest::newRow("fino a vuoto e di nuovo uno")
        << QStringList{"-1", "-1", "-1", "-1", "-1", "+ROMA/RM"} << QStringList{"ROMA/RM"};
}

void TestElencoComuni::unaRigaPerVolta()
{
    QFETCH(QStringList, passi);
    QFETCH(QStringList, atteso);

    TabComuni tab;
    QList<RecComune> righe = iniziali;
    riempi(tab, righe);
    ModelloComuni modello(tab);
    // Attached before the steps, so it checks the model's consistency at every signal and fails
    // the running test by itself if one breaks the item model rules.
    QAbstractItemModelTester controllo(&modello,
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy rifatto(&modello, &QAbstractItemModel::modelReset);
    QSignalSpy inserite(&modello, &QAbstractItemModel::rowsInserted);
    QSignalSpy tolte(&modello, &QAbstractItemModel::rowsRemoved);

    for (const QString& passo : passi) {
        // Cleared at each step so the counts below concern one change only. The reset spy is left
        // alone and counts over the whole run.
        inserite.clear();
        tolte.clear();
        if (passo.startsWith(u'+')) {
            const QStringList parti = passo.mid(1).split(u'/');
            righe << comune(parti[0], parti[1]);
            tab.aggiungi(righe.last());
            QCOMPARE(inserite.size(), 1);
            QCOMPARE(tolte.size(), 0);
            // The signal's arguments are parent, first and last, so equal first and last mean that
            // one entry was inserted.
            QCOMPARE(inserite[0][1], inserite[0][2]); // una voce sola
        } else {
            const int riga = passo.mid(1).toInt();
            righe.removeAt(riga - 1);
            tab.togli(riga);
            QCOMPARE(tolte.size(), 1);
            QCOMPARE(inserite.size(), 0);
            QCOMPARE(tolte[0][1], tolte[0][2]);
        }
        // Sempre lo stesso elenco che si avrebbe rifacendolo da capo.
        const ModelloComuni daCapo(tab);
        QCOMPARE(modello.righe(), daCapo.righe());
    }
    // Adding or removing single rows must not go through a reset, by which an attached view would
    // lose its selection and current entry.
    QCOMPARE(rifatto.size(), 0);
    QCOMPARE(voci(modello, tab), atteso);
}

// Chi segue il modello legge ancora la voce che se ne va, con la sua riga, finché se ne va; e
// l'inserimento arriva quando la tabella non ha ancora la riga nuova.
void TestElencoComuni::primaDelCambiamento()
{
    TabComuni tab;
    riempi(tab, iniziali);
    ModelloComuni modello(tab);
    QStringList sentite;
    // The handlers read model and table inside the "about to" signals, which is the moment under
    // test; after the change the leaving entry could no longer be read.
    connect(&modello, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&](const QModelIndex&, int primo, int ultimo) {
                for (int voce = primo; voce <= ultimo; ++voce) {
                    const QModelIndex indice = modello.index(voce);
                    sentite << senzaSpazi(indice.data().toString()) + u'/' +
                                   indice.data(ModelloComuni::ruoloRiga).toString();
                }
            });
    connect(&modello, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [&](const QModelIndex&, int primo) {
                sentite << QStringLiteral("+%1 di %2").arg(primo).arg(tab.numComuni());
            });
    tab.togli(3);
    tab.togli(3);
    tab.aggiungi(comune("BARI", "BA"));
    // TORINO leaves as row 3. CALLIANO/TN then moves up from row 4 to 3, so the second call also
    // reports 3. BARI goes in at position 0 while the table still counts three rows.
    QCOMPARE(sentite, (QStringList{"TORINO/3", "CALLIANO/3", "+0 di 3"}));
    QCOMPARE(voci(modello, tab), (QStringList{"BARI/BA", "CALLIANO/AT", "ROMA/RM", "asti/AT"}));
}

void TestElencoComuni::ricarica()
{
    TabComuni tab;
    riempi(tab, iniziali);
    ModelloComuni modello(tab);
    QSignalSpy rifatto(&modello, &QAbstractItemModel::modelReset);
    // Reloading the table under a live model must give exactly one reset and a new order; no
    // second model is built.
    riempi(tab, {comune("TORINO", "TO"), comune("ASTI", "AT")});
    QCOMPARE(rifatto.size(), 1);
    QCOMPARE(voci(modello, tab), (QStringList{"ASTI/AT", "TORINO/TO"}));
}

void TestElencoComuni::rigaRiscritta_data()
{
    QTest::addColumn<int>("riga");
    QTest::addColumn<QString>("nome");
    // True when the rewritten row has to change place in the list. The model then resets;
    // otherwise it only reports changed data.
    QTest::addColumn<bool>("rifatto");
    QTest::addColumn<QStringList>("atteso");
    QTest::newRow("stesso nome, altra sigla: la voce resta")
        << 1 << "ROMA" << false
        << QStringList{"CALLIANO/AT", "CALLIANO/TN", "ROMA/XX", "TORINO/TO", "asti/AT"};
    // RONCO, like ROMA, falls between CALLIANO and TORINO, so the order of rows stays 2, 4, 1, 3,
    // 5.
    QTest::newRow("altro nome fra gli stessi vicini: la voce resta")
        << 1 << "RONCO" << false
        << QStringList{"CALLIANO/AT", "CALLIANO/TN", "RONCO/XX", "TORINO/TO", "asti/AT"};
    QTest::newRow("altro nome, prima nell'elenco")
        << 3 << "ALBA" << true
        << QStringList{"ALBA/XX", "CALLIANO/AT", "CALLIANO/TN", "ROMA/RM", "asti/AT"};
    // Namesakes are ordered by table row, so row 1 goes before rows 2 and 4, and the entry moves
    // from third place to first.
    QTest::newRow("omonimo di una riga dopo: resta prima di quella")
        << 1 << "CALLIANO" << true
        << QStringList{"CALLIANO/XX", "CALLIANO/AT", "CALLIANO/TN", "TORINO/TO", "asti/AT"};
}

void TestElencoComuni::rigaRiscritta()
{
    QFETCH(int, riga);
    QFETCH(QString, nome);
    QFETCH(bool, rifatto);
    QFETCH(QStringList, atteso);
    TabComuni tab;
    riempi(tab, iniziali);
    ModelloComuni modello(tab);
    QAbstractItemModelTester controllo(&modello,
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy rifatti(&modello, &QAbstractItemModel::modelReset);
    QSignalSpy cambiate(&modello, &QAbstractItemModel::dataChanged);
    tab.riempiRiga(riga, comune(nome, "XX"));
    QCOMPARE(voci(modello, tab), atteso);
    QCOMPARE(modello.righe(), ModelloComuni(tab).righe());
    // The two signals exclude each other: one reset and no dataChanged, or one dataChanged and no
    // reset.
    QCOMPARE(rifatti.size(), rifatto ? 1 : 0);
    QCOMPARE(cambiate.size(), rifatto ? 0 : 1);
}

void TestElencoComuni::disegnoComeQuelloNormale_data()
{
    QTest::addColumn<QString>("stato");
    QTest::newRow("nessuna voce scelta") << "riposo";
    QTest::newRow("una voce scelta, col fuoco") << "scelta";
    QTest::newRow("finestra non attiva, voce scelta") << "inattiva";
    QTest::newRow("elenco disattivato") << "disattivato";
    QTest::newRow("a metà dell'elenco, voci tagliate in alto e in basso") << "scorso";
    QTest::newRow("mouse sopra una voce") << "mouse";
}

// Le voci disegnate dall'elenco sono, punto per punto, quelle del disegno normale delle voci:
// nomi corti e lunghi fino ai 30 caratteri (accorciati con i puntini), accenti, minuscole,
// apostrofi, un nome fatto solo di spazi, nei vari stati dell'elenco.
void TestElencoComuni::disegnoComeQuelloNormale()
{
    QFETCH(QString, stato);
    QList<RecComune> righe;
    const QStringList nomi = {"ROMA",
                              "ABBAZIA (FINO AL 1947)",
                              "ACQUARICA DEL C (FINO AL 2019)",
                              "SAN GIORGIO DELLA RICHINVELDA",
                              "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                              "WWWWWWWWWWWWWWWWWWWW",
                              "FORL\u00CC",
                              "SANT'ANGELO",
                              "\u00C8 NATO QUI",
                              "citt\u00E0 minuscola",
                              "",
                              "A",
                              "\u20AC \u0152 \u0160 \u2122"};
    // Four rounds of the 13 names give 52 entries. The first uses the names as they are and the
    // others append 1, 2 or 3, so the blank name appears only once.
    for (int volta = 0; volta < 4; ++volta) {
        for (const QString& nome : nomi)
            righe << comune(volta ? nome + QString::number(volta) : nome, QStringLiteral("XX"));
    }
    TabComuni tab;
    riempi(tab, righe);
    ModelloComuni modello(tab);
    ElencoComuni elenco(&modello);
    elenco.setFont(aspetto::sansSerif(8.25));
    // Tutte le voci in vista, tranne quando si scorre; un colore del testo diverso per ogni stato
    // della finestra, e diverso da quello delle scritte fuori dall'elenco.
    elenco.resize(aspetto::twip(3255), stato == "scorso" ? 300 : 800);
    QPalette colori = elenco.palette();
    colori.setColor(QPalette::Active, QPalette::Text, QColor(0, 0, 0));
    colori.setColor(QPalette::Inactive, QPalette::Text, QColor(0, 0, 160));
    colori.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    colori.setColor(QPalette::WindowText, QColor(200, 0, 0));
    elenco.setPalette(colori);
    // Con un altro stile l'elenco lascia ogni voce al disegno normale.
    if (elenco.style()->name() != QLatin1String("fusion"))
        QSKIP("l'elenco disegna da sé le voci solo con lo stile Fusion");
    elenco.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elenco));
    elenco.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elenco));
    // Declared outside the if so that it stays open, and keeps the list's window inactive, until
    // both images have been taken.
    QWidget altraFinestra;
    if (stato == "inattiva") {
        altraFinestra.show();
        altraFinestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altraFinestra));
        QVERIFY(!elenco.isActiveWindow());
    }
    if (stato == "scelta" || stato == "inattiva") {
        elenco.setFocus();
        // Index 3 is the fourth entry in sorted order, not row 3 of the table.
        elenco.setCurrentIndex(modello.index(3));
    }
    if (stato == "disattivato")
        elenco.setEnabled(false);
    if (stato == "scorso")
        elenco.verticalScrollBar()->setValue(elenco.verticalScrollBar()->maximum() / 2 + 3);
    // visualRect answers in viewport coordinates, so the move is sent to the viewport. The list
    // must already be shown and laid out for the point to fall on the entry.
    if (stato == "mouse")
        QTest::mouseMove(elenco.viewport(), elenco.visualRect(modello.index(2)).center());

    // The list's own painting has to be grabbed before the delegate is replaced. Using the same
    // widget for both images keeps size, palette, focus, scrolling and selection equal, so a
    // difference can only come from how the entries are painted.
    const QImage disegno = elenco.viewport()->grab().toImage();
    QStyledItemDelegate normale;
    elenco.setItemDelegate(&normale);
    const QImage atteso = elenco.viewport()->grab().toImage();
    // Sizes are compared first because QCOMPARE prints both values, while the pixel comparison
    // below only says yes or no.
    QCOMPARE(disegno.size(), atteso.size());
    QVERIFY(disegno == atteso);
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestElencoComuni)
#include "tst_elencocomuni.moc"
