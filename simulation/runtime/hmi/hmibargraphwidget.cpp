/*
 * Keeps a normalised copy of the bar data and has paintBargraph draw it over the whole widget; a
 * mouse release it receives is passed on as a click, whichever button it was.
 */
#include "hmibargraphwidget.h"

#include <QPainter>

namespace HmiLib2 {

HmiBargraphWidget::HmiBargraphWidget(QWidget *parent)
    : QWidget(parent)
{
}

HmiBargraphWidget::~HmiBargraphWidget() = default;

void HmiBargraphWidget::setData(const BargraphData &data)
{
    m_data = data;
    m_data.normalize();
}

BargraphData HmiBargraphWidget::data() const
{
    return m_data;
}

void HmiBargraphWidget::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void HmiBargraphWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBargraph(&painter, rect(), m_data);
}

} // namespace HmiLib2
