#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The data-logger files of a device or a simulated device: listing, copying
// and removing them as batches of the file workers, under a modal progress
// dialog. Each operation blocks until the dialog closes and returns the
// batch's success. A device is reached over FTP unless its firmware offers
// the Modbus file service; the simulations always offer it.
class RemoteFile : public QObject
{
    Q_OBJECT

public:
    explicit RemoteFile(QObject *parent = nullptr);
    ~RemoteFile() override;

    // target: 1 the tool's own simulation, 2 the external one, 3 a device.
    void setCommPara(int commIndex, int commTarget, const QString &address);

    // Clears lines and fills them with "name\ttime\tsize" per CSV file.
    bool getFileList(QStringList &lines);
    bool copyFile(const QString &remoteName, const QString &localPath);
    // Into directory, each under its own name.
    bool copyFiles(const QStringList &remoteNames, const QString &directory);
    bool removeFiles(QStringList &remoteNames);

    // The lines of the last batch, as they were handed to the worker.
    QStringList batchLines() const;

public slots:
    void startBatchList();

private:
    class Private;
    std::unique_ptr<Private> d;
};
