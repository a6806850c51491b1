// The data logger worked as a new user works it, against the tool's own
// simulated device, under the real pointer of a private Xvfb: a private
// server of its own, so that its device run has the child's whole time.

#include "apphostrun.h"
#include "zebtest.h"

#include <QtTest>

// Runs on Xvfb only, started by TestDataLoggerRoadOnXvfb.
class TestDataLoggerRoad : public QObject
{
    Q_OBJECT

private slots:
    // The device's recording listed with "Daten vom Gerät", opened, its
    // channel shown, saved to a file named in the save dialog; the
    // window's close clearing the command's tick.
    void dataLogger() { QVERIFY(AppHostRun::run(QStringLiteral("TestDataLoggerUserRoad"), QStringLiteral("de"))); }
};

class TestDataLoggerRoadOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestDataLoggerRoad"))); }
};

ZEB_NAMED_TEST_CLASS(TestDataLoggerRoad)
ZEB_TEST_CLASS(TestDataLoggerRoadOnXvfb)
#include "tst_dataloggerroad.moc"
