// The block screens of ALARML (301), TREND (99) and QM71_2 (4714) against
// the python3 responder: values put into the HMI area where the screen
// registered them, trend answers by the responder's trend block, writes
// decoded by key or read back as raw area writes.

#include "devicescreenfixture.h"
#include "hmialarmstate.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenalarm.h"
#include "hmiautoscreenqm71_2.h"
#include "hmiautoscreentrend.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hmimessagebox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "timescaledraw.h"
#include "zebtest.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <ctime>

using namespace HmiLib2;

namespace {

// All screens here are opened for this instance. It comes back as the seventh word of each
// registration and as the second data word of a trend request, so an expectation that spells out 7
// there changes with it.
constexpr int Instance = 7;

// The bits go over by memcpy, so the number isn't converted, and are then split high word first:
// 1.0f is 0x3f800000 and gives the words 0x3f80 and 0x0000.
QByteArray floatBytes(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return HmiResponder::wordBytes({int(bits >> 16), int(bits & 0xffff)});
}

// A block request at register 402 as the display sends it, up to its data.
QByteArray blockRequest(const QList<int> &words, int registers)
{
    // The data is built first because its length appears twice in the head: as a count of words
    // and as a count of bytes. blockRequest({101, 7}, 4) has the words 402, 4, 402, 2, then the
    // byte count 4, then 101 and 7.
    const QByteArray data = HmiResponder::wordBytes(words);
    // 01 17 is unit 1 with the Modbus function 0x17, which writes and reads registers in one
    // request: first the read address and count, then the write address and count. The byte count
    // must fit one byte, so the data may not exceed 255 bytes.
    return QByteArray::fromHex("0117") + HmiResponder::wordBytes({402, registers, 402, int(words.size())})
           + char(data.size()) + data;
}

// QImage's comparison also looks at the format. Bringing both sides to RGB32 leaves the visible
// pixels to decide, with no alpha channel.
QImage picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test drives one screen through the same steps: start a fixture, create the screen, put
// values into the area with setValues(), let cycle() bring them to the screen, then look at the
// widgets or at what the responder logged. Where a test compares whole lists of writes, it calls
// clearLog() just before the step under test, so that earlier traffic doesn't count. The fixture
// in f is the state the helpers share; areaWrites() and trendInfoRequests() must not be called
// without one.
class TestHmiBlockScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // Returns null when the fixture doesn't start as well as when the created screen is of another
    // class, so callers check the result before using it. A test that must prepare the responder
    // before the screen exists can't use this and builds the fixture itself.
    template <typename Screen>
    Screen *open(int instance = Instance)
    {
        // Every call starts from a fresh fixture, so values and logs of an earlier one can't leak
        // into the test.
        f.reset(new DeviceScreenFixture);
        if (!f->start())
            return nullptr;
        return qobject_cast<Screen *>(f->create(Screen::BlockType, instance));
    }

    // Finds the line by its object name, "alarm0" to "alarm3", and gives null if there is none.
    HmiAlarmState *line(QWidget *screen, int i)
    {
        return screen->findChild<HmiAlarmState *>(QStringLiteral("alarm%1").arg(i));
    }

    // Names such as "shade" and "message" exist on both pages of the redox screen. Without a page
    // the search covers the whole screen and returns the first match, so ask for these with their
    // page number.
    HmiLabel *label(QWidget *screen, const char *name, int page = -1)
    {
        auto *screenBase = qobject_cast<HmiAutoScreen *>(screen);
        QWidget *in = page >= 0 ? screenBase->page(page) : screen;
        return in->findChild<HmiLabel *>(QLatin1String(name));
    }

    HmiPictureButton *button(QWidget *screen, const char *name)
    {
        return screen->findChild<HmiPictureButton *>(QLatin1String(name));
    }

    // The float writes into the HMI area, by register.
    QList<QPair<int, QByteArray>> areaWrites()
    {
        // Registers 2048 to 2167 count as the area. At two registers a float this is room for 60
        // values; writes outside it are left out, and the order of writes() is kept.
        QList<QPair<int, QByteArray>> result;
        for (const auto &write : f->responder().writes()) {
            if (write.first >= 2048 && write.first < 2168)
                result << write;
        }
        return result;
    }

    // Counts the logged frames that ask for four registers with the data words 101 and Instance.
    // Comparing the start of a frame is enough, whatever follows the data.
    int trendInfoRequests()
    {
        const QByteArray info = blockRequest({101, Instance}, 4);
        int n = 0;
        for (const QByteArray &frame : f->responder().frames())
            n += frame.startsWith(info) ? 1 : 0;
        return n;
    }

    // Hands the key texts straight to the pad's slot, without mouse events. "OK" has to be the
    // last key: the pad can go away once it accepts a value, and the loop holds a plain pointer.
    void typeInto(HmiNumPad *pad, const QStringList &keys)
    {
        for (const QString &key : keys)
            pad->slotButtonReleased(key);
    }

private slots:
    void initTestCase()
    {
        // The trend's base time is the local time of day of the recording start.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the new TZ before a test converts a time. Otherwise the
        // expected base times would hold only on a machine that already runs in this zone.
        tzset();
    }

    // QtTest calls this after every test function and data row, also after a failed one, so the
    // next starts without a fixture.
    void cleanup() { f.reset(); }

    // The block types are written as numbers here instead of BlockType, so a changed constant in a
    // screen class shows up as a failure.
    void creatorMakesTheThreeScreens()
    {
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start());
        QVERIFY(qobject_cast<HmiAutoScreenAlarm *>(f->create(301, Instance)));
        QVERIFY(qobject_cast<HmiAutoScreenTrend *>(f->create(99, Instance)));
        HmiAutoScreen *redox = f->create(4714, Instance);
        QVERIFY(qobject_cast<HmiAutoScreenQM71_2 *>(redox));
        QCOMPARE(redox->objectName(), QStringLiteral("HmiAutoScreenQM71_2 from DLL"));
    }

    // ---- alarm list

    void alarmRegistersEightVariablesAndClearsFirst()
    {
        HmiAutoScreenAlarm *screen = open<HmiAutoScreenAlarm>();
        QVERIFY(screen);
        // From the fifth word on, an entry holds the area register, its two registers, the
        // instance, the kind (2 for an "s" value) and the number counted from 1. k = 0 to 3 are
        // the alarm states s0 to s3 at 2048 to 2054; k = 4 to 7 are the values that acknowledge
        // them, at 2056 to 2062.
        QList<QVector<int>> expected;
        for (int k = 0; k < 8; ++k)
            expected << QVector<int>{6108, 7, 1, k, 2048 + 2 * k, 2, Instance, 2, k + 1};
        const QList<QVector<int>> registered = f->registrations();
        QCOMPARE(registered.size(), expected.size());
        for (int k = 0; k < 8; ++k)
            QCOMPARE(registered.at(k), expected.at(k));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(line(screen, i)->geometry(), QRect(7, 45 + 48 * i, 306, 42));

        // Another instance: the old entries go before the new eight come.
        screen->setInstance(Instance + 1);
        const QList<QVector<int>> again = f->registrations();
        QCOMPARE(again.size(), 8);
        for (const QVector<int> &words : again)
            QCOMPARE(words.at(6), Instance + 1);
    }

    void alarmStatesShowTheirImages_data()
    {
        QTest::addColumn<double>("state");
        QTest::addColumn<QString>("image");
        QTest::newRow("0 none") << 0.0 << ":/HmiLib2/images/res/AlarmNone.png";
        QTest::newRow("1 waiting") << 1.0 << ":/HmiLib2/images/res/AlarmWait.png";
        QTest::newRow("2 active") << 2.0 << ":/HmiLib2/images/res/AlarmActive.png";
        QTest::newRow("3 acknowledged") << 3.0 << ":/HmiLib2/images/res/AlarmActiveAcknowledged.png";
        QTest::newRow("2.9 drops the fraction") << 2.9 << ":/HmiLib2/images/res/AlarmActive.png";
        // States outside 0 to 3 leave the line without an image. 1e30 is in the list because it
        // doesn't fit an int: the range has to be checked before the value is converted.
        QTest::newRow("7 no image") << 7.0 << QString();
        QTest::newRow("-1 no image") << -1.0 << QString();
        QTest::newRow("1e30 no image") << 1e30 << QString();
    }

    // The expected look isn't stored but painted by a second HmiAlarmState of the same size and
    // text. The last check lets state 0 pass, because a neighbouring line with no alarm looks the
    // same.
    void alarmStatesShowTheirImages()
    {
        QFETCH(double, state);
        QFETCH(QString, image);
        HmiAutoScreenAlarm *screen = open<HmiAutoScreenAlarm>();
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s2f", state}}));
        f->cycle();
        // The line as a line of its own paints it with that image (or none).
        HmiAlarmState reference;
        reference.resize(306, 42);
        reference.setText(line(screen, 2)->text());
        const QPixmap expected(image);
        // A pixmap that fails to load is null and would make the reference a line without an
        // image, so a missing resource must fail here.
        QVERIFY(image.isEmpty() || !expected.isNull());
        reference.setStatePixmap(image.isEmpty() ? nullptr : &expected);
        QCOMPARE(picture(line(screen, 2)), picture(&reference));
        // The images are not all alike, or the comparison proves nothing.
        if (!image.isEmpty())
            QVERIFY(picture(line(screen, 2)) != picture(line(screen, 1)) || state < 1.0);
    }

    // The line reacts to the release of the button. With states 0, 2 and 3 no question may appear;
    // with 1 it does, and nothing is written until it is answered with yes.
    void alarmOnlyAWaitingAlarmAsksAndIsAcknowledged()
    {
        HmiAutoScreenAlarm *screen = open<HmiAutoScreenAlarm>();
        QVERIFY(screen);
        for (double state : {0.0, 2.0, 3.0}) {
            QVERIFY(f->setValues({{"s2f", state}}));
            f->cycle();
            QTest::mouseRelease(line(screen, 2), Qt::LeftButton);
            QVERIFY2(!screen->findChild<HmiMessageBox *>(), qPrintable(QString::number(state)));
        }
        QVERIFY(f->setValues({{"s2f", 1}}));
        f->cycle();
        // areaWrites() reads the whole log, so it is emptied before the touch; what it shows later
        // comes from the acknowledgement alone.
        QVERIFY(f->clearLog());
        QTest::mouseRelease(line(screen, 2), Qt::LeftButton);
        QPointer<HmiMessageBox> box = screen->findChild<HmiMessageBox *>();
        QVERIFY(box);
        // The states go on showing under the question.
        QVERIFY(f->setValues({{"s0f", 2}}));
        // Taken after the new value is set but before the cycle: the line changes with cycle(),
        // not with setValues().
        const QImage before = picture(line(screen, 0));
        f->cycle();
        QVERIFY(picture(line(screen, 0)) != before);
        QVERIFY(areaWrites().isEmpty());
        QVERIFY(QMetaObject::invokeMethod(box, "slotYesClicked"));
        const auto writes = areaWrites();
        QCOMPARE(writes.size(), 1);
        // Alarm 2 is acknowledged through the variable k = 4 + 2 = 6, which lies at 2048 + 2 * 6 =
        // 2060.
        QCOMPARE(writes.at(0).first, 2060);
        QCOMPARE(writes.at(0).second, floatBytes(1.0f));
    }

    void alarmTextFromTheBlockBreaksAtBackslashN()
    {
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start());
        // The reply holds a backslash and an "n" as two characters, not a line break. It has to be
        // set before create(), because the texts are checked without a cycle in between.
        QVERIFY(f->responder().setReply(402, 1, QByteArray("a\\nb")));
        HmiAutoScreen *screen = f->create(HmiAutoScreenAlarm::BlockType, Instance);
        QVERIFY(screen);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(line(screen, i)->text(), QStringLiteral("a\nb"));
    }

    void alarmWithoutConnectionShowsNoAlarm()
    {
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start());
        // Stopped before the screen is created, so its registrations and text requests fail too,
        // not just the later reads.
        f->responder().stop();
        HmiAutoScreen *screen = f->create(HmiAutoScreenAlarm::BlockType, Instance);
        QVERIFY(screen);
        f->cycle();
        const QPixmap none(QStringLiteral(":/HmiLib2/images/res/AlarmNone.png"));
        for (int i = 0; i < 4; ++i) {
            HmiAlarmState reference;
            reference.resize(306, 42);
            reference.setStatePixmap(&none);
            QCOMPARE(line(screen, i)->text(), QString());
            QCOMPARE(picture(line(screen, i)), picture(&reference));
        }
        // An acknowledge goes nowhere and does not fail.
        QVERIFY(QMetaObject::invokeMethod(screen, "slotQuitAlarm", Q_ARG(int, 0)));
    }

    // ---- trend

    void trendUpdatesOnEveryTenthCycle()
    {
        HmiAutoScreenTrend *screen = open<HmiAutoScreenTrend>();
        QVERIFY(screen);
        QVERIFY(f->responder().setTrend(Instance, 5));
        QVERIFY(f->clearLog());
        // Each update asks twice: for the axis and before the data.
        const QList<int> updatesAfter = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3};
        // The first cycle updates at once and then every tenth does: calls 1 to 10 show one
        // update, 11 to 20 two, and call 21 the third. With two requests an update, the count
        // after call 11 is 4.
        for (int call = 0; call < updatesAfter.size(); ++call) {
            f->cycle();
            QCOMPARE(trendInfoRequests(), 2 * updatesAfter.at(call));
        }
    }

    void trendAxesAndSamples_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("counter");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("points");
        // The screen keeps the last 300 samples. Of 1000 the oldest kept is number 700, so at 10 s
        // the axis runs from 700 * 10 = 7000 to 7000 + 300 * 10 = 10000.
        QTest::newRow("1000 at 10 s") << 10.0 << 1000 << 7000.0 << 10000.0 << 300;
        QTest::newRow("120 at 1 s") << 1.0 << 120 << 0.0 << 300.0 << 120;
        // An interval of 0 counts as 0.1 s, which makes the 300 samples span 30 s. The last row
        // expects the same for an interval that isn't a number.
        QTest::newRow("sample 0: 30 s") << 0.0 << 40 << 0.0 << 30.0 << 40;
        // One sample has dropped out, so the axis starts at 0.1 s. The limits are float arithmetic
        // widened to double; a plain 0.1 differs from double(0.1f) by more than QCOMPARE
        // tolerates.
        QTest::newRow("301 at 0.1 s: single precision") << 0.0 << 301 << double(0.1f) << double(0.1f + 300 * 0.1f)
                                                        << 300;
        QTest::newRow("no samples") << 1.0 << 0 << 0.0 << 300.0 << 0;
        QTest::newRow("negative counter") << 1.0 << -5 << 0.0 << 300.0 << 0;
        QTest::newRow("interval not a number: 0.1 s") << double(qQNaN()) << 40 << 0.0 << 30.0 << 40;
    }

    // p0f is the sampling interval, p1f and p2f are the limits of the value axis. One cycle has to
    // fetch all the samples that fit, even when the counter starts far beyond 300.
    void trendAxesAndSamples()
    {
        QFETCH(double, interval);
        QFETCH(int, counter);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, points);
        HmiAutoScreenTrend *screen = open<HmiAutoScreenTrend>();
        QVERIFY(screen);
        QVERIFY(f->responder().setTrend(Instance, counter, 32400));
        QVERIFY(f->setValues({{"p0f", interval}, {"p1f", -50}, {"p2f", 250}}));
        f->cycle();
        const QwtScaleDiv bottom = screen->plot()->axisScaleDiv(QwtPlot::xBottom);
        QCOMPARE(bottom.lowerBound(), low);
        QCOMPARE(bottom.upperBound(), high);
        const QwtScaleDiv left = screen->plot()->axisScaleDiv(QwtPlot::yLeft);
        QCOMPARE(left.lowerBound(), -50.0);
        QCOMPARE(left.upperBound(), 250.0);
        for (int i = 0; i < 4; ++i) {
            QwtPlotCurve *curve = screen->curve(i);
            QCOMPARE(int(curve->dataSize()), points);
            if (points == 0)
                continue;
            // Oldest kept sample first, newest last; channel i + 1 is s + 1000 (i + 1).
            const int first = counter - points;
            // The x values are the sample numbers the responder delivers, not multiplied by the
            // interval. With 1000 samples first is 700, and channel 1 runs from (700, 1700) to
            // (999, 1999).
            QCOMPARE(curve->sample(0), QPointF(first, first + 1000.0 * (i + 1)));
            QCOMPARE(curve->sample(points - 1), QPointF(counter - 1, counter - 1 + 1000.0 * (i + 1)));
        }
        // A negative counter from the block is kept as 0.
        QCOMPARE(screen->lastCounter(), qMax(0, counter));
    }

    void trendLabelsAreClockTimes_data()
    {
        QTest::addColumn<QTime>("base");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction dropped") << QTime(10, 0) << 59.9 << "10:00:59";
        QTest::newRow("zero") << QTime(0, 0) << 0.0 << "00:00:00";
        QTest::newRow("hours") << QTime(10, 0) << 7200.0 << "12:00:00";
        QTest::newRow("wraps at midnight") << QTime(23, 59, 59) << 1.0 << "00:00:00";
        QTest::newRow("many days") << QTime(12, 0) << 10.0 * 86400 + 5 << "12:00:05";
        QTest::newRow("not a number") << QTime(12, 0) << qQNaN() << "12:00:00";
    }

    // Needs no fixture, as label() depends on the base time and the value alone. Ten days and 5 s
    // leave a remainder of 5, so 12:00:00 becomes 12:00:05; a value that isn't a number counts as
    // 0 s and shows the base itself.
    void trendLabelsAreClockTimes()
    {
        QFETCH(QTime, base);
        QFETCH(double, value);
        QFETCH(QString, text);
        TimeScaleDraw draw(base);
        QCOMPARE(draw.label(value).text(), text);
    }

    void trendBaseTimeOnlyFromAnAnswer()
    {
        HmiAutoScreenTrend *screen = open<HmiAutoScreenTrend>();
        QVERIFY(screen);
        // 09:00 UTC is 10:00 in Berlin in January.
        QVERIFY(f->responder().setTrend(Instance, 20, 32400));
        QVERIFY(f->responder().addException(blockRequest({101, Instance}, 4), 4, 1));
        f->cycle();
        QCOMPARE(screen->timeScaleDraw()->baseTime(), QTime(0, 0));
        // The first cycle was an update whose request was refused. Ten more cycles reach the
        // eleventh call, the next update, which gets its answer.
        f->cycle(10);
        QCOMPARE(screen->timeScaleDraw()->baseTime(), QTime(10, 0));
        QCOMPARE(screen->timeScaleDraw()->label(59.9).text(), QStringLiteral("10:00:59"));
        // Set once: a later start time does not move it.
        QVERIFY(f->responder().setTrend(Instance, 30, 36000));
        // 36000 s is 10:00 UTC and would read 11:00 in Berlin if the base were taken again.
        f->cycle(10);
        QCOMPARE(screen->timeScaleDraw()->baseTime(), QTime(10, 0));
    }

    void trendShortDataReplyKeepsBufferAndCounter()
    {
        HmiAutoScreenTrend *screen = open<HmiAutoScreenTrend>();
        QVERIFY(screen);
        QVERIFY(f->responder().setTrend(Instance, 10));
        f->cycle();
        QCOMPARE(screen->lastCounter(), 10);
        // A copy, because the screen goes on using the buffer samples() points to. It holds five
        // rows of 300: the x values, then the four channels.
        const QVector<double> before(screen->samples(), screen->samples() + 5 * 300);

        QVERIFY(f->responder().setTrend(Instance, 15));
        // Five samples asked for, two given.
        const QByteArray shortAnswer = QByteArray::fromHex("0117") + char(40) + QByteArray(40, '\0');
        // A sample is five floats, ten registers, so five new ones ask for 50. The 40 bytes in the
        // answer are 20 registers, two samples. The first 8 bytes of the request end with the
        // write address, so the rule matches by the 50 registers asked for and leaves the
        // four-register info requests alone.
        QVERIFY(f->responder().addRule(blockRequest({102, Instance}, 50).left(8), shortAnswer));
        f->cycle(10);
        QCOMPARE(screen->lastCounter(), 10);
        QCOMPARE(QVector<double>(screen->samples(), screen->samples() + 5 * 300), before);
        // The next update asks again and gets them.
        f->cycle(10);
        QCOMPARE(screen->lastCounter(), 15);
        // Index 14 lies in the row of x values, so the fifteenth sample carries its number 14.
        QCOMPARE(screen->samples()[14], 14.0);
        QCOMPARE(screen->curve(0)->dataSize(), size_t(15));
    }

    void trendLegendAndPlotLayout()
    {
        f.reset(new DeviceScreenFixture);
        QVERIFY(f->start());
        QVERIFY(f->responder().setReply(402, 1, QByteArray("Ofen")));
        auto *screen = qobject_cast<HmiAutoScreenTrend *>(f->create(HmiAutoScreenTrend::BlockType, Instance));
        QVERIFY(screen);
        QCOMPARE(screen->plot()->geometry(), QRect(2, 48, 316, 192));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(screen->channelName(i), QStringLiteral("Ofen"));
            QCOMPARE(screen->curve(i)->title().text(), QStringLiteral("Kanal %1").arg(i + 1));
        }
        // No cycle has run yet, so these are the axes a new screen starts with: 300 samples at 0.1
        // s, and values up to 1000.
        QCOMPARE(screen->plot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 30.0);
        QCOMPARE(screen->plot()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1000.0);
        QVERIFY(screen->plot()->axisMaxMajor(QwtPlot::xBottom) == 3);
        // The legend names in their channel colours, left in their boxes.
        const QImage shown = picture(screen);
        // The names stand in boxes 70 pixels apart. Searching the first 35 columns of a box shows
        // that the text is left-aligned, and one pixel of the exact colour is enough, since
        // antialiased edges are blends.
        const QRgb colours[4] = {0x008000, 0x800000, 0x000080, 0x800080};
        for (int i = 0; i < 4; ++i) {
            bool found = false;
            for (int x = 40 + 70 * i; x < 40 + 70 * i + 35 && !found; ++x) {
                for (int y = 33; y < 49 && !found; ++y)
                    found = (shown.pixel(x, y) & 0xffffff) == colours[i];
            }
            QVERIFY2(found, qPrintable(QString::number(i)));
        }
        // The plot starts at x = 2, so this pixel is the screen's own background beside it.
        QCOMPARE(shown.pixel(1, 200) & 0xffffff, QRgb(0xffffff));
    }

    // ---- redox calibration

    void redoxRegistersItsKeysInOrder()
    {
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        // A key is the kind, the number and a type letter. The place in "psio" plus 1 gives the
        // kind, and the number is sent counted from 1: "p1s" becomes kind 1, number 2, and "i0f"
        // becomes kind 3, number 1.
        const QStringList keys = {"i0f", "p0e", "p1s", "s0s", "s1s", "s2f", "s3s", "p2s", "p3f", "p4s", "p5f", "p6s"};
        const QList<QVector<int>> registered = f->registrations();
        QCOMPARE(registered.size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            const QString &key = keys.at(i);
            const int kind = QByteArray("psio").indexOf(key.at(0).toLatin1()) + 1;
            QCOMPARE(registered.at(i).mid(6), (QVector<int>{Instance, kind, key.mid(1, key.size() - 2).toInt() + 1}));
        }
        // Back always; previous and next only until the first cycle.
        HmiHeaderWidget *header = screen->headerWidget();
        QVERIFY(!header->backButton()->isHidden());
        QVERIFY(!header->prevButton()->isHidden() && !header->nextButton()->isHidden());
        f->cycle();
        QVERIFY(header->prevButton()->isHidden() && header->nextButton()->isHidden());
        QVERIFY(!header->backButton()->isHidden());
    }

    // The offset is the measured voltage less the test solution: 123.6 and 100 give 24, and -20.4
    // less -500 gives 480. The cycle that shows it also writes it to s1s.
    void redoxOffsetPage()
    {
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s2f", 123.6}, {"p1s", 100}}));
        QVERIFY(f->clearLog());
        f->cycle();
        QCOMPARE(label(screen, "voltage")->text(), QStringLiteral("124 mV\t"));
        QCOMPARE(label(screen, "testSolution")->text(), QStringLiteral("100 mV\t"));
        QCOMPARE(label(screen, "offset")->text(), QStringLiteral("24 mV\t"));
        QCOMPARE(f->valueWrites(), (Writes{{"s1s", 24}}));

        QVERIFY(f->setValues({{"s2f", -20.4}, {"p1s", -500}}));
        QVERIFY(f->clearLog());
        f->cycle();
        QCOMPARE(label(screen, "voltage")->text(), QStringLiteral("-20 mV\t"));
        QCOMPARE(label(screen, "offset")->text(), QStringLiteral("480 mV\t"));
        QCOMPARE(f->valueWrites(), (Writes{{"s1s", 480}}));
    }

    void redoxGroupsThousandsInTheDefaultLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QString>("concentration");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "1.234 mV\t" << "12,50 %";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "1,234 mV\t" << "12.50 %";
    }

    void redoxGroupsThousandsInTheDefaultLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, voltage);
        QFETCH(QString, concentration);
        // A default-constructed QLocale copies the current default. It is restored before the
        // first QVERIFY, because a failing check returns from the function and would leave the
        // locale to the other tests. The cycles run after that, so the screen has to keep the
        // locale it was created with.
        const QLocale saved;
        QLocale::setDefault(locale);
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QLocale::setDefault(saved);
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s2f", 1234.0}, {"p3f", 12.5}}));
        f->cycle();
        QCOMPARE(label(screen, "voltage")->text(), voltage);
        // The concentrations are on page 1, which s0s = 1 brings up.
        QVERIFY(f->setValues({{"s0s", 1}}));
        f->cycle();
        QCOMPARE(label(screen, "concentration1")->text(), concentration);
    }

    // Of the values tried for s0s, 1 alone selects page 1; 2 stays on page 0 like 0.
    void redoxTwoPointPage()
    {
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s0s", 2}}));
        f->cycle();
        QCOMPARE(screen->currentPage(), 0);
        QVERIFY(f->setValues({{"s0s", 1}, {"s2f", 99.5}, {"p3f", 12.345}, {"p5f", 80}, {"p4s", -300}, {"p6s", 450}}));
        QVERIFY(f->clearLog());
        f->cycle();
        QCOMPARE(screen->currentPage(), 1);
        QCOMPARE(label(screen, "voltageTwoPoint")->text(), QStringLiteral("100 mV"));
        QCOMPARE(label(screen, "voltage1")->text(), QStringLiteral("-300 mV"));
        QCOMPARE(label(screen, "voltage2")->text(), QStringLiteral("450 mV"));
        QCOMPARE(label(screen, "concentration2")->text(), QStringLiteral("80.00 %"));
        // Nothing is written on page 1 without an answer.
        QCOMPARE(f->valueWrites(), Writes());
        QVERIFY(f->setValues({{"s0s", 0}}));
        f->cycle();
        QCOMPARE(screen->currentPage(), 0);
    }

    // s3s carries requests and answers. The buttons write 1 for saving the offset and 6 or 7 for
    // taking a value, and raise the shade; an 8 shows it with the missing signal, and a 3 takes it
    // away and is answered with 0.
    void redoxRequestsAndAnswers()
    {
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        HmiLabel *shade = label(screen, "shade", 0);
        HmiLabel *message = label(screen, "message", 0);
        QCOMPARE(message->text(), QStringLiteral("Offset gesichert."));
        QVERIFY(shade->isHidden() && message->isHidden());

        // No signal at the input: the shade with its message, kept for later requests.
        QVERIFY(f->setValues({{"s3s", 8}}));
        f->cycle();
        QVERIFY(!shade->isHidden() && !message->isHidden());
        const QString noSignal = QStringLiteral("Keine Verbindung am\nEingang 'mAmp' erkannt.");
        QCOMPARE(message->text(), noSignal);
        QVERIFY(!message->font().bold());
        QVERIFY(f->setValues({{"s3s", 3}}));
        QVERIFY(f->clearLog());
        f->cycle();
        QVERIFY(shade->isHidden() && message->isHidden());
        // The same cycle also writes the offset to s1s, so the list is searched for the entry and
        // not compared as a whole.
        QVERIFY(f->valueWrites().contains(qMakePair(QStringLiteral("s3s"), QVariant(0))));

        QVERIFY(f->setValues({{"s3s", 0}}));
        f->cycle();
        // Emptied after the cycle and with none before the comparison below, so the click's own
        // write stands alone in the log.
        QVERIFY(f->clearLog());
        QTest::mouseClick(button(screen, "btnSaveOffset"), Qt::LeftButton);
        // The button's action comes through the event loop after the click, so the test has to
        // wait for it.
        QTRY_VERIFY(!shade->isHidden());
        QVERIFY(!message->isHidden());
        QCOMPARE(message->text(), noSignal);
        QCOMPARE(f->valueWrites(), (Writes{{"s3s", 1}}));
        // The shade stays until the block answers 3.
        f->cycle(5);
        QVERIFY(!shade->isHidden());
        QVERIFY(f->setValues({{"s3s", 3}}));
        f->cycle();
        QVERIFY(shade->isHidden());

        // Page 1: taking a measured value.
        QVERIFY(f->setValues({{"s0s", 1}, {"s3s", 0}}));
        f->cycle();
        QVERIFY(f->clearLog());
        QTest::mouseClick(button(screen, "btnTake1"), Qt::LeftButton);
        QTRY_VERIFY(!label(screen, "shade", 1)->isHidden());
        QCOMPARE(label(screen, "message", 1)->text(), QStringLiteral("Messwert gesichert."));
        // mouseClick() delivers to the button directly, so the shade from the first request
        // doesn't stop the second.
        QTest::mouseClick(button(screen, "btnTake2"), Qt::LeftButton);
        QTRY_COMPARE(f->valueWrites().size(), 2);
        QCOMPARE(f->valueWrites(), (Writes{{"s3s", 6}, {"s3s", 7}}));
    }

    void redoxHeaderAndSettings()
    {
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        QVERIFY(f->clearLog());
        QVERIFY(QMetaObject::invokeMethod(screen, "prevButtonClicked"));
        QVERIFY(QMetaObject::invokeMethod(screen, "nextButtonClicked"));
        // Previous writes the first pair, next the second; the comparison also fixes the order
        // within a pair.
        QCOMPARE(f->valueWrites(), (Writes{{"p0s", 1}, {"s0s", 0}, {"p0s", 2}, {"s0s", 1}}));
        QSignalSpy parameterPage(screen, &HmiAutoScreen::callParameterPage);
        QTest::mouseClick(button(screen, "btnSettings0"), Qt::LeftButton);
        QTRY_COMPARE(parameterPage.count(), 1);
    }

    void redoxTestSolutionEntry_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Writes>("writes");
        // The limits of 1500 on either side are themselves allowed, and one beyond is refused.
        QTest::newRow("1501 refused") << QStringList{"1", "5", "0", "1", "OK"} << Writes();
        QTest::newRow("1500") << QStringList{"1", "5", "0", "0", "OK"} << Writes{{"p1s", 1500}};
        QTest::newRow("-1500") << QStringList{"-", "1", "5", "0", "0", "OK"} << Writes{{"p1s", -1500}};
        QTest::newRow("-1501 refused") << QStringList{"-", "1", "5", "0", "1", "OK"} << Writes();
    }

    void redoxTestSolutionEntry()
    {
        QFETCH(QStringList, keys);
        QFETCH(Writes, writes);
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        QVERIFY(f->setValues({{"p1s", 225}}));
        QVERIFY(f->clearLog());
        QTest::mouseClick(button(screen, "btnTestSolution"), Qt::LeftButton);
        QPointer<HmiNumPad> pad;
        QTRY_VERIFY((pad = screen->findChild<HmiNumPad *>()));
        // The pad opens with the current p1s. The first key has to replace that text: appended to
        // it, "1500" would read 2251500 and be refused.
        QCOMPARE(pad->text(), QStringLiteral("225"));
        typeInto(pad, keys);
        QCOMPARE(f->valueWrites(), writes);
        if (writes.isEmpty())
            QVERIFY(pad->findChild<HmiMessageBox *>() || screen->findChild<HmiMessageBox *>());
    }

    void redoxConcentrationRounding_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Writes>("writes");
        // Vectors whose single-precision value lies clearly off the half.
        QTest::newRow("12.345 up") << "btnPercent1" << QStringList{"1", "2", ".", "3", "4", "5", "OK"}
                                   << Writes{{"p3f", 12.35f}};
        QTest::newRow("12.344 down") << "btnPercent1" << QStringList{"1", "2", ".", "3", "4", "4", "OK"}
                                     << Writes{{"p3f", 12.34f}};
        QTest::newRow("second, 99.999") << "btnPercent2" << QStringList{"9", "9", ".", "9", "9", "9", "OK"}
                                        << Writes{{"p5f", 100.0f}};
        QTest::newRow("100.5 refused") << "btnPercent2" << QStringList{"1", "0", "0", ".", "5", "OK"} << Writes();
    }

    void redoxConcentrationRounding()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, keys);
        QFETCH(Writes, writes);
        HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
        QVERIFY(screen);
        QVERIFY(f->setValues({{"s0s", 1}}));
        f->cycle();
        QVERIFY(f->clearLog());
        // The fetched column named button hides the member function, hence the this->.
        QTest::mouseClick(this->button(screen, qPrintable(button)), Qt::LeftButton);
        QPointer<HmiNumPad> pad;
        QTRY_VERIFY((pad = screen->findChild<HmiNumPad *>()));
        typeInto(pad, keys);
        QCOMPARE(f->valueWrites(), writes);
    }

    // ---- pictures

    void alarmImagesMatchTheirGoldens()
    {
        QString message;
        for (const char *name : {"AlarmNone", "AlarmWait", "AlarmActive", "AlarmActiveAcknowledged"}) {
            const QImage image(QStringLiteral(":/HmiLib2/images/res/%1.png").arg(QLatin1String(name)));
            // A null image has height 0 and would pass the size check below.
            QVERIFY2(!image.isNull(), name);
            // Sized for a line 42 pixels high.
            QVERIFY(image.height() <= 42 - 4);
            QVERIFY2(HmiLookTest::matchesGolden(image, QLatin1String(name), &message), qPrintable(message));
        }
    }

    void screensMatchTheirGoldens()
    {
        QString message;
        {
            f.reset(new DeviceScreenFixture);
            QVERIFY(f->start());
            // The literal is split after the two UTF-8 bytes of the umlaut, because "b" and "e"
            // are hex digits and would be read as part of the \x9c escape.
            QVERIFY(f->responder().setReply(402, 1, QByteArray("\xc3\x9c" "bertemperatur\\nOfen 1")));
            HmiAutoScreen *screen = f->create(HmiAutoScreenAlarm::BlockType, Instance);
            QVERIFY(screen);
            QVERIFY(f->setValues({{"s0f", 0}, {"s1f", 1}, {"s2f", 2}, {"s3f", 3}}));
            f->cycle();
            QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(screen), QStringLiteral("alarm"), &message),
                     qPrintable(message));
        }
        {
            // reset() gets a finished object, so the new fixture is built before the old one is
            // destroyed and both exist for a moment.
            f.reset(new DeviceScreenFixture);
            QVERIFY(f->start());
            QVERIFY(f->responder().setReply(402, 1, QByteArray("Ofen")));
            HmiAutoScreen *screen = f->create(HmiAutoScreenTrend::BlockType, Instance);
            QVERIFY(screen);
            QVERIFY(f->responder().setTrend(Instance, 120, 32400));
            QVERIFY(f->setValues({{"p0f", 1}, {"p1f", 0}, {"p2f", 5000}}));
            f->cycle();
            QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(screen), QStringLiteral("trend"), &message),
                     qPrintable(message));
        }
        {
            HmiAutoScreenQM71_2 *screen = open<HmiAutoScreenQM71_2>();
            QVERIFY(screen);
            QVERIFY(f->setValues({{"s2f", 123.6}, {"p1s", 100}}));
            f->cycle();
            QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(screen), QStringLiteral("redox-page0"), &message),
                     qPrintable(message));
            // s3s = 8 brings up the shade and its message as well, so this picture covers page 1
            // together with them.
            QVERIFY(f->setValues({{"s0s", 1}, {"p3f", 12.5}, {"p5f", 80}, {"p4s", -300}, {"p6s", 450}, {"s3s", 8}}));
            f->cycle();
            QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(screen), QStringLiteral("redox-page1"), &message),
                     qPrintable(message));
        }
    }
};

ZEB_TEST_CLASS(TestHmiBlockScreens)

#include "tst_hmiblockscreens.moc"
