/*
 * Draws a square box as high as the widget with its text to the right, and toggles on each mouse
 * press. Resizing prepares the scaled, coloured marks and the font, so painting only picks one of
 * the two marks. Colours come from HmiConfig.
 */
#include "hmicheckbox.h"

#include "hmiconfig.h"
#include "hmifont.h"

#include <QPainter>
#include <QResizeEvent>

namespace HmiLib2 {

class HmiCheckBox::Private
{
public:
    int state = 0;
    QPixmap markSource = QPixmap(QStringLiteral(":/HmiLib2/images/res/BoxMarkGray.png"));
    QPixmap mark;
    QPixmap disabledMark;
    HmiFont font;
    QString text;
    QColor textColor = Qt::black;
    QColor disabledTextColor = Qt::gray;
};

HmiCheckBox::HmiCheckBox(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    // Calls the resize handler by hand so that marks and font exist before Qt sends the first real
    // resize event.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

HmiCheckBox::~HmiCheckBox()
{
    delete d;
}

void HmiCheckBox::setCheckState(int state)
{
    // Emits nothing, so an owner may set the state from its own stateChanged handler without a
    // loop.
    d->state = state;
    update();
}

int HmiCheckBox::checkState() const
{
    return d->state;
}

void HmiCheckBox::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    update();
}

void HmiCheckBox::setText(const QString &text)
{
    d->text = text;
    update();
}

void HmiCheckBox::setTextColor(const QColor &color)
{
    d->textColor = color;
}

void HmiCheckBox::setDisabledTextColor(const QColor &color)
{
    d->disabledTextColor = color;
}

QSize HmiCheckBox::markSize() const
{
    return d->mark.size();
}

QFont HmiCheckBox::textFont() const
{
    return d->font;
}

void HmiCheckBox::mousePressEvent(QMouseEvent *)
{
    // The states are those of Qt::CheckState, 0 unchecked and 2 checked. Any state other than 0
    // goes to 0 on a press.
    d->state = d->state == 0 ? 2 : 0;
    update();
    emit stateChanged(d->state);
}

void HmiCheckBox::paintEvent(QPaintEvent *)
{
    HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    const int side = height();
    painter.fillRect(0, 0, side, side, isEnabled() ? QColor(QRgb(0x215582)) : config->ValueFrame);
    // The frame is 7.5 percent of the side, rounded down: 3 pixels for a side of 40, none below
    // 14.
    const int inset = side * 75 / 1000;
    painter.fillRect(inset, inset, side - 2 * inset, side - 2 * inset, config->ValueBack);
    if (d->state == 2)
        painter.drawPixmap(0, 0, isEnabled() ? d->mark : d->disabledMark);
    painter.setPen(isEnabled() ? config->StandardText : config->DisabledText);
    painter.setFont(d->font);
    QRect text = rect();
    text.setLeft(d->mark.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QLatin1Char(' ') + d->text);
}

void HmiCheckBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (height() <= 0)
        return;
    HmiConfig *config = HmiConfig::instance();
    const int side = std::min(width(), height());
    if (side <= 0 || d->markSource.isNull())
        return;
    d->mark = d->markSource.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The copy must be taken before colouring, since colorizePixmap changes its pixmap in place.
    d->disabledMark = d->mark;
    colorizePixmap(d->mark, config->CheckBoxOn);
    colorizePixmap(d->disabledMark, config->ValueFrame);
    d->font = HmiFont(QStringLiteral("DejaVu Sans"), -(side / 2));
    // A side of 1 gives a font size of 0, so the default font is used instead.
    if (side / 2 <= 0)
        d->font = HmiFont();
}

} // namespace HmiLib2
