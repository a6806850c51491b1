/*
 * Converts between numbers and base 16 text through Qt's own formatting and parsing, keeping no
 * state between calls.
 */
#include "qoxconvert.h"

QoxConvert::QoxConvert() = default;

QString QoxConvert::toHex(quint32 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

int QoxConvert::fromHex(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.left(2).toLower() == QLatin1String("0x"))
        digits.remove(0, 2);
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    return ok ? value : 0;
}
