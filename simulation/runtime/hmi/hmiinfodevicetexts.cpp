/*
 * Keeps a version text and a list of interface texts for the whole process; both start empty, and
 * each setter replaces its value completely.
 */
#include "hmiinfodevicetexts.h"

namespace HmiLib2 {

namespace {
QString versionTextStore;
QStringList interfaceTextsStore;
} // namespace

QString infoDeviceVersionText()
{
    return versionTextStore;
}

void setInfoDeviceVersionText(const QString &text)
{
    versionTextStore = text;
}

QStringList infoDeviceInterfaceTexts()
{
    return interfaceTextsStore;
}

void setInfoDeviceInterfaceTexts(const QStringList &texts)
{
    interfaceTextsStore = texts;
}

} // namespace HmiLib2
