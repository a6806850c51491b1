/*
 * Tests crash reports by really crashing a second process. Each test of TestCrashReport starts its
 * own executable again with CrashReportChild as the argument and passes the crash kind and the
 * report folder in environment variables. The child turns ACrashReport on and then crashes in the
 * way it was told. The parent waits for its end and judges it from outside, by exit status, error
 * output and the files left in the folder.
 */
#include "zebtest.h"

#include "acrashreport.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Crashes on purpose, in a child process of the test program.
__attribute__((noinline)) void zebCrashingFunction(volatile int *target)
{
    *target = 42;
}

// Kept out of line so that it has a frame of its own whose name can turn up in the trace. The
// volatile divisor makes the division happen at run time, where an integer division by zero raises
// the signal.
__attribute__((noinline)) int zebDividingFunction(volatile int divisor)
{
    return 100 / divisor;
}

// Being volatile, it is read again on each call, so the compiler cannot treat the recursion as
// endless and drop or rewrite it.
volatile bool zebKeepRecursing = true;

// Uses up the stack until the process is stopped. Each level takes at least the 1024 bytes of its
// block, so a stack of 8 MiB lasts for fewer than 8192 levels.
__attribute__((noinline)) int zebRecursingFunction(int depth)
{
    volatile char block[1024];
    block[0] = char(depth);
    if (!zebKeepRecursing)
        return block[0];
    // The addition after the call keeps this from being a tail call, which could be turned into a
    // loop that never fills the stack.
    return zebRecursingFunction(depth + 1) + block[0];
}

// The child's side: runs only when the parent test starts it with a crash kind.
class CrashReportChild : public QObject
{
    Q_OBJECT

private slots:
    // Without a kind in the environment, as in an ordinary run of the whole program, the test is
    // skipped. A kind that matches no branch ends normally, which the parent notices because it
    // expects a crash.
    void crash()
    {
        const QByteArray kind = qgetenv("ZEB_CRASH_KIND");
        if (kind.isEmpty())
            QSKIP("started by TestCrashReport only");
        // Soft and hard limit are both zero, so the deliberate crashes leave no core files.
        const rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The folder is optional: noFolderNoReport() leaves the variable out to see what happens
        // when none was set.
        if (qEnvironmentVariableIsSet("ZEB_CRASH_DIR"))
            ACrashReport::setFileDirectory(qEnvironmentVariable("ZEB_CRASH_DIR"));
        ACrashReport::setEnabled(true);
        if (kind == "segv")
            zebCrashingFunction(nullptr);
        else if (kind == "fpe")
            qInfo("%d", zebDividingFunction(0));
        else if (kind == "overflow")
            qInfo("%d", zebRecursingFunction(0));
        else if (kind == "abort")
            ::abort();
    }
};

class TestCrashReport : public QObject
{
    Q_OBJECT

private slots:
    // The function column names the frame that must appear in the trace. abort() is called
    // straight from the test slot, so there it is the slot itself.
    void report_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("function");   // empty: no function section
        QTest::newRow("access violation") << "segv" << "ACCESS_VIOLATION" << "zebCrashingFunction";
        QTest::newRow("division by zero") << "fpe" << "INT_DIVIDE_BY_ZERO" << "zebDividingFunction";
        QTest::newRow("stack overflow") << "overflow" << "STACK_OVERFLOW" << "";
        QTest::newRow("abort") << "abort" << "Unrecognized Exception" << "CrashReportChild::crash";
    }

    void report()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, function);
        ZebTest::requireProgram(QStringLiteral("addr2line"));

        QTemporaryDir dir;
        QProcess child;
        // A copy of the parent's environment: the additions reach the child alone, and it keeps
        // everything else it needs to start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEB_CRASH_KIND"), kind);
        env.insert(QStringLiteral("ZEB_CRASH_DIR"), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("CrashReportChild")});
        QVERIFY(child.waitForFinished(120000));
        // The process must still die from its signal after the report is written; a handler that
        // ended it with exit() would fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAllStandardError().contains("Exception " + text.toUtf8() + " at 0x"));

        const QStringList reports = QDir(dir.path()).entryList({"Crash-*.txt"}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        // The name is Crash-, the program name, eight digits, a dash and six digits. The program
        // name may contain dashes itself.
        QVERIFY2(QRegularExpression("^Crash-.+-\\d{8}-\\d{6}\\.txt$").match(reports.first()).hasMatch(),
                 qPrintable(reports.first()));
        QFile file(dir.filePath(reports.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());

        // The leading line breaks tie each key to the start of a line and each later section to a
        // blank line before it. The order of the parts is not checked.
        for (const char *part : {"[Info]\nFormat=CrashReport.V1\nTime=", "\n\n[AppInfo]\nFilePath=",
                                 "\nFileVersion=", "\nFileTime=", "\n\n[Exception]\nCode=0x",
                                 "\n\n[Context]\nrax=0x", "\nrip=0x", "\n\n[TraceAddr]\n"})
            QVERIFY2(report.contains(QLatin1String(part)), part);
        QVERIFY(report.contains("\nText=" + text + "\n"));
        QVERIFY(report.contains("FilePath=" + QFileInfo(QCoreApplication::applicationFilePath())
                                                  .canonicalFilePath() + "\n"));

        if (function.isEmpty()) {
            // An empty trace shows as the header followed directly by a blank line.
            QVERIFY(report.contains("\n\n[TraceAddr]\n\n"));
            QVERIFY(!report.contains("[TraceFunction]"));
        } else {
            QVERIFY(report.contains("[TraceAddr]\n0=0x"));
            const int section = report.indexOf("[TraceFunction]\n");
            QVERIFY2(section > 0, qPrintable(report));
            // The search starts at the section header, so the name appearing earlier in the report
            // does not count.
            QVERIFY2(report.indexOf(function, section) > section, qPrintable(report));
            QVERIFY(report.endsWith("\n\n"));
        }
    }

    // Whatever already carries a report's name is left as it is: a planted
    // file (or a hard link to someone's file) is not truncated, a link not
    // followed. The names of the next minutes are all taken in advance.
    void existingNameIsNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("planted file") << "file";
        QTest::newRow("hard link to another file") << "hardlink";
        QTest::newRow("symbolic link to another file") << "symlink";
        QTest::newRow("dangling symbolic link") << "dangling";
    }

    void existingNameIsNeverWritten()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious\n");
        }
        const QString product = QCoreApplication::applicationName();
        const QDateTime now = QDateTime::currentDateTime();
        // The child picks its name from the clock when it crashes, so 185 names are taken, from 5
        // seconds ago to 179 seconds ahead. That reaches beyond the 120 seconds the child is given
        // to finish.
        for (int second = -5; second < 180; ++second) {
            const QString name = dir.filePath(QStringLiteral("Crash-%1-%2.txt").arg(
                product, now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"))));
            const QByteArray path = QFile::encodeName(name);
            if (kind == QLatin1String("file")) {
                QFile file(name);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("precious\n");
            } else if (kind == QLatin1String("hardlink")) {
                QCOMPARE(::link(QFile::encodeName(victim).constData(), path.constData()), 0);
            } else if (kind == QLatin1String("symlink")) {
                QCOMPARE(::symlink(QFile::encodeName(victim).constData(), path.constData()), 0);
            } else {
                // Nothing exists at the target, so a plain create through this link would make the
                // file "new" in the other folder.
                QCOMPARE(::symlink(QFile::encodeName(elsewhere.filePath("new")).constData(),
                                   path.constData()), 0);
            }
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This kind is reported without a function section, so the test does not depend on
        // addr2line.
        env.insert(QStringLiteral("ZEB_CRASH_KIND"), QStringLiteral("overflow"));
        env.insert(QStringLiteral("ZEB_CRASH_DIR"), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("CrashReportChild")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray error = child.readAllStandardError();
        QVERIFY2(error.contains("No report, cannot create "), error.constData());

        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious\n"));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath("new")));
        // QDir::System is needed to list links whose target is missing. Links are passed over
        // because their targets were checked above. A regular file must hold the planted text, so
        // a report written under some other name fails here as well.
        for (const QFileInfo &entry : QDir(dir.path()).entryInfoList(QDir::Files | QDir::System)) {
            if (entry.isSymLink())
                continue;
            QFile planted(entry.filePath());
            QVERIFY(planted.open(QIODevice::ReadOnly));
            QCOMPARE(planted.readAll(), QByteArray("precious\n"));
        }
    }

    void reportFileIsPrivate()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEB_CRASH_KIND"), QStringLiteral("overflow"));
        env.insert(QStringLiteral("ZEB_CRASH_DIR"), dir.path());
        child.setProcessEnvironment(env);
        // Whatever the mask the tool was started with.
        const mode_t old = ::umask(0);
        // A child inherits the mask in force when it is forked, which happens inside start(), so
        // the old one can be put back right after. With a mask of 0 the private mode has to come
        // from the code that creates the file.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("CrashReportChild")});
        ::umask(old);
        QVERIFY(child.waitForFinished(120000));
        const QFileInfoList reports = QDir(dir.path()).entryInfoList({"Crash-*.txt"}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(reports.first().filePath()).constData(), &st), 0);
        // The mask drops the file type bits: a regular file with mode 0100600 leaves 0600.
        QCOMPARE(int(st.st_mode & 07777), 0600);
    }

    // The program that names the functions of a trace is looked up only in
    // folders the search path names absolutely: a relative entry (".", "bin")
    // would run whatever lies in the folder the tool was started from.
    void traceProgramNeverFromTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot") << ".";
        QTest::newRow("relative folder") << "bin";
        QTest::newRow("dot among absolute folders") << ".:/nonexistent-zeb-folder";
    }

    void traceProgramNeverFromTheCurrentFolder()
    {
        QFETCH(QString, path);
        QTemporaryDir start;
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("ran"));
        QVERIFY(QDir(start.path()).mkpath(QStringLiteral("bin")));
        // One copy for each relative entry under test: "." leads to the start folder and "bin" to
        // its subfolder.
        for (const QString &folder : {start.path(), start.filePath(QStringLiteral("bin"))}) {
            QFile planted(folder + QStringLiteral("/addr2line"));
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("#!/bin/sh\necho planted >> '" + QFile::encodeName(marker) + "'\n");
            // The script must be written out and closed before it could be run, since Linux
            // refuses to execute a file that is open for writing.
            planted.close();
            QVERIFY(planted.setPermissions(planted.permissions() | QFile::ExeOwner));
        }
        QProcess child;
        child.setWorkingDirectory(start.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An access violation is a kind whose trace gets function names, so the lookup of
        // addr2line is really attempted.
        env.insert(QStringLiteral("ZEB_CRASH_KIND"), QStringLiteral("segv"));
        env.insert(QStringLiteral("ZEB_CRASH_DIR"), dir.path());
        // The child itself is started by its full path and needs no search path. The script names
        // /bin/sh absolutely, so it would leave its marker even with this PATH.
        env.insert(QStringLiteral("PATH"), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("CrashReportChild")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFileInfo::exists(marker));
        // The report is still written, without the function names.
        const QStringList reports = QDir(dir.path()).entryList({"Crash-*.txt"}, QDir::Files);
        QCOMPARE(reports.size(), 1);
    }

    void noFolderNoReport()
    {
        QTemporaryDir dir;
        QProcess child;
        // The working folder starts out empty, so a report written there for want of a set folder
        // would be found.
        child.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEB_CRASH_KIND"), QStringLiteral("segv"));
        env.remove(QStringLiteral("ZEB_CRASH_DIR"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("CrashReportChild")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!child.readAllStandardError().contains("Exception"));
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

// Both classes belong in one program, because TestCrashReport starts its own executable to reach
// the child.
ZEB_TEST_CLASS(CrashReportChild)
ZEB_TEST_CLASS(TestCrashReport)
#include "tst_crashreport.moc"
