/*
 * Shows a device picture and turns mouse and key input into on/off states of the elements marked
 * in its mask picture. Adding an element looks up the region of its mask colour and stores that
 * region's bounding rectangle in picture pixels. Painting and child placement scale these
 * rectangles to the widget, while hit testing scales the pointer back into the mask. Input
 * handlers only change an element's state and request a repaint; paintEvent() chooses the look
 * from that state.
 */
#include "qoxsimulationwidget.h"

#include "qoxscale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isLamp(const QColor &offColor)
{
    // The test is exact: keys must be given Qt::transparent, because an invalid QColor() differs
    // from it and would count as a lamp.
    return offColor != QColor(Qt::transparent);
}

} // namespace

QoxSimulationWidget::QoxSimulationWidget(QWidget *parent)
    : QWidget(parent)
{
    // Key events reach only the focused widget, so the user has to click the picture before its
    // keys respond to the keyboard.
    setFocusPolicy(Qt::ClickFocus);
}

QoxSimulationWidget::~QoxSimulationWidget() = default;

void QoxSimulationWidget::setImageMain(const QString &fileName)
{
    // Elements added earlier are not rebuilt: they keep the pressed pixmap cut from the previous
    // picture.
    mainPixmap = QoxPixmap(fileName);
    update();
}

void QoxSimulationWidget::setImageMask(const QString &fileName)
{
    maskPixmap = QoxPixmap(fileName);
    // The mask is kept twice: the pixmap yields colour regions in addElement(), the image allows
    // reading single pixels during hit testing.
    maskImage = QoxImage(maskPixmap.toImage());
    update();
}

QSize QoxSimulationWidget::imageSize() const
{
    return mainPixmap.size();
}

void QoxSimulationWidget::addElement(QColor mask, QWidget *widget, int key, bool momentary,
                                     QColor offColor, QColor onColor)
{
    QRegion region = maskPixmap.createMaskRegionFromColor(mask);
    Element element;
    element.widget = widget;
    element.maskColor = mask;
    // Measured in the mask but later used as a rectangle of the main picture, so both pictures
    // need the same pixel size.
    element.rect = region.boundingRect();
    element.key = key;
    element.momentary = momentary;
    element.offColor = offColor;
    element.onColor = onColor;
    if (widget) {
        // setParent() hides the widget, hence the show() after it. As a child it is also destroyed
        // with this widget; resizeEvent() gives it its place.
        widget->setParent(this);
        widget->show();
    } else {
        // The pressed look is a brightened cut of the main picture, made once here so that
        // painting only has to copy it.
        const QoxPixmap cut(mainPixmap.createPixmapFromMaskRegion(region));
        element.pressedPixmap = cut.changeBrightness(50, 50, 50);
    }
    elements.append(element);
}

void QoxSimulationWidget::addElement(QColor mask)
{
    addElement(mask, nullptr, 0, false, Qt::transparent, Qt::transparent);
}

void QoxSimulationWidget::addElement(QColor mask, QColor offColor, QColor onColor)
{
    addElement(mask, nullptr, 0, false, offColor, onColor);
}

void QoxSimulationWidget::addElement(QColor mask, QWidget *widget)
{
    addElement(mask, widget, 0, false, Qt::transparent, Qt::transparent);
}

void QoxSimulationWidget::addElement(QColor mask, int key)
{
    addElement(mask, nullptr, key, false, Qt::transparent, Qt::transparent);
}

void QoxSimulationWidget::addElement(QColor mask, int key, bool momentary)
{
    addElement(mask, nullptr, key, momentary, Qt::transparent, Qt::transparent);
}

void QoxSimulationWidget::addElement(QColor mask, bool momentary)
{
    addElement(mask, nullptr, 0, momentary, Qt::transparent, Qt::transparent);
}

// Gives the first match, so of two elements added with the same mask colour only the earlier one
// can be found by colour.
int QoxSimulationWidget::indexOf(const QColor &mask) const
{
    for (int i = 0; i < elements.size(); ++i)
        if (elements.at(i).maskColor == mask)
            return i;
    return -1;
}

int QoxSimulationWidget::pointToElementIndex(int x, int y)
{
    if (maskImage.isNull() || width() <= 0 || height() <= 0)
        return -1;
    // Goes from widget to mask coordinates, the reverse of toWidget(). On a widget half the mask's
    // size, point (50, 20) lands at about mask pixel (100, 40).
    const QPoint p = QoxScale::scale(size(), maskImage.size(), QPoint(x, y));
    if (!maskImage.valid(p))
        return -1;
    // The pixel is compared as an opaque RGB colour, so an element can be hit only if its mask
    // colour was given as opaque RGB too.
    const QColor color = QColor::fromRgb(maskImage.pixel(p) | 0xff000000u);
    return indexOf(color);
}

bool QoxSimulationWidget::isChecked(QColor mask)
{
    const int i = indexOf(mask);
    return i >= 0 && elements.at(i).state;
}

void QoxSimulationWidget::setChecked(QColor mask, bool on)
{
    const int i = indexOf(mask);
    // An unknown colour is ignored, and an unchanged state costs no repaint.
    if (i < 0 || elements.at(i).state == on)
        return;
    elements[i].state = on;
    update();
}

QRect QoxSimulationWidget::toWidget(const QRect &pictureRect) const
{
    if (mainPixmap.isNull())
        return QRect();
    return QoxScale::scale(mainPixmap.size(), size(), pictureRect);
}

void QoxSimulationWidget::repaintElement(int index)
{
    if (index >= 0 && index < elements.size())
        update(toWidget(elements.at(index).rect));
}

void QoxSimulationWidget::paintEvent(QPaintEvent *)
{
    if (rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), mainPixmap);
    if (mainPixmap.isNull())
        return;
    // Elements are drawn in the order they were added, so a later one covers an earlier one where
    // their bounding rectangles overlap. Child widgets paint themselves.
    for (const Element &element : qAsConst(elements)) {
        if (element.widget)
            continue;
        const QRect target = toWidget(element.rect);
        // A lamp fills its whole bounding rectangle, not just the mask shape. The pressed pixmap
        // is read from its own origin, the main picture at the element's position.
        if (isLamp(element.offColor))
            painter.fillRect(target, element.state ? element.onColor : element.offColor);
        else if (element.state)
            painter.drawPixmap(target, element.pressedPixmap,
                               QRect(QPoint(0, 0), element.rect.size()));
        else
            painter.drawPixmap(target, mainPixmap, element.rect);
    }
}

void QoxSimulationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (size().isEmpty())
        return;
    // Only child widgets need moving; keys and lamps are scaled afresh at each paint.
    for (const Element &element : qAsConst(elements))
        if (element.widget)
            element.widget->setGeometry(toWidget(element.rect));
}

// Qt grabs the mouse implicitly for the widget under a press, so the release
// arrives here even when the pointer has left the widget.
void QoxSimulationWidget::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so after a press beside all elements the move and release handlers do
    // nothing.
    pressedIndex = -1;
    const int i = pointToElementIndex(event->pos().x(), event->pos().y());
    if (i < 0)
        return;
    pressedIndex = i;
    if (elements.at(i).momentary)
        elements[i].state = true;
    repaintElement(i);
}

void QoxSimulationWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedIndex < 0)
        return;
    Element &element = elements[pressedIndex];
    const int under = pointToElementIndex(event->pos().x(), event->pos().y());
    // While the button is held, the state follows the pointer: sliding off the element switches it
    // off, sliding back switches it on again.
    if (under == pressedIndex) {
        if (!element.state) {
            element.state = true;
            repaintElement(pressedIndex);
        }
    } else {
        element.state = false;
        repaintElement(pressedIndex);
    }
}

void QoxSimulationWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (pressedIndex < 0)
        return;
    if (elements.at(pressedIndex).momentary)
        elements[pressedIndex].state = false;
    repaintElement(pressedIndex);
}

// Sets the first element carrying this key code. The result tells the key handlers whether the
// event was used.
bool QoxSimulationWidget::setKeyState(int key, bool pressed)
{
    // Key code 0 means "no key" on an element, never a match.
    if (key == 0)
        return false;
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).key == key) {
            elements[i].state = pressed;
            repaintElement(i);
            return true;
        }
    }
    return false;
}

void QoxSimulationWidget::keyPressEvent(QKeyEvent *event)
{
    // An unused key goes to the base class, which ignores the event so that Qt offers it to the
    // parent widget.
    if (!setKeyState(event->key(), true))
        QWidget::keyPressEvent(event);
}

void QoxSimulationWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (!setKeyState(event->key(), false))
        QWidget::keyReleaseEvent(event);
}
