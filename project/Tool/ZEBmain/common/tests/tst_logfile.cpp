/*
 * Runs LogFile, IniFile and QoxSettings against real files in temporary folders. init() first
 * points the user ini path at a new numbered folder, and logFolder() then derives the log
 * directory from where QoxSettings places its file. A LogFile works in two steps: create() chooses
 * a name and removes old logs, append() writes the lines, so the tests cover both steps, a missing
 * create() and a folder that cannot be made. The last test shows that a value written through one
 * settings class is read back through the other.
 */
#include "zebtest.h"

#include "inifile.h"
#include "logfile.h"
#include "qoxsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

class TestLogFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    // The organisation name belongs to the whole application, so the value found at the start is
    // kept here and put back by cleanupTestCase().
    QString m_organisation;

    // Asks a new QoxSettings on each call, so the result follows the path that init() or a test
    // has set last.
    QString logFolder() const { return QFileInfo(QoxSettings().fileName()).absolutePath(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebLogOrg"));
    }

    void init()
    {
        // A fresh settings folder per test; it does not exist before create().
        static int round = 0;
        // setPath() affects only QSettings objects built after it, so it has to run before a test
        // creates any. The static counter gives the folders 1, 2, 3 and so on.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           m_config.filePath(QString::number(++round)));
    }

    void cleanupTestCase() { QCoreApplication::setOrganizationName(m_organisation); }

    void createKeepsSevenOldLogs()
    {
        QDir().mkpath(logFolder());
        QDir dir(logFolder());
        QStringList old;
        // Ten names, days 10 to 19. Their fixed-width date parts make text order the same as age
        // order.
        for (int day = 10; day < 20; ++day)
            old << QStringLiteral("ZEB-log.2020-01-%1-10-00-00-000.txt").arg(day);
        // Neither extra file has the full log name pattern: "ZEB-log.keep" shares only the prefix.
        // Both must survive the clean-up.
        for (const QString &name : old + QStringList{"notes.txt", "ZEB-log.keep"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        LogFile log;
        QVERIFY(log.fileName().isEmpty());
        log.create();

        const QStringList left = dir.entryList(QDir::Files, QDir::Name);
        // mid(3) drops days 10, 11 and 12 and leaves the seven from 13 to 19. "ZEB-log.keep" comes
        // before "notes.txt" because capitals sort first.
        QCOMPARE(left, (old.mid(3) + QStringList{"ZEB-log.keep", "notes.txt"}));
        QCOMPARE(QFileInfo(log.fileName()).absolutePath(), logFolder());
        QVERIFY2(QRegularExpression("^ZEB-log\\.\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.txt$")
                     .match(QFileInfo(log.fileName()).fileName())
                     .hasMatch(),
                 qPrintable(log.fileName()));
        // create() has only chosen the name; the file comes into being with the first append().
        QVERIFY(!QFile::exists(log.fileName()));

        // The next start finds this log among the old ones and still keeps 7.
        log.append(QStringLiteral("first"));
        // A start within the same millisecond would choose (and delete) the same name.
        const QString stamp = QFileInfo(log.fileName()).completeBaseName().mid(8);
        // The stamp is the file name without ".txt" and without the eight characters of
        // "ZEB-log.", so it can be compared with the clock in the same format.
        QTRY_VERIFY(QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss-zzz") != stamp);
        LogFile next;
        next.create();
        // Seven old logs plus the one just written make eight, so the second create() must remove
        // one, and it must not be the newest.
        QCOMPARE(dir.entryList(QStringList{"ZEB-log.*.txt"}, QDir::Files).size(), 7);
        QVERIFY(QFile::exists(log.fileName()));
    }

    void appendWritesLinesUnescaped()
    {
        LogFile log;
        log.create();
        // Each odd character guards one thing: "%1" would be replaced by a later arg(), quotes and
        // the line break would be escaped by quoted debug output, and the umlaut checks the UTF-8
        // encoding.
        const QString text = QStringLiteral("Gerät 'A' \"%1\"\nzweite Zeile");
        log.append(text);
        log.append(QStringLiteral("second"));

        QFile file(log.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        // The dot has to match line breaks too, since the logged text holds one. The anchored
        // second line keeps the greedy group from running past the closing quote of the first.
        const QRegularExpression line(
            "^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} '(.*)'\\n"
            "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} 'second'\\n$",
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = line.match(content);
        QVERIFY2(match.hasMatch(), qPrintable(content));
        QCOMPARE(match.captured(1), text);
    }

    void appendBeforeCreateWritesNothing()
    {
        LogFile log;
        log.append(QStringLiteral("lost"));
        QVERIFY(!QFileInfo::exists(logFolder()));
    }

    void unusableFolderLosesLinesQuietly()
    {
        QTemporaryDir blocked;
        QFile plain(blocked.filePath(QStringLiteral("file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A plain file stands where a folder would be needed, so nothing can be created below it.
        // init() sets a usable path again before the next test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           blocked.filePath(QStringLiteral("file/config")));

        LogFile log;
        // Must come before create(). It also makes the test fail if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### cannot create the log folder"));
        log.create();
        log.append(QStringLiteral("lost"));
        QVERIFY(!QFile::exists(log.fileName()));
    }

    void iniFileSharesTheSettingsFile()
    {
        {
            // The block ends the object's life, and QSettings stores pending changes when it is
            // destroyed, before the other class reads the value.
            IniFile ini;
            QCOMPARE(ini.fileName(), QoxSettings().fileName());
            QCOMPARE(ini.format(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Pathes/pathFirmware"), QStringLiteral("/opt/fw"));
        }
        QCOMPARE(QoxSettings().value(QStringLiteral("Pathes/pathFirmware")).toString(),
                 QStringLiteral("/opt/fw"));
        {
            QoxSettings settings;
            settings.setValue(QStringLiteral("Settings/Language"), QStringLiteral("en"));
        }
        QCOMPARE(IniFile().value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("en"));

        QTemporaryDir dir;
        const QString named = dir.filePath(QStringLiteral("device.ini"));
        {
            IniFile ini(named);
            ini.setValue(QStringLiteral("Device/Address"), QStringLiteral("127.0.0.1"));
        }
        QFile file(named);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The part of the key before the slash becomes the section and the rest the name within
        // it.
        QVERIFY(file.readAll().contains("[Device]\nAddress=127.0.0.1"));
    }
};

ZEB_TEST_CLASS(TestLogFile)
#include "tst_logfile.moc"
