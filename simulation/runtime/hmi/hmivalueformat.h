#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace HmiLib2 {

// Prints numbers, times and dates as the display shows them and reads typed
// texts back, in the locale that was the default when it was made (without
// group separators).
class HmiValueFormat
{
public:
    HmiValueFormat();
    ~HmiValueFormat();

    QChar decimalPoint() const;
    // decimals −1: 6 significant digits; with addZero a whole number gets
    // the decimal point and "0". Otherwise fixed with that many decimals.
    QString numberText(float value, int decimals, bool addZero) const;
    // 0 when the text is no number.
    float toFloat(const QString &text) const;
    QString secondsText(int seconds) const;
    QString dateText(const QDate &date) const;
    QString timeText(const QTime &time) const;
    // "h:m" or "h:m:s"; invalid for anything else.
    QTime textToTime(const QString &text) const;
    // "d.m.y", an empty year meaning this year; invalid for anything else.
    QDate textToDate(const QString &text) const;
    bool isDottedAddress(const QString &text) const;
    QString bitsText(quint32 value, int count, bool reversed) const;

    QLocale locale;
};

} // namespace HmiLib2
