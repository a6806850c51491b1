#include "zebtest.h"

#include "runtimetestfolders.h"
#include "timelogger.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace {

QString peer(const QStringList &arguments)
{
    return runPeer(QStringLiteral("python3"), QStringList{QStringLiteral(RECORDER_PEER)} + arguments);
}

// One cycle's bracket as the runtime cycle takes it.
void cycle(TimeLogger *logger)
{
    logger->lock(true);
    logger->stamp();
    logger->stamp();
    logger->lock(false);
}

} // namespace

// The logger is one per process: its first test runs before any start.
class TestTimeLogger : public QObject
{
    Q_OBJECT

private slots:
    void saveBeforeStart()
    {
        QTemporaryDir dir;
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(dir.path());
        logger->setFileNumber(4);
        cycle(logger);
        QCOMPARE(logger->count(), 0);
        QVERIFY(!logger->save());
        QVERIFY(!QFile::exists(dir.filePath("4a.qtl")));
    }

    void filePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("path");
        QTest::newRow("C:/data, 1") << "C:/data" << 1 << "C:/data/1a.qtl";
        QTest::newRow("identity 2") << "/tmp/x" << 2 << "/tmp/x/2a.qtl";
        QTest::newRow("no folder") << "" << 1 << "";
    }

    void filePath()
    {
        QFETCH(QString, folder);
        QFETCH(int, number);
        QFETCH(QString, path);
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(folder);
        logger->setFileNumber(number);
        QCOMPARE(logger->filePath(), path);
    }

    // Right after a start: the header alone, count 0, start time now.
    void saveAfterStart()
    {
        QTemporaryDir dir;
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(dir.path());
        logger->setFileNumber(1);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        logger->start();
        QVERIFY(logger->save());
        const QStringList fields = peer({"qtl", dir.filePath("1a.qtl")}).split(' ');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields.at(0), QStringLiteral("16"));
        QVERIFY(fields.at(1).toLongLong() >= before);
        QVERIFY(fields.at(1).toLongLong() <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(fields.at(2), QStringLiteral("0"));
    }

    // 10 000 cycles fill the buffer; further stamps are dropped. The save is
    // a snapshot: recording goes on, and a new start begins anew.
    void fullBuffer()
    {
        QTemporaryDir dir;
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(dir.path());
        logger->setFileNumber(2);
        logger->start();
        for (int i = 0; i < 3; ++i)
            cycle(logger);
        QVERIFY(logger->save());
        QCOMPARE(peer({"qtl", dir.filePath("2a.qtl")}).section(' ', 2), QStringLiteral("6 6 rising"));
        for (int i = 3; i < 10001; ++i)
            cycle(logger);
        QCOMPARE(logger->count(), 20000);
        QVERIFY(logger->save());
        QCOMPARE(QFileInfo(dir.filePath("2a.qtl")).size(), qint64(160016));
        QCOMPARE(peer({"qtl", dir.filePath("2a.qtl")}).section(' ', 2), QStringLiteral("20000 20000 rising"));
        logger->start();
        QCOMPARE(logger->count(), 0);
    }

    // While the cycle holds the lock, start and save give up after their
    // wait: the previous log stays as it was, and so do the stamps.
    void heldLock()
    {
        QTemporaryDir dir;
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(dir.path());
        logger->setFileNumber(3);
        logger->start();
        cycle(logger);
        QVERIFY(logger->save());
        const QByteArray previous = readTestFile(dir.filePath("3a.qtl"));
        QCOMPARE(previous.size(), 32);
        logger->setLockWait(50);
        logger->lock(true);
        logger->stamp();
        bool saved = true;
        std::thread server([&]() {
            saved = logger->save();
            logger->start();
        });
        server.join();
        logger->lock(false);
        logger->setLockWait(5000);
        QVERIFY(!saved);
        QCOMPARE(logger->count(), 3);
        QFile file(dir.filePath("3a.qtl"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), previous);
        // A folder that cannot take the file leaves nothing behind.
        logger->setFolder(dir.filePath("missing"));
        QVERIFY(!logger->save());
        logger->setFolder(QString());
        QVERIFY(!logger->save());
    }
};

ZEB_TEST_CLASS(TestTimeLogger)
#include "tst_timelogger.moc"
