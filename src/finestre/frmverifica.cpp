/*
 * Shows a window that reads the fiscal code being typed and, once a data source has been supplied,
 * compares it part by part with the data entered for a person. A change of text runs
 * mostraLettura, which fills the reading labels and then calls aggiornaConfronto; that method can
 * also be called from outside when the entered data change. It ends in disponiConfronto, which
 * places the comparison, the close button and the bottom edge of the window.
 */
#include "finestre/frmverifica.h"

#include "archivio/caricamento.h"
#include "archivio/tabellafornita.h"
#include "codice/confronto.h"
#include "codice/lettura.h"
#include "finestre/aspetto.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using aspetto::etichetta;

namespace {

// Used both as the status line text when the field gains focus and as the field's accessible
// description, so the two stay the same.
const QString suggerimento =
    QStringLiteral("Inserire o incollare il codice fiscale da verificare.");

// Sull'azzurro entrambi almeno 4,5:1 di contrasto, come un testo.
const QColor verdeScuro{0, 90, 0};
const QColor rossoScuro{160, 0, 0};

} // namespace

// The archive is kept by reference and read again at each reading, so it must outlive the window.
// Labels, comparison rows and button are created before textChanged is connected, because
// mostraLettura and the layout it triggers touch them all.
FrmVerifica::FrmVerifica(const Archivio& archivio, const QString& codice, QWidget* genitore)
    : QWidget(genitore, Qt::Window), archivio(archivio)
{
    setObjectName(QStringLiteral("frmVerifica"));
    // Closing destroys the object, so a pointer kept elsewhere has to notice that, for example by
    // being a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Verifica codice fiscale"));
    // Alta quanto le righe dei dati più il pulsante sotto di esse.
    setGeometry(aspetto::rettangolo(1140, 1740, 6435, 5115));
    setFont(aspetto::sansSerif(8.25));
    aspetto::sfondo(this, aspetto::azzurro);

    QLabel* label1 =
        etichetta(this, "Label1", QStringLiteral("&Codice fiscale"), 240, 240, 1335, 255);
    label1->setFont(aspetto::sansSerif(8.25, true));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    aspetto::colloca(Text1, 1680, 240, 4455, 285);
    // Largo: chi incolla si porta dietro spazi, che la verifica poi ignora.
    Text1->setMaxLength(40);
    label1->setBuddy(Text1);
    Text1->setAccessibleName(QStringLiteral("Codice fiscale"));
    Text1->setAccessibleDescription(suggerimento);

    etcSimbolo = etichetta(this, "etcSimbolo", QString(), 240, 720, 375, 495);
    etcSimbolo->setFont(aspetto::sansSerif(13.5, true));
    etcSimbolo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    etcEsito = etichetta(this, "etcEsito", QString(), 720, 720, 5415, 495);
    etcEsito->setFont(aspetto::sansSerif(9.75, true));
    etcEsito->setWordWrap(true);
    etcEsito->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    etcAvvertenza = etichetta(this, "etcAvvertenza", QString(), 720, 1215, 5415, 255);
    etcAvvertenza->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // One row of the reading. valore points to the member that receives the new label, so a single
    // loop can fill members with different names; righeDiTesto sets the height reserved for the
    // value.
    struct Riga
    {
        const char* nomeTitolo;
        const char* titolo;
        const char* nomeValore;
        QLabel** valore;
        int righeDiTesto;
    };
    const Riga righe[] = {
        {"Label2", "Sesso", "etcSesso", &etcSesso, 1},
        {"Label3", "Giorno di nascita", "etcNascita", &etcNascita, 1},
        {"Label4", "Anno di nascita", "etcAnno", &etcAnno, 1},
        {"Label5", "Luogo di nascita", "etcLuogo", &etcLuogo, 1},
        // I periodi di validità e che cosa vuol dire la data di nascita: fino a sei righe.
        {"Label7", "Validità del luogo", "etcValidita", &etcValidita, 6},
        {"Label6", "Omocodia", "etcOmocodia", &etcOmocodia, 1},
    };
    int y = 1560;
    for (const Riga& riga : righe) {
        // One line takes 255 and each further line adds 180, so six lines give 255 + 5 × 180 =
        // 1155. With the gap of 105 the rows start at 1560, 1920, 2280, 2640, 3000 and 4260, and y
        // ends at 4620.
        const int altezza = 255 + (riga.righeDiTesto - 1) * 180;
        etichetta(this, riga.nomeTitolo, QString::fromUtf8(riga.titolo), 240, y, 1335, 255);
        *riga.valore = etichetta(this, riga.nomeValore, QString(), 1680, y, 4455, altezza);
        (*riga.valore)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        (*riga.valore)->setWordWrap(riga.righeDiTesto > 1);
        (*riga.valore)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        y += altezza + 105;
    }

    inizioConfronto = y;
    creaConfronto();

    Command1 = new QPushButton(QStringLiteral("C&hiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    aspetto::colloca(Command1, 4920, y + 120, 1215, 375);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    disponiConfronto();
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);

    aspetto::contrastaBordi(this);
    // Connected before setText, so that a non-empty initial code goes through the same path as
    // typed text.
    connect(Text1, &QLineEdit::textChanged, this, &FrmVerifica::mostraLettura);
    Text1->setText(codice);
    Text1->selectAll();
    // Installed before setFocus, so that the first focus received also sends the hint to the
    // status line.
    Text1->installEventFilter(this);
    Text1->setFocus();
}

bool FrmVerifica::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == Text1 && evento->type() == QEvent::FocusIn)
        emit stato(suggerimento);
    return QWidget::eventFilter(oggetto, evento);
}

void FrmVerifica::closeEvent(QCloseEvent* evento)
{
    // Sent while the object still exists: with WA_DeleteOnClose the deletion follows the accepted
    // close.
    emit stato(QString());
    QWidget::closeEvent(evento);
}

// Rewrites the whole reading from the current text, so nothing of the previous code stays in the
// labels. Table, successions and today's date are fetched at each call, so a change in the archive
// shows at the next reading.
void FrmVerifica::mostraLettura()
{
    const LetturaCodice lettura =
        leggiCodice(Text1->text(), archivio.tabComuni, tabellaFornita::successioniInUso(archivio),
                    QDate::currentDate());
    etcEsito->setText(lettura.esito);
    // With an empty esito there is no judgement to show: the accessible name goes together with
    // the sign, or a screen reader would still announce the last one.
    if (lettura.esito.isEmpty()) {
        etcSimbolo->clear();
        etcSimbolo->setAccessibleName(QString());
    } else {
        etcSimbolo->setText(lettura.valido ? QStringLiteral("✓") : QStringLiteral("✗"));
        etcSimbolo->setAccessibleName(lettura.valido ? QStringLiteral("Valido")
                                                     : QStringLiteral("Non valido"));
        QPalette tavolozza = etcSimbolo->palette();
        tavolozza.setColor(QPalette::WindowText, lettura.valido ? verdeScuro : rossoScuro);
        etcSimbolo->setPalette(tavolozza);
    }
    etcSesso->setText(lettura.sesso);
    etcNascita->setText(lettura.nascita);
    etcAnno->setText(lettura.anno);
    etcLuogo->setText(lettura.luogo);
    etcValidita->setText(lettura.validita);
    etcOmocodia->setText(lettura.omocodia);
    etcAvvertenza->setText(
        lettura.valido
            ? QStringLiteral("Valido nella forma: solo l'Agenzia delle Entrate attribuisce il "
                             "codice fiscale.")
            : QString());
    aggiornaConfronto();
}

// Creates the labels empty and at y = 0: aggiornaConfronto supplies the texts, disponiConfronto
// the position and height. To be called once, since another call would append seven more rows to
// righeConfronto.
void FrmVerifica::creaConfronto()
{
    Label8 = etichetta(this, "Label8", QStringLiteral("Confronto con i dati inseriti"), 240, 0,
                       5895, 255);
    Label8->setFont(aspetto::sansSerif(8.25, true));
    etcConfronto = etichetta(this, "etcConfronto", QString(), 240, 0, 5895, 255);
    // The order matters: row i shows confronto.parti[i], so these names must follow the order of
    // the parts given by confrontaCodice.
    const char* const nomiValori[] = {
        "etcConfrontoCognome", "etcConfrontoNome",  "etcConfrontoAnno",     "etcConfrontoMese",
        "etcConfrontoGiorno",  "etcConfrontoLuogo", "etcConfrontoControllo"};
    int numero = 9;
    for (const char* nomeValore : nomiValori) {
        const QByteArray nomeTitolo = "Label" + QByteArray::number(numero++);
        RigaConfronto riga{etichetta(this, nomeTitolo.constData(), QString(), 240, 0, 1335, 255),
                           etichetta(this, nomeValore, QString(), 1680, 0, 4455, 255)};
        riga.valore->setTextInteractionFlags(Qt::TextSelectableByMouse);
        righeConfronto << riga;
    }
    for (QLabel* testo : {Label8, etcConfronto}) {
        testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        testo->setWordWrap(true);
    }
    for (const RigaConfronto& riga : righeConfronto) {
        riga.titolo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        riga.valore->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        riga.valore->setWordWrap(true);
        riga.titolo->setBuddy(riga.valore);
    }
}

// Keeps the function, not its result, and calls it again at each comparison: whatever it captures
// must stay valid as long as the window can use it. An empty function turns the comparison off.
void FrmVerifica::confrontaCon(std::function<DatiPersona()> dati)
{
    datiInseriti = std::move(dati);
    aggiornaConfronto();
}

void FrmVerifica::aggiornaConfronto()
{
    const Confronto confronto =
        datiInseriti
            ? confrontaCodice(Text1->text(), datiInseriti(), archivio.tabComuni,
                              tabellaFornita::successioniInUso(archivio), QDate::currentDate())
            : Confronto{};
    const bool mostra = !confronto.parti.isEmpty();
    Label8->setVisible(mostra);
    etcConfronto->setVisible(mostra);
    etcConfronto->setText(confronto.riepilogo);
    for (qsizetype i = 0; i < righeConfronto.size(); ++i) {
        const RigaConfronto& riga = righeConfronto[i];
        riga.titolo->setVisible(mostra);
        riga.valore->setVisible(mostra);
        // The test on mostra also guards the index, because there is nothing to read when parti is
        // empty. When it is not, it must hold at least as many parts as there are rows.
        riga.titolo->setText(mostra ? confronto.parti[i].nome : QString());
        riga.valore->setText(mostra ? confronto.parti[i].testo : QString());
    }
    disponiConfronto();
}

void FrmVerifica::disponiConfronto()
{
    int y = aspetto::twip(inizioConfronto);
    // isVisibleTo and not isVisible: until the window is shown, isVisible is false even for labels
    // that will appear with it.
    if (Label8->isVisibleTo(this)) {
        const int spazio = aspetto::twip(105);
        // Captures y by reference, so it places the label at the height reached so far. The
        // minimum of 255 keeps a full line for a short or empty text.
        auto colloca = [&](QLabel* testo, int x, int larghezza) {
            const int altezza =
                std::max(testo->heightForWidth(aspetto::twip(larghezza)), aspetto::twip(255));
            testo->setGeometry(aspetto::twip(x), y, aspetto::twip(larghezza), altezza);
            return altezza;
        };
        y += colloca(Label8, 240, 5895) + spazio;
        y += colloca(etcConfronto, 240, 5895) + spazio;
        for (const RigaConfronto& riga : righeConfronto) {
            // The title's height is ignored: title and value share the same y, and the row
            // advances by the height of the value.
            colloca(riga.titolo, 240, 1335);
            y += colloca(riga.valore, 1680, 4455) + spazio;
        }
    }
    Command1->move(Command1->x(), y + aspetto::twip(120));
    // QRect::bottom() is top + height - 1, hence the + 1. With the comparison hidden the button
    // starts at 4620 + 120 = 4740 and is 375 high, so the window ends at about 4740 + 375 + 240 =
    // 5355 twips.
    resize(width(), Command1->geometry().bottom() + 1 + aspetto::twip(240));
}
