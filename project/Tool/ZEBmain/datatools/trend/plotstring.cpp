/*
 * Formats trend times and values as text, using the locale captured at load time when the caller
 * gives none.
 */
#include "plotstring.h"

#include <QDateTime>

#include <cmath>

namespace {
// The default locale in force when the library is loaded.
const QLocale loadLocale;
} // namespace

QString PlotString::fromDateTime(double msecs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(msecs)));
    // Times counted from zero fall in 1970, where a date would mean nothing.
    if (time.date().year() <= 1980)
        return time.toString(QStringLiteral("hh:mm:ss"));
    return time.toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
}

QString PlotString::fromValue(const QVariant &value, const QLocale *locale)
{
    if (!value.isValid())
        return QString();
    if (value.type() != QVariant::Double)
        return QString::number(value.toLongLong());
    const double v = value.toDouble();
    int decimals = 5;
    if (v >= 1000)
        decimals = 1;
    else if (v >= 100)
        decimals = 2;
    else if (v >= 10)
        decimals = 3;
    else if (v >= 1)
        decimals = 4;
    // 12.5 becomes "12.500" and is trimmed to "12.5"; 100 becomes "100.00" and stops at "100.0".
    QString text = QString::number(v, 'f', decimals);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    const QLocale &l = locale ? *locale : loadLocale;
    // The separator is swapped last, because the trimming above looks for a plain point.
    text.replace(QLatin1Char('.'), l.decimalPoint());
    return text;
}

QString PlotString::fromValue(const QVariant &value)
{
    return fromValue(value, &loadLocale);
}
