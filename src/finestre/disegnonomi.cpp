#include "finestre/disegnonomi.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

// Solo queste voci si disegnano qui: tutto il resto cambia lo sfondo, la cornice o il testo.
bool aRiposo(const QStyleOptionViewItem& opzione)
{
    constexpr QStyle::State altro = QStyle::State_Selected | QStyle::State_HasFocus |
                                    QStyle::State_MouseOver | QStyle::State_Editing;
    constexpr auto nonSoloTesto = QStyleOptionViewItem::HasCheckIndicator |
                                  QStyleOptionViewItem::HasDecoration |
                                  QStyleOptionViewItem::WrapText;
    return opzione.widget && opzione.widget->style()->name() == QLatin1String("fusion") &&
           !(opzione.state & altro) && !(opzione.features & nonSoloTesto) &&
           opzione.backgroundBrush.style() == Qt::NoBrush && opzione.direction == Qt::LeftToRight &&
           opzione.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
           !opzione.text.contains(u'\n');
}

} // namespace

void DisegnoNomi::paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
                        const QModelIndex& voce) const
{
    QStyleOptionViewItem o = opzione;
    initStyleOption(&o, voce);
    if (!aRiposo(o)) {
        QStyledItemDelegate::paint(pittore, opzione, voce);
        return;
    }

    // Il margine e la posizione che lo stile dà al testo di una voce senza icona né casella:
    // la voce intera, meno il margine ai lati, col testo centrato in altezza.
    const QStyle* stile = o.widget->style();
    const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    QTextOption opzioniTesto;
    opzioniTesto.setWrapMode(QTextOption::ManualWrap);
    opzioniTesto.setTextDirection(o.direction);
    opzioniTesto.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
    QTextLayout testo(o.text, o.font);
    testo.setTextOption(opzioniTesto);
    testo.beginLayout();
    QTextLine riga = testo.createLine();
    const int larghezzaDisponibile = o.rect.width() - 2 * margine;
    riga.setLineWidth(larghezzaDisponibile);
    testo.endLayout();
    const int larghezza = int(std::ceil(riga.naturalTextWidth()));
    const int altezza = int(std::ceil(riga.height()));
    if (larghezza > larghezzaDisponibile) {
        // Il nome, con gli spazi in fondo che lo portano a tutta larghezza, va accorciato con i
        // puntini: lo fa il disegno normale.
        QStyledItemDelegate::paint(pittore, opzione, voce);
        return;
    }
    const QRect spazioTesto = QStyle::alignedRect(
        o.direction, o.displayAlignment,
        QSize(larghezza + 2 * margine, altezza).boundedTo(o.rect.size()), o.rect);
    const QRect areaTesto = spazioTesto.adjusted(margine, 0, -margine, 0);
    const QRect posto = QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                            testo.boundingRect().size().toSize(), areaTesto);

    QPalette::ColorGroup gruppo =
        (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (gruppo == QPalette::Normal && !(o.state & QStyle::State_Active))
        gruppo = QPalette::Inactive;
    pittore->save();
    pittore->setClipRect(o.rect);
    pittore->setPen(o.palette.color(gruppo, QPalette::Text));
    testo.draw(pittore, QPointF(areaTesto.x(), posto.top()));
    pittore->restore();
}
