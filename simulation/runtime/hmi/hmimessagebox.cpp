/*
 * Shows a modal-looking box over its parent and reports one answer, 1 for yes or OK and 0 for no
 * or a time-out. Each button and the timer end in answer(), which emits the result and closes the
 * box. Font size, text, mode and time-out have to be set before show(), and the font size before
 * the text.
 */
#include "hmimessagebox.h"

#include "hmiconfig.h"
#include "hmifont.h"
#include "hmilabel.h"
#include "hmipicturebutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace HmiLib2 {

class HmiMessageBox::Private
{
public:
    HmiLabel *label = nullptr;
    int mode = 0;
    int timeout = 0;
    int fontSize = 16;
    HmiPictureButton *buttonYes = nullptr;
    HmiPictureButton *buttonNo = nullptr;
    HmiPictureButton *buttonOk = nullptr;
    bool answered = false;
};

HmiMessageBox::HmiMessageBox(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    setObjectName(QStringLiteral("HmiMessageBox"));
    // close() in answer() thereby also frees the box, so whoever creates it must not keep a plain
    // pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    HmiConfig *config = HmiConfig::instance();

    d->label = new HmiLabel(this);
    d->label->setWordWrap(false);

    // The x positions centre the buttons on a 320-pixel display: 53 to 153 and 167 to 267 for the
    // pair, 110 to 210 for OK alone.
    const auto button = [this, config](const char *name, const QString &text, int x) {
        auto *b = new HmiPictureButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 140, 100, 45);
        b->setText(text);
        b->setFont(config->Numpad);
        b->setFrameColor(config->DialogButtonFrame);
        b->setBackgroundColor(config->DialogButtonFace);
        b->setPressedBackgroundColor(config->DialogButtonFacePressed);
        b->setTextColor(config->DialogButtonText);
        b->setPressedTextColor(config->DialogButtonText);
        b->setDisabledTextColor(config->DisabledText);
        return b;
    };
    d->buttonYes = button("buttonYes", tr("Ja"), 53);
    d->buttonNo = button("buttonNo", tr("Nein"), 167);
    d->buttonOk = button("buttonOk", tr("OK"), 110);
    connect(d->buttonYes, &QAbstractButton::released, this, &HmiMessageBox::slotYesClicked);
    connect(d->buttonNo, &QAbstractButton::released, this, &HmiMessageBox::slotNoClicked);
    connect(d->buttonOk, &QAbstractButton::released, this, &HmiMessageBox::slotOkClicked);

    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    setMode(0);
    // An explicit hide keeps the box closed when the parent is shown; it then waits for its own
    // show().
    hide();
}

HmiMessageBox::~HmiMessageBox()
{
    delete d;
}

// The font is built here from the stored size, so a later setFontSize has no effect until the next
// setText.
void HmiMessageBox::setText(const QString &text)
{
    d->label->setFont(HmiFont(QStringLiteral("DejaVu Sans"), d->fontSize, QFont::Bold, false));
    d->label->setTextColor(HmiConfig::instance()->StandardText);
    d->label->setText(text);
}

// Mode 0 shows yes and no, mode 1 shows OK. Other modes show no button, which leaves the time-out
// as the box's own way to an answer.
void HmiMessageBox::setMode(int mode)
{
    d->mode = mode;
    d->buttonYes->setVisible(mode == 0);
    d->buttonNo->setVisible(mode == 0);
    d->buttonOk->setVisible(mode == 1);
}

void HmiMessageBox::setFontSize(int size)
{
    d->fontSize = size;
}

void HmiMessageBox::setTimeout(int milliseconds)
{
    d->timeout = milliseconds;
}

void HmiMessageBox::show()
{
    // QWidget::show is not virtual: a call through a QWidget pointer would skip the raise and the
    // timer.
    QWidget::show();
    raise();
    // Zero means no time limit. With the box as context, the timer call is dropped if the box is
    // deleted first.
    if (d->timeout > 0)
        QTimer::singleShot(d->timeout, this, &HmiMessageBox::slotTimeout);
}

void HmiMessageBox::paintEvent(QPaintEvent *)
{
    HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 96));
    // A 5-pixel border band, a one-pixel light line inside it, then the
    // back, which starts 6 pixels inside the frame.
    QRect frame = rect().adjusted(30, 40, -30, -40);
    painter.fillRect(frame, config->DialogBorder);
    frame.adjust(5, 5, -5, -5);
    painter.fillRect(frame, config->DialogBorderLight);
    frame.adjust(1, 1, -1, -1);
    painter.fillRect(frame, config->DialogBack);
}

// The screen below can't be operated while the box is open.
void HmiMessageBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void HmiMessageBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void HmiMessageBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a height of 240 the label is 75 pixels high and ends at 130, just above the buttons at
    // 140.
    d->label->setGeometry(30, 55, width() - 60, height() - 165);
}

// The box keeps covering its parent when the parent changes size.
bool HmiMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only watched, so the parent still gets its resize.
    return QWidget::eventFilter(watched, event);
}

void HmiMessageBox::answer(int result)
{
    // One answer only: a time-out after a button (or the reverse) is late.
    if (d->answered)
        return;
    // Set before the signal, so an answer that arrives while a receiver runs is dropped too.
    d->answered = true;
    emit finished(result);
    close();
}

void HmiMessageBox::slotYesClicked()
{
    answer(1);
}

void HmiMessageBox::slotNoClicked()
{
    answer(0);
}

void HmiMessageBox::slotOkClicked()
{
    answer(1);
}

void HmiMessageBox::slotTimeout()
{
    answer(0);
}

} // namespace HmiLib2
