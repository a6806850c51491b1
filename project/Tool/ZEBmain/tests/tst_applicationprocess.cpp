#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// The tests that need the tool's own application object run in a child
// program (tst_ZEBmainApp), once per user-interface language, each with a
// home folder of its own so that no settings of the user are touched.
class TestApplicationProcess : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void TestApplicationProcess::run_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("classes");
    QTest::newRow("German") << "de" << QStringList();
    // The English run checks what the language changes: the form's texts.
    QTest::newRow("English") << "en" << QStringList{"TestForm"};
}

void TestApplicationProcess::run()
{
    QFETCH(QString, language);
    QFETCH(QStringList, classes);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    const QString settingsFolder =
        config + QLatin1String("/Pimrode Zulvak electronics GmbH/Nimbra Vrx");
    QVERIFY(QDir().mkpath(settingsFolder));
    {
        QFile settings(settingsFolder + QLatin1String("/tst_ZEBmainApp.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nLanguage=" + language.toUtf8() + "\n");
        // A reset asked for at the last run, over a saved layout.
        settings.write("[WindowSettings]\nReset=1\nMainWindowUI.WindowGeometry=@ByteArray(x)\n");
    }
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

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
    const QStringList logs =
        QDir(settingsFolder).entryList({QStringLiteral("ZEB-log.*.txt")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(QDir(settingsFolder).filePath(logs.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    QVERIFY(lines.contains("ZEB init"));
    QVERIFY(lines.indexOf("ZEB exit") > lines.indexOf("ZEB init"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("%1/Quelb-ZEB-%2").arg(QDir::tempPath()).arg(pid)));
}

ZEB_TEST_CLASS(TestApplicationProcess)
#include "tst_applicationprocess.moc"
