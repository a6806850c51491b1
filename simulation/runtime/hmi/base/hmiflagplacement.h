#pragma once
// Where the language switch puts its flag and its text, on the display and
// in the screen editor's preview alike. Each side scales the flag with its
// own transformation; the scaled size follows that transformation's
// rounding, so the side names it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QPainter;
class QPixmap;

class HmiFlagPlacement
{
public:
    // `area`: the free rectangle (inside the frame when it shows); `flag`:
    // the flag's own size; `alignment`: 2 puts the flag above the text,
    // leaving `lineHeight` below it when `hasText`; 1 puts it at the left of
    // the text, any other value at the right.
    static HmiFlagPlacement place(const QRect &area, const QSize &flag, int alignment, bool hasText, int lineHeight,
                                  Qt::TransformationMode mode);

    // Draws `flag` (the picture of the size placed) scaled to flagSize with
    // the mode it was placed for, at flagPosition; nothing when none shows.
    void drawFlag(QPainter &painter, const QPixmap &flag) const;

    // The scaled flag; 0 x 0 when none shows (no flag, or no room for it).
    QSize flagSize{0, 0};
    QPoint flagPosition;
    // The rectangle left for the text; nothing is drawn when drawsText is
    // false (the flag alone, centred).
    QRect textArea;
    bool drawsText = true;

private:
    Qt::TransformationMode m_mode = Qt::FastTransformation;
    bool m_toHeight = true;
};
