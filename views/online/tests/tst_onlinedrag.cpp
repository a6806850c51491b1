/*
 * Carries a real pointer drag from the online tree to the online table and compares the resulting
 * record and row with the dragged payload. One class does the drag; the other runs it by name
 * under Xvfb and passes when that run succeeds.
 */
#include "zebtest.h"

#include "modelbuilder.h"
#include "onlinemodel.h"
#include "onlinetable.h"
#include "onlinetree.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "viewpointer.h"

#include <QHBoxLayout>

// Runs on Xvfb only, started by TestOnlineDragOnXvfb: an output of an
// ACONST dragged by the pointer from the online tree onto the table.
class TestOnlineDrag : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the drag itself.
    void initTestCase() { QVERIFY(ViewPointer::ready()); }

    void outputOntoTheTable()
    {
        ProjectModel model{static_cast<Simulation *>(nullptr)};
        TestCatalog::install(model);
        model.create();
        addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c"));
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *tree = new OnlineTree(&window);
        auto *table = new OnlineTable(&window);
        layout->addWidget(tree);
        layout->addWidget(table);
        window.resize(800, 500);
        window.move(0, 0);
        emit static_cast<StandInApp *>(qApp)->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStandardItem *block = tree->itemModel()->item(0)->child(0);
        QVERIFY(block);
        tree->expand(block->index());
        // The outputs are expected as the block's last child. Both levels are expanded because
        // visualRect() is empty for an item under a collapsed parent.
        QStandardItem *outputs = block->child(block->rowCount() - 1);
        tree->expand(outputs->index());
        QStandardItem *value = outputs->child(0);
        QVERIFY(value);
        const QString payload = value->data(BlockTree::PayloadRole).toString();
        QCOMPARE(payload.split(';').size(), 8);
        // visualRect() answers in viewport coordinates, so the viewport, not the tree, does the
        // mapping.
        const QPoint from = tree->viewport()->mapToGlobal(tree->visualRect(value->index()).center());
        const QPoint to = table->viewport()->mapToGlobal(QPoint(40, 40));
        QVERIFY(ViewPointer::drag(from, to));
        // Polled, because the drop arrives through the event loop.
        QTRY_COMPARE(model.onlineModel()->records().size(), 1);
        QCOMPARE(model.onlineModel()->records().first().ident, payload.section(';', 0, 5));
        // Fields count from 0, so 7 is the eighth and last.
        QCOMPARE(table->itemModel()->index(0, "Name").data().toString(), payload.section(';', 7, 7));
    }
};

class TestOnlineDragOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void realDrag() { QVERIFY(ZebTest::runOnXvfb("TestOnlineDrag")); }
};

ZEB_NAMED_TEST_CLASS(TestOnlineDrag)
ZEB_TEST_CLASS(TestOnlineDragOnXvfb)
#include "tst_onlinedrag.moc"
