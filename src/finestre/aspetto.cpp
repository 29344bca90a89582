/*
 * Builds and styles the widgets of the windows from measures in twips. Positions pass through
 * rettangolo, which converts them to pixels, then colloca; etichetta uses colloca, and insegna
 * adds frame, font and background to an etichetta. Separately, contrastaBordi gives the text
 * fields and combo boxes already present in a window a shared proxy style, which lets the system
 * style paint and then draws a darker border on top.
 */
#include "finestre/aspetto.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace aspetto {

namespace {

// Lo stile del sistema, con il bordo dei campi ridisegnato sopra il suo: i bordi chiari dello
// stile, sull'azzurro, si distinguono appena.
class BordiContrastati : public QProxyStyle
{
public:
    // The base style must paint first, or its panel would cover the new border. A line width of
    // zero marks a field without a frame, such as the one inside an editable combo box, which must
    // not gain a second border.
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opzione, QPainter* pittore,
                       const QWidget* controllo) const override
    {
        QProxyStyle::drawPrimitive(elemento, opzione, pittore, controllo);
        const auto* cornice = qstyleoption_cast<const QStyleOptionFrame*>(opzione);
        if (elemento == PE_PanelLineEdit && cornice && cornice->lineWidth > 0)
            ripassa(pittore, *opzione);
    }

    // Combo boxes are painted as a complex control, so the override above does not reach their
    // outer frame; this one applies the same treatment when the frame is enabled.
    void drawComplexControl(ComplexControl controlloComplesso, const QStyleOptionComplex* opzione,
                            QPainter* pittore, const QWidget* controllo) const override
    {
        QProxyStyle::drawComplexControl(controlloComplesso, opzione, pittore, controllo);
        const auto* elenco = qstyleoption_cast<const QStyleOptionComboBox*>(opzione);
        if (controlloComplesso == CC_ComboBox && elenco && elenco->frame)
            ripassa(pittore, *opzione);
    }

private:
    // Riempimenti e non linee: restano di pixel interi a ogni scala dello schermo.
    static void ripassa(QPainter* pittore, const QStyleOption& opzione)
    {
        const bool fuoco = opzione.state.testFlag(State_HasFocus);
        const QColor& colore = fuoco ? bordoFuoco : bordoCampo;
        const int spessore = fuoco ? 2 : 1;
        const QRect& r = opzione.rect;
        pittore->fillRect(QRect(r.left(), r.top(), r.width(), spessore), colore);
        // QRect's bottom() and right() are the last pixel inside, hence the + 1. With top 0,
        // height 20 and thickness 2, bottom() is 19 and the strip starts at 18, covering rows 18
        // and 19. The border therefore stays inside the control, where painting is not clipped.
        pittore->fillRect(QRect(r.left(), r.bottom() + 1 - spessore, r.width(), spessore), colore);
        pittore->fillRect(QRect(r.left(), r.top(), spessore, r.height()), colore);
        pittore->fillRect(QRect(r.right() + 1 - spessore, r.top(), spessore, r.height()), colore);
    }
};

} // namespace

void contrastaBordi(QWidget* finestra)
{
    // Figlio della finestra e creato dopo i controlli: se ne va dopo di loro.
    auto* stile = new BordiContrastati;
    // setStyle does not take ownership, and one instance serves all the fields, so the window has
    // to own it.
    stile->setParent(finestra);
    for (QLineEdit* campo : finestra->findChildren<QLineEdit*>())
        campo->setStyle(stile);
    for (QComboBox* elenco : finestra->findChildren<QComboBox*>())
        elenco->setStyle(stile);
}

QRect rettangolo(int x, int y, int larghezza, int altezza)
{
    // Each measure is divided and truncated on its own, so adjacent edges can differ by a pixel: x
    // 25 and width 25 give 1 + 1 = 2, while 50 twips give 3.
    return {twip(x), twip(y), twip(larghezza), twip(altezza)};
}

void colloca(QWidget* controllo, int x, int y, int larghezza, int altezza)
{
    controllo->setGeometry(rettangolo(x, y, larghezza, altezza));
}

QFont sansSerif(qreal punti, bool grassetto)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

QFont arialBlack(qreal punti)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(punti);
    // Keeps the text heavy even when a fallback family without "Black" in its name is used.
    font.setWeight(QFont::Black);
    return font;
}

void sfondo(QWidget* controllo, const QColor& colore)
{
    // Starts from the current palette so that the other roles, such as the text colour, are kept.
    // Window is the role labels fill with, Base the one text fields use; setting both makes the
    // function work for either.
    QPalette tavolozza = controllo->palette();
    tavolozza.setColor(QPalette::Window, colore);
    tavolozza.setColor(QPalette::Base, colore);
    controllo->setPalette(tavolozza);
    // Without this a label would let its parent's background show through.
    controllo->setAutoFillBackground(true);
}

QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo, int x, int y,
                  int larghezza, int altezza)
{
    // The parent owns the label, so callers need not delete the returned pointer.
    auto* label = new QLabel(testo, genitore);
    label->setObjectName(QString::fromLatin1(nome));
    colloca(label, x, y, larghezza, altezza);
    return label;
}

QLabel* insegna(QWidget* genitore, const char* nome, const QString& testo, const QColor& colore,
                const QFont& font, int x, int y, int larghezza, int altezza)
{
    QLabel* label = etichetta(genitore, nome, testo, x, y, larghezza, altezza);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    sfondo(label, colore);
    return label;
}

} // namespace aspetto
