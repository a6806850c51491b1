/*
 * Shows a matrix of pixels stretched over the widget, with an optional grid, and reports mouse
 * presses and drags in matrix coordinates. In monochrome mode the pixels live in m_buffer, which
 * m_image wraps without copying; otherwise m_image holds a colour picture. Changing a count or the
 * mode goes through createBitmap() and discards the content. Changes to bits or colours set
 * m_drawImageDirty, and paintEvent() then rebuilds its converted copy.
 */
#include "qoxpixeldisplay.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstring>

QoxPixelDisplay::QoxPixelDisplay(QWidget *parent)
    : QWidget(parent)
{
    createBitmap();
}

QoxPixelDisplay::~QoxPixelDisplay() = default;

void QoxPixelDisplay::setCountX(int count)
{
    m_countX = count;
    createBitmap();
    update();
}

void QoxPixelDisplay::setCountY(int count)
{
    m_countY = count;
    createBitmap();
    update();
}

void QoxPixelDisplay::setMonochrome(bool monochrome)
{
    m_monochrome = monochrome;
    createBitmap();
    update();
}

void QoxPixelDisplay::setForeColor(unsigned color)
{
    m_foreColor = color;
    // Entry 1 of the two-colour table paints the set bits and entry 0 the clear ones; an RGB32
    // image has no table to change.
    if (m_image && m_image->colorCount() == 2)
        m_image->setColor(1, color);
    m_drawImageDirty = true;
    update();
}

void QoxPixelDisplay::setBackColor(unsigned color)
{
    m_backColor = color;
    if (m_image && m_image->colorCount() == 2)
        m_image->setColor(0, color);
    m_drawImageDirty = true;
    update();
}

void QoxPixelDisplay::setGridColor(unsigned color)
{
    m_gridColor = color;
    update();
}

void QoxPixelDisplay::setSmooth(bool smooth)
{
    m_smooth = smooth;
}

void QoxPixelDisplay::setGrid(bool grid)
{
    m_grid = grid;
}

void QoxPixelDisplay::createBitmap()
{
    // The image goes first, because it may still point into the buffer released next.
    m_image.reset();
    m_buffer.clear();
    m_drawImageDirty = true;
    const int width = qMax(0, m_countX);
    const int height = qMax(0, m_countY);
    if (m_monochrome) {
        // Rows are padded to whole 32-bit words: 32 columns take 4 bytes, 33 take (33 + 31) / 32 *
        // 4 = 8.
        const int rowBytes = (width + 31) / 32 * 4;
        m_bufferSize = rowBytes * height;
        m_buffer = QByteArray(m_bufferSize, '\0');
        // The image draws straight from the buffer, so data written there shows at once.
        m_image.reset(new QImage(reinterpret_cast<uchar *>(m_buffer.data()), width, height,
                                 rowBytes, QImage::Format_Mono));
        m_image->setColorTable({m_backColor, m_foreColor});
    } else {
        m_bufferSize = 0;
        m_image.reset(new QImage(width, height, QImage::Format_RGB32));
    }
}

// Monochrome only. The caller's block must hold m_bufferSize bytes, with rows padded as in
// createBitmap(); null clears all bits.
void QoxPixelDisplay::setData(const unsigned char *bits)
{
    if (!m_monochrome || m_buffer.isEmpty())
        return;
    if (!bits) {
        std::memset(m_buffer.data(), 0, size_t(m_bufferSize));
        m_drawImageDirty = true;
        return;
    }
    // Identical data is dropped here, which spares a conversion and a repaint when the same
    // picture is sent repeatedly.
    if (std::memcmp(m_buffer.constData(), bits, size_t(m_bufferSize)) == 0)
        return;
    std::memcpy(m_buffer.data(), bits, size_t(m_bufferSize));
    m_drawImageDirty = true;
    update();
}

void QoxPixelDisplay::setData(const QImage &picture)
{
    // The bytes are copied without conversion, so the picture needs one bit per pixel and the same
    // row length to appear correctly.
    if (m_monochrome) {
        // A picture smaller than the matrix fills only what it has.
        const qsizetype count = qMin<qsizetype>(m_bufferSize, picture.sizeInBytes());
        if (count > 0)
            std::memcpy(m_buffer.data(), picture.constBits(), size_t(count));
    } else {
        m_image.reset(new QImage(picture));
    }
    m_drawImageDirty = true;
    update();
}

void QoxPixelDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = rect();
    if (m_image && m_monochrome) {
        // The converted copy is kept between paints, so a plain repaint or a resize does not
        // convert again.
        if (m_drawImageDirty) {
            m_drawImage = m_image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            m_drawImageDirty = false;
        }
        painter.drawImage(area, m_drawImage);
    } else if (m_image) {
        painter.drawImage(area, *m_image);
    }
    if (m_grid && m_countX > 0 && m_countY > 0) {
        painter.setPen(QColor::fromRgba(m_gridColor));
        const int w = area.width();
        const int h = area.height();
        // Starts at 1, so only inner lines are drawn. Multiplying before dividing spreads the
        // rounding: width 100 with 3 columns gives lines at 33 and 66.
        for (int i = 1; i < m_countX; ++i) {
            const int x = i * w / m_countX;
            painter.drawLine(x, 0, x, h);
        }
        for (int j = 1; j < m_countY; ++j) {
            const int y = j * h / m_countY;
            painter.drawLine(0, y, w, y);
        }
    }
}

// Scales widget to matrix coordinates: with 8 columns on a width of 160, x = 50 gives 8 * 50 / 160
// = 2. The minimum of 1 avoids dividing by zero. The result is not clamped and can lie outside the
// matrix.
QPoint QoxPixelDisplay::toMatrix(const QPoint &p) const
{
    const int w = qMax(1, width());
    const int h = qMax(1, height());
    return QPoint(m_countX * p.x() / w, m_countY * p.y() / h);
}

void QoxPixelDisplay::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    const QPoint pos = toMatrix(event->pos());
    m_mousePosition = pos;
    // The pressed cell counts as reported, so a drag signals only after leaving it.
    m_lastReported = pos;
    m_mouseDown = true;
    emit pixelMousePressEvent(pos.x(), pos.y());
}

void QoxPixelDisplay::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mouseDown) {
        const QPoint pos = toMatrix(event->pos());
        m_mousePosition = pos;
        // One signal per cell entered, not per mouse event. Positions outside the matrix, possible
        // while dragging beyond the widget, are not reported.
        if (pos != m_lastReported && pos.x() >= 0 && pos.x() < m_countX && pos.y() >= 0
            && pos.y() < m_countY) {
            m_lastReported = pos;
            emit pixelMouseMoveEvent(pos.x(), pos.y());
        }
    }
    QWidget::mouseMoveEvent(event);
}

void QoxPixelDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = toMatrix(event->pos());
    m_mousePosition = pos;
    m_lastReported = pos;
    // Ends the drag without a signal; later moves are ignored until the next press.
    m_mouseDown = false;
    QWidget::mouseReleaseEvent(event);
}
