/*
 * Draws a title bar and turns taps on its buttons and front-key presses into the same three
 * signals. The buttons report through private slots, the keys through slotKeyCycle, which must run
 * once per cycle because it compares the current hold count with the previous one. The visibility
 * flags in Private are shared: they decide which keys act and how much room paintEvent leaves for
 * the title. Pictures and font are taken from the configuration at construction, colours at each
 * paint.
 */
#include "hmiheaderwidget.h"

#include "hmiconfig.h"
#include "hmikeystate.h"
#include "hmipicturebutton.h"

#include <QFontMetrics>
#include <QPainter>

namespace HmiLib2 {

namespace {

const int KeyRight = 0;
const int KeyLeft = 3;
// Cycles of 100 ms: up to 9 is a tap, exactly 10 is the one-second hold.
const int TapCycles = 9;
// Must stay one above TapCycles, otherwise a press could count as both a tap and a hold, or as
// neither.
const int HoldCycles = 10;

} // namespace

// The three flags record what the page asked for. QWidget::isVisible would not do, since it is
// also false while a parent is hidden.
class HmiHeaderWidget::Private
{
public:
    QPixmap background;
    QFont font;
    QString valueText;
    bool backVisible = false;
    bool prevVisible = false;
    bool nextVisible = false;
    int titleAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The buttons are Qt children of the header and are deleted with it, not by Private.
    HmiPictureButton *backButton = nullptr;
    HmiPictureButton *prevButton = nullptr;
    HmiPictureButton *nextButton = nullptr;
};

HmiHeaderWidget::HmiHeaderWidget(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    const HmiConfig *config = HmiConfig::instance();
    d->background = config->headerImage;
    d->font = config->Header;
    setObjectName(QStringLiteral("hmiHeaderWidget"));

    d->backButton = new HmiPictureButton(this);
    d->backButton->setObjectName(QStringLiteral("backButton"));
    d->backButton->setPressedPixmap(config->backButtonPressedImage);
    d->backButton->setPixmap(config->backButtonImage);
    d->backButton->setDisabledPixmap(config->backButtonDisabledImage);
    d->backButton->setGeometry(QRect(QPoint(0, 0), config->backButtonImage.size()));
    d->backButton->hide();
    connect(d->backButton, &QPushButton::clicked, this, &HmiHeaderWidget::slotBackButtonClicked);

    d->nextButton = new HmiPictureButton(this);
    d->nextButton->setObjectName(QStringLiteral("nextButton"));
    d->nextButton->setPressedPixmap(config->nextButtonPressedImage);
    d->nextButton->setPixmap(config->nextButtonImage);
    // Flush with the right edge of the background picture, whose size also becomes the size of the
    // header below.
    d->nextButton->setGeometry(QRect(QPoint(d->background.width() - config->nextButtonImage.width(), 0),
                                     config->nextButtonImage.size()));
    d->nextButton->hide();
    connect(d->nextButton, &QPushButton::clicked, this, &HmiHeaderWidget::slotNextButtonClicked);

    d->prevButton = new HmiPictureButton(this);
    d->prevButton->setObjectName(QStringLiteral("prevButton"));
    d->prevButton->setPressedPixmap(config->prevButtonPressedImage);
    d->prevButton->setPixmap(config->prevButtonImage);
    // Placed from the next button's position, so that button has to be laid out first. The place
    // stays the same when the next button is hidden.
    d->prevButton->setGeometry(QRect(QPoint(d->nextButton->x() - config->prevButtonImage.width(), 0),
                                     config->prevButtonImage.size()));
    d->prevButton->hide();
    connect(d->prevButton, &QPushButton::clicked, this, &HmiHeaderWidget::slotPrevButtonClicked);

    setGeometry(d->background.rect());
}

HmiHeaderWidget::~HmiHeaderWidget()
{
    delete d;
}

void HmiHeaderWidget::setTitle(const QString &title)
{
    // The window title is the only store of the title; paintEvent reads it from there.
    setWindowTitle(title);
    update();
}

QString HmiHeaderWidget::title() const
{
    return windowTitle();
}

void HmiHeaderWidget::setValueText(const QString &text)
{
    d->valueText = text;
    update();
}

QString HmiHeaderWidget::valueText() const
{
    return d->valueText;
}

void HmiHeaderWidget::setTitleAlignment(int alignment)
{
    // Takes effect with the next paint, as the caller repaints when it wants.
    d->titleAlignment = alignment | Qt::AlignVCenter;
}

int HmiHeaderWidget::titleAlignment() const
{
    return d->titleAlignment;
}

void HmiHeaderWidget::setBackButtonVisible(bool visible)
{
    d->backVisible = visible;
    d->backButton->setVisible(visible);
    d->backButton->update();
    // The header itself is repainted too, because the title area starts further right when the
    // back button shows.
    update();
}

void HmiHeaderWidget::setBackButtonEnabled(bool enabled)
{
    d->backButton->setEnabled(enabled);
    d->backButton->update();
}

void HmiHeaderWidget::setPrevButtonVisible(bool visible)
{
    d->prevVisible = visible;
    d->prevButton->setVisible(visible);
}

void HmiHeaderWidget::setNextButtonVisible(bool visible)
{
    d->nextVisible = visible;
    d->nextButton->setVisible(visible);
}

HmiPictureButton *HmiHeaderWidget::backButton() const
{
    return d->backButton;
}

HmiPictureButton *HmiHeaderWidget::prevButton() const
{
    return d->prevButton;
}

HmiPictureButton *HmiHeaderWidget::nextButton() const
{
    return d->nextButton;
}

void HmiHeaderWidget::slotKeyCycle()
{
    // Only the header of the topmost page takes keys: a pad or box over the
    // page brings its own header to this point.
    const QWidget *parent = parentWidget();
    // The point lies at the top edge, in the middle of a 320 pixel wide page, clear of the corner
    // buttons. childAt returns the child lying on top there, so a header that is covered, or does
    // not reach that point, ignores the keys.
    if (!parent || parent->childAt(160, 0) != this)
        return;
    // The hold reaches 10 in this cycle: a latch of the keypad (more than
    // two keys) freezes the count, which would otherwise read 10 every cycle.
    const auto heldASecond = [](int key) {
        return hmiKeyHoldCount(key) == HoldCycles && hmiKeyPreviousHoldCount(key) != HoldCycles;
    };
    // Back fires on release, the other two while the key is still down. Holding left for 10 cycles
    // emits previous once; the later release finds a previous count above 9 and so does not add a
    // back. At most one signal leaves per cycle.
    if (hmiKeyReleased(KeyLeft) && hmiKeyPreviousHoldCount(KeyLeft) <= TapCycles && d->backVisible)
        emit backButtonClicked();
    else if (heldASecond(KeyLeft) && d->prevVisible)
        emit prevButtonClicked();
    else if (heldASecond(KeyRight) && d->nextVisible)
        emit nextButtonClicked();
}

void HmiHeaderWidget::slotBackButtonClicked()
{
    emit backButtonClicked();
}

void HmiHeaderWidget::slotPrevButtonClicked()
{
    emit prevButtonClicked();
}

void HmiHeaderWidget::slotNextButtonClicked()
{
    emit nextButtonClicked();
}

void HmiHeaderWidget::paintEvent(QPaintEvent *)
{
    const HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.drawPixmap(0, 0, d->background);
    // The fill lies over the picture, so the picture shows only as far as HeaderBack is
    // transparent.
    painter.fillRect(rect(), config->HeaderBack);
    painter.setPen(config->HeaderFore);
    painter.setFont(d->font);

    QRect titleRect = d->background.rect();
    // A left-aligned title gets a 5 pixel margin on both sides and leaves no room for buttons.
    if (d->titleAlignment & Qt::AlignLeft) {
        titleRect.adjust(5, 0, -5, 0);
    } else {
        // The back picture's width stands for every button. With 40 pixels on a 320 pixel bar,
        // back and next visible leave the title columns 40 to 279.
        const int buttonWidth = config->backButtonImage.width();
        if (d->backVisible)
            titleRect.setLeft(titleRect.left() + buttonWidth);
        if (d->prevVisible)
            titleRect.setRight(titleRect.right() - buttonWidth);
        if (d->nextVisible)
            titleRect.setRight(titleRect.right() - buttonWidth);
    }
    painter.drawText(titleRect, d->titleAlignment, windowTitle());

    if (!d->valueText.isEmpty()) {
        // The two blanks widen the strip to the left, which keeps a gap between title and value.
        const int w = QFontMetrics(d->font).horizontalAdvance(QStringLiteral("  ") + d->valueText);
        QRect valueRect = titleRect;
        valueRect.setLeft(valueRect.right() - w);
        // Painted after the title, so where a long title and the value meet, the value is drawn on
        // top.
        painter.fillRect(valueRect, config->HeaderBack);
        painter.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, d->valueText);
    }
}

} // namespace HmiLib2
