/*
 * Holds the device's version and interface texts in two file-level variables; the getters return
 * copies, so a caller changing its list leaves the stored one alone.
 */
#include "hmidevicetexts.h"

namespace HmiLib2 {

namespace {
QString g_versionText;
QStringList g_interfaceTexts;
} // namespace

QString deviceVersionText()
{
    return g_versionText;
}

void setDeviceVersionText(const QString &text)
{
    g_versionText = text;
}

QStringList deviceInterfaceTexts()
{
    return g_interfaceTexts;
}

void setDeviceInterfaceTexts(const QStringList &texts)
{
    g_interfaceTexts = texts.mid(0, 3);
}

} // namespace HmiLib2
