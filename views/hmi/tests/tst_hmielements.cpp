// The element list: its rows, its selection following the scene's and
// leading it, the property editor's block, F2, and the drawing order.

#include "dialoganswerer.h"
#include "hmipanelsfixture.h"
#include "zebtest.h"

#include "hmimodel.h"
#include "qoxstandarditemmodel.h"

#include <QHeaderView>
#include <QSignalSpy>

namespace {

// Drives the element list beside a live scene and view and checks that model, list and scene
// agree. Row 0 stands for the screen and row n for its child n - 1, so all three can be compared
// as lists of names. The cases build their own ElementsFixture, which fills the screen before it
// sets the model, and then act through rows, the scene, a key or a menu. Which side leads the
// selection depends on the keyboard focus, so the cases that pass it between list and scene call
// focusList() or focusView() first.
const QString ElementCountChanged = QStringLiteral("hmiElementCountChanged");

// Gives the names in the order of the model's children, which is also the drawing order from back
// to front, so the result compares directly with rowNames() and itemNames().
QStringList names(const HmiModelBlock *screen)
{
    QStringList result;
    for (const HmiModelBlock *element : screen->children())
        result << element->itemValue(QStringLiteral("name")).toString();
    return result;
}

QStringList rowNames(const HmiElements *list)
{
    QStringList result;
    // Starts at 1 because row 0 is the screen itself; a cleared list without rows gives an empty
    // result.
    for (int row = 1; row < list->elementModel()->rowCount(); ++row)
        result << list->elementModel()->index(row, 0).data().toString();
    return result;
}

// The names of the scene's items, back to front, and of the selected ones.
QStringList itemNames(HmiScene *scene, bool selectedOnly)
{
    QStringList result;
    // Ascending order is the stacking order from the bottom up; with the default order of items()
    // the names would come front to back and no longer match the model's children.
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        // The scene may hold items that are no blocks; the cast gives null for them and they are
        // skipped.
        auto *block = dynamic_cast<HmiBlock *>(item);
        if (block && (!selectedOnly || block->isSelected()))
            result << block->element()->itemValue(QStringLiteral("name")).toString();
    }
    return result;
}

// A screen with the elements A, B and C, A at the back, shown.
struct ElementsFixture : HmiPanelsFixture
{
    ElementsFixture(int elements = 3, int screens = 1)
        : HmiPanelsFixture(screens)
    {
        // The names limit the fixture to three elements, since at() asserts on an index outside
        // the list.
        const QStringList all{"A", "B", "C"};
        for (int i = 0; i < elements; ++i)
            add(10 + 70 * i, 20, 64, 32, all.at(i));
        // Comes after the elements are added, so that the list is filled with them at once. An
        // element added later stays out of the rows until something tells the list, as countRule()
        // shows.
        setModel();
    }

    bool focusList()
    {
        if (!show())
            return false;
        window.activateWindow();
        elements->setFocus();
        // A widget gets the focus only in an active window, and activation may arrive later from
        // the platform. Hence the wait, which gives false when the time runs out and lets the
        // caller's QVERIFY stop the test.
        return QTest::qWaitFor([this]() { return elements->hasFocus(); });
    }

    // Moves the focus off the list, which makes the scene the leading side; the list then follows
    // the scene and no longer selects in it.
    bool focusView()
    {
        if (!show())
            return false;
        window.activateWindow();
        view->setFocus();
        return QTest::qWaitFor([this]() { return view->hasFocus(); });
    }

    // The middle of the row's name cell in viewport coordinates, the place where the menu tests
    // open the context menu.
    QPoint rowPoint(int row) const { return elements->visualRect(elements->elementModel()->index(row, 0)).center(); }
};

} // namespace

class TestHmiElements : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfAScreen()
    {
        ElementsFixture f;
        QoxStandardItemModel *rows = f.elements->elementModel();
        // Three elements and the screen's own row make four.
        QCOMPARE(rows->rowCount(), 4);
        QCOMPARE(rows->columnCount(), 2);
        // A column is also found by its internal name, which is not the caption: "Type" finds
        // column 1 although its header reads "Typ".
        QCOMPARE(rows->index(2, QStringLiteral("Name")), rows->index(2, 0));
        QCOMPARE(rows->index(2, QStringLiteral("Type")), rows->index(2, 1));
        QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Typ"));

        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("Bild 1"));
        QCOMPARE(f.elements->rowBlock(0), f.screen);
        QCOMPARE(rowNames(f.elements), (QStringList{"A", "B", "C"}));
        for (int i = 0; i < 3; ++i) {
            HmiModelBlock *element = f.screen->children().at(i);
            // The row carries its element as a plain pointer under this role. It must be the very
            // block of the model, not just one of the same name, and child i sits in row i + 1.
            QCOMPARE(rows->index(i + 1, 0).data(Qt::UserRole + 2).value<void *>(), static_cast<void *>(element));
            QCOMPARE(rows->index(i + 1, 1).data().toString(), element->typeCaption());
            QVERIFY(!element->typeCaption().isEmpty());
        }
        for (int row = 0; row < rows->rowCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QModelIndex cell = rows->index(row, column);
                // No cell is edited in place; a new name comes through the F2 dialog instead.
                QVERIFY(!(rows->flags(cell) & Qt::ItemIsEditable));
                QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
            }
        }
        QCOMPARE(f.elements->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(f.elements->horizontalHeader()->stretchLastSection());
        QVERIFY(f.elements->verticalHeader()->isHidden());
        QCOMPARE(f.elements->verticalHeader()->defaultSectionSize(), 20);
    }

    // The screen's number, which the tree gives it, shows in its row.
    void screenRowType_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("type");
        QTest::newRow("second in the tree") << 2 << "Bildschirm (2)";
        QTest::newRow("no number") << 0 << "Bildschirm";
    }

    void screenRowType()
    {
        QFETCH(int, number);
        QFETCH(QString, type);
        ElementsFixture f;
        f.screen->screenNumber = number;
        // A null sender is not the list itself, so the update is carried out and the row reads the
        // number just set. With 0 the brackets are left out altogether.
        f.elements->slotUpdateView(nullptr);
        QCOMPARE(f.elements->elementModel()->index(0, 1).data().toString(), type);
    }

    // The same number of elements refreshes the cells and keeps the
    // selection; another number rebuilds; the list's own update is no news.
    void countRule()
    {
        ElementsFixture f;
        f.selectElementRows({2});
        f.screen->children().first()->setItemValue(QStringLiteral("name"), QStringLiteral("Erstes"));
        // Three elements before and after, so the cells are rewritten in place and row 2 stays
        // selected.
        f.elements->slotUpdateView(nullptr);
        QCOMPARE(rowNames(f.elements), (QStringList{"Erstes", "B", "C"}));
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{2});

        f.add(0, 0, 10, 10, QStringLiteral("D"));
        // The model now has four elements, but the list is named as the sender and skips the
        // update, so it keeps its four rows instead of growing to five.
        f.elements->slotUpdateView(f.elements);
        QCOMPARE(f.elements->elementModel()->rowCount(), 4);
        // The notification comes from the view, so now the count is compared, three against four,
        // and the list is rebuilt. The selection goes with the old rows.
        emit HmiFixture::app()->notify(f.view, ElementCountChanged, QVariantList());
        QCOMPARE(rowNames(f.elements), (QStringList{"Erstes", "B", "C", "D"}));
        QVERIFY(f.elements->selectedRowNumbers().isEmpty());
    }

    // One selected row goes to the property editor, the screen's too;
    // several rows are no one block.
    void blockOfTheSelection()
    {
        ElementsFixture f;
        QSignalSpy blocks(f.elements, &HmiElements::setBlock);
        f.selectElementRows({0});
        QCOMPARE(blocks.last().first().value<HmiModelBlock *>(), f.screen);
        f.selectElementRows({2});
        QCOMPARE(blocks.last().first().value<HmiModelBlock *>(), f.screen->children().at(1));
        f.selectElementRows({1, 2});
        // With several rows selected the signal still comes, but with a null block, so the
        // property editor does not go on showing the element selected before.
        QVERIFY(!blocks.last().first().value<HmiModelBlock *>());
    }

    // The scene's selection reaches the list while the user works
    // elsewhere, not while he works in the list.
    void sceneToList()
    {
        ElementsFixture f;
        QVERIFY(f.focusView());
        QSignalSpy blocks(f.elements, &HmiElements::setBlock);
        HmiModelBlock *b = f.screen->children().at(1);
        f.select({b});
        // B is child 1 and therefore row 2; the property editor is told of it just as if the row
        // had been clicked.
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{2});
        QCOMPARE(blocks.last().first().value<HmiModelBlock *>(), b);

        QVERIFY(f.focusList());
        f.select({f.screen->children().at(2)});
        // C is selected in the scene, yet the row of B stays, because the list has the focus and
        // its selection must not change under the user's hands.
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{2});
    }

    // An element added on the scene and selected there rebuilds the list
    // through the selection's note.
    void sceneSelectionCatchesUp()
    {
        ElementsFixture f;
        QVERIFY(f.focusView());
        // Added to the model only, with no notification, so the list still has its four rows when
        // the item is selected in the next step.
        HmiModelBlock *d = f.add(200, 100, 20, 20, QStringLiteral("D"));
        f.scene()->addBlock(d)->setSelected(true);
        QCOMPARE(rowNames(f.elements), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{4});
    }

    // The list leads the scene while it has the focus, or when the shell
    // selects an element through it.
    void listToScene()
    {
        // The second screen is there only to supply an element that the list does not show.
        ElementsFixture f(3, 2);
        QVERIFY(f.focusList());
        f.selectElementRows({1, 3});
        QCOMPARE(itemNames(f.scene(), true), (QStringList{"A", "C"}));
        f.selectElementRows({0});
        // The screen's row has no item in the scene, so choosing it clears the scene's selection.
        QVERIFY(itemNames(f.scene(), true).isEmpty());

        QVERIFY(f.focusView());
        f.selectElementRows({2});
        // Without the focus the list does not lead: row 2 is selected, but the scene's selection
        // stays empty.
        QVERIFY(itemNames(f.scene(), true).isEmpty());

        QSignalSpy blocks(f.elements, &HmiElements::setBlock);
        HmiModelBlock *c = f.screen->children().at(2);
        // The view still has the focus here, so this call selects in the scene regardless of the
        // focus rule.
        f.elements->slotSetBlock(c);
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{3});
        QCOMPARE(itemNames(f.scene(), true), QStringList{"C"});
        QCOMPARE(blocks.last().first().value<HmiModelBlock *>(), c);

        // Not an element of the current screen: nothing changes.
        HmiModelBlock *elsewhere = addTestElement(f.model, f.model.hmiModel()->screenList().at(1), HmiFixture::Text);
        // The cast gives all three entries one type; a bare nullptr would keep the compiler from
        // deducing the list's element type.
        for (HmiModelBlock *block : {elsewhere, f.screen, static_cast<HmiModelBlock *>(nullptr)}) {
            f.elements->slotSetBlock(block);
            QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{3});
        }
    }

    // F2 renames one element row through the scene and selects it again;
    // the screen's row and several rows are left alone.
    void renameByF2_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("asks");
        QTest::newRow("one element") << QList<int>{2} << true;
        QTest::newRow("the screen") << QList<int>{0} << false;
        QTest::newRow("two elements") << QList<int>{1, 2} << false;
    }

    void renameByF2()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, asks);
        ElementsFixture f;
        QVERIFY(f.focusList());
        f.selectElementRows(rows);
        DialogAnswerer answerer;
        // Queued before the key press, since the checks right after the press expect the dialog to
        // be over already.
        answerer.queueDialog(typeName(QStringLiteral("Neu")));
        QTest::keyClick(f.elements, Qt::Key_F2);
        if (!asks) {
            QVERIFY(answerer.dialogs().isEmpty());
            QCOMPARE(names(f.screen), (QStringList{"A", "B", "C"}));
            return;
        }
        QCOMPARE(answerer.dialogs(), QStringList{"DialogRename"});
        QCOMPARE(names(f.screen), (QStringList{"A", "Neu", "C"}));
        QCOMPARE(rowNames(f.elements), (QStringList{"A", "Neu", "C"}));
        // The renamed element keeps its place, so the same row number is selected again, and the
        // scene selects its item under the new name.
        QCOMPARE(f.elements->selectedRowNumbers(), rows);
        QCOMPARE(itemNames(f.scene(), true), QStringList{"Neu"});
    }

    void noMenu_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("no row") << 3 << QList<int>{};
        QTest::newRow("the screen") << 3 << QList<int>{0, 2};
        // A cannot go further back and C cannot come further forward, so neither entry would be
        // left to choose. A lone element is at both ends at once and gets no menu for the same
        // reason.
        QTest::newRow("first and last") << 3 << QList<int>{1, 3};
        QTest::newRow("one element alone") << 1 << QList<int>{1};
    }

    void noMenu()
    {
        QFETCH(int, elements);
        QFETCH(QList<int>, rows);
        ElementsFixture f(elements);
        QVERIFY(f.focusList());
        f.selectElementRows(rows);
        QVERIFY(menuAt(f.elements, f.rowPoint(1)).isEmpty());
    }

    // Each selected element one place, runs as a block, the selection with
    // them; an end that cannot move is offered disabled.
    void drawingOrder_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("selectedAfter");
        const QStringList both{"Nach hinten", "Nach vorn"};
        // B changes places with its neighbour A, which gives B, A, C, and the selection follows B
        // from row 2 to row 1.
        QTest::newRow("B back") << QList<int>{2} << both << "Nach hinten" << QStringList{"B", "A", "C"}
                                << QList<int>{1};
        QTest::newRow("B front") << QList<int>{2} << both << "Nach vorn" << QStringList{"A", "C", "B"}
                                 << QList<int>{3};
        // A is already at the back, which switches "Nach hinten" off for the whole run. Going
        // forward, A and B pass C together and keep their own order, so they end in rows 2 and 3.
        QTest::newRow("A and B front") << QList<int>{1, 2} << QStringList{"Nach hinten (off)", "Nach vorn"}
                                       << "Nach vorn" << QStringList{"C", "A", "B"} << QList<int>{2, 3};
        QTest::newRow("B and C back") << QList<int>{2, 3} << QStringList{"Nach hinten", "Nach vorn (off)"}
                                      << "Nach hinten" << QStringList{"B", "C", "A"} << QList<int>{1, 2};
    }

    void drawingOrder()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, menu);
        QFETCH(QString, action);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, selectedAfter);
        ElementsFixture f;
        QVERIFY(f.focusList());
        f.selectElementRows(rows);
        // This first opening only reads the entries; the menu is opened again below to choose one.
        QCOMPARE(menuAt(f.elements, f.rowPoint(rows.first())), menu);

        // The spies start after the selection and the first menu, so they count the move alone:
        // one new drawing of the screen and one change of data, however many elements moved.
        QSignalSpy changes(f.elements, &HmiElements::dataChanged);
        QSignalSpy screens(f.elements, &HmiElements::setScreen);
        DialogAnswerer answerer;
        answerer.queueMenuEntry(action);
        contextMenuAt(f.elements, f.rowPoint(rows.first()));
        QCOMPARE(names(f.screen), order);
        QCOMPARE(rowNames(f.elements), order);
        QCOMPARE(f.elements->selectedRowNumbers(), selectedAfter);
        // The view drew the screen again in the new order, the moved
        // elements still selected.
        QCOMPARE(itemNames(f.scene(), false), order);
        QStringList moved;
        // Turns the rows back into names: rows 2 and 3 of the order C, A, B give A and B, in the
        // same back to front order as itemNames().
        for (int row : selectedAfter)
            moved << order.at(row - 1);
        QCOMPARE(itemNames(f.scene(), true), moved);
        QCOMPARE(screens.size(), 1);
        QCOMPARE(screens.first().first().value<HmiModelBlock *>(), f.screen);
        QCOMPARE(changes.size(), 1);
        // The list names itself as the sender, which is how a receiver can tell whose change it
        // was.
        QCOMPARE(changes.first().first().value<QObject *>(), f.elements);
    }

    // The list lets go of the screen before the model replaces it, and
    // shows nothing without a model.
    void clearedWithTheProject()
    {
        ElementsFixture f;
        f.selectElementRows({1});
        // Created after the row was selected, so the one signal it may hold is the null block sent
        // on clearing.
        QSignalSpy blocks(f.elements, &HmiElements::setBlock);
        emit HmiFixture::app()->clearScene();
        // Even the screen's row is gone, unlike on an empty screen, which would still have row 0.
        QCOMPARE(f.elements->elementModel()->rowCount(), 0);
        QVERIFY(!f.elements->currentScreen());
        QCOMPARE(blocks.size(), 1);
        QVERIFY(!blocks.first().first().value<HmiModelBlock *>());

        // The model itself was not touched, so setting it again brings back the same rows.
        f.setModel();
        QCOMPARE(rowNames(f.elements), (QStringList{"A", "B", "C"}));
        emit HmiFixture::app()->setModel(nullptr);
        QCOMPARE(f.elements->elementModel()->rowCount(), 0);
    }
};

ZEB_TEST_CLASS(TestHmiElements)
#include "tst_hmielements.moc"
