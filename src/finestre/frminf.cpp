/*
 * Builds the main panel, where a person's tax code is computed while the fields are filled in and
 * the records of the municipalities are shown and edited. A change in the personal data passes
 * through datiInseriti and decisione, then segnaCodice marks the displayed code as valid, outdated
 * or to be checked. Changes to the archive come back as table signals that rebuild the choice
 * lists with their own signals blocked, so the methods that start a change call controllaCodice
 * themselves. The constructor creates the controls before filling, connecting or describing them,
 * since the later steps use their pointers unchecked.
 */
#include "finestre/frminf.h"

#include "archivio/caricamento.h"
#include "archivio/nomeridotto.h"
#include "archivio/registro.h"
#include "archivio/segnalitabella.h"
#include "archivio/tabellafornita.h"
#include "codice/lettura.h"
#include "codice/ricalcolo.h"
#include "codice/verifica.h"
#include "finestre/aspetto.h"
#include "finestre/campocodice.h"
#include "finestre/comportamento.h"
#include "finestre/elencocomuni.h"
#include "finestre/icona.h"
#include "finestre/listascelta.h"
#include "finestre/titolo.h"
#include "operazioni/messaggi.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using aspetto::colloca;
using aspetto::etichetta;
using aspetto::insegna;

namespace {

// This text and the next are the two reasons segnaCodice can give for an outdated code; the one
// about the removed municipality takes precedence when both would fit.
const QString avvisoCodiceSuperato =
    QStringLiteral("Il codice fiscale mostrato non corrisponde più ai dati inseriti.");
const QString avvisoComuneTolto = QStringLiteral("Il comune scelto non è più nell'archivio.");
const QString descrizioneCodice =
    QStringLiteral("Il codice fiscale calcolato dai dati della persona, pronto da copiare.");

// The object name is more than a label for debugging: legaControlli finds the captions by it. The
// parent owns the control, and the coordinates are relative to that parent.
template <typename Controllo>
Controllo* crea(QWidget* genitore, const char* nome, int x, int y, int larghezza, int altezza)
{
    auto* controllo = new Controllo(genitore);
    controllo->setObjectName(QString::fromLatin1(nome));
    colloca(controllo, x, y, larghezza, altezza);
    return controllo;
}

QLineEdit* casella(QWidget* genitore, const char* nome, int x, int y, int larghezza, int altezza,
                   int lunghezzaMassima, Qt::Alignment allineamento = Qt::AlignLeft)
{
    auto* testo = crea<QLineEdit>(genitore, nome, x, y, larghezza, altezza);
    // A limit of zero or less leaves Qt's default maximum length in place.
    if (lunghezzaMassima > 0)
        testo->setMaxLength(lunghezzaMassima);
    testo->setAlignment(allineamento | Qt::AlignVCenter);
    return testo;
}

QGroupBox* pannello(QWidget* genitore, const char* nome, int x, int y, int larghezza, int altezza)
{
    auto* riquadro = crea<QGroupBox>(genitore, nome, x, y, larghezza, altezza);
    aspetto::sfondo(riquadro, aspetto::azzurro);
    return riquadro;
}

} // namespace

FrmINF::FrmINF(Archivio& archivio, Messaggi& messaggi, QWidget* genitore)
    : QWidget(genitore), archivio(archivio), messaggi(messaggi), riquadro(archivio, messaggi)
{
    setObjectName(QStringLiteral("frmINF"));
    setWindowTitle(QString());
    setFont(aspetto::sansSerif(8.25));
    aspetto::sfondo(this, aspetto::azzurro);
    resize(aspetto::twip(14880), aspetto::twip(9495));

    // The three calls that follow dereference Combo1, Combo2, Combo3 and the list model, which
    // exist from here on.
    creaControlli();

    riempiSesso();
    riempiProvince();
    seguiTabella();

    connect(&testoDiStato, &TestoDiStato::cambiato, this, &FrmINF::stato);
    // The help text of a field does not go straight to the status line: testoDiStato receives it
    // with the focused control, as it receives warnings and outcomes, and its cambiato signal
    // carries the resulting text out through stato.
    connect(legaControlli(), &ComportamentoCampi::stato, this,
            [this](const QString& testo) { testoDiStato.aiuto(focusWidget(), testo); });
    aspetto::contrastaBordi(this);
    Text1->setFocus();
}

void FrmINF::creaControlli()
{
    Label15 = etichetta(this, "Label15", QStringLiteral("Elenco &dei Comuni"), 120, 120, 2775, 255);
    Label15->setFont(aspetto::sansSerif(8.25, true));
    // The model must exist before seguiTabella runs, because riempiComuni takes the order of the
    // rows from it.
    comuni = new ModelloComuni(archivio.tabComuni, this);
    List1 = new ElencoComuni(comuni, this);
    List1->setObjectName(QStringLiteral("List1"));
    colloca(List1, 120, 360, 3255, 8835);
    // Choosing in the list fills both panels: comuneScelto copies the record into Frame2 and makes
    // the municipality the birthplace in Frame1.
    connect(List1, &ElencoComuni::scelta, this, &FrmINF::comuneScelto);
    connect(&riquadro, &RiquadroComuni::ritrovato, this, &FrmINF::mostraRitrovato);

    Frame1 = pannello(this, "Frame1", 3480, 240, 6015, 5535);
    Frame2 = pannello(this, "Frame2", 3480, 5880, 6015, 3375);
    Frame2->setTitle(QStringLiteral("Informazioni sui Comuni"));
    Frame2->setFont(aspetto::sansSerif(8.25, true));
    Frame3 = pannello(this, "Frame3", 9600, 240, 5175, 9015);
    Label12 = etichetta(this, "Label12", QStringLiteral("Guida rapida"), 10200, 0, 3255, 255);
    Label12->setFont(aspetto::sansSerif(9.75, true));
    Label12->setAlignment(Qt::AlignCenter);

    // These three fill the frames created above, so they cannot be moved before them.
    creaCalcolo();
    creaDatiComune();
    creaGuida();
}

void FrmINF::creaCalcolo()
{
    QWidget* f = Frame1;
    Picture1 = crea<QLabel>(f, "Picture1", 240, 240, 495, 495);
    Picture1->setPixmap(iconaProgramma());
    Picture1->setAlignment(Qt::AlignCenter);
    Label14 = insegna(f, "Label14", QStringLiteral("Codice Fiscale"), aspetto::giallo,
                      aspetto::sansSerif(18, true), 720, 240, 4935, 495);
    Label2 = etichetta(f, "Label2", QStringLiteral("Software libero"), 2040, 840, 1695, 255);
    Label2->setFont(aspetto::sansSerif(8.25, true));
    Label2->setAlignment(Qt::AlignCenter);
    Label6 = insegna(f, "Label6", titoloProgramma, aspetto::verde, aspetto::arialBlack(27.75), 240,
                     1080, 5415, 1695);

    // La colonna dei campi e il giorno un poco più a destra della misura originale: le
    // etichette più lunghe ("Cognome", "Provincia", "Giorno") altrimenti toccano il loro campo.
    etichetta(f, "Label1", QStringLiteral("&Cognome"), 240, 2880, 855, 255);
    Text1 = casella(f, "Text1", 1020, 2880, 4635, 285, 50);
    etichetta(f, "Label3", QStringLiteral("&Nome"), 240, 3240, 855, 255);
    Text2 = casella(f, "Text2", 1020, 3240, 4635, 285, 50);
    etichetta(f, "Label4", QStringLiteral("S&esso"), 240, 3720, 495, 255);
    Combo1 = crea<ListaScelta>(f, "Combo1", 1020, 3720, 615, 315);
    etichetta(f, "Label9", QStringLiteral("Data di nascita: &Giorno"), 1680, 3720, 1695, 255);
    Text3 = casella(f, "Text3", 3420, 3720, 375, 285, 2, Qt::AlignRight);
    etichetta(f, "Label10", QStringLiteral("&Mese"), 3840, 3720, 495, 255);
    Text4 = casella(f, "Text4", 4320, 3720, 375, 285, 2, Qt::AlignRight);
    etichetta(f, "Label11", QStringLiteral("&Anno"), 4800, 3720, 495, 255);
    // The day, month and year boxes hold two characters each; the year is therefore passed to the
    // calculation without its century.
    Text5 = casella(f, "Text5", 5280, 3720, 375, 285, 2, Qt::AlignRight);
    etichetta(f, "Label5", QStringLiteral("&Provincia"), 240, 4200, 735, 255);
    Combo2 = crea<ListaScelta>(f, "Combo2", 1020, 4200, 735, 315);
    etichetta(f, "Label8", QStringLiteral("C&omune"), 2040, 4200, 615, 255);
    // Il comune scritto e nessun altro: senza voce che cominci così, nessun comune scelto.
    Combo3 = new ListaScelta(f, true);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    colloca(Combo3, 2760, 4200, 2895, 315);
    // When the typed text matches no entry, comuneNonTrovato looks for another name of a
    // municipality in the province, then for the same name in other provinces.
    connect(Combo3, &ListaScelta::nessunaVoce, this, &FrmINF::comuneNonTrovato);
    Text15 = crea<CampoCodice>(f, "Text15", 240, 4680, 5415, 375);
    Text15->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Text15->setFont(aspetto::sansSerif(9.75, true));
    // The field asks through this callback, so that the wording of the question and the access to
    // messaggi stay in this class.
    Text15->confermaCopia = [this](CampoCodice::Stato stato) { return confermaCopiaCodice(stato); };
    aspetto::sfondo(Text15, aspetto::gialloChiaro);
    Label7 = etichetta(f, "Label7", QStringLiteral("Dati dei comuni: ISTAT e ANPR"), 720, 5160,
                       4575, 255);
    Label7->setFont(aspetto::arialBlack(9.75));
    Label7->setAlignment(Qt::AlignCenter);

    // riempiComuni leaves Combo3 without a choice, so there is no new code to compute yet. The
    // order matters: controllaCodice must read the refilled Combo3, not the municipality of the
    // previous province.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] {
        testoDiStato.datiCambiati();
        riempiComuni();
        controllaCodice();
    });
    // textChanged also fires on setText, so a value written by the program is recalculated just
    // like one typed by the user.
    for (QLineEdit* casella : {Text1, Text2, Text3, Text4, Text5})
        connect(casella, &QLineEdit::textChanged, this, &FrmINF::ricalcolaCodice);
    for (QComboBox* lista : {Combo1, Combo3})
        connect(lista, &QComboBox::currentIndexChanged, this, &FrmINF::ricalcolaCodice);
    // textEdited fires for the user's typing but not for setText. The code written by
    // ricalcolaCodice therefore does not come back here, and a code typed by hand is compared with
    // the data without being overwritten.
    connect(Text15, &QLineEdit::textEdited, this, [this] {
        testoDiStato.datiCambiati();
        controllaCodice();
    });
}

void FrmINF::creaDatiComune()
{
    QWidget* f = Frame2;
    const QFont normale = aspetto::sansSerif(8.25);
    auto etichettaNormale = [&](const char* nome, const QString& testo, int x, int y, int l,
                                int a) { etichetta(f, nome, testo, x, y, l, a)->setFont(normale); };
    // Stores the box at the index of its Campo, since the rest of the class pairs position i of
    // caselle() with Campo i. The column width of the record becomes the maximum length, which
    // QLineEdit applies to setText as well as to typing.
    auto casellaDelRecord = [&](const char* nome, int x, int y, int l, int a, Campo c,
                                Qt::Alignment allineamento = Qt::AlignLeft) {
        QLineEdit* testo = casella(f, nome, x, y, l, a, RecComune::larghezza(c), allineamento);
        testo->setFont(normale);
        caselleDelRecord[static_cast<size_t>(c)] = testo;
        return testo;
    };

    etichettaNormale("Label16", QStringLiteral("Com&une"), 240, 360, 975, 255);
    Text6 = casellaDelRecord("Text6", 1320, 360, 4215, 285, Campo::comune);
    etichettaNormale("Label17", QStringLiteral("Provincia"), 240, 720, 975, 255);
    Text7 = casellaDelRecord("Text7", 1320, 720, 2415, 285, Campo::provincia);
    etichettaNormale("Label18", QStringLiteral("S&igla provincia"), 3840, 720, 1215, 255);
    Text8 = casellaDelRecord("Text8", 5040, 720, 495, 285, Campo::sigla, Qt::AlignRight);
    etichettaNormale("Label19", QStringLiteral("&Regione"), 240, 1080, 975, 255);
    Text9 = casellaDelRecord("Text9", 1320, 1080, 2415, 285, Campo::regione);
    etichettaNormale("Label20", QStringLiteral("CAP"), 3840, 1080, 495, 255);
    Text10 = casellaDelRecord("Text10", 4800, 1080, 735, 285, Campo::cap, Qt::AlignRight);
    etichettaNormale("Label21", QStringLiteral("Prefisso te&lefonico"), 240, 1440, 1335, 255);
    Text11 = casellaDelRecord("Text11", 1920, 1440, 855, 285, Campo::prefisso, Qt::AlignRight);
    etichettaNormale("Label22", QStringLiteral("Numero di a&bitanti"), 2880, 1440, 1455, 255);
    Text12 = casellaDelRecord("Text12", 4320, 1440, 1215, 285, Campo::abitanti, Qt::AlignRight);
    etichettaNormale("Label23", QStringLiteral("Codice ISTAT"), 240, 1800, 1335, 255);
    Text13 = casellaDelRecord("Text13", 1920, 1800, 855, 285, Campo::codiceIstat, Qt::AlignRight);
    etichettaNormale("Label24", QStringLiteral("Codice ca&tastale"), 2880, 1800, 1215, 255);
    Text14 =
        casellaDelRecord("Text14", 4320, 1800, 1215, 285, Campo::codiceCatastale, Qt::AlignRight);

    // The x positions advance by 1360 and the width is 1215, which leaves gaps of 145. The last
    // button ends at 4320 + 1215 = 5535, the same right edge as Text6 at 1320 + 4215.
    auto pulsante = [&](const char* nome, const QString& testo, int x) {
        auto* p = crea<QPushButton>(f, nome, x, 2400, 1215, 735);
        p->setFont(normale);
        p->setText(testo);
        return p;
    };
    // Quattro pulsanti alla pari fra il bordo sinistro dei campi e quello destro.
    Command1 = pulsante("Command1", QStringLiteral("Cancella\nComune"), 240);
    Command2 = pulsante("Command2", QStringLiteral("Modifica\nComune"), 1600);
    Command4 = pulsante("Command4", QStringLiteral("Nuo&vo\nComune"), 2960);
    Command3 = pulsante("Command3", QStringLiteral("Inserisci\nnuovo Comune"), 4320);
    connect(Command1, &QPushButton::clicked, this, &FrmINF::cancellaComune);
    connect(Command2, &QPushButton::clicked, this, &FrmINF::modificaComune);
    connect(Command3, &QPushButton::clicked, this, &FrmINF::inserisciComune);
    connect(Command4, &QPushButton::clicked, this, &FrmINF::nuovoComune);

    // Un campo scritto dall'utente non è più un valore copiato dal comune scelto.
    for (size_t i = 0; i < caselle().size(); ++i)
        connect(caselle()[i], &QLineEdit::textEdited, this,
                [this, i] { riquadro.campoScritto(static_cast<Campo>(i)); });
}

void FrmINF::creaGuida()
{
    // Adding a topic needs just another element in the array: the loop below numbers, measures and
    // places the labels by itself.
    struct Argomento
    {
        QString titolo;
        QString testo;
    };
    const Argomento argomenti[] = {
        {QStringLiteral("Come si compone il codice"),
         QStringLiteral("Tre lettere del cognome e tre del nome (prima le consonanti, poi le "
                        "vocali, poi X), le ultime due cifre dell'anno, una lettera per il mese, "
                        "il giorno (più 40 per le donne), il codice catastale del luogo di "
                        "nascita e una lettera di controllo. Valgono il cognome di nascita, "
                        "anche per chi è sposato, e tutti i nomi. Per distinguere due persone "
                        "con lo stesso codice l'Agenzia delle Entrate ne cambia alcune cifre in "
                        "lettere (omocodia): il codice vero può differire da quello calcolato.")},
        {QStringLiteral("Nati all'estero"),
         QStringLiteral("Scegliere la provincia EE: l'elenco dei comuni mostra allora gli stati "
                        "esteri, ciascuno con il suo codice che comincia per Z.")},
        {QStringLiteral("Tutto con la tastiera"),
         QStringLiteral(
             "Invio passa al campo seguente, con le frecce su e giù ci si sposta "
             "tra i campi; nelle liste di scelta cambiano invece la voce, e Alt+Giù o F4 "
             "aprono la lista. Tab passa per tutti i controlli. Nei campi del giorno, "
             "del mese e dell'anno si scrivono solo cifre.")},
        {QStringLiteral("Le lettere con Alt"),
         QStringLiteral("Alt con la lettera sottolineata porta al campo: C cognome, N nome, "
                        "E sesso, G giorno, M mese, A anno, P provincia, O comune di nascita, "
                        "D elenco dei Comuni. Nel riquadro dei Comuni: U comune, I sigla, "
                        "R regione, L prefisso, B abitanti, T codice catastale, V «Nuovo "
                        "Comune». Alt+F, Alt+S e Alt+? aprono i menu.")},
        {QStringLiteral("Correggere l'archivio"),
         QStringLiteral("Scegliere un comune nell'elenco, correggerne i dati qui sotto e premere "
                        "«Modifica Comune»; il nome non si cambia: cancellare e inserire. «Nuovo "
                        "Comune» svuota il riquadro, «Inserisci nuovo Comune» aggiunge il comune "
                        "scritto, «Cancella Comune» lo toglie.")},
        {QStringLiteral("Copiare il codice"),
         QStringLiteral("Il codice compare da solo nel campo giallo appena i dati sono "
                        "completi. Invio dalla scelta del Comune porta sul codice e lo "
                        "seleziona: Ctrl+C lo copia.")},
    };

    const QFont grassetto = aspetto::sansSerif(8.25, true);
    const QFont normale = aspetto::sansSerif(8.25);
    // Ogni testo alto quanto gli serve con il carattere che il sistema ha davvero, per farli
    // stare tutti nel riquadro.
    int y = aspetto::twip(240);
    // Names continue after Label24, the last caption of Frame2. Six topics with two labels each
    // take Label25 to Label36, and the closing text gets Label37.
    int numero = 25;
    for (const Argomento& argomento : argomenti) {
        const QByteArray nomeTitolo = "Label" + QByteArray::number(numero++);
        // The label starts with no size because its place depends on the measured height of the
        // texts above it; setGeometry gives the real one below.
        QLabel* titolo = etichetta(Frame3, nomeTitolo.constData(), argomento.titolo, 0, 0, 0, 0);
        titolo->setFont(grassetto);
        titolo->setGeometry(aspetto::twip(120), y, aspetto::twip(4935), aspetto::twip(255));
        aspetto::sfondo(titolo, aspetto::gialloChiaro);
        const QByteArray nomeTesto = "Label" + QByteArray::number(numero++);
        QLabel* testo = etichetta(Frame3, nomeTesto.constData(), argomento.testo, 0, 0, 0, 0);
        testo->setFont(normale);
        testo->setWordWrap(true);
        testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int larghezza = aspetto::twip(4935);
        // heightForWidth depends on the font and on word wrap, so both must be set before this
        // call.
        const int altezza = testo->heightForWidth(larghezza);
        testo->setGeometry(aspetto::twip(120), y + aspetto::twip(300), larghezza, altezza);
        // The title and its gap take 300 twips, the text its measured height, and 240 twips
        // separate it from the next topic. altezza is already in pixels, so it does not go through
        // twip.
        y += aspetto::twip(300) + altezza + aspetto::twip(240);
    }
    const QByteArray nomeChiusura = "Label" + QByteArray::number(numero);
    QLabel* chiusura = etichetta(Frame3, nomeChiusura.constData(),
                                 QStringLiteral("La versione, la data e le fonti dei dati e la "
                                                "licenza del programma sono in «?», "
                                                "«Informazioni»."),
                                 0, 0, 0, 0);
    chiusura->setGeometry(aspetto::twip(120), y, aspetto::twip(4935), aspetto::twip(495));
    chiusura->setFont(grassetto);
    chiusura->setWordWrap(true);
    chiusura->setAlignment(Qt::AlignCenter);
}

// Turns one table of controls into accessible names, Alt shortcuts, Tab order and keyboard rules.
// Keeping them in one place means that a new control needs a single row, put where Tab should
// reach it. The returned object is a child of the window, and the constructor connects its stato
// signal.
ComportamentoCampi* FrmINF::legaControlli()
{
    // Solo i controlli che prendono dati o comandi, nell'ordine di Tab: l'icona e le etichette
    // restano fuori.
    struct Voce
    {
        QWidget* controllo;
        const char* etichetta; // il nome dell'etichetta che lo presenta, se c'è
        // The accessible name of the control, needed because a screen reader cannot rely on the
        // caption alone and Text15 and the buttons have no caption label here.
        QString nome;
        // Il testo della riga di stato quando il controllo prende il fuoco, che è anche la sua
        // descrizione; dove manca, la descrizione è descrizione (per Text15 quella che segue lo
        // stato del codice, da segnaCodice).
        const char* stato;
        const char* descrizione;
        // Dove portano Invio, la freccia giù e la freccia su.
        QWidget* invio;
        // The arrows follow the layout rather than the Tab order: from Text7 down leads to Text9
        // below it, while Enter goes to Text8 beside it. The choice lists have no target here
        // because in them the arrows change the entry.
        QWidget* giu;
        QWidget* su;
        // Set for the day, month and year and for the postal code, telephone prefix and
        // inhabitants; the two municipality codes of the record leave it false.
        bool soloCifre;
    };
    // The initialisers are positional, with giu before su. Day, month and year lie on one line, so
    // the up arrow leads from all three to Text2, while Enter and the down arrow move to the next
    // box.
    const Voce voci[] = {
        {Text1, "Label1", "Cognome",
         "Inserire il cognome della persona di cui si vuole conoscere il codice fiscale.", nullptr,
         Text2, Text2, nullptr, false},
        {Text2, "Label3", "Nome",
         "Inserire il nome della persona di cui si vuole conoscere il codice fiscale.", nullptr,
         Combo1, Combo1, Text1, false},
        {Combo1, "Label4", "Sesso",
         "Indicare il sesso (maschile o femminile) della persona di cui si vuole conoscere il "
         "codice fiscale.",
         nullptr, Text3, nullptr, nullptr, false},
        {Text3, "Label9", "Giorno di nascita",
         "Inserire il giorno di nascita della persona di cui si vuole conoscere il codice "
         "fiscale.",
         nullptr, Text4, Text4, Text2, true},
        {Text4, "Label10", "Mese di nascita",
         "Inserire il numero del mese di nascita della persona di cui si vuole conoscere il "
         "codice fiscale.",
         nullptr, Text5, Text5, Text2, true},
        {Text5, "Label11", "Anno di nascita",
         "Inserire le ultime due cifre dell'anno di nascita della persona di cui si vuole "
         "conoscere il codice fiscale.",
         nullptr, Combo2, Combo2, Text2, true},
        {Combo2, "Label5", "Provincia di nascita",
         "Indicare la provincia di nascita della persona di cui si vuole conoscere il codice "
         "fiscale. Per i nati all'estero indicare la sigla EE.",
         nullptr, Combo3, nullptr, nullptr, false},
        {Combo3, "Label8", "Comune di nascita",
         "Indicare il Comune di nascita della persona di cui si vuole conoscere il codice "
         "fiscale. Per i nati all'estero indicare la nazione.",
         nullptr, Text15, nullptr, nullptr, false},
        {Text15, nullptr, "Codice fiscale", nullptr, nullptr, nullptr, nullptr, nullptr, false},
        {Text6, "Label16", nomeCampo(Campo::comune), "Inserire il nome della città.", nullptr,
         Text7, Text7, nullptr, false},
        {Text7, "Label17", nomeCampo(Campo::provincia),
         "Inserire la provincia a cui appartiene la cittadina.", nullptr, Text8, Text9, Text6,
         false},
        {Text8, "Label18", nomeCampo(Campo::sigla),
         "Inserire la sigla della provincia (massimo 2 lettere).", nullptr, Text9, Text10, Text6,
         false},
        {Text9, "Label19", nomeCampo(Campo::regione),
         "Inserire la regione a cui appartiene la cittadina.", nullptr, Text10, Text11, Text7,
         false},
        {Text10, "Label20", nomeCampo(Campo::cap),
         "Inserire il Codice di Avviamento Postale del Comune.", nullptr, Text11, Text12, Text8,
         true},
        {Text11, "Label21", nomeCampo(Campo::prefisso),
         "Inserire il prefisso telefonico della città.", nullptr, Text12, Text13, Text9, true},
        {Text12, "Label22", nomeCampo(Campo::abitanti),
         "Inserire il numero di abitanti del Comune.", nullptr, Text13, Text14, Text10, true},
        {Text13, "Label23", nomeCampo(Campo::codiceIstat), "Inserire il codice ISTAT..", nullptr,
         Text14, nullptr, Text11, false},
        {Text14, "Label24", nomeCampo(Campo::codiceCatastale),
         "Inserire il codice catastale del Comune.", nullptr, nullptr, nullptr, Text12, false},
        {Command1, nullptr, "Cancella Comune", nullptr,
         "Toglie dall'archivio il Comune con il nome scritto nel riquadro.", nullptr, nullptr,
         nullptr, false},
        {Command2, nullptr, "Modifica Comune", nullptr,
         "Salva nell'archivio i dati del riquadro per il Comune con quel nome.", nullptr, nullptr,
         nullptr, false},
        {Command4, nullptr, "Nuovo Comune", nullptr,
         "Svuota il riquadro per scrivere i dati di un Comune nuovo.", nullptr, nullptr, nullptr,
         false},
        {Command3, nullptr, "Inserisci nuovo Comune", nullptr,
         "Aggiunge all'archivio un Comune con i dati del riquadro.", nullptr, nullptr, nullptr,
         false},
        {List1, "Label15", "Elenco dei Comuni", nullptr,
         "Il Comune scelto mostra i suoi dati qui accanto e diventa il luogo di nascita.", nullptr,
         nullptr, nullptr, false},
    };
    QList<ComportamentoCampi::Regole> regole;
    const Voce* prima = nullptr;
    for (const Voce& voce : voci) {
        voce.controllo->setAccessibleName(voce.nome);
        if (voce.descrizione)
            voce.controllo->setAccessibleDescription(QString::fromUtf8(voce.descrizione));
        // The buddy is what makes the letter after & in the caption move the focus to this
        // control. The result of findChild is used unchecked, so the name in the table must be
        // that of an existing QLabel.
        if (voce.etichetta)
            findChild<QLabel*>(QLatin1String(voce.etichetta))->setBuddy(voce.controllo);
        // setTabOrder links one pair at a time, so the chain follows the rows of voci from Text1
        // to List1. Skipping a control would break the sequence at that point.
        if (prima)
            setTabOrder(prima->controllo, voce.controllo);
        prima = &voce;
        // Buttons and the list of municipalities get a name and a Tab position but no rules. The
        // continue must stay after the update of prima, or they would drop out of the Tab chain.
        if (qobject_cast<QPushButton*>(voce.controllo) || voce.controllo == List1)
            continue;
        // Text15 has no stato, and fromUtf8 turns its null pointer into a null QString.
        regole << ComportamentoCampi::Regole{
            voce.controllo, voce.invio, voce.giu, voce.su, QString::fromUtf8(voce.stato),
            voce.soloCifre};
    }
    // The starting description, valid while the field is empty; segnaCodice replaces it at the
    // first check.
    Text15->setAccessibleDescription(descrizioneCodice);
    return new ComportamentoCampi(this, regole);
}

void FrmINF::seguiTabella()
{
    // Dopo il modello dell'elenco, che si è collegato prima: le liste lo trovano già cambiato. In
    // una modifica di più righe si rifanno alla fine, una volta.
    const SegnaliTabella* segnali = &archivio.tabComuni.segnali();
    // Tells a handler whether to act at once. During a change of several rows it returns false and
    // records in daRifare that a rebuild is due; the flag stays set until modificaFinita consumes
    // it.
    const auto subito = [this] {
        daRifare = daRifare || inModifica;
        return !inModifica;
    };
    // Le righe restano al loro posto, tranne in una ricarica: lì vale il nome scelto.
    const auto sceltaInCombo3 = [this] { return Combo3->currentData().toInt(); };
    // After a reload the old row numbers mean nothing, so 0 is passed and rifaiComuni looks for
    // the chosen municipality by name.
    connect(segnali, &SegnaliTabella::ricaricata, this, [=, this] {
        if (subito())
            rifaiListe(0);
    });
    // Both signals may bring in a province that was not there before, so Combo2 is rebuilt too,
    // whereas a removal rebuilds Combo3 alone.
    for (const auto dopo : {&SegnaliTabella::rigaAggiunta, &SegnaliTabella::rigaRiscritta})
        connect(segnali, dopo, this, [=, this] {
            if (subito())
                rifaiListe(sceltaInCombo3());
        });
    // Una cancellazione non porta sigle nuove: Combo2 resta com'è, anche con una sigla che ha perso
    // il suo ultimo comune, come Combo3 tiene il comune scelto.
    connect(segnali, &SegnaliTabella::rigaTolta, this, [=, this](int tolta) {
        if (!subito())
            return;
        const int scelta = sceltaInCombo3();
        // Rows after the removed one move up by one. With row 12 chosen, removing row 5 gives 11,
        // removing row 20 leaves 12, and removing row 12 itself gives 0, that is, no row.
        rifaiComuni(scelta == tolta ? 0 : scelta > tolta ? scelta - 1 : scelta);
    });
    connect(segnali, &SegnaliTabella::modificaIniziata, this, [this] { inModifica = true; });
    connect(segnali, &SegnaliTabella::modificaFinita, this, [=, this] {
        inModifica = false;
        // exchange reads and clears the flag in one step, so the next change starts with nothing
        // pending. A change that touched no row ends here.
        if (!std::exchange(daRifare, false))
            return;
        // The row in Combo3 still dates from before the change and may now belong to another
        // municipality. rifaiComuni accepts it only if the name still matches, and otherwise
        // searches by name.
        rifaiListe(sceltaInCombo3());
        // Comes after the lists, because a selection found again leads to mostraRitrovato, whose
        // controllaCodice reads Combo2 and Combo3.
        ritrovaScelta();
    });
}

// The provinces come first: riempiComuni filters by the current text of Combo2, which must already
// be restored.
void FrmINF::rifaiListe(int rigaScelta)
{
    riempiProvince();
    rifaiComuni(rigaScelta);
}

void FrmINF::riempiSesso()
{
    // Adding entries to an empty combo box makes Qt select the first. The blocker hides that
    // passing choice from ricalcolaCodice, and the index -1 at the end removes it, so the sex
    // starts out unchosen.
    const QSignalBlocker blocco(Combo1);
    Combo1->clear();
    Combo1->addItems({QStringLiteral("M"), QStringLiteral("F")});
    Combo1->setCurrentIndex(-1);
}

void FrmINF::riempiProvince()
{
    // The choice is kept as text, because positions change when a province is added. If its entry
    // has gone, findText returns -1 and no province is chosen.
    const QString scelta = Combo2->currentText();
    // Without the blocker, clear() would run the handler of Combo2, which empties the choice of
    // Combo3 before rifaiComuni can save it.
    const QSignalBlocker blocco(Combo2);
    Combo2->clear();
    Combo2->addItems(archivio.tabComuni.sigle());
    Combo2->setCurrentIndex(scelta.isEmpty() ? -1 : Combo2->findText(scelta));
}

// Refills Combo3 with the municipalities of the province in Combo2 and leaves it without a choice.
// It does so silently, so the caller must restore the choice and have the code checked if needed.
void FrmINF::riempiComuni()
{
    // Nell'ordine dell'elenco dei comuni, che è già quello giusto.
    const QString sigla = Combo2->currentText();
    const TabComuni& tab = archivio.tabComuni;
    const QSignalBlocker blocco(Combo3);
    Combo3->clear();
    for (const int riga : comuni->righe()) {
        // The entry carries its table row as data. This tells apart an entry of the archive, whose
        // row starts from 1, from one kept by name alone, whose row is 0.
        if (tab.cella(riga, Campo::sigla) == sigla)
            Combo3->addItem(tab.cella(riga, Campo::comune).toString(), riga);
    }
    Combo3->setCurrentIndex(-1);
}

// Refills Combo3 while keeping the chosen municipality, if there was one. rigaScelta is the row
// where it is expected, or 0 when that is unknown or the row is gone; the name has the last word
// in either case.
void FrmINF::rifaiComuni(int rigaScelta)
{
    // Read before riempiComuni, which clears the list. The index is tested too, so that a list
    // without a choice stays without one.
    const QString scelto = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    riempiComuni();
    if (scelto.isEmpty())
        return;
    const QSignalBlocker blocco(Combo3);
    // A row of 0 must not be searched for, since it is the mark of an entry without a row.
    int voce = rigaScelta ? Combo3->findData(rigaScelta) : -1;
    // The row may have been given another name, or now hold another municipality. An exact search
    // by name, with case respected, then decides.
    if (voce < 0 || Combo3->itemText(voce) != scelto)
        voce = Combo3->findText(scelto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (voce < 0) {
        // Il comune scelto non è più nell'archivio: resta dove il suo nome lo mette, senza riga.
        voce = 0;
        // Stops at the first name greater than the missing one. With ALBA and BRA in the list,
        // ASTI passes ALBA, stops at BRA and is inserted at position 1.
        while (voce < Combo3->count() && Combo3->itemText(voce) <= scelto)
            ++voce;
        // The 0 makes scegliDalRegistro skip this entry. Its text still reaches datiInseriti, so
        // segnaCodice can find that the name is missing from the archive and say so.
        Combo3->insertItem(voce, scelto, 0);
    }
    Combo3->setCurrentIndex(voce);
}

// Hands the current texts of the panel to riquadro, so that it can look for the municipality they
// refer to after a change of several rows. An empty note means there is nothing to tell the user.
void FrmINF::ritrovaScelta()
{
    const QString nota = riquadro.ritrova(testiDelPannello());
    if (!nota.isEmpty())
        messaggi.avviso(nota);
}

void FrmINF::mostraRitrovato(const QList<Campo>& campi, const RecComune& record)
{
    List1->mostraScelta(comuni->voceDi(riquadro.scelta().riga()));
    // Just the listed fields are rewritten; the others keep what the panel shows. setText does not
    // emit textEdited, so riquadro is not told that the user wrote in them.
    for (const Campo campo : campi) {
        QLineEdit* casella = caselle()[static_cast<size_t>(campo)];
        casella->setText(senzaSpazi(record[campo].toString()));
    }
    controllaCodice();
}

void FrmINF::comuneNonTrovato(const QString& scritto)
{
    const QString nome = scritto.trimmed();
    // The register comes first: a hit there chooses an entry of Combo3, and the message about a
    // missing name would then be wrong.
    if (const QString trovato = scegliDalRegistro(nome); !trovato.isEmpty()) {
        mostraEsito(trovato);
        return;
    }
    const QString sigla = Combo2->currentText();
    QString testo = sigla == u"EE"
                        ? QStringLiteral("Nessuno stato estero comincia con «%1»").arg(nome)
                        : QStringLiteral("Nessun comune di %1 comincia con «%2»").arg(sigla, nome);
    const QString cercato = nomeRidotto(nome);
    const TabComuni& tab = archivio.tabComuni;
    QStringList altrove;
    // Table rows start from 1, so the loop includes numComuni(). The whole table is read because
    // the name may occur in several provinces.
    for (int riga = 1; riga <= tab.numComuni(); ++riga) {
        const QString altra = tab.valore(riga, Campo::sigla);
        // A province already found is excluded first, which spares reducing the names of its other
        // municipalities and keeps the list free of duplicates.
        if (!altrove.contains(altra) && nomeRidotto(tab.valore(riga, Campo::comune)) == cercato)
            altrove << altra;
    }
    // The chosen province has already been reported as having no match, so it must not appear
    // among the other places. If nothing remains, the message ends with its first sentence.
    altrove.removeAll(sigla);
    if (!altrove.isEmpty())
        testo += QStringLiteral("; %1 è in provincia di %2")
                     .arg(nome.toUpper(), altrove.join(QStringLiteral(", ")));
    mostraEsito(testo + u'.');
}

// Looks for the written name among the names that the register gives to the municipalities of
// Combo3. The first match is chosen in the list and the text to show is returned; an empty string
// means that nothing matched and the choice is unchanged.
QString FrmINF::scegliDalRegistro(const QString& nome)
{
    // Solo i comuni della provincia, che sono le voci di Combo3: pochi nomi da confrontare.
    const QString chiave = chiaveDelNome(nome);
    const LuoghiNoti& luoghi = tabellaFornita::luoghiInUso(archivio);
    // An empty key, as from a text with nothing to compare, skips the loop altogether and counts
    // as no match.
    for (int i = 0; i < Combo3->count() && !chiave.isEmpty(); ++i) {
        // Una voce senza riga è un comune che non c'è più.
        const int riga = Combo3->itemData(i).toInt();
        if (riga < 1)
            continue;
        const QString codice = archivio.tabComuni.valore(riga, Campo::codiceCatastale);
        const auto luogo = luoghi.constFind(codice);
        // A municipality whose code is missing from the register has no other names to compare, so
        // the search moves on to the next entry.
        if (luogo == luoghi.cend())
            continue;
        for (const NomeNelTempo& n : luogo->nomi) {
            for (const auto& [chiaveDelNomeTrovato, altraLingua] : chiaviDelNome(n)) {
                if (chiaveDelNomeTrovato != chiave)
                    continue;
                // If the index changes, this runs ricalcolaCodice at once. The outcome is shown by
                // the caller after the return, so the recalculation, which starts by telling
                // testoDiStato that the data changed, comes before it.
                Combo3->setCurrentIndex(i);
                const QString scritto = nome.toUpper();
                const QString comune = archivio.tabComuni.valore(riga, Campo::comune);
                const QString nota = notaDelNome(scritto, {codice, &n, altraLingua}, comune);
                // When the name needs no special note, the text simply pairs what was written with
                // the municipality chosen.
                return nota.isEmpty() ? QStringLiteral("%1: %2").arg(scritto, comune) : nota;
            }
        }
    }
    return {};
}

QString FrmINF::codiceMostrato() const
{
    return Text15->text();
}

// Makes the municipality chosen in the list both the record shown in the panel and the birthplace.
// The lists are set with signals blocked, so the code is recalculated once at the end with
// province and municipality already consistent.
void FrmINF::comuneScelto(const QModelIndex& voce)
{
    const int rigaScelta = voce.data(ModelloComuni::ruoloRiga).toInt();
    riquadro.scegli(rigaScelta);
    const RecComune& record = archivio.tabComuni.riga(rigaScelta);

    const int provincia = Combo2->findText(record[Campo::sigla].toString());
    {
        // The handler of Combo2 would refill Combo3 and check the code halfway through, with no
        // municipality chosen. Since it is blocked, riempiComuni is called by hand below.
        const QSignalBlocker blocco(Combo2);
        Combo2->setCurrentIndex(provincia);
    }
    riempiComuni();
    {
        // Un solo ricalcolo, anche quando la voce era già quella di Combo3.
        const QSignalBlocker blocco(Combo3);
        // Searched by row rather than by name, so the entry is the very one clicked in the list.
        Combo3->setCurrentIndex(Combo3->findData(rigaScelta));
    }

    // Senza gli spazi che li portano alla larghezza di lista, che restano nei file.
    const auto campi = caselle();
    for (size_t i = 0; i < campi.size(); ++i)
        campi[i]->setText(senzaSpazi(record[static_cast<Campo>(i)].toString()));
    ricalcolaCodice();
}

// Collects the texts as they stand, without checks, in the order that DatiPersona expects. A list
// without a choice contributes an empty text.
DatiPersona FrmINF::datiInseriti() const
{
    return {Text1->text(), Text2->text(), Combo1->currentText(), Text3->text(),
            Text4->text(), Text5->text(), Combo2->currentText(), Combo3->currentText()};
}

// Asks for a decision on the current data without touching a control, so it serves both
// recalculating and merely checking. The leading :: selects the free function, and today's date is
// read anew at each call.
Ricalcolo FrmINF::decisione() const
{
    return ::calcolaCodice(datiInseriti(), archivio.tabComuni,
                           tabellaFornita::successioniInUso(archivio), QDate::currentDate());
}

void FrmINF::ricalcolaCodice()
{
    testoDiStato.datiCambiati();
    const Ricalcolo ricalcolo = decisione();
    // In the other cases the old code stays in the field: segnaCodice marks it as outdated instead
    // of erasing it.
    if (ricalcolo.azione == Ricalcolo::Azione::codice)
        Text15->setText(ricalcolo.testo);
    // L'aspetto prima del messaggio: mentre lo si legge, il codice vecchio è già grigio.
    segnaCodice(ricalcolo);
    // Emitted before the warning, so whoever listens is already up to date while the message is
    // being read.
    emit datiCambiati();
    if (ricalcolo.azione == Ricalcolo::Azione::avviso)
        messaggi.avviso(ricalcolo.testo);
}

// Compares the displayed code with the current data without rewriting it or showing the warning of
// the decision. It suits a code typed by hand, a change of province and changes to the archive,
// where replacing the text or interrupting the user would be out of place.
void FrmINF::controllaCodice()
{
    segnaCodice(decisione());
    emit datiCambiati();
}

void FrmINF::segnaCodice(const Ricalcolo& ricalcolo)
{
    const QString codice = Text15->text();
    // An empty field is not outdated. Otherwise the code holds only if the data yield a code and
    // it is identical to the one shown; incomplete data therefore make an earlier code outdated.
    const bool superato = !codice.isEmpty() && !(ricalcolo.azione == Ricalcolo::Azione::codice &&
                                                 ricalcolo.testo == codice);
    // Il motivo più preciso, quando c'è: il comune scelto è stato cancellato dall'archivio.
    const QString comune = Combo3->currentText();
    // primaRiga returns 0 when no row has that name in that province. The test on superato comes
    // first, so the archive is searched only when a reason is needed.
    const bool comuneTolto = superato && !comune.isEmpty() &&
                             archivio.tabComuni.primaRiga(comune, Combo2->currentText()) == 0;
    const QString motivo = comuneTolto ? avvisoComuneTolto : avvisoCodiceSuperato;
    const bool daControllare = !codice.isEmpty() && !superato && ricalcolo.luogoDaControllare;
    const CampoCodice::Stato stato = superato        ? CampoCodice::Stato::superato
                                     : daControllare ? CampoCodice::Stato::luogoDaControllare
                                                     : CampoCodice::Stato::valido;
    // The field is marked only when its state changes, while the description below is refreshed
    // each time because the reason or the note can change within the same state.
    if (stato != Text15->stato())
        Text15->segna(stato);
    Text15->setAccessibleDescription(superato        ? motivo
                                     : daControllare ? ricalcolo.nota
                                                     : descrizioneCodice);
    // Sopra l'aiuto del campo: l'avviso del codice superato o, sotto un codice che vale, quale
    // luogo vale per la data di nascita (o quale c'era prima di quello scelto), la nota sulle due
    // forme in uso e un giorno che nell'anno non c'è (un 29 febbraio), come lo dice la verifica.
    QString avviso;
    if (superato) {
        avviso = motivo;
    } else if (!codice.isEmpty()) {
        QStringList note{ricalcolo.nota, notaDueForme(datiInseriti(), codice)};
        if (const Verifica verifica = verificaCodice(codice); verifica.valido && !verifica.numerico)
            note << dataImpossibile(verifica, QDate::currentDate());
        // Notes that do not apply are empty; removing them keeps join from leaving stray spaces in
        // the text.
        note.removeAll(QString());
        avviso = note.join(u' ');
    }
    // Called even with an empty text, so that a warning which no longer applies is replaced.
    testoDiStato.avviso(avviso);
}

// Chooses the question from the state of the code: here the code agrees with the data but the
// place is doubtful, while in the other case it does not match them. Both have no as the default
// answer, so confirming by habit does not copy.
bool FrmINF::confermaCopiaCodice(CampoCodice::Stato stato)
{
    if (stato == CampoCodice::Stato::luogoDaControllare)
        return messaggi.conferma(QStringLiteral("Luogo da controllare"),
                                 QStringLiteral("Il codice usa il comune scelto, che alla data di "
                                                "nascita non c'era: il luogo è da controllare. "
                                                "Copiarlo lo stesso?"),
                                 Messaggi::Predefinito::no);
    return messaggi.conferma(
        QStringLiteral("Codice non aggiornato"),
        QStringLiteral("Il codice non corrisponde ai dati inseriti. Copiarlo lo stesso?"),
        Messaggi::Predefinito::no);
}

void FrmINF::mostraEsito(const QString& testo)
{
    testoDiStato.esito(focusWidget(), testo);
}

// Returns the texts in the order of Campo, the form in which riquadro receives the panel for
// inserting, modifying, removing or finding a record again. Spaces are left as written.
RecComune::Testi FrmINF::testiDelPannello() const
{
    const auto campi = caselle();
    RecComune::Testi testi;
    std::transform(campi.begin(), campi.end(), testi.begin(),
                   [](const QLineEdit* casella) { return casella->text(); });
    return testi;
}

// riquadro decides whether the insertion takes place; if it does not, the texts stay in the panel
// to be corrected. The row it returns then becomes the selected one.
void FrmINF::inserisciComune()
{
    const RiquadroComuni::Risultato inserito = riquadro.inserisci(testiDelPannello());
    if (!inserito.fatto)
        return;
    mostraEsito(QStringLiteral("Comune %1 inserito.").arg(senzaSpazi(Text6->text())));
    mostraComune(inserito.riga);
}

void FrmINF::nuovoComune()
{
    // clear() does not emit textEdited, so emptying the boxes does not count as the user writing
    // in them. The birthplace in Frame1 and the code are left alone.
    for (QLineEdit* casella : caselle())
        casella->clear();
    // Il riquadro non mostra più il comune scelto nell'elenco.
    riquadro.dimenticaScelta();
    List1->mostraScelta({});
    Text6->setFocus();
}

// Selects a row in riquadro and in the list without making it the birthplace, unlike comuneScelto.
// The code is therefore checked and not recalculated: the change to the archive may have made it
// outdated.
void FrmINF::mostraComune(int riga)
{
    riquadro.scegli(riga);
    List1->mostraScelta(comuni->voceDi(riga));
    controllaCodice();
}

void FrmINF::modificaComune()
{
    const RiquadroComuni::Risultato modificato = riquadro.modifica(testiDelPannello());
    if (!modificato.fatto)
        return;
    // Il comune riscritto, scelto o no prima, è da qui quello scelto nell'elenco.
    mostraEsito(QStringLiteral("Comune %1 modificato.").arg(senzaSpazi(Text6->text())));
    mostraComune(modificato.riga);
}

// The boxes keep the removed record, so it can be corrected and inserted again. The final check is
// needed because the municipality may be the chosen birthplace: its entry then stays in Combo3
// with row 0, and segnaCodice reports that it is no longer in the archive.
void FrmINF::cancellaComune()
{
    if (!riquadro.cancella(testiDelPannello()).fatto)
        return;
    mostraEsito(QStringLiteral("Comune %1 cancellato.").arg(senzaSpazi(Text6->text())));
    controllaCodice();
}
