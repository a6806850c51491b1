#pragma once

#include <QSettings>

// The one per-user settings store of the GUI deliverables: INI, user scope,
// organisation "<organisation>/<application>", application the program file.
// Made on the stack where a value is read or written.
class QoxSettings : public QSettings
{
    Q_OBJECT

public:
    explicit QoxSettings(QObject *parent = nullptr);
    ~QoxSettings() override;

    // The organisation part: "%1/%2" of the application's organisation and
    // application names (a two-level folder).
    static QString organisationPath();
    // The program file's name, without a Windows ".exe" suffix.
    static QString programFileName();
};
