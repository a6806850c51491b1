/*
 * Sends one key click to a shown list view and checks which row is current afterwards. Each data
 * row gives the wrap setting, the column count of a three-row model, the start row, the key and
 * the expected row, and the test body builds a new model and view from it.
 */
#include "zebtest.h"

#include "qoxlistview.h"

#include <QStandardItemModel>
#include <QStringListModel>

class TestQoxListView : public QObject
{
    Q_OBJECT

private slots:
    void cursorKeys_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("right") << true << 1 << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("right at end") << true << 1 << 2 << int(Qt::Key_Right) << 2;
        QTest::newRow("left") << true << 1 << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("left at start") << true << 1 << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("down") << true << 1 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("up") << true << 1 << 2 << int(Qt::Key_Up) << 1;
        // With the switch off, neither Down nor Right leaves row 0, although both reach row 1 in
        // the rows above.
        QTest::newRow("off: down") << false << 1 << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("off: right") << false << 1 << 0 << int(Qt::Key_Right) << 0;
        QTest::newRow("two columns") << true << 2 << 0 << int(Qt::Key_Down) << 0;
    }

    void cursorKeys()
    {
        QFETCH(bool, wrap);
        QFETCH(int, columns);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        // Declared before the view, so the model outlives the view that uses it.
        QStandardItemModel model(3, columns);
        QoxListView view;
        QVERIFY(!view.wrapCursor());
        view.setWrapCursor(wrap);
        QCOMPARE(view.wrapCursor(), wrap);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model.index(start, 0));
        QTest::keyClick(&view, Qt::Key(key));
        QCOMPARE(view.currentIndex().row(), expected);
    }
};

ZEB_TEST_CLASS(TestQoxListView)
#include "tst_qoxlistview.moc"
