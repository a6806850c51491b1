/*
 * Turns stored alignment numbers into Qt flags and typed backslash-n pairs into real line breaks,
 * without keeping state between calls.
 */
#include "hmitextrule.h"

int HmiTextRule::alignmentFlags(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignVCenter;
    }
}

QString HmiTextRule::lineBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}
