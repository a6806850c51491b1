// The element item: its picture and dotted frame, its border codes, the
// position rule that keeps it on the screen, and resizing by the mouse.

#include "hmifixture.h"
#include "zebtest.h"

#include "qoxpropertyitemlist.h"

#include <QGraphicsSceneHoverEvent>
#include <QSignalSpy>

namespace {

// qRgb() sets full opacity, so a comparison with pixel() also fails for a pixel of the right
// colour that is partly transparent.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

} // namespace

// Lets a list of points be a column of a test table; dottedFrame_data() needs it.
Q_DECLARE_METATYPE(QList<QPoint>)

class TestHmiBlock : public QObject
{
    Q_OBJECT

private slots:
    void elementWithoutControlStaysFlagless()
    {
        HmiFixture f;
        // No control belongs to type 999. create() then makes no picture, leaves the rectangle
        // empty and sets no flags, so the item can be neither moved nor selected.
        HmiModelBlock *element = addTestElement(f.model, f.screen, 999);
        QVERIFY(!element->control());
        HmiBlock item;
        item.setElement(element);
        item.create();
        QVERIFY(item.image().isNull());
        QCOMPARE(item.rect(), QRectF());
        QCOMPARE(int(item.flags()), 0);
        QVERIFY(!item.acceptHoverEvents());
    }

    // The element's size first; once the item has a size, the item's.
    void pictureAtTheElementSizeThenTheItemSize()
    {
        HmiFixture f;
        HmiModelBlock *element = f.add(0, 0, 50, 20);
        HmiBlock item;
        item.setElement(element);
        item.create();
        QCOMPARE(item.image().size(), QSize(50, 20));
        QCOMPARE(item.selectedImage().size(), QSize(50, 20));
        QCOMPARE(item.rect(), QRectF(0, 0, 50, 20));
        // Without ItemSendsGeometryChanges Qt does not report position changes to the item's
        // itemChange().
        QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                   | QGraphicsItem::ItemSendsGeometryChanges);
        QVERIFY(item.acceptHoverEvents());
        // The item now has a size of its own, 30 x 12, while the element still says 50 x 20;
        // create() must draw by the item's.
        item.setRect(0, 0, 30, 12);
        item.create();
        QCOMPARE(item.image().size(), QSize(30, 12));
        QCOMPARE(item.rect(), QRectF(0, 0, 30, 12));
    }

    // Clockwise from (0, 0), white first; the bottom-right corner is set
    // twice and keeps the later colour.
    void dottedFrame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("white");
        QTest::addColumn<QList<QPoint>>("black");
        // The walk goes (0,0) white, (1,0) black, (2,0) white, (3,0) black, (3,1) white, (3,2)
        // black. The bottom row starts at (3,2) again, now white, then (2,2) black, (1,2) white,
        // (0,2) black, and (0,1) white ends it.
        QTest::newRow("4 x 3") << QSize(4, 3)
                               << QList<QPoint>{{0, 0}, {2, 0}, {3, 1}, {3, 2}, {1, 2}, {0, 1}}
                               << QList<QPoint>{{1, 0}, {3, 0}, {2, 2}, {0, 2}};
        // Here the right side reaches (2,2) in white and the bottom row sets it again in black, so
        // the corner's colour depends on the size.
        QTest::newRow("3 x 3") << QSize(3, 3) << QList<QPoint>{{0, 0}, {2, 0}, {1, 2}, {0, 1}}
                               << QList<QPoint>{{1, 0}, {2, 1}, {2, 2}, {0, 2}};
    }

    void dottedFrame()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, white);
        QFETCH(QList<QPoint>, black);
        HmiFixture f;
        HmiModelBlock *element = f.add(0, 0, size.width(), size.height());
        // A red face, so that frame and picture are told apart.
        element->setItemValue(QStringLiteral("backColor1"), QColor(255, 0, 0));
        element->setItemValue(QStringLiteral("frameColor1"), QColor(255, 0, 0));
        // Without text no letter can cover the red face that the checks below rely on.
        element->setItemValue(QStringLiteral("text1"), QString());
        HmiBlock item;
        item.setElement(element);
        item.create();
        const QImage &selected = item.selectedImage();
        for (const QPoint &p : white)
            QVERIFY2(selected.pixel(p) == White, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint &p : black)
            QVERIFY2(selected.pixel(p) == Black, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // Inside the frame and in the plain picture: the element's own face.
        if (size.width() > 2 && size.height() > 2)
            QCOMPARE(selected.pixel(1, 1), qRgb(255, 0, 0));
        // The plain picture must have no dots in its top row: the frame belongs to selectedImage()
        // alone.
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(item.image().pixel(x, 0), qRgb(255, 0, 0));
    }

    void frameEdge_data()
    {
        // The point is in the item's own coordinates. The codes run clockwise from 0 at the top to
        // 7 at the top-left corner, with corners odd and sides even; -1 means no edge.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("edge");
        // A 64 x 32 item: strips 0..3 and 61..64 across, 0..3 and 29..32 down.
        QTest::newRow("top-left corner") << QPointF(1, 1) << 7;
        QTest::newRow("top") << QPointF(30, 1) << 0;
        QTest::newRow("top-right corner") << QPointF(62.5, 1) << 1;
        QTest::newRow("right") << QPointF(62.5, 16) << 2;
        // The strip starts at 64 - 3 = 61 and includes that value, while 60.5 is already inside
        // the body.
        QTest::newRow("right strip's inner border") << QPointF(61, 16) << 2;
        QTest::newRow("just inside the right strip") << QPointF(60.5, 16) << -1;
        QTest::newRow("bottom-right corner") << QPointF(63, 31) << 3;
        QTest::newRow("bottom") << QPointF(30, 30) << 4;
        QTest::newRow("bottom-left corner") << QPointF(2, 31) << 5;
        QTest::newRow("left") << QPointF(2, 16) << 6;
        QTest::newRow("middle") << QPointF(32, 16) << -1;
        // The height is within the item but 70 lies past its right side, so a test for "at least
        // 61" alone would wrongly give 2.
        QTest::newRow("outside") << QPointF(70, 16) << -1;
    }

    void frameEdge()
    {
        QFETCH(QPointF, point);
        QFETCH(int, edge);
        HmiFixture f;
        HmiBlock item;
        item.setElement(f.add(0, 0, 64, 32));
        item.create();
        QCOMPARE(item.frameEdge(point), edge);
    }

    // Whole points, inside the 320 x 240 screen; an element larger than the
    // screen sits at 0.
    void positionRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("proposed");
        QTest::addColumn<QPointF>("result");
        QTest::newRow("rounded") << QSize(64, 32) << QPointF(100.4, 50.6) << QPointF(100, 51);
        // The largest x is 320 - 64 = 256; in the next row the largest y is 240 - 32 = 208.
        QTest::newRow("past the right edge") << QSize(64, 32) << QPointF(300, 10) << QPointF(256, 10);
        QTest::newRow("past the bottom edge") << QSize(64, 32) << QPointF(10, 230) << QPointF(10, 208);
        QTest::newRow("past the left and top") << QSize(64, 32) << QPointF(-20.2, -5) << QPointF(0, 0);
        // The room left is 320 - 400 = -80. The lower limit of 0 wins over this negative upper
        // one, and y is handled on its own and stays 20.
        QTest::newRow("wider than the screen") << QSize(400, 32) << QPointF(50, 20) << QPointF(0, 20);
        QTest::newRow("fills the screen") << QSize(320, 240) << QPointF(1, 1) << QPointF(0, 0);
    }

    void positionRule()
    {
        QFETCH(QSize, size);
        QFETCH(QPointF, proposed);
        QFETCH(QPointF, result);
        HmiFixture f;
        f.setModel();
        // The item has to be in the scene for this test, as the rule works with the size of the
        // screen.
        HmiBlock *item = f.scene()->addBlock(f.add(0, 0, size.width(), size.height()));
        item->setPos(proposed);
        QCOMPARE(item->pos(), result);
    }

    // A press 1 unit inside an edge and a drag: the right edge widens, the
    // bottom edge lengthens by the mouse travel, written on release; the
    // left and top edges and the corners change nothing.
    void resizeByMouse_data()
    {
        // "grip" is where the press lands within the item and "travel" the way of the mouse in the
        // scene. Size and position are those expected after the release.
        QTest::addColumn<QPointF>("grip");
        QTest::addColumn<QPointF>("travel");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("position");
        // The item at (100, 50), 64 x 32.
        QTest::newRow("right edge widens") << QPointF(62.5, 16) << QPointF(10, 4) << QSize(74, 32)
                                           << QPointF(100, 50);
        // Only the travel across the edge counts: 32 + 12 = 44 for the height, while the -6
        // sideways is ignored.
        QTest::newRow("bottom edge lengthens") << QPointF(30, 30.5) << QPointF(-6, 12) << QSize(64, 44)
                                               << QPointF(100, 50);
        QTest::newRow("left edge") << QPointF(1.5, 16) << QPointF(-10, 0) << QSize(64, 32) << QPointF(100, 50);
        QTest::newRow("top edge") << QPointF(30, 1.5) << QPointF(0, -10) << QSize(64, 32) << QPointF(100, 50);
        QTest::newRow("corner") << QPointF(62.5, 30.5) << QPointF(10, 10) << QSize(64, 32) << QPointF(100, 50);
        // 64 - 100 would give -36; the width stops at 8 instead, so that the edges can still be
        // gripped.
        QTest::newRow("shrunk to the grips' room") << QPointF(62.5, 16) << QPointF(-100, 0) << QSize(8, 32)
                                                   << QPointF(100, 50);
        // The press is on no edge, so the same gesture moves the item: 100 + 12 and 50 - 7.
        QTest::newRow("body moves") << QPointF(30, 16) << QPointF(12, -7) << QSize(64, 32) << QPointF(112, 43);
    }

    void resizeByMouse()
    {
        QFETCH(QPointF, grip);
        QFETCH(QPointF, travel);
        QFETCH(QSize, size);
        QFETCH(QPointF, position);
        HmiFixture f;
        // The default size of add() must be 64 x 32, since the grips and the expected sizes in the
        // table are worked out from it.
        HmiModelBlock *element = f.add(100, 50);
        HmiModelBlock *other = f.add(10, 10);
        f.setModel();
        QVERIFY(f.show());
        const QPointF from = QPointF(100, 50) + grip;
        f.press(from);
        // Two moves show that the size follows the whole travel from the press. If each move added
        // its distance from the press, the right edge would give 64 + 5 + 10 = 79 instead of 74.
        f.move(from + travel / 2);
        f.move(from + travel);
        f.release(from + travel);
        QCOMPARE(QSize(element->itemValue("width").toInt(), element->itemValue("height").toInt()), size);
        QCOMPARE(QPointF(element->itemValue("x").toInt(), element->itemValue("y").toInt()), position);
        HmiBlock *item = f.item(element);
        QCOMPARE(item->rect(), QRectF(QPointF(0, 0), size));
        // The picture must be drawn again at the new size, not merely the rectangle changed.
        QCOMPARE(item->image().size(), size);
        QCOMPARE(item->pos(), position);
        // After the release no edge may remain gripped.
        QCOMPARE(item->pressedEdge(), -1);
        // The other element neither moved nor changed.
        QCOMPARE(f.item(other)->pos(), QPointF(10, 10));
        QCOMPARE(other->itemValue("width").toInt(), 64);
    }

    // The resize cursors show over a selected item only.
    void hoverCursors_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("shape");
        // The resize cursors match the two edges that resizeByMouse() can drag; the left edge
        // keeps the arrow because dragging it does nothing.
        QTest::newRow("right edge") << true << QPointF(62.5, 16) << int(Qt::SizeHorCursor);
        QTest::newRow("bottom edge") << true << QPointF(30, 30.5) << int(Qt::SizeVerCursor);
        QTest::newRow("left edge") << true << QPointF(1.5, 16) << int(Qt::ArrowCursor);
        QTest::newRow("body") << true << QPointF(30, 16) << int(Qt::ArrowCursor);
        QTest::newRow("right edge, not selected") << false << QPointF(62.5, 16) << int(Qt::ArrowCursor);
        QTest::newRow("bottom edge, not selected") << false << QPointF(30, 30.5) << int(Qt::ArrowCursor);
    }

    void hoverCursors()
    {
        QFETCH(bool, selected);
        QFETCH(QPointF, point);
        QFETCH(int, shape);
        HmiFixture f;
        HmiModelBlock *element = f.add(100, 50);
        f.setModel();
        QVERIFY(f.show());
        // The selection is set before the mouse moves, since the cursor is chosen when the hover
        // arrives.
        f.item(element)->setSelected(selected);
        f.mouse(QEvent::MouseMove, QPointF(100, 50) + point, Qt::NoButton, Qt::NoButton);
        // cursor() returns an arrow even for an item that never had one set, so without this check
        // the arrow rows would pass with no hover handled at all.
        QVERIFY(f.item(element)->hasCursor());
        QCOMPARE(int(f.item(element)->cursor().shape()), shape);
    }
};

ZEB_TEST_CLASS(TestHmiBlock)
#include "tst_hmiblock.moc"
