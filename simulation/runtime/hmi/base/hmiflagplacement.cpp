#include "hmiflagplacement.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The length Qt's scaler gives the side it is not told: to the nearest
// pixel when fast, rounded up when smooth.
int scaledSide(int length, double factor, Qt::TransformationMode mode)
{
    return mode == Qt::FastTransformation ? qRound(length * factor) : int(length * factor + 0.9999);
}

} // namespace

HmiFlagPlacement HmiFlagPlacement::place(const QRect &area, const QSize &flag, int alignment, bool hasText,
                                         int lineHeight, Qt::TransformationMode mode)
{
    HmiFlagPlacement result;
    result.m_mode = mode;
    result.textArea = area;
    const int width = area.width();
    const int height = area.height();
    const bool hasFlag = flag.width() > 0 && flag.height() > 0;

    // The flag scaled to a height or a width, aspect kept; none without
    // room, or when the other side comes out at 0 (Qt gives no picture
    // then).
    const auto fit = [&](bool toHeight, int length) {
        result.m_toHeight = toHeight;
        if (!hasFlag || length <= 0)
            return;
        const QSize size = toHeight
            ? QSize(scaledSide(flag.width(), double(length) / flag.height(), mode), length)
            : QSize(length, scaledSide(flag.height(), double(length) / flag.width(), mode));
        if (!size.isEmpty())
            result.flagSize = size;
    };

    if (alignment == 2) {
        // Above the text, as large as one line below it leaves room for.
        // Limited by the height where the area is at least as wide for its
        // height as the flag, else by the width (the ratios in double: a
        // float would call ratios of wide areas alike that are not). An area
        // without room shows no flag.
        if (width > 0 && height > 0 && hasFlag) {
            const bool toHeight = double(width) / height >= double(flag.width()) / flag.height();
            fit(toHeight, toHeight ? (hasText ? height - lineHeight : height) : width);
        }
        const QSize &s = result.flagSize;
        if (!hasText) {
            result.flagPosition = QPoint(area.left() + (width - s.width()) / 2, area.top() + (height - s.height()) / 2);
            result.drawsText = false;
            return result;
        }
        result.flagPosition = QPoint(area.left() + (width - s.width()) / 2, area.top());
        result.textArea.setTop(area.top() + s.height());
        return result;
    }
    // Beside the text, as high as the area; the text keeps 2 pixels off it.
    fit(true, height);
    const int flagWidth = result.flagSize.width();
    if (alignment == 1) {
        result.flagPosition = area.topLeft();
        result.textArea.setLeft(area.left() + flagWidth + 2);
    } else {
        result.flagPosition = QPoint(area.right() + 1 - flagWidth, area.top());
        result.textArea.setRight(area.right() - flagWidth - 2);
    }
    return result;
}

void HmiFlagPlacement::drawFlag(QPainter &painter, const QPixmap &flag) const
{
    if (flag.isNull() || flagSize.isEmpty())
        return;
    // Scaled by one side, as the size was worked out: the fast scaler picks
    // its pixels by that side's factor, not by the two sides' own.
    painter.drawPixmap(flagPosition, m_toHeight ? flag.scaledToHeight(flagSize.height(), m_mode)
                                                : flag.scaledToWidth(flagSize.width(), m_mode));
}
