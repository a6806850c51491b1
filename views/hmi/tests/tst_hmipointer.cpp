// The view under the real pointer and keyboard on a private X server:
// wheel zoom about the pointer, dragging against the screen's edges,
// widening at the right edge, arrows on a selection of two.

#include "hmifixture.h"
#include "viewpointer.h"
#include "zebtest.h"


namespace {

QPoint screenPoint(HmiFixture &f, const QPointF &scenePoint)
{
    return f.view->viewport()->mapToGlobal(f.at(scenePoint));
}

} // namespace

// Runs on Xvfb only, started by TestHmiPointerOnXvfb.
class TestHmiPointer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ViewPointer::ready());
    }

    void wheelStepsKeepThePoint()
    {
        HmiFixture f;
        f.setModel();
        QVERIFY(f.show());
        const QPointF point(165, 118);
        const QPoint at = f.at(point);
        QVERIFY(ViewPointer::moveTo(f.view->viewport()->mapToGlobal(at)));
        QVERIFY(ViewPointer::wheel(true));
        QTRY_COMPARE(f.view->transform().m11(), 2 * 1.15);
        QPoint now = f.view->mapFromScene(point);
        QVERIFY2((now - at).manhattanLength() <= 2, qPrintable(QString("%1, %2").arg(now.x()).arg(now.y())));
        QVERIFY(ViewPointer::wheel(false));
        QTRY_VERIFY(qFuzzyCompare(f.view->transform().m11(), 2.0));
        now = f.view->mapFromScene(point);
        QVERIFY2((now - at).manhattanLength() <= 2, qPrintable(QString("%1, %2").arg(now.x()).arg(now.y())));
    }

    // Past the right edge the element stops at 320 minus its width, past
    // the left at 0; the release writes where it stopped.
    void dragStopsAtTheEdges_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPoint>("stop");
        QTest::newRow("right") << QPointF(400, 70) << QPoint(256, 50);
        QTest::newRow("left") << QPointF(-10, 70) << QPoint(0, 50);
    }

    void dragStopsAtTheEdges()
    {
        QFETCH(QPointF, to);
        QFETCH(QPoint, stop);
        HmiFixture f;
        HmiModelBlock *element = f.add(100, 50);
        f.setModel();
        QVERIFY(f.show());
        QVERIFY(ViewPointer::drag(screenPoint(f, QPointF(120, 70)), screenPoint(f, to)));
        QTRY_COMPARE(element->itemValue("x").toInt(), stop.x());
        QCOMPARE(element->itemValue("y").toInt(), stop.y());
        QCOMPARE(f.item(element)->pos(), QPointF(stop));
    }

    // At zoom 2 a pointer travel of 40 device pixels is 20 scene units.
    void rightEdgeWidens()
    {
        HmiFixture f;
        HmiModelBlock *element = f.add(100, 50);
        f.setModel();
        QVERIFY(f.show());
        const QPoint from = screenPoint(f, QPointF(163.25, 66.25));
        QVERIFY(ViewPointer::drag(from, from + QPoint(40, 0)));
        QTRY_COMPARE(element->itemValue("width").toInt(), 84);
        QCOMPARE(element->itemValue("height").toInt(), 32);
        QCOMPARE(f.item(element)->rect(), QRectF(0, 0, 84, 32));
        QCOMPARE(element->itemValue("x").toInt(), 100);
    }

    void arrowsMoveTheSelection()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(100, 50);
        HmiModelBlock *b = f.add(20, 150);
        f.setModel();
        QVERIFY(f.show());
        f.window.activateWindow();
        f.view->setFocus();
        QTRY_VERIFY(f.view->hasFocus());
        f.select({a, b});
        QVERIFY(ViewPointer::xdotool({"key", "--clearmodifiers", "Left"}));
        QVERIFY(ViewPointer::xdotool({"key", "--clearmodifiers", "shift+Down"}));
        QTRY_COMPARE(QPoint(a->itemValue("x").toInt(), a->itemValue("y").toInt()), QPoint(99, 51));
        QTRY_COMPARE(QPoint(b->itemValue("x").toInt(), b->itemValue("y").toInt()), QPoint(19, 151));
    }
};

class TestHmiPointerOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void realPointer() { QVERIFY(ZebTest::runOnXvfb("TestHmiPointer")); }
};

ZEB_NAMED_TEST_CLASS(TestHmiPointer)
ZEB_TEST_CLASS(TestHmiPointerOnXvfb)
#include "tst_hmipointer.moc"
