/*
 * Paints a grey checkerboard over the whole label, then the pixmap unscaled at its top left,
 * without QLabel's own painting.
 */
#include "hmipicturelabel.h"

#include <QPainter>

PictureLabel::PictureLabel(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureLabel::paintEvent(QPaintEvent *)
{
    const int Square = 8;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(102, 102, 102));
    const QColor light(153, 153, 153);
    // Light squares every other square, shifted by one from band to band.
    int x0 = 0;
    for (int y = 0; y <= height() - 1; y += Square) {
        // With Square 8, light squares start at 0, 16, 32 in one band and 8, 24, 40 in the next.
        for (int x = 0; x <= width() - 1; x += 2 * Square)
            painter.fillRect(x0 + x, y, Square, Square, light);
        x0 = x0 == 0 ? Square : 0;
    }
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    if (!shown.isNull())
        painter.drawPixmap(0, 0, shown);
}
