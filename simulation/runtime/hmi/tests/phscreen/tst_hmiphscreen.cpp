// The pH transmitter screen (QM71_1, 4713) against the python3 responder:
// the block's side is played through DeviceScreenFixture, which puts values
// where the screen registered them and records the writes it sends, in
// order. The clock hook is fixed so that dates do not depend on the day the
// test runs.

#include "devicescreenfixture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenqm71_1.h"
#include "hmiheaderwidget.h"
#include "hmilabel.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QProcess>
#include <QTest>

using namespace HmiLib2;

namespace {

// Goes both into create() and into registrationsOf(), so the expected registrations belong to the
// instance that was opened.
constexpr int Instance = 5;
const QDate Today(2026, 12, 16);
// Shared by all tests of the program. init() puts it back to Today before each test and each data
// row, so a test may move the day without affecting the next one.
QDate fixedToday = Today;

// Reads fixedToday at every call, so a test can change the day after the hook has been installed.
QDate fixedClock()
{
    return fixedToday;
}

// The order counts: registrationsOf() builds the expected list from it, and that list is compared
// entry by entry with what the screen registered.
const QStringList Keys = {"i1f",  "p12f", "p11f", "p3e",  "p5e",  "p6e",  "p2e",  "p0e",  "p1f",  "p13f",
                          "p14f", "p15f", "p16f", "p17f", "p18f", "p19s", "p20s", "p21s", "p4e",  "p7e",
                          "p10s", "s0s",  "s2s",  "s3s",  "s5s",  "s4s",  "s6s",  "s8s",  "s9s",  "s10f",
                          "s11f", "s12f", "s13f", "s14f", "s15f", "s16s", "s17f", "s18s"};

// The fixed part of the text for display number 8. Page 1 adds a space and the elapsed time, the
// main page shows it alone.
const QString Status8 = QStringLiteral("Spannung wird ermittelt\n ");
const QString Status9 = QStringLiteral("Temperatur wird ermittelt \n ");
// Stands alone on the main page until the dates are loaded. After that the number of days follows
// it.
const QString Next = QStringLiteral("Nächste Kalibrierung in:\n");
// One placeholder line for the last calibration and one for the next, as page 3 shows them when it
// has no dates. It differs from a date that was loaded but is invalid, which gives an empty line.
const QString NoDates = QStringLiteral("_ _._ _._ _\n_ _._ _._ _");

// findChild searches the whole tree below the screen, so controls on pages that are not shown are
// found as well. A missing name gives null after a warning that names it.
template <typename T> T *child(HmiAutoScreen *screen, const char *name)
{
    T *found = screen->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning() << "no control" << name;
    return found;
}

// A missing label yields a mark instead of a null access, so the comparison in the test fails and
// prints it.
QString text(HmiAutoScreen *screen, const char *name)
{
    HmiLabel *found = child<HmiLabel>(screen, name);
    return found ? found->text() : QStringLiteral("<none>");
}

// Whether the widget, painted as it shows, has a pixel of exactly the colour
// (the full-coverage pixels of its text).
bool inks(QWidget *widget, const QColor &color)
{
    // In this format each pixel is 0xffRRGGBB, just as QColor::rgb() returns an opaque colour, so
    // whole words can be compared: red is 0xffff0000 on both sides.
    const QImage image = HmiLookTest::picture(widget).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == color.rgb())
                return true;
        }
    }
    return false;
}

// The date words python3 packs with datetime and struct: signed as written,
// unsigned as read back.
QList<QPair<int, int>> pythonPacked(const QList<QDate> &dates)
{
    QStringList iso;
    for (const QDate &date : dates)
        iso << date.toString(Qt::ISODate);
    // Computes the word without the screen's own code. For 2064-01-01 it is 1 | 1 << 5 | 64 << 9 =
    // 32801; the same 16 bits unpacked as signed give -32735, and packing that again returns
    // 32801.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                  QStringLiteral("import sys, struct, datetime\n"
                                 "for a in sys.argv[1:]:\n"
                                 "    d = datetime.date.fromisoformat(a)\n"
                                 "    w = d.day | d.month << 5 | ((d.year - 2000) % 128) << 9\n"
                                 "    s = struct.unpack('<h', struct.pack('<H', w))[0]\n"
                                 "    print(s, struct.unpack('<H', struct.pack('<h', s))[0])\n")} +
                     iso);
    QList<QPair<int, int>> result;
    // waitForFinished() also returns false when python3 could not be started. The empty list then
    // fails the caller's comparison.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return result;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        // The output ends with a newline, so split() leaves an empty last piece. It has one part
        // instead of two and is skipped.
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            result << qMakePair(parts.at(0).toInt(), parts.at(1).toInt());
    }
    return result;
}

} // namespace

// Each test opens its own fixture and screen, sets the block's values with step(), and checks the
// controls and the writes that came back. Pages, locks and pad requests are all driven through
// keys: s8s selects the page, s6s the lock, s2s the display number and s16s the pad request.
// cleanup() drops the fixture after each test, so no values carry over.
class TestHmiPhScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceScreenFixture> f;

    // Replaces the fixture of an earlier call. A configuration is written before start(), and
    // isNull() separates "no configuration" from an empty text that should be written. Returns
    // null if the fixture does not start, hence the QVERIFY(screen) after each call.
    HmiAutoScreen *open(int language = 0, const QString &conf = QString())
    {
        f.reset(new DeviceScreenFixture);
        if (!conf.isNull())
            f->writeConf(conf);
        if (!f->start(language))
            return nullptr;
        return f->create(HmiAutoScreenQM71_1::BlockType, Instance);
    }

    // The block's values, one cycle, and what the screen wrote meanwhile.
    Writes step(const Values &values, int cycles = 1)
    {
        // Cleared before the values are set, so the returned writes belong to this step alone.
        // Keys that are not named keep their earlier value, and many tests build on that: s12f
        // still shows 7.02 in pageFollowsTheBlock() after a step that sets only s8s and s11f.
        f->clearLog();
        // The made-up entry equals no expected list, not even the empty one, so a failed setup
        // cannot pass as "the screen wrote nothing".
        if (!f->setValues(values))
            return {{QStringLiteral("<setValues failed>"), 0}};
        f->cycle(cycles);
        return f->valueWrites();
    }

    // A released button reaches its slot through the event loop.
    Writes press(HmiPictureButton *button)
    {
        // No cycle is requested between the click and the reading of the log, so what is returned
        // is the button's own doing and not that of a page update.
        f->clearLog();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return f->valueWrites();
    }

    // Null when no pad is open. An answered pad goes away through the event loop, so tests wait
    // for it with QTRY_VERIFY before they look for the next one.
    HmiNumPad *pad(HmiAutoScreen *screen) { return screen->findChild<HmiNumPad *>(); }

    // Calls the pad's slot directly with the key's caption, without mouse events. "OK" and "ESC"
    // end the entry, and the answer is in the log as soon as this returns.
    void typeInto(HmiNumPad *pad, const QStringList &keys)
    {
        for (const QString &key : keys)
            pad->slotButtonReleased(key);
    }

private slots:
    // The hook is static and so holds for every screen created afterwards. cleanupTestCase() takes
    // it out again.
    void initTestCase() { HmiAutoScreenQM71_1::setClock(fixedClock); }
    void cleanupTestCase() { HmiAutoScreenQM71_1::setClock(nullptr); }
    void init() { fixedToday = Today; }
    void cleanup() { f.reset(); }

    // Covers what must hold before the block has sent anything: the class chosen for the block
    // type, the page count, the hidden arrows of the header, the registrations, and a first cycle
    // that writes nothing.
    void createdByTypeWithItsKeysAndPages()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QCOMPARE(QByteArray(screen->metaObject()->className()), QByteArray("HmiLib2::HmiAutoScreenQM71_1"));
        QCOMPARE(screen->objectName(), QStringLiteral("HmiAutoScreenQM71_1 from DLL"));
        QCOMPARE(screen->blockType(), 4713);
        QCOMPARE(screen->instance(), Instance);
        QCOMPARE(screen->pageCount(), 6);
        QVERIFY(screen->headerWidget()->prevButton()->isHidden());
        QVERIFY(screen->headerWidget()->nextButton()->isHidden());

        // The 38 registrations, entry by entry from 2048: 55 registers.
        const QList<QVector<int>> expected = DeviceScreenFixture::registrationsOf(Keys, Instance);
        QCOMPARE(f->registrations(), expected);
        // Start of the last entry plus its length, less the first address. 17 keys end in f and 21
        // in e or s; with two registers for the former and one for the latter this is 34 + 21 =
        // 55.
        QCOMPARE(expected.last().at(4) + expected.last().at(5) - 2048, 55);

        // Before any read every key is 0: status text 0 on the main page.
        QCOMPARE(step({}), Writes());
        QCOMPARE(screen->currentPage(), 0);
        QCOMPARE(text(screen, "status0"), QStringLiteral("Kalibrierung fehlt \n Bitte ausführen"));
        QVERIFY(!screen->headerWidget()->backButton()->isHidden());
    }

    // Compares the private slots as a whole list, so adding, removing, renaming or moving one, or
    // changing its parameter types, has to be followed here.
    void slotsInTheirOrder()
    {
        const QMetaObject &meta = HmiAutoScreenQM71_1::staticMetaObject;
        QStringList privateSlots;
        // methodOffset() skips the inherited methods. The signatures are in Qt's normalised form
        // without spaces, and the expected strings have to be written the same way.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private)
                privateSlots << QString::fromLatin1(method.methodSignature());
        }
        const QStringList expected{
            "page0(short,short,short)", "page1(short,short,short)", "page2(short)", "page3(short,short)", "page4()",
            "page5()", "case2NummPadSteilheit()", "case2NummPadNullpunkt()",
            "case2NummPadDoneSteiheit(QVariant,QVariant)", "case2NummPadDoneNullpunkt(QVariant,QVariant)",
            "nummPadTemp(QString)", "nummPadDoneTemp(QVariant,QVariant)", "nummPadPuffer(float)",
            "nummPadDonePuffer(QVariant,QVariant)", "nummPadRejected()", "slotEnterButtonP3Released(QString)",
            "slotEnterButtonP4Released(QString)", "slotbackButtonP4Released(QString)",
            "slotbackButtonP5Released(QString)", "slotStartButtonReleased(QString)", "slotInfoButtonReleased(QString)",
            "slotEnterButtonP1Released(QString)", "slotBackP1Clicked(QString)", "slotbackButtonP3Released(QString)",
            "slotEinstellButtonClicked(QString)", "speichereDatumInPar()", "ladeDatumAusPar(short)", "page0InfoBox()",
            "buttonSperre(short,short)", "displayTexte(short)"};
        QCOMPARE(privateSlots, expected);
        const int cycle = meta.indexOfSlot("slotScreenCycle()");
        QVERIFY(cycle >= 0);
        QCOMPARE(meta.method(cycle).access(), QMetaMethod::Public);
        // typeName() is the return type, which methodSignature() does not contain.
        QCOMPARE(QByteArray(meta.method(meta.indexOfSlot("displayTexte(short)")).typeName()), QByteArray("QString"));
    }

    // children() lists siblings from the bottom of the stack to the top, so a higher index is
    // painted over a lower one. This lets the test check overlaps by index instead of by pixels.
    void controlsLieInTheirOrder()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // The captions lie over the left of the full-width value labels, the
        // status line and the info pages' buttons over everything before them.
        for (const char *name : {"voltage", "slope", "status0", "status1", "status2"}) {
            HmiLabel *label = child<HmiLabel>(screen, name);
            QVERIFY(label);
            const QObjectList siblings = label->parentWidget()->children();
            // A status label has to be the topmost child of its page. For a value label at index
            // 3, the control at index 5 has to be a label, which is its caption lying above it.
            const int index = siblings.indexOf(label);
            if (QByteArray(name).startsWith("status"))
                QCOMPARE(index, siblings.size() - 1);
            else
                QVERIFY(qobject_cast<HmiLabel *>(siblings.at(index + 2)));
        }
        QCOMPARE(child<HmiLabel>(screen, "status1")->geometry(), QRect(0, 167, 320, 43));
        QCOMPARE(child<HmiLabel>(screen, "dates")->geometry(), QRect(200, 85, 100, 50));
        QCOMPARE(child<HmiPictureButton>(screen, "next4")->geometry(), QRect(215, 170, 100, 30));
    }

    // With the lock set, start, ENTER and accept write nothing, while info and the cancel buttons
    // still write. The info rows ask for the neighbouring page through s8s: from page 4, back
    // requests 3 and next requests 5. Back from page 3 requests 0, the main page.
    void buttonsWriteTheirRequests_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lock");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Writes>("writes");
        QTest::newRow("start") << 0 << 0 << "startButton" << Writes{{"s5s", 1}};
        QTest::newRow("start locked") << 0 << 1 << "startButton" << Writes{};
        QTest::newRow("info") << 0 << 1 << "infoButton" << Writes{{"s8s", 3}};
        QTest::newRow("ENTER") << 1 << 0 << "enterButton" << Writes{{"s3s", 1}};
        QTest::newRow("ENTER locked") << 1 << 1 << "enterButton" << Writes{};
        QTest::newRow("cancel locked") << 1 << 1 << "cancel1" << Writes{{"s4s", 1}};
        QTest::newRow("accept values") << 2 << 0 << "acceptValues" << Writes{{"s3s", 1}};
        QTest::newRow("accept values locked") << 2 << 1 << "acceptValues" << Writes{};
        QTest::newRow("cancel on page 2 locked") << 2 << 1 << "cancel2" << Writes{{"s4s", 1}};
        QTest::newRow("back from 3") << 3 << 0 << "back3" << Writes{{"s8s", 0}};
        QTest::newRow("next from 3") << 3 << 0 << "next3" << Writes{{"s8s", 4}};
        QTest::newRow("back from 4") << 4 << 0 << "back4" << Writes{{"s8s", 3}};
        QTest::newRow("next from 4") << 4 << 0 << "next4" << Writes{{"s8s", 5}};
        QTest::newRow("back from 5") << 5 << 0 << "back5" << Writes{{"s8s", 4}};
    }

    void buttonsWriteTheirRequests()
    {
        QFETCH(int, page);
        QFETCH(int, lock);
        QFETCH(QString, name);
        QFETCH(Writes, writes);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Brings up the button's page before the click. What this step writes is not of interest,
        // since press() clears the log again.
        step({{"s8s", page}, {"s6s", lock}});
        QCOMPARE(screen->currentPage(), page);
        auto *button = child<HmiPictureButton>(screen, name.toLatin1().constData());
        QVERIFY(button);
        // True only if the page and the window around the button are shown too, so a button on
        // another page fails here and not with an unexplained empty list of writes.
        QVERIFY(button->isVisible());
        // The page buttons only ask: the page stays until the block's setPage says otherwise.
        QCOMPARE(press(button), writes);
        QCOMPARE(screen->currentPage(), page);
    }

    // Looks at painted pixels because the lock shows only in the text colour. Each button is
    // checked in both states, so a colour that never changes fails as well.
    void lockGreysTheButtonsText()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        const QColor gray(Qt::gray);
        const QColor blue(0x09, 0x63, 0x99);
        const QList<QPair<int, const char *>> locked{{0, "startButton"}, {1, "enterButton"}, {2, "acceptValues"}};
        for (const auto &entry : locked) {
            step({{"s8s", entry.first}, {"s6s", 1}});
            auto *button = child<HmiPictureButton>(screen, entry.second);
            QVERIFY2(inks(button, gray) && !inks(button, blue), entry.second);
            // The lock does not disable the widget. A click still arrives, and it is the screen
            // that sends no write, as the locked rows of buttonsWriteTheirRequests() show.
            QVERIFY(button->isEnabled());
            step({{"s8s", entry.first}, {"s6s", 0}});
            QVERIFY2(inks(button, blue) && !inks(button, gray), entry.second);
        }
        // The cancel button keeps its colour under the lock.
        step({{"s8s", 1}, {"s6s", 1}});
        QVERIFY(inks(child<HmiPictureButton>(screen, "cancel1"), blue));
    }

    // The page is the block's decision: a button writes a wish to s8s, and the screen changes only
    // when a cycle reads the value back.
    void pageFollowsTheBlock()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QVERIFY(f->clearLog());
        QTest::mouseClick(child<HmiPictureButton>(screen, "infoButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(f->valueWrites(), (Writes{{"s8s", 3}}));
        // Shown in the cycle whose read returns the 3, with the back button hidden.
        QCOMPARE(screen->currentPage(), 0);
        // Plays the block's answer. The two floats come in the same step, and page 3 shows them at
        // once with two decimals, so -59.1 becomes -59.10.
        step({{"s8s", 3}, {"s11f", -59.1}, {"s12f", 7.02}});
        QCOMPARE(screen->currentPage(), 3);
        QVERIFY(screen->headerWidget()->backButton()->isHidden());
        QCOMPARE(text(screen, "inUse"), QStringLiteral("-59.10 mV/pH\n7.02\t\t\t\t\t\t\tpH"));
        // Outside 0..5 the shown page stays, and goes on being updated.
        step({{"s8s", 7}, {"s11f", -58}});
        // The new slope, -58, arrives together with the invalid page 7. That it is shown proves
        // that the update goes by the page kept and not by the number read.
        QCOMPARE(screen->currentPage(), 3);
        QCOMPARE(text(screen, "inUse"), QStringLiteral("-58.00 mV/pH\n7.02\t\t\t\t\t\t\tpH"));
        step({{"s8s", -1}});
        QCOMPARE(screen->currentPage(), 3);
        step({{"s8s", 0}});
        QCOMPARE(screen->currentPage(), 0);
        QVERIFY(!screen->headerWidget()->backButton()->isHidden());
    }

    // The request goes to the surrounding program as a signal and not to the block, so there is
    // one signal and no write.
    void settingsButtonAsksForTheParameterPage()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QSignalSpy spy(screen, SIGNAL(callParameterPage()));
        QCOMPARE(press(child<HmiPictureButton>(screen, "settingsButton")), Writes());
        QCOMPARE(spy.count(), 1);
    }

    // A date is day | month << 5 | (year - 2000) << 9 in 16 bits. 16 Dec 2026 is 16 + 384 + 13312
    // = 13712. From 2064 on the year sets the top bit, so the word is written as a negative number
    // and read back as an unsigned one: 32801 - 65536 = -32735. 2127 is the last year that fits
    // into seven bits.
    void datePacking_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("16 Dec 2026") << QDate(2026, 12, 16) << 13712 << 13712;
        QTest::newRow("18 Oct 2026") << QDate(2026, 10, 18) << 13650 << 13650;
        QTest::newRow("1 Jan 2064") << QDate(2064, 1, 1) << -32735 << 32801;
        QTest::newRow("31 Dec 2127") << QDate(2127, 12, 31) << -97 << 65439;
        QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << 33 << 33;
    }

    // Checks the table against python3 first, then the two directions of the screen's own
    // conversion. A wrong row is thus told apart from a wrong conversion.
    void datePacking()
    {
        QFETCH(QDate, date);
        QFETCH(int, written);
        QFETCH(int, read);
        QCOMPARE(pythonPacked({date}), (QList<QPair<int, int>>{{written, read}}));
        QCOMPARE(int(HmiAutoScreenQM71_1::packDate(date)), written);
        QCOMPARE(HmiAutoScreenQM71_1::unpackDate(quint16(read)), date);
    }

    // Shifts bind tighter than |, so 26 << 9 | 13 << 5 | 1 is 13312 + 416 + 1 = 13729, a nonzero
    // word with the impossible month 13. Nonzero matters: a stored 0 means that there is no date
    // and loads nothing.
    void storedValuesThatAreNoDate()
    {
        // Day 0, month 13, 30 February: no date.
        for (int packed : {26 << 9 | 12 << 5, 26 << 9 | 13 << 5 | 1, 26 << 9 | 2 << 5 | 30})
            QVERIFY(!HmiAutoScreenQM71_1::unpackDate(quint16(packed)).isValid());
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Loaded all the same (2 written back); shown as empty dates.
        QCOMPARE(step({{"p21s", 26 << 9 | 13 << 5 | 1}, {"p10s", 30}}), (Writes{{"s18s", 2}}));
        // Both lines are empty because the due date is derived from an invalid date. The
        // placeholders of NoDates do not appear, since s18s is 2 and the interval is 30.
        step({{"s8s", 3}, {"s18s", 2}});
        QCOMPARE(text(screen, "dates"), QStringLiteral("\n"));
    }

    // s18s works as a handshake: at 1 the screen stores today's date in p21s and answers 2, at 2
    // page 3 shows the dates, at 0 it shows placeholders.
    void dateRequestStoresTodayOnce()
    {
        // A date whose packed word is negative, so the signed write and the unsigned reading back
        // are covered along the way.
        fixedToday = QDate(2064, 1, 1);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Page 3 sees the 1 it read, not the 2 written.
        QCOMPARE(step({{"s8s", 3}, {"s18s", 1}}), (Writes{{"p21s", -32735}, {"s18s", 2}}));
        QCOMPARE(text(screen, "dates"), NoDates);
        // With the answer read back, the same page writes nothing more, so the date is stored once
        // per request and not in every cycle.
        QCOMPARE(step({{"s8s", 3}, {"s18s", 2}, {"p21s", -32735}}), Writes());
        // The dates come from the main page's load.
        QCOMPARE(step({{"s8s", 0}, {"p10s", 30}}), (Writes{{"s18s", 2}}));
        // The due date is the stored date plus p10s: 1 January plus 30 days is 31 January.
        step({{"s8s", 3}});
        QCOMPARE(text(screen, "dates"), QStringLiteral("01.01.64\n31.01.64"));
        // Interval 0 means that no calibration falls due, so only the second line becomes a
        // placeholder. The main page has to be visited first, because the dates are loaded there.
        step({{"s8s", 0}, {"p10s", 0}});
        step({{"s8s", 3}});
        QCOMPARE(text(screen, "dates"), QStringLiteral("01.01.64\n_ _._ _._ _"));
        step({{"s18s", 0}});
        QCOMPARE(text(screen, "dates"), NoDates);
        // No date stored: nothing loaded, nothing written, the dates of the
        // last load (interval 0) kept.
        QCOMPARE(step({{"s8s", 0}, {"s18s", 2}, {"p21s", 0}, {"p10s", 30}}), Writes());
        // The due date was computed in the last load as 1 January plus 0 days. As p10s is 30
        // again, that old date appears in the second line where the placeholder stood before.
        step({{"s8s", 3}});
        QCOMPARE(text(screen, "dates"), QStringLiteral("01.01.64\n01.01.64"));
    }

    // The days left are the last calibration plus the interval minus today: 27 days ago with an
    // interval of 30 leaves 3. One day left takes the singular, and 0 days left already counts as
    // expired. A last calibration in the future is reported as a wrong clock, with today's date
    // and the stored one.
    void reminder_data()
    {
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("reminder");
        QTest::newRow("no interval") << Today.addDays(-3) << 0 << "Zuletzt Kalibriert am:\n13.12.2026";
        QTest::newRow("tomorrow") << Today.addDays(-29) << 30 << Next + "1 Tag";
        QTest::newRow("three days") << Today.addDays(-27) << 30 << Next + "3 Tagen";
        QTest::newRow("whole interval") << Today << 30 << Next + "30 Tagen";
        QTest::newRow("today") << Today.addDays(-30) << 30 << "Kalibrierintervall abgelaufen \n Bitte neu Kalibrieren";
        QTest::newRow("past") << Today.addDays(-400) << 30 << "Kalibrierintervall abgelaufen \n Bitte neu Kalibrieren";
        QTest::newRow("wrong clock") << Today.addDays(5) << 30
                                     << "Falsches Datum erkannt: 16.12.26\n Zuletzt Kalibriert wurde am: 21.12.26";
    }

    void reminder()
    {
        QFETCH(QDate, last);
        QFETCH(int, interval);
        QFETCH(QString, reminder);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Display number 1 is the one whose status text is made from the dates. The same values
        // are given twice, as the reminder needs a second cycle.
        const Values values{{"s2s", 1}, {"p10s", interval}, {"p21s", HmiAutoScreenQM71_1::packDate(last)}};
        // The first cycle updates the page before the dates are loaded.
        step(values);
        QCOMPARE(text(screen, "status0"), Next);
        step(values);
        QCOMPARE(text(screen, "status0"), reminder);
        QCOMPARE(child<HmiPictureButton>(screen, "startButton")->text(), QStringLiteral("Kalibrierung"));
    }

    // The six lines follow p0e, p2e, p4e, p3e, p5e and p6e. A choice can blank later lines
    // whatever their keys hold: data entry (p2e = 2) blanks the last four, buffers by hand (p3e =
    // 6) both buffers, and one-point calibration (p4e = 1) the second buffer. Values outside a
    // list give a dash too.
    void settingsSummary_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("summary");
        QTest::newRow("two-point") << Values{{"p0e", 1}, {"p2e", 1}, {"p4e", 2}, {"p3e", 2}, {"p5e", 1}, {"p6e", 2}}
                                   << "Sensor\nKalibrierung\n2 Punkt\nWTW\npH4\npH7";
        QTest::newRow("data entry") << Values{{"p0e", 2}, {"p2e", 2}, {"p4e", 2}, {"p3e", 6}, {"p5e", 1}, {"p6e", 2}}
                                    << "Manuell\nDateneingabe\n-\n-\n-\n-";
        QTest::newRow("buffers by hand") << Values{{"p0e", 1}, {"p2e", 1}, {"p4e", 1}, {"p3e", 6}, {"p5e", 3}, {"p6e", 2}}
                                         << "Sensor\nKalibrierung\n1 Punkt\nPuffereingabe\n-\n-";
        QTest::newRow("one-point") << Values{{"p0e", 2}, {"p2e", 1}, {"p4e", 1}, {"p3e", 5}, {"p5e", 3}, {"p6e", 1}}
                                   << "Manuell\nKalibrierung\n1 Punkt\nDIN19266\npH10\n-";
        QTest::newRow("outside the lists") << Values{{"p0e", 3}, {"p2e", 0}, {"p4e", 5}, {"p3e", 8}, {"p5e", 4}, {"p6e", -1}}
                                           << "-\n-\n-\n-\n-\n-";
    }

    void settingsSummary()
    {
        QFETCH(Values, values);
        QFETCH(QString, summary);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        step(values);
        QCOMPARE(text(screen, "settingsValues"), summary);
        QCOMPARE(child<HmiLabel>(screen, "settingsValues")->indent(), 2);
        QCOMPARE(text(screen, "settingsCaptions"),
                 QStringLiteral("\nTemperaturmessung\nKalibrierart\n1/ 2 Punkt Kalibrierung\nPuffersatz\nPuffer 1\nPuffer 2"));
    }

    // The lines of buffer 1 come from p13f, p17f, p15f and p19s, those of buffer 2 from p14f,
    // p18f, p16f and p20s. All eight differ, so a swapped key shows up.
    void bufferPages()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        const Values values{{"p13f", 4.01},  {"p17f", 21.5},  {"p15f", 171.25}, {"p19s", 45},
                            {"p14f", 6.87},  {"p18f", -3},    {"p16f", -2.5},   {"p20s", 600}};
        // Set while the main page is shown. Each info page then has to fill its labels from the
        // values already held when it comes up.
        step(values);
        step({{"s8s", 4}});
        QCOMPARE(text(screen, "buffer1Values"), QStringLiteral("\n4.01\n21.50\n171.25\n45\t\t\t\t\t"));
        step({{"s8s", 5}});
        QCOMPARE(text(screen, "buffer2Values"), QStringLiteral("\n6.87\n-3.00\n-2.50\n600\t\t\t\t\t"));
    }

    // s9s counts tenths of a second and is cut to whole seconds: 653 gives 65 s, shown as 01:05.
    // The minutes always get a leading 0, so 6000 gives 010:00, and the largest short, 32767,
    // gives 3276 s or 054:36. Other display numbers ignore the time.
    void runningMeasurement_data()
    {
        QTest::addColumn<int>("displayNr");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("button");
        QTest::newRow("voltage, 65 s") << 8 << 653 << Status8 + " 01:05" << "acceptVoltage";
        QTest::newRow("temperature, 123 s") << 9 << 1234 << Status9 + " 02:03" << "acceptTemperature";
        QTest::newRow("ten minutes") << 8 << 6000 << Status8 + " 010:00" << "acceptVoltage";
        QTest::newRow("longest") << 9 << 32767 << Status9 + " 054:36" << "acceptTemperature";
        QTest::newRow("other number") << 11 << 653 << QStringLiteral("Sensor in 1. PH4-Puffer eintauchen\n und mit ENTER bestätigen")
                                      << "enterButton";
        // The status texts run from 0 to 26, so 27 leaves the line empty and the normal ENTER
        // button in place.
        QTest::newRow("outside the table") << 27 << 0 << QString() << "enterButton";
    }

    void runningMeasurement()
    {
        QFETCH(int, displayNr);
        QFETCH(int, tenths);
        QFETCH(QString, status);
        QFETCH(QString, button);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        step({{"s8s", 1}, {"s2s", displayNr}, {"s9s", tenths}});
        QCOMPARE(text(screen, "status1"), status);
        // Collects all visible buttons of the three, so the comparison also fails if two of them
        // are shown together.
        QStringList shown;
        for (const char *name : {"enterButton", "acceptVoltage", "acceptTemperature"}) {
            if (child<HmiPictureButton>(screen, name)->isVisible())
                shown << QLatin1String(name);
        }
        QCOMPARE(shown, QStringList{button});
    }

    // The title follows s2s where that number has a rule, otherwise the request in s16s. If
    // neither has one, the earlier title stays, so the order of the steps matters.
    void calibrationTitleAndValues()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        const QList<QPair<Values, QString>> steps{
            {{{"s2s", 14}}, "Kalibriervorgang Puffer pH4"},
            {{{"s2s", 0}}, "Kalibriervorgang Puffer pH4"}, // kept
            {{{"s2s", 15}}, "Kalibriervorgang Puffer pH7"},
            {{{"s2s", 16}}, "Kalibriervorgang Puffer pH10"},
            {{{"s2s", 17}}, "Kalibriervorgang 1. Puffer"},
            {{{"s2s", 18}}, "Kalibriervorgang 2. Puffer"},
            {{{"s2s", 7}}, "Kalibriervoreinstellungen"},
            {{{"s2s", 0}, {"s16s", 12}}, "Kalibriervorgang Puffer pH7"},
            // the number's rule comes first
            {{{"s2s", 13}, {"s16s", 4}}, "Kalibriervorgang Puffer pH10"},
            {{{"s2s", 9}, {"s16s", 4}}, "Kalibriervorgang 2. Puffer"},
        };
        // 13 has its own title and wins over request 4, while 9 has none and leaves the choice to
        // request 4. Requests 12 and 4 also open pads. These are deleted directly, because with a
        // deferred deletion the loop would find the same pad again and never end.
        for (const auto &s : steps) {
            Values values = s.first;
            values.insert(QStringLiteral("s8s"), 1);
            // Values last from step to step, so without this 0 an earlier request would go on
            // deciding the title.
            if (!values.contains(QStringLiteral("s16s")))
                values.insert(QStringLiteral("s16s"), 0);
            step(values);
            QCOMPARE(text(screen, "title1"), s.second);
            // close what a mailbox request opened
            while (HmiNumPad *open = pad(screen))
                delete open;
        }
        // Measured temperature, or the one entered by hand in cases 4 and 5.
        const Values values{{"s16s", 0}, {"s10f", 123.456}, {"i1f", 24.5}, {"s15f", -7.125}};
        // s10f is shown alike in all four cases. The temperature is i1f in cases 1 and 3, and s15f
        // in 4 and 5, where -7.125 lies exactly between two steps and is shown as -7.13.
        for (int caseNr : {1, 3, 4, 5}) {
            Values v = values;
            v.insert(QStringLiteral("s0s"), caseNr);
            step(v);
            QCOMPARE(text(screen, "voltage"), QStringLiteral("123.46  mV "));
            QCOMPARE(text(screen, "temperature"), caseNr >= 4 ? QStringLiteral("-7.13   °C ") : QStringLiteral("24.50   °C "));
        }
    }

    // 19 to 21 are warnings and 22 to 24 errors. Within each group the first marks the zero point,
    // the second the slope and the third both. 0 marks neither and leaves the preset title.
    void evaluationResult_data()
    {
        QTest::addColumn<int>("displayNr");
        QTest::addColumn<bool>("slopeRed");
        QTest::addColumn<bool>("zeroRed");
        QTest::addColumn<QString>("title");
        QTest::newRow("19") << 19 << false << true << "Warnungmeldung";
        QTest::newRow("20") << 20 << true << false << "Warnungmeldung";
        QTest::newRow("21") << 21 << true << true << "Warnungmeldung";
        QTest::newRow("22") << 22 << false << true << "Fehlermeldung";
        QTest::newRow("23") << 23 << true << false << "Fehlermeldung";
        QTest::newRow("24") << 24 << true << true << "Fehlermeldung";
        QTest::newRow("0") << 0 << false << false << "Kalibriervoreinstellungen";
    }

    // The texts are the same in every row. Only the colour says which value is out of range, so it
    // is read from the painted label.
    void evaluationResult()
    {
        QFETCH(int, displayNr);
        QFETCH(bool, slopeRed);
        QFETCH(bool, zeroRed);
        QFETCH(QString, title);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        step({{"s8s", 2}, {"s2s", displayNr}, {"s13f", -48.5}, {"s14f", 9.3}});
        QCOMPARE(text(screen, "slope"), QStringLiteral("-48.50 mV/pH "));
        QCOMPARE(text(screen, "zeroPoint"), QStringLiteral("9.30       pH "));
        QCOMPARE(text(screen, "title2"), title);
        const QColor red(Qt::red);
        QCOMPARE(inks(child<HmiLabel>(screen, "slope"), red), slopeRed);
        QCOMPARE(inks(child<HmiLabel>(screen, "zeroPoint"), red), zeroRed);
    }

    // s16s is a mailbox: the block puts a request in, the screen clears it with 0 and opens a pad.
    // On OK the value is written first and the code after it, so the block finds the value when it
    // sees the code: 6 slope, 7 zero point, 8 temperature, 9 buffer value. ESC writes 10 and no
    // value.
    void mailboxOpensPads_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Writes>("answer");
        const QStringList minus60{"-", "6", "0", "OK"};
        QTest::newRow("slope") << 0 << 1 << "Steilheit in mV/pH:" << minus60 << Writes{{"s13f", -60.0f}, {"s16s", 6}};
        QTest::newRow("zero point") << 0 << 2 << "Nullpunkt in pH:" << QStringList{"7", ".", "2", "5", "OK"}
                                    << Writes{{"s14f", 7.25f}, {"s16s", 7}};
        QTest::newRow("first buffer") << 1 << 3 << "Erste Puffer Temp. in °C:" << QStringList{"2", "5", "OK"}
                                      << Writes{{"s15f", 25.0f}, {"s16s", 8}};
        QTest::newRow("second buffer") << 1 << 4 << "Zweite Puffer Temp. in °C:" << QStringList{"-", "5", "0", "OK"}
                                       << Writes{{"s15f", -50.0f}, {"s16s", 8}};
        QTest::newRow("pH 4") << 1 << 11 << "PH4-Puffer Temp. in °C:" << QStringList{"2", "0", "0", "OK"}
                              << Writes{{"s15f", 200.0f}, {"s16s", 8}};
        QTest::newRow("pH 7") << 1 << 12 << "PH7-Puffer Temp. in °C:" << QStringList{"1", "OK"}
                              << Writes{{"s15f", 1.0f}, {"s16s", 8}};
        QTest::newRow("pH 10") << 1 << 13 << "PH10-Puffer Temp. in °C:" << QStringList{"ESC"} << Writes{{"s16s", 10}};
        // The temperature in the title is s15f, which the test sets to 21.5. It is the only title
        // here with a value in it.
        QTest::newRow("buffer value") << 1 << 5 << "Puffer-Wert [pH] bei 21.50°C" << QStringList{"4", ".", "0", "1", "OK"}
                                      << Writes{{"s17f", 4.01f}, {"s16s", 9}};
        QTest::newRow("cancelled") << 0 << 1 << "Steilheit in mV/pH:" << QStringList{"ESC"} << Writes{{"s16s", 10}};
    }

    void mailboxOpensPads()
    {
        QFETCH(int, page);
        QFETCH(int, request);
        QFETCH(QString, title);
        QFETCH(QStringList, keys);
        QFETCH(Writes, answer);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Acknowledged first, then one pad.
        QCOMPARE(step({{"s8s", page}, {"s16s", request}, {"s15f", 21.5}}), (Writes{{"s16s", 0}}));
        // QPointer turns null when the pad is deleted, which is how the end of the test sees that
        // an answered pad goes away.
        QPointer<HmiNumPad> open = pad(screen);
        QVERIFY(open);
        QCOMPARE(screen->findChildren<HmiNumPad *>().size(), 1);
        QCOMPARE(open->headerWidget()->title(), title);
        QVERIFY(open->isVisible());
        f->clearLog();
        typeInto(open, keys);
        // Compared before any events are processed, so the answer has to be sent by the key itself
        // and not by a later cycle.
        QCOMPARE(f->valueWrites(), answer);
        QTRY_VERIFY(!open);
    }

    // Each entry lies outside its pad's range. For the slope both ends are tried, -29 and -91,
    // where -60 is accepted above. For the temperature 201 is refused, while 200 is still taken in
    // mailboxOpensPads().
    void padsRefuseEntriesOutsideTheirLimits_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("request");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("slope -29") << 0 << 1 << QStringList{"-", "2", "9", "OK"};
        QTest::newRow("slope -91") << 0 << 1 << QStringList{"-", "9", "1", "OK"};
        QTest::newRow("zero point 9.5") << 0 << 2 << QStringList{"9", ".", "5", "OK"};
        QTest::newRow("temperature 201") << 1 << 3 << QStringList{"2", "0", "1", "OK"};
        QTest::newRow("buffer 16") << 1 << 5 << QStringList{"1", "6", "OK"};
    }

    void padsRefuseEntriesOutsideTheirLimits()
    {
        QFETCH(int, page);
        QFETCH(int, request);
        QFETCH(QStringList, keys);
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        step({{"s8s", page}, {"s16s", request}});
        QPointer<HmiNumPad> open = pad(screen);
        QVERIFY(open);
        f->clearLog();
        typeInto(open, keys);
        // A refused OK leaves the pad open for a correction and writes neither a value nor a code,
        // so the block goes on waiting.
        QVERIFY(open);
        QCOMPARE(f->valueWrites(), Writes());
    }

    // A request on the wrong page is left unanswered: not even the 0 is written, so the block can
    // see that nobody has taken it.
    void requestsWaitForTheirPage()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        // Slope and zero point only on the main page, the buffer requests only on page 1.
        QCOMPARE(step({{"s8s", 1}, {"s16s", 1}}), Writes());
        QVERIFY(!pad(screen));
        QCOMPARE(step({{"s8s", 2}, {"s16s", 2}}), Writes());
        QCOMPARE(step({{"s8s", 0}, {"s16s", 3}}), Writes());
        QCOMPARE(step({{"s8s", 3}, {"s16s", 5}}), Writes());
        QVERIFY(!pad(screen));
        // Request 1 was ignored on page 1 and is served now on page 0, so the refusals before it
        // leave nothing behind that blocks it.
        QCOMPARE(step({{"s8s", 0}, {"s16s", 1}}), (Writes{{"s16s", 0}}));
        QVERIFY(pad(screen));
    }

    // The screen's 0 takes time to come back through the block, and until then each cycle still
    // reads the old request. It must count as served until s16s has shown a different value,
    // otherwise every cycle would open another pad.
    void aRequestStillMirroredOpensNoSecondPad()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        QCOMPARE(step({{"s8s", 0}, {"s16s", 1}}), (Writes{{"s16s", 0}}));
        QPointer<HmiNumPad> slope = pad(screen);
        QVERIFY(slope);
        // The device's mirror shows the request until the block's next cycle.
        QCOMPARE(step({{"s16s", 1}}, 3), Writes());
        QCOMPARE(screen->findChildren<HmiNumPad *>().size(), 1);
        f->clearLog();
        typeInto(slope, {"-", "6", "0", "OK"});
        QCOMPARE(f->valueWrites(), (Writes{{"s13f", -60.0f}, {"s16s", 6}}));
        // Waits until the pad is really gone, so the check that follows cannot mistake the old pad
        // for a new one.
        QTRY_VERIFY(!slope);
        // Still the slope request after the answer: no pad over the answer.
        QCOMPARE(step({{"s16s", 1}}), Writes());
        QVERIFY(!pad(screen));
        // The block's next request, then the same one again after another value.
        QCOMPARE(step({{"s16s", 2}}), (Writes{{"s16s", 0}}));
        QPointer<HmiNumPad> zero = pad(screen);
        QVERIFY(zero);
        QCOMPARE(zero->headerWidget()->title(), QStringLiteral("Nullpunkt in pH:"));
        typeInto(zero, {"ESC"});
        QTRY_VERIFY(!zero);
        // The 10 is read in one cycle and starts nothing, but it ends the memory of request 2. The
        // same 2 is therefore served again in the next step.
        QCOMPARE(step({{"s16s", 10}}), Writes());
        QCOMPARE(step({{"s16s", 2}}), (Writes{{"s16s", 0}}));
        QVERIFY(pad(screen));
    }

    // For number 25 the start button only changes its caption. The click still writes s5s = 1, as
    // an ordinary start does.
    void startButtonResetsAnError()
    {
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        auto *start = child<HmiPictureButton>(screen, "startButton");
        step({{"s2s", 25}});
        QCOMPARE(start->text(), QStringLiteral("ENTER"));
        QCOMPARE(text(screen, "status0"), QStringLiteral("Unbekannter Fehler \nMit ENTER zurücksetzen"));
        QCOMPARE(press(start), (Writes{{"s5s", 1}}));
        // The caption is set anew in each update, so it returns as soon as the error number is
        // gone.
        step({{"s2s", 10}});
        QCOMPARE(start->text(), QStringLiteral("Kalibrierung"));
    }

    void englishTexts()
    {
        HmiAutoScreen *screen = open(1);
        QVERIFY(screen);
        step({{"s2s", 26}, {"p0e", 1}, {"p2e", 2}});
        QCOMPARE(text(screen, "status0"), QStringLiteral("No connection on\nInput 'mAmp' detected."));
        QCOMPARE(text(screen, "settingsValues"), QStringLiteral("Sensor\nData input\n-\n-\n-\n-"));
        QCOMPARE(child<HmiPictureButton>(screen, "startButton")->text(), QStringLiteral("Calibration"));
        QCOMPARE(child<HmiPictureButton>(screen, "infoButton")->text(), QStringLiteral("Info"));
        // One step covers three things on page 1: the title chosen by request 11, the measured
        // temperature and the pad's own title.
        step({{"s8s", 1}, {"s2s", 0}, {"s16s", 11}, {"i1f", 20}});
        QCOMPARE(text(screen, "title1"), QStringLiteral("Calibration procedure buffer pH4"));
        QCOMPARE(text(screen, "temperature"), QStringLiteral("20.00   °C "));
        QCOMPARE(pad(screen)->headerWidget()->title(), QStringLiteral("PH4 buffer temp. in °C:"));
        // The pad of request 11 is still open, so there are two now. The new one is taken from the
        // end of the list, since pad() could return the older.
        step({{"s8s", 1}, {"s16s", 5}, {"s15f", 20}});
        QCOMPARE(screen->findChildren<HmiNumPad *>().last()->headerWidget()->title(),
                 QStringLiteral("Buffer value [pH] at 20.00°C"));
    }

    // Checks the catalogue itself and not only the few texts shown in englishTexts(). The German
    // keys are read from the screen, so a changed source text without a matching translation
    // fails.
    void englishCatalogueAsShipped()
    {
        // The catalogue compiled into the display, read back by lconvert.
        QMap<QString, QString> english;
        const QMap<QString, QString> pairs = ZebTest::cataloguePairs(QStringLiteral(":/HmiLib2/data/res/HmiLib2_en.qm"));
        const QString context = QStringLiteral("HmiLib2::HmiAutoScreenQM71_1|");
        for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
            // The keys are "context|source". Other classes share the catalogue, so only this
            // screen's entries are kept, without their prefix.
            if (it.key().startsWith(context))
                english.insert(it.key().mid(context.size()), it.value());
        }
        // Tells an empty or unreadable catalogue, or a changed context name, apart from a single
        // missing text.
        QVERIFY(!english.isEmpty());

        // The position in the list is the display number, 0 to 26. The texts are compared exactly,
        // including the spaces beside the line breaks.
        const QStringList status{
            "No calibration \nPlease execute",
            "Next calibration in:\n",
            "Calibration cancelled",
            "Parameterization Wrong \nTwo identical buffers selected",
            "Signal unstable\nContinue manually with ENTER",
            "Calibration temperature for selected\nbuffer too small/high",
            "Temperature unstable\nContinue with ENTER",
            "Calibration started",
            "Measurement of voltage\n ",
            "Measurement of temperatur \n ",
            "Calibration successful",
            "Insert sensor into 1st PH4 buffer\n and confirm with ENTER",
            "Insert sensor into 1st PH7 buffer\n and confirm with ENTER",
            "Insert sensor into 1st PH10 buffer\n and confirm with ENTER",
            "Insert sensor into 2nd PH4 buffer\n and confirm with ENTER",
            "Insert sensor into 2nd PH7 buffer\n and confirm with ENTER",
            "Insert sensor into 2nd PH10 buffer\n and confirm with ENTER",
            "Insert sensor into 1st buffer \n and confirm with ENTER",
            "Insert sensor into 2nd buffer \n and confirm with ENTER",
            "Measurement unsafe \n deviation > pH1.0",
            "Measurement unsafe \n deviation > 10mV/pH",
            "Measurement unsafe \n Deviation in slope and zero point",
            "Sensor unusable \n deviation > pH2.0",
            "Sensor unusable \n deviation > 30mV/pH",
            "Sensor unusable \n Deviation in slope and zero point",
            "Unknown error \nReset with ENTER",
            "No connection on\nInput 'mAmp' detected.",
        };
        // The German sources are the screen's own status texts.
        HmiAutoScreen *screen = open();
        QVERIFY(screen);
        for (int number = 0; number < status.size(); ++number) {
            // Number 1 is left out of the display because its status is put together from the
            // dates, so its key is written out and 2 is set as a filler. Numbers 8 and 9 are read
            // on the main page, where no elapsed time is appended, and so match their keys.
            step({{"s2s", number == 1 ? 2 : number}});
            const QString german = number == 1 ? QStringLiteral("Nächste Kalibrierung in:\n") : text(screen, "status0");
            QVERIFY2(english.contains(german), qPrintable(german));
            QCOMPARE(english.value(german), status.at(number));
        }
        // For the buffer value only the fixed beginning is a key, as the temperature is appended
        // when the pad opens.
        const QMap<QString, QString> titles{
            {"Erste Puffer Temp. in °C:", "First buffer temp. in °C:"},
            {"Zweite Puffer Temp. in °C:", "Second buffer temp. in °C:"},
            {"PH4-Puffer Temp. in °C:", "PH4 buffer temp. in °C:"},
            {"PH7-Puffer Temp. in °C:", "PH7 buffer temp. in °C:"},
            {"PH10-Puffer Temp. in °C:", "PH10 buffer temp. in °C:"},
            {"Puffer-Wert [pH] bei ", "Buffer value [pH] at "},
            {"Steilheit in mV/pH:", "Slope in mV/pH:"},
            {"Nullpunkt in pH:", "Zero Point in pH:"},
            {"\npH\n°C\nmV\nsek.", "\npH\n°C\nmV\nsec."},
        };
        for (auto it = titles.constBegin(); it != titles.constEnd(); ++it)
            QCOMPARE(english.value(it.key()), it.value());
        // Shown as written in both languages.
        for (const char *same : {"   °C ", "Sensor\n", "Info", "ENTER", "-\n", "Quelb Group\n"})
            QCOMPARE(english.value(QString::fromUtf8(same)), QString::fromUtf8(same));
    }

    // Compares all six pages with stored pictures. The fixed clock matters here too: pages 0 and 3
    // show texts made from dates.
    void pagesMatchTheirGoldens()
    {
        HmiAutoScreen *screen = open(0, QStringLiteral("[Colors]\n"));
        QVERIFY(screen);
        // Chosen so that no page is empty: last calibration 27 days before the fixed day with an
        // interval of 30, so 3 days are left, s18s at 2 so that page 3 shows dates, and 653 tenths
        // for the time on page 1.
        Values values{{"p0e", 1},      {"p2e", 1},      {"p4e", 2},      {"p3e", 1},      {"p5e", 1},
                      {"p6e", 2},      {"p10s", 30},    {"p21s", HmiAutoScreenQM71_1::packDate(Today.addDays(-27))},
                      {"s2s", 1},      {"s10f", 171.3}, {"i1f", 22.4},   {"s11f", -58.2}, {"s12f", 7.01},
                      {"s13f", -48.5}, {"s14f", 7.6},   {"p13f", 4.0},   {"p17f", 22.4},  {"p15f", 172.1},
                      {"p19s", 45},    {"p14f", 7.0},   {"p18f", 22.5},  {"p16f", 1.2},   {"p20s", 60},
                      {"s18s", 2},     {"s9s", 653}};
        // The first cycle updates the main page before it loads the dates, so the reminder is
        // complete only after the second.
        step(values, 2);
        // The display number for each page: 1 shows the reminder on page 0, 8 the running voltage
        // measurement on page 1, and 21 both values in red on page 2. The info pages get 0.
        const int numbers[6] = {1, 8, 21, 0, 0, 0};
        QString message;
        for (int page = 0; page < 6; ++page) {
            values.insert(QStringLiteral("s8s"), page);
            values.insert(QStringLiteral("s2s"), numbers[page]);
            step(values);
            // Checked before the picture, so a page that did not change is reported as such and
            // not as a mismatch of pixels.
            QCOMPARE(screen->currentPage(), page);
            QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(screen), QStringLiteral("ph-page%1").arg(page),
                                                &message),
                     qPrintable(message));
        }
    }
};

// The moc include below is needed because the class with Q_OBJECT is declared in a source file and
// not in a header.
ZEB_TEST_CLASS(TestHmiPhScreen)

#include "tst_hmiphscreen.moc"
