#include "devicecredentials.h"

#include "zebcommonlib.h"

namespace {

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
