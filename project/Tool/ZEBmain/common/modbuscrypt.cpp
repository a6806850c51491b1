#include "modbuscrypt.h"

#include "zebcommonlib.h"

#include <QtDebug>

namespace {

// The one default of the built-in key.
constexpr quint64 DefaultCipherKey = 0x5A3C96E1B47D28F3ull;

// Default-made SimpleCrypt objects of every deliverable that compiles this
// library in take the same key.
const bool g_keySourceInstalled = (SimpleCrypt::setDefaultKeySource(&ModbusCrypt::builtInKey), true);

} // namespace

quint64 ModbusCrypt::builtInKey()
{
    const QString text = ZebCommonLib::confString(
        QStringLiteral("Security"), QStringLiteral("CipherKey"),
        QStringLiteral("0x%1").arg(DefaultCipherKey, 16, 16, QLatin1Char('0')), false);
    bool ok = false;
    const quint64 key = text.trimmed().toULongLong(&ok, 0);
    if (ok)
        return key;
    qWarning() << "Security/CipherKey of the tool configuration is not a number; the default key is used";
    return DefaultCipherKey;
}

ModbusCrypt::ModbusCrypt()
    : SimpleCrypt(builtInKey())
{
    setRefuseShortInput(true);
}

ModbusCrypt::ModbusCrypt(quint64 key)
    : SimpleCrypt(key)
{
    setRefuseShortInput(true);
}
