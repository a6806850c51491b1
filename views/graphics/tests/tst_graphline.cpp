/*
 * Checks how a GraphLine finds its route between two blocks, outlines its pick area and paints
 * itself. routes() places two blocks with setUp(), describes the connection in a GraphModelLine
 * and hands the end points to create(), then compares the resulting points, path and polygon.
 * neighboursTurnThreeApart() takes the same steps to compare the bends of adjacent outputs, while
 * pens() paints a line without blocks and reads single pixels. The application property
 * oemToolIdent is shared by the whole process, so cleanup() clears it after each test.
 */
#include "zebtest.h"

#include "graphblock.h"
#include "graphline.h"

#include "graphmodelline.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// A block item with the given pin counts and body, placed without snapping.
void setUp(GraphBlock &item, const QPointF &pos, const QList<int> &counts, const QSizeF &body = QSizeF(50, 40))
{
    // counts is read with value(), so a list of fewer than four numbers leaves the remaining kinds
    // without pins. Such a kind still gets its empty name list.
    for (int kind = 1; kind <= 4; ++kind) {
        QStringList names;
        for (int i = 0; i < counts.value(kind - 1); ++i)
            names << QString("p%1").arg(i);
        item.setPinNames(kind, names);
    }
    item.bodyRect = QRectF(QPointF(0, 0), body);
    item.setPos(pos);
}

using Points = QVector<QPointF>;

} // namespace

class TestGraphLine : public QObject
{
    Q_OBJECT

private slots:
    // An invalid QVariant removes the dynamic property. Without this a Pnx row of pens() would
    // leave it set for whatever runs next.
    void cleanup() { qApp->setProperty("oemToolIdent", QVariant()); }

    void routes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("sourcePos");
        QTest::addColumn<QPointF>("targetPos");
        QTest::addColumn<int>("sourceIndex");
        QTest::addColumn<int>("targetIndex");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("q");
        QTest::addColumn<Points>("route");
        // The source has 2, 3, 1, 2 pins of kinds 1 to 4: 15 + 3 * 3 below
        // for bool, 15 + 3 * 2 to the right for float.
        QTest::newRow("bool straight down") << 2 << QPointF(0, 0) << QPointF(0, 100) << 1 << 0
            << QPointF(20, 45) << QPointF(20, 95) << Points{{20, 45}, {20, 95}};
        // The line has to leave downwards and enter from above although the target lies higher. So
        // it goes 9 down to 154, sideways to x = -29, up to -14, which is 9 above the target pin,
        // and down into it.
        QTest::newRow("bool same vertical, target above") << 2 << QPointF(0, 100) << QPointF(0, 0) << 1 << 0
            << QPointF(20, 145) << QPointF(20, -5)
            << Points{{20, 145}, {20, 154}, {-29, 154}, {-29, -14}, {20, -14}, {20, -5}};
        // Here q.y - p.y is 69 - 45 = 24, exactly the 15 + 3 * 3 of the source, so one horizontal
        // piece at 45 + 9 = 54 is enough. The next row has 23 and needs the detour through x = 82.
        QTest::newRow("bool exactly far enough below") << 2 << QPointF(0, 0) << QPointF(50, 80) << 1 << 0
            << QPointF(20, 45) << QPointF(60, 69) << Points{{20, 45}, {20, 54}, {60, 54}, {60, 69}};
        QTest::newRow("bool one unit less") << 2 << QPointF(0, 0) << QPointF(50, 80) << 1 << 0
            << QPointF(20, 45) << QPointF(60, 68)
            << Points{{20, 45}, {20, 54}, {82, 54}, {82, 65}, {60, 65}, {60, 68}};
        QTest::newRow("float straight right") << 4 << QPointF(0, 0) << QPointF(105, 0) << 0 << 0
            << QPointF(55, 20) << QPointF(100, 20) << Points{{55, 20}, {100, 20}};
        QTest::newRow("float same horizontal, target left") << 4 << QPointF(200, 0) << QPointF(0, 0) << 0 << 0
            << QPointF(255, 20) << QPointF(-5, 20)
            << Points{{255, 20}, {258, 20}, {258, -26}, {-17, -26}, {-17, 20}, {-5, 20}};
        QTest::newRow("float exactly far enough right") << 4 << QPointF(0, 0) << QPointF(80, 30) << 0 << 0
            << QPointF(55, 20) << QPointF(76, 50) << Points{{55, 20}, {64, 20}, {64, 50}, {76, 50}};
        // The detour below counts whole units of the source's height and place.
        QTest::newRow("float one unit less, below") << 4 << QPointF(0, 10.7) << QPointF(80, 30) << 0 << 1
            << QPointF(55, 20) << QPointF(75, 50)
            << Points{{55, 20}, {64, 20}, {64, 78}, {69, 78}, {69, 50}, {75, 50}};
        // For kind 1 the ends are joined directly, even when they share neither x nor y.
        QTest::newRow("no output kind") << 1 << QPointF(0, 0) << QPointF(300, 300) << 0 << 0
            << QPointF(5, 5) << QPointF(300, 305) << Points{{5, 5}, {300, 305}};
    }
    void routes()
    {
        QFETCH(int, kind);
        QFETCH(QPointF, sourcePos);
        QFETCH(QPointF, targetPos);
        QFETCH(int, sourceIndex);
        QFETCH(int, targetIndex);
        QFETCH(QPointF, p);
        QFETCH(QPointF, q);
        QFETCH(Points, route);
        GraphBlock source, target;
        setUp(source, sourcePos, {2, 3, 1, 2}, QSizeF(50, 40.6));
        setUp(target, targetPos, {2, 0, 3, 0});
        GraphModelLine model;
        model.typeOutput = kind;
        model.indexOutput = sourceIndex;
        // An output kind is paired with the input kind one below it: 2 with 1, 4 with 3.
        model.typeInput = kind - 1;
        model.indexInput = targetIndex;
        GraphLine line;
        // The line gets plain addresses, so the blocks and the model are declared before it and
        // outlive it.
        line.modelLine = &model;
        line.outputBlock = &source;
        line.inputBlock = &target;
        QLineF ends(p, q);
        line.create(ends, kind == 2);
        QCOMPARE(QVector<QPointF>(line.points), route);
        QCOMPARE(line.flags(), QGraphicsItem::ItemIsSelectable);
        // One unbroken polyline has a move element and a line element for each further point, so
        // the count equals the number of points. A curve or a second move would raise it.
        QCOMPARE(line.path.elementCount(), route.size());

        // The pick band: there one unit up-left, back one unit down-right.
        const QPolygonF band = line.polygon();
        QCOMPARE(band.size(), 2 * route.size());
        for (int i = 0; i < route.size(); ++i) {
            QCOMPARE(band.at(i), route.at(i) - QPointF(1, 1));
            QCOMPARE(band.at(band.size() - 1 - i), route.at(i) + QPointF(1, 1));
        }
    }

    void neighboursTurnThreeApart()
    {
        GraphBlock source, target;
        setUp(source, QPointF(0, 0), {0, 3, 0, 0});
        setUp(target, QPointF(0, 200), {2, 0, 0, 0});
        // The drop from 45 to 195 is far more than the 24 that three outputs need, so no detour
        // arises and point 1 is where the line turns sideways.
        auto turn = [&](int index, double x2) {
            GraphModelLine model;
            model.typeOutput = 2;
            model.indexOutput = index;
            model.typeInput = 1;
            GraphLine line;
            line.modelLine = &model;
            line.outputBlock = &source;
            line.inputBlock = &target;
            QLineF ends(QPointF(20 + 10 * index, 45), QPointF(x2, 195));
            line.create(ends, true);
            return line.points.at(1).y();
        };
        // To the right the lower index turns further from the block, to the left nearer.
        QCOMPARE(turn(0, 300) - turn(1, 300), 3.0);
        QCOMPARE(turn(1, 300) - turn(2, 300), 3.0);
        QCOMPARE(turn(0, -300) - turn(1, -300), -3.0);
    }

    void pens_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("pnx");
        QTest::addColumn<bool>("isBool");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("wide");
        QTest::newRow("plain") << false << false << true << QColor(Qt::black) << false;
        QTest::newRow("selected") << true << false << false << QColor(Qt::blue) << true;
        QTest::newRow("selected in Pnx") << true << true << true << QColor(Qt::blue) << true;
        QTest::newRow("Pnx bool") << false << true << true << QColor(0, 0, 204) << false;
        QTest::newRow("Pnx float") << false << true << false << QColor(204, 0, 0) << false;
    }
    void pens()
    {
        QFETCH(bool, selected);
        QFETCH(bool, pnx);
        QFETCH(bool, isBool);
        QFETCH(QColor, color);
        QFETCH(bool, wide);
        if (pnx)
            qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
        GraphLine line;
        QLineF ends(QPointF(10.5, 20.5), QPointF(60.5, 20.5));
        line.create(ends, isBool);
        // A line at y = 20.5 runs through the middle of pixel row 20. The wide pen must also reach
        // rows 19 and 21, the thin one must leave both white.
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        // Selection reaches paint() through the option's state; the item itself is not selected
        // here.
        if (selected)
            option.state |= QStyle::State_Selected;
        line.paint(&painter, &option, nullptr);
        painter.end();
        QCOMPARE(image.pixelColor(30, 20), color);
        QCOMPARE(image.pixelColor(30, 21) == color, wide);
        QCOMPARE(image.pixelColor(30, 19) == color, wide);
    }
};

// Q_OBJECT stands in a .cpp file, so the moc output has to be included after the class.
ZEB_TEST_CLASS(TestGraphLine)
#include "tst_graphline.moc"
