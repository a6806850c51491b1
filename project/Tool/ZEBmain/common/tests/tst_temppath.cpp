#include "zebtest.h"

#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

class TestTempPath : public QObject
{
    Q_OBJECT

private:
    static QString expectedPath()
    {
        return QStringLiteral("%1/Quelb-ZEB-%2").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid());
    }

    static void removeAll() { QDir(expectedPath()).removeRecursively(); QFile::remove(expectedPath()); }

private slots:
    void init() { removeAll(); }
    void cleanup() { removeAll(); }

    void createPrivateFolder()
    {
        QCOMPARE(ZebCommonLib::tempPath(), expectedPath());
        QVERIFY(!QFileInfo::exists(expectedPath()));
        QCOMPARE(ZebCommonLib::createTempPath(), expectedPath());
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(expectedPath()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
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
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"sub"});

        QVERIFY(dir.rmdir(QStringLiteral("sub")));
        ZebCommonLib::cleanTempPath();
        QVERIFY(!QFileInfo::exists(path));
    }

    void foreignFolderIsNeitherUsedNorCleaned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink to another folder") << "symlink";
        QTest::newRow("plain file") << "file";
        if (::geteuid() == 0)
            QTest::newRow("folder of another user") << "foreign";
    }

    void foreignFolderIsNeitherUsedNorCleaned()
    {
        QFETCH(QString, kind);
        QTemporaryDir victim;
        const QString precious = victim.filePath(QStringLiteral("precious"));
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

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a folder of this user"));
        QVERIFY(ZebCommonLib::createTempPath().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a folder of this user"));
        QVERIFY(ZebCommonLib::tempPath().isEmpty());
        ZebCommonLib::cleanTempPath();
        QVERIFY(QFileInfo::exists(precious));
        QVERIFY(QFileInfo::exists(expectedPath()));
        if (kind == QLatin1String("foreign"))
            QVERIFY(QFileInfo::exists(expectedPath() + QLatin1String("/precious")));
    }
};

ZEB_TEST_CLASS(TestTempPath)
#include "tst_temppath.moc"
