#include "aspetto.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace aspetto {

QRect rettangolo(int x, int y, int larghezza, int altezza)
{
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
    font.setWeight(QFont::Black);
    return font;
}

void sfondo(QWidget* controllo, const QColor& colore)
{
    QPalette tavolozza = controllo->palette();
    tavolozza.setColor(QPalette::Window, colore);
    tavolozza.setColor(QPalette::Base, colore);
    controllo->setPalette(tavolozza);
    controllo->setAutoFillBackground(true);
}

QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo, int x, int y,
                  int larghezza, int altezza)
{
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
