#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// The texts of trend times and values as the tables and plots show them.
class PlotString
{
public:
    PlotString() = default;
    ~PlotString() = default;

    // "dd.MM.yyyy  hh:mm:ss" in local time; only the time of day up to 1980.
    static QString fromDateTime(double msecs);
    // Doubles in fixed notation, fewer decimals the larger the value, at
    // least one, with the locale's decimal separator; anything else as an
    // integer.
    static QString fromValue(const QVariant &value, const QLocale *locale);
    static QString fromValue(const QVariant &value);
};
