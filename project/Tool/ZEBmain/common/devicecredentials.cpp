/*
 * Looks up the logins for a device's services, each by its own key in one configuration section
 * with a compiled-in default. The accessors all go through securityValue and keep nothing, so each
 * call asks the configuration again.
 */
#include "devicecredentials.h"

#include "zebcommonlib.h"

namespace {

// The key is the name stored in the configuration file; renaming one here makes existing overrides
// go unnoticed.
QString securityValue(const char *key, const char *defaultValue)
{
    return ZebCommonLib::confString(QStringLiteral("Security"), QLatin1String(key),
                                    QLatin1String(defaultValue), false);
}

} // namespace

QString DeviceCredentials::fileServiceUser()
{
    return securityValue("FileServiceUser", "ZEB");
}

QString DeviceCredentials::fileServicePassword()
{
    return securityValue("FileServicePassword", "1207436981");
}

QString DeviceCredentials::valueRecorderUser()
{
    return securityValue("ValueRecorderUser", "ValueRecorder");
}

QString DeviceCredentials::valueRecorderPassword()
{
    return securityValue("ValueRecorderPassword", "3518902467");
}

QString DeviceCredentials::tmpPassword()
{
    return securityValue("TmpPassword", "7264013985");
}

QString DeviceCredentials::ftpUser()
{
    return securityValue("FtpUser", "root");
}

QString DeviceCredentials::ftpPassword()
{
    return securityValue("FtpPassword", "mqe7k%Ws");
}

quint16 DeviceCredentials::ftpPort()
{
    bool ok = false;
    const uint port = securityValue("FtpPort", "21").toUInt(&ok);
    // Text that is no number, 0 and values above 65535 such as 70000 fall back to 21, so the cast
    // cannot cut off digits.
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(21);
}

QString DeviceCredentials::dataLoggerFtpUser()
{
    return securityValue("DataLoggerFtpUser", "tool");
}

QString DeviceCredentials::dataLoggerFtpPassword()
{
    return securityValue("DataLoggerFtpPassword", "604173");
}
