/*
 * Picks the QSettings constructor: user scope with the names from QoxSettings, or an explicit file
 * path.
 */
#include "inifile.h"

#include "qoxsettings.h"

IniFile::IniFile(QObject *parent)
    : QSettings(QSettings::IniFormat, QSettings::UserScope, QoxSettings::organisationPath(),
                QoxSettings::programFileName(), parent)
{
}

IniFile::IniFile(const QString &fileName, QObject *parent)
    : QSettings(fileName, QSettings::IniFormat, parent)
{
}
