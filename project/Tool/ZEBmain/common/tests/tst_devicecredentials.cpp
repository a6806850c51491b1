/*
 * Checks the device logins twice in one process: first the built-in defaults, then the values of a
 * ZEB.conf written into the working folder. The current directory is moved to an empty temporary
 * folder for this, so the order matters: the defaults can be seen only before the file exists.
 */
#include "zebtest.h"

#include "devicecredentials.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The device logins come from "Security" of the tool configuration, with
// their defaults compiled in.
class TestDeviceCredentials : public QObject
{
    Q_OBJECT

private slots:
    void fileServiceLogin()
    {
        // A file beside the executable wins over the one in the working folder, so neither the
        // defaults nor the written values could be relied on.
        if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QLatin1String("/ZEB.conf")))
            QSKIP("a ZEB.conf beside the test program hides the working folder's");
        QTemporaryDir work;
        // The current directory belongs to the whole process, so it is remembered here and put
        // back at the end.
        const QString oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));

        QCOMPARE(DeviceCredentials::fileServiceUser(), QStringLiteral("ZEB"));
        QCOMPARE(DeviceCredentials::fileServicePassword(), QStringLiteral("1207436981"));
        QCOMPARE(DeviceCredentials::ftpUser(), QStringLiteral("root"));
        QCOMPARE(DeviceCredentials::ftpPassword(), QStringLiteral("mqe7k%Ws"));
        QCOMPARE(DeviceCredentials::ftpPort(), quint16(21));
        QCOMPARE(DeviceCredentials::valueRecorderPassword(), QStringLiteral("3518902467"));
        QCOMPARE(DeviceCredentials::tmpPassword(), QStringLiteral("7264013985"));
        QCOMPARE(DeviceCredentials::valueRecorderUser(), QStringLiteral("ValueRecorder"));
        QCOMPARE(DeviceCredentials::dataLoggerFtpUser(), QStringLiteral("tool"));
        QCOMPARE(DeviceCredentials::dataLoggerFtpPassword(), QStringLiteral("604173"));

        QFile conf(work.filePath("ZEB.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Each value differs from its default, so a key that is not read shows up as a failed
        // comparison.
        conf.write("[Security]\nFileServiceUser=service\nFileServicePassword=s3cret\n"
                   "FtpUser=ftpuser\nFtpPassword=ftps3cret\nFtpPort=2121\n"
                   "ValueRecorderPassword=1111111111\nTmpPassword=2222222222\n"
                   "ValueRecorderUser=recorder\nDataLoggerFtpUser=logger\nDataLoggerFtpPassword=123456\n");
        // Closing flushes the text to disk before the next lookups read it.
        conf.close();
        // The same calls must now give new values without a restart, so results of the first round
        // may not be kept.
        QCOMPARE(DeviceCredentials::fileServiceUser(), QStringLiteral("service"));
        QCOMPARE(DeviceCredentials::fileServicePassword(), QStringLiteral("s3cret"));
        QCOMPARE(DeviceCredentials::ftpUser(), QStringLiteral("ftpuser"));
        QCOMPARE(DeviceCredentials::ftpPassword(), QStringLiteral("ftps3cret"));
        QCOMPARE(DeviceCredentials::ftpPort(), quint16(2121));
        QCOMPARE(DeviceCredentials::valueRecorderPassword(), QStringLiteral("1111111111"));
        QCOMPARE(DeviceCredentials::tmpPassword(), QStringLiteral("2222222222"));
        QCOMPARE(DeviceCredentials::valueRecorderUser(), QStringLiteral("recorder"));
        QCOMPARE(DeviceCredentials::dataLoggerFtpUser(), QStringLiteral("logger"));
        QCOMPARE(DeviceCredentials::dataLoggerFtpPassword(), QStringLiteral("123456"));
        QDir::setCurrent(oldCurrent);
    }
};

ZEB_TEST_CLASS(TestDeviceCredentials)
#include "tst_devicecredentials.moc"
