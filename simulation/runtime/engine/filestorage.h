#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// Where the simulated device keeps its files: the program, data and
// documents folders, ZEB.conf, and one path per device file, all named after
// the simulation ident. One instance exists from library load on
// (`instance()`); it does not read or write the device files' contents.
class FileStorage : public QObject
{
    Q_OBJECT

public:
    explicit FileStorage(QObject *parent = nullptr);
    ~FileStorage() override;

    static FileStorage *instance();

    // Stores the ident, builds every path and creates missing folders.
    void init(int ident);
    int ident() const;

    QString applicationDir() const;
    QString dataDir() const;
    QString documentsDir() const;
    QString confFile() const;

    QString engineeringFile() const;
    QString parameterFile() const;
    QString passwordFile() const;
    QString companionFile() const;
    QString reserveFile() const;
    QString retainFile() const;
    QString retainTempFile() const;
    QString nvDataFile() const;
    QString programFile() const;
    QString programContainerFile() const;
    QString programContainerTempFile() const;
    QString deviceSettingsFile() const;

    // A bare name (no "/" or "\") lies in the data folder; any other name
    // stays as it is. Empty for a bare name before `init`.
    QString resolvePath(const QString &name) const;
    // `suffix` in front of the file name's last "."; unchanged without one.
    QString tempFileName(const QString &name, const QString &suffix) const;
    // 0 when the file is gone afterwards, -1 when it stays.
    int removeFile(const QString &name) const;
    int copyFile(const QString &source, const QString &target) const;
    int renameFile(const QString &source, const QString &target) const;
    // Removes the engineering, companion, retain and non-volatile files and
    // puts the empty engineering where a delivered one waits. Always 0.
    int resetDeviceFiles() const;

    QStringList blockLibraryList() const;
    QStringList hmiLibraryList() const;
    QVariant deviceSetting(const QString &group, const QString &key,
                           const QVariant &defaultValue = QVariant()) const;
    void setDeviceSetting(const QString &group, const QString &key, const QVariant &value);

    void appendLoopLog(const QString &text) const;

    static QString emptyEngineeringResource();

private:
    class Private;
    std::unique_ptr<Private> d;
};
