/*
 * Gives the runtime tests throw-away folders, helpers for files and peer programs, and addresses
 * and ports for their servers. A RuntimeTestFolders object has to exist before the code under test
 * asks for its folders, because its constructor redirects them. The Modbus helper runs through
 * runPeer(), and the port offset is built on freePortBase(). A file that can't be opened, a peer
 * that runs too long or a missing port shows in the returned value, so the caller has to check it.
 */
#include "runtimetestfolders.h"

#include "qoxfile_p.h"
#include "standardpaths.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

RuntimeTestFolders::RuntimeTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebSimRuntimeTest"));
    // Named after the test program, so that two runtime test programs run in
    // parallel never clear each other's folders.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    for (auto location : {StandardPaths::DataLocation, StandardPaths::ApplicationsDocumentsLocation}) {
        const QString folder = StandardPaths::location(location);
        // Removes a folder only if its path carries the test organization's name, so a location
        // that is not redirected keeps its content.
        if (folder.contains(QLatin1String("ZebSimRuntimeTest")))
            QDir(folder).removeRecursively();
    }
    setProgramFolder(QStringLiteral("bin"));
}

RuntimeTestFolders::~RuntimeTestFolders()
{
    // Runs before m_root's destructor deletes the folder that was set until now.
    QoxFilePrivate::setProgramDirectoryForTests(QString());
}

void RuntimeTestFolders::setProgramFolder(const QString &relative)
{
    const QString folder = m_root.filePath(relative);
    QDir().mkpath(folder);
    QoxFilePrivate::setProgramDirectoryForTests(folder);
}

bool writeTestFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString runPeer(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess peer;
    peer.start(ZebTest::requireProgram(program), arguments);
    // After 20 seconds the text stands in for the output and exitCode stays untouched.
    if (!peer.waitForFinished(20000))
        return QStringLiteral("ERROR %1 did not finish").arg(program);
    if (exitCode)
        *exitCode = peer.exitCode();
    return QString::fromLocal8Bit(peer.readAllStandardOutput() + peer.readAllStandardError()).trimmed();
}

int freePortBase(const QString &address)
{
    return ZebTest::freePortBase(address);
}

QString privateAddress()
{
    // Three pieces of the process id become the address: 20000 gives 1, 28 and 32, hence
    // 127.1.28.33. The added 1 keeps the last part between 1 and 128.
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("127.%1.%2.%3").arg((pid >> 14) & 0xff).arg((pid >> 7) & 0x7f).arg((pid & 0x7f) + 1);
}

int freeOffset(const QString &address)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int base = freePortBase(address);
        if (base < 0)
            return -1 - 502;
        // freePortBase holds base, +10, +2000 and +2010 free; 503 is base + 1.
        QTcpServer probe;
        // The probe closes on return, so the port is free again but not reserved. A base of 20000
        // gives the offset 19498, and 503 lands on 20001.
        if (probe.listen(QHostAddress(address), quint16(base + 1)))
            return base - 502;
    }
    return -1 - 502;
}

QString mbpollWrite(const QString &address, int port, const QStringList &values, bool *ok)
{
    // Stays -1 when runPeer() times out, which makes ok false.
    int code = -1;
    const QString out = runPeer(QStringLiteral("mbpoll"),
                                QStringList{"-m", "tcp", "-p", QString::number(port), "-0", "-r", "403", "-1", address}
                                    + values,
                                &code);
    *ok = code == 0;
    return out;
}
