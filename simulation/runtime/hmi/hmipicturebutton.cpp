/*
 * Draws a button itself from scaled copies of its images, or as a framed rectangle, and leaves the
 * pressed state to QPushButton. The setters store their value in Private and ask for a repaint;
 * those for images also call rescale(), as a resize does, so that paintEvent only has to pick a
 * finished copy. Mouse events go to the base class with a replaced position, after which the
 * button's own signals carry its text.
 */
#include "hmipicturebutton.h"

#include "hmiconfig.h"
#include "hmifont.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace HmiLib2 {

class HmiPictureButton::Private
{
public:
    // The sources stay unscaled beside their scaled copies: each resize starts from the source, so
    // repeated scaling costs no quality.
    QPixmap pressedImage;
    QPixmap image;
    QPixmap disabledImage;
    QPixmap pressedScaled;
    QPixmap imageScaled;
    QPixmap disabledScaled;
    QString text;
    QColor textColor = Qt::black;
    QColor pressedTextColor = Qt::black;
    QColor disabledTextColor = Qt::gray;
    QColor frameColor = Qt::black;
    // Invalid until set; paintEvent then frames the disabled button in black.
    QColor disabledFrameColor;
    QColor backgroundColor = Qt::transparent;
    QColor pressedBackgroundColor = QColor(0, 0, 0, 32);
    HmiFont font;
};

HmiPictureButton::HmiPictureButton(QWidget *parent)
    : QPushButton(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("hmiPictureButton"));
}

HmiPictureButton::~HmiPictureButton()
{
    delete d;
}

void HmiPictureButton::rescale()
{
    const auto scaled = [this](const QPixmap &source) {
        // A missing image or an empty widget gives a null copy, which paintEvent takes as the sign
        // to draw the frame instead.
        return source.isNull() || size().isEmpty()
            ? QPixmap()
            : source.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    d->pressedScaled = scaled(d->pressedImage);
    d->imageScaled = scaled(d->image);
    d->disabledScaled = scaled(d->disabledImage);
}

void HmiPictureButton::setPixmap(const QPixmap &image)
{
    d->image = image;
    rescale();
    update();
}

void HmiPictureButton::setPressedPixmap(const QPixmap &image)
{
    d->pressedImage = image;
    rescale();
    update();
}

void HmiPictureButton::setDisabledPixmap(const QPixmap &image)
{
    d->disabledImage = image;
    rescale();
    update();
}

QSize HmiPictureButton::pixmapSize() const
{
    return d->image.size();
}

// Hides QWidget::setFont, so the widget's own font stays unchanged. Only the QFont part is
// replaced; anything HmiFont adds keeps its value.
void HmiPictureButton::setFont(const QFont &font)
{
    static_cast<QFont &>(d->font) = font;
    update();
}

// Hides the base class's setText: the text lives in Private and the base does not get it, so it
// must be set through a HmiPictureButton to be drawn.
void HmiPictureButton::setText(const QString &text)
{
    d->text = text;
    update();
}

QString HmiPictureButton::text() const
{
    return d->text;
}

void HmiPictureButton::setTextColor(const QColor &color)
{
    d->textColor = color;
    update();
}

void HmiPictureButton::setPressedTextColor(const QColor &color)
{
    d->pressedTextColor = color;
    update();
}

void HmiPictureButton::setDisabledTextColor(const QColor &color)
{
    d->disabledTextColor = color;
    update();
}

void HmiPictureButton::setFrameColor(const QColor &color)
{
    d->frameColor = color;
    update();
}

void HmiPictureButton::setDisabledFrameColor(const QColor &color)
{
    d->disabledFrameColor = color;
    update();
}

void HmiPictureButton::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
    update();
}

void HmiPictureButton::setPressedBackgroundColor(const QColor &color)
{
    d->pressedBackgroundColor = color;
    update();
}

// A press anywhere inside counts, whatever the shape of the image: the
// button base sees it at the centre.
void HmiPictureButton::mousePressEvent(QMouseEvent *event)
{
    const QPointF centre(width() / 2, height() / 2);
    QMouseEvent moved(event->type(), centre, mapToGlobal(centre.toPoint()), event->button(), event->buttons(),
                      event->modifiers());
    QPushButton::mousePressEvent(&moved);
    emit buttonPressed(d->text);
}

void HmiPictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The same centre as in the press, so the base judges both events at one position; a 101 x 41
    // button gives (50, 20).
    const QPointF centre(width() / 2, height() / 2);
    QMouseEvent moved(event->type(), centre, mapToGlobal(centre.toPoint()), event->button(), event->buttons(),
                      event->modifiers());
    QPushButton::mouseReleaseEvent(&moved);
    // The screen, not an auto screen's client area, keeps the keys.
    QWidget *target = parentWidget();
    // The client area is recognised by its object name; with no parent above it, it takes the
    // focus itself.
    if (target && target->objectName() == QLatin1String("HmiAutoScreen::ClientWidget") && target->parentWidget())
        target = target->parentWidget();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    // Unlike clicked(), sent for every release that arrives here, whichever mouse button it was
    // and wherever the pointer is.
    emit buttonReleased(d->text);
}

void HmiPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap *image = isDown() ? &d->pressedScaled : &d->imageScaled;
    // The disabled image wins over the other two, but only if it is set; without it a disabled
    // button keeps the image chosen above.
    if (!isEnabled() && !d->disabledScaled.isNull())
        image = &d->disabledScaled;
    if (image->isNull()) {
        const QColor frame = !isEnabled() ? (d->disabledFrameColor.isValid() ? d->disabledFrameColor : QColor(Qt::black))
                                          : d->frameColor;
        painter.setPen(QPen(frame, 1));
        painter.setBrush(isDown() ? d->pressedBackgroundColor : d->backgroundColor);
        // The pen adds one pixel at the right and bottom: a 100 x 40 button needs a 99 x 39
        // rectangle to keep its whole frame inside.
        painter.drawRect(0, 0, width() - 1, height() - 1);
    } else {
        painter.drawPixmap(0, 0, *image);
    }
    if (!d->text.isEmpty()) {
        painter.setFont(d->font);
        painter.setPen(!isEnabled() ? d->disabledTextColor : isDown() ? d->pressedTextColor : d->textColor);
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter, d->text);
    }
}

void HmiPictureButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    rescale();
}

QPixmap tintedButtonPixmap(const QPixmap &source, const QColor &tint, const QColor &fill)
{
    if (source.isNull())
        return QPixmap();
    // Both passes compare against this untinted ARGB copy, because tinting can change the colours
    // they look for.
    const QImage template_ = source.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage copy(template_.size(), QImage::Format_ARGB32);
    copy.fill(Qt::transparent);
    for (int y = 0; y < template_.height(); ++y) {
        for (int x = 0; x < template_.width(); ++x) {
            const QRgb pixel = template_.pixel(x, y);
            // Opaque white is left out and stays transparent; a white pixel with alpha below 255
            // is copied like the rest.
            if ((pixel & 0xffffffu) != 0xffffffu || qAlpha(pixel) != 255)
                copy.setPixel(x, y, pixel);
        }
    }
    QPixmap result = QPixmap::fromImage(copy);
    colorizePixmap(result, tint);
    QImage out = result.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < template_.height() && y < out.height(); ++y) {
        for (int x = 0; x < template_.width() && x < out.width(); ++x) {
            // Only fully opaque grey matches. The fill is written after tinting so that it keeps
            // its exact colour, alpha included.
            if (template_.pixel(x, y) == 0xffc0c0c0u)
                out.setPixel(x, y, fill.rgba());
        }
    }
    return QPixmap::fromImage(out);
}

} // namespace HmiLib2
