// The pH transmitter screen on the whole device with a real QM71_1 block: a
// user screen's button opens the block's screen, touches sent to the display
// server operate it, a pymodbus peer reads the block's values through the
// online map. First with the mA input left open, then fed by a constant
// block through a data-entry calibration, which ends with today's date in
// the block. Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenqm71_1.h"
#include "hmilabel.h"
#include "hmimainwindow2.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "zebtest.h"

#include <QProcess>
#include <QStandardPaths>

using namespace HmiLib2;

namespace {

constexpr int AnalogConstant = 135;

template <typename T> T *control(HmiAutoScreen *screen, const char *name)
{
    return screen ? screen->findChild<T *>(QLatin1String(name)) : nullptr;
}

QString text(HmiAutoScreen *screen, const char *name)
{
    auto *label = control<HmiLabel>(screen, name);
    return label ? label->text() : QString();
}

// Today's date as python3 packs it into the block's date word, read back
// unsigned; -1 when python3 failed.
int pythonToday()
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import datetime\n"
                                                       "d = datetime.date.today()\n"
                                                       "print(d.day | d.month << 5 | ((d.year - 2000) % 128) << 9)\n")});
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toInt();
}

} // namespace

class TestPhScreenEndToEnd : public QObject
{
    Q_OBJECT

    static bool typeOnPad(DeviceScreenRun &run, HmiAutoScreen *screen, const QStringList &keys)
    {
        QPointer<HmiNumPad> pad;
        QElapsedTimer timer;
        timer.start();
        // The pad, shown: touches before it is on the display miss its keys.
        const auto shown = [&] {
            pad = screen->findChild<HmiNumPad *>();
            return pad && pad->isVisibleTo(screen);
        };
        while (!shown() && timer.elapsed() < 10000)
            QTest::qWait(20);
        if (!pad || !pad->isVisibleTo(screen))
            return false;
        for (const QString &key : keys) {
            if (!run.click(DeviceScreenRun::padKey(pad, key)))
                return false;
        }
        timer.restart();
        while (pad && timer.elapsed() < 5000)
            QTest::qWait(20);
        return !pad;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    void openInput()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenQM71_1::BlockType, QStringLiteral("PH1")}}, {QStringLiteral("BlocksExtra")}));
        const int instance = run.instance(HmiAutoScreenQM71_1::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenQM71_1::BlockType);
        QVERIFY(screen);
        QVERIFY(qobject_cast<HmiAutoScreenQM71_1 *>(screen));
        QCOMPARE(screen->instance(), instance);
        QTRY_COMPARE_WITH_TIMEOUT(text(screen, "status0"), QStringLiteral("Keine Verbindung am\nEingang 'mAmp' erkannt."),
                                  10000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s6s")), 1.0);
        // Locked: the start button writes nothing.
        QVERIFY(run.click(control<HmiPictureButton>(screen, "startButton")));
        QTest::qWait(300);
        QCOMPARE(run.readValue(instance, QStringLiteral("s5s")), 0.0);
        // The info pages through the block's setPage.
        QVERIFY(run.click(control<HmiPictureButton>(screen, "infoButton")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 3, 5000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s8s")), 3.0);
        QCOMPARE(text(screen, "dates"), QStringLiteral("_ _._ _._ _\n_ _._ _._ _"));
        QVERIFY(run.click(control<HmiPictureButton>(screen, "next3")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 4, 5000);
        QVERIFY(run.click(control<HmiPictureButton>(screen, "back4")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 3, 5000);
        QVERIFY(run.click(control<HmiPictureButton>(screen, "back3")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 0, 5000);
    }

    void dataEntryStoresToday()
    {
        DeviceScreenRun run;
        // 12 mA on the input: 0 mV. Calibration type 2, data entry.
        QVERIFY(run.start({{AnalogConstant, QStringLiteral("A1"), {{"y1", "12"}}},
                           {HmiAutoScreenQM71_1::BlockType, QStringLiteral("PH1"), {{"calFunc", "2"}}}},
                          {QStringLiteral("BlocksExtra")}, {{0, 0, 1, 0}}));
        const int instance = run.instance(HmiAutoScreenQM71_1::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenQM71_1::BlockType);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s0s")), 2.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(screen, "settingsValues").section(QLatin1Char('\n'), 1, 1),
                                  QStringLiteral("Dateneingabe"), 5000);
        QVERIFY(text(screen, "status0") != QStringLiteral("Keine Verbindung am\nEingang 'mAmp' erkannt."));

        QVERIFY(run.click(control<HmiPictureButton>(screen, "startButton")));
        // The slope pad: acknowledged with 0, answered with 6.
        QVERIFY(typeOnPad(run, screen, {"-", "6", "0", "OK"}));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s13f")), -60.0, 5000);
        QVERIFY(typeOnPad(run, screen, {"7", "OK"}));
        // The entry becomes the zero point in use; the entry itself is
        // cleared once the block has stored, which a slow read may miss.
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s12f")), 7.0, 15000);
        // The block stores the values and asks for the date; the screen answers with today's.
        const int today = pythonToday();
        QVERIFY(today > 0);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s18s")), 2.0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(int(run.readValue(instance, QStringLiteral("p21s"))) & 0xffff, today, 5000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s16s")), 7.0);
        QCOMPARE(run.readValue(instance, QStringLiteral("s11f")), -60.0);

        QVERIFY(run.click(control<HmiPictureButton>(screen, "infoButton")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 3, 5000);
        const QString shown = HmiAutoScreenQM71_1::unpackDate(quint16(today)).toString(QStringLiteral("dd.MM.yy"));
        QTRY_VERIFY_WITH_TIMEOUT(text(screen, "dates").startsWith(shown + QLatin1Char('\n')), 5000);
        // Numbers in the display's locale, German here.
        QCOMPARE(text(screen, "inUse").section(QLatin1Char('\n'), 0, 0), QStringLiteral("-60,00 mV/pH"));
    }
};

class TestPhScreenEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestPhScreenEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestPhScreenEndToEnd)
ZEB_TEST_CLASS(TestPhScreenEndToEndOnXvfb)

#include "tst_phscreenendtoend.moc"
