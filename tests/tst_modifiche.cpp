/*
 * Tests inserting, modifying and deleting a municipality from the panel down to the bytes on disk.
 * A test fills the panel, presses a button, and then compares the recorded messages, the table in
 * memory, the list and the files lista, made of 87-byte records, and impost, which holds their
 * number. The helpers apri, compila, premi and scegliNellElenco have one version for the window
 * and one without it, so the same test bodies drive both. Before each row init creates a new
 * folder with three records and loads it. Faults on disk are simulated by replacing the file
 * factory of the archive after loading, and a second copy of the program by another Archivio on
 * the same folder.
 */
#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "finestre/elencocomuni.h"
#include "fixture.h"
#include "guasti.h"
#include "messaggifinti.h"
#include "perposizione.h"
#include "riletto.h"

#ifdef CON_FINESTRA
#include "controlli.h"
#include "finestre/frminf.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#else
#include "operazioni/riquadrocomuni.h"
#endif

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Le regole dei tre pulsanti del riquadro dei comuni. Senza CON_FINESTRA le prove chiamano i casi
// d'uso di RiquadroComuni con i testi dei campi tenuti qui, e l'elenco è il modello che segue la
// tabella; con CON_FINESTRA le stesse prove passano dalla finestra di lavoro vera, con tastiera e
// mouse, e in più ci sono quelle di ciò che fa soltanto la finestra.

using Tipo = MessaggiFinti::Tipo;

namespace {

// These texts are compared whole, so a change of wording in the program has to be repeated here.
// Some are shared by the rows for insertion and modification.
const QString erroreNome =
    QStringLiteral("Non c'è il nome del Comune, per cui non è possibile inserirlo nella lista.");
const QString erroreProvincia = QStringLiteral(
    "Non c'è il nome della provincia a cui appartiene il Comune, per cui non è possibile "
    "inserirlo nella lista.");
const QString erroreSigla = QStringLiteral(
    "La sigla della provincia non è esatta, per cui non è possibile inserirlo nella lista. "
    "Inserire due lettere.");
const QString erroreRegione = QStringLiteral(
    "Non c'è il nome della Regione a cui appartiene il Comune, per cui non è possibile "
    "inserirlo nella lista.");
const QString nonTrovatoModifica =
    QStringLiteral("Non ci sono, in archivio, Comuni con lo stesso nome di quello corrente.");
const QString nonTrovatoCancella =
    QStringLiteral("Il nome del Comune da cancellare non è mai stato salvato nell'elenco");

// I nove campi del riquadro, nell'ordine dei controlli Text6..Text14.
const char* const campiPannello[] = {"Text6",  "Text7",  "Text8",  "Text9", "Text10",
                                     "Text11", "Text12", "Text13", "Text14"};

#ifndef CON_FINESTRA
// Il campo del record del controllo TextN del riquadro.
Campo campoDi(const char* controllo)
{
    // Parallel to campiPannello: the same position in both arrays means the same field. Text8 is
    // at position 2 and gives Campo::sigla. Adding or moving a control means changing both.
    static constexpr Campo campi[] = {Campo::comune,   Campo::provincia,   Campo::sigla,
                                      Campo::regione,  Campo::cap,         Campo::prefisso,
                                      Campo::abitanti, Campo::codiceIstat, Campo::codiceCatastale};
    // Compares the characters, not the pointers, because callers pass their own string literals.
    const auto dove = std::find_if(std::begin(campiPannello), std::end(campiPannello),
                                   [&](const char* nome) { return qstrcmp(nome, controllo) == 0; });
    // An unknown name would give the end position and a read past the array, so it stops here in
    // debug builds.
    Q_ASSERT(dove != std::end(campiPannello));
    return campi[dove - std::begin(campiPannello)];
}
#endif

} // namespace

class TestModifiche : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every data row, not just around every test, so no row
    // sees the files or messages of another.
    void init();
    void cleanup();
    void controlliDelPannello_data();
    void controlliDelPannello();
    void rispostaNo_data();
    void rispostaNo();
    void inserimento_data();
    void inserimento();
    void omonimi_data();
    void omonimi();
    void nomeNonTrovato_data();
    void nomeNonTrovato();
    void modificaRiscriveTuttiICampi();
#ifdef CON_FINESTRA
    void modificaSenzaCambiamentiTieneIByte();
    void nuovoComune();
    void datiCopiatiAllInserimento_data();
    void datiCopiatiAllInserimento();
    void dopoOgniPulsante_data();
    void dopoOgniPulsante();
    void siglaNuovaFraLeProvince();
#endif
    void cancellaLUnicoRecord();
    void archivioPieno();
    void passoFallito_data();
    void passoFallito();
    void cancellazioneSenzaNumeroAggiornato();
    void altraCopia_data();
    void altraCopia();
    void altraCopiaCambiaIlScelto_data();
    void altraCopiaCambiaIlScelto();
    void ripristinoFallito();
    void fileInSolaLettura_data();
    void fileInSolaLettura();

private:
    // The numbers are those of the controls Command1, Command2 and Command3: the window version of
    // premi builds the name from them, so they can't be renumbered freely.
    enum Pulsante
    {
        cancella = 1,
        modifica = 2,
        inserisci = 3
    };
    QString file(const QString& nome) const
    {
        return cartella->filePath(nome);
    }
    // The number goes into impost as given and need not match the records in lista:
    // cancellaLUnicoRecord uses that to leave a record out of use.
    void apri(const QByteArray& lista, qint16 numero);
    // Scrive nel riquadro come farebbe l'utente; una voce mancante lascia il campo vuoto.
    void compila(const QStringList& testi);
    // Cancella il testo del campo e vi scrive quello dato.
    void riscrivi(const char* campo, const QString& testo);
    void premi(Pulsante pulsante);
    // The position counts from 0 among the entries with the same name, in the order of the list.
    void scegliNellElenco(const QString& nome, int quale);
    QStringList elenco() const;
    // Il testo del campo del riquadro.
    QString testo(const char* campo) const;
    // I nomi delle voci scelte nell'elenco.
    QStringList sceltiNellElenco() const;

    // Declaration order matters: members are destroyed from the last to the first, so the window
    // or the panel goes before the messages, the archive and the folder it was built on.
    std::unique_ptr<QTemporaryDir> cartella;
    Archivio archivio;
    MessaggiFinti messaggi;
    // What init wrote to lista; tests in which nothing may change compare the file with it.
    QByteArray listaIniziale;
#ifdef CON_FINESTRA
    template <typename T> T* controllo(const char* nome) const
    {
        return cerca<T>(form.get(), nome);
    }

    std::unique_ptr<FrmINF> form;
    // The last text sent by the window through its stato signal.
    QString rigaStato;
#else
    // The list model and the panel are separate objects here; both are built on the archive, and
    // the model follows its table.
    std::unique_ptr<ModelloComuni> modello;
    std::unique_ptr<RiquadroComuni> riquadro;
    RecComune::Testi campi; // i testi del riquadro, nell'ordine dei campi del record
#endif
};

void TestModifiche::init()
{
    // Replacing the pointer deletes the previous folder with all its files, lock files included.
    cartella = std::make_unique<QTemporaryDir>();
    // Clears both the messages received and the answers prepared by the previous test.
    messaggi = MessaggiFinti{};
    // The order gives the row numbers the tests count on: ROMA is 1, the CALLIANO of Asti 2, the
    // one of Trento 3.
    listaIniziale = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
    apri(listaIniziale, 3);
}

#ifdef CON_FINESTRA
void TestModifiche::cleanup()
{
    // The window is closed here, before the next init replaces the folder and the messages it
    // works with.
    form.reset();
}

void TestModifiche::apri(const QByteArray& lista, qint16 numero)
{
    // The previous window goes first, because the archive it refers to is assigned anew below.
    form.reset();
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), fixture::impost(numero));
    // A fresh Archivio replaces every member, the file factory too: a test that simulates faults
    // has to set its factory again after calling apri.
    archivio = Archivio{cartella->path(), {}};
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    // Built after loading, so the window finds the table already filled.
    form = std::make_unique<FrmINF>(archivio, messaggi);
    rigaStato.clear();
    connect(form.get(), &FrmINF::stato, this, [this](const QString& testo) { rigaStato = testo; });
    form->show();
    // Focus and mouse clicks need a window that is actually on screen; without the wait the first
    // events could be lost.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestModifiche::compila(const QStringList& testi)
{
    // All nine fields are rewritten through the keyboard, so each of them counts as touched by the
    // user, even those left empty.
    for (int i = 0; i < 9; ++i)
        riscrivi(campiPannello[i], testi.value(i));
}

void TestModifiche::riscrivi(const char* nome, const QString& testo)
{
    // Uses key events rather than setText because QLineEdit reports textEdited just for changes
    // made by the user, and the window's behaviour depends on who wrote a value.
    auto* campo = controllo<QLineEdit>(nome);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, testo);
    // Catches a field that refuses or cuts part of the text, which would otherwise show up later
    // as a puzzling difference in the record.
    QCOMPARE(campo->text(), testo);
}

void TestModifiche::premi(Pulsante pulsante)
{
    // For example inserisci, which is 3, gives Command3. The QByteArray is kept in a variable so
    // that constData() stays valid during the search.
    const QByteArray nome = "Command" + QByteArray::number(pulsante);
    QTest::mouseClick(controllo<QPushButton>(nome.constData()), Qt::LeftButton);
}

void TestModifiche::scegliNellElenco(const QString& nome, int quale)
{
    // The entries show the name at its full 30 characters, so the searched text is padded to
    // match.
    clicNellElenco(controllo<QListView>("List1"), nome.leftJustified(30, u' '), quale);
}

QStringList TestModifiche::elenco() const
{
    QStringList nomi;
    // The padding of the entries is removed so that tests can compare plain names.
    for (const QString& voce : vociDellElenco(controllo<QListView>("List1")))
        nomi << voce.trimmed();
    return nomi;
}

QString TestModifiche::testo(const char* campo) const
{
    return controllo<QLineEdit>(campo)->text();
}

QStringList TestModifiche::sceltiNellElenco() const
{
    QStringList nomi;
    for (const QModelIndex& voce :
         controllo<QListView>("List1")->selectionModel()->selectedIndexes())
        nomi << voce.data().toString().trimmed();
    return nomi;
}

#else
void TestModifiche::cleanup()
{
    // The panel is released before the list model, the reverse of the order in which apri creates
    // them.
    riquadro.reset();
    modello.reset();
}

void TestModifiche::apri(const QByteArray& lista, qint16 numero)
{
    riquadro.reset();
    modello.reset();
    fixture::scrivi(file("lista"), lista);
    fixture::scrivi(file("impost"), fixture::impost(numero));
    archivio = Archivio{cartella->path(), {}};
    QVERIFY(caricaArchivio(archivio, [](const Esito&) { return false; }));
    modello = std::make_unique<ModelloComuni>(archivio.tabComuni);
    riquadro = std::make_unique<RiquadroComuni>(archivio, messaggi);
    // An emptied panel, as after opening the window; otherwise the texts of the previous opening
    // would remain.
    campi = {};
    // Dopo una ricarica il riquadro riprende i campi cambiati altrove.
    connect(riquadro.get(), &RiquadroComuni::ritrovato, this,
            [this](const QList<Campo>& daRiprendere, const RecComune& record) {
                // Stands in for the window: the panel object names the fields to take back from
                // the record, and the others keep what the user wrote.
                for (const Campo campo : daRiprendere)
                    campi[static_cast<size_t>(campo)] = senzaSpazi(record[campo]).toString();
            });
}

void TestModifiche::compila(const QStringList& testi)
{
    for (int i = 0; i < 9; ++i)
        riscrivi(campiPannello[i], testi.value(i));
}

void TestModifiche::riscrivi(const char* nome, const QString& testo)
{
    // The texts are stored in the order of the record, not in that of the controls, so the control
    // name goes through campoDi first.
    campi[static_cast<size_t>(campoDi(nome))] = testo;
}

void TestModifiche::premi(Pulsante pulsante)
{
    // The casts in the tests turn the integers of the data rows back into this enum; each value
    // calls one operation with the texts as they stand.
    switch (pulsante) {
    case inserisci:
        riquadro->inserisci(campi);
        break;
    case modifica:
        riquadro->modifica(campi);
        break;
    case cancella:
        riquadro->cancella(campi);
        break;
    }
}

void TestModifiche::scegliNellElenco(const QString& nome, int quale)
{
    // La voce quale (da 0) fra quelle con il nome; il riquadro mostra poi il suo record.
    int trovate = 0;
    for (const int riga : modello->righe()) {
        // The counter grows just for entries with the right name, because || stops at the first
        // true part. Asked for position 1 of CALLIANO, the first match compares 0 with 1 and is
        // skipped, the second compares 1 with 1 and is chosen.
        if (archivio.tabComuni.valore(riga, Campo::comune) != nome || trovate++ != quale)
            continue;
        // The panel object is told of the choice before the fields are filled, just as choosing an
        // entry in the list does both things.
        riquadro->scegli(riga);
        const RecComune record = archivio.tabComuni.riga(riga);
        // Copies every field of the record without its padding, so that an operation pressed right
        // after sees the values as the panel would show them.
        for (size_t i = 0; i < campi.size(); ++i)
            campi[i] = senzaSpazi(record[static_cast<Campo>(i)]).toString();
        return;
    }
    // QFAIL marks the test as failed but returns from this helper only: the calling test goes on
    // to its next line.
    QFAIL(qPrintable(QStringLiteral("nessuna voce %1 di %2 nell'elenco").arg(quale).arg(nome)));
}

QStringList TestModifiche::elenco() const
{
    QStringList nomi;
    // The rows of the model follow the order of the list, which is alphabetical, not that of the
    // records in the file.
    for (int voce = 0; voce < modello->rowCount(); ++voce)
        nomi << modello->index(voce).data().toString().trimmed();
    return nomi;
}

QString TestModifiche::testo(const char* campo) const
{
    return campi[static_cast<size_t>(campoDi(campo))];
}

QStringList TestModifiche::sceltiNellElenco() const
{
    // When nothing is chosen the index is not valid and the result is an empty list, the same
    // answer as an empty selection in the window.
    const QModelIndex voce = modello->voceDi(riquadro->scelta().riga());
    return voce.isValid() ? QStringList{voce.data().toString().trimmed()} : QStringList{};
}

#endif

// The rows list panel texts in the order of the controls: name, province, its two letters, region.
// Missing entries are empty fields.
void TestModifiche::controlliDelPannello_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QStringList>("pannello");
    QTest::addColumn<QString>("messaggio");

    const QStringList pieno{"NUOVO", "PROVA", "PR", "REGIONE"};
    QTest::newRow("inserisci senza nome")
        << int(inserisci) << QStringList{"", "PROVA", "PR", "R"} << erroreNome;
    QTest::newRow("inserisci senza provincia")
        << int(inserisci) << QStringList{"NUOVO", "", "PR", "R"} << erroreProvincia;
    // One letter and no letters give the same message: the check asks for exactly two characters.
    QTest::newRow("inserisci con sigla di una lettera")
        << int(inserisci) << QStringList{"NUOVO", "PROVA", "P", "R"} << erroreSigla;
    QTest::newRow("inserisci con sigla vuota")
        << int(inserisci) << QStringList{"NUOVO", "PROVA", "", "R"} << erroreSigla;
    QTest::newRow("inserisci senza regione")
        << int(inserisci) << QStringList{"NUOVO", "PROVA", "PR", ""} << erroreRegione;
    // With every field empty several checks would fail; the message expected is that of the name.
    QTest::newRow("inserisci, il nome si controlla per primo")
        << int(inserisci) << QStringList{} << erroreNome;
    QTest::newRow("modifica senza nome")
        << int(modifica) << QStringList{"", "PROVA", "PR", "R"}
        << QStringLiteral("Non è stato indicato il nome del Comune.");
    QTest::newRow("modifica senza provincia")
        << int(modifica) << QStringList{"ROMA", "", "PR", "R"} << erroreProvincia;
    QTest::newRow("modifica con sigla di una lettera")
        << int(modifica) << QStringList{"ROMA", "ROMA", "R", "R"} << erroreSigla;
    QTest::newRow("modifica senza regione")
        << int(modifica) << QStringList{"ROMA", "ROMA", "RM", ""} << erroreRegione;
    // Deletion identifies a record by name, so the name is the field it insists on; the rest of
    // the panel is filled here to show that it makes no difference.
    QTest::newRow("cancella senza nome")
        << int(cancella) << QStringList{"", "ROMA", "RM", "LAZIO"}
        << QStringLiteral("Per riconoscere e cancellare un Comune dall'elenco c'è bisogno di "
                          "inserire il nome esatto.");
}

void TestModifiche::controlliDelPannello()
{
    QFETCH(int, pulsante);
    QFETCH(QStringList, pannello);
    QFETCH(QString, messaggio);
    compila(pannello);
    premi(Pulsante(pulsante));
    // A single message means that the checks come before the confirmation: the user is not asked
    // to confirm something that can't be done.
    QCOMPARE(messaggi.testi(), QStringList{messaggio});
    QCOMPARE(messaggi.ricevuti[0].tipo, Tipo::avviso);
    QCOMPARE(messaggi.ricevuti[0].titolo, QStringLiteral("ATTENZIONE"));
    // Both files are compared byte for byte, the number of records included.
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
}

void TestModifiche::rispostaNo_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("domanda");
    // Each operation has its own title and question, and the test compares both literally.
    QTest::newRow("inserisci")
        << int(inserisci) << "Conferma di inserimento"
        << "Sei sicuro di voler modificare la lista inserendo questo Comune?";
    QTest::newRow("modifica")
        << int(modifica) << "Conferma di modifica"
        << "Sei sicuro di voler modificare la lista modificando i dati di questo Comune?";
    QTest::newRow("cancella") << int(cancella) << "Conferma di cancellazione"
                              << "Sei sicuro di voler cancellare il Comune dall'elenco?";
}

void TestModifiche::rispostaNo()
{
    QFETCH(int, pulsante);
    QFETCH(QString, titolo);
    QFETCH(QString, domanda);
    // Valid data for an existing record, so that none of the three operations is stopped by the
    // checks before it asks.
    compila({"ROMA", "ROMA", "RM", "LAZIO", "00100"});
    // The fake takes its answers from this list. Tests that leave it empty see the operation
    // carried out, so an answer not given here counts as yes.
    messaggi.risposte = {false};
    premi(Pulsante(pulsante));
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, Tipo::conferma);
    QCOMPARE(messaggi.ricevuti[0].titolo, titolo);
    QCOMPARE(messaggi.ricevuti[0].testo, domanda);
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
    QCOMPARE(archivio.numComuni(), qint16(3));
    // The list is sorted by name, while the file still begins with ROMA.
    QCOMPARE(elenco(), (QStringList{"CALLIANO", "CALLIANO", "ROMA"}));
}

void TestModifiche::inserimento_data()
{
    QTest::addColumn<QStringList>("pannello");
    QTest::addColumn<QByteArray>("record");
    // The panel and the record order the fields differently: the record starts with the ISTAT code
    // and ends with the inhabitants, so the two lists can't be compared position by position.
    QTest::newRow("tutti i campi")
        << QStringList{"ASTI", "ASTI", "AT", "PIEMONTE", "14100", "0141", "74348", "005005", "A479"}
        << fixture::record(
               {"005005", "ASTI", "AT", "ASTI", "PIEMONTE", "0141", "14100", "A479", "74348"});
    // A space and a letter are two characters and pass the check; the space is removed when
    // saving, so the record holds a lone A.
    QTest::newRow("sigla di uno spazio e una lettera")
        << QStringList{"ASTI", "ASTI", " A", "PIEMONTE"}
        << fixture::record({"", "ASTI", "A", "ASTI", "PIEMONTE"});
    QTest::newRow("sigla di due cifre") << QStringList{"ASTI", "ASTI", "12", "PIEMONTE"}
                                        << fixture::record({"", "ASTI", "12", "ASTI", "PIEMONTE"});
    // Spaces are not an empty text, so the checks let them through; once trimmed every field is
    // blank, and a whole record of 87 spaces is written.
    QTest::newRow("campi di soli spazi")
        << QStringList{"   ", " ", "  ", "  "} << QByteArray(87, ' ');
    // Spaces are removed on both sides before a field is padded to its width: the ISTAT code typed
    // with a leading space is stored as 5005 from the first byte.
    QTest::newRow("spazi ai lati tolti")
        << QStringList{"  ASTI ", " ASTI", "AT", "PIEMONTE ", "", "", "", " 5005", "A47 "}
        << fixture::record({"5005", "ASTI", "AT", "ASTI", "PIEMONTE", "", "", "A47"});
}

void TestModifiche::inserimento()
{
    QFETCH(QStringList, pannello);
    QFETCH(QByteArray, record);
    compila(pannello);
    premi(inserisci);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, Tipo::conferma);

    // A new record is appended, so the existing ones keep their bytes and row numbers.
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale + record);
    // Written out as bytes, independently of the fixture that builds impost elsewhere: the last
    // two hold the new count, 4, as a 16-bit number with the low byte first.
    QCOMPARE(fixture::leggi(file("impost")), QByteArray("\x02\x00\x04\x00", 4));
    QCOMPARE(archivio.numComuni(), qint16(4));
    // The table in memory has to hold the same bytes as the file without being reloaded.
    QCOMPARE(archivio.tabComuni.riga(4).inByte(), record);
    // The name takes the 30 bytes after the first 6. Trimming it makes the row of spaces look for
    // an empty name in the list.
    QVERIFY(elenco().contains(senzaSpazi(QString::fromLatin1(record.mid(6, 30)))));
    QCOMPARE(elenco().size(), 4);
}

void TestModifiche::omonimi_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<int>("sceltoNellElenco"); // -1: nome scritto a mano
    QTest::addColumn<QByteArray>("listaAttesa");

    const QByteArray roma = fixture::roma();
    const QByteArray at = fixture::callianoAt();
    const QByteArray tn = fixture::callianoTn();
    // The record that a modification has to produce from the panel filled in omonimi(), whichever
    // CALLIANO it replaces.
    const QByteArray nuovo = fixture::record({"", "CALLIANO", "XX", "NUOVA", "NUOVA"});
    // With a name written by hand there is no row to go by: modification takes the last record
    // with that name, here the third.
    QTest::newRow("modifica di un nome scritto: l'ultimo")
        << int(modifica) << -1 << roma + at + nuovo;
    // Deletion, on the other hand, takes the first record with the written name, so the CALLIANO
    // of Asti goes and that of Trento remains.
    QTest::newRow("cancella di un nome scritto: il primo") << int(cancella) << -1 << roma + tn;
    // Once an entry has been chosen from the list the operation acts on exactly that record,
    // against the rule for written names: modification replaces the first CALLIANO and deletion
    // can remove the second.
    QTest::newRow("modifica del primo scelto nell'elenco")
        << int(modifica) << 0 << roma + nuovo + tn;
    QTest::newRow("modifica del secondo scelto nell'elenco")
        << int(modifica) << 1 << roma + at + nuovo;
    QTest::newRow("cancella del primo scelto nell'elenco") << int(cancella) << 0 << roma + tn;
    QTest::newRow("cancella del secondo scelto nell'elenco") << int(cancella) << 1 << roma + at;
}

void TestModifiche::omonimi()
{
    QFETCH(int, pulsante);
    QFETCH(int, sceltoNellElenco);
    QFETCH(QByteArray, listaAttesa);
    // For a name written by hand ROMA is chosen first. The remembered choice then has a different
    // name from the one in the panel, and the operation must not act on it.
    if (sceltoNellElenco >= 0)
        scegliNellElenco("CALLIANO", sceltoNellElenco);
    else
        scegliNellElenco("ROMA", 0);
    compila({"CALLIANO", "NUOVA", "XX", "NUOVA"});
    premi(Pulsante(pulsante));
    QCOMPARE(messaggi.ricevuti.size(), 1);

    // Every record takes 87 bytes: two remaining records make 174 bytes and a count of 2.
    const qint16 numero = static_cast<qint16>(listaAttesa.size() / 87);
    QCOMPARE(fixture::leggi(file("lista")), listaAttesa);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(numero));
    QCOMPARE(archivio.numComuni(), numero);
    // Table rows start from 1 and file positions from 0, so row 2 is compared with the bytes from
    // 87 onwards.
    for (int i = 1; i <= numero; ++i)
        QCOMPARE(archivio.tabComuni.riga(i).inByte(), listaAttesa.mid((i - 1) * 87, 87));
    QCOMPARE(elenco().size(), int(numero));
    // No file named canc may remain in the folder after the operation.
    QVERIFY(!QFile::exists(file("canc")));
}

void TestModifiche::nomeNonTrovato_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("messaggio");
    // The search distinguishes capitals: roma doesn't find ROMA, and the record must not be
    // touched.
    QTest::newRow("modifica in minuscolo") << int(modifica) << "roma" << nonTrovatoModifica;
    QTest::newRow("cancella in minuscolo") << int(cancella) << "Roma" << nonTrovatoCancella;
    QTest::newRow("modifica di un nome assente") << int(modifica) << "MILANO" << nonTrovatoModifica;
    QTest::newRow("cancella di un nome assente") << int(cancella) << "MILANO" << nonTrovatoCancella;
}

void TestModifiche::nomeNonTrovato()
{
    QFETCH(int, pulsante);
    QFETCH(QString, nome);
    QFETCH(QString, messaggio);
    compila({nome, "ROMA", "RM", "LAZIO"});
    premi(Pulsante(pulsante));
    // Prima la conferma, poi la ricerca.
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QCOMPARE(messaggi.ricevuti[0].tipo, Tipo::conferma);
    QCOMPARE(messaggi.ricevuti[1].testo, messaggio);
    // The answer was yes, but with no record found neither file may be rewritten differently.
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
}

void TestModifiche::modificaRiscriveTuttiICampi()
{
    scegliNellElenco("ROMA", 0);
    // The spaces typed before the values have to disappear, and shorter codes are stored as
    // written: 58091 isn't completed with a zero.
    compila(
        {" ROMA", "  ROMA CAPITALE", "RM", " LAZIO", "00100", "06", "2800000", " 58091", " H50"});
    premi(modifica);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    const QByteArray nuovo = fixture::record(
        {"58091", "ROMA", "RM", "ROMA CAPITALE", "LAZIO", "06", "00100", "H50", "2800000"});
    // The record is replaced where it stands, so the other two keep their position and bytes.
    QCOMPARE(fixture::leggi(file("lista")), nuovo + fixture::callianoAt() + fixture::callianoTn());
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
    QCOMPARE(archivio.tabComuni.riga(1).inByte(), nuovo);
}

#ifdef CON_FINESTRA
void TestModifiche::modificaSenzaCambiamentiTieneIByte()
{
    // Il riquadro mostra i valori senza spazi di riempimento; nel file tornano a tutta larghezza.
    scegliNellElenco("CALLIANO", 1);
    // The panel shows the region without its padding, which is what makes the round trip below
    // worth checking.
    QCOMPARE(controllo<QLineEdit>("Text9")->text(), QStringLiteral("TRENTINO-ALTO"));
    premi(modifica);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    // Confirming without having changed anything still goes through a write, and the result has to
    // be identical to the original bytes.
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale);
    QCOMPARE(archivio.tabComuni.riga(3).inByte(), fixture::callianoTn());
}

void TestModifiche::nuovoComune()
{
    scegliNellElenco("ROMA", 0);
    // Command4 empties the panel without asking anything and without touching the files.
    QTest::mouseClick(controllo<QPushButton>("Command4"), Qt::LeftButton);
    for (const char* nome : campiPannello)
        QVERIFY2(controllo<QLineEdit>(nome)->text().isEmpty(), nome);
    // The cursor has to be in the name field, because the test types there through the focused
    // widget.
    QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>("Text6"));
    QVERIFY(messaggi.ricevuti.isEmpty());
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale);

    // Scritto da capo, il comune nuovo entra senza domande sui dati di ROMA.
    QTest::keyClicks(QApplication::focusWidget(), "NUOVO");
    for (const auto& [nome, testo] :
         {std::pair{"Text7", "PROVA"}, std::pair{"Text8", "PR"}, std::pair{"Text9", "REGIONE"}})
        QTest::keyClicks(controllo<QLineEdit>(nome), testo);
    premi(inserisci);
    // Just the confirmation arrives: emptying the panel also forgets that its values came from
    // ROMA. datiCopiatiAllInserimento covers the case in which they are remembered.
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].titolo, QStringLiteral("Conferma di inserimento"));
    QCOMPARE(archivio.tabComuni.riga(4).inByte(),
             fixture::record({"", "NUOVO", "PR", "PROVA", "REGIONE"}));
}

void TestModifiche::datiCopiatiAllInserimento_data()
{
    QTest::addColumn<QStringList>("scritti"); // campo=testo, scritti dopo la scelta di ROMA
    QTest::addColumn<QString>("domanda");     // vuota: nessuna domanda sui dati copiati
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<QByteArray>("record"); // vuoto: niente inserito

    // The question names just the data proper to one municipality. Province, its letters and
    // region aren't listed, since a new place can share them with the one it was copied from.
    const QString tutti = QStringLiteral("Alcuni dati vengono dal comune ROMA: CAP, Codice "
                                         "catastale, Codice ISTAT, Numero di abitanti, Prefisso "
                                         "telefonico. Inserire lo stesso?");
    // Changing the name alone leaves all five values as copied, and a No stops everything before
    // the usual confirmation.
    QTest::newRow("solo il nome, No")
        << QStringList{"Text6=NUOVA ROMA"} << tutti << false << QByteArray();
    QTest::newRow("solo il nome, Sì")
        << QStringList{"Text6=NUOVA ROMA"} << tutti << true
        << fixture::record(
               {"058091", "NUOVA ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "2748109"});
    // A field that was rewritten is no longer considered copied, and neither is one that was
    // emptied, such as the CAP: just the two untouched fields remain in the question.
    QTest::newRow("codici riscritti, CAP vuotato")
        << QStringList{"Text6=PAESE NUOVO", "Text10=", "Text13=058999", "Text14=Z999"}
        << QStringLiteral("Alcuni dati vengono dal comune ROMA: Numero di abitanti, Prefisso "
                          "telefonico. Inserire lo stesso?")
        << true
        << fixture::record(
               {"058999", "PAESE NUOVO", "RM", "ROMA", "LAZIO", "06", "", "Z999", "2748109"});
    // Lo stesso valore scritto di nuovo è scelto dall'utente; la provincia si tiene di proposito.
    QTest::newRow("tutti i dati propri scritti")
        << QStringList{"Text6=PAESE NUOVO", "Text10=00118", "Text11=",
                       "Text12=5",          "Text13=",      "Text14=Z999"}
        << QString() << true
        << fixture::record({"", "PAESE NUOVO", "RM", "ROMA", "LAZIO", "", "00118", "Z999", "5"});
}

void TestModifiche::datiCopiatiAllInserimento()
{
    QFETCH(QStringList, scritti);
    QFETCH(QString, domanda);
    QFETCH(bool, risposta);
    QFETCH(QByteArray, record);

    scegliNellElenco("ROMA", 0);
    // Each entry is split at the first equals sign: Text13=058999 gives the control and its new
    // text, while Text10= gives an empty text, that is, a field cleared by the user.
    for (const QString& scritto : scritti) {
        const QString nome = scritto.section(u'=', 0, 0);
        auto* campo = controllo<QLineEdit>(nome.toLatin1().constData());
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, scritto.section(u'=', 1));
    }
    // One answer is prepared. When both questions appear it goes to the first, and the
    // confirmation gets the yes of an exhausted list.
    messaggi.risposte = {risposta};
    premi(inserisci);

    // The expected order is the question about copied data and then the confirmation; after a No
    // the second one must not appear.
    QStringList attese;
    if (!domanda.isEmpty())
        attese << domanda;
    if (risposta)
        attese << QStringLiteral(
            "Sei sicuro di voler modificare la lista inserendo questo Comune?");
    QCOMPARE(messaggi.testi(), attese);
    if (!domanda.isEmpty()) {
        QCOMPARE(messaggi.ricevuti[0].titolo, QStringLiteral("Conferma di inserimento"));
        // The cautious default: pressing Enter without reading must not insert data copied from
        // another place.
        QCOMPARE(messaggi.ricevuti[0].predefinito, Messaggi::Predefinito::no);
    }
    // In the row answered with No the record is empty, so the same comparison demands an unchanged
    // file.
    QCOMPARE(fixture::leggi(file("lista")), listaIniziale + record);
    QCOMPARE(archivio.numComuni(), qint16(record.isEmpty() ? 3 : 4));
}

void TestModifiche::dopoOgniPulsante_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QString>("sceltaInList1"); // vuota: nessuna voce scelta

    QTest::newRow("inserisci") << int(inserisci) << "Comune PAESE NUOVO inserito."
                               << "PAESE NUOVO";
    QTest::newRow("modifica") << int(modifica) << "Comune CALLIANO modificato."
                              << "CALLIANO";
    // The deleted entry leaves no neighbour chosen in its place, so that a second press can't act
    // on a record the user didn't pick.
    QTest::newRow("cancella") << int(cancella) << "Comune CALLIANO cancellato."
                              << "";
}

void TestModifiche::dopoOgniPulsante()
{
    QFETCH(int, pulsante);
    QFETCH(QString, stato);
    QFETCH(QString, sceltaInList1);

    // Un archivio lungo, con CALLIANO e il comune nuovo in fondo: devono venire a vista.
    QByteArray lista;
    // Four-digit numbers, from 1000 to 1299, keep the alphabetical order equal to the numerical
    // one, and the names all come before CALLIANO.
    for (int i = 0; i < 300; ++i)
        lista += fixture::record({"", "ABETONE " + QByteArray::number(1000 + i), "XX", "P", "R"});
    lista += fixture::callianoAt() + fixture::callianoTn();
    apri(lista, 302);
    auto* list1 = controllo<QListView>("List1");
    list1->scrollToTop();
    scegliNellElenco("CALLIANO", 1);
    // Choosing the entry has scrolled the list down to it; going back to the top means that its
    // visibility at the end is due to the button pressed.
    list1->scrollToTop();
    // Modification and deletion work on the CALLIANO just chosen, with the panel filled by the
    // choice.
    if (pulsante == inserisci)
        compila({"PAESE NUOVO", "PROVA", "PR", "REGIONE"});
    premi(Pulsante(pulsante));

    QCOMPARE(rigaStato, stato);
    const QModelIndexList scelte = list1->selectionModel()->selectedIndexes();
    if (sceltaInList1.isEmpty()) {
        // After a deletion the check stops here: there is no entry left whose position could be
        // verified.
        QVERIFY(scelte.isEmpty());
        return;
    }
    QCOMPARE(scelte.size(), 1);
    QCOMPARE(scelte[0].data().toString().trimmed(), sceltaInList1);
    // The current entry, from which the arrow keys move, has to agree with the highlighted one.
    QCOMPARE(list1->currentIndex(), scelte[0]);
    // The whole rectangle of the entry has to be inside the visible area, not just a part of it.
    QVERIFY(list1->viewport()->rect().contains(list1->visualRect(scelte[0])));
    // La voce scelta è quella della riga scritta: Modifica e Cancella la ritrovano.
    const int riga = scelte[0].data(ModelloComuni::ruoloRiga).toInt();
    QCOMPARE(archivio.tabComuni.valore(riga, Campo::comune), sceltaInList1);
    // Row 302 is the second CALLIANO, the last of the 300 + 2 records: the selection must not jump
    // to the one with the same name.
    if (pulsante == modifica)
        QCOMPARE(riga, 302);
}

void TestModifiche::siglaNuovaFraLeProvince()
{
    auto* combo2 = controllo<QComboBox>("Combo2");
    QStringList prima;
    for (int i = 0; i < combo2->count(); ++i)
        prima << combo2->itemText(i);
    // The provinces come from the records, once each and in alphabetical order, although two of
    // the three records are both named CALLIANO.
    QCOMPARE(prima, (QStringList{"AT", "RM", "TN"}));
    // TN is at position 2 now and moves to 3 when BB is added before it: the choice has to be kept
    // by text, because keeping the position would show RM.
    combo2->setCurrentIndex(combo2->findText("TN"));

    compila({"PAESE NUOVO", "PROVA", "BB", "REGIONE"});
    premi(inserisci);
    QStringList dopo;
    for (int i = 0; i < combo2->count(); ++i)
        dopo << combo2->itemText(i);
    QCOMPARE(dopo, (QStringList{"AT", "BB", "RM", "TN"}));
    // Inserting a place adds its province to the choices but doesn't change the one being shown.
    QCOMPARE(combo2->currentText(), QStringLiteral("TN"));

    // Scelta dall'elenco, la nuova provincia si mostra come le altre.
    scegliNellElenco("PAESE NUOVO", 0);
    // Choosing an entry in the list, instead, moves both boxes to the province and name of that
    // record.
    QCOMPARE(combo2->currentText(), QStringLiteral("BB"));
    auto* combo3 = controllo<QComboBox>("Combo3");
    QCOMPARE(combo3->currentText().trimmed(), QStringLiteral("PAESE NUOVO"));
}
#endif

void TestModifiche::cancellaLUnicoRecord()
{
    // A canc file with other records is already in the folder, so the test also shows that an old
    // one doesn't get into the result.
    fixture::scrivi(file("canc"), fixture::callianoAt() + fixture::callianoTn());
    // Two records in lista but a count of 1: the second isn't in use. After the deletion the file
    // has to be empty, without bringing that record back.
    apri(fixture::roma() + fixture::callianoAt(), 1);
    compila({"ROMA", "ROMA", "RM", "LAZIO"});
    premi(cancella);
    QCOMPARE(messaggi.ricevuti.size(), 1);
    // Zero records is a valid state of the archive, in memory as in impost.
    QCOMPARE(archivio.numComuni(), qint16(0));
    QCOMPARE(elenco(), QStringList{});
    QCOMPARE(fixture::leggi(file("lista")), QByteArray());
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(0));
    QVERIFY(!QFile::exists(file("canc")));
    // Il riquadro tiene i dati del comune cancellato.
    QCOMPARE(testo("Text6"), QStringLiteral("ROMA"));
}

void TestModifiche::archivioPieno()
{
    QByteArray lista;
    // Fills the archive up to the limit of 9000 records; the names are numbered so that none is
    // repeated.
    for (int i = 0; i < 9000; ++i)
        lista += fixture::record({"", "COMUNE " + QByteArray::number(i), "XX", "P", "R"});
    apri(lista, 9000);
    compila({"NUOVO", "PROVA", "PR", "REGIONE"});
    premi(inserisci);
    // The limit is checked before asking: the one message is the warning, with no confirmation
    // ahead of it.
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(messaggi.ricevuti[0].tipo, Tipo::avviso);
    // The message has to tell the user what the limit is; the rest of its wording isn't fixed
    // here.
    QVERIFY(messaggi.ricevuti[0].testo.contains("9000"));
    QCOMPARE(fixture::leggi(file("lista")), lista);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(9000));
    QCOMPARE(archivio.numComuni(), qint16(9000));
}

void TestModifiche::passoFallito_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QByteArray>("listaDopo"); // i record in uso quando la modifica è fatta
    const QByteArray nuovo = fixture::record({"", "CALLIANO", "XX", "NUOVA", "NUOVA"});
    const QByteArray iniziale = fixture::roma() + fixture::callianoAt() + fixture::callianoTn();
    // The results follow the rules for written names checked in omonimi: insertion appends,
    // modification replaces the last CALLIANO and deletion removes the first.
    QTest::newRow("inserisci") << int(inserisci) << iniziale + nuovo;
    QTest::newRow("modifica") << int(modifica) << fixture::roma() + fixture::callianoAt() + nuovo;
    QTest::newRow("cancella") << int(cancella) << fixture::roma() + fixture::callianoTn();
}

void TestModifiche::passoFallito()
{
    // Ogni passo sui file, uno alla volta, fallisce una volta sola (una scrittura dopo averne
    // scritto metà): o l'utente sa che la modifica non è stata fatta e i file sono byte per
    // byte quelli di prima, o sa che è stata fatta con un avviso e l'archivio è quello nuovo.
    QFETCH(int, pulsante);
    QFETCH(QByteArray, listaDopo);
    FabbricaOsservata fabbrica;
    QStringList passi;
    // The first round has no faults and serves to collect the names of the steps in the order in
    // which they are carried out.
    fabbrica.annotaIn(passi);
    archivio.fabbrica = &fabbrica;
    compila({"CALLIANO", "NUOVA", "XX", "NUOVA"});
    premi(Pulsante(pulsante));
    QCOMPARE(messaggi.ricevuti.size(), 1);
    QCOMPARE(recordRiletti(cartella->path()), listaDopo);
    const QStringList tuttiIPassi = passi;
    // Guards the loop below: with few or no recorded steps it would pass while testing almost
    // nothing.
    QVERIFY2(tuttiIPassi.size() >= 8, qPrintable(tuttiIPassi.join(", ")));

    for (qsizetype guasto = 0; guasto < tuttiIPassi.size(); ++guasto) {
        const QString passo = tuttiIPassi[guasto];
        messaggi = MessaggiFinti{};
        // Every fault starts from newly written files and a newly loaded archive, otherwise the
        // damage of one round would reach the next.
        apri(listaIniziale, 3);
        // A copy of the table, not a reference, to compare with after the operation.
        const TabComuni prima = archivio.tabComuni;
        const QStringList elencoPrima = elenco();
        qsizetype contati = 0;
        // Returning false makes the step fail. With guasto equal to 2 the steps numbered 0 and 1
        // go through, the third fails, and the following ones, among them those that put the files
        // back, work again.
        fabbrica.osservatore = [&](const QString&) { return contati++ != guasto; };
        archivio.fabbrica = &fabbrica;

        compila({"CALLIANO", "NUOVA", "XX", "NUOVA"});
        premi(Pulsante(pulsante));
        // Proves that the chosen step was reached, so the fault really happened in this round.
        QVERIFY2(contati > guasto, qPrintable(passo));
        // The confirmation and one warning: a failure is always told, and told once.
        QCOMPARE(messaggi.ricevuti.size(), 2);
        const auto& errore = messaggi.ricevuti[1];
        QCOMPARE(errore.tipo, Tipo::avviso);
        QCOMPARE(errore.titolo, QStringLiteral("ATTENZIONE"));
        // A step is a verb, a space and a file name, so the text after the first space is the
        // file: scrivi impost gives impost. The detail has to name it and quote the cause.
        QVERIFY2(errore.dettaglio.contains(
                     QDir::toNativeSeparators(this->file(passo.section(' ', 1)))) &&
                     errore.dettaglio.contains("guasto simulato"),
                 qPrintable(passo + ": " + errore.dettaglio));
        QVERIFY2(!QFile::exists(this->file("canc")), qPrintable(passo));

        // First outcome: the change is in place and a later step failed. Files, table and list
        // must all show the new archive.
        if (errore.testo.contains(", ma l'ultimo passo non è riuscito")) {
            QVERIFY2(recordRiletti(cartella->path()) == listaDopo, qPrintable(passo));
            QCOMPARE(archivio.numComuni(), qint16(listaDopo.size() / 87));
            for (int i = 1; i <= archivio.numComuni(); ++i)
                QCOMPARE(archivio.tabComuni.riga(i).inByte(), listaDopo.mid((i - 1) * 87, 87));
            QCOMPARE(elenco().size(), int(archivio.numComuni()));
            continue;
        }
        // Second outcome: nothing was done. The start of the message has to say so, in one of the
        // forms used by the three operations and by the search.
        QVERIFY2(errore.testo.startsWith("Il Comune non è stato") ||
                     errore.testo.startsWith("I dati del Comune non sono stati") ||
                     errore.testo.startsWith("Non è stato possibile cercare"),
                 qPrintable(passo + ": " + errore.testo));
        QVERIFY2(fixture::leggi(this->file("lista")) == listaIniziale, qPrintable(passo));
        QVERIFY2(fixture::leggi(this->file("impost")) == fixture::impost(3), qPrintable(passo));
        // The table in memory must not run ahead of the files: it stays equal to the copy taken
        // before.
        QVERIFY(archivio.tabComuni == prima);
        QCOMPARE(elenco(), elencoPrima);
    }
}

void TestModifiche::cancellazioneSenzaNumeroAggiornato()
{
    // lista è già stata sostituita quando impost non si lascia scrivere: il comune è cancellato,
    // l'utente lo sa, e il prossimo caricamento trova l'archivio nuovo.
    FabbricaOsservata fabbrica;
    // Uses the name of the step, as recorded in passoFallito, and fails its first occurrence.
    fabbrica.falliscaUnaVolta(QStringLiteral("scrivi impost"));
    archivio.fabbrica = &fabbrica;
    compila({"CALLIANO", "ASTI", "AT", "PIEMONTE"});
    premi(cancella);
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QVERIFY2(messaggi.ricevuti[1].testo.startsWith("Il Comune è stato cancellato, ma"),
             qPrintable(messaggi.ricevuti[1].testo));
    QVERIFY(messaggi.ricevuti[1].dettaglio.contains(QDir::toNativeSeparators(file("impost"))));
    const QByteArray nuovo = fixture::roma() + fixture::callianoTn();
    QCOMPARE(fixture::leggi(file("lista")), nuovo);
    // impost still says 3 while lista holds 2 records: the disagreement remains on disk, and the
    // checks below show that loading copes with it.
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
    QCOMPARE(archivio.numComuni(), qint16(2));
    QCOMPARE(elenco(), (QStringList{"CALLIANO", "ROMA"}));

    // A separate archive loaded from the same folder, as at the next start of the program, to
    // compare with the table in use.
    Archivio ricaricato{cartella->path(), {}};
    QVERIFY(caricaArchivio(ricaricato, [](const Esito&) { return false; }));
    QVERIFY(ricaricato.tabComuni == archivio.tabComuni);

    // La tabella e i file restano d'accordo: la modifica seguente si fa.
    archivio.fabbrica = &FabbricaFile::normale();
    compila({"ROMA", "ROMA", "RM", "LAZIO"});
    premi(cancella);
    // The count continues from the two earlier messages: this operation adds its confirmation and
    // no warning.
    QCOMPARE(messaggi.ricevuti.size(), 3);
    QCOMPARE(fixture::leggi(file("lista")), fixture::callianoTn());
    // The next successful change also brings the count in impost back in line with the records.
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(1));
}

void TestModifiche::altraCopia_data()
{
    QTest::addColumn<int>("pulsante");
    QTest::newRow("inserisci") << int(inserisci);
    QTest::newRow("modifica") << int(modifica);
    QTest::newRow("cancella") << int(cancella);
}

void TestModifiche::altraCopia()
{
    // Un'altra copia del programma, sulla stessa cartella, inserisce un comune.
    Archivio altra{cartella->path()};
    // The second archive is loaded before the change, so it starts from the same three records as
    // the one under test.
    QVERIFY(caricaArchivio(altra, [](const Esito&) { return false; }));
    const QByteArray beta = fixture::record({"", "BETA", "BB", "BETA", "BETA"});
    // Writes to the shared files without passing through the panel: the archive under test still
    // holds three records and doesn't know about the fourth.
    QVERIFY(aggiungiRecord(altra, RecComune::daByte(beta)));
    const QByteArray listaAltra = listaIniziale + beta;

    QFETCH(int, pulsante);
    compila({"CALLIANO", "NUOVA", "XX", "NUOVA"});
    premi(Pulsante(pulsante));
    // The change by the other copy is discovered after the confirmation, when the operation
    // reaches the files; then it gives up with a warning.
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QCOMPARE(messaggi.ricevuti[1].tipo, Tipo::avviso);
    QVERIFY2(messaggi.ricevuti[1].testo.contains("cambiato da un'altra copia del programma"),
             qPrintable(messaggi.ricevuti[1].testo));
    // Niente è stato scritto; la tabella e List1 mostrano l'archivio dell'altra copia.
    QCOMPARE(fixture::leggi(file("lista")), listaAltra);
    QCOMPARE(fixture::leggi(file("impost")), fixture::impost(4));
    // The refusal reloads the table, which is what makes it possible to repeat the operation
    // below.
    QVERIFY(archivio.tabComuni == altra.tabComuni);
    QCOMPARE(elenco(), (QStringList{"BETA", "CALLIANO", "CALLIANO", "ROMA"}));

    // Ripetuta, l'operazione si fa sui dati nuovi, senza perdere BETA.
    premi(Pulsante(pulsante));
    // One more message, the confirmation: the reloaded table agrees with the files and nothing is
    // refused any longer.
    QCOMPARE(messaggi.ricevuti.size(), 3);
    const QByteArray dopo = recordRiletti(cartella->path());
    QVERIFY(dopo.contains(beta));
    // Counted from the four records that include BETA: insertion makes five, modification leaves
    // four, deletion leaves three.
    QCOMPARE(dopo.size() / 87, pulsante == inserisci ? 5 : pulsante == modifica ? 4 : 3);
    QCOMPARE(elenco().size(), dopo.size() / 87);
}

void TestModifiche::altraCopiaCambiaIlScelto_data()
{
    QTest::addColumn<int>("pulsante");
    // The null array marks a deletion by the other copy and is recognised with isNull.
    QTest::addColumn<QByteArray>("romaDellAltra"); // nullo: l'altra copia cancella ROMA
    QTest::addColumn<QString>("cap");              // i campi del riquadro dopo il rifiuto
    QTest::addColumn<QString>("abitanti");
    QTest::addColumn<QString>("detto"); // nel dettaglio del messaggio del rifiuto
    QTest::addColumn<QByteArray>("listaFinale");

    const QByteArray at = fixture::callianoAt();
    const QByteArray tn = fixture::callianoTn();
    const QByteArray capNuovo = fixture::record(
        {"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "99999", "H501", "2748109"});
    const QByteArray abitantiNuovi =
        fixture::record({"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "222"});
    const QByteArray entrambi =
        fixture::record({"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "99999", "H501", "111"});
    const QByteArray soloUtente =
        fixture::record({"058091", "ROMA", "RM", "ROMA", "LAZIO", "06", "00118", "H501", "111"});
    // The two changes concern different fields, so both survive: the CAP 99999 comes from the
    // archive and the 111 inhabitants from the panel.
    QTest::newRow("l'altra cambia il CAP, questa gli abitanti")
        << int(modifica) << capNuovo << "99999"
        << "111"
        << "CAP «99999»" << entrambi + at + tn;
    // On the same field the value written here wins, and the message shows the 222 found in the
    // archive, so that the user knows what is about to be replaced.
    QTest::newRow("entrambe cambiano gli abitanti: restano quelli scritti qui")
        << int(modifica) << abitantiNuovi << "00118"
        << "111"
        << "Numero di abitanti (nell'archivio «222»)" << soloUtente + at + tn;
    // The first deletion is refused because the record is no longer the one that was shown;
    // repeated, it deletes the record found again.
    QTest::newRow("l'altra cambia il CAP, questa cancella: il comune ritrovato")
        << int(cancella) << capNuovo << "99999"
        << "111"
        << "CAP «99999»" << at + tn;
    // With ROMA gone there is no record to update: neither this operation nor the next one may
    // fall on another municipality.
    QTest::newRow("l'altra cancella il comune scelto, questa lo modifica")
        << int(modifica) << QByteArray() << "00118"
        << "111"
        << "non c'è più nell'archivio" << at + tn;
    QTest::newRow("l'altra cancella il comune scelto, questa lo cancella")
        << int(cancella) << QByteArray() << "00118"
        << "111"
        << "non c'è più nell'archivio" << at + tn;
}

void TestModifiche::altraCopiaCambiaIlScelto()
{
    // Questa copia sceglie ROMA e ne scrive gli abitanti; intanto l'altra copia cambia ROMA o la
    // cancella. Il rifiuto rifà il riquadro: i campi toccati qui restano, gli altri vengono dal
    // record ritrovato, e l'utente sa quali. Ripetuta, l'operazione agisce sul comune ritrovato e
    // non perde niente di quanto l'altra copia ha fatto; se il comune non c'è più non agisce.
    QFETCH(int, pulsante);
    QFETCH(QByteArray, romaDellAltra);
    QFETCH(QString, cap);
    QFETCH(QString, abitanti);
    QFETCH(QString, detto);
    QFETCH(QByteArray, listaFinale);

    scegliNellElenco("ROMA", 0);
    // The one field touched by the user here: the others are free to take the values found after
    // the reload.
    riscrivi("Text12", "111");
    Archivio altra{cartella->path()};
    QVERIFY(caricaArchivio(altra, [](const Esito&) { return false; }));
    // ROMA is row 1 of the other archive. The change goes straight to the files, behind the back
    // of the copy under test.
    QVERIFY(romaDellAltra.isNull() ? eliminaRecord(altra, 1)
                                   : sostituisciRecord(altra, 1, RecComune::daByte(romaDellAltra)));
    // Read after the other copy has finished: this is what the refusal must leave untouched.
    const QByteArray listaAltra = fixture::leggi(file("lista"));

    premi(Pulsante(pulsante));
    QCOMPARE(messaggi.ricevuti.size(), 2);
    QVERIFY2(messaggi.ricevuti[1].testo.contains("cambiato da un'altra copia del programma"),
             qPrintable(messaggi.ricevuti[1].testo));
    QVERIFY2(messaggi.ricevuti[1].dettaglio.contains(detto),
             qPrintable(messaggi.ricevuti[1].dettaglio));
    QCOMPARE(fixture::leggi(file("lista")), listaAltra);
    // The panel fields are checked after the refusal: the CAP follows the archive, the inhabitants
    // keep the 111 written here, and the name stays even if the record is gone.
    QCOMPARE(testo("Text10").trimmed(), cap);
    QCOMPARE(testo("Text12").trimmed(), abitanti);
    QCOMPARE(testo("Text6").trimmed(), QStringLiteral("ROMA"));
    // Nell'elenco rifatto è scelto il comune ritrovato, o nessuno.
    const QStringList scelte = sceltiNellElenco();
    // With no record found the selection has to be empty, rather than pass to whatever entry took
    // its place.
    QCOMPARE(scelte.size(), romaDellAltra.isNull() ? 0 : 1);
    if (!scelte.isEmpty())
        QCOMPARE(scelte[0], QStringLiteral("ROMA"));

    premi(Pulsante(pulsante));
    if (romaDellAltra.isNull()) {
        // Niente da confermare: il messaggio dice di scegliere un altro comune.
        QCOMPARE(messaggi.ricevuti.size(), 3);
        // A warning without a confirmation: the lost choice is noticed before asking, and the name
        // still in the panel isn't used to search.
        QCOMPARE(messaggi.ricevuti[2].tipo, Tipo::avviso);
        QVERIFY2(messaggi.ricevuti[2].testo.contains("non c'è più"),
                 qPrintable(messaggi.ricevuti[2].testo));
        QCOMPARE(fixture::leggi(file("lista")), listaAltra);
        // Scelto un altro comune, i pulsanti tornano ad agire.
        scegliNellElenco("CALLIANO", 1);
        riscrivi("Text12", "2031");
        premi(modifica);
        QCOMPARE(messaggi.ricevuti.size(), 4);
        // After the deletion of ROMA the second CALLIANO is record 2, so its 87 bytes begin at 87.
        // Choosing it clears the blocked state, and the modification touches its inhabitants.
        QCOMPARE(fixture::leggi(file("lista")).mid(87, 87),
                 fixture::record({"022035", "CALLIANO", "TN", "TRENTO", "TRENTINO-ALTO", "0464",
                                  "38060", "B419", "2031"}));
        return;
    }
    QCOMPARE(messaggi.ricevuti.size(), 3);
    QCOMPARE(messaggi.ricevuti[2].tipo, Tipo::conferma);
    QCOMPARE(fixture::leggi(file("lista")), listaFinale);
    // The records are also read back through a new load, and then compared with the table in
    // memory: file, reload and memory have to coincide.
    QCOMPARE(recordRiletti(cartella->path()), listaFinale);
    QCOMPARE(byteDellaTabella(archivio.tabComuni), listaFinale);
}

void TestModifiche::ripristinoFallito()
{
    // Un inserimento non riesce a scrivere impost, e nemmeno a rimettere com'era lista: l'utente
    // sa entrambe le cose, e la modifica seguente ricarica l'archivio dicendo perché, senza
    // parlare di un'altra copia che non c'è.
    FabbricaOsservata fabbrica;
    // La prima scrittura di impost fallisce, e la seconda di lista, che la rimette com'era.
    int scrittureDiLista = 0;
    int scrittureDiImpost = 0;
    // The counters grow only for their own step, since the second condition is evaluated just when
    // the name matches. Insertion writes lista, fails on impost, and fails again on the second
    // write of lista, the one that should undo the first.
    fabbrica.osservatore = [&](const QString& passo) {
        if (passo == u"scrivi lista")
            return ++scrittureDiLista != 2;
        return passo != u"scrivi impost" || ++scrittureDiImpost != 1;
    };
    archivio.fabbrica = &fabbrica;
    compila({"NUOVO", "NUOVA", "NV", "NUOVA"});
    premi(inserisci);
    QCOMPARE(messaggi.ricevuti.size(), 2);
    const QString dettaglio = messaggi.ricevuti[1].dettaglio;
    // The detail reports both failures, the original one on impost and the one met while restoring
    // lista.
    QVERIFY2(dettaglio.contains(QDir::toNativeSeparators(file("impost"))) &&
                 dettaglio.contains("rimettendo com'erano i file") &&
                 dettaglio.contains(QDir::toNativeSeparators(file("lista"))),
             qPrintable(dettaglio));
    // The two errors are joined into one text, and the joint must not leave two full stops in a
    // row.
    QVERIFY2(!dettaglio.contains(".."), qPrintable(dettaglio));
    QVERIFY2(dettaglio.endsWith("guasto simulato."), qPrintable(dettaglio));

    archivio.fabbrica = &FabbricaFile::normale();
    premi(inserisci);
    // Four messages in all: the repeated insertion is confirmed and then refused, because the
    // files are not those this copy remembers.
    QCOMPARE(messaggi.ricevuti.size(), 4);
    QVERIFY2(messaggi.ricevuti[3].testo.startsWith(
                 "L'archivio non è come questa copia lo ha lasciato: ricaricato."),
             qPrintable(messaggi.ricevuti[3].testo));
    // The refusal has reloaded the table, whatever state the failed restore left on disk.
    QVERIFY(byteDellaTabella(archivio.tabComuni) == recordRiletti(cartella->path()));
    // Ora la tabella è quella dei file: ripetuta, l'operazione si fa.
    premi(inserisci);
    QCOMPARE(messaggi.ricevuti.size(), 5);
    // One insertion on three records: the attempt that failed midway must not have left a second
    // copy of NUOVO in use.
    QCOMPARE(archivio.numComuni(), qint16(4));
    QCOMPARE(recordRiletti(cartella->path()), byteDellaTabella(archivio.tabComuni));
}

void TestModifiche::fileInSolaLettura_data()
{
    QTest::addColumn<int>("pulsante");
    // True protects the folder, false the file lista.
    QTest::addColumn<bool>("cartella");
    for (bool soloCartella : {false, true})
        for (int pulsante : {int(inserisci), int(modifica), int(cancella)})
            QTest::addRow("%s, pulsante %d", soloCartella ? "cartella" : "lista", pulsante)
                << pulsante << soloCartella;
}

void TestModifiche::fileInSolaLettura()
{
    QFETCH(int, pulsante);
    QFETCH(bool, cartella);
    // The execute permission is kept because without it the folder couldn't be entered at all, and
    // the test would fail for another reason.
    const auto lettura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // The fetched boolean hides the member of the same name, hence this-> to reach the folder.
    const QString protetto = cartella ? this->cartella->path() : file("lista");
    QVERIFY(QFile::setPermissions(protetto, lettura));
    // Chiesto al sistema e non agli attributi del file: Wine da amministratore scrive anche in un
    // file che dice di sola lettura.
    const bool rispettati = fixture::permessiRispettati(this->cartella->path());
    // With lista protected the file must not be writable; with the folder protected it must still
    // be. Any other answer means that the permissions don't produce the case to be tested.
    if (!rispettati || QFileInfo(file("lista")).isWritable() != cartella) {
        // Write permission is given back before skipping too, or the temporary folder couldn't be
        // removed.
        QFile::setPermissions(protetto, lettura | QFileDevice::WriteOwner);
        QSKIP("l'utente amministratore non è fermato dai permessi");
    }

    compila({"CALLIANO", "NUOVA", "XX", "NUOVA"});
    premi(Pulsante(pulsante));
    // Restored before the checks, because a failed comparison leaves the function at once and
    // would leave the folder protected.
    QFile::setPermissions(protetto, lettura | QFileDevice::WriteOwner);

    // In una cartella protetta non si crea il file di blocco, e senza blocco non si scrive
    // niente; con lista protetta non la si apre in scrittura. Su Windows la sola lettura di una
    // cartella non impedisce di crearvi file: lì le modifiche riescono.
#ifdef Q_OS_WIN
    const bool deveRiuscire = cartella;
#else
    const bool deveRiuscire = false;
#endif
    if (deveRiuscire) {
        QCOMPARE(messaggi.ricevuti.size(), 1);
        QCOMPARE(archivio.numComuni(), qint16(pulsante == inserisci  ? 4
                                              : pulsante == cancella ? 2
                                                                     : 3));
        // The lock file has to be released once the operation is finished.
        QVERIFY(!QFile::exists(file("lista.lock")));
    } else {
        QCOMPARE(messaggi.ricevuti.size(), 2);
        QCOMPARE(messaggi.ricevuti[1].tipo, Tipo::avviso);
        // The detail names the file that stopped the operation: the lock file when the folder is
        // protected, lista itself otherwise.
        QVERIFY2(messaggi.ricevuti[1].dettaglio.contains(
                     QDir::toNativeSeparators(file(cartella ? "lista.lock" : "lista"))),
                 qPrintable(messaggi.ricevuti[1].dettaglio));
        QCOMPARE(fixture::leggi(file("lista")), listaIniziale);
        QCOMPARE(fixture::leggi(file("impost")), fixture::impost(3));
        // The table in memory stays at three records, like the files.
        QCOMPARE(archivio.numComuni(), qint16(3));
    }
    QVERIFY(!QFile::exists(file("canc")));
}

#ifdef CON_FINESTRA
// The window build needs a QApplication for its widgets; the other one uses a plain
// QCoreApplication and can run without a display.
QTEST_MAIN(TestModifiche)
#else
QTEST_GUILESS_MAIN(TestModifiche)
#endif
#include "tst_modifiche.moc"
