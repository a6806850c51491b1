/*
 * Runs one class of the tool's test program as a child process in a temporary home and judges it
 * by its exit status, its output and the log it leaves there. childEnvironment lays out the
 * folders and settings before the start, and onlyLog reads the log after the end, both through
 * settingsFolder. The QTemporaryDir must therefore outlive the child and the reading of its log.
 */
#include "apphostrun.h"

#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char *const settingsSubfolder = "/Pimrode Zulvak electronics GmbH/Nimbra Vrx";

} // namespace

QString AppHostRun::settingsFolder(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral("config")) + QLatin1String(settingsSubfolder);
}

QProcessEnvironment AppHostRun::childEnvironment(const QTemporaryDir &home, const QString &language)
{
    const QString config = home.filePath(QStringLiteral("config"));
    const QString folder = settingsFolder(home);
    QDir().mkpath(folder);
    {
        QFile settings(folder + QLatin1String("/tst_ZEBmainApp.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[Settings]\nLanguage=" + language.toUtf8() + "\n");
        settings.write("[WindowSettings]\nReset=1\nMainWindowUI.WindowGeometry=@ByteArray(x)\n");
        // The simulated device the tool starts listens on free ports of its
        // own: never on a user's tool's, nor on another test's.
        const int base = ZebTest::freePortBase(QStringLiteral("127.0.0.1"));
        // PortOffset counts from port 502: a free base of 10502 is written as 10000. With a base
        // of 502 or less the section is left out, and a caller that reads the offset back gets its
        // own default.
        if (base > 502)
            settings.write("[Simulation]\nListenAddress=127.0.0.1\nPortOffset=" + QByteArray::number(base - 502)
                           + "\n");
    }
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    // A runtime folder is expected to be open to its owner only (mode 0700); mkpath alone leaves
    // the mode to the umask.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home.filePath(QStringLiteral("tmp")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QByteArray AppHostRun::onlyLog(const QTemporaryDir &home)
{
    const QDir folder(settingsFolder(home));
    const QStringList logs = folder.entryList({QStringLiteral("ZEB-log.*.txt")}, QDir::Files);
    if (logs.size() != 1)
        return QByteArray();
    QFile log(folder.filePath(logs.first()));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool AppHostRun::run(const QString &testClass, const QString &language)
{
    if (!ZebTest::onXvfb()) {
        qWarning("%s runs only on the private Xvfb of ZebTest::runOnXvfb", qPrintable(testClass));
        return false;
    }
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    QProcessEnvironment env = childEnvironment(home, language);
    // Replaces the offscreen platform from childEnvironment; the display itself is inherited
    // through the system environment.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(ZEB_BIN_DIR "/tst_ZEBmainApp"), {testClass});
    if (!child.waitForStarted()) {
        qWarning("tst_ZEBmainApp did not start: %s", qPrintable(child.errorString()));
        return false;
    }
    const bool finished = child.waitForFinished(240000);
    if (!finished) {
        // After 240 s the child is killed and given 5 s to end, so that what it printed until then
        // still reaches the log.
        child.kill();
        child.waitForFinished(5000);
    }
    const QByteArray output = child.readAll();
    std::fputs(output.constData(), stdout);
    std::fflush(stdout);

    // A class that is not there would leave only the start-up's class run.
    const bool ran = output.contains("Start testing of " + testClass.toUtf8() + " ");
    const QByteArray lines = onlyLog(home);
    // A missing line gives index -1, so a log without an exit line fails the comparison. An exit
    // line alone would pass it (0 > -1), which is why the init line is also asked for.
    const bool ended = lines.indexOf("ZEB exit") > lines.indexOf("ZEB init") && lines.contains("ZEB init");
    if (!ran)
        qWarning("%s did not run", qPrintable(testClass));
    if (!ended)
        qWarning("the tool did not leave through its own exit");
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && ran && ended;
}
