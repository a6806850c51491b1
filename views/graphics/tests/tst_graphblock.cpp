/*
 * Checks the geometry, pin numbering, labels and interaction of diagram block items, for the
 * greater part without a scene. A test usually adds a block to a GraphTestProject, sets its
 * parameters and lets build() lay out the item, then reads the item's public maps, lists and
 * rectangles. Pins are addressed in two ways, by kind and index or by one running number across
 * the kinds, and several tests check the step between the two. Some state follows the model only
 * on painting, so those tests change the model, call paintOnce() and look again.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphblockforcing.h"
#include "graphtextmeasure.h"
#include "graphtestproject.h"

#include "graphmodelblock.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <limits>

namespace {

// Paints the item once into a picture, as the block help does.
void paintOnce(GraphBlock &item)
{
    // The picture is thrown away. Callers want the side effects of paint(), such as a new comment
    // size or sink name, or just to see that painting gets through.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
}

} // namespace

class TestGraphBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadDejaVuSans()); }

    void screenMeasureRemembersWidthsPerFont()
    {
        // The screen's measure keeps the widths it shaped: asked again, and
        // for the same text in another font, it answers what the font says.
        QFont plain(QStringLiteral("DejaVu Sans"), 9);
        QFont bold = plain;
        bold.setBold(true);
        QFont large(QStringLiteral("DejaVu Sans"), 16);
        const GraphTextMeasure *measure = GraphTextMeasure::screen();
        // The first pass may fill the store and the second is answered from it. The fonts
        // alternate over the same texts, so a width remembered by text alone would come back for
        // the wrong font.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QFont &font : {plain, bold, large}) {
                for (const QString &text : {QString(), QStringLiteral("X1"), QStringLiteral("Eingangswert 1"),
                                            QStringLiteral("Übergröße")})
                    QCOMPARE(measure->width(font, text), QFontMetrics(font).horizontalAdvance(text));
            }
        }
        // Makes sure that the fonts really differ in width; otherwise the loop above could not
        // tell them apart.
        QVERIFY(measure->width(large, QStringLiteral("Eingangswert 1"))
                > measure->width(plain, QStringLiteral("Eingangswert 1")));
    }

    void moveSnapsToTheGrid_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("placed");
        // Each coordinate is cut to a multiple of 10 toward zero, not rounded: 23 becomes 20 and
        // -17 becomes -10, where rounding down would give -20.
        QTest::newRow("toward zero") << QPointF(23, -17) << QPointF(20, -10);
        QTest::newRow("small either side") << QPointF(-5, 9) << QPointF(0, 0);
        // 129.9 is cut to 120, although 130 is nearer.
        QTest::newRow("fractions") << QPointF(129.9, -0.5) << QPointF(120, 0);
        QTest::newRow("on the grid") << QPointF(-40, 70) << QPointF(-40, 70);
    }
    void moveSnapsToTheGrid()
    {
        QFETCH(QPointF, to);
        QFETCH(QPointF, placed);
        GraphTestProject project;
        GraphBlock item;
        project.build(item, project.add(200, "add"));
        // setPos() is not virtual. The item can step in only through itemChange(), which Qt calls
        // for moves when ItemSendsGeometryChanges is set.
        item.setPos(to);
        QCOMPARE(item.pos(), placed);
    }

    void pinListsRunKindByKind()
    {
        GraphTestProject project;
        project.userBlock("R", {"e1", "e2"}, {"q"}, {"w", "x", "z"}, {"y"});
        GraphBlock item;
        project.build(item, project.add(10001, "r1"));
        // The offset of a kind is the number of pins before it. With 2, 1, 3 and 1 pins the kinds
        // 1 to 4 start at 0, 2, 3 and 6.
        QCOMPARE(item.pinOffsetMap, (QMap<int, int>{{1, 0}, {2, 2}, {3, 3}, {4, 6}}));
        QCOMPARE(item.pinPoints.size(), 7);
        const QList<QPair<int, int>> expected{{1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}};
        for (int n = 0; n < expected.size(); ++n) {
            int kind = -1, index = -1;
            QVERIFY(item.lookupIndex(n, kind, index));
            QCOMPARE(qMakePair(kind, index), expected.at(n));
        }
        // Odd start values show that a failed lookup leaves both results untouched. With seven
        // pins, 7 is the first number past the end.
        int kind = -7, index = -7;
        QVERIFY(!item.lookupIndex(7, kind, index));
        QVERIFY(!item.lookupIndex(-1, kind, index));
        QCOMPARE(qMakePair(kind, index), qMakePair(-7, -7));

        // Stubs point away from the body; connection points are their outer ends.
        const QRectF body = item.bodyRect;
        // The running numbers 0, 2, 3 and 6 are the first pins of the kinds 1 to 4, which sit at
        // the top, bottom, left and right. Each stub is 5 long.
        QCOMPARE(item.pinPoints.at(0).y(), -5.0);
        QCOMPARE(item.pinPoints.at(2).y(), body.height() + 5);
        QCOMPARE(item.pinPoints.at(3).x(), -5.0);
        QCOMPARE(item.pinPoints.at(6).x(), body.width() + 5);
        // The item's rectangle leaves 10 around the body, so the stubs of 5 lie inside it.
        QCOMPARE(item.rect(), body.adjusted(-10, -10, 10, 10));

        item.setPos(100, 200);
        // pinPoints is relative to the item, pinPoint() adds the position. Kind 3, index 1 is
        // running number 3 + 1 = 4.
        QCOMPARE(item.pinPoint(3, 1), item.pinPoints.at(4) + QPointF(100, 200));
        QCOMPARE(item.pinPoint(4, 1), QPointF(0, 0)); // past the end
        QCOMPARE(item.pinCount(3), 3);
        // An unknown kind counts as having no pins.
        QCOMPARE(item.pinCount(7), 0);
        QCOMPARE(item.pinName(3, 2), QString("z"));
        QCOMPARE(item.width(), double(item.shape.textRect.width()));
    }

    void noBoolInputsStartAtZero()
    {
        GraphTestProject project;
        GraphBlock item;
        project.build(item, project.add(136, "c"));
        // This block has no pins of kind 1, so kinds 1 and 2 both start at 0. A lookup of number 0
        // must pass over the empty kind and answer 2.
        QCOMPARE(item.pinOffsetMap.value(1), 0);
        QCOMPARE(item.pinOffsetMap.value(2), 0);
        int kind = 0, index = -1;
        QVERIFY(item.lookupIndex(0, kind, index));
        QCOMPARE(kind, 2);
    }

    void hitTestOfPins()
    {
        GraphTestProject project;
        project.userBlock("R", {"e1", "e2"}, {"q"}, {}, {});
        GraphBlock item;
        project.build(item, project.add(10001, "r1"));
        item.setPos(50, 30);
        const QPointF a = item.pinLines.at(0).p1() + item.pos();
        const QPointF b = item.pinLines.at(1).p1() + item.pos();
        // The hit squares reach 5 to each side of their stubs, so with stubs 10 apart they share
        // an edge, which the next check aims at.
        QCOMPARE(b - a, QPointF(10, 0));

        int kind = -1, index = -1;
        // The shared edge of the two hit squares belongs to the first pin.
        QVERIFY(item.isPointInPin(QPointF(a.x() + 5, a.y() - 5), kind, index));
        QCOMPARE(qMakePair(kind, index), qMakePair(1, 0));
        QVERIFY(item.isPointInPin(QPointF(b.x() + 2, b.y() - 9), kind, index));
        QCOMPARE(qMakePair(kind, index), qMakePair(1, 1));
        const QPointF q = item.pinLines.at(2).p1() + item.pos();
        // Kind 2 points downwards, so its hit square lies below the body.
        QVERIFY(item.isPointInPin(q + QPointF(0, 7), kind, index));
        QCOMPARE(qMakePair(kind, index), qMakePair(2, 0));

        kind = index = -3;
        QVERIFY(!item.isPointInPin(item.pos() + item.bodyRect.center(), kind, index));
        // One beyond the left edge of the first square.
        QVERIFY(!item.isPointInPin(QPointF(a.x() - 6, a.y() - 5), kind, index));
        QCOMPARE(qMakePair(kind, index), qMakePair(-3, -3));
    }

    void highlightRepaintsOnlyOnChange()
    {
        GraphTestProject project;
        QGraphicsScene scene;
        // The scene owns the item once it is added, so the test does not delete it.
        auto item = new GraphBlock;
        project.build(*item, project.add(200, "add"));
        scene.addItem(item);
        // Adding the item reports a change of its own. It is worked off here, before the spy
        // starts to listen.
        QCoreApplication::processEvents();
        QSignalSpy changed(&scene, &QGraphicsScene::changed);

        // Tells whether the last call led to a repaint. The spy is cleared first, so earlier
        // changes do not count.
        auto repainted = [&]() {
            changed.clear();
            // Dirty items are processed, then the change is reported: two posts.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            return !changed.isEmpty();
        };
        // Nothing is highlighted yet, so there is nothing to reset.
        item->resetHighlighted();
        QVERIFY(!repainted());
        item->setHighlighted(3, 1);
        // The highlight is kept as a running number: kind 3 starts at 1 on this block, and index 1
        // makes it 2. Kind 4 follows at 3.
        QCOMPARE(item->highlightIndex, 2);
        QVERIFY(repainted());
        // The same pin again must not cost a repaint.
        item->setHighlighted(3, 1);
        QVERIFY(!repainted());
        item->setHighlighted(4, 0);
        QCOMPARE(item->highlightIndex, 3);
        QVERIFY(repainted());
        item->resetHighlighted();
        QCOMPARE(item->highlightIndex, -1);
        QVERIFY(repainted());
        item->resetHighlighted();
        QVERIFY(!repainted());
    }

    void debugModeKeepsSelectionButNotDragging()
    {
        GraphTestProject project;
        GraphBlock item;
        project.build(item, project.add(200, "add"));
        QVERIFY(item.flags() & QGraphicsItem::ItemIsMovable);
        item.setDebug(true);
        // Only the movable flag goes. ItemSendsGeometryChanges has to stay, because snapping to
        // the grid depends on it.
        QCOMPARE(item.flags(), QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
        item.setDebug(false);
        QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                   | QGraphicsItem::ItemSendsGeometryChanges);
        QVERIFY(item.acceptHoverEvents());
    }

    void parameterLabelsOfType130_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        // The label is what follows the hash. With a hash and nothing after it the label is empty;
        // without a hash, or without a value, it is "nc".
        QTest::newRow("identifier") << QVariant("P#12") << "12";
        QTest::newRow("short identifier") << QVariant("p#") << "";
        QTest::newRow("no hash") << QVariant("P12") << "nc";
        QTest::newRow("missing") << QVariant() << "nc";
    }
    void parameterLabelsOfType130()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        GraphTestProject project;
        GraphModelBlock *block = project.add(130, "par");
        // An invalid value stands for a parameter that is not set at all.
        if (value.isValid())
            GraphTestProject::setParameter(block, "ParaId1", value);
        GraphTestProject::setParameter(block, "ParaId12", "X#last");
        GraphBlock item;
        project.build(item, block);
        const QStringList names = item.shape.pinNames.value(3);
        QCOMPARE(names.size(), 12);
        QCOMPARE(names.first(), label);
        // The sixth parameter was never set.
        QCOMPARE(names.at(5), QString("nc"));
        QCOMPARE(names.last(), QString("last"));
    }

    void moreCountedPinsThanAnchors()
    {
        GraphTestProject project;
        GraphModelBlock *block = project.add(130, "par");
        GraphBlock item;
        // Block and names are set by hand instead of through build(), so that the item can be
        // given more names than the type has anchors.
        item.block = block;
        QStringList many;
        for (int i = 0; i < 14; ++i)
            many << QString("p%1").arg(i);
        item.setPinNames(1, {"e"});
        item.setPinNames(3, many);
        item.setPinNames(4, {"y"});
        item.create(&project.model);
        // Twelve labels give twelve anchors on the left: no pin beyond them.
        QCOMPARE(item.pinOffsetMap.value(3), 0);
        QCOMPARE(item.pinCountMap.value(3), 12);
        // pinCount() counts the 14 names, pinCountMap the 12 pins that really have an anchor. Code
        // that walks over points or rectangles must use the latter.
        QCOMPARE(item.pinCount(3), 14);
        QCOMPARE(item.pinPoints.size(), 12);
        // Kind 4 would start at 12, but there are only 12 points, so it has none either.
        QCOMPARE(item.pinOffsetMap.value(4), 12);
        for (int n = 0; n < item.pinRects.size(); ++n) {
            int kind = 0, index = -1;
            QVERIFY(item.lookupIndex(n, kind, index));
            QCOMPARE(qMakePair(kind, index), qMakePair(3, n));
        }
        // A pin that has a name but no anchor gives the origin, as one past the end does.
        QCOMPARE(item.pinPoint(3, 13), QPointF(0, 0));
        paintOnce(item);
    }

    void commentSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QRectF>("body");
        // The body is 2 larger than the parameters each way. The height is given as text and is
        // read as a number all the same.
        QTest::newRow("sized by its parameters") << "Hallo" << QVariant(200) << QVariant("50")
                                                 << QRectF(0, 0, 202, 52);
        QTest::newRow("without width and height") << "Hallo" << QVariant() << QVariant() << QRectF(0, 0, 2, 2);
        // Text that is no number and a number too large to hold both count as 0, which leaves the
        // 2 by 2 body of a comment without a size.
        QTest::newRow("not numbers") << "Hallo" << QVariant("breit") << QVariant("1e999") << QRectF(0, 0, 2, 2);
    }
    void commentSize()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QRectF, body);
        GraphTestProject project;
        GraphModelBlock *block = project.add(991, "Kommentar");
        GraphTestProject::setParameter(block, "text", text);
        if (width.isValid()) {
            GraphTestProject::setParameter(block, "width", width);
            GraphTestProject::setParameter(block, "height", height);
        }
        GraphBlock item;
        project.build(item, block);
        QCOMPARE(item.bodyRect, body);
        QCOMPARE(item.rect(), body.adjusted(-10, -10, 10, 10));
        QCOMPARE(item.width(), body.width());
        QVERIFY(item.pinPoints.isEmpty());
        // The body's margin of 10 on both sides, moved so that the rectangle starts at 0.
        QCOMPARE(item.paintRect(), QRect(0, 0, int(body.width()) + 20, int(body.height()) + 20));

        // A changed size shows at the next repaint; an empty text takes the label's size.
        GraphTestProject::setParameter(block, "width", 100);
        GraphTestProject::setParameter(block, "height", 20);
        paintOnce(item);
        QCOMPARE(item.bodyRect, QRectF(0, 0, 102, 22));
        GraphTestProject::setParameter(block, "text", "");
        paintOnce(item);
        QCOMPARE(item.bodyRect.size(), QSizeF(item.shape.textRect.width(), item.shape.textRect.height()));
    }

    void hugeCommentSize()
    {
        GraphTestProject project;
        GraphModelBlock *block = project.add(991, "Kommentar");
        GraphTestProject::setParameter(block, "text", "x");
        // Adding 2 to this value goes past the range of an int, so the sum must be made in
        // floating point: 2147483649.
        GraphTestProject::setParameter(block, "width", "2147483647");
        GraphTestProject::setParameter(block, "height", -2147483647);
        GraphBlock item;
        project.build(item, block);
        QCOMPARE(item.bodyRect.width(), 2147483649.0);
        // -2147483647 + 2. A negative size is passed on as it is.
        QCOMPARE(item.bodyRect.height(), -2147483645.0);
        // A QRect holds ints, so the width is limited to the largest int instead of wrapping
        // round.
        QCOMPARE(item.paintRect().width(), std::numeric_limits<int>::max());
        paintOnce(item);
    }

    void blocksWithoutPins()
    {
        GraphTestProject project;
        // An instance whose user-block definition is missing, and a type
        // that the catalogue does not know.
        for (int type : {10042, 4711}) {
            GraphModelBlock *block = project.add(type, "lost");
            GraphBlock item;
            project.build(item, block);
            QVERIFY(item.pinPoints.isEmpty());
            QCOMPARE(item.pinCount(1) + item.pinCount(2) + item.pinCount(3) + item.pinCount(4), 0);
            // Even without pins the body keeps a width that can be seen and clicked.
            QVERIFY(item.bodyRect.width() >= 50);
            paintOnce(item);
        }
    }

    void userBlockLabels()
    {
        GraphTestProject project;
        GraphModelBlock *definition = project.userBlock("R", {}, {"q"}, {"w", "x"}, {});
        GraphBlock instance;
        project.build(instance, project.add(10001, "r1"));
        // An instance has no names of its own and takes them from the definition with its type
        // number.
        QCOMPARE(instance.shape.pinNames.value(3), (QStringList{"w", "x"}));
        QCOMPARE(instance.shape.pinNames.value(2), QStringList{"q"});
        GraphBlock own;
        // The definition can be drawn as a block too and shows the same names.
        project.build(own, definition);
        QCOMPARE(own.shape.pinNames.value(3), (QStringList{"w", "x"}));
        // Catalogue blocks are named from their records.
        GraphBlock add;
        project.build(add, project.add(200, "add"));
        QCOMPARE(add.shape.pinNames.value(3), (QStringList{"x", "x2"}));
        QCOMPARE(add.shape.pinNames.value(0), QStringList{"x"});
        QCOMPARE(add.shape.pinNames.value(1), QStringList{"y"});
    }

    // Sinks show the name of the variable they read; other blocks keep their own.
    void sinksShowTheirSourceName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<QString>("shown");
        QTest::newRow("907 with source") << 907 << true << "quelle";
        QTest::newRow("908 with source") << 908 << true << "quelle";
        QTest::newRow("907 without source") << 907 << false << "senke";
        QTest::newRow("901 with source") << 901 << true << "senke";
    }
    void sinksShowTheirSourceName()
    {
        QFETCH(int, type);
        QFETCH(bool, withSource);
        QFETCH(QString, shown);
        GraphTestProject project;
        // The sink 908 is paired with a source of type 906; the other rows use 905.
        GraphModelBlock *source = project.add(type == 908 ? 906 : 905, "quelle");
        GraphModelBlock *sink = project.add(type, "senke");
        if (withSource)
            sink->source = source;
        GraphBlock item;
        project.build(item, sink);
        // Building leaves the model text alone. It is paint() that writes the source's name into
        // the sink's block.
        QCOMPARE(sink->text, QString("senke"));
        paintOnce(item);
        QCOMPARE(sink->text, shown);
    }

    void forcingItemIsItsOwnType()
    {
        GraphTestProject project;
        GraphBlockForcing forcing;
        project.build(forcing, project.add(953, "f"));
        GraphBlock plain;
        project.build(plain, project.add(951, "p"));
        // The objects are reached through the base class, so the casts below are decided by the
        // object's real type.
        QGraphicsItem *items[] = {&forcing, &plain};
        QVERIFY(dynamic_cast<GraphBlockForcing *>(items[0]));
        QVERIFY(!dynamic_cast<GraphBlockForcing *>(items[1]));
        // Both report the same type(), so qgraphicsitem_cast, which goes by that number, cannot
        // tell them apart; code that needs the forcing item has to use dynamic_cast.
        QCOMPARE(forcing.type(), plain.type());
        QVERIFY(forcing.bodyRect.width() >= 120);
    }

    void selectionOnlyFromTheBody()
    {
        GraphTestProject project;
        QGraphicsScene scene;
        auto item = new GraphBlock;
        project.build(*item, project.add(200, "add"));
        scene.addItem(item);
        item->setPos(100, 100);
        // The release inside the body selects; one on a stub leaves it to the base.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        // For the right button Qt's own release handling does not select, so a selection seen here
        // comes from the block item.
        release.setButton(Qt::RightButton);
        release.setScenePos(item->pos() + item->pinLines.at(0).p2());
        // Sent straight to the item, so the position in the event alone decides and no press is
        // needed first.
        scene.sendEvent(item, &release);
        QVERIFY(!item->isSelected());
        release.setScenePos(item->pos() + item->bodyRect.center());
        scene.sendEvent(item, &release);
        QVERIFY(item->isSelected());
    }
};

ZEB_TEST_CLASS(TestGraphBlock)
#include "tst_graphblock.moc"
