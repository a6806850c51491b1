/*
 * Checks the folders QoxDir::path returns against Qt's own answers, and the interval logic of
 * QoxTimer against a real clock. The two test classes are independent of each other.
 */
#include "qoxdir.h"
#include "qoxtimer.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

class TestQoxDir : public QObject
{
    Q_OBJECT

private slots:
    void paths()
    {
        QCOMPARE(QoxDir::path(QoxDir::ApplicationDir), QCoreApplication::applicationDirPath());
        QCOMPARE(QoxDir::path(QoxDir::HomeDir), QDir::homePath());
        const QString appData = QoxDir::path(QoxDir::AppDataDir);
        QVERIFY(!appData.isEmpty());
        QVERIFY(!appData.contains(QLatin1Char('\\')));
        QCOMPARE(QoxDir::path(QoxDir::ApplicationDataDir),
                 appData + "/" + QCoreApplication::organizationName() + "/"
                     + QCoreApplication::applicationName());
        QCOMPARE(QoxDir::path(QoxDir::DocumentsDir),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // Numbers outside the known folders give an empty string.
        QCOMPARE(QoxDir::path(8), QString());
        QCOMPARE(QoxDir::path(-1), QString());
    }
};

class TestQoxTimer : public QObject
{
    Q_OBJECT

private slots:
    void intervals()
    {
        QoxTimer timer;
        QVERIFY(timer.elapsed(0));
        QVERIFY(!timer.elapsed(100000));
        // After preset() the next query succeeds however long its interval is, and that success
        // starts a new interval.
        timer.preset();
        QVERIFY(timer.elapsed(100000));
        QVERIFY(!timer.elapsed(100000)); // a new interval started

        timer.reset();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!timer.elapsed(50));
        // A successful elapsed() restarts the interval, so a second evaluation would be false
        // without this latch.
        bool fired = false; // QTRY_ evaluates again once true
        QTRY_VERIFY_WITH_TIMEOUT((fired = fired || timer.elapsed(50)), 2000);
        // The clock starts just after the reset and counts whole milliseconds, hence 49 and not
        // 50.
        QVERIFY(clock.elapsed() >= 49);
        QVERIFY(!timer.elapsed(50));
    }
};

ZEB_TEST_CLASS(TestQoxDir)
ZEB_TEST_CLASS(TestQoxTimer)
#include "tst_qoxdir.moc"
