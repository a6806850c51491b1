// The front keys' state, cycle by cycle, and what headers and list boxes
// make of it.

#include "hmibasewidget.h"
#include "hmiheaderwidget.h"
#include "hmikeystate.h"
#include "hmilistbox.h"
#include "pagestestsupport.h"
#include "zebtest.h"

#include <QPointer>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

// Packs the pressed flags into one number, key k at bit k. That is the layout hmiKeyCycle() takes,
// so an expected 9 reads as keys 0 and 3 both newly pressed in that cycle.
int pressedMask()
{
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        mask |= hmiKeyPressed(k) ? 1 << k : 0;
    return mask;
}

// Same packing for the release flags. Like the pressed flags they belong to the latest cycle, so
// both masks have to be read before the next hmiKeyCycle().
int releasedMask()
{
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        mask |= hmiKeyReleased(k) ? 1 << k : 0;
    return mask;
}

// Turns "1,3,0" into the numbers 1, 3 and 0. An empty text gives an empty list, and a part that is
// no number counts as 0 because toInt() is used without its ok flag.
QList<int> numbers(const QString &text)
{
    QList<int> list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(part.trimmed().toInt());
    return list;
}

// A page on a display-sized parent, its header's and list's key slots as
// targets.
struct Display
{
    QWidget window;
    // Child of window, which deletes it. Header and list pointers taken from the page are
    // therefore valid only while the Display lives.
    HmiBaseWidget *page;
    Display()
    {
        window.resize(320, 240);
        page = new HmiBaseWidget(&window);
    }
    QList<QObject *> targets() const { return {page->headerWidget(), page->listBox()}; }
};

} // namespace

// QtTest runs each private slot as a test, once per row of the matching _data slot. The first
// tests feed hmiKeyCycle() directly and read the state back; the later ones go through
// PagesTest::keyCycles() and watch signals and rows of real widgets. In the masks bit 0 is Right,
// bit 1 Down, bit 2 Up and bit 3 Left.
class TestHmiKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    void init()
    {
        // The key state sits behind free functions and outlives a test. QtTest calls init() before
        // each data row as well, so no row inherits hold counts or a latch from the one before.
        hmiKeyReset();
    }

    // Per cycle: the mask fed, then the keys pressed and released in that
    // cycle (as masks) and key 0's hold and previous hold counts.
    void sequences_data()
    {
        QTest::addColumn<QString>("masks");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("released");
        QTest::addColumn<QString>("hold0");
        QTest::addColumn<QString>("previous0");
        QTest::newRow("tap") << "1,0,0" << "1,0,0" << "0,1,0" << "1,0,0" << "0,1,0";
        // Key 1 comes and goes while key 0 stays down: its press and release show as 2 in cycles 2
        // and 3, and key 0 counts on through 1, 2, 3 undisturbed.
        QTest::newRow("two keys") << "1,3,1,0" << "1,2,0,0" << "0,0,2,1" << "1,2,3,0" << "0,1,2,3";
        // Two keys in the same cycle do not latch; both report their press and their release.
        QTest::newRow("mask 9 together") << "9,9,0" << "9,0,0" << "0,0,9" << "1,2,0" << "0,1,2";
        // The third key latches: no events and frozen counts until every key
        // is up; then the next press counts from 1 again.
        QTest::newRow("three keys") << "1,3,7,7,3,1,0,1,0" << "1,2,0,0,0,0,0,1,0" << "0,0,0,0,0,0,0,0,1"
                                    << "1,2,3,3,3,3,0,1,0" << "0,1,2,3,3,3,3,0,1";
        // The latching cycle itself still counts, so key 0 shows a hold of 1 although no press is
        // reported. The empty cycle lifts the latch, and Up is then an ordinary press.
        QTest::newRow("four at once") << "15,0,4" << "0,0,4" << "0,0,0" << "1,0,0" << "0,1,0";
        // Letting go of two of three keys is not enough: key 0 stays frozen at 1, and even its own
        // release goes unreported.
        QTest::newRow("latched, back to one key") << "7,1,1,0" << "0,0,0,0" << "0,0,0,0" << "1,1,1,0"
                                                  << "0,1,1,1";
        QTest::newRow("bits above the keys") << "16,0" << "0,0" << "0,0" << "0,0" << "0,0";
    }
    void sequences()
    {
        QFETCH(QString, masks);
        QFETCH(QString, pressed);
        QFETCH(QString, released);
        QFETCH(QString, hold0);
        QFETCH(QString, previous0);
        const QList<int> m = numbers(masks);
        QString gotPressed, gotReleased, gotHold, gotPrevious;
        for (int mask : m) {
            hmiKeyCycle(mask);
            // Taken before anything is appended, so it is empty in the first cycle only and one
            // separator serves all four texts. Comparing whole texts at the end lets a failure
            // show every cycle at once.
            const QString sep = gotPressed.isEmpty() ? QString() : QStringLiteral(",");
            gotPressed += sep + QString::number(pressedMask());
            gotReleased += sep + QString::number(releasedMask());
            gotHold += sep + QString::number(hmiKeyHoldCount(0));
            gotPrevious += sep + QString::number(hmiKeyPreviousHoldCount(0));
        }
        QCOMPARE(gotPressed, pressed);
        QCOMPARE(gotReleased, released);
        QCOMPARE(gotHold, hold0);
        QCOMPARE(gotPrevious, previous0);
    }

    void longHold()
    {
        // 30 s at 100 ms: 1 ... 249, then 250 in every cycle.
        for (int cycle = 1; cycle <= 300; ++cycle) {
            hmiKeyCycle(8);
            // The count stops at 250 instead of growing on or starting over: cycle 250 gives 250,
            // and so does cycle 251.
            QCOMPARE(hmiKeyHoldCount(3), cycle <= 249 ? cycle : 250);
            // Lags one cycle behind, so it reaches 250 in cycle 251.
            QCOMPARE(hmiKeyPreviousHoldCount(3), cycle - 1 <= 249 ? cycle - 1 : 250);
            QCOMPARE(hmiKeyPressed(3), cycle == 1);
        }
        hmiKeyCycle(0);
        QVERIFY(hmiKeyReleased(3));
        // In the release cycle the hold is already 0; the previous count is what still tells how
        // long the key was down.
        QCOMPARE(hmiKeyPreviousHoldCount(3), 250);
        QCOMPARE(hmiKeyHoldCount(3), 0);
    }

    void queries_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("down");
        // 255 asks for any key. Other numbers outside 0 ... 3 must answer as a key that is up,
        // even with all four keys held.
        QTest::newRow("any, none held") << 0 << 255 << false;
        QTest::newRow("any, Left held") << 8 << 255 << true;
        QTest::newRow("Right held") << 1 << 0 << true;
        QTest::newRow("Down not held") << 1 << 1 << false;
        QTest::newRow("key -1") << 15 << -1 << false;
        QTest::newRow("key 4") << 15 << 4 << false;
        QTest::newRow("key 254") << 15 << 254 << false;
    }
    void queries()
    {
        QFETCH(int, mask);
        QFETCH(int, key);
        QFETCH(bool, down);
        // Two cycles, so that keys 0 and 1 already have a previous count when mask 15 is fed
        // (first 3, then 15). A key number that strayed to a neighbouring entry could then show up
        // as a count other than 0.
        hmiKeyCycle(mask & 3);
        hmiKeyCycle(mask);
        QCOMPARE(hmiKeyDown(key), down);
        if (key < 0 || (key > 3 && key != 255)) {
            QCOMPARE(hmiKeyHoldCount(key), 0);
            QCOMPARE(hmiKeyPreviousHoldCount(key), 0);
            QVERIFY(!hmiKeyPressed(key));
            QVERIFY(!hmiKeyReleased(key));
        }
    }

    void reset()
    {
        // Three keys set the latch. No cycle with all keys up follows, so only hmiKeyReset() can
        // have lifted it; in sequences() the masks 7,1 without a reset give no press.
        hmiKeyCycle(7);
        hmiKeyReset();
        QVERIFY(!hmiKeyDown(255));
        QCOMPARE(hmiKeyHoldCount(0), 0);
        // Not latched any more: a single key counts at once.
        hmiKeyCycle(1);
        QVERIFY(hmiKeyPressed(0));
        QCOMPARE(hmiKeyHoldCount(0), 1);
    }

    // Header gestures: key mask, cycles held, then released; the signals
    // counted over the whole gesture.
    void header_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<bool>("buttonsShown");
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("prev");
        QTest::addColumn<int>("next");
        // A hold of 10 cycles divides tap from long press. Left under 10 means back, Left from 10
        // on prev, Right from 10 on next, and a Right tap means nothing to the header.
        QTest::newRow("Left tap") << 8 << 1 << true << 1 << 0 << 0;
        // The first nine cycles are the same input as in the next row, which expects no back. The
        // header can therefore decide on back only at the release.
        QTest::newRow("Left 9 cycles") << 8 << 9 << true << 1 << 0 << 0;
        QTest::newRow("Left 10 cycles") << 8 << 10 << true << 0 << 1 << 0;
        QTest::newRow("Left 2 s") << 8 << 20 << true << 0 << 1 << 0;
        QTest::newRow("Right 2 s") << 1 << 20 << true << 0 << 0 << 1;
        QTest::newRow("Right tap") << 1 << 3 << true << 0 << 0 << 0;
        QTest::newRow("Left tap, back hidden") << 8 << 1 << false << 0 << 0 << 0;
        QTest::newRow("Left 2 s, prev hidden") << 8 << 20 << false << 0 << 0 << 0;
        QTest::newRow("Right 2 s, next hidden") << 1 << 20 << false << 0 << 0 << 0;
        // 10 is Left plus Down: two keys do not latch, so Left keeps counting to its long press.
        // 11 adds Right as the third key, and nothing comes.
        QTest::newRow("Left and Down") << 10 << 20 << true << 0 << 1 << 0;
        QTest::newRow("three keys") << 11 << 20 << true << 0 << 0 << 0;
    }
    void header()
    {
        QFETCH(int, mask);
        QFETCH(int, cycles);
        QFETCH(bool, buttonsShown);
        QFETCH(int, back);
        QFETCH(int, prev);
        QFETCH(int, next);
        Display display;
        HmiHeaderWidget *header = display.page->headerWidget();
        header->setBackButtonVisible(buttonsShown);
        header->setPrevButtonVisible(buttonsShown);
        header->setNextButtonVisible(buttonsShown);
        QSignalSpy backs(header, &HmiHeaderWidget::backButtonClicked);
        QSignalSpy prevs(header, &HmiHeaderWidget::prevButtonClicked);
        QSignalSpy nexts(header, &HmiHeaderWidget::nextButtonClicked);
        PagesTest::keyCycles(mask, cycles, {header});
        // The release ends the gesture; the two further idle cycles would expose a signal sent
        // more than once.
        PagesTest::keyCycles(0, 3, {header});
        QCOMPARE(backs.count(), back);
        QCOMPARE(prevs.count(), prev);
        QCOMPARE(nexts.count(), next);
    }

    void latchAtTheSecondHold_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Left") << 8;
        QTest::newRow("Right") << 1;
    }
    void latchAtTheSecondHold()
    {
        // Two more keys come in the very cycle in which the hold reaches 10:
        // the latch freezes the count at 10, which must not turn the
        // one-second gesture into one per cycle while the keys stay down.
        QFETCH(int, key);
        Display display;
        HmiHeaderWidget *header = display.page->headerWidget();
        header->setPrevButtonVisible(true);
        header->setNextButtonVisible(true);
        QSignalSpy prevs(header, &HmiHeaderWidget::prevButtonClicked);
        QSignalSpy nexts(header, &HmiHeaderWidget::nextButtonClicked);
        PagesTest::keyCycles(key, 9, {header});
        // Adds Down and Up, making 14 for Left and 7 for Right. The first of these cycles still
        // counts from 9 to 10, then both counts stay frozen at 10. Only in that first cycle is the
        // previous count 9, which sets the moment of reaching 10 apart from the 19 cycles after
        // it.
        PagesTest::keyCycles(key | 2 | 4, 20, {header});
        PagesTest::keyCycles(0, 3, {header});
        // The sum covers both data rows: Left gives the one signal as prev, Right as next.
        QCOMPARE(prevs.count() + nexts.count(), 1);
    }

    void coveredHeaderAndListTakeNoKeys()
    {
        Display display;
        HmiListBox *list = display.page->listBox();
        for (int i = 0; i < 5; ++i)
            list->addItem(QStringLiteral("Zeile %1").arg(i), i, 1);
        // A valid, enabled row in the middle: Down could move it and Right could choose it, so an
        // unchanged row and no itemClicked mean the keys were really not taken.
        list->setCurrentRow(1);
        auto *pad = new HmiBaseWidget(display.page);
        // Keeps the pad open after its own back signal. It has to cover the page for the Down and
        // Right cycles too, and it is deleted by hand below.
        pad->setCloseOnBack(false);
        QSignalSpy backs(display.page->headerWidget(), &HmiHeaderWidget::backButtonClicked);
        QSignalSpy padBacks(pad->headerWidget(), &HmiHeaderWidget::backButtonClicked);
        QSignalSpy items(list, &HmiListBox::itemClicked);
        const QList<QObject *> targets{display.page->headerWidget(), list, pad->headerWidget()};
        PagesTest::keyCycles(8, 1, targets);
        PagesTest::keyCycles(0, 1, targets);
        PagesTest::keyCycles(2, 1, targets);
        PagesTest::keyCycles(0, 1, targets);
        PagesTest::keyCycles(1, 1, targets);
        PagesTest::keyCycles(0, 1, targets);
        QCOMPARE(backs.count(), 0);
        QCOMPARE(padBacks.count(), 1);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(items.count(), 0);

        // With the pad gone the page's own header and list take them again.
        delete pad;
        // The third target, the pad's header, is a dangling pointer after the delete, so only the
        // first two may be passed on.
        PagesTest::keyCycles(8, 1, targets.mid(0, 2));
        PagesTest::keyCycles(0, 1, targets.mid(0, 2));
        PagesTest::keyCycles(2, 1, targets.mid(0, 2));
        QCOMPARE(backs.count(), 1);
        QCOMPARE(list->currentRow(), 2);
    }

    void hiddenOrEmptyListTakesNoKeys()
    {
        Display display;
        HmiListBox *list = display.page->listBox();
        PagesTest::keyCycles(2, 1, {list});
        QCOMPARE(list->currentRow(), -1);
        list->addItem(QStringLiteral("Eins"), 1, 1);
        list->addItem(QStringLiteral("Zwei"), 2, 1);
        display.page->setListBoxVisible(false);
        // The key has to come up first; otherwise the next Down would be a continued hold and not
        // a press, and the hidden list would not be tested at all.
        PagesTest::keyCycles(0, 1, {list});
        PagesTest::keyCycles(2, 1, {list});
        QCOMPARE(list->currentRow(), -1);
    }

    // From a current row, one press of Up or Down: the new current and top
    // rows. 10 rows, 4 visible.
    void listMoves_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("newCurrent");
        QTest::addColumn<int>("newTop");
        // Top rows move only as far as needed to show the new row: row 9 of 10 with 4 visible
        // gives top 6, and row 7 below a view of 3 ... 6 gives top 4.
        QTest::newRow("Up on row 0 wraps") << 0 << 0 << 4 << 9 << 6;
        QTest::newRow("Down on row 9 wraps") << 9 << 6 << 2 << 0 << 0;
        QTest::newRow("Up inside") << 5 << 3 << 4 << 4 << 3;
        QTest::newRow("Up leaves the top") << 3 << 3 << 4 << 2 << 2;
        QTest::newRow("Down inside") << 4 << 3 << 2 << 5 << 3;
        QTest::newRow("Down leaves the bottom") << 6 << 3 << 2 << 7 << 4;
        QTest::newRow("Down with none") << -1 << 0 << 2 << 0 << 0;
        QTest::newRow("Up with none") << -1 << 0 << 4 << 9 << 6;
        // Up from beyond the end goes to the last row, while Down wraps by the row count: 12 + 1 =
        // 13, and 13 modulo 10 is row 3.
        QTest::newRow("Up past the end") << 12 << 0 << 4 << 9 << 6;
        QTest::newRow("Down past the end") << 12 << 0 << 2 << 3 << 0;
        // 2147483647 + 1 does not fit an int, yet the row must come out as 2147483648 modulo 10 =
        // 8, with top 5.
        QTest::newRow("Down from a huge row") << std::numeric_limits<int>::max() << 0 << 2 << 8 << 5;
    }
    void listMoves()
    {
        QFETCH(int, current);
        QFETCH(int, top);
        QFETCH(int, mask);
        QFETCH(int, newCurrent);
        QFETCH(int, newTop);
        Display display;
        HmiListBox *list = display.page->listBox();
        // Has to come before the items, since the visible rows are worked out when an item is
        // added: 168 / 41 = 4.
        list->resize(320, 168);
        for (int i = 0; i < 10; ++i)
            list->addItem(QStringLiteral("Zeile %1").arg(i), i, 1);
        QCOMPARE(list->visibleRows(), 4);
        list->setCurrentRow(current);
        list->setFirstVisibleRow(top);
        PagesTest::keyCycles(mask, 1, {list});
        QCOMPARE(list->currentRow(), newCurrent);
        QCOMPARE(list->firstVisibleRow(), newTop);
        // Holding does not repeat.
        PagesTest::keyCycles(mask, 15, {list});
        QCOMPARE(list->currentRow(), newCurrent);
    }

    // Right released after a hold of so many cycles on a row.
    void listChoose_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("emitted");
        // Choosing happens on release and only after a hold of less than 10 cycles, so a long
        // Right, which is the header's next, does not also choose a row.
        QTest::newRow("tap, enabled") << 0 << 1 << 1;
        QTest::newRow("9 cycles") << 0 << 9 << 1;
        QTest::newRow("10 cycles") << 0 << 10 << 0;
        QTest::newRow("disabled row") << 1 << 1 << 0;
        QTest::newRow("no row") << -1 << 1 << 0;
        QTest::newRow("past the end") << 3 << 1 << 0;
    }
    void listChoose()
    {
        QFETCH(int, row);
        QFETCH(int, cycles);
        QFETCH(int, emitted);
        Display display;
        HmiListBox *list = display.page->listBox();
        list->addItem(QStringLiteral("Eins"), QStringLiteral("eins"), 1);
        list->addItem(QStringLiteral("Zwei"), QStringLiteral("zwei"), 0);
        list->addItem(QStringLiteral("Drei"), QStringLiteral("drei"), 5);
        list->setCurrentRow(row);
        QSignalSpy items(list, &HmiListBox::itemClicked);
        PagesTest::keyCycles(1, cycles, {list});
        // Nothing may be sent while the key is down, as the list cannot yet know whether it will
        // be a tap.
        QCOMPARE(items.count(), 0);
        PagesTest::keyCycles(0, 1, {list});
        QCOMPARE(items.count(), emitted);
        // The spy is empty in the other rows, where at(0) would be out of range. The signal
        // carries the row's value "eins", not its text "Eins".
        if (emitted)
            QCOMPARE(items.at(0).at(0), QVariant(QStringLiteral("eins")));
    }
};

ZEB_TEST_CLASS(TestHmiKeys)

#include "tst_hmikeys.moc"
