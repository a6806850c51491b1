#pragma once

#include <QSettings>

// INI settings on the per-user settings file (the one QoxSettings opens) or
// on a named file.
class IniFile : public QSettings
{
public:
    explicit IniFile(QObject *parent = nullptr);
    explicit IniFile(const QString &fileName, QObject *parent = nullptr);
};
