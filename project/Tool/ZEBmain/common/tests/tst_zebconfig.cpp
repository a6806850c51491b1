/*
 * Checks how ZebCommonLib finds and reads its configuration, and the edition, version and picture
 * helpers beside it. Three temporary folders keep the sources apart: one for per-user settings,
 * one as the current folder with planted files, one as the program folder. initTestCase()
 * redirects the library and Qt to them, and init() deletes the settings and resets the edition
 * before each data row. Tests then write a file or a user value and compare what the library
 * returns. The edition is an application property, so it is shared by all tests in the process.
 */
#include "zebtest.h"

#include "qoxfile_p.h"
#include "qoxsettings.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace ZebCommonLibDetail {
// Declared here by hand to reach an internal function; the signature must match the definition or
// the test does not link.
QString confFilePath(const QString &applicationDir, const QString &name);
}

namespace {

// Qt's settings layer caches a file by size and modification time: every
// write gets a time of its own so that a rewrite of equal size is read again.
void writeFile(const QString &path, const QByteArray &content)
{
    // The first write is dated 99999 seconds back, the second 99998, and so on: each time is new,
    // and none lies in the future.
    static int writes = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // setFileTime() needs an open file. Reopening after close() means the content is already
    // flushed and cannot move the time again; ReadWrite without Truncate keeps it.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-100000 + ++writes),
                     QFileDevice::FileModificationTime);
}

} // namespace

// Configuration lookup, per-user values, feature switches, editions and
// version texts. ZEB.conf lies beside a stand-in program folder; the tests
// run in another folder, where planted files must never be read.
class TestZebConfig : public QObject
{
    Q_OBJECT

private:
    // Holds the per-user settings file, so that the real settings of whoever runs the tests stay
    // untouched.
    QTemporaryDir m_config;
    // The current folder during the tests; files planted here must have no effect.
    QTemporaryDir m_work;
    QTemporaryDir m_program;
    QString m_oldCurrent;
    QString m_organisation;

    // Writes through QoxSettings rather than ZebCommonLib::setUserValue(), so tests of reading do
    // not depend on the library's own setter.
    void setUserValue(const QString &section, const QString &key, const QString &value)
    {
        QoxSettings settings;
        settings.setValue(section + QLatin1Char('/') + key, value);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid() && m_work.isValid() && m_program.isValid());
        QoxFilePrivate::setProgramDirectoryForTests(m_program.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        // The organisation name is part of the settings path. The old one is kept, like the
        // current folder, for cleanupTestCase().
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebTestOrg"));
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void cleanupTestCase()
    {
        QoxFilePrivate::setProgramDirectoryForTests(QString());
        // Leaves the temporary folder before the member that owns it is destroyed and deletes it.
        QDir::setCurrent(m_oldCurrent);
        QCoreApplication::setOrganizationName(m_organisation);
        qApp->setProperty("oemToolIdent", QVariant());
    }

    // Runs before each data row, so a row without a user value, ZEB.conf or edition really starts
    // with none.
    void init()
    {
        QFile::remove(ZebCommonLib::userSettingsFilePath());
        QFile::remove(m_work.filePath(QStringLiteral("ZEB.conf")));
        QFile::remove(m_program.filePath(QStringLiteral("ZEB.conf")));
        qApp->setProperty("oemToolIdent", QVariant());
    }

    // Not run as a test although it stands among the slots: Qt Test calls only slots that return
    // void.
    QString confPath() const { return m_program.filePath(QStringLiteral("ZEB.conf")); }

    // Run from a folder that holds a planted ZEB.conf and debug files: only
    // the program's folder and the development tree count, else none.
    void confFilePath_data()
    {
        QTest::addColumn<QString>("appDir");      // relative to a temporary root; "" none
        QTest::addColumn<QStringList>("files");   // files that exist
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("expected");    // "<root>" stands for the root; "" none

        // Both candidates exist in this row, so it settles the order: the file beside the program
        // comes first.
        QTest::newRow("beside the program wins, even in a development build")
            << "src/build-x/release"
            << QStringList{"src/build-x/release/ZEB.conf", "src/project/ZEB.Pnx-Debug.conf"}
            << "ZEB-2281" << "<root>/src/build-x/release/ZEB.conf";
        QTest::newRow("no build folder, no file: none")
            << "opt/zeb" << QStringList{} << "" << "";
        // The search goes from src/build-x/release two levels up to src, and from there into
        // project.
        QTest::newRow("Pnx development build finds its debug file")
            << "src/build-x/release" << QStringList{"src/project/ZEB.Pnx-Debug.conf"}
            << "ZEB-2281" << "<root>/src/project/ZEB.Pnx-Debug.conf";
        // A plain ZEB.conf is no substitute for the edition's own debug file.
        QTest::newRow("Pnx development build without it: none")
            << "src/build-x/release" << QStringList{"src/project/ZEB.conf"}
            << "ZEB-2281" << "";
        QTest::newRow("Q5 development build")
            << "src/build-x/release" << QStringList{"src/project/ZEB.Q5-Debug.conf"}
            << "ZEB-3372" << "<root>/src/project/ZEB.Q5-Debug.conf";
        QTest::newRow("standard development build")
            << "src/build-x/release" << QStringList{"src/project/ZEB.conf"}
            << "" << "<root>/src/project/ZEB.conf";
        QTest::newRow("development build without its file: none")
            << "src/build-x/release" << QStringList{} << "" << "";
        // Differs from the standard development build only in the capital B, which is enough for
        // the folder not to count.
        QTest::newRow("build folder name is case-sensitive")
            << "src/Build-x/release" << QStringList{"src/project/ZEB.conf"} << "" << "";
        QTest::newRow("unknown program folder") << "" << QStringList{} << "" << "";
    }

    void confFilePath()
    {
        QFETCH(QString, appDir);
        QFETCH(QStringList, files);
        QFETCH(QString, edition);
        QFETCH(QString, expected);

        QTemporaryDir root;
        for (const QString &file : files)
            writeFile(root.filePath(file), "[Functionality]\n");
        // The planted files carry all three names that the lookup can ask for, so a search in the
        // current folder would find a match for each edition.
        for (const char *planted : {"ZEB.conf", "ZEB.Pnx-Debug.conf", "ZEB.Q5-Debug.conf"})
            writeFile(m_work.filePath(QLatin1String(planted)), "[Functionality]\nEnableX=yes\n");
        if (!edition.isEmpty())
            qApp->setProperty("oemToolIdent", edition);
        if (!appDir.isEmpty())
            QDir().mkpath(root.filePath(appDir));
        // The rows without a result must also give the warning; the ignored message fails the test
        // if it does not come.
        if (expected.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no configuration file"));

        // An unknown program folder is passed as a null string, because joining an empty name to
        // the root would give a real path.
        QCOMPARE(ZebCommonLibDetail::confFilePath(appDir.isEmpty() ? QString() : root.filePath(appDir),
                                                  QStringLiteral("ZEB.conf")),
                 expected.replace(QLatin1String("<root>"), root.path()));
        // These two are removed here since init() deletes only ZEB.conf from the current folder.
        for (const char *planted : {"ZEB.Pnx-Debug.conf", "ZEB.Q5-Debug.conf"})
            QFile::remove(m_work.filePath(QLatin1String(planted)));
    }

    // The values a planted file in the current folder would set stay at
    // their defaults when no file lies beside the program.
    void plantedFileIsNotRead()
    {
        // Each planted value differs from the default asked for below: yes against false, fusion
        // against windowsvista, and an install location against none. A read of this file would
        // therefore show in the result.
        writeFile(m_work.filePath(QStringLiteral("ZEB.conf")),
                  "[Functionality]\nEnableX=yes\n[Appearance]\nStyle=fusion\n"
                  "[CurveDesigner]\nInstallLocation=" + m_work.path().toUtf8() + "\n");
        // Puts the program where the planted InstallLocation points, so that a false answer below
        // can come only from the entry not being read.
        writeFile(m_work.filePath(QStringLiteral("ZEB-CurveDesigner")), "#!/bin/sh\n");
        // Each of the three queries looks for the file anew and warns again, so the message is
        // announced before each one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no configuration file"));
        QCOMPARE(ZebCommonLib::hasFunctionality(QStringLiteral("EnableX"), false), false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no configuration file"));
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", false),
                 QStringLiteral("windowsvista"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no configuration file"));
        QCOMPARE(ZebCommonLib::isCurveDesignerInstalled(), false);
    }

    // The default file, byte for byte, written only where none exists and
    // never through a link planted under its name.
    void defaultConf()
    {
        const QByteArray text = ZebCommonLib::defaultConfText().toUtf8();
        const QList<QByteArray> sections = {"[Info]", "[FbLibraries]", "[HmiLibraries]", "[HwLibrary]",
                                            "[ExtensionLibraries]", "[FieldServer]", "[Appearance]",
                                            "[DebugFeatures]"};
        // Each section must start after the one before it. Starting from -1 lets the first one
        // match at 0, and a missing section fails too, because indexOf() then returns -1, which is
        // not greater than at.
        int at = -1;
        for (const QByteArray &section : sections) {
            const int next = text.indexOf(section + "\n");
            QVERIFY2(next > at, section.constData());
            at = next;
        }
        QVERIFY(text.startsWith("[Info]\nVersion=2.0.0\n\n[FbLibraries]\n01=BlocksCalc\n"));
        QVERIFY(text.contains("\n13=BlocksExtra\n;14=BlocksDevice1\n14=BlocksDevice\n;15=BlocksParvo1\n"
                              "15=BlocksParvoSystem\n16=BlocksVar\n17=BlocksDebug\n;18=BlocksSystem1\n"
                              "18=BlocksSystem\n\n[HmiLibraries]\n01=ControlsBasic\n\n[HwLibrary]\n"
                              ";01=BoardIo1\n01=Hardware\n\n[ExtensionLibraries]\n01=ValueRecorder\n"
                              ";02=CommHost\n03=BusMasterExt\n\n[FieldServer]\nExtern=no\nParameter=yes\n\n"
                              "[Appearance]\nStyle=windowsvista\nHmiHeader=node\n\n"));
        QVERIFY(text.endsWith("\n[DebugFeatures]\nDownloadDateTime=yes\nWorkaroundEthSettings=no\n"));
        // Eight sections with one blank line between neighbours make seven; an extra blank line
        // anywhere would change the count.
        QCOMPARE(text.count("\n\n"), 7);

        // Missing beside the program: written there, not in the current folder.
        QVERIFY(ZebCommonLib::writeDefaultConf());
        QFile written(confPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), text);
        QVERIFY(!QFileInfo::exists(m_work.filePath(QStringLiteral("ZEB.conf"))));
        // Reads the new file back through the normal lookup. The line ";18=BlocksSystem1" stands
        // before the real entry and must be taken as a comment, not as a value.
        QCOMPARE(ZebCommonLib::confString("FbLibraries", "18", "", false), QStringLiteral("BlocksSystem"));

        // Present, even empty: never rewritten.
        writeFile(confPath(), "");
        // The return value tells whether a file was written, so an existing one gives false, and
        // its size of 0 proves it was left alone.
        QVERIFY(!ZebCommonLib::writeDefaultConf());
        QCOMPARE(QFileInfo(confPath()).size(), qint64(0));

        // A link under the name, dangling or not, is not followed.
        QFile::remove(confPath());
        const QString target = m_work.filePath(QStringLiteral("target"));
        // The target does not exist, so the link dangles: an existence check that follows links
        // would report the name as free, and a plain open for writing would create the target.
        QVERIFY(QFile::link(target, confPath()));
        QVERIFY(!ZebCommonLib::writeDefaultConf(m_program.path()));
        QVERIFY(!QFileInfo::exists(target));
        QFile::remove(confPath());
    }

    // The program the tool starts from a setting (the curve designer).
    void programCheck_data()
    {
        QTest::addColumn<QString>("path");        // "<dir>" stands for a private folder
        QTest::addColumn<int>("mode");            // -1: no file; -2: a folder
        QTest::addColumn<int>("expected");

        // The modes are octal. 0755 and 0700 give write permission to the owner alone, which is
        // what the accepted rows have in common.
        QTest::newRow("own executable, 0755") << "<dir>/prog" << 0755 << int(ZebCommonLib::ProgramOk);
        QTest::newRow("own executable, 0700") << "<dir>/prog" << 0700 << int(ZebCommonLib::ProgramOk);
        QTest::newRow("nothing configured") << "" << -1 << int(ZebCommonLib::ProgramNotConfigured);
        // The file exists and is executable in the current folder, so the relative form of the
        // path is the sole reason for refusal.
        QTest::newRow("relative path") << "prog" << 0755 << int(ZebCommonLib::ProgramNotAbsolute);
        QTest::newRow("dot path") << "./prog" << 0755 << int(ZebCommonLib::ProgramNotAbsolute);
        QTest::newRow("missing") << "<dir>/prog" << -1 << int(ZebCommonLib::ProgramMissing);
        QTest::newRow("a folder") << "<dir>/prog" << -2 << int(ZebCommonLib::ProgramNotAFile);
        QTest::newRow("not executable") << "<dir>/prog" << 0644 << int(ZebCommonLib::ProgramNotExecutable);
        // 0775 adds the write bit of the group (020), and 0757 in the next row that of all others
        // (002). Either one is enough for refusal.
        QTest::newRow("group may write") << "<dir>/prog" << 0775 << int(ZebCommonLib::ProgramWritableByOthers);
        QTest::newRow("anyone may write") << "<dir>/prog" << 0757 << int(ZebCommonLib::ProgramWritableByOthers);
    }

    void programCheck()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(int, expected);
        QTemporaryDir dir;
        path.replace(QLatin1String("<dir>"), dir.path());
        // Relative names resolve in the current folder, where the file is.
        const QString file = QDir::isAbsolutePath(path) ? path : m_work.filePath(path);
        // Mode -2 makes a folder under the name, -1 matches neither branch and leaves nothing
        // there.
        if (mode == -2)
            QVERIFY(QDir().mkpath(file));
        else if (mode >= 0) {
            writeFile(file, "#!/bin/sh\n");
            // chmod() sets the exact bits; a mode given at creation would be reduced by the umask,
            // and the rows with group or world write would lose their point.
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        }
        QCOMPARE(int(ZebCommonLib::checkProgramPath(path)), expected);
        // A relative file lies in the shared work folder, which init() does not clear of it; the
        // others vanish with the temporary folder.
        if (!path.isEmpty() && !QDir::isAbsolutePath(path))
            QFile::remove(file);
    }

    // Another user's file: only root can make one here.
    void programOfAnotherUser()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to give a file away");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prog"));
        writeFile(file, "#!/bin/sh\n");
        // With mode 0755 and its own owner this file would pass, as programCheck() shows, so only
        // the change of owner can lead to the refusal.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0755) == 0);
        QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        QCOMPARE(int(ZebCommonLib::checkProgramPath(file)), int(ZebCommonLib::ProgramForeignOwner));
    }

    void switches_data()
    {
        QTest::addColumn<QString>("userValue");   // null: no per-user value
        QTest::addColumn<QByteArray>("conf");     // null: no ZEB.conf
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");

        // A null string, not an empty one: the test takes null as "no user value" and would store
        // an empty text.
        const QString none;
        // In each row that sets EnableX to a readable value, the default is the opposite of the
        // expected result. A lookup that skipped the value and fell back to the default would
        // therefore fail.
        QTest::newRow("user 0 beats the file's yes") << "0" << QByteArray("EnableX=yes") << true << false;
        QTest::newRow("user yes beats the file's 0") << "yes" << QByteArray("EnableX=0") << false << true;
        QTest::newRow("yes") << none << QByteArray("EnableX=yes") << false << true;
        QTest::newRow("true") << none << QByteArray("EnableX=true") << false << true;
        // The words are case-sensitive: yes and true switch on, Yes and TRUE count as other text
        // and switch off.
        QTest::newRow("Yes is off") << none << QByteArray("EnableX=Yes") << true << false;
        QTest::newRow("TRUE is off") << none << QByteArray("EnableX=TRUE") << true << false;
        // Together with 2 and 0 this fixes the rule for numbers: above zero is on, zero and below
        // is off.
        QTest::newRow("-1 is off") << none << QByteArray("EnableX=-1") << true << false;
        QTest::newRow("2 is on") << none << QByteArray("EnableX=2") << false << true;
        QTest::newRow("0 is off") << none << QByteArray("EnableX=0") << true << false;
        QTest::newRow("other text is off") << none << QByteArray("EnableX=on") << true << false;
        // A file that has other keys but not this one must leave the decision to the default, in
        // both directions.
        QTest::newRow("absent key, default on") << none << QByteArray("EnableY=0") << true << true;
        QTest::newRow("absent key, default off") << none << QByteArray("EnableY=1") << false << false;
        QTest::newRow("missing file, default on") << none << QByteArray() << true << true;
        QTest::newRow("missing file, default off") << none << QByteArray() << false << false;
        // QByteArray("") is empty but not null, so the file is created with no content, unlike the
        // two rows before.
        QTest::newRow("empty file") << none << QByteArray("") << true << true;
        // The length is given because the data begins with a zero byte, at which the constructor
        // without a length would stop and yield an empty file.
        QTest::newRow("binary garbage") << none << QByteArray("\x00\xff\x01[[=\n\x80=", 10) << true
                                        << true;
        // Parsing must get past an entry with no name, an unclosed quote and an empty section
        // name, and still report the key as absent.
        QTest::newRow("lines without keys") << none << QByteArray("[Functionality]\n=0\n\"EnableX\n[]\n") << true
                                          << true;
    }

    // Runs each row against both switch functions, which must follow the same rules in their own
    // sections. For example "EnableX=2" is written under [Functionality] and under
    // [DebugFeatures], and with the default false both functions must return true.
    void switches()
    {
        QFETCH(QString, userValue);
        QFETCH(QByteArray, conf);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);

        // Decided by null, not by empty, to keep "no file" apart from "empty file".
        const bool fileGiven = !conf.isNull();
        if (!userValue.isNull()) {
            setUserValue(QStringLiteral("Functionality"), QStringLiteral("EnableX"), userValue);
            setUserValue(QStringLiteral("DebugFeatures"), QStringLiteral("EnableX"), userValue);
        }
        if (fileGiven) {
            // A data row's lines go into both sections (the garbage rows as they are).
            const bool plain = conf.startsWith("Enable");
            writeFile(confPath(),
                      plain ? "[Functionality]\n" + conf + "\n[DebugFeatures]\n" + conf + "\n" : conf);
        }

        QCOMPARE(ZebCommonLib::hasFunctionality(QStringLiteral("EnableX"), defaultValue), expected);
        QCOMPARE(ZebCommonLib::hasDebugFeature(QStringLiteral("EnableX"), defaultValue), expected);
    }

    void confStringAndValues()
    {
        writeFile(confPath(),
                  "[Appearance]\nStyle=fusion\n[DebugFeatures]\nRuntimeCycleTime=50\n");
        // The last argument admits per-user values. None is stored yet, so the file's value comes
        // through.
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", true),
                 QStringLiteral("fusion"));
        setUserValue(QStringLiteral("Appearance"), QStringLiteral("Style"), QStringLiteral("plastique"));
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", true),
                 QStringLiteral("plastique"));
        // With false the stored plastique is passed over and the file's fusion counts again.
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", false),
                 QStringLiteral("fusion"));
        // The key is in neither source, so the default given by the caller comes back.
        QCOMPARE(ZebCommonLib::confString("Appearance", "Missing", "windowsvista", true),
                 QStringLiteral("windowsvista"));

        // The file's 50 wins over the default 100; the next key is missing from the file and
        // returns its default unchanged.
        QCOMPARE(ZebCommonLib::debugFeatureValue("RuntimeCycleTime", 100).toInt(), 50);
        QCOMPARE(ZebCommonLib::debugFeatureValue("valueRecorderCycleLowerLimit", "1.0").toString(),
                 QStringLiteral("1.0"));

        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("de"));
        ZebCommonLib::setUserValue("Settings", "Language", "en");
        ZebCommonLib::setUserValue("Settings", "Count", 7);
        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("en"));
        // Compared as text, because an INI file stores no type: the number 7 may come back as a
        // string.
        QCOMPARE(ZebCommonLib::userValue("Settings", "Count").toString(), QStringLiteral("7"));
        QCOMPARE(ZebCommonLib::userSettingsFilePath(), QoxSettings().fileName());
    }

    void unwritableSettingsGiveDefaults()
    {
        // A settings folder below a plain file can never be made, not even by root.
        QTemporaryDir blocked;
        writeFile(blocked.filePath(QStringLiteral("file")), "x");
        // The settings path now leads through a plain file, so creating the folder fails for each
        // user, whereas root would get past mere permission bits.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           blocked.filePath(QStringLiteral("file/config")));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### cannot write the settings file"));
        ZebCommonLib::setUserValue("Settings", "Language", "en");
        // The failed write must leave no trace: the value reads as the default again, not as the
        // "en" that was set.
        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("de"));
        QCOMPARE(ZebCommonLib::hasFunctionality("EnableX", true), true);

        // The path is global to the process; left as it is, later tests could not store user
        // values.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }

    void editions_data()
    {
        QTest::addColumn<QVariant>("ident");
        QTest::addColumn<bool>("quelb");
        QTest::addColumn<bool>("pnx");
        QTest::addColumn<bool>("q5");
        QTest::addColumn<QString>("toolVersion");

        // An invalid QVariant removes the dynamic property, so this row stands for a program that
        // never set an edition.
        QTest::newRow("no property") << QVariant() << false << false << false << "2.0.0";
        QTest::newRow("Quelb") << QVariant("ZEB-1190") << true << false << false << "2.0.0";
        QTest::newRow("Pnx") << QVariant("ZEB-2281") << false << true << false << "1.0.132 Beta";
        QTest::newRow("Q5") << QVariant("ZEB-3372") << false << false << true << "1.0.111 Beta";
        // The edition checks compare the whole text with its case, the version text goes by the
        // number. So "zeb-2281" is not Pnx, yet it still gets the Pnx version.
        QTest::newRow("other case is standard") << QVariant("zeb-2281") << false << false << false
                                                << "1.0.132 Beta";
        QTest::newRow("unknown") << QVariant("ZEB-9999") << false << false << false << "2.0.0";
    }

    void editions()
    {
        QFETCH(QVariant, ident);
        QFETCH(bool, quelb);
        QFETCH(bool, pnx);
        QFETCH(bool, q5);
        QFETCH(QString, toolVersion);

        qApp->setProperty("oemToolIdent", ident);
        QCOMPARE(ZebCommonLib::isQuelb(), quelb);
        QCOMPARE(ZebCommonLib::isPnx(), pnx);
        QCOMPARE(ZebCommonLib::isQ5(), q5);
        // The version goes by the number after "ZEB-", whatever the letters.
        QCOMPARE(ZebCommonLib::toolVersionText(), toolVersion);
    }

    void versionTexts_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QString>("text");
        // The bytes from the top are major, minor, patch and a letter: 0x01, 0x00 and 0x84 give
        // 1.0.132, and a last byte of 0x63 adds "Beta".
        QTest::newRow("1.0.132 beta") << quint32(0x01008463) << "1.0.132 Beta";
        QTest::newRow("2.0.0") << quint32(0x02000000) << "2.0.0";
        // The last byte is 0x62 here, one below the value that adds "Beta", so just the three
        // numbers appear.
        QTest::newRow("other letter not shown") << quint32(0x01020362) << "1.2.3";
        // Bytes of 0xff must read as 255; a signed shift or a signed char would turn them into -1.
        QTest::newRow("high byte unsigned") << quint32(0xff00ff63) << "255.0.255 Beta";
    }

    void versionTexts()
    {
        QFETCH(quint32, word);
        QFETCH(QString, text);
        QCOMPARE(ZebCommonLib::versionText(word), text);
        // These three texts do not depend on the row. They are checked with no edition set, since
        // init() has removed the property.
        QCOMPARE(ZebCommonLib::firmwareVersionText(), QStringLiteral("2.0.0"));
        QCOMPARE(ZebCommonLib::loaderVersionText(), QStringLiteral("2.0.0"));
        QCOMPARE(ZebCommonLib::loaderVersionTextF(), QStringLiteral("1.0.124 Beta"));
    }

    void curveDesigner_data()
    {
        QTest::addColumn<bool>("setLocation");
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<bool>("installed");
        QTest::newRow("not installed") << false << false << false;
        QTest::newRow("entry without program") << true << false << false;
        QTest::newRow("installed") << true << true << true;
        // The program does exist at tools/ZEB-CurveDesigner below the current folder, so a
        // relative entry that was resolved there would wrongly count as installed.
        QTest::newRow("relative entry, program in the current folder") << true << true << false;
    }

    void curveDesigner()
    {
        QFETCH(bool, setLocation);
        QFETCH(bool, programThere);
        QFETCH(bool, installed);
        QTemporaryDir location;
        // The row is recognised by the start of its tag, so renaming it would silently turn it
        // into the absolute case.
        const bool relative = QByteArray(QTest::currentDataTag()).startsWith("relative");
        const QByteArray entry = relative ? QByteArray("tools") : location.path().toUtf8();
        const QString folder = relative ? m_work.filePath(QStringLiteral("tools")) : location.path();
        if (setLocation)
            writeFile(confPath(), "[CurveDesigner]\nInstallLocation=" + entry + "\n");
        // The file is written without execute permission and still counts as installed in the
        // absolute row: this check asks for presence, while programCheck() covers the mode.
        if (programThere)
            writeFile(folder + QLatin1String("/ZEB-CurveDesigner"), "#!/bin/sh\n");
        QCOMPARE(ZebCommonLib::isCurveDesignerInstalled(), installed);
    }

    void pixmaps()
    {
        // Converted to QImage because images can be compared pixel by pixel.
        const QImage unknown = ZebCommonLib::flagPixmap(QStringLiteral("Unknown")).toImage();
        QVERIFY(!unknown.isNull());
        QVERIFY(!ZebCommonLib::flagPixmap(QStringLiteral("Germany")).isNull());
        QVERIFY(ZebCommonLib::flagPixmap(QStringLiteral("Germany")).toImage() != unknown);
        // A name without a flag of its own falls back to the picture for "Unknown" instead of an
        // empty pixmap.
        QCOMPARE(ZebCommonLib::flagPixmap(QStringLiteral("Atlantis")).toImage(), unknown);

        // The source is smaller than the target and in one colour, so blue near the far corner
        // proves that it was scaled up to fill the frame.
        QPixmap source(10, 10);
        source.fill(Qt::blue);
        const QImage framed =
            ZebCommonLib::borderedPixmap(source, QSize(47, 32), QColor(0xc0, 0xc0, 0xc0)).toImage();
        QCOMPARE(framed.size(), QSize(47, 32));
        // Two opposite corners and two points on the left and bottom edges; the last pixel of 47
        // by 32 is (46, 31).
        for (const QPoint &edge : {QPoint(0, 0), QPoint(46, 31), QPoint(0, 16), QPoint(23, 31)})
            QCOMPARE(QColor(framed.pixel(edge)), QColor(0xc0, 0xc0, 0xc0));
        // (1, 1) and (45, 30) lie directly inside the corners. Blue there means that the border is
        // exactly one pixel wide and that 45 by 30 pixels remain for the picture.
        for (const QPoint &inner : {QPoint(1, 1), QPoint(45, 30), QPoint(23, 16)})
            QCOMPARE(QColor(framed.pixel(inner)), QColor(Qt::blue));
    }
};

ZEB_TEST_CLASS(TestZebConfig)
#include "tst_zebconfig.moc"
