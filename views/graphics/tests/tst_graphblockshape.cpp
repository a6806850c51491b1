/*
 * Pins down the pixel geometry of blocks: body size, text rectangle, connector points and the
 * start points of pin names. Some tests drive GraphBlockShape, which is filled through setters
 * after reset() and read back through its fields once layout() has run; others drive
 * GraphBlockOutline, which takes its input from property maps and writes its results into the same
 * maps. Text widths mostly come from a FixedTextMeasure that the test fills, so the expected
 * numbers do not hang on installed fonts. The last test uses the screen's measure and compares two
 * layouts with each other.
 */
#include "zebtest.h"

#include "fixedtextmeasure.h"
#include "graphblockoutline.h"
#include "graphblockshape.h"

#include <QLineF>
#include <QRectF>

namespace {

using Map = QMap<QString, QVariant>;

// The input half of a pin's map. layout() later adds its results, "connector" and "textStart",
// under their own keys, so a pin that it skips still equals a fresh pin() of the same arguments.
Map pin(const char *typeClass, const QString &name)
{
    return Map{{"typeClass", QString::fromLatin1(typeClass)}, {"classText", name}};
}

QList<Map *> refs(QList<Map> &pins)
{
    QList<Map *> list;
    // Looping over the non-const list detaches it first, so the pointers lead into the caller's
    // own maps and not into data shared with a copy. They hold only while that list lives and is
    // not resized.
    for (Map &p : pins)
        list.append(&p);
    return list;
}

} // namespace

class TestGraphBlockShape : public QObject
{
    Q_OBJECT

private slots:
    // The rows follow width = text + 10, with a lower limit of 90 for 951 and 135 and of 50 for
    // 912: 80 px of text still fit into 90, 81 px give 91, and 30 px give 50 rather than 40.
    void fixedLayoutWidth_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("width");
        QTest::newRow("951 empty") << 951 << 0 << 90;
        QTest::newRow("951 79 px") << 951 << 79 << 90;
        QTest::newRow("951 80 px") << 951 << 80 << 90;
        QTest::newRow("951 81 px") << 951 << 81 << 91;
        QTest::newRow("135 79 px") << 135 << 79 << 90;
        QTest::newRow("135 81 px") << 135 << 81 << 91;
        QTest::newRow("912 30 px") << 912 << 30 << 50;
        QTest::newRow("905 45 px") << 905 << 45 << 55;
        QTest::newRow("991 120 px") << 991 << 120 << 130;
    }
    void fixedLayoutWidth()
    {
        QFETCH(int, type);
        QFETCH(int, textWidth);
        QFETCH(int, width);
        FixedTextMeasure measure;
        measure.setWidth(8, "name", textWidth);
        GraphBlockShape shape;
        shape.setMeasure(&measure);
        shape.reset();
        shape.setType(type);
        shape.setTexts("CLASS", "name");
        // Sides count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. Names are given
        // for two of them so that the check for empty textStarts below means something: a fixed
        // look places no pin names.
        shape.setPinNames(3, {"x"});
        shape.setPinNames(0, {"x"});
        shape.layout();
        QCOMPARE(shape.size, QSizeF(width, 35));
        // QRect's second point is the last pixel inside, hence the minus one: a 90 x 35 body runs
        // from (0, 0) to (89, 34).
        QCOMPARE(shape.textRect, QRect(QPoint(0, 0), QPoint(width - 1, 34)));
        QVERIFY(shape.textStarts.value(0).isEmpty() && shape.textStarts.value(3).isEmpty());
    }

    void fixedLayoutPins_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<QPointF>>("top");
        QTest::addColumn<QVector<QPointF>>("right");
        QTest::addColumn<QVector<QPointF>>("bottom");
        QTest::addColumn<QVector<QPointF>>("left");
        using V = QVector<QPointF>;
        // The name is 30 px wide: the body is 50 wide, its middle snaps to 30.
        QTest::newRow("912 digital HMI output") << 912 << V{{30, 0}} << V{} << V{{30, 35}} << V{};
        // Side pins sit at y = 20: half the height of 35 is 17.5, and the pins keep to a grid of
        // 10.
        QTest::newRow("911 analog HMI output") << 911 << V{} << V{{50, 20}} << V{} << V{{0, 20}};
        QTest::newRow("135 analog constant") << 135 << V{} << V{{90, 20}} << V{} << V{};
        QTest::newRow("136 digital constant") << 136 << V{} << V{} << V{{30, 35}} << V{};
        QTest::newRow("906 digital source") << 906 << V{{30, 0}} << V{} << V{} << V{};
        QTest::newRow("951 analog display") << 951 << V{} << V{} << V{} << V{{0, 20}};
        QTest::newRow("991 comment") << 991 << V{} << V{} << V{} << V{};
    }
    void fixedLayoutPins()
    {
        QFETCH(int, type);
        QFETCH(QVector<QPointF>, top);
        QFETCH(QVector<QPointF>, right);
        QFETCH(QVector<QPointF>, bottom);
        QFETCH(QVector<QPointF>, left);
        FixedTextMeasure measure;
        measure.setWidth(8, "name", 30);
        GraphBlockShape shape;
        shape.setMeasure(&measure);
        shape.reset();
        shape.setType(type);
        shape.setTexts("CLASS", "name");
        // Catalogue names on every side do not add pins to a fixed look.
        for (int side = 0; side < 4; ++side)
            shape.setPinNames(side, {"a", "b"});
        shape.layout();
        QCOMPARE(shape.connectors.value(0), top);
        QCOMPARE(shape.connectors.value(1), right);
        QCOMPARE(shape.connectors.value(2), bottom);
        QCOMPARE(shape.connectors.value(3), left);
    }

    // Vertical sum for the expected text rectangle: it starts at 5 + 12 = 17, below the longest
    // top name, and ends before 60 - 5 - 6 = 49, above the bottom name, which makes 48 its last
    // row. Across, the 50 px body less 5 px on either side leaves 5 to 44.
    void standardLayoutOfTwoTextLines()
    {
        FixedTextMeasure measure;
        measure.setWidth(8, "en", 12);
        measure.setWidth(8, "s", 8);
        measure.setWidth(8, "q", 6);
        measure.setWidth(9, "AND2", 30);
        measure.setWidth(9, "und", 20);
        GraphBlockShape shape;
        shape.setMeasure(&measure);
        shape.reset();
        shape.setType(200);
        shape.setTexts("AND2", "und");
        shape.setPinNames(3, {});
        shape.setPinNames(0, {"en", "s"});
        shape.setPinNames(1, {});
        shape.setPinNames(2, {"q"});
        shape.layout();
        QCOMPARE(shape.size, QSizeF(50, 60));
        QCOMPARE(shape.connectors.value(0), (QVector<QPointF>{{20, 0}, {30, 0}}));
        QCOMPARE(shape.connectors.value(2), (QVector<QPointF>{{20, 60}}));
        QCOMPARE(shape.textRect, QRect(QPoint(5, 17), QPoint(44, 48)));
        // Top names end 2 px below the top edge, bottom names start 2 px above the bottom.
        QCOMPARE(shape.textStarts.value(0), (QVector<QPointF>{{20 + 10 - 7, 12 + 2}, {30 + 10 - 7, 8 + 2}}));
        QCOMPARE(shape.textStarts.value(2), (QVector<QPointF>{{20 + 10 - 7, 58}}));
    }

    void resetEmptiesTheTables()
    {
        GraphBlockShape shape;
        // A new shape differs from a reset one: its size is QSizeF's invalid default of (-1, -1),
        // and reset() makes that (0, 0).
        QCOMPARE(shape.size, QSizeF(-1, -1));
        QVERIFY(shape.textRect.isNull());
        shape.setType(200);
        shape.setPinNames(0, {"a"});
        shape.layout();
        QVERIFY(!shape.connectors.value(0).isEmpty());
        shape.reset();
        QCOMPARE(shape.size, QSizeF(0, 0));
        QCOMPARE(shape.textRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(shape.connectors.isEmpty() && shape.textStarts.isEmpty() && shape.pinNames.isEmpty());
    }

    void typeWithoutPinsGoesThroughTheOutline()
    {
        FixedTextMeasure measure;
        GraphBlockShape shape;
        shape.setMeasure(&measure);
        shape.reset();
        shape.setType(4711);
        shape.layout();
        // No pins, empty texts: 50 wide, one title line plus a grid unit high.
        QCOMPARE(shape.size, QSizeF(50, 30));
        // The same figures as the first row of outlineRules_data(), less the outline's 10 px
        // margin: the body moves from (10, 10) to the origin and the text area from (15, 15) to
        // (5, 5).
        QCOMPARE(shape.textRect, QRect(QPoint(5, 5), QPoint(44, 24)));
    }

    void outlineExample()
    {
        FixedTextMeasure measure;
        measure.setWidth(8, "x1", 20);
        measure.setWidth(8, "x2", 12);
        measure.setWidth(8, "x3", 20);
        measure.setWidth(8, "y", 8);
        measure.setWidth(9, "PID", 40);
        GraphBlockOutline outline;
        outline.setMeasure(&measure);
        Map block{{"className", "PID"}, {"userText", "PID"}, {"type", 300}};
        QList<Map> pins{pin("InputFloat", "x1"), pin("InputFloat", "x2"), pin("InputFloat", "x3"),
                        pin("OutputFloat", "y")};
        outline.layout(block, refs(pins));
        // Across, 5 + 20 for the widest left name + 40 for the title + 8 for the right name + 5
        // give 78, and the body is 80 wide, the next multiple of 10. Class name and user text are
        // equal and take one line, so the three left pins at 20, 30 and 40 decide the height of
        // 40.
        QCOMPARE(block.value("innerRect").toRectF(), QRectF(10, 10, 80, 40));
        QCOMPARE(block.value("centerRect").toRectF(), QRectF(35, 15, 40, 30));
        // A connector runs from the body's edge 5 px outwards, so p1 is the end on the block. The
        // single right pin is centred on its side, at y = 30.
        QCOMPARE(pins[0].value("connector").toLineF(), QLineF(10, 20, 5, 20));
        QCOMPARE(pins[1].value("connector").toLineF(), QLineF(10, 30, 5, 30));
        QCOMPARE(pins[2].value("connector").toLineF(), QLineF(10, 40, 5, 40));
        QCOMPARE(pins[3].value("connector").toLineF(), QLineF(90, 30, 95, 30));
        QCOMPARE(pins[0].value("textStart").toPointF(), QPointF(12, 24));
        QCOMPARE(pins[3].value("textStart").toPointF(), QPointF(90 - 8 - 1, 34));
        QCOMPARE(outline.widestClassText(refs(pins)), 20);
        QCOMPARE(outline.widestClassText({}), 0);
    }

    void outlineRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("userText");
        QTest::addColumn<QRectF>("innerRect");
        QTest::addColumn<QRectF>("centerRect");
        QTest::newRow("no pins, no texts") << 0 << "" << "" << QRectF(10, 10, 50, 30) << QRectF(15, 15, 40, 20);
        QTest::newRow("forcing at least 120") << 953 << "" << "" << QRectF(10, 10, 120, 30) << QRectF(15, 15, 110, 20);
        QTest::newRow("equal names, one line") << 0 << "ADD" << "ADD" << QRectF(10, 10, 50, 30) << QRectF(15, 15, 40, 20);
        QTest::newRow("empty class name, one line") << 0 << "" << "add" << QRectF(10, 10, 50, 30) << QRectF(15, 15, 40, 20);
        // The comparison of the two texts heeds case: "ADD" and "add" differ and need a second
        // line, which adds 10 px to body and text area.
        QTest::newRow("two lines") << 0 << "ADD" << "add" << QRectF(10, 10, 50, 40) << QRectF(15, 15, 40, 30);
    }
    void outlineRules()
    {
        QFETCH(int, type);
        QFETCH(QString, className);
        QFETCH(QString, userText);
        QFETCH(QRectF, innerRect);
        QFETCH(QRectF, centerRect);
        FixedTextMeasure measure;
        GraphBlockOutline outline;
        outline.setMeasure(&measure);
        Map block{{"className", className}, {"userText", userText}, {"type", type}};
        outline.layout(block, {});
        QCOMPARE(block.value("innerRect").toRectF(), innerRect);
        QCOMPARE(block.value("centerRect").toRectF(), centerRect);
    }

    void outlineLeavesUnknownPinsAlone()
    {
        FixedTextMeasure measure;
        GraphBlockOutline outline;
        outline.setMeasure(&measure);
        Map block{{"type", 300}};
        QList<Map> pins{pin("InputBool", "a"), pin("Something", "b"), pin("InputBool", "c")};
        outline.layout(block, refs(pins));
        // Whole maps are compared, so an unknown pin may not gain even an empty key. It takes no
        // place in the row either: the pins around it land on neighbouring grid points, 30 and 40.
        QCOMPARE(pins[1], pin("Something", "b"));
        // Two top pins centred in a 40 wide text area behind a 10 wide margin.
        QCOMPARE(pins[0].value("connector").toLineF().p1(), QPointF(30, 10));
        QCOMPARE(pins[2].value("connector").toLineF().p1(), QPointF(40, 10));
    }

    void screenLayoutsRememberedAsMade()
    {
        // The screen's measure lays out from memory what it laid out once;
        // the same widths through another measure are laid out afresh. Each
        // block, in this order, must come out as a fresh layout does: the
        // neighbours differ in one thing each (the user text alone, its
        // width, one line or two, the forcing width, a pin's side or name).
        struct Forward : GraphTextMeasure
        {
            // Gives the very numbers of the screen's measure but is a different object, which is
            // what sends a layout past the memory.
            int width(const QFont &f, const QString &t) const override { return screen()->width(f, t); }
            int height(const QFont &f) const override { return screen()->height(f); }
            int lineSpacing(const QFont &f) const override { return screen()->lineSpacing(f); }
        } forward;
        struct Case
        {
            int type;
            QString className;
            QString userText;
            QList<Map> pins;
        };
        const QList<Map> twoInOneOut{pin("InputFloat", "x1"), pin("InputFloat", "x2"), pin("OutputFloat", "y")};
        const QList<Case> cases{
            {300, "ADD", "L1", twoInOneOut},
            {300, "ADD", "L2", twoInOneOut},
            {300, "ADD", "a much longer block name", twoInOneOut},
            {300, "ADD", "ADD", twoInOneOut},
            {300, "ADD", "add", twoInOneOut},
            {953, "ADD", "L1", twoInOneOut},
            {300, "ADD", "L1", {pin("InputFloat", "x1"), pin("InputFloat", "x2"), pin("OutputBool", "y")}},
            {300, "ADD", "L1", {pin("InputFloat", "x1"), pin("InputFloat", "a longer pin"), pin("OutputFloat", "y")}},
            {300, "ADD", "L1", {pin("InputBool", "s"), pin("Something", "b"), pin("OutputFloat", "y")}},
            {300, "", "L1", {}},
            {300, "ADD", "L3", twoInOneOut},
        };
        // The first round meets each case for the first time in this test, the second finds all of
        // them laid out before.
        for (int round = 0; round < 2; ++round) {
            for (const Case &c : cases) {
                Map remembered{{"className", c.className}, {"userText", c.userText}, {"type", c.type}};
                Map fresh = remembered;
                QList<Map> rememberedPins = c.pins;
                QList<Map> freshPins = c.pins;
                // A new outline for each case and no setMeasure(): the screen's measure is the
                // default, and what is remembered must outlive the single outline.
                GraphBlockOutline screen;
                screen.layout(remembered, refs(rememberedPins));
                GraphBlockOutline other;
                other.setMeasure(&forward);
                other.layout(fresh, refs(freshPins));
                QCOMPARE(remembered, fresh);
                QCOMPARE(rememberedPins, freshPins);
            }
        }
    }
};

ZEB_TEST_CLASS(TestGraphBlockShape)
#include "tst_graphblockshape.moc"
