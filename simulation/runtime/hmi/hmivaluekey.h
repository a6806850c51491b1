#pragma once

#include <QChar>
#include <QString>

namespace HmiLib2 {

// A value key "<kind letter><number><type letter>", letters in any case:
// kind by its position in "psio" (-1 for any other letter), the number
// (0 when the middle is no decimal number), the type letter lower-cased
// (f float, l 32-bit integer, t text, b one register, else 16-bit).
struct HmiValueKey
{
    int kind = -1;
    int number = 0;
    QChar type;

    static HmiValueKey parse(const QString &key);
    // Registers a value of this type takes in the HMI area.
    int areaSize() const;
};

} // namespace HmiLib2
