#include "caricamento.h"
#include "controlli.h"
#include "frminf.h"
#include "messaggifinti.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

RecComune comune(const QStringList& campi)
{
    RecComune::Testi testi;
    std::copy(campi.begin(), campi.end(), testi.begin());
    return RecComune::daTesti(testi);
}

QString largo(const QString& nome, int larghezza = 30)
{
    return nome.leftJustified(larghezza, u' ');
}

QStringList voci(const QComboBox* lista)
{
    QStringList testi;
    for (int i = 0; i < lista->count(); ++i)
        testi << lista->itemText(i);
    return testi;
}

} // namespace

class TestFrmINF : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void archivioVuoto();
    void elenchiAllApertura();
    void sceltaProvincia();
    void sceltaNellElenco_data();
    void sceltaNellElenco();
    void siglaAssenteDalleProvince();
    void codiceScrittoTastoPerTasto();
    void codiceAllaSceltaNellElenco();
    void giornoImpossibileMentreSiScrive();
    void altraProvinciaTieneIlCodice();

private:
    template <typename T> T* controllo(const char* nome) { return cerca<T>(form.get(), nome); }
    void creaForm();
    void clicNellElenco(const QString& nome, int quale = 0);
    void scegli(QComboBox* lista, const QString& testo);
    void compilaPersona();

    Archivio archivio;
    MessaggiFinti messaggi;
    std::unique_ptr<FrmINF> form;
};

void TestFrmINF::init()
{
    archivio = Archivio{};
    messaggi = MessaggiFinti{};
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
    form.reset();
}

void TestFrmINF::creaForm()
{
    form = std::make_unique<FrmINF>(archivio, messaggi);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestFrmINF::clicNellElenco(const QString& nome, int quale)
{
    ::clicNellElenco(controllo<QListView>("List1"), largo(nome), quale);
}

// Sceglie una voce come farebbe l'utente: il fuoco sulla lista e le frecce fino alla voce.
void TestFrmINF::scegli(QComboBox* lista, const QString& testo)
{
    const int indice = lista->findText(testo, Qt::MatchStartsWith);
    QVERIFY2(indice >= 0, qPrintable(testo));
    lista->setFocus();
    while (lista->currentIndex() < indice)
        QTest::keyClick(lista, Qt::Key_Down);
    while (lista->currentIndex() > indice)
        QTest::keyClick(lista, Qt::Key_Up);
}

void TestFrmINF::compilaPersona()
{
    QTest::keyClicks(controllo<QLineEdit>("Text1"), "Rossi");
    QTest::keyClicks(controllo<QLineEdit>("Text2"), "Mario");
    scegli(controllo<QComboBox>("Combo1"), "M");
    QTest::keyClicks(controllo<QLineEdit>("Text3"), "10");
    QTest::keyClicks(controllo<QLineEdit>("Text4"), "12");
    QTest::keyClicks(controllo<QLineEdit>("Text5"), "85");
}

void TestFrmINF::archivioVuoto()
{
    archivio.tabComuni.reimposta(0);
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
    QCOMPARE(voci(controllo<QComboBox>("Combo2")), (QStringList{"AT", "EE", "RM", "TN", "TO"}));
    QCOMPARE(controllo<QComboBox>("Combo2")->currentIndex(), -1);
    QCOMPARE(controllo<QComboBox>("Combo3")->count(), 0);

    QCOMPARE(vociDellElenco(controllo<QListView>("List1")),
             (QStringList{largo("ASTI"), largo("CALLIANO"), largo("CALLIANO"), largo("FRANCIA"),
                          largo("ROMA"), largo("TORINO")}));
    QCOMPARE(controllo<QLineEdit>("Text6")->maxLength(), 30);
    QCOMPARE(controllo<QLineEdit>("Text8")->maxLength(), 2);
    QCOMPARE(controllo<QLineEdit>("Text1")->maxLength(), 50);
}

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
    QTest::addColumn<QStringList>("pannello");

    QTest::newRow("ROMA") << "ROMA" << 0
                          << QStringList{"ROMA", "ROMA",    "RM",     "LAZIO", "00118",
                                         "06",   "2748109", "058091", "H501"};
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

    // I campi a tutta larghezza, spazi finali compresi.
    const char* campi[] = {"Text6",  "Text7",  "Text8",  "Text9", "Text10",
                           "Text11", "Text12", "Text13", "Text14"};
    const int larghezze[] = {30, 15, 2, 14, 5, 4, 7, 6, 4};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(controllo<QLineEdit>(campi[i])->text(), largo(pannello[i], larghezze[i]));

    QCOMPARE(controllo<QComboBox>("Combo2")->currentText(), pannello[2]);
    QCOMPARE(controllo<QComboBox>("Combo3")->currentText(), largo(nome));
}

void TestFrmINF::siglaAssenteDalleProvince()
{
    creaForm();
    clicNellElenco("ROMA");
    archivio.tabComuni.aggiungi(comune({"999001", "NUOVO", "ZZ", "NUOVA", "NUOVA"}));
    form->riempiElenco();
    clicNellElenco("NUOVO");
    QCOMPARE(controllo<QComboBox>("Combo2")->currentIndex(), -1);
    QCOMPARE(controllo<QComboBox>("Combo3")->count(), 0);
    QCOMPARE(controllo<QLineEdit>("Text8")->text(), QStringLiteral("ZZ"));
}

void TestFrmINF::codiceScrittoTastoPerTasto()
{
    creaForm();
    compilaPersona();
    scegli(controllo<QComboBox>("Combo2"), "TN");
    QVERIFY(controllo<QLineEdit>("Text15")->text().isEmpty());
    scegli(controllo<QComboBox>("Combo3"), "CALLIANO");
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10B419A"));

    // Il codice segue ogni cambiamento successivo.
    auto* text4 = controllo<QLineEdit>("Text4");
    text4->selectAll();
    QTest::keyClick(text4, Qt::Key_1);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85A10B419N"));
    QVERIFY(messaggi.ricevuti.isEmpty());
}

void TestFrmINF::codiceAllaSceltaNellElenco()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10H501O"));
    clicNellElenco("CALLIANO", 0);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), QStringLiteral("RSSMRA85T10B418Y"));
}

void TestFrmINF::giornoImpossibileMentreSiScrive()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text3 = controllo<QLineEdit>("Text3");
    text3->setFocus();
    text3->selectAll();
    QTest::keyClick(text3, Qt::Key_Backspace);
    QTest::keyClick(text3, Qt::Key_3);
    // "3" è un giorno possibile: nuovo codice, nessun messaggio.
    QVERIFY(messaggi.ricevuti.isEmpty());
    const QString codice = controllo<QLineEdit>("Text15")->text();
    QCOMPARE(codice, QStringLiteral("RSSMRA85T03H501T"));
    QTest::keyClick(text3, Qt::Key_5);
    QCOMPARE(messaggi.testi(), QStringList{"Il giorno non è corretto."});
    QCOMPARE(messaggi.ricevuti[0].titolo, QStringLiteral("ATTENZIONE"));
    QCOMPARE(messaggi.ricevuti[0].tipo, MessaggiFinti::Tipo::avviso);
    QCOMPARE(controllo<QLineEdit>("Text15")->text(), codice);
}

void TestFrmINF::altraProvinciaTieneIlCodice()
{
    creaForm();
    compilaPersona();
    clicNellElenco("ROMA");
    auto* text15 = controllo<QLineEdit>("Text15");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));

    scegli(controllo<QComboBox>("Combo2"), "TO");
    QCOMPARE(controllo<QComboBox>("Combo3")->currentIndex(), -1);
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));

    // Svuotare il cognome lascia il codice com'è.
    auto* text1 = controllo<QLineEdit>("Text1");
    text1->setFocus();
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Delete);
    scegli(controllo<QComboBox>("Combo3"), "TORINO");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10H501O"));
    QTest::keyClicks(text1, "Rossi");
    QCOMPARE(text15->text(), QStringLiteral("RSSMRA85T10L219G"));
}

QTEST_MAIN(TestFrmINF)
#include "tst_frminf.moc"
