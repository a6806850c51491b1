/*
 * Reads and writes one settings key, through a temporary IniFile object made for each call.
 */
#include "lastcsvdir.h"

#include "inifile.h"

namespace {

const QString Key = QStringLiteral("Settings/LastCsvDir");

} // namespace

QString LastCsvDir::value(const QString &defaultFolder)
{
    return IniFile().value(Key, defaultFolder).toString();
}

void LastCsvDir::store(const QString &folder)
{
    IniFile().setValue(Key, folder);
}
