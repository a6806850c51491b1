/*
 * Checks the per-process temporary folder of ZebCommonLib on the real file system: how it is
 * named, created, cleaned and, once its process is gone, removed. The tests plant links, files and
 * folders under the expected name, call the library, then look at what is left on disk. Files
 * named "precious" in a separate victim folder show whether a deletion has followed a link. The
 * tests share the one path that belongs to this process number, so it is cleared before and after
 * each test and data row.
 */
#include "zebtest.h"

#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

class TestTempPath : public QObject
{
    Q_OBJECT

private:
    // Builds the name independently of the library. It is computed on each call, because
    // QDir::tempPath() follows TMPDIR.
    static QString expectedPath()
    {
        return QStringLiteral("%1/Quelb-ZEB-%2").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid());
    }

    // The first call deals with a real folder, the second with a plain file or link under the same
    // name, which rmdir would not remove.
    static void removeAll() { QDir(expectedPath()).removeRecursively(); QFile::remove(expectedPath()); }

private slots:
    void init() { removeAll(); }
    void cleanup() { removeAll(); }

    void createPrivateFolder()
    {
        QCOMPARE(ZebCommonLib::tempPath(), expectedPath());
        // Asking for the path must not create the folder; that is left to createTempPath().
        QVERIFY(!QFileInfo::exists(expectedPath()));
        QCOMPARE(ZebCommonLib::createTempPath(), expectedPath());
        struct stat st;
        // lstat() does not follow links, so a link to a folder would fail the S_ISDIR check below.
        QCOMPARE(::lstat(QFile::encodeName(expectedPath()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
        // A second call must accept the folder that the first one made and return the same path.
        QCOMPARE(ZebCommonLib::createTempPath(), expectedPath());
    }

    void cleanLeavesSubfolders()
    {
        const QString path = ZebCommonLib::createTempPath();
        QDir dir(path);
        for (const char *name : {"a.png", ".hidden", "Manual.html"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        ZebCommonLib::cleanTempPath();
        // QDir::Hidden is needed here, otherwise a surviving ".hidden" would go unnoticed.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"sub"});

        QVERIFY(dir.rmdir(QStringLiteral("sub")));
        // With the subfolder gone nothing holds the folder any more, so this second cleaning
        // removes the folder itself.
        ZebCommonLib::cleanTempPath();
        QVERIFY(!QFileInfo::exists(path));
    }

    void foreignFolderIsNeitherUsedNorCleaned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink to another folder") << "symlink";
        QTest::newRow("plain file") << "file";
        // Giving a folder to another user takes root rights, so the row exists only then.
        if (::geteuid() == 0)
            QTest::newRow("folder of another user") << "foreign";
    }

    void foreignFolderIsNeitherUsedNorCleaned()
    {
        QFETCH(QString, kind);
        QTemporaryDir victim;
        const QString precious = victim.filePath(QStringLiteral("precious"));
        // Opening for writing creates the empty file; the temporary QFile closes it at the end of
        // the statement.
        QFile(precious).open(QIODevice::WriteOnly);

        const QByteArray path = QFile::encodeName(expectedPath());
        if (kind == QLatin1String("symlink")) {
            QCOMPARE(::symlink(QFile::encodeName(victim.path()).constData(), path.constData()), 0);
        } else if (kind == QLatin1String("file")) {
            QFile(expectedPath()).open(QIODevice::WriteOnly);
        } else {
            QVERIFY(QDir().mkdir(expectedPath()));
            QFile(expectedPath() + QLatin1String("/precious")).open(QIODevice::WriteOnly);
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }

        // An ignored message covers one occurrence and must really arrive, so each of the two
        // calls needs its own line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a folder of this user"));
        QVERIFY(ZebCommonLib::createTempPath().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a folder of this user"));
        QVERIFY(ZebCommonLib::tempPath().isEmpty());
        ZebCommonLib::cleanTempPath();
        QVERIFY(QFileInfo::exists(precious));
        // QFileInfo::exists() follows links: in the symlink row both the link and the victim
        // folder must still be there.
        QVERIFY(QFileInfo::exists(expectedPath()));
        if (kind == QLatin1String("foreign"))
            QVERIFY(QFileInfo::exists(expectedPath() + QLatin1String("/precious")));
    }

    // Folders that earlier runs left in the temporary folder: only this
    // user's own folders of processes that are gone are removed.
    void staleFoldersAreRemoved_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("own folder of a finished process") << "dead" << true;
        QTest::newRow("with subfolders and a link out") << "deadDeep" << true;
        QTest::newRow("own folder of a running process") << "alive" << false;
        QTest::newRow("this run's folder") << "self" << false;
        QTest::newRow("link named like a stale folder") << "link" << false;
        QTest::newRow("file named like a stale folder") << "file" << false;
        QTest::newRow("name without a process number") << "name" << false;
        if (::geteuid() == 0)
            QTest::newRow("another user's folder of a finished process") << "foreign" << false;
    }

    void staleFoldersAreRemoved()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);

        // Both folders are created before TMPDIR changes, so the victim lies outside the folder
        // that is searched for stale entries.
        QTemporaryDir tmp;
        QTemporaryDir victim;
        const QString precious = victim.filePath(QStringLiteral("precious"));
        QFile(precious).open(QIODevice::WriteOnly);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));

        // A process that has ended and been reaped: its number is free.
        QProcess ended;
        ended.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
        QVERIFY(ended.waitForStarted());
        // The number has to be read while the process is known to QProcess; after the end
        // processId() returns 0.
        qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // Signal 0 sends nothing and only tests whether the number is in use.
        QVERIFY(pid > 0 && ::kill(pid_t(pid), 0) != 0);
        if (kind == QLatin1String("alive"))
            pid = ::getppid();
        else if (kind == QLatin1String("self"))
            pid = QCoreApplication::applicationPid();
        QString path = QStringLiteral("%1/Quelb-ZEB-%2").arg(tmp.path()).arg(pid);
        // The "x" before the number is the one thing that sets this name apart from a removable
        // one.
        if (kind == QLatin1String("name"))
            path = tmp.filePath(QStringLiteral("Quelb-ZEB-x%1").arg(pid));
        const QByteArray name = QFile::encodeName(path);

        if (kind == QLatin1String("link")) {
            QCOMPARE(::symlink(QFile::encodeName(victim.path()).constData(), name.constData()), 0);
        } else if (kind == QLatin1String("file")) {
            QFile(path).open(QIODevice::WriteOnly);
        } else {
            QVERIFY(QDir().mkdir(path));
            QFile(path + QLatin1String("/left.png")).open(QIODevice::WriteOnly);
            if (kind == QLatin1String("deadDeep")) {
                QVERIFY(QDir().mkpath(path + QLatin1String("/sub/deeper")));
                QFile(path + QLatin1String("/sub/deeper/x")).open(QIODevice::WriteOnly);
                // The link leads to the victim folder: removal has to delete the link and leave
                // its target alone.
                QVERIFY(QFile::link(victim.path(), path + QLatin1String("/sub/out")));
            }
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        }

        const int count = ZebCommonLib::removeStaleTempPaths();
        // TMPDIR is restored before the comparisons, since a failing QCOMPARE returns at once and
        // would leave it changed for later tests. A null oldTmp means the variable was not set,
        // which differs from empty, hence the unset.
        qputenv("TMPDIR", oldTmp);
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");

        QCOMPARE(count, removed ? 1 : 0);
        struct stat st;
        // lstat() looks at the entry itself, so the planted link counts as present whatever its
        // target is.
        QCOMPARE(::lstat(name.constData(), &st) == 0, !removed);
        QVERIFY(QFileInfo::exists(precious));
    }
};

ZEB_TEST_CLASS(TestTempPath)
#include "tst_temppath.moc"
