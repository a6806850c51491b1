#pragma once

#include "qoxcore.h"

#include <QString>

class QOXCORE_EXPORT QoxConvert
{
public:
    QoxConvert();

    // Upper-case digits, padded with "0" to width (on the right for a negative
    // width); a wider value is not cut. No prefix.
    static QString toHex(quint32 value, int width);
    // Accepts surrounding blanks and a leading "0x" in either case; anything
    // that is not a signed 32-bit number in base 16 gives 0.
    static int fromHex(const QString &text);
};
