/*
 * Draws the panel and turns input into key events. Mouse positions go through the scaler to a
 * picture point and from there to a region, PC keys straight to a region; both end in
 * pressRegion(). The model holds the pictures and the checked state, while the view keeps the
 * scaler in step with its own size and the picture's.
 */
#include "simfrontview.h"

#include "simfrontmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SimFrontView::SimFrontView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // The picture fills the whole widget, so regions need no offset, and mapRect() would not add
    // one.
    m_scaler.setKeepAspect(false);
}

void SimFrontView::setModel(SimFrontModel *model)
{
    m_model = model;
    if (!m_model)
        return;
    m_model->addView(this);
    m_scaler.setSourceRect(m_model->mainPixmap().rect());
}

void SimFrontView::addDisplay(int region, QWidget *display)
{
    if (!m_model || !display || region < 0 || region >= m_model->regionCount())
        return;
    // The two lists run in parallel: resizeEvent() pairs them by index, so they must grow
    // together.
    m_displayRegions.append(region);
    m_displays.append(display);
    display->setParent(this);
    display->setGeometry(m_scaler.mapRect(m_model->regionRect(region)));
    // setParent() hides a widget, so it has to be shown again.
    display->show();
}

void SimFrontView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Set even without a model, so that a later setModel() fits to the right size.
    m_scaler.setTargetRect(rect());
    if (!m_model)
        return;
    for (int i = 0; i < m_displays.size(); ++i)
        m_displays.at(i)->setGeometry(m_scaler.mapRect(m_model->regionRect(m_displayRegions.at(i))));
}

void SimFrontView::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    const QPixmap picture = m_model->mainPixmap();
    m_scaler.setSourceRect(picture.rect());
    // Repainted with every LED change of the device: the picture is scaled
    // once per picture and size, then only copied.
    if (m_background.size() != size() || m_backgroundKey != picture.cacheKey()) {
        m_backgroundKey = picture.cacheKey();
        m_background = QPixmap(size());
        if (!m_background.isNull()) {
            m_background.fill(Qt::transparent);
            QPainter scaler(&m_background);
            scaler.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            scaler.drawPixmap(QRectF(0, 0, width(), height()), picture, QRectF(picture.rect()));
        }
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    const int count = m_model->regionCount();
    for (int i = 0; i < count; ++i) {
        if (!m_model->regionChecked(i))
            continue;
        const QPixmap element = m_model->regionElement(i);
        painter.drawPixmap(m_scaler.mapRect(m_model->regionRect(i)), element, element.rect());
    }
}

void SimFrontView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressPos = event->pos();
    pressAt(m_pressPos, true);
    emit mousePressPos(m_pressPos);
}

void SimFrontView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Released where it was pressed, so a key dragged off is still let go.
    pressAt(m_pressPos, false);
}

void SimFrontView::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat would send the device a stream of presses and releases while a key is held.
    if (event->isAutoRepeat() || !m_model)
        return;
    pressRegion(m_model->regionIndex(event->key()), true);
}

void SimFrontView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat() || !m_model)
        return;
    pressRegion(m_model->regionIndex(event->key()), false);
}

void SimFrontView::pressAt(const QPoint &pos, bool pressed)
{
    if (!m_model)
        return;
    // On a 960x960 view of a 480x480 picture, a click at (480, 670) looks up picture point (240,
    // 335).
    pressRegion(m_model->regionIndex(m_scaler.mapToSource(pos)), pressed);
}

void SimFrontView::pressRegion(int region, bool pressed)
{
    // Regions of any other type ignore clicks and keys. m_model must be set here; the callers
    // check it.
    if (m_model->regionType(region) != SimFrontModel::TypeButton)
        return;
    m_model->setRegionChecked(region, pressed);
    m_model->updateAllViews();
    emit keyEvent(m_model->regionKey(region), pressed);
}
