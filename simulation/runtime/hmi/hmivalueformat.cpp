/*
 * Turns numbers, seconds, dates, times and bit patterns into display text and reads typed text
 * back. Number printing and number parsing share the one locale member, which the constructor sets
 * up, so both use the same decimal point; the date and time patterns are fixed. The parsers have
 * no separate error result: a bad number becomes 0, and a bad time or date becomes an invalid
 * object the caller can test.
 */
#include "hmivalueformat.h"

#include <QStringList>

#include <cmath>

namespace HmiLib2 {

namespace {

// A decimal part of a typed time or date; anything else counts 0.
int partNumber(const QString &part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

HmiValueFormat::HmiValueFormat()
    : locale(QLocale())
{
    // Both directions need their own option: one keeps 12345 from being printed with separators,
    // the other makes toFloat treat typed text with a separator as no number, so it returns 0.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
}

HmiValueFormat::~HmiValueFormat() = default;

QChar HmiValueFormat::decimalPoint() const
{
    return locale.decimalPoint();
}

QString HmiValueFormat::numberText(float value, int decimals, bool addZero) const
{
    if (decimals != -1)
        return locale.toString(double(value), 'f', decimals);
    // With a point as decimal sign, 5 prints as "5", or as "5.0" with addZero; 2.5 already has its
    // point and stays as it is.
    QString text = locale.toString(double(value), 'g', 6);
    // "inf,0" would read as a number it is not.
    if (addZero && std::isfinite(value) && !text.contains(locale.decimalPoint()))
        text += locale.decimalPoint() + QLatin1String("0");
    return text;
}

float HmiValueFormat::toFloat(const QString &text) const
{
    bool ok = false;
    const float value = locale.toFloat(text, &ok);
    return ok ? value : 0.0f;
}

QString HmiValueFormat::secondsText(int seconds) const
{
    // Hours do not wrap at 24, so this shows a duration rather than a time of day: 90061 seconds
    // give "25:01:01".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString HmiValueFormat::dateText(const QDate &date) const
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString HmiValueFormat::timeText(const QTime &time) const
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QTime HmiValueFormat::textToTime(const QString &text) const
{
    // Empty parts are kept and count as 0, so ":30" is 00:30:00. A part out of range, as in
    // "25:00", gives an invalid time.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() == 2)
        return QTime(partNumber(parts[0]), partNumber(parts[1]), 0);
    if (parts.size() == 3)
        return QTime(partNumber(parts[0]), partNumber(parts[1]), partNumber(parts[2]));
    return QTime();
}

QDate HmiValueFormat::textToDate(const QString &text) const
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return QDate();
    // "24.12." has an empty third part and takes the current year, while "24.12" has only two
    // parts and was rejected above.
    const int year = parts[2].trimmed().isEmpty() ? QDate::currentDate().year()
                                                  : partNumber(parts[2]);
    return QDate(year, partNumber(parts[1]), partNumber(parts[0]));
}

bool HmiValueFormat::isDottedAddress(const QString &text) const
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Plain digits only: toInt would also take "+1" or " 1".
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QString HmiValueFormat::bitsText(quint32 value, int count, bool reversed) const
{
    // The clamp keeps every shift below 32, since shifting a 32-bit value further is undefined.
    count = qBound(0, count, 32);
    QString text;
    text.reserve(count);
    for (int place = count - 1; place >= 0; --place) {
        // The highest place is written first: value 3 with count 4 gives "0011", and "1100" when
        // reversed.
        const int bit = reversed ? count - 1 - place : place;
        text += (value >> bit & 1u) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

} // namespace HmiLib2
