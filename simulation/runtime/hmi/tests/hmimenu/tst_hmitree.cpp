// The device menu tree against the responder playing the runtime: roots,
// value texts, row flags, language pages, the back stack, block pages, the
// pads' writes and the screens it opens.
#include "hmiautoscreen.h"
#include "hmienumpad.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmilanguage.h"
#include "hmilistbox.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "hmirecords.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "zebtest.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace HmiLib2;

namespace {

// Filled by collectLine and emptied by lines(). It is global because a Qt message handler is a
// plain function and cannot carry a pointer to the test.
QStringList g_treeLines;

void collectLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_treeLines << text;
}

// Language rows carry a two-letter code with the first letter in the high byte: 'd' is 0x64 and
// 'e' is 0x65, so this is 0x6465.
constexpr int Language = ('d' << 8) | 'e';
constexpr int English = ('e' << 8) | 'n';
// The day takes bits 0 to 4, the month bits 5 to 8, and the years since 2000 start at bit 9: 10752
// + 32 + 1 = 10785, shown as 01.01.2021.
constexpr int PackedFirstOfJanuary2021 = (21 << 9) | (1 << 5) | 1;

// A node (type 8) links to the index of a page's head row. The head's own link is the number of
// rows that follow it: root 4 links to 40, whose 7 gives rows 41 to 47. Row 0 is both root 0 and
// the head of its page. The 63 entries end at index 62, so page 60 deliberately claims more rows
// than exist. Many expected texts, counts and positions below depend on these numbers.
void treeMenu()
{
    MenuFixture::setMenu(63, {
        {0, 8, 0, 5, 0}, {1, 8, 0, 10, 1}, {2, 8, 0, 20, 2}, {3, 8, 0, 30, 3}, {4, 8, 0, 40, 4},
        {5, 5, 0, 2, 5}, {6, 9, 5, 100, 16}, {7, 9, 3, 700, 17},
        {10, 8, 0, 4, 10}, {11, 1, 5, 0, 11}, {12, 1, 5, 1, 12}, {13, 1, 8, 0, 13}, {14, 1, 8, 1, 14},
        {20, 8, 0, 5, 20}, {21, 5, 0, 2, 21}, {22, 1, 6, 0, 22}, {23, 1, 6, 1, 23}, {24, 8, 7, 50, 24},
        {25, 7, 9, 0, 25},
        {30, 8, 0, 2, 30}, {31, 6, Language, 2, 31}, {32, 6, English, 2, 32},
        {40, 8, 0, 7, 40}, {41, 8, 0, 10, 41}, {42, 8, 0, 30, 42}, {43, 7, 9, 0, 43}, {44, 9, 3, 700, 44},
        {45, 9, 5, 100, 45}, {46, 2, 0, 0, 46}, {47, 8, 0, 60, 47},
        {50, 8, 0, 5, 50}, {51, 1, 7, 0, 51}, {52, 1, 7, 1, 52}, {53, 1, 7, 2, 53}, {54, 1, 7, 3, 54},
        {55, 1, 7, 4, 55},
        {60, 8, 0, 10, 60},
    });
}

} // namespace

// Each case gets a fresh fixture and the menu above. Cases that need values add standardRuntime(),
// and several damage one menu row or device answer first or afterwards.
class TestHmiTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MenuFixture> m_fixture;

    // The first matching rule answers, so a test that wants another answer for one of these
    // parameters must add its rule before calling this. Without withLevel the description of
    // parameter 0 of instance 5 is left to the test.
    void standardRuntime(bool withLevel = true)
    {
        MenuFixture &f = *m_fixture;
        if (withLevel)
            f.valueInfos(5, 0, {MenuFixture::info(0x08, 1, 0, MenuFixture::floatValue(12.5f))});
        f.valueInfos(5, 1, {MenuFixture::info(0x10, 0, 0, MenuFixture::wordsValue(42, 0))});
        // The two parameters of instance 8 are texts: their descriptions hold only zero bytes, and
        // what the rows show comes from the separate valueText answers.
        f.valueInfos(8, 0, {MenuFixture::info(0x38, 2, 0, QByteArray(4, '\0'))});
        f.valueInfos(8, 1, {MenuFixture::info(0x38, 3, 0, QByteArray(4, '\0'))});
        f.valueText(8, 0, "01.02.2021");
        f.valueText(8, 1, "12:34");
        f.valueInfos(7, 0, {MenuFixture::info(0x08, 1, 0, MenuFixture::floatValue(-32000.0f))});
        f.valueInfos(7, 1, {MenuFixture::info(0x10, 2, 0, MenuFixture::wordsValue(PackedFirstOfJanuary2021, 0))});
        f.valueInfos(7, 2, {MenuFixture::info(0x20, 2, 0, MenuFixture::wordsValue(7, -1))}, 3);
        f.valueInfos(7, 3, {MenuFixture::info(0x09, 1, 0, MenuFixture::floatValue(3.0f))});
        f.valueInfos(7, 4, {MenuFixture::info(0x14, 0, 0, MenuFixture::wordsValue(5, 0))});
        f.valueRange(5, 0, true, 0.0, 100.0);
        f.valueRange(5, 1, false, -10, 50);
        f.enumEntries(7, 2, {{1, 10}, {3, 11}});
    }

    // Runs the action with the message handler swapped and returns just the lines logged
    // meanwhile. The callers use contains() on the list, which compares whole lines, so a changed
    // log text fails them.
    static QStringList lines(const std::function<void()> &action)
    {
        g_treeLines.clear();
        QtMessageHandler previous = qInstallMessageHandler(collectLine);
        action();
        qInstallMessageHandler(previous);
        return g_treeLines;
    }

private slots:
    // Q_ARG and QSignalSpy look argument types up in the meta-type system, and both are used here
    // with QVariant.
    void initTestCase() { qRegisterMetaType<QVariant>(); }

    void init()
    {
        // reset() builds the new fixture before it drops the old one. cleanup() has already
        // emptied the pointer, so two fixtures never exist side by side.
        m_fixture.reset(new MenuFixture);
        QVERIFY(m_fixture->start());
        treeMenu();
    }
    void cleanup() { m_fixture.reset(); }

    void construction()
    {
        // Forgets the requests made while the fixture started, so the single write of 0 checked
        // below belongs to the constructor.
        m_fixture->responder().clear();
        HmiTreeWidget tree(nullptr);
        QCOMPARE(m_fixture->activeScreenWrites(), QList<int>{0});
        // The tree is never shown here, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the button would appear once the tree does.
        QVERIFY(!tree.headerWidget()->backButton()->isVisibleTo(&tree));
        QVERIFY(!tree.infoWidget()->isVisibleTo(&tree));
        auto *timer = tree.findChild<QTimer *>(QStringLiteral("HmiTreeTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 500);
    }

    // The title is the text of the root entry, not of the page head: root 4 shows T4 although its
    // page starts at row 40. A refused root leaves page 0, the default title and no rows. Index 5
    // exists in the table but is not accepted as a root.
    void roots_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");
        QTest::newRow("root 0 (user-screen menu 1)") << 0 << true << 0 << "T0" << 5;
        QTest::newRow("root 1 (user-screen menu 5)") << 1 << true << 10 << "T1" << 4;
        QTest::newRow("root 4") << 4 << true << 40 << "T4" << 7;
        QTest::newRow("no root 5") << 5 << false << 0 << "HmiTreeWidget" << 0;
        QTest::newRow("no root -1") << -1 << false << 0 << "HmiTreeWidget" << 0;
    }
    void roots()
    {
        QFETCH(int, root);
        QFETCH(bool, ok);
        QFETCH(int, page);
        QFETCH(QString, title);
        QFETCH(int, rows);
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        QCOMPARE(tree.showRoot(root), ok);
        QCOMPARE(tree.currentPageIndex(), page);
        QCOMPARE(tree.headerWidget()->title(), title);
        QCOMPARE(tree.rowTexts().size(), rows);
    }

    void noMenu()
    {
        // Drops the table that init() has just set.
        hmiMenuReset();
        HmiTreeWidget tree(nullptr);
        // Starts as true so that the check below proves showRoot() returned false.
        bool ok = true;
        QVERIFY(lines([&] { ok = tree.showRoot(4); }).contains("HmiTreeWidget::rootIndex NULL entry"));
        QVERIFY(!ok);
        QCOMPARE(tree.rowTexts().size(), 0);
    }

    void valueTextsAndFlags()
    {
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        // The argument is an instance, not a page: the search finds row 24 on root 2's page, whose
        // key is 7 and whose link is 50.
        tree.openParameterPage(7);
        QCOMPARE(tree.currentPageIndex(), 50);
        // A row is the entry's text, then a line break, a tab and the value. The hidden
        // parameter's row has no value part at all.
        QCOMPARE(tree.rowTexts(), QStringList({"T51\n\t--", "T52\n\t01.01.2021", "T53\n\t??? 7 ???",
                                               "T54\n\t" + tree.numberText(3.0f), "T55"}));
        // Read-only and hidden rows cannot be chosen.
        QCOMPARE(tree.rowEnabled(), QList<int>({1, 1, 1, 0, 0}));
        // Nothing here calls show(), so openParameterPage() must have made the tree visible
        // itself.
        QVERIFY(tree.isVisible());
        QVERIFY(tree.headerWidget()->backButton()->isVisibleTo(&tree));

        tree.showRoot(1);
        QCOMPARE(tree.rowTexts(), QStringList({"T11\n\t" + tree.numberText(12.5f), "T12\n\t42",
                                               "T13\n\t01.02.2021", "T14\n\t12:34"}));
    }

    void disabledRowsCannotBeEdited()
    {
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        tree.openParameterPage(7);
        HmiListBox *list = tree.listBox();
        QVERIFY(list->count() >= 5);
        // Clicks aim at the middle of a row: row 3 is hit at 3 * 41 + 20 = 143 and row 4 at 184.
        // The number has to follow the list's real row height, or the clicks land on other rows.
        const int rowHeight = 41;
        for (int row : {3, 4}) {
            // With an editable row current, a click that wrongly acted on the selection instead of
            // the row under the mouse would open a pad and be noticed.
            list->setCurrentRow(0);
            QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, row * rowHeight + rowHeight / 2));
            QCOMPARE(tree.findChild<HmiNumPad *>(), nullptr);
        }
        // The counterpart on an editable row shows that clicks placed this way do open a pad, so
        // the checks above do not pass merely because the mouse misses.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, rowHeight / 2));
        QTRY_VERIFY(tree.findChild<HmiNumPad *>());
    }

    void languagePage()
    {
        standardRuntime();
        HmiLanguage *language = HmiLanguage::instance();
        QVERIFY(language->setLanguage(1));
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        QVERIFY(tree.showRoot(3));
        // The page opens with the running language selected: language 1 is "en" in the second row,
        // language 0 is "de" in the first.
        QCOMPARE(tree.listBox()->currentRow(), 1);
        QVERIFY(language->setLanguage(0));
        QVERIFY(tree.showRoot(3));
        QCOMPARE(tree.listBox()->currentRow(), 0);

        tree.showRoot(4);
        // The text library lists no HMI-file languages: the node shows its page.
        tree.slotItemClicked(42);
        QCOMPARE(tree.currentPageIndex(), 30);
        QCOMPARE(tree.stackDepth(), 1);
        // Choosing a language also leaves the page, so the tree is back on page 40 with an empty
        // stack.
        tree.slotItemClicked(32);
        QCOMPARE(language->currentLanguage(), 1);
        QCOMPARE(tree.currentPageIndex(), 40);
        QCOMPARE(tree.stackDepth(), 0);
        // "en" while English is on: only back.
        tree.slotItemClicked(42);
        tree.slotItemClicked(32);
        QCOMPARE(language->currentLanguage(), 1);
        QCOMPARE(tree.currentPageIndex(), 40);
        tree.slotItemClicked(42);
        // Switching back covers the other direction and leaves the shared HmiLanguage object at
        // language 0.
        tree.slotItemClicked(31);
        QCOMPARE(language->currentLanguage(), 0);
        QCOMPARE(tree.currentPageIndex(), 40);
    }

    void backRestoresRowAndScroll()
    {
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        tree.show();
        QVERIFY(tree.showRoot(4));
        // Marks the tree as having no way out at its root. The back button may then appear only
        // while a page is on the stack.
        tree.setBackAllowed(false);
        HmiListBox *list = tree.listBox();
        list->setCurrentRow(6);
        list->setFirstVisibleRow(2);
        // Seven rows of 41 pixels do not fit into 240, so the list can scroll. The position is
        // read back because the list may settle on another row than the one asked for.
        const int top = list->firstVisibleRow();
        QVERIFY(top > 0);
        // Row 6 holds entry 47, the node to page 60. The new page starts at its top instead of
        // inheriting the scroll position.
        tree.slotItemClicked(list->currentValue());
        QCOMPARE(tree.currentPageIndex(), 60);
        QCOMPARE(list->firstVisibleRow(), 0);
        QVERIFY(tree.headerWidget()->backButton()->isVisibleTo(&tree));
        emit tree.backButtonClicked();
        QCOMPARE(tree.currentPageIndex(), 40);
        // The list's values are menu indexes, so this checks the entry itself and the next line
        // its place.
        QCOMPARE(list->currentValue(), QVariant(47));
        QCOMPARE(list->currentRow(), 6);
        QCOMPARE(list->firstVisibleRow(), top);
        // Back at the window's root is not offered.
        QVERIFY(!tree.headerWidget()->backButton()->isVisibleTo(&tree));
    }

    // The head of page 60 claims 10 rows, but only 61 and 62 lie inside the table, so the page is
    // cut there.
    void pageRunningPastTheTable()
    {
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        tree.slotItemClicked(47);
        QCOMPARE(tree.currentPageIndex(), 60);
        QCOMPARE(tree.rowTexts(), QStringList({"T61", "T62"}));
    }

    // With back allowed and nothing on the stack, the button closes the tree. The deletion may
    // need the event loop, hence the heap object, the QPointer and the retrying check.
    void backClosesTreeOpenedFromScreen()
    {
        QWidget parent;
        QPointer<HmiTreeWidget> tree = new HmiTreeWidget(&parent);
        tree->showRoot(1);
        tree->setBackAllowed(true);
        QVERIFY(tree->headerWidget()->backButton()->isVisibleTo(tree));
        emit tree->backButtonClicked();
        QTRY_VERIFY(tree.isNull());
    }

    void baseScreenOfTheWindow()
    {
        QWidget window;
        QPointer<HmiTreeWidget> tree = qobject_cast<HmiTreeWidget *>(HmiTreeWidget::createBaseScreen(nullptr, 0));
        QVERIFY(tree);
        // The base screen is created without a parent, so this also hands its ownership to the
        // window on the stack.
        tree->setParent(&window);
        QCOMPARE(tree->currentPageIndex(), 40);
        QCOMPARE(tree->headerWidget()->title(), QStringLiteral("T4"));
        QVERIFY(!tree->headerWidget()->backButton()->isVisibleTo(tree));
        QSignalSpy users(tree.data(), &HmiTreeWidget::callUserScreen);
        tree->slotItemClicked(44);
        QCOMPARE(users.size(), 1);
        // The signal carries the key of entry 44, which is 3, and not its link 700.
        QCOMPARE(users.at(0).at(0).value<QVariant>().toInt(), 3);
    }

    void blockPage()
    {
        MenuFixture &f = *m_fixture;
        standardRuntime();
        f.blockInfo(9, 0, 70);
        // The descriptions are fetched in portions of at most 30, so 70 parameters take three
        // requests: 30, 30 and 10. The answers must start at 0, 30 and 60 to match them.
        for (int start : {0, 30, 60}) {
            QList<QByteArray> infos;
            for (int i = start; i < qMin(start + 30, 70); ++i)
                infos << MenuFixture::info(0x10, 0, i, MenuFixture::wordsValue(i, 0));
            f.valueInfos(9, start, infos, 0);
        }
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        f.responder().clear();
        tree.slotItemClicked(43);
        QCOMPARE(f.requestCount(6400), 1);
        QCOMPARE(f.requestCount(6401), 3);
        QCOMPARE(tree.currentBlockInstance(), 9);
        QCOMPARE(tree.rowTexts().size(), 70);
        // Each value equals its parameter's index, so 69 in the last row shows that the third
        // portion was put in the right place.
        QVERIFY(tree.rowTexts().at(69).endsWith("\n\t69"));
        QCOMPARE(tree.headerWidget()->title(), QStringLiteral("T43"));
        QCOMPARE(tree.stackDepth(), 1);
        tree.listBox()->setCurrentRow(12);
        f.responder().clear();
        // A cycle asks for the block and all its portions again, yet the selected row and the
        // title must survive the rebuild.
        tree.cycle();
        QCOMPARE(f.requestCount(6400), 1);
        QCOMPARE(f.requestCount(6401), 3);
        QCOMPARE(tree.listBox()->currentRow(), 12);
        QCOMPARE(tree.headerWidget()->title(), QStringLiteral("T43"));
        emit tree.backButtonClicked();
        QCOMPARE(tree.currentBlockInstance(), 0);
        QCOMPARE(tree.currentPageIndex(), 40);
        QCOMPARE(tree.listBox()->currentValue(), QVariant(43));
    }

    // When the block cannot be read, the old page stays as it was: same rows, nothing pushed on
    // the stack and no block instance set. A later back therefore cannot land on a half-opened
    // page.
    void blockPageFailure()
    {
        standardRuntime();
        m_fixture->responder().addException(QByteArray::fromHex("0117019100090191000306190000010009"), 4);
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        const QStringList before = tree.rowTexts();
        QVERIFY(lines([&] { tree.slotItemClicked(43); }).contains("### HmiTreeWidget error requesting valueInfo"));
        QCOMPARE(tree.rowTexts(), before);
        QCOMPARE(tree.stackDepth(), 0);
        QCOMPARE(tree.currentBlockInstance(), 0);
    }

    void failedDescriptionKeepsTheRow()
    {
        MenuFixture &f = *m_fixture;
        // The last argument limits how often a rule answers. showRoot() gets 12.5, the first cycle
        // gets the failure and keeps the old text, and the second cycle gets 20.
        f.valueInfos(5, 0, {MenuFixture::info(0x08, 1, 0, MenuFixture::floatValue(12.5f))}, 0, 1);
        f.valueInfoFailure(5, 0, 1, 1);
        f.valueInfos(5, 0, {MenuFixture::info(0x08, 1, 0, MenuFixture::floatValue(20.0f))});
        standardRuntime(false);
        HmiTreeWidget tree(nullptr);
        tree.showRoot(1);
        QCOMPARE(tree.rowTexts().at(0), "T11\n\t" + tree.numberText(12.5f));
        tree.cycle();
        QCOMPARE(tree.rowTexts().at(0), "T11\n\t" + tree.numberText(12.5f));
        tree.cycle();
        QCOMPARE(tree.rowTexts().at(0), "T11\n\t" + tree.numberText(20.0f));
    }

    // The expected write ends in the new value: 33.5 as a float is 42060000. Texts are sent with
    // their length and filled to whole words, so the five characters of "12:34" gain a zero byte.
    // The seconds are dropped because the device's own text has none. A negative root means the
    // parameter page of that instance.
    void edits_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("enumPad");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("write");
        QTest::newRow("float") << 1 << 0 << false << QVariant(33.5f) << "17e000050005000000004206" "0000";
        QTest::newRow("short") << 1 << 1 << false << QVariant(7) << "17e0000400050000000" "10007";
        QTest::newRow("date text") << 1 << 2 << false << QVariant(QDate(2021, 1, 1))
                                   << "17e00009000800000000000a" + QString(QByteArray("01.01.2021").toHex());
        QTest::newRow("time text cut") << 1 << 3 << false << QVariant(QTime(12, 34, 56))
                                       << "17e00007000800000001" "0005" + QString(QByteArray("12:34").toHex()) + "00";
        QTest::newRow("enum") << -7 << 2 << true << QVariant(3) << "17e00004000700000002" "0003";
    }
    void edits()
    {
        QFETCH(int, root);
        QFETCH(int, row);
        QFETCH(bool, enumPad);
        QFETCH(QVariant, value);
        QFETCH(QString, write);
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        if (root >= 0)
            tree.showRoot(root);
        else
            tree.openParameterPage(-root);
        tree.listBox()->setCurrentRow(row);
        // The value of the current row is its menu index, for example 53 for row 2 of page 50. The
        // pad hands it back with the result, which tells the tree which parameter to write.
        const QVariant item = tree.listBox()->currentValue();
        tree.slotItemClicked(item);
        QWidget *pad = enumPad ? static_cast<QWidget *>(tree.findChild<HmiEnumPad *>())
                               : static_cast<QWidget *>(tree.findChild<HmiNumPad *>());
        QVERIFY(pad);
        if (enumPad)
            QCOMPARE(static_cast<HmiEnumPad *>(pad)->count(), 2);
        // Clearing after the pad has opened leaves only what accepting causes: exactly one write,
        // followed by new description requests.
        m_fixture->responder().clear();
        QVERIFY(QMetaObject::invokeMethod(pad, "accepted", Q_ARG(QVariant, item), Q_ARG(QVariant, value)));
        QCOMPARE(m_fixture->parameterWrites(), QStringList{write});
        // The page was rebuilt after the write.
        QVERIFY(m_fixture->requestCount(6401) > 0);
    }

    // A whole-number parameter whose range comes as floats: limits beyond
    // int, or no number at all, bound nothing on their side.
    void wholeNumberLimitsFromFloats_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        // 1e10 is above the largest int, 2147483647, so a plain conversion would give no usable
        // limit.
        QTest::newRow("maximum beyond int") << 0.0 << 1e10 << "5" << true;
        QTest::newRow("minimum beyond int") << -1e10 << 10.0 << "5" << true;
        QTest::newRow("both not a number") << qQNaN() << qQNaN() << "5" << true;
        QTest::newRow("infinite") << -qInf() << qInf() << "5" << true;
        // Dropping one limit must not drop the other: the minimum is out of int's range, but the
        // maximum of 10 still refuses 50.
        QTest::newRow("in range still checked") << -1e10 << 10.0 << "50" << false;
        QTest::newRow("plain float range") << 0.0 << 100.0 << "5" << true;
    }
    void wholeNumberLimitsFromFloats()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, typed);
        QFETCH(bool, written);
        // The first rule that matches answers: this range before the usual one.
        m_fixture->valueRange(5, 1, true, minimum, maximum, 1000);
        standardRuntime();
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        tree.showRoot(1);
        tree.listBox()->setCurrentRow(1);
        tree.slotItemClicked(tree.listBox()->currentValue());
        QPointer<HmiNumPad> pad = tree.findChild<HmiNumPad *>();
        QVERIFY(pad);
        m_fixture->responder().clear();
        // Types on the pad's own keys, because the range is checked there on OK. Invoking accepted
        // directly, as edits() does, would skip that check.
        for (QChar digit : typed)
            pad->slotButtonReleased(QString(digit));
        pad->slotButtonReleased(QStringLiteral("OK"));
        QCOMPARE(m_fixture->parameterWrites().size(), written ? 1 : 0);
        // The written word closes the telegram as four hex digits, so a typed 5 must end in 0005.
        if (written)
            QVERIFY(m_fixture->parameterWrites().first().endsWith(QString::number(typed.toInt(), 16).rightJustified(4, '0')));
        // A refused value may leave the pad open. The QPointer is null if it is already gone, and
        // deleting null does nothing.
        delete pad;
    }

    // Damaged menu tables and device answers: the tree shows what it can,
    // never reads outside the table and never loops.
    void hostileInput_data()
    {
        // Each case overwrites one row of the standard menu, then clicks an entry of root 4's
        // page. The page column is where the tree must end up, even if that index lies outside the
        // table; rows is what it can still show there.
        QTest::addColumn<QList<int>>("entry");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::newRow("node to a page beyond the table") << QList<int>{41, 8, 0, 500, 41} << 41 << 500 << 0;
        QTest::newRow("node to a negative page") << QList<int>{41, 8, 0, -3, 41} << 41 << -3 << 0;
        QTest::newRow("page of a negative row count") << QList<int>{10, 8, 0, -5, 10} << 41 << 10 << 0;
        QTest::newRow("page of 32767 rows") << QList<int>{60, 8, 0, 32767, 60} << 47 << 60 << 2;
        QTest::newRow("node to its own page") << QList<int>{41, 8, 0, 40, 41} << 41 << 40 << 7;
        QTest::newRow("entry of an unknown type") << QList<int>{46, 77, 0, 0, 46} << 46 << 40 << 7;
        QTest::newRow("screen of a block type without screen") << QList<int>{45, 9, 5, 4711, 45} << 45 << 40 << 7;
    }
    void hostileInput()
    {
        QFETCH(QList<int>, entry);
        QFETCH(int, click);
        QFETCH(int, page);
        QFETCH(int, rows);
        standardRuntime();
        hmiMenuSet(entry.at(0), entry.at(1), entry.at(2), entry.at(3), entry.at(4));
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        tree.slotItemClicked(click);
        QCOMPARE(tree.currentPageIndex(), page);
        QCOMPARE(tree.rowTexts().size(), rows);
        // A cycle builds the same page again, so the damaged entry has to be survived a second
        // time with the same result.
        tree.cycle();
        QCOMPARE(tree.rowTexts().size(), rows);
    }

    void hostileParameterSearch_data()
    {
        QTest::addColumn<QList<int>>("entry");
        QTest::addColumn<bool>("found");
        // A negative run length would step the walk backwards for ever.
        QTest::newRow("count of a negative run") << QList<int>{21, 5, 0, -2, 21} << true;
        // Rows 22 and 23 belong to the run headed by 21, and its count lets the search step over
        // them to 24. A count of 30000 steps beyond the table, so the search ends without a
        // result.
        QTest::newRow("count running past the table") << QList<int>{21, 5, 0, 30000, 21} << false;
        QTest::newRow("root 2 beyond the table") << QList<int>{2, 8, 0, 900, 2} << false;
        QTest::newRow("root 2 negative") << QList<int>{2, 8, 0, -1, 2} << false;
    }
    void hostileParameterSearch()
    {
        QFETCH(QList<int>, entry);
        QFETCH(bool, found);
        standardRuntime();
        hmiMenuSet(entry.at(0), entry.at(1), entry.at(2), entry.at(3), entry.at(4));
        QWidget parent;
        QPointer<HmiTreeWidget> tree = new HmiTreeWidget(&parent);
        tree->openParameterPage(7);
        if (found) {
            QCOMPARE(tree->currentPageIndex(), 50);
        } else {
            // A tree that finds no page for the instance closes itself, which is why it is created
            // on the heap here.
            QTRY_VERIFY(tree.isNull());
        }
    }

    // A block without parameters is a valid, empty page. A negative count or missing descriptions
    // are failures: the error is logged and the seven rows of root 4 stay.
    void hostileBlockAnswers_data()
    {
        QTest::addColumn<int>("parameters");
        QTest::addColumn<bool>("shown");
        QTest::newRow("negative count") << -4 << false;
        QTest::newRow("no parameters") << 0 << true;
        QTest::newRow("descriptions missing") << 3 << false;
    }
    void hostileBlockAnswers()
    {
        QFETCH(int, parameters);
        QFETCH(bool, shown);
        standardRuntime();
        // This may follow standardRuntime() because that sets no rule for instance 9.
        m_fixture->blockInfo(9, 0, parameters);
        if (parameters > 0)
            m_fixture->valueInfoFailure(9, 0, parameters, 1000);
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        const QStringList texts = lines([&] { tree.slotItemClicked(43); });
        QCOMPARE(tree.currentBlockInstance(), shown ? 9 : 0);
        QCOMPARE(texts.contains("### HmiTreeWidget error requesting valueInfo"), !shown);
        QCOMPARE(tree.rowTexts().size(), shown ? 0 : 7);
    }

    void screens()
    {
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libHmiFixtureScreens.so"),
                            m_fixture->programDirectory() + "/plugins/libHmiFixtureScreens.so"));
        // Maps block type 100 to the library copied above, named without its "lib" prefix and
        // suffix. Entry 45 supplies the rest: key 5 is the instance and link 100 the block type.
        m_fixture->writeConf("[AutoScreenLibraries]\n100=HmiFixtureScreens\n");
        HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        QSignalSpy users(&tree, &HmiTreeWidget::callUserScreen);
        tree.slotItemClicked(44);
        QCOMPARE(users.size(), 1);
        tree.slotItemClicked(45);
        auto *screen = tree.findChild<HmiAutoScreen *>();
        QVERIFY(screen);
        QCOMPARE(screen->instance(), 5);
        QCOMPARE(screen->blockType(), 100);
        QVERIFY(screen->isVisibleTo(&tree));
        QVERIFY(screen->headerWidget()->backButton()->isVisibleTo(screen));
        QVERIFY(!screen->infoWidget()->isVisibleTo(screen));
        QVERIFY(lines([&] { tree.slotItemClicked(46); }).contains("other entry types QVariant(int, 46)"));
    }
};

ZEB_TEST_CLASS(TestHmiTree)
#include "tst_hmitree.moc"
