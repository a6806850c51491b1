#pragma once

#include "qoxurlinfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QIODevice;

// An FTP client with the command interface of Qt 4's QFtp, on libcurl: the
// commands are queued, each gets an id, and they run one after the other,
// asynchronously in the owner's thread (libcurl's multi interface on socket
// notifiers). Signals come in QFtp's order: commandStarted, commandFinished
// for each command, then done(error) once the queue is empty; a failing
// command drops the commands behind it. Passive mode, binary transfers, one
// control connection for all commands until close().
class QoxFtp : public QObject
{
    Q_OBJECT

public:
    enum Command { None, ConnectToHost, Login, Cd, Put, Close, Get, List, Remove, Mkdir, Rmdir };
    enum Error { NoError, UnknownError, HostNotFound, ConnectionRefused, NotConnected };

    explicit QoxFtp(QObject *parent = nullptr);
    ~QoxFtp() override;

    // The connection opens with the first command that needs it.
    int connectToHost(const QString &host, quint16 port = 21);
    int login(const QString &user = QString(), const QString &password = QString());
    // Relative to the current folder; a leading "/" starts at the root.
    int cd(const QString &dir);
    // Stores data as file (binary).
    int put(const QByteArray &data, const QString &file);
    // Writes the file's bytes (binary) to device as they arrive; the device
    // must stay open until the command has finished. A failed write fails
    // the command.
    int get(const QString &file, QIODevice *device);
    // The current folder: one listInfo() per entry of the answer, before
    // the command's commandFinished.
    int list();
    int remove(const QString &file);
    int mkdir(const QString &dir);
    int rmdir(const QString &dir);
    int close();

    // Drops the queued commands that have not started.
    void clearPendingCommands();
    // Stops the running command and drops the queue and the connection;
    // commandFinished(id, true) and done(true) follow at once.
    void abort();

    bool hasPendingCommands() const;
    int currentId() const;
    Command currentCommand() const;
    Error error() const;
    QString errorString() const;
    // Whether a control connection is open.
    bool isConnected() const;

protected:
    bool event(QEvent *event) override;

signals:
    void commandStarted(int id);
    void commandFinished(int id, bool error);
    void done(bool error);
    // Uploads: bytes handed over and the size. Downloads: bytes received
    // and the size when the server announced it, else 0; only when bytes
    // came in.
    void dataTransferProgress(qint64 done, qint64 total);
    void listInfo(const QoxUrlInfo &info);

private:
    struct Private;
    std::unique_ptr<Private> d;
    friend struct Private;
};
