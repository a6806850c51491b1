// The block screens on the whole device with real ALARML, TREND and QM71_2
// blocks: a user screen's button opens the block's screen, touches sent to
// the display server operate it, a pymodbus peer reads the block's values
// through the online map. The blocks' inputs stay unconnected: no alarm
// comes, the trend records zeros and the redox block reports no signal.
// Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "hmialarmstate.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenalarm.h"
#include "hmiautoscreenqm71_2.h"
#include "hmiautoscreentrend.h"
#include "hmilabel.h"
#include "hmimainwindow2.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "timescaledraw.h"
#include "zebtest.h"

#include <qwt_plot_curve.h>

#include <QStandardPaths>

using namespace HmiLib2;

class TestBlockScreensEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    void alarmList()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenAlarm::BlockType, QStringLiteral("A1")}}, {QStringLiteral("BlocksLimit")}));
        const int instance = run.instance(HmiAutoScreenAlarm::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenAlarm::BlockType);
        QVERIFY(qobject_cast<HmiAutoScreenAlarm *>(screen));
        QCOMPARE(screen->instance(), instance);
        QCOMPARE(screen->findChildren<HmiAlarmState *>().size(), 4);
        // No alarm: state 0 in the block, and a touched line asks nothing.
        QCOMPARE(run.readValue(instance, QStringLiteral("s0s")), 0.0);
        QVERIFY(run.click(screen->findChild<HmiAlarmState *>(QStringLiteral("alarm0"))));
        QTest::qWait(300);
        QVERIFY(screen);
        QVERIFY(!screen->findChild<HmiMessageBox *>());
        QCOMPARE(run.readValue(instance, QStringLiteral("s4s")), 0.0);
    }

    void trend()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenTrend::BlockType, QStringLiteral("T1")}}, {QStringLiteral("BlocksExtra")}));
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenTrend::BlockType);
        auto *trend = qobject_cast<HmiAutoScreenTrend *>(screen);
        QVERIFY(trend);
        // The block records once a second by default: its samples reach the curves.
        QTRY_VERIFY_WITH_TIMEOUT(trend->curve(0)->dataSize() >= 2, 15000);
        QVERIFY(trend->lastCounter() >= int(trend->curve(0)->dataSize()));
        QVERIFY(trend->timeScaleDraw()->baseTime() != QTime(0, 0) || trend->lastCounter() > 0);
    }

    void redox()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenQM71_2::BlockType, QStringLiteral("R1")}}, {QStringLiteral("BlocksExtra")}));
        const int instance = run.instance(HmiAutoScreenQM71_2::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenQM71_2::BlockType);
        QVERIFY(qobject_cast<HmiAutoScreenQM71_2 *>(screen));

        // The test solution entered on the pad reaches orpBuffer.
        QVERIFY(run.click(screen->findChild<HmiPictureButton *>(QStringLiteral("btnTestSolution"))));
        QPointer<HmiNumPad> pad;
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiNumPad *>()), 5000);
        QVERIFY(run.click(DeviceScreenRun::padKey(pad, QStringLiteral("DEL"))));
        for (const QString &key : {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("5")})
            QVERIFY(run.click(DeviceScreenRun::padKey(pad, key)));
        QTRY_COMPARE_WITH_TIMEOUT(pad->text(), QStringLiteral("225"), 5000);
        QVERIFY(run.click(DeviceScreenRun::padKey(pad, QStringLiteral("OK"))));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("p1s")), 225.0, 10000);

        // The unconnected input: saving the offset meets the block's "no signal".
        auto *message = screen->page(0)->findChild<HmiLabel *>(QStringLiteral("message"));
        QVERIFY(run.click(screen->findChild<HmiPictureButton *>(QStringLiteral("btnSaveOffset"))));
        QTRY_VERIFY_WITH_TIMEOUT(!message->isHidden(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("Keine Verbindung am\nEingang 'mAmp' erkannt."),
                                  5000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s3s")), 8.0);
        // voltage at 0 mA is -2250 mV; the offset found is written back.
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s1s")), -2475.0, 10000);
    }
};

class TestBlockScreensEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestBlockScreensEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestBlockScreensEndToEnd)
ZEB_TEST_CLASS(TestBlockScreensEndToEndOnXvfb)

#include "tst_blockscreensendtoend.moc"
