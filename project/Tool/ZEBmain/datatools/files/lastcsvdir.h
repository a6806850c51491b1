#pragma once

#include <QString>

// The folder of the last CSV file the user chose ("Settings"/"LastCsvDir" of
// the per-user settings): where the viewer's file dialogs start.
class LastCsvDir
{
public:
    // The stored folder, else the given one.
    static QString value(const QString &defaultFolder);
    static void store(const QString &folder);
};
