/*
 * Checks the mapping of rectangles and points from one size to another, with x and y scaled by
 * separate factors of target over source. The data rows cover rounding, empty source sizes and
 * results beyond the range of int.
 */
#include "qoxscale.h"
#include "zebtest.h"

#include <climits>

class TestQoxScale : public QObject
{
    Q_OBJECT

private slots:
    void rect_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("independent factors")
            << QSize(100, 100) << QSize(200, 50) << QRect(10, 20, 30, 40) << QRect(20, 10, 60, 20);
        QTest::newRow("same size")
            << QSize(320, 240) << QSize(320, 240) << QRect(1, 2, 3, 4) << QRect(1, 2, 3, 4);
        // x is 1 / 2 = 0.5 and becomes 1; y and width are 3 / 2 = 1.5 and become 2.
        QTest::newRow("halves round up")
            << QSize(2, 2) << QSize(1, 1) << QRect(1, 3, 3, 1) << QRect(1, 2, 2, 1);
        // -1.5 becomes -1 and -0.5 becomes 0; rounding away from zero would give -2 and -1.
        QTest::newRow("negative corner rounds toward zero")
            << QSize(2, 2) << QSize(1, 1) << QRect(-3, -1, 2, 2) << QRect(-1, 0, 1, 1);
        // Only the x factor is dropped. The y factor is still 20 / 10, so top 5 becomes 10 and
        // height 10 becomes 20.
        QTest::newRow("empty source width leaves x unscaled")
            << QSize(0, 10) << QSize(50, 20) << QRect(5, 5, 10, 10) << QRect(5, 10, 10, 20);
        QTest::newRow("empty source size leaves the rect")
            << QSize(0, 0) << QSize(0, 0) << QRect(5, 5, 10, 10) << QRect(5, 5, 10, 10);
    }

    void rect()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        const QRect result = QoxScale::scale(from, to, rect);
        QCOMPARE(result, expected);
        // QRect counts its right edge as left + width - 1, so left 20 and width 60 end at 79.
        QCOMPARE(result.right(), expected.left() + expected.width() - 1);
    }

    void point_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("expected");
        // 1 / 3 rounds to 0, while 2 / 3 in the next row rounds to 1.
        QTest::newRow("down, below half") << QSize(3, 3) << QSize(1, 1) << QPoint(1, 1) << QPoint(0, 0);
        QTest::newRow("down, above half") << QSize(3, 3) << QSize(1, 1) << QPoint(2, 2) << QPoint(1, 1);
        QTest::newRow("up") << QSize(100, 100) << QSize(200, 50) << QPoint(10, 20) << QPoint(20, 10);
        QTest::newRow("negative") << QSize(2, 2) << QSize(1, 1) << QPoint(-1, -3) << QPoint(0, -1);
        // A negative height counts as empty just like a zero width, so both coordinates stay as
        // they are.
        QTest::newRow("empty source") << QSize(0, -1) << QSize(10, 10) << QPoint(7, 8) << QPoint(7, 8);
        QTest::newRow("beyond int is held at its limits")
            << QSize(1, 1) << QSize(4, 4) << QPoint(INT_MAX, INT_MIN) << QPoint(INT_MAX, INT_MIN);
    }

    void point()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QPoint, point);
        QFETCH(QPoint, expected);
        QCOMPARE(QoxScale::scale(from, to, point), expected);
    }
};

ZEB_TEST_CLASS(TestQoxScale)
#include "tst_qoxscale.moc"
