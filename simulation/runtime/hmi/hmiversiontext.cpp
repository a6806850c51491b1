#include "hmiversiontext.h"

namespace HmiLib2 {

QString versionText(int major, int minor, int build, int suffix)
{
    QString text = QStringLiteral("%1.%2").arg(major).arg(minor);
    if (suffix > 100)
        return text + QStringLiteral(" SR%1").arg(suffix - 100);
    text += QStringLiteral(".%1").arg(build);
    if (suffix == 99)
        text += QLatin1String(" Beta");
    else if ((suffix >= 1 && suffix <= 98) || suffix == 100)
        text += QStringLiteral(".%1 Beta").arg(suffix);
    return text;
}

} // namespace HmiLib2
