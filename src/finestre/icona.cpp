/*
 * Draws the program icon in code, on a transparent background; a QPixmap needs the application
 * object to exist first.
 */
#include "finestre/icona.h"

#include "finestre/aspetto.h"

#include <QPainter>

QPixmap iconaProgramma()
{
    QPixmap icona(32, 32);
    icona.fill(Qt::transparent);
    QPainter pittore(&icona);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setPen(QPen(QColor(0, 0, 128), 1.5));
    pittore.setBrush(aspetto::giallo);
    pittore.drawRoundedRect(QRectF(1.5, 5.5, 29, 21), 3, 3);
    pittore.fillRect(QRectF(4, 9, 6, 8), aspetto::azzurro);
    QFont font = aspetto::arialBlack(9);
    // Replaces the size in points, so the letters fit the 32 pixels at any screen resolution.
    font.setPixelSize(12);
    pittore.setFont(font);
    pittore.drawText(QRectF(10, 8, 20, 16), Qt::AlignCenter, QStringLiteral("CF"));
    return icona;
}
