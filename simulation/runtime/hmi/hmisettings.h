#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

namespace HmiLib2 {

// The display's settings file: INI, user scope, in the folder of the
// organisation and application names, named after the running program.
// Every operation does nothing, or answers empty, without a settings object.
class HmiSettings
{
public:
    HmiSettings();
    // An empty name stands for the default file.
    explicit HmiSettings(const QString &fileName);
    ~HmiSettings();
    HmiSettings(const HmiSettings &) = delete;
    HmiSettings &operator=(const HmiSettings &) = delete;

    static QString defaultFileName();

    void setFileName(const QString &fileName);
    QString fileName() const;
    QSettings *settings() const;
    QStringList allKeys() const;
    void sync();

    void beginGroup(const QString &group);
    void endGroup();
    void endAllGroups();

    void setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &group, const QString &key, const QVariant &value);
    QVariant value(const QString &group, const QString &key, const QVariant &defaultValue) const;

    // Key in group "Functionality": true for "1", "true" or "yes" in any case.
    bool isFunctionalityEnabled(const QString &key, bool defaultValue) const;

private:
    struct Private;
    Private *d;
};

} // namespace HmiLib2
