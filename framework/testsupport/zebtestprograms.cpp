#include "zebtest.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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
