/*
 * Draws a framed text with an optional image at its right edge and turns a mouse release into a
 * question. The setters fill the private part, which the paint and mouse handlers read. Only the
 * text and the image ask for a repaint, as the index and the state are not drawn. The answer
 * arrives later by signal, and the index reported is the one held at that moment.
 */
#include "hmialarmstate.h"

#include "hmiconfig.h"
#include "hmifont.h"
#include "hmimessagebox.h"

#include <QPainter>

namespace HmiLib2 {

class HmiAlarmState::Private
{
public:
    QString text;
    int state = 0;
    int index = 0;
    const QPixmap *statePixmap = nullptr;
    QPen pen;
    HmiFont font = HmiFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
};

HmiAlarmState::HmiAlarmState(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("HmiAutoScreen::"));
    d->pen = QPen(HmiConfig::instance()->StandardText);
}

HmiAlarmState::~HmiAlarmState()
{
    delete d;
}

void HmiAlarmState::setIndex(int index)
{
    d->index = index;
}

void HmiAlarmState::setText(const QString &text)
{
    d->text = text;
    // Turns a backslash followed by n into a real line break, so text() returns the converted
    // text.
    d->text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    update();
}

QString HmiAlarmState::text() const
{
    return d->text;
}

void HmiAlarmState::setState(int state)
{
    d->state = state;
}

void HmiAlarmState::setStatePixmap(const QPixmap *pixmap)
{
    // Only the pointer is kept, and each paint reads through it; null means no image.
    d->statePixmap = pixmap;
    update();
}

void HmiAlarmState::mouseReleaseEvent(QMouseEvent *)
{
    if (d->state != 1)
        return;
    // show() returns at once, so the result comes through slotFinished.
    auto *box = new HmiMessageBox(parentWidget());
    box->setText(tr("Quittieren?"));
    box->setMode(0);
    connect(box, &HmiMessageBox::finished, this, &HmiAlarmState::slotFinished);
    box->show();
}

void HmiAlarmState::slotFinished(int result)
{
    if (result == 1)
        emit quitAlarm(d->index);
}

void HmiAlarmState::paintEvent(QPaintEvent *)
{
    HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.setPen(config->SeparatorLine);
    painter.setBrush(config->ValueBack);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(d->pen);
    painter.setFont(d->font);
    painter.drawText(QRect(QPoint(10, 0), QPoint(width() - 12, height() - 2)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, d->text);
    if (d->statePixmap && !d->statePixmap->isNull()) {
        const QPixmap &image = *d->statePixmap;
        // Leaves 9 pixels free on the right: 200 wide with an image of 20 puts it at x = 171.
        painter.drawPixmap(width() - image.width() - 9, (height() - image.height()) / 2, image);
    }
}

} // namespace HmiLib2
