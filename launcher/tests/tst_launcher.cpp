/*
 * Runs a copied program as a child process and checks its exit code, the boxes it reports on
 * stderr and the lines it prints on stdout. init() gives each test a fresh temporary folder
 * holding the program; a test then calls place() to put a library beside it, and run() to start it
 * and collect a Result. The members folder and program carry the paths between these steps, so
 * place() and run() depend on init() having succeeded.
 */
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The launcher as users start it: a copy of the program in a folder of its
// own, with whatever stands beside it as the application library.
class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startFailures_data();
    void startFailures();
    void handsOverBrandingAndArguments();
    void findsTheLibraryBesideTheProgramFile();

private:
    // An exitCode of -1 means the process did not start or did not finish in time, and -2 that it
    // crashed; other values come from the process itself.
    struct Result
    {
        int exitCode = -1;
        QStringList boxes;
        QStringList output;
    };
    Result run(const QString &program, const QStringList &arguments, const QString &workingDir,
               bool answerBoxes);
    void place(const QString &fixture);

    QTemporaryDir *folder = nullptr;
    QString program;
};

namespace {

const QString fixtureDir = QStringLiteral(ZEB_BIN_DIR "/launcher-fixtures");

} // namespace

void TestLauncher::init()
{
    // Deleting the QTemporaryDir also removes its files, so a library placed by the preceding test
    // cannot leak into this one. On the first call the pointer is null and the delete does
    // nothing.
    delete folder;
    folder = new QTemporaryDir;
    QVERIFY(folder->isValid());
    program = folder->filePath(QStringLiteral("NimbraVrx"));
    QVERIFY(QFile::copy(QStringLiteral(ZEB_BIN_DIR "/NimbraVrx"), program));
}

// An empty fixture leaves the folder without a library, "garbage" writes a text file under the
// library's name, and any other value selects a prebuilt one: "NoEntry" copies
// libLauncherNoEntry.so. QFile::copy does not overwrite, so this works once per folder.
void TestLauncher::place(const QString &fixture)
{
    const QString library = folder->filePath(QStringLiteral("libZEBmain.so"));
    if (fixture == QLatin1String("garbage")) {
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a shared library\n");
    } else if (!fixture.isEmpty()) {
        QVERIFY(QFile::copy(QStringLiteral("%1/libLauncher%2.so").arg(fixtureDir, fixture), library));
    }
}

TestLauncher::Result TestLauncher::run(const QString &path, const QStringList &arguments,
                                       const QString &workingDir, bool answerBoxes)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings are looked up inside the temporary folder, which keeps the user's own configuration
    // from influencing the result or being changed.
    env.insert(QStringLiteral("HOME"), folder->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder->filePath(QStringLiteral("config")));
    // The dynamic linker loads a preloaded library ahead of the others, so its symbols take
    // precedence in the child; the test process itself is unaffected.
    if (answerBoxes)
        env.insert(QStringLiteral("LD_PRELOAD"), fixtureDir + QLatin1String("/libLauncherBoxAnswer.so"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.start(path, arguments);
    Result result;
    if (!process.waitForStarted() || !process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed process to end before the QProcess is destroyed; the caller gets
        // exitCode -1 and empty lists.
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    const QStringList errors =
        QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString &line : errors) {
        // Other stderr output is ignored. "BOX|Error|Cannot find libZEBmain.so" is stored as
        // "Error|Cannot find libZEBmain.so".
        if (line.startsWith(QLatin1String("BOX|")))
            result.boxes << line.mid(4);
    }
    // Skipping empty parts drops the piece after the final newline, which would otherwise break
    // the exact list comparison.
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput())
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

void TestLauncher::startFailures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("box");
    QTest::newRow("library missing") << "" << "Error|Cannot find libZEBmain.so";
    // The doubled backslash makes the expected text end in a backslash and the letter n, not a
    // real line break, which would split the box over two stderr lines.
    QTest::newRow("library broken") << "garbage" << "Error|Cannot load libZEBmain.so\\n";
    QTest::newRow("no entry point") << "NoEntry" << "Error|Cannot resolve createApplication";
    QTest::newRow("no application object") << "NullApp"
                                            << "Error|Cannot create main application object";
}

void TestLauncher::startFailures()
{
    QFETCH(QString, fixture);
    QFETCH(QString, box);
    place(fixture);
    const Result result = run(program, {}, folder->path(), true);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.boxes.size(), 1);
    // Only the beginning is compared, because the text after it may come from the system's loader
    // and vary.
    QVERIFY2(result.boxes.first().startsWith(box), qPrintable(result.boxes.first()));
    // The loader's reason follows on the second line.
    if (fixture == QLatin1String("garbage"))
        QVERIFY(result.boxes.first().length() > box.length());
}

void TestLauncher::handsOverBrandingAndArguments()
{
    place(QStringLiteral("PropertyApp"));
    // Started through a relative path from another folder, with a project.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("work")));
    // The relative path is resolved from the work folder, which holds no library, so a search in
    // the current directory would fail. The project path contains a space and must arrive as one
    // argument.
    const Result result = run(QStringLiteral("../NimbraVrx"), {QStringLiteral("/data/Anlage 1.qtf")},
                              folder->filePath(QStringLiteral("work")), true);
    QCOMPARE(result.exitCode, 7);
    QVERIFY(result.boxes.isEmpty());
    const QStringList expected{
        "ARGS|/data/Anlage 1.qtf",
        "NAMES|Nimbra Vrx|Pimrode Zulvak electronics GmbH",
        "PROP|oemSplashScreenFile=:/hmi-zulvak/splash.png",
        "PROP|oemSplashScreenText={APPNAME} | Version {VERSION}",
        "PROP|oemSplashScreenTextAlignment=68",
        "PROP|oemSplashScreenTextColor=#000000",
        "PROP|oemWelcomeLogoFile=:/hmi-zulvak/logoWelcome.png",
        "PROP|oemInfoLogoFile=:/hmi-zulvak/logoInfo.png",
        "PROP|oemInfoText=<b>Nimbra Vrx</b><br>Pimrode Zulvak electronics GmbH",
        "PROP|oemSimFrontFile=:/hmi-zulvak/Frnt.png",
        "PROP|oemSimFrontMaskFile=:/hmi-zulvak/Frnt.mask.png",
        "PROP|oemHelpManualFile=Bedienungsanleitung.pdf",
        "PROP|oemHelpManualFileEnglish=OperatingInstructions.pdf",
    };
    // The whole list is compared, so a missing, extra or reordered line fails too.
    QCOMPARE(result.output, expected);
}

void TestLauncher::findsTheLibraryBesideTheProgramFile()
{
    place(QStringLiteral("PropertyApp"));
    // A link elsewhere names the program; the library lies beside the file
    // itself, not beside the link.
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("start-tool"));
    QVERIFY(QFile::link(program, link));
    // The working directory is the link's folder as well, so neither place offers a library and
    // only resolving the link leads to it.
    const Result result = run(link, {}, elsewhere.path(), true);
    QCOMPARE(result.exitCode, 7);
    QVERIFY(result.boxes.isEmpty());
}

ZEB_TEST_CLASS(TestLauncher)
#include "tst_launcher.moc"
