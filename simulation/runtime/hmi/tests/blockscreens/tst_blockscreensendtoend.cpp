// The block screens on the whole device with real ALARML, TREND and QM71_2
// blocks: a user screen's button opens the block's screen, touches sent to
// the display server operate it, a pymodbus peer reads the block's values
// through the online map; constant blocks drive the alarm and the redox
// input, their parameters written as the display writes values.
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
#include "hmirequests.h"
#include "hmipicturebutton.h"
#include "timescaledraw.h"
#include "zebtest.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QElapsedTimer>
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
        // A constant digital value drives the first alarm.
        constexpr int DigitalConstant = 136;
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenAlarm::BlockType, QStringLiteral("A1")}, {DigitalConstant, QStringLiteral("D1")}},
                          {QStringLiteral("BlocksLimit"), QStringLiteral("BlocksExtra")}, {{1, 0, 0, 0, true}}));
        const int instance = run.instance(HmiAutoScreenAlarm::BlockType);
        const int source = run.instance(DigitalConstant);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenAlarm::BlockType);
        QVERIFY(qobject_cast<HmiAutoScreenAlarm *>(screen));
        QCOMPARE(screen->instance(), instance);
        auto *line = screen->findChild<HmiAlarmState *>(QStringLiteral("alarm0"));
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("Text 1"));

        // No alarm (without acknowledgement it just goes): a touched line asks nothing.
        QVERIFY(hmiWriteValue(source, QStringLiteral("p0e"), 0));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s0s")), 0.0, 10000);
        QVERIFY(run.click(line));
        QTest::qWait(300);
        QVERIFY(!screen->findChild<HmiMessageBox *>());

        // The alarm comes and goes; with acknowledgement on it waits.
        QVERIFY(hmiWriteValue(instance, QStringLiteral("p4e"), 1));
        QVERIFY(hmiWriteValue(source, QStringLiteral("p0e"), 1));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s0s")), 2.0, 10000);
        QVERIFY(hmiWriteValue(source, QStringLiteral("p0e"), 0));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s0s")), 1.0, 10000);

        // Acknowledged on its line: the block clears it.
        QPointer<HmiMessageBox> box;
        QElapsedTimer timer;
        timer.start();
        while (!box && timer.elapsed() < 10000) {
            QVERIFY(run.click(line));
            QTest::qWait(200);
            box = screen->findChild<HmiMessageBox *>();
        }
        QVERIFY(box);
        HmiPictureButton *yes = nullptr;
        for (HmiPictureButton *button : box->findChildren<HmiPictureButton *>()) {
            if (button->text() == QLatin1String("Ja"))
                yes = button;
        }
        QVERIFY(yes);
        QVERIFY(run.click(yes));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s0s")), 0.0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!box, 5000);
    }

    void trend()
    {
        // A constant analog value on the first channel.
        constexpr int AnalogConstant = 135;
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenTrend::BlockType, QStringLiteral("T1")}, {AnalogConstant, QStringLiteral("K1")}},
                          {QStringLiteral("BlocksExtra")}, {{1, 0, 0, 0}}));
        QVERIFY(hmiWriteValue(run.instance(AnalogConstant), QStringLiteral("p0f"), 42.0f));
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenTrend::BlockType);
        auto *trend = qobject_cast<HmiAutoScreenTrend *>(screen);
        QVERIFY(trend);
        // The block records once a second by default: its samples reach the curves.
        const auto lastValue = [trend](int channel) {
            QwtPlotCurve *curve = trend->curve(channel);
            return curve->dataSize() > 0 ? curve->sample(int(curve->dataSize()) - 1).y() : qQNaN();
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastValue(0), 42.0, 15000);
        QVERIFY(trend->lastCounter() >= int(trend->curve(0)->dataSize()));
        // The recording started today: the axis has its base time.
        QVERIFY(trend->timeScaleDraw()->baseTime() != QTime(0, 0));
        QCOMPARE(trend->plot()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 100.0);
    }

    void redox()
    {
        // 13.2 mA at the input: 225 mV.
        constexpr int AnalogConstant = 135;
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenQM71_2::BlockType, QStringLiteral("R1")}, {AnalogConstant, QStringLiteral("K1")}},
                          {QStringLiteral("BlocksExtra")}, {{1, 0, 0, 0}}));
        const int instance = run.instance(HmiAutoScreenQM71_2::BlockType);
        QVERIFY(hmiWriteValue(run.instance(AnalogConstant), QStringLiteral("p0f"), 13.2f));
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenQM71_2::BlockType);
        QVERIFY(qobject_cast<HmiAutoScreenQM71_2 *>(screen));
        QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<HmiLabel *>(QStringLiteral("voltage"))->text(),
                                  QStringLiteral("225 mV\t"), 5000);

        // The test solution entered on the pad reaches orpBuffer.
        QVERIFY(run.click(screen->findChild<HmiPictureButton *>(QStringLiteral("btnTestSolution"))));
        QPointer<HmiNumPad> pad;
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiNumPad *>()), 5000);
        QVERIFY(run.click(DeviceScreenRun::padKey(pad, QStringLiteral("DEL"))));
        for (const QString &key : {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0")})
            QVERIFY(run.click(DeviceScreenRun::padKey(pad, key)));
        QTRY_COMPARE_WITH_TIMEOUT(pad->text(), QStringLiteral("200"), 5000);
        QVERIFY(run.click(DeviceScreenRun::padKey(pad, QStringLiteral("OK"))));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("p1s")), 200.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<HmiLabel *>(QStringLiteral("offset"))->text(),
                                  QStringLiteral("25 mV\t"), 5000);

        // Saved: the block takes the offset found into its parameter and
        // answers; the screen's message goes with the answer.
        auto *message = screen->page(0)->findChild<HmiLabel *>(QStringLiteral("message"));
        QVERIFY(run.click(screen->findChild<HmiPictureButton *>(QStringLiteral("btnSaveOffset"))));
        QTRY_VERIFY_WITH_TIMEOUT(!message->isHidden(), 5000);
        QCOMPARE(message->text(), QStringLiteral("Offset gesichert."));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("p2s")), 25.0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(message->isHidden(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s3s")), 0.0, 10000);
    }

    void redoxWithoutSignal()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenQM71_2::BlockType, QStringLiteral("R1")}}, {QStringLiteral("BlocksExtra")}));
        const int instance = run.instance(HmiAutoScreenQM71_2::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenQM71_2::BlockType);
        QVERIFY(qobject_cast<HmiAutoScreenQM71_2 *>(screen));
        auto *message = screen->page(0)->findChild<HmiLabel *>(QStringLiteral("message"));
        QVERIFY(run.click(screen->findChild<HmiPictureButton *>(QStringLiteral("btnSaveOffset"))));
        QTRY_VERIFY_WITH_TIMEOUT(!message->isHidden(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("Keine Verbindung am\nEingang 'mAmp' erkannt."),
                                  5000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s3s")), 8.0);
        // 0 mA gives -2250 mV; the offset found against the default solution is written back.
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s1s")),
                                  -2250.0 - run.readValue(instance, QStringLiteral("p1s")), 10000);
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
