// The Help menu's manual entry with the edition's built manuals beside the
// program: the tool's own test program (its class TestManualEntry) starts
// from a folder of its own under the private Xvfb, with the launcher's two
// manual names, every file of the build folder beside it and the manuals as
// the row wants them; a stand-in xdg-open on PATH records what the desktop
// opener is handed.

#include "apphostrun.h"
#include "zebtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

namespace {

const char *const germanManual = "Bedienungsanleitung.pdf";
const char *const englishManual = "OperatingInstructions.pdf";
const char *const program = "tst_ZEBmainApp";

// The build folder's entries beside a hard link (else a copy) of the test
// program, the manuals only when wanted.
bool programFolder(const QString &folder, bool withManuals)
{
    const QDir bin(QStringLiteral(ZEB_BIN_DIR));
    for (const QString &name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        const bool manual = name == QLatin1String(germanManual) || name == QLatin1String(englishManual);
        if (name == QLatin1String(program) || (manual && !withManuals))
            continue;
        if (!QFile::link(bin.filePath(name), QDir(folder).filePath(name)))
            return false;
    }
    const QString own = QDir(folder).filePath(QLatin1String(program));
    return ::link(QFile::encodeName(bin.filePath(QLatin1String(program))).constData(),
                  QFile::encodeName(own).constData())
               == 0
           || QFile::copy(bin.filePath(QLatin1String(program)), own);
}

} // namespace

// Runs on Xvfb only, started by TestManualMenuOnXvfb.
class TestManualMenu : public QObject
{
    Q_OBJECT

private slots:
    void manualEntry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withManuals");
        QTest::addColumn<QString>("opened");
        QTest::newRow("German") << "de" << true << germanManual;
        QTest::newRow("English") << "en" << true << englishManual;
        QTest::newRow("German, manual removed") << "de" << false << QString();
    }

    void manualEntry()
    {
        QFETCH(QString, language);
        QFETCH(bool, withManuals);
        QFETCH(QString, opened);
        for (const char *name : {germanManual, englishManual})
            QVERIFY2(QFileInfo::exists(QDir(QStringLiteral(ZEB_BIN_DIR)).filePath(QLatin1String(name))),
                     qPrintable(QStringLiteral("%1 is not built beside the program (weasyprint, "
                                               "scripts/install-deps.sh)").arg(QLatin1String(name))));

        // Beside the build folder: a hard link needs the same file system.
        QTemporaryDir folder(QStringLiteral(ZEB_BIN_DIR "/../manualentry-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString bin = folder.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(programFolder(bin, withManuals));

        // The desktop's opener, standing in: it writes down its arguments.
        const QString record = folder.filePath(QStringLiteral("opened.txt"));
        const QString tools = folder.filePath(QStringLiteral("path"));
        QVERIFY(QDir().mkpath(tools));
        {
            QFile opener(tools + QLatin1String("/xdg-open"));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$ZEB_MANUAL_OPENED\"\n");
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = AppHostRun::childEnvironment(home, language);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZEB_APPHOST_MANUAL_NAMES"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZEB_MANUAL_ENTRY"), withManuals ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        env.insert(QStringLiteral("ZEB_MANUAL_OPENED"), record);
        // The settings are filed under the program's name.
        QVERIFY(QFile::exists(AppHostRun::settingsFolder(home) + QLatin1String("/tst_ZEBmainApp.ini")));

        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QDir(bin).filePath(QLatin1String(program)), {QStringLiteral("TestManualEntry")});
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(120000);
        if (!finished)
            child.kill();
        const QByteArray output = child.readAll();
        QVERIFY2(finished && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestManualEntry::manualEntry()"), output.constData());

        if (opened.isEmpty()) {
            QVERIFY(!QFileInfo::exists(record));
            return;
        }
        // The opener runs detached: its record comes when it comes.
        const QByteArray expected = QUrl::fromLocalFile(QDir(bin).filePath(opened)).toEncoded() + '\n';
        QByteArray recorded;
        QElapsedTimer waited;
        waited.start();
        while (recorded.isEmpty() && waited.elapsed() < 15000) {
            QFile file(record);
            if (file.open(QIODevice::ReadOnly))
                recorded = file.readAll();
            if (recorded.isEmpty())
                QTest::qWait(50);
        }
        QCOMPARE(recorded, expected);
    }
};

class TestManualMenuOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestManualMenu"))); }
};

ZEB_NAMED_TEST_CLASS(TestManualMenu)
ZEB_TEST_CLASS(TestManualMenuOnXvfb)
#include "tst_manualmenu.moc"
