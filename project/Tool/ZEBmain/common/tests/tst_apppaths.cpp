/*
 * Checks how paths are joined, which folders StandardPaths and APath report, and how APath creates
 * and removes trees on the real file system. HOME points to a temporary folder from initTestCase()
 * until cleanupTestCase(), so a home folder created in between lands there. The removal tests
 * build their trees in temporary folders of their own. setImmutable() serves the case where they
 * run as root, whom folder permissions do not stop.
 */
#include "zebtest.h"

#include "apath.h"
#include "standardpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Reads the inode flags, changes one bit and writes the set back, so the other flags survive.
// False means the file could not be opened or one of the two ioctl calls failed.
bool setImmutable(const QString &path, bool on)
{
    // Read-only access is enough for these calls, and an immutable file could not be opened for
    // writing to clear its flag.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

class TestAppPaths : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;

private slots:
    void initTestCase()
    {
        // Downloads and the other home folders are made inside the test's own folder.
        QVERIFY(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void cleanupTestCase() { qputenv("HOME", m_oldHome); }

    // An empty side must add no separator, yet backslashes still become slashes: "a\b" with ""
    // gives "a/b".
    void concat_data()
    {
        QTest::addColumn<QString>("path1");
        QTest::addColumn<QString>("path2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslashes") << "C:\\data" << "x" << "C:/data/x";
        QTest::newRow("trailing slash") << "a/" << "b" << "a/b";
        QTest::newRow("first empty") << "" << "b" << "b";
        QTest::newRow("second empty") << "a\\b" << "" << "a/b";
    }

    void concat()
    {
        QFETCH(QString, path1);
        QFETCH(QString, path2);
        QFETCH(QString, expected);
        QCOMPARE(APath::concat(path1, path2), expected);
    }

    void locations()
    {
        QCOMPARE(StandardPaths::location(StandardPaths::ConfigLocation, false),
                 StandardPaths::location(StandardPaths::DataLocation, false));
        QCOMPARE(StandardPaths::location(StandardPaths::ExecutableLocation),
                 QCoreApplication::applicationDirPath());
        // Numbers without a folder give an empty string; the comparison does not tell null from
        // empty.
        QCOMPARE(StandardPaths::location(StandardPaths::StandardPath(0)), QString());
        QCOMPARE(StandardPaths::location(StandardPaths::StandardPath(15)), QString());

        const QString documents = StandardPaths::location(StandardPaths::DocumentsLocation);
        QCOMPARE(StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation),
                 documents + "/" + QCoreApplication::applicationName());
        QCOMPARE(APath::documentsDir(), documents + "/" + QCoreApplication::applicationName());
        QCOMPARE(APath::programDataDir(),
                 StandardPaths::location(StandardPaths::CommonAppDataLocation));
        QVERIFY(APath::programDataDir().endsWith("/" + QCoreApplication::applicationName()));
        // The process id keeps running instances apart: /tmp, a program called tool and process
        // 321 give /tmp/tool#321.
        QCOMPARE(APath::applicationTempDir(),
                 QStringLiteral("%1/%2#%3").arg(QDir::tempPath(), QCoreApplication::applicationName())
                     .arg(QCoreApplication::applicationPid()));
        QVERIFY(!APath::configDir().isEmpty());
        QCOMPARE(APath::localConfigDir(), APath::configDir()); // no "Roaming" here
    }

    void downloadsCreatedOnRequest()
    {
        const QString downloads = m_home.filePath(QStringLiteral("Downloads"));
        // The call without creation comes first, because the next check needs the folder to be
        // still absent.
        QCOMPARE(StandardPaths::location(StandardPaths::DownloadsLocation, false), downloads);
        QVERIFY(!QFileInfo::exists(downloads));
        QCOMPARE(StandardPaths::location(StandardPaths::DownloadsLocation, true), downloads);
        QVERIFY(QFileInfo(downloads).isDir());
    }

    void removeTree()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("tree"));
        QVERIFY(APath::create(root + "/a/b"));
        // The unnamed QFile is closed at the end of the statement and leaves an empty file behind.
        QFile(root + "/a/b/file").open(QIODevice::WriteOnly);
        // Qt's folder listings leave hidden entries out unless asked for them, and one left behind
        // would keep the root from being removed.
        QFile(root + "/.hidden").open(QIODevice::WriteOnly);

        // A link to an outside folder goes, the folder and its files stay.
        QTemporaryDir outside;
        QFile(outside.filePath("keep")).open(QIODevice::WriteOnly);
        QCOMPARE(::symlink(QFile::encodeName(outside.path()).constData(),
                           QFile::encodeName(root + "/link").constData()),
                 0);

        QVERIFY(APath::remove(root));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFileInfo::exists(outside.filePath("keep")));
        QVERIFY(APath::remove(root)); // already gone
    }

    void removeStopsAtAnEntryThatCannotGo()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("tree"));
        QVERIFY(APath::create(root + "/locked"));
        const QString stuck = root + "/locked/file";
        QFile(stuck).open(QIODevice::WriteOnly);
        // Root may delete anything but an immutable file; others are stopped
        // by a folder without write access.
        const bool immutable = ::geteuid() == 0;
        if (immutable) {
            if (!setImmutable(stuck, true))
                QSKIP("the file system has no immutable flag");
        } else {
            // Read and execute rights let the folder be listed and entered, but unlinking an entry
            // needs write access to the folder.
            QFile::setPermissions(root + "/locked", QFile::ReadOwner | QFile::ExeOwner);
        }

        // Both results are stored before they are checked, because a failing QVERIFY leaves the
        // function at once and the locked entry would then keep the temporary folder from being
        // deleted.
        const bool removed = APath::remove(root);
        const bool kept = QFileInfo::exists(stuck);
        if (immutable)
            setImmutable(stuck, false);
        else
            QFile::setPermissions(root + "/locked",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!removed);
        QVERIFY(kept);
        QVERIFY(QFileInfo::exists(root));
    }
};

ZEB_TEST_CLASS(TestAppPaths)
#include "tst_apppaths.moc"
