// The menu tree against the real display server on the runtime's data: the
// engine with the values fixture (type 920) answers behind HmiServer. A value
// edited on the pad reaches the block and shows after the rebuild.
#include "hmilistbox.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmirequests.h"
#include "hmiruntimerig.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "zebtest.h"

#include <QtTest>

using namespace HmiLib2;

namespace {

// Parameter indexes of the fixture type.
enum { Mode, ModeOff, Level, Wide, WideOff, Toggle, Small, Limited, Tiny, Big, Name, Second };

} // namespace

class TestHmiMenuRuntime : public QObject
{
    Q_OBJECT

private:
    HmiRuntimeRig m_rig;

    static void edit(HmiTreeWidget &tree, int row, const QVariant &value)
    {
        tree.listBox()->setCurrentRow(row);
        const QVariant item = tree.listBox()->currentValue();
        tree.slotItemClicked(item);
        auto *pad = tree.findChild<HmiNumPad *>();
        QVERIFY(pad);
        QVERIFY(QMetaObject::invokeMethod(pad, "accepted", Q_ARG(QVariant, item), Q_ARG(QVariant, value)));
        delete pad;
    }

private slots:
    void init()
    {
        m_rig.start();
        if (QTest::currentTestFailed())
            return;
        // Root 4: a page of four parameters of instance 1 and its block.
        MenuFixture::setMenu(20, {{0, 8, 0, 1, 0}, {4, 8, 0, 10, 4}, {10, 8, 0, 5, 10}, {11, 1, 1, Level, 11},
                                  {12, 1, 1, Small, 12}, {13, 1, 1, Toggle, 13}, {14, 1, 1, Name, 14},
                                  {15, 7, 1, 0, 15}});
    }

    void cleanup()
    {
        hmiMenuReset();
        hmiTextReset();
        m_rig.stop();
    }

    void editedValuesReachTheRuntime()
    {
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        QVERIFY(tree.showRoot(4));
        QCOMPARE(tree.rowTexts(), QStringList({"T11\n\t" + tree.numberText(50.0f), "T12\n\t3", "T13\n\t0",
                                               "T14\n\tunit", "T15"}));
        edit(tree, 0, 12.5f);
        edit(tree, 1, -7);
        // The rebuild after each write shows what the device holds.
        QCOMPARE(tree.rowTexts().mid(0, 2), QStringList({"T11\n\t" + tree.numberText(12.5f), "T12\n\t-7"}));
        QVariant value;
        QVERIFY(hmiReadValue(1, QStringLiteral("p2f"), value));
        QCOMPARE(value, QVariant(12.5f));
        QVERIFY(hmiReadValue(1, QStringLiteral("p6s"), value));
        QCOMPARE(value.toInt(), -7);
        // Out of the block's range: refused there, the row keeps the device's value.
        edit(tree, 0, 1000.0f);
        QCOMPARE(tree.rowTexts().at(0), "T11\n\t" + tree.numberText(12.5f));
        // The other instance is untouched.
        QVERIFY(hmiReadValue(2, QStringLiteral("p2f"), value));
        QCOMPARE(value, QVariant(50.0f));
    }

    void blockPageOfTheRuntime()
    {
        HmiTreeWidget tree(nullptr);
        QVERIFY(tree.showRoot(4));
        tree.slotItemClicked(15);
        QCOMPARE(tree.currentBlockInstance(), 1);
        const QStringList rows = tree.rowTexts();
        QCOMPARE(rows.size(), 12);
        QVERIFY(rows.at(Level).endsWith("\n\t" + tree.numberText(50.0f)));
        QVERIFY(rows.at(Small).endsWith("\n\t3"));
        QVERIFY(rows.at(Name).endsWith("\n\tunit"));
        // The read-only parameter cannot be chosen.
        QCOMPARE(tree.rowEnabled().at(Second), 0);
        QCOMPARE(tree.rowEnabled().at(Level), 1);
    }
};

ZEB_TEST_CLASS(TestHmiMenuRuntime)
#include "tst_hmimenuruntime.moc"
