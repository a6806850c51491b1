/*
 * Splits a value key by position into its first character, its last character and the number
 * between them.
 */
#include "hmivaluekey.h"

namespace HmiLib2 {

HmiValueKey HmiValueKey::parse(const QString &key)
{
    HmiValueKey result;
    if (key.isEmpty())
        return result;
    result.kind = int(QStringLiteral("psio").indexOf(key.at(0).toLower()));
    result.type = key.at(key.size() - 1).toLower();
    // "s19f" gives kind 1, number 19 and type f; a single letter serves as both kind and type.
    if (key.size() > 2) {
        bool ok = false;
        const int number = key.mid(1, key.size() - 2).toInt(&ok);
        result.number = ok ? number : 0;
    }
    return result;
}

int HmiValueKey::areaSize() const
{
    return type == QLatin1Char('f') || type == QLatin1Char('l') ? 2 : 1;
}

} // namespace HmiLib2
