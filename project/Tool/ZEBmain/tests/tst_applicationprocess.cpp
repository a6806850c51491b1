#include "apphostrun.h"
#include "zebtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

// The tests that need the tool's own application object run in a child
// program (tst_ZEBmainApp), once per user-interface language, each with a
// home folder of its own so that no settings of the user are touched.
class TestApplicationProcess : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void terminated();
};

using AppHostRun::childEnvironment;
using AppHostRun::onlyLog;

void TestApplicationProcess::run_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("classes");
    QTest::newRow("German") << "de" << QStringList();
    // The English run checks what the language changes: the form's texts.
    QTest::newRow("English") << "en" << QStringList{"TestForm"};
    QTest::newRow("English online tables") << "en" << QStringList{"TestOnlineScreen"};
}

void TestApplicationProcess::run()
{
    QFETCH(QString, language);
    QFETCH(QStringList, classes);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QProcessEnvironment env = childEnvironment(home, language);
    const QString tmp = home.filePath(QStringLiteral("tmp"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(ZEB_BIN_DIR "/tst_ZEBmainApp"), classes);
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    const bool finished = child.waitForFinished(240000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qWarning().noquote() << QString::fromLocal8Bit(output);
    QVERIFY(finished);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The tool left through its own exit: logged, and its temporary folder gone.
    const QByteArray lines = onlyLog(home);
    QVERIFY(lines.contains("ZEB init"));
    // Every library's English catalogue is there to load.
    QVERIFY2(!lines.contains("error loading translator") && !output.contains("error loading translator"),
             lines.constData());
    QVERIFY(lines.indexOf("ZEB exit") > lines.indexOf("ZEB init"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("%1/Quelb-ZEB-%2").arg(tmp).arg(pid)));

    // The build's ZEB.conf lies beside the program: the catalogs of its
    // list that were built are loaded, and the log names each one that is not.
    QSettings conf(QStringLiteral(ZEB_BIN_DIR "/ZEB.conf"), QSettings::IniFormat);
    conf.beginGroup(QStringLiteral("FbLibraries"));
    int present = 0;
    for (const QString &key : conf.childKeys()) {
        const QString name = conf.value(key).toString();
        const bool built =
            QFileInfo::exists(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1Text.so").arg(name));
        present += built ? 1 : 0;
        QCOMPARE(lines.contains("block catalog " + name.toUtf8() + " not loaded"), !built);
    }
    QVERIFY(present > 0);
    QVERIFY2(lines.contains(QByteArray::number(present) + " block catalogs loaded"), lines.constData());
    QVERIFY(lines.contains("configuration " ZEB_BIN_DIR "/ZEB.conf"));
}

// A SIGTERM (logout, service stop) takes the tool through its normal exit;
// at its start the folders that ended runs left behind were removed.
void TestApplicationProcess::terminated()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = childEnvironment(home, QStringLiteral("de"));
    env.insert(QStringLiteral("ZEB_WAIT_FOR_TERMINATION"), QStringLiteral("1"));
    const QString tmp = home.filePath(QStringLiteral("tmp"));

    QProcess ended;
    ended.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    QVERIFY(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    const QString stale = QStringLiteral("%1/Quelb-ZEB-%2").arg(tmp).arg(endedPid);
    QVERIFY(QDir().mkpath(stale + QLatin1String("/sub")));
    QFile(stale + QLatin1String("/left.png")).open(QIODevice::WriteOnly);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(ZEB_BIN_DIR "/tst_ZEBmainApp"), {QStringLiteral("TestTermination")});
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("waiting for SIGTERM") && child.state() == QProcess::Running
           && clock.elapsed() < 120000) {
        child.waitForReadyRead(1000);
        output += child.readAll();
    }
    QVERIFY2(output.contains("waiting for SIGTERM"), output.constData());
    QVERIFY(QFileInfo(QStringLiteral("%1/Quelb-ZEB-%2").arg(tmp).arg(pid)).isDir());
    QVERIFY(!QFileInfo::exists(stale));

    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    const bool finished = child.waitForFinished(120000);
    output += child.readAll();
    if (!finished)
        child.kill();
    QVERIFY2(finished, output.constData());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, output.constData());

    const QByteArray lines = onlyLog(home);
    QVERIFY(lines.contains("removed 1 temporary folders of ended runs"));
    QVERIFY(lines.indexOf("signal 15") > lines.indexOf("ZEB init"));
    QVERIFY(lines.indexOf("ZEB exit") > lines.indexOf("signal 15"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("%1/Quelb-ZEB-%2").arg(tmp).arg(pid)));
}

// The tool end to end as a user works it (the child's TestShellUserRoad):
// its own simulated device on ports that the user's settings move to free
// ones, once as the test runs and, from a root run, once as a normal user
// who may not bind port 502.
class TestApplicationUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void userRoad_data();
    void userRoad();
    void deviceEdits();
    void designedScreens();
    void menuAndPrograms();
    void dataLoggerFiles();
};

void TestApplicationUserRoad::userRoad_data()
{
    QTest::addColumn<bool>("normalUser");
    QTest::newRow("as started") << false;
    QTest::newRow("as a normal user") << true;
}

namespace {

// Runs one class of the child as a user works the tool: its own simulated
// device on the free ports that the user's settings move it to; the child's
// whole output into output.
void runWithDevice(const QString &testClass, bool normalUser, QByteArray *output)
{
    QStringList command;
    if (normalUser)
        command = ZebTest::normalUserCommand();
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = childEnvironment(home, QStringLiteral("de"));
    env.insert(QStringLiteral("ZEB_SHELL_USERROAD"), normalUser ? QStringLiteral("user") : QStringLiteral("started"));
    // The tool reads the simulation's address and port offset from the
    // user's settings (written by childEnvironment) before the program
    // folder's ZEB.conf.
    const int base = 502
                     + QSettings(AppHostRun::settingsFolder(home) + QLatin1String("/tst_ZEBmainApp.ini"),
                                 QSettings::IniFormat)
                           .value(QStringLiteral("Simulation/PortOffset"), 0)
                           .toInt();
    QVERIFY(base > 502);
    if (normalUser)
        QVERIFY(ZebTest::handToNormalUser(home.path()));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    command.append({QStringLiteral(ZEB_BIN_DIR "/tst_ZEBmainApp"), testClass});
    child.start(command.takeFirst(), command);
    QVERIFY(child.waitForStarted());
    const bool finished = child.waitForFinished(240000);
    *output = child.readAll();
    if (!finished)
        child.kill();
    // A test message is cut short: the whole child's output goes out here.
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::fputs(output->constData(), stdout);
    QVERIFY2(finished, output->constData());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, output->constData());
    QVERIFY2(output->contains("device on port " + QByteArray::number(base)), output->constData());
    const QByteArray lines = onlyLog(home);
    QVERIFY(lines.indexOf("ZEB exit") > lines.indexOf("ZEB init"));
}

} // namespace

void TestApplicationUserRoad::userRoad()
{
    QFETCH(bool, normalUser);
    if (normalUser) {
        if (::geteuid() != 0)
            QSKIP("runs as a normal user already (the other row)");
        if (ZebTest::normalUserCommand().isEmpty())
            QSKIP("neither setpriv nor runuser (util-linux) is there to run as a normal user");
        if (!ZebTest::normalUserCanRun(QStringLiteral(ZEB_BIN_DIR "/tst_ZEBmainApp")))
            QSKIP("the build folder is closed to other users: no normal user's run");
    }
    QByteArray output;
    runWithDevice(QStringLiteral("TestShellUserRoad"), normalUser, &output);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(output.contains("PASS   : TestShellUserRoad::userRoad()"), output.constData());
}

// The project from the device and the debug parameter edit, as the user
// sees them (the child's TestShellDeviceEdits).
void TestApplicationUserRoad::deviceEdits()
{
    QByteArray output;
    runWithDevice(QStringLiteral("TestShellDeviceEdits"), false, &output);
    if (QTest::currentTestFailed())
        return;
    for (const char *test : {"uploadShowsTheProject", "appliedDebugEditMarksTheProject"})
        QVERIFY2(output.contains(QByteArray("PASS   : TestShellDeviceEdits::") + test + "()"), output.constData());
}

// The designed screens on the device's display, as a new user sees them
// (the child's TestHmiCompilerRoad).
void TestApplicationUserRoad::designedScreens()
{
    QByteArray output;
    runWithDevice(QStringLiteral("TestHmiCompilerRoad"), false, &output);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(output.contains("PASS   : TestHmiCompilerRoad::designedScreensShowOnTheDevice()"), output.constData());
}

// The device menu, the languages and the programs on the device and its
// display, and a menu too large for it refused (the child's
// TestMenuProgramRoad).
void TestApplicationUserRoad::menuAndPrograms()
{
    QByteArray output;
    runWithDevice(QStringLiteral("TestMenuProgramRoad"), false, &output);
    if (QTest::currentTestFailed())
        return;
    for (const char *test : {"menuLanguagesAndProgramsReachTheDevice", "oversizedMenuIsRefused"})
        QVERIFY2(output.contains(QByteArray("PASS   : TestMenuProgramRoad::") + test + "()"), output.constData());
}

// The device's cycle measurement in its data-logger folder, listed and
// copied by the device file batch (the child's TestDataFilesRoad).
void TestApplicationUserRoad::dataLoggerFiles()
{
    QByteArray output;
    runWithDevice(QStringLiteral("TestDataFilesRoad"), false, &output);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(output.contains("PASS   : TestDataFilesRoad::cycleMeasureListedAndCopied()"), output.constData());
}

ZEB_TEST_CLASS(TestApplicationProcess)
ZEB_TEST_CLASS(TestApplicationUserRoad)
#include "tst_applicationprocess.moc"
