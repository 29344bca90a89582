#include "finestre/comportamento.h"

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

ComportamentoCampi::ComportamentoCampi(QWidget* form, const QList<Regole>& controlli)
    : QObject(form), form(form)
{
    for (const Regole& r : controlli) {
        regole.insert(r.controllo, r);
        // Chi non vede la riga di stato riceve lo stesso testo dalla tecnologia assistiva.
        if (!r.stato.isEmpty())
            r.controllo->setAccessibleDescription(r.stato);
        if (r.soloCifre) {
            auto* campo = qobject_cast<QLineEdit*>(r.controllo);
            Q_ASSERT(campo);
            campo->setValidator(new SoloCifre(campo));
        }
        r.controllo->installEventFilter(this);
    }

    // Senza tracciamento il form vedrebbe le mosse del mouse solo a pulsante premuto.
    form->setMouseTracking(true);
    form->installEventFilter(this);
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
