#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server for tests and benchmarks: pyftpdlib on 127.0.0.1 and a
// free port, serving a folder of its own, with a log of every command.
class FtpTestServer
{
public:
    struct Options
    {
        QStringList users;        // "name:password"
        QStringList folders;      // created below the root, e.g. "ZEB/data"
        int throttleBytesPerSecond = 0; // uploads slowed down to this
        int downloadThrottleBytesPerSecond = 0; // downloads slowed down to this
        qint64 stallAfterBytes = -1;    // a download stops sending after so many bytes
    };

    explicit FtpTestServer(const Options &options);
    ~FtpTestServer();

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString root() const;
    QString filePath(const QString &relative) const;
    // The server's log so far.
    QString log() const;
    // Sessions opened minus sessions closed, from the log.
    int openSessions() const;
    int countInLog(const QString &text) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
