/*
 * Turns a text with macros and printf-like conversions into what the display shows. hmiFormatText
 * first expands the macros, then walks the result character by character and hands each finished
 * conversion to printConversion, which prints it or gives it back unchanged. The value feeds both
 * the seconds macro and the conversions. The remaining functions look up table texts and unpack
 * dates, independent of that path.
 */
#include "hmiformattext.h"

#include "hmidevicetexts.h"
#include "hmilanguage.h"
#include "hmirecords.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <climits>
#include <cmath>

namespace HmiLib2 {

namespace {

QString twoDigits(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Splits seconds into days and a clock time: 90061 gives 1 day, 25 - 24 = 1 hour, 1 minute and 1
// second, so "1d01:01:01". Without a full day the prefix is left out, and 3661 reads "01:01:01".
// NaN and infinity keep s at 0.
QString secondsMacroText(float value)
{
    // A value beyond int prints at the nearest end instead of undefined.
    qint64 s = 0;
    if (std::isfinite(value))
        s = qint64(qBound(double(INT_MIN), std::trunc(double(value)), double(INT_MAX)));
    const qint64 days = s / 86400;
    const qint64 hours = s / 3600 - 24 * days;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(twoDigits(hours), twoDigits(s / 60 % 60), twoDigits(s % 60));
    return days > 0 ? QStringLiteral("%1d%2").arg(days).arg(time) : time;
}

QString expandMacros(QString text, float value)
{
    text.replace(QLatin1String("%{VERSION}"), deviceVersionText());
    // "TIME}" is the common end of four macros, so this one test covers them and the clock is read
    // only when needed.
    if (text.contains(QLatin1String("TIME}")) || text.contains(QLatin1String("%{DATE}"))) {
        // One reading of the clock serves all macros of the text, so date and time cannot disagree
        // across a change of second. The pieces are cut by position: 10 characters of date, a
        // blank, 8 of time.
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        text.replace(QLatin1String("%{DATETIME}"), now);
        text.replace(QLatin1String("%{DATESTIME}"), now.left(16));
        text.replace(QLatin1String("%{DATE}"), now.left(10));
        text.replace(QLatin1String("%{TIME}"), now.mid(11, 8));
        text.replace(QLatin1String("%{STIME}"), now.mid(11, 5));
    }
    if (text.contains(QLatin1String("%{SECONDS}")))
        text.replace(QLatin1String("%{SECONDS}"), secondsMacroText(value));
    if (text.contains(QLatin1String("%{INTERFACE"))) {
        const QStringList interfaces = deviceInterfaceTexts();
        // A number beyond the known interfaces is replaced by nothing, so the macro itself does
        // not show.
        for (int n = 1; n <= 3; ++n)
            text.replace(QStringLiteral("%{INTERFACE%1}").arg(n),
                         n <= interfaces.size() ? interfaces[n - 1] : QString());
    }
    if (text.contains(QLatin1String("%{LANGUAGE}"))) {
        const HmiLanguage *language = HmiLanguage::instance();
        text.replace(QLatin1String("%{LANGUAGE}"), language ? language->languageName() : QString());
    }
    return text;
}

// A conversion we print: flags "-" and "0", a width and a precision of at
// most two digits each, a floating-point conversion character. The format
// handed to asprintf is only ever one that matched here, never project text.
const QRegularExpression &floatConversion()
{
    static const QRegularExpression pattern(
        QStringLiteral("^%([-0]*)([1-9][0-9]?)?(\\.[0-9]{0,2})?([fFeEgG])$"));
    return pattern;
}

// Prints one conversion, or returns the original characters when the prepared form is not a
// permitted one. "%5d" arrives as "%5.0f" and prints; "%5.2d" arrives as "%5.2.0f", does not match
// and appears as "%5.2d".
QString printConversion(const QString &prepared, const QString &original, double value,
                        bool decimalComma)
{
    if (prepared == QLatin1String("%%"))
        return QStringLiteral("%");
    const QRegularExpressionMatch match = floatConversion().match(prepared);
    if (!match.hasMatch())
        return original;
    // "%.f" is precision 0 in C; asprintf wants the digit.
    QString format = QLatin1Char('%') + match.captured(1) + match.captured(2);
    if (match.capturedLength(3) > 0)
        format += match.captured(3).size() == 1 ? QStringLiteral(".0") : match.captured(3);
    format += match.captured(4);
    QString printed = QString::asprintf(format.toLatin1().constData(), value);
    // Only the printed number is changed here, so dots in the surrounding text are not touched.
    if (decimalComma)
        printed.replace(QLatin1Char('.'), QLatin1Char(','));
    return printed;
}

} // namespace

QString hmiFormatText(const QString &text, float value)
{
    // Expansion comes before the scan, so text inserted by a macro passes through the scan as
    // well.
    const QString expanded = expandMacros(text, value);
    const bool decimalComma = QLocale().decimalPoint() == QLatin1Char(',');
    const double v = double(value);

    // Literal text is copied as it stands (its dots stay dots); every
    // conversion is prepared ("d"/"s" become ".0f") and printed on its own
    // with V, so a second conversion gets V too and none reads beyond it.
    QString result;
    result.reserve(expanded.size());
    QString prepared;
    QString original;
    bool open = false;
    for (const QChar c : expanded) {
        if (!open) {
            if (c == QLatin1Char('%')) {
                open = true;
                // Two copies are kept: prepared is rewritten for printing, original is what the
                // reader sees if the conversion is refused.
                prepared = original = c;
            } else {
                result += c;
            }
            continue;
        }
        original += c;
        // QChar::isDigit accepts digits of other scripts too; the limit of 128 keeps those out of
        // the format.
        if (c.isDigit() && c.unicode() < 128) {
            prepared += c;
            continue;
        }
        if (c == QLatin1Char('-') || c == QLatin1Char('.')) {
            prepared += c;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('s'))
            prepared += QLatin1String(".0f");
        else
            prepared += c;
        // Any character other than a digit, "-" or "." ends the conversion, even one that is no
        // conversion letter: in "50% full" the blank ends it, and "% " is copied back.
        open = false;
        result += printConversion(prepared, original, v, decimalComma);
    }
    // The text ended inside a conversion, as in "100%"; what was collected is shown as it stands.
    if (open)
        result += original;
    return result;
}

QString controlTextFormat(const QString &text, float value)
{
    return hmiFormatText(text, value);
}

QString hmiText(int language, int index, int fallbackLanguage)
{
    const char *text = hmiTextLookup(language, index, fallbackLanguage);
    return text ? QString::fromUtf8(text) : QStringLiteral("<NULL>");
}

QString packedDateText(int packedDate)
{
    // Only the low 16 bits count. For example 12399 = 24 * 512 + 3 * 32 + 15 gives "15.03.2024".
    // The fields are not checked, so 0 prints "00.00.2000".
    const quint32 packed = quint32(packedDate) & 0xFFFFu;
    return QStringLiteral("%1.%2.%3")
        .arg(packed & 0x1Fu, 2, 10, QLatin1Char('0'))
        .arg(packed >> 5 & 0x0Fu, 2, 10, QLatin1Char('0'))
        .arg(2000 + (packed >> 9), 4, 10, QLatin1Char('0'));
}

} // namespace HmiLib2
