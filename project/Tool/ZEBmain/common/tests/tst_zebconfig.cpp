#include "zebtest.h"

#include "qoxsettings.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ZebCommonLibDetail {
QString confFilePath(const QString &applicationDir, const QString &name);
}

namespace {

// Qt's settings layer caches a file by size and modification time: every
// write gets a time of its own so that a rewrite of equal size is read again.
void writeFile(const QString &path, const QByteArray &content)
{
    static int writes = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-100000 + ++writes),
                     QFileDevice::FileModificationTime);
}

} // namespace

// Configuration lookup, per-user values, feature switches, editions and
// version texts. ZEB.conf is read from the working folder, as in a tool
// started where no ZEB.conf lies beside the program.
class TestZebConfig : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;
    QTemporaryDir m_work;
    QString m_oldCurrent;
    QString m_organisation;

    void setUserValue(const QString &section, const QString &key, const QString &value)
    {
        QoxSettings settings;
        settings.setValue(section + QLatin1Char('/') + key, value);
    }

private slots:
    void initTestCase()
    {
        if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QLatin1String("/ZEB.conf")))
            QSKIP("a ZEB.conf beside the test program hides the working folder's");
        QVERIFY(m_config.isValid() && m_work.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebTestOrg"));
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void cleanupTestCase()
    {
        QDir::setCurrent(m_oldCurrent);
        QCoreApplication::setOrganizationName(m_organisation);
        qApp->setProperty("oemToolIdent", QVariant());
    }

    void init()
    {
        QFile::remove(ZebCommonLib::userSettingsFilePath());
        QFile::remove(m_work.filePath(QStringLiteral("ZEB.conf")));
        qApp->setProperty("oemToolIdent", QVariant());
    }

    void confFilePath_data()
    {
        QTest::addColumn<QString>("appDir");      // relative to a temporary root
        QTest::addColumn<QStringList>("files");   // files that exist
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("expected");    // "<root>" stands for the root

        QTest::newRow("beside the program wins, even in a development build")
            << "src/build-x/release"
            << QStringList{"src/build-x/release/ZEB.conf", "src/project/ZEB.Pnx-Debug.conf"}
            << "ZEB-2281" << "<root>/src/build-x/release/ZEB.conf";
        QTest::newRow("no build folder, no file: the bare name")
            << "opt/zeb" << QStringList{} << "" << "ZEB.conf";
        QTest::newRow("Pnx development build finds its debug file")
            << "src/build-x/release" << QStringList{"src/project/ZEB.Pnx-Debug.conf"}
            << "ZEB-2281" << "<root>/src/project/ZEB.Pnx-Debug.conf";
        QTest::newRow("Pnx development build without it: the bare replaced name")
            << "src/build-x/release" << QStringList{"src/project/ZEB.conf"}
            << "ZEB-2281" << "ZEB.Pnx-Debug.conf";
        QTest::newRow("Q5 development build")
            << "src/build-x/release" << QStringList{"src/project/ZEB.Q5-Debug.conf"}
            << "ZEB-3372" << "<root>/src/project/ZEB.Q5-Debug.conf";
        QTest::newRow("standard development build")
            << "src/build-x/release" << QStringList{"src/project/ZEB.conf"}
            << "" << "<root>/src/project/ZEB.conf";
        QTest::newRow("build folder name is case-sensitive")
            << "src/Build-x/release" << QStringList{"src/project/ZEB.conf"} << "" << "ZEB.conf";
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
        if (!edition.isEmpty())
            qApp->setProperty("oemToolIdent", edition);
        QDir().mkpath(root.filePath(appDir));

        QCOMPARE(ZebCommonLibDetail::confFilePath(root.filePath(appDir), QStringLiteral("ZEB.conf")),
                 expected.replace(QLatin1String("<root>"), root.path()));
    }

    void switches_data()
    {
        QTest::addColumn<QString>("userValue");   // null: no per-user value
        QTest::addColumn<QByteArray>("conf");     // null: no ZEB.conf
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");

        const QString none;
        QTest::newRow("user 0 beats the file's yes") << "0" << QByteArray("EnableX=yes") << true << false;
        QTest::newRow("user yes beats the file's 0") << "yes" << QByteArray("EnableX=0") << false << true;
        QTest::newRow("yes") << none << QByteArray("EnableX=yes") << false << true;
        QTest::newRow("true") << none << QByteArray("EnableX=true") << false << true;
        QTest::newRow("Yes is off") << none << QByteArray("EnableX=Yes") << true << false;
        QTest::newRow("TRUE is off") << none << QByteArray("EnableX=TRUE") << true << false;
        QTest::newRow("-1 is off") << none << QByteArray("EnableX=-1") << true << false;
        QTest::newRow("2 is on") << none << QByteArray("EnableX=2") << false << true;
        QTest::newRow("0 is off") << none << QByteArray("EnableX=0") << true << false;
        QTest::newRow("other text is off") << none << QByteArray("EnableX=on") << true << false;
        QTest::newRow("absent key, default on") << none << QByteArray("EnableY=0") << true << true;
        QTest::newRow("absent key, default off") << none << QByteArray("EnableY=1") << false << false;
        QTest::newRow("missing file, default on") << none << QByteArray() << true << true;
        QTest::newRow("missing file, default off") << none << QByteArray() << false << false;
        QTest::newRow("empty file") << none << QByteArray("") << true << true;
        QTest::newRow("binary garbage") << none << QByteArray("\x00\xff\x01[[=\n\x80=", 10) << true
                                        << true;
        QTest::newRow("lines without keys") << none << QByteArray("[Functionality]\n=0\n\"EnableX\n[]\n") << true
                                          << true;
    }

    void switches()
    {
        QFETCH(QString, userValue);
        QFETCH(QByteArray, conf);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);

        const bool fileGiven = !conf.isNull();
        if (!userValue.isNull()) {
            setUserValue(QStringLiteral("Functionality"), QStringLiteral("EnableX"), userValue);
            setUserValue(QStringLiteral("DebugFeatures"), QStringLiteral("EnableX"), userValue);
        }
        if (fileGiven) {
            // A data row's lines go into both sections (the garbage rows as they are).
            const bool plain = conf.startsWith("Enable");
            writeFile(m_work.filePath(QStringLiteral("ZEB.conf")),
                      plain ? "[Functionality]\n" + conf + "\n[DebugFeatures]\n" + conf + "\n" : conf);
        }

        QCOMPARE(ZebCommonLib::hasFunctionality(QStringLiteral("EnableX"), defaultValue), expected);
        QCOMPARE(ZebCommonLib::hasDebugFeature(QStringLiteral("EnableX"), defaultValue), expected);
    }

    void confStringAndValues()
    {
        writeFile(m_work.filePath(QStringLiteral("ZEB.conf")),
                  "[Appearance]\nStyle=fusion\n[DebugFeatures]\nRuntimeCycleTime=50\n");
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", true),
                 QStringLiteral("fusion"));
        setUserValue(QStringLiteral("Appearance"), QStringLiteral("Style"), QStringLiteral("plastique"));
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", true),
                 QStringLiteral("plastique"));
        QCOMPARE(ZebCommonLib::confString("Appearance", "Style", "windowsvista", false),
                 QStringLiteral("fusion"));
        QCOMPARE(ZebCommonLib::confString("Appearance", "Missing", "windowsvista", true),
                 QStringLiteral("windowsvista"));

        QCOMPARE(ZebCommonLib::debugFeatureValue("RuntimeCycleTime", 100).toInt(), 50);
        QCOMPARE(ZebCommonLib::debugFeatureValue("valueRecorderCycleLowerLimit", "1.0").toString(),
                 QStringLiteral("1.0"));

        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("de"));
        ZebCommonLib::setUserValue("Settings", "Language", "en");
        ZebCommonLib::setUserValue("Settings", "Count", 7);
        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("en"));
        QCOMPARE(ZebCommonLib::userValue("Settings", "Count").toString(), QStringLiteral("7"));
        QCOMPARE(ZebCommonLib::userSettingsFilePath(), QoxSettings().fileName());
    }

    void unwritableSettingsGiveDefaults()
    {
        // A settings folder below a plain file can never be made, not even by root.
        QTemporaryDir blocked;
        writeFile(blocked.filePath(QStringLiteral("file")), "x");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           blocked.filePath(QStringLiteral("file/config")));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### cannot write the settings file"));
        ZebCommonLib::setUserValue("Settings", "Language", "en");
        QCOMPARE(ZebCommonLib::userValue("Settings", "Language", "de").toString(), QStringLiteral("de"));
        QCOMPARE(ZebCommonLib::hasFunctionality("EnableX", true), true);

        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }

    void editions_data()
    {
        QTest::addColumn<QVariant>("ident");
        QTest::addColumn<bool>("quelb");
        QTest::addColumn<bool>("pnx");
        QTest::addColumn<bool>("q5");
        QTest::addColumn<QString>("toolVersion");

        QTest::newRow("no property") << QVariant() << false << false << false << "2.0.0";
        QTest::newRow("Quelb") << QVariant("ZEB-1190") << true << false << false << "2.0.0";
        QTest::newRow("Pnx") << QVariant("ZEB-2281") << false << true << false << "1.0.132 Beta";
        QTest::newRow("Q5") << QVariant("ZEB-3372") << false << false << true << "1.0.111 Beta";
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
        QTest::newRow("1.0.132 beta") << quint32(0x01008463) << "1.0.132 Beta";
        QTest::newRow("2.0.0") << quint32(0x02000000) << "2.0.0";
        QTest::newRow("other letter not shown") << quint32(0x01020362) << "1.2.3";
        QTest::newRow("high byte unsigned") << quint32(0xff00ff63) << "255.0.255 Beta";
    }

    void versionTexts()
    {
        QFETCH(quint32, word);
        QFETCH(QString, text);
        QCOMPARE(ZebCommonLib::versionText(word), text);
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
    }

    void curveDesigner()
    {
        QFETCH(bool, setLocation);
        QFETCH(bool, programThere);
        QFETCH(bool, installed);
        QTemporaryDir location;
        if (setLocation)
            writeFile(m_work.filePath(QStringLiteral("ZEB.conf")),
                      "[CurveDesigner]\nInstallLocation=" + location.path().toUtf8() + "\n");
        if (programThere)
            writeFile(location.filePath(QStringLiteral("ZEB-CurveDesigner")), "#!/bin/sh\n");
        QCOMPARE(ZebCommonLib::isCurveDesignerInstalled(), installed);
    }

    void pixmaps()
    {
        const QImage unknown = ZebCommonLib::flagPixmap(QStringLiteral("Unknown")).toImage();
        QVERIFY(!unknown.isNull());
        QVERIFY(!ZebCommonLib::flagPixmap(QStringLiteral("Germany")).isNull());
        QVERIFY(ZebCommonLib::flagPixmap(QStringLiteral("Germany")).toImage() != unknown);
        QCOMPARE(ZebCommonLib::flagPixmap(QStringLiteral("Atlantis")).toImage(), unknown);

        QPixmap source(10, 10);
        source.fill(Qt::blue);
        const QImage framed =
            ZebCommonLib::borderedPixmap(source, QSize(47, 32), QColor(0xc0, 0xc0, 0xc0)).toImage();
        QCOMPARE(framed.size(), QSize(47, 32));
        for (const QPoint &edge : {QPoint(0, 0), QPoint(46, 31), QPoint(0, 16), QPoint(23, 31)})
            QCOMPARE(QColor(framed.pixel(edge)), QColor(0xc0, 0xc0, 0xc0));
        for (const QPoint &inner : {QPoint(1, 1), QPoint(45, 30), QPoint(23, 16)})
            QCOMPARE(QColor(framed.pixel(inner)), QColor(Qt::blue));
    }
};

ZEB_TEST_CLASS(TestZebConfig)
#include "tst_zebconfig.moc"
