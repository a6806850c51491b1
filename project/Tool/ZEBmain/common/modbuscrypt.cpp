#include "modbuscrypt.h"

#include "zebcommonlib.h"

#include <QtDebug>

namespace {

// The one default of the built-in key.
constexpr quint64 DefaultCipherKey = 0x5A3C96E1B47D28F3ull;
// The one default of the simulation guard word.
constexpr quint32 DefaultSimulationGuard = 0x6B2D94C7u;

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

quint32 ModbusCrypt::simulationGuard()
{
    const QString text = ZebCommonLib::confString(
        QStringLiteral("Security"), QStringLiteral("SimulationGuard"),
        QStringLiteral("0x%1").arg(DefaultSimulationGuard, 8, 16, QLatin1Char('0')), false);
    bool ok = false;
    const uint guard = text.trimmed().toUInt(&ok, 0);
    if (ok)
        return guard;
    qWarning() << "Security/SimulationGuard of the tool configuration is not a number; the default is used";
    return DefaultSimulationGuard;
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
