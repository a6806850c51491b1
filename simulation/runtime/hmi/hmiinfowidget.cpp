/*
 * Paints one or two lines of text above a separator. The setters store the strings in Private and
 * call update(); paintEvent reads them when Qt next repaints, so several changes in a row can end
 * in one repaint. An empty sub text selects the one-line layout with the text centred vertically,
 * otherwise text and sub text share the same rectangle at its top and bottom.
 */
#include "hmiinfowidget.h"

#include "hmiconfig.h"
#include "hmifont.h"

#include <QPainter>

namespace HmiLib2 {

class HmiInfoWidget::Private
{
public:
    HmiFont textFont{QStringLiteral("DejaVu Sans"), 13, 50};
    HmiFont subTextFont{QStringLiteral("DejaVu Sans"), 11, 50};
    QString text;
    QString subText;
};

HmiInfoWidget::HmiInfoWidget(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setGeometry(0, HmiConfig::headerHeight(), 320, 41);
}

HmiInfoWidget::~HmiInfoWidget()
{
    delete d;
}

void HmiInfoWidget::setText(const QString &text)
{
    d->text = text;
    update();
}

QString HmiInfoWidget::text() const
{
    return d->text;
}

void HmiInfoWidget::setSubText(const QString &text)
{
    d->subText = text;
    update();
}

QString HmiInfoWidget::subText() const
{
    return d->subText;
}

void HmiInfoWidget::paintEvent(QPaintEvent *)
{
    const HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.fillRect(rect(), config->Canvas);
    painter.setPen(config->SeparatorLine);
    for (int row = 1; row <= 3; ++row)
        painter.drawLine(0, height() - row, width() - 1, height() - row);

    // At the height of 41 the text gets rows 2 to 34 and the separator rows 38 to 40, so three
    // rows stay free between them.
    QRect textRect(QPoint(4, 2), QPoint(width() - 5, height() - 7));
    painter.setPen(config->StandardText);
    painter.setFont(d->textFont);
    if (d->subText.isEmpty()) {
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, d->text);
        return;
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, d->text);
    textRect.setRight(textRect.right() - 1);
    painter.setFont(d->subTextFont);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, d->subText);
}

} // namespace HmiLib2
