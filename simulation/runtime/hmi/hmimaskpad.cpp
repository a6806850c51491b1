/*
 * Edits an eight-bit mask with a row of check boxes and an OK key. setValue spreads the number
 * over the boxes and slotButtonReleased gathers it again through the same box-to-bit mapping. The
 * ident passes through unread and comes back with the result, so a caller can tell which value was
 * edited.
 */
#include "hmimaskpad.h"

#include "hmicheckbox.h"
#include "hmiconfig.h"
#include "hmiheaderwidget.h"
#include "hmipadsupport.h"
#include "hmipicturebutton.h"

#include <QPainter>

namespace HmiLib2 {

class HmiMaskPad::Private
{
public:
    // The mapping is its own inverse: without lsbFirst, box 0 is bit 7 and box 7 is bit 0.
    int bitOf(int box) const { return lsbFirst ? box : 7 - box; }

    QPixmap releasedImage;
    QPixmap pressedImage;
    HmiCheckBox *boxes[8] = {};
    QVariant ident;
    QVariant value;
    bool lsbFirst = false;
    HmiPictureButton *okKey = nullptr;
};

HmiMaskPad::HmiMaskPad(QWidget *parent)
    : HmiBaseWidget(parent)
    , d(new Private)
{
    const HmiConfig *config = HmiConfig::instance();
    setBackButtonVisible(true);
    setInfoVisible(false);
    setListBoxVisible(false);
    HmiConfig::makeButtonImages(QStringLiteral(":/HmiLib2/images/res/NumpadButtonBW.png"),
                                config->ButtonColor, config->Canvas, d->releasedImage,
                                d->pressedImage);
    d->okKey = new HmiPictureButton(this);
    d->okKey->setPixmap(d->releasedImage);
    d->okKey->setPressedPixmap(d->pressedImage);
    d->okKey->setText(QStringLiteral("OK"));
    d->okKey->setTextColor(config->HeaderBack);
    d->okKey->setPressedTextColor(config->HeaderBack);
    d->okKey->setFont(config->Numpad);
    // Without the image the key still gets a size, so it can be touched.
    const QSize size = d->releasedImage.isNull() ? QSize(56, 63) : d->releasedImage.size();
    d->okKey->setGeometry(259, 173, size.width(), size.height());
    connect(d->okKey, &HmiPictureButton::buttonReleased, this, &HmiMaskPad::slotButtonReleased);
    for (int i = 0; i < 8; ++i) {
        d->boxes[i] = new HmiCheckBox(this);
        d->boxes[i]->setGeometry(7 + 39 * i, 95, 32, 32);
    }
    connectKeyCycle(this, headerWidget(), SLOT(slotKeyCycle()));
}

HmiMaskPad::~HmiMaskPad()
{
    delete d;
}

void HmiMaskPad::setValue(const QVariant &ident, const QVariant &value, bool lsbFirst)
{
    d->ident = ident;
    d->value = value;
    d->lsbFirst = lsbFirst;
    const qint64 bits = value.toLongLong();
    // Only set bits touch a box, so this expects a new pad. The value 5 without lsbFirst checks
    // boxes 5 and 7.
    for (int i = 0; i < 8; ++i)
        if (bits >> d->bitOf(i) & 1)
            d->boxes[i]->setCheckState(2);
}

void HmiMaskPad::slotButtonReleased(const QString &text)
{
    if (text != QLatin1String("OK"))
        return;
    int result = 0;
    for (int i = 0; i < 8; ++i)
        if (d->boxes[i]->checkState() == 2)
            result |= 1 << d->bitOf(i);
    // The members are still read after closing, so close() must not delete the pad at once.
    close();
    emit accepted(d->ident, result);
}

void HmiMaskPad::paintEvent(QPaintEvent *)
{
    const HmiConfig *config = HmiConfig::instance();
    QPainter painter(this);
    painter.fillRect(rect(), config->Canvas);
    painter.setFont(config->Numpad);
    painter.setPen(config->StandardText);
    // The labels count boxes from the left, not bits: label 1 stands over bit 7 unless lsbFirst is
    // set.
    for (int i = 0; i < 8; ++i)
        painter.drawText(QPoint(17 + 39 * i, 90), QString::number(i + 1));
}

} // namespace HmiLib2
