/*
 * Runs a Python FTP server as a child process and passes the options on as command line arguments.
 * The constructor blocks until the child prints its port, and a port of 0 marks a failed start.
 * The log is a file in the temporary folder, read afresh for each query.
 */
#include "ftptestserver.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

FtpTestServer::FtpTestServer(const Options &options)
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("root"));
    for (const QString &folder : options.folders)
        root.mkpath(QStringLiteral("root/") + folder);
    QStringList args{QStringLiteral(ZEB_FTP_TEST_SERVER), QStringLiteral("--root"), this->root(),
                     QStringLiteral("--log"), m_dir.filePath(QStringLiteral("ftp.log"))};
    for (const QString &user : options.users)
        args << QStringLiteral("--user") << user;
    if (options.throttleBytesPerSecond > 0)
        args << QStringLiteral("--throttle") << QString::number(options.throttleBytesPerSecond);
    if (options.downloadThrottleBytesPerSecond > 0)
        args << QStringLiteral("--download-throttle") << QString::number(options.downloadThrottleBytesPerSecond);
    // Zero is a real limit here, so only a negative value leaves the option out, unlike the
    // throttles above.
    if (options.stallAfterBytes >= 0)
        args << QStringLiteral("--stall-after") << QString::number(options.stallAfterBytes);
    // Error output stays apart, so the first line on standard output can be read as the port.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(ZebTest::systemPython(), args);
    if (!m_process.waitForStarted(5000))
        return;
    // Also ends when the child exits early; the line read is then empty and converts to port 0.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(5000);
    m_port = quint16(m_process.readLine().trimmed().toUInt());
    if (m_port == 0)
        qWarning().noquote() << "FTP test server did not start:" << m_process.readAllStandardError();
}

// The child is asked to end, then killed after 5 seconds. Waiting here matters because m_dir,
// which it serves, is removed afterwards.
FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString FtpTestServer::root() const
{
    return m_dir.filePath(QStringLiteral("root"));
}

QString FtpTestServer::filePath(const QString &relative) const
{
    return root() + QLatin1Char('/') + relative;
}

QString FtpTestServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("ftp.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int FtpTestServer::countInLog(const QString &text) const
{
    return log().count(text);
}

int FtpTestServer::openSessions() const
{
    // Both counts use one copy of the log, so a line written in between cannot skew the
    // difference. Three opened and two closed give 1.
    const QString text = log();
    return text.count(QStringLiteral("FTP session opened")) - text.count(QStringLiteral("FTP session closed"));
}
