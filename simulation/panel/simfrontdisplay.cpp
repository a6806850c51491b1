#include "simfrontdisplay.h"

#include "rectscaler.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

SimFrontDisplay::SimFrontDisplay(QWidget *parent)
    : QWidget(parent)
{
}

void SimFrontDisplay::setTargetWidget(QWidget *target)
{
    m_target = target;
}

void SimFrontDisplay::slotUpdateSimulationScreen(const QPixmap &screen)
{
    m_screen = screen;
    update();
}

void SimFrontDisplay::paintEvent(QPaintEvent *)
{
    if (m_screen.isNull())
        return;
    // The panel repaints with every LED change of the device: the screen is
    // scaled once per picture and size, then only copied.
    if (m_scaled.size() != size() || m_scaledKey != m_screen.cacheKey()) {
        m_scaledKey = m_screen.cacheKey();
        if (m_scaled.size() != size())
            m_scaled = QPixmap(size()); // a new picture reuses the buffer
        if (m_scaled.isNull())
            return;
        m_scaled.fill(Qt::transparent);
        QPainter scaler(&m_scaled);
        scaler.setRenderHint(QPainter::SmoothPixmapTransform);
        scaler.drawPixmap(QRectF(0, 0, width(), height()), m_screen, QRectF(m_screen.rect()));
    }
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
}

void SimFrontDisplay::mousePressEvent(QMouseEvent *event)
{
    forwardMouseEvent(event);
}

void SimFrontDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouseEvent(event);
}

void SimFrontDisplay::forwardMouseEvent(QMouseEvent *event)
{
    // One factor for both axes: the screen keeps its aspect on the panel.
    RectScaler scaler;
    scaler.setSourceRect(rect());
    scaler.setTargetRect(m_screen.rect());
    const QPoint pos = scaler.mapPoint(event->pos());

    if (event->type() == QEvent::MouseButtonPress)
        emit mousePressPos(pos);
    else
        emit mouseReleasePos(pos);

    // Kept accepted: the panel under the display must not see a key press.
    event->accept();
    if (!m_target || event->modifiers().testFlag(ForwardedModifier))
        return;
    QWidget *child = m_target->childAt(pos);
    if (!child)
        return;
    const QPointF local = child->mapFrom(m_target, pos);
    QMouseEvent forwarded(event->type(), local, child->mapTo(child->window(), local.toPoint()),
                          child->mapToGlobal(local.toPoint()),
                          event->button(), event->buttons(), event->modifiers() | ForwardedModifier);
    QCoreApplication::sendEvent(child, &forwarded);
}
