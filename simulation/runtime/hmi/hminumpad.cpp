/*
 * Takes a typed entry and hands it back in a form that fits the type of the opening value.
 * setValue picks the start text, the separator and the usable keys; slotButtonReleased then edits
 * the text key by key, and OK passes it to the checks in Private::ok. An entry that fails a check
 * opens a message box and leaves the pad open, while a good one closes the pad and emits accepted.
 * Limits and passwords must be in place before OK is pressed, and the limits before setValue.
 */
#include "hminumpad.h"

#include "hmiconfig.h"
#include "hmiheaderwidget.h"
#include "hmimessagebox.h"
#include "hmipicturebutton.h"
#include "hmivalueformat.h"

#include <QBitmap>
#include <QDate>
#include <QPainter>
#include <QTime>

namespace HmiLib2 {

namespace {

// The number that stands for "off". It is shown as "---" when the caller allows it.
const int OffValue = -32000;

// The order must match Places, since both the table and the key array are indexed by it. KeyCount
// stays last because it gives their size.
enum Key { KeySeparator = 10, KeyMinus, KeyOk, KeyDel, KeyEsc, KeyCount };

struct KeyPlace
{
    int x;
    int y;
    // The caption is also what the key reports when released; setValue replaces the separator's.
    const char *text;
};

// Digits 0–9, separator, minus, OK, DEL, ESC.
const KeyPlace Places[KeyCount] = {
    {5, 173, "0"},   {68, 173, "1"},  {131, 173, "2"},  {194, 173, "3"}, {68, 104, "4"},
    {131, 104, "5"}, {194, 104, "6"}, {68, 35, "7"},    {131, 35, "8"},  {194, 35, "9"},
    {5, 104, ","},   {5, 35, "-"},    {259, 173, "OK"}, {259, 104, "DEL"}, {259, 35, "ESC"},
};

bool isFloatType(const QVariant &value)
{
    const int type = value.userType();
    return type == QMetaType::Float || type == QMetaType::Double;
}

// Bool is not listed, so a bool value falls through to the default branch of ok().
bool isWholeType(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

class HmiNumPad::Private
{
public:
    explicit Private(HmiNumPad *owner)
        : q(owner)
    {
    }

    void makeImages();
    void show();
    void message(const QString &text);
    void accept(const QVariant &result);
    void ok();
    bool wholeNumber(qint64 *number) const;

    HmiNumPad *q;
    QPixmap releasedImage;
    QPixmap pressedImage;
    HmiPictureButton *keys[KeyCount] = {};
    // The caller's own mark for the edited value, returned unread with accepted and rejected.
    QVariant item;
    QVariant value;
    int mode = Number;
    QVariant min;
    QVariant max;
    bool offAllowed = false;
    // True while the shown text is still the start value or the 0 left by DEL: the next digit then
    // replaces the text instead of extending it.
    bool replaceOnInput = true;
    int maxSeparators = 1;
    QString text;
    QString separator = QStringLiteral(".");
    QStringList passwords;
    HmiValueFormat format;
};

// The mask must come from the untouched source, because the colouring changes the near-white
// pixels it is built from. Without the image both pictures stay null and the keys show only their
// captions.
void HmiNumPad::Private::makeImages()
{
    const HmiConfig *config = HmiConfig::instance();
    QPixmap source(QStringLiteral(":/HmiLib2/images/res/NumpadButtonGray.png"));
    if (source.isNull())
        return;
    // The light part of the key is drawn in the marker colour.
    const QBitmap mask = source.createMaskFromColor(QColor(254, 254, 254), Qt::MaskOutColor);
    releasedImage = source;
    colorizePixmap(releasedImage, config->ButtonColor);
    pressedImage = releasedImage.copy();
    paintMask(releasedImage, mask, config->ButtonLight);
    paintMask(pressedImage, mask, config->ButtonLightPressed);
}

void HmiNumPad::Private::show()
{
    // Passwords show one dot for each character; the real entry stays in the text member.
    q->headerWidget()->setValueText(mode == Password ? QString(text.size(), QChar(0x2022)) : text);
}

void HmiNumPad::Private::message(const QString &text)
{
    // The box is a child of the pad and deletes itself once answered, so the user returns to the
    // entry.
    auto *box = new HmiMessageBox(q);
    box->setMode(1);
    box->setText(text);
    box->show();
}

void HmiNumPad::Private::accept(const QVariant &result)
{
    // Closing deletes the pad later; the signal still goes out from here.
    q->close();
    emit q->accepted(item, result);
}

// The entry as a whole number in 32-bit range.
bool HmiNumPad::Private::wholeNumber(qint64 *number) const
{
    bool ok = false;
    // Text such as "12.5", an empty entry or 3000000000 fails here and leaves the number at 0.
    const int read = text.toInt(&ok, 10);
    *number = read;
    return ok;
}

// Checks the entry by the type of the opening value and either accepts it or shows why not. The
// off display skips the limits, and a password returns before they are reached, so a password pad
// needs no setLimits.
void HmiNumPad::Private::ok()
{
    const bool off = offAllowed && text == QLatin1String("---");
    if (isWholeType(value)) {
        // A password is always checked, the off display included.
        if (off && mode != Password)
            return accept(OffValue);
        qint64 number = 0;
        bool ok = wholeNumber(&number);
        if (mode == Password) {
            // The comparison is by text, so "0123" does not match "123".
            if (passwords.contains(text)) {
                // Level codes are 32-bit unsigned: one beyond int stays whole.
                if (!ok)
                    return accept(QVariant(text.toLongLong()));
                return accept(int(number));
            }
            // A wrong password empties the entry, whereas a failed limit or date check keeps it
            // for correction.
            text.clear();
            show();
            return message(HmiNumPad::tr("Falsches Passwort"));
        }
        if (mode == Time) {
            // Text with colons is no plain integer, so the time is converted separately and the
            // failed reading is overruled.
            number = HmiBaseWidget::timeTextToSeconds(text);
            ok = true;
        }
        // Both limits are included. Limits that were not set read as 0, so only 0 would pass.
        if (ok && min.toLongLong() <= number && number <= max.toLongLong())
            return accept(int(number));
        const bool seconds = mode == Time;
        // Time limits are shown in the same notation the user types, other limits as plain
        // numbers.
        return message(QStringLiteral("min: %1\nmax: %2")
                           .arg(seconds ? q->secondsToText(min.toInt()) : QString::number(min.toLongLong()),
                                seconds ? q->secondsToText(max.toInt()) : QString::number(max.toLongLong())));
    }
    if (isFloatType(value)) {
        if (off)
            return accept(float(OffValue));
        bool ok = false;
        float number = format.locale.toFloat(text, &ok);
        // The second try reads the entry with a decimal point, whatever the display's locale uses.
        if (!ok)
            number = QLocale::c().toFloat(text, &ok);
        if (ok && min.toFloat() <= number && number <= max.toFloat())
            return accept(number);
        return message(QStringLiteral("min: %1\nmax: %2")
                           .arg(q->numberText(min.toFloat()), q->numberText(max.toFloat())));
    }
    switch (value.userType()) {
    case QMetaType::QDate: {
        const QDate date = format.textToDate(text);
        if (!date.isValid())
            return message(HmiNumPad::tr("Ungültiges Datum"));
        return accept(date);
    }
    case QMetaType::QTime: {
        const QTime time = format.textToTime(text);
        if (!time.isValid())
            return message(HmiNumPad::tr("Ungültige Uhrzeit"));
        return accept(time);
    }
    case QMetaType::QString:
        // Only addresses are checked; in the other modes text goes back as typed.
        if (mode == Address && !format.isDottedAddress(text))
            return message(HmiNumPad::tr("Ungültige Adresse"));
        return accept(text);
    default:
        // A type the pad does not handle is answered with an invalid variant.
        return accept(QVariant());
    }
}

HmiNumPad::HmiNumPad(QWidget *parent)
    : HmiBaseWidget(parent)
    , d(new Private(this))
{
    const HmiConfig *config = HmiConfig::instance();
    d->makeImages();
    for (int k = 0; k < KeyCount; ++k) {
        auto *key = new HmiPictureButton(this);
        key->setPixmap(d->releasedImage);
        key->setPressedPixmap(d->pressedImage);
        key->setText(QString::fromLatin1(Places[k].text));
        key->setTextColor(config->ButtonText);
        key->setPressedTextColor(config->ButtonText);
        key->setDisabledTextColor(config->DisabledText);
        key->setFont(config->Numpad);
        key->setGeometry(Places[k].x, Places[k].y, 56, 63);
        // All keys share one slot and are told apart by caption, so captions must be distinct
        // where the slot looks for them.
        connect(key, &HmiPictureButton::buttonReleased, this, &HmiNumPad::slotButtonReleased);
        d->keys[k] = key;
    }
    setBackButtonVisible(false);
    setTitleAlignment(Qt::AlignLeft);
    setInfoVisible(false);
    setListBoxVisible(false);
}

HmiNumPad::~HmiNumPad()
{
    delete d;
}

void HmiNumPad::setLimits(const QVariant &min, const QVariant &max, bool offAllowed)
{
    d->min = min;
    d->max = max;
    d->offAllowed = offAllowed;
}

// Prepares the keys and the text for one value. The off display is tested first; after that the
// type decides, and the mode only refines it: a float ignores the mode, while a whole number may
// be a time, a password or a plain number.
void HmiNumPad::setValue(const QVariant &item, const QVariant &value, int mode)
{
    d->item = item;
    d->value = value;
    d->mode = mode;
    HmiPictureButton *separatorKey = d->keys[KeySeparator];
    HmiPictureButton *minusKey = d->keys[KeyMinus];
    // The blank caption matches no branch for minus, and disabling the key keeps it from being
    // used.
    auto minusOff = [minusKey] {
        minusKey->setText(QStringLiteral(" "));
        minusKey->setEnabled(false);
    };
    bool ok = false;
    if (d->offAllowed && value.toInt(&ok) == OffValue && ok) {
        d->text = QStringLiteral("---");
    } else if (isFloatType(value)) {
        d->separator = d->format.decimalPoint();
        d->maxSeparators = 1;
        d->text = d->format.numberText(value.toFloat(), -1, true);
    } else if (isWholeType(value)) {
        if (mode == Time) {
            d->separator = QStringLiteral(":");
            d->maxSeparators = 2;
            d->text = secondsToText(value.toInt());
            minusOff();
        } else if (mode == Password) {
            // The given value is not put into the text, so on a new pad the password entry starts
            // empty.
            d->separator = QStringLiteral(" ");
            separatorKey->setEnabled(false);
            minusOff();
        } else {
            d->separator = QStringLiteral(" ");
            // Whole numbers allow no separator at all, and the key is switched off as well.
            d->maxSeparators = 0;
            d->text = QString::number(value.toLongLong());
            separatorKey->setEnabled(false);
        }
    } else if (value.userType() == QMetaType::QDate) {
        d->separator = QStringLiteral(".");
        d->maxSeparators = 2;
        d->text = d->format.dateText(value.toDate());
        minusOff();
    } else if (value.userType() == QMetaType::QTime) {
        d->separator = QStringLiteral(":");
        d->maxSeparators = 2;
        d->text = d->format.timeText(value.toTime());
        minusOff();
    } else if (value.userType() == QMetaType::QString) {
        if (mode == Address) {
            d->separator = QStringLiteral(".");
            // Four groups need three dots, as in 10.0.0.1.
            d->maxSeparators = 3;
        } else if (mode == Date) {
            d->separator = QStringLiteral(".");
            d->maxSeparators = 2;
        } else if (mode == Time) {
            d->separator = QStringLiteral(":");
            d->maxSeparators = 2;
        }
        d->text = value.toString();
        minusOff();
    }
    // The caption must equal the stored separator, because slotButtonReleased compares the two.
    separatorKey->setText(d->separator);
    d->show();
    d->replaceOnInput = true;
}

void HmiNumPad::setPasswords(const QStringList &passwords)
{
    // Any one of these texts is accepted.
    d->passwords = passwords;
}

void HmiNumPad::setPassword(const QString &password)
{
    d->passwords = QStringList{password};
}

QString HmiNumPad::text() const
{
    return d->text;
}

void HmiNumPad::slotButtonReleased(const QString &text)
{
    if (text == QLatin1String("ESC")) {
        // The item is still read after close(), as in accept(), because the pad is deleted later.
        close();
        emit rejected(d->item);
        return;
    }
    if (text == QLatin1String("OK")) {
        d->ok();
        return;
    }
    if (text == QLatin1String("DEL")) {
        // DEL edits the shown value instead of replacing it: 12 becomes 1, then 0, and the next
        // digit replaces that 0. A password may become empty instead.
        d->replaceOnInput = false;
        d->text.chop(1);
        if (d->text.isEmpty() && d->mode != Password) {
            d->text = QStringLiteral("0");
            d->replaceOnInput = true;
        }
        d->show();
        return;
    }
    if (!text.isEmpty() && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        // A lone 0 is replaced, so 0 followed by 5 gives 5 and not 05.
        if (d->replaceOnInput || d->text == QLatin1String("0"))
            d->text = text;
        else
            d->text += text;
        d->show();
        d->replaceOnInput = false;
        return;
    }
    if (text == QLatin1String("-")) {
        // Minus counts only as the first key of an entry; later presses leave the text alone.
        if (d->replaceOnInput) {
            d->text = QStringLiteral("-");
            d->show();
        }
        d->replaceOnInput = false;
        return;
    }
    if (text == d->separator) {
        const bool isFloat = isFloatType(d->value);
        // The old number is dropped first so that its separator does not count. With 12.5 shown
        // and "." as separator, the first press gives "0.".
        if (d->replaceOnInput && isFloat)
            d->text.clear();
        bool allowed = d->text.count(d->separator) < d->maxSeparators;
        // Times, dates and addresses need a digit or DEL first, so a separator can't start them.
        if (d->replaceOnInput && !isFloat)
            allowed = false;
        // Two separators in a row are refused even when more are allowed.
        if (d->text.endsWith(d->separator) || !allowed)
            return;
        if (d->replaceOnInput)
            d->text = QStringLiteral("0");
        d->text += d->separator;
        d->show();
        d->replaceOnInput = false;
    }
}

void HmiNumPad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xff, 0xff, 0xff));
}

} // namespace HmiLib2
