#include "comportamento.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>

namespace {

bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool soloCifre(QStringView testo)
{
    return std::all_of(testo.begin(), testo.end(), cifra);
}

// La parte di dopo che non c'era in prima: tolti il tratto iniziale e quello finale comuni.
QStringView aggiunto(QStringView prima, QStringView dopo)
{
    const qsizetype comune = std::min(prima.size(), dopo.size());
    qsizetype inizio = 0;
    while (inizio < comune && prima[inizio] == dopo[inizio])
        ++inizio;
    qsizetype fine = 0;
    while (fine < comune - inizio && prima[prima.size() - 1 - fine] == dopo[dopo.size() - 1 - fine])
        ++fine;
    return dopo.sliced(inizio, dopo.size() - inizio - fine);
}

// Guarda solo quello che l'utente aggiunge, non tutto il testo: i campi del record arrivano
// con gli spazi di riempimento, e un controllo sull'intero li renderebbe impossibili da
// correggere. Così anche un incolla che contiene altro oltre alle cifre viene rifiutato intero.
class SoloCifre : public QValidator
{
public:
    explicit SoloCifre(QLineEdit* campo) : QValidator(campo), campo(campo), prima(campo->text())
    {
        connect(campo, &QLineEdit::textChanged, this,
                [this](const QString& testo) { prima = testo; });
    }

    State validate(QString& testo, int&) const override
    {
        // Il testo messo dal programma (setText azzera isModified) si accetta com'è.
        if (!campo->isModified())
            return Acceptable;
        return soloCifre(aggiunto(prima, testo)) ? Acceptable : Invalid;
    }

private:
    QLineEdit* campo;
    QString prima; // il testo prima della modifica in corso
};

// true se il tasto scriverebbe nel campo qualcosa che non è una cifra. Con Ctrl (senza Alt:
// insieme fanno AltGr) sono scorciatoie, che restano tutte.
bool scriveNonCifre(const QKeyEvent& evento)
{
    const Qt::KeyboardModifiers tasti = evento.modifiers();
    if (tasti.testFlag(Qt::ControlModifier) && !tasti.testFlag(Qt::AltModifier))
        return false;
    const QString testo = evento.text();
    return std::any_of(testo.begin(), testo.end(),
                       [](QChar c) { return c.category() != QChar::Other_Control && !cifra(c); });
}

void selezionaTutto(QLineEdit* campo)
{
    campo->setSelection(0, static_cast<int>(campo->text().size()));
}

} // namespace

ComportamentoCampi::ComportamentoCampi(QWidget* form) : QObject(form), form(form)
{
    struct Voce
    {
        const char* campo;
        const char* invio;
        const char* giu;
        const char* su;
        const char* stato;
    };
    static const Voce tabella[] = {
        {"Text1", "Text2", "Text2", nullptr,
         "Inserire il cognome della persona di cui si vuole conoscere il codice fiscale."},
        {"Text2", "Combo1", "Combo1", "Text1",
         "Inserire il nome della persona di cui si vuole conoscere il codice fiscale."},
        {"Combo1", "Text3", nullptr, nullptr,
         "Indicare il sesso (maschile o femminile) della persona di cui si vuole conoscere il "
         "codice fiscale."},
        {"Text3", "Text4", "Text4", "Text2",
         "Inserire il giorno di nascita della persona di cui si vuole conoscere il codice "
         "fiscale."},
        {"Text4", "Text5", "Text5", "Text2",
         "Inserire il numero del mese di nascita della persona di cui si vuole conoscere il "
         "codice fiscale."},
        {"Text5", "Combo2", "Combo2", "Text2",
         "Inserire le ultime due cifre dell'anno di nascita della persona di cui si vuole "
         "conoscere il codice fiscale."},
        {"Combo2", "Combo3", nullptr, nullptr,
         "Indicare la provincia di nascita della persona di cui si vuole conoscere il codice "
         "fiscale. Per i nati all'estero indicare la sigla EE."},
        {"Combo3", "Text15", nullptr, nullptr,
         "Indicare il Comune di nascita della persona di cui si vuole conoscere il codice "
         "fiscale. Per i nati all'estero indicare la nazione."},
        {"Text15", nullptr, nullptr, nullptr, nullptr},
        {"Text6", "Text7", "Text7", nullptr, "Inserire il nome della città."},
        {"Text7", "Text8", "Text9", "Text6",
         "Inserire la provincia a cui appartiene la cittadina."},
        {"Text8", "Text9", "Text10", "Text6",
         "Inserire la sigla della provincia (massimo 2 lettere)."},
        {"Text9", "Text10", "Text11", "Text7",
         "Inserire la regione a cui appartiene la cittadina."},
        {"Text10", "Text11", "Text12", "Text8",
         "Inserire il Codice di Avviamento Postale del Comune."},
        {"Text11", "Text12", "Text13", "Text9", "Inserire il prefisso telefonico della città."},
        {"Text12", "Text13", "Text14", "Text10", "Inserire il numero di abitanti del Comune."},
        {"Text13", "Text14", nullptr, "Text11", "Inserire il codice ISTAT.."},
        {"Text14", nullptr, nullptr, "Text12", "Inserire il codice catastale del Comune."},
    };
    auto facoltativo = [this](const char* nome) { return nome ? controllo(nome) : nullptr; };
    for (const Voce& voce : tabella) {
        QWidget* campo = controllo(voce.campo);
        Regole& r = regole[campo];
        r.invio = facoltativo(voce.invio);
        r.giu = facoltativo(voce.giu);
        r.su = facoltativo(voce.su);
        r.stato = QString::fromUtf8(voce.stato);
        // Chi non vede la riga di stato riceve lo stesso testo dalla tecnologia assistiva.
        if (!r.stato.isEmpty())
            campo->setAccessibleDescription(r.stato);
        campo->installEventFilter(this);
    }

    for (const char* nome : {"Text3", "Text4", "Text5", "Text10", "Text11", "Text12"}) {
        auto* campo = qobject_cast<QLineEdit*>(controllo(nome));
        Q_ASSERT(campo);
        regole[campo].soloCifre = true;
        campo->setValidator(new SoloCifre(campo));
    }

    // Senza tracciamento il form vedrebbe le mosse del mouse solo a pulsante premuto.
    form->setMouseTracking(true);
    form->installEventFilter(this);
}

QWidget* ComportamentoCampi::controllo(const char* nome) const
{
    QWidget* trovato = form->findChild<QWidget*>(QLatin1String(nome));
    if (!trovato)
        qFatal("ComportamentoCampi: manca il controllo %s", nome);
    return trovato;
}

bool ComportamentoCampi::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == form) {
        if (evento->type() == QEvent::MouseMove)
            mossaSulForm(static_cast<QMouseEvent*>(evento));
        return false;
    }
    const auto trovate = regole.constFind(oggetto);
    if (trovate == regole.cend())
        return false;

    switch (evento->type()) {
    case QEvent::KeyPress:
        return tastoPremuto(*trovate, static_cast<QKeyEvent*>(evento));
    case QEvent::FocusIn:
        fuocoEntrato(static_cast<QWidget*>(oggetto), *trovate, static_cast<QFocusEvent*>(evento));
        break;
    case QEvent::FocusOut:
        if (daSelezionare == oggetto)
            daSelezionare.clear();
        break;
    case QEvent::MouseButtonRelease:
        if (daSelezionare == oggetto) {
            QLineEdit* campo = daSelezionare;
            daSelezionare.clear();
            selezionaTutto(campo);
        }
        break;
    default:
        break;
    }
    return false;
}

bool ComportamentoCampi::tastoPremuto(const Regole& regoleCampo, const QKeyEvent* evento)
{
    QWidget* destinazione = nullptr;
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        destinazione = regoleCampo.invio;
        break;
    case Qt::Key_Down:
        destinazione = regoleCampo.giu;
        break;
    case Qt::Key_Up:
        destinazione = regoleCampo.su;
        break;
    default:
        break;
    }
    // Il tasto non si consuma: lo tratta comunque anche il controllo di partenza, che ne ha
    // bisogno per il suo lavoro (Invio chiude la scrittura del campo).
    if (destinazione)
        destinazione->setFocus(Qt::OtherFocusReason);
    return regoleCampo.soloCifre && scriveNonCifre(*evento);
}

void ComportamentoCampi::fuocoEntrato(QWidget* campo, const Regole& regoleCampo,
                                      const QFocusEvent* evento)
{
    // Anche al ritorno nella finestra: così il primo testo arriva quando il form si mostra,
    // dopo che chi tiene la riga di stato si è collegato.
    if (!regoleCampo.stato.isEmpty())
        emit stato(regoleCampo.stato);

    auto* testo = qobject_cast<QLineEdit*>(campo);
    if (!testo)
        return;
    switch (evento->reason()) {
    case Qt::MouseFocusReason:
        daSelezionare = testo;
        break;
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        // Chiuso un menu o tornati alla finestra si riprende da dove si era.
        break;
    default:
        selezionaTutto(testo);
        break;
    }
}

void ComportamentoCampi::mossaSulForm(const QMouseEvent* evento)
{
    // Qui arrivano anche le mosse che un figlio che segue il mouse non usa (un'etichetta con
    // link): conta solo il form scoperto.
    if (!form->childAt(evento->position().toPoint()))
        emit stato(QString());
}
