// The online trend worked as a new user works it, against the tool's own
// simulated device, under the real pointer of a private Xvfb: a test of its
// own (ctest ZEBmainOnlineTrend), so its device run does not lengthen the
// other user roads.

#include "apphostrun.h"
#include "zebtest.h"

#include <QtTest>

// Runs on Xvfb only, started by TestOnlineTrendRoadOnXvfb.
class TestOnlineTrendRoad : public QObject
{
    Q_OBJECT

private slots:
    // The chain project sent to the device, two values watched online,
    // their curve growing by a point per tick; the frozen trend zoomed with
    // a dragged rectangle and out again with "Zoom zurück".
    void onlineTrend() { QVERIFY(AppHostRun::run(QStringLiteral("TestOnlineTrendUserRoad"), QStringLiteral("de"))); }
};

class TestOnlineTrendRoadOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestOnlineTrendRoad"))); }
};

ZEB_NAMED_TEST_CLASS(TestOnlineTrendRoad)
ZEB_NAMED_TEST_CLASS(TestOnlineTrendRoadOnXvfb)
#include "tst_onlinetrendroad.moc"
