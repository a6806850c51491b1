/*
 * Draws a label entirely from the values in Private instead of those QLabel keeps; only the indent
 * and the word wrap still come from the base class. Each setter stores its value and asks for a
 * repaint, and paintEvent layers frame, background and text in that order. The setters hide
 * QLabel's functions of the same name and do not override them, so they must be called through an
 * HmiLabel.
 */
#include "hmilabel.h"

#include "hmifont.h"

#include <QPainter>

namespace HmiLib2 {

class HmiLabel::Private
{
public:
    HmiFont font;
    QColor textColor;
    QColor backgroundColor = Qt::transparent;
    QColor frameColor = Qt::transparent;
    QColor clickFrameColor = Qt::transparent;
    QString text;
    int frameWidth = 1;
    int alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    bool clickable = false;
};

HmiLabel::HmiLabel(QWidget *parent)
    : QLabel(parent)
    , d(new Private)
{
}

HmiLabel::~HmiLabel()
{
    delete d;
}

void HmiLabel::setFont(const QFont &font)
{
    // Assigns only the QFont part; whatever HmiFont holds beyond it stays as it was.
    static_cast<QFont &>(d->font) = font;
    update();
}

void HmiLabel::setTextColor(const QColor &color)
{
    d->textColor = color;
    update();
}

void HmiLabel::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
    update();
}

void HmiLabel::setFrameColor(const QColor &color)
{
    d->frameColor = color;
    update();
}

void HmiLabel::setClickFrameColor(const QColor &color)
{
    d->clickFrameColor = color;
    update();
}

void HmiLabel::setFrameWidth(int width)
{
    d->frameWidth = width;
    update();
}

void HmiLabel::setText(const QString &text)
{
    d->text = text;
    update();
}

void HmiLabel::setAlignment(int alignment)
{
    // Vertical centring is added to every value, so a caller may pass just Qt::AlignLeft.
    d->alignment = alignment | Qt::AlignVCenter;
    update();
}

void HmiLabel::setClickable(bool clickable)
{
    if (d->clickable == clickable)
        return;
    d->clickable = clickable;
    update();
}

QString HmiLabel::text() const
{
    return d->text;
}

QColor HmiLabel::textColor() const
{
    return d->textColor;
}

QColor HmiLabel::backgroundColor() const
{
    return d->backgroundColor;
}

bool HmiLabel::isClickable() const
{
    return d->clickable;
}

void HmiLabel::mouseReleaseEvent(QMouseEvent *)
{
    if (d->clickable)
        emit clicked();
}

void HmiLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    const QColor frame = d->clickable ? d->clickFrameColor : d->frameColor;
    // A fully transparent frame takes no room. Otherwise the frame is the outer rest of a full
    // fill: with width 1 a label of 100 x 30 keeps 98 x 28 for background and text.
    if (frame.alpha() != 0) {
        painter.fillRect(rect, frame);
        rect.adjust(d->frameWidth, d->frameWidth, -d->frameWidth, -d->frameWidth);
    }
    painter.fillRect(rect, d->backgroundColor);
    painter.setFont(d->font);
    // A text colour that was never set is an invalid QColor and is drawn as black.
    painter.setPen(d->textColor.isValid() ? d->textColor : QColor(Qt::black));
    int flags = d->alignment;
    if (flags & Qt::AlignLeft)
        rect.setLeft(rect.left() + indent());
    else if (flags & Qt::AlignRight)
        rect.setRight(rect.right() - indent());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.drawText(rect, flags, d->text);
}

} // namespace HmiLib2
