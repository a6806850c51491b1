#include "zebtest.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <unistd.h>

// Apart from the shared main, so that a program with a main of its own (a
// benchmark) can use these through the test support libraries.

QString ZebTest::systemPython()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return requireProgram(QStringLiteral("python3"));
}

QString ZebTest::requireProgram(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("### program \"%s\" is not installed (scripts/install-deps.sh installs it)",
                 qPrintable(name));
    return path;
}

QString ZebTest::peerOutput(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(requireProgram(program), arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

int ZebTest::freePortBase(const QString &address)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(address), 0))
            continue;
        const int port = probe.serverPort();
        if (port + 2010 > 65535)
            continue;
        QTcpServer second;
        QTcpServer third;
        QTcpServer fourth;
        if (second.listen(QHostAddress(address), quint16(port + 2000))
            && third.listen(QHostAddress(address), quint16(port + 10))
            && fourth.listen(QHostAddress(address), quint16(port + 2010)))
            return port;
    }
    return -1;
}

QStringList ZebTest::normalUserCommand()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (!setpriv.isEmpty())
        return {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral("--")};
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (!runuser.isEmpty())
        return {runuser, QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
    return {};
}

bool ZebTest::handToNormalUser(const QString &folder)
{
    const auto give = [](const QString &path) {
        // lchown: a link is given itself, never what it points to.
        return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };
    bool given = give(folder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        given = give(entries.next()) && given;
    return given;
}

bool ZebTest::normalUserCanRun(const QString &program)
{
    QStringList command = normalUserCommand();
    const QString test = QStandardPaths::findExecutable(QStringLiteral("test"));
    if (command.isEmpty() || test.isEmpty())
        return false;
    QProcess process;
    process.start(command.takeFirst(), command + QStringList{test, QStringLiteral("-x"), program});
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}
