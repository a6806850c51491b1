// The screen tree: its rows, the current screen it hands to the view and
// the list, its menus, and adding, removing, renaming screens and choosing
// the start screen.

#include "dialoganswerer.h"
#include "hmipanelsfixture.h"
#include "zebtest.h"

#include "hmimodel.h"

#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// Reads the names out of the model and not off the tree rows, so a test can hold the result
// against rowTexts and see whether model and tree agree. The order is that of screenList().
QStringList screenNames(const ProjectModel &model)
{
    QStringList names;
    // The const is cast away to call hmiModel() on the model; the loop only reads the names and
    // leaves the model as it was.
    for (const HmiModelBlock *screen : const_cast<ProjectModel &>(model).hmiModel()->screenList())
        names << screen->itemValue(QStringLiteral("name")).toString();
    return names;
}

// Returns the display text of each row under the folder, in row order. For the start screen that
// is its name with " (Startbildschirm)" behind it, so the result differs from screenNames there:
// name "B" gives the row "B (Startbildschirm)".
QStringList rowTexts(HmiPanelsFixture &f)
{
    QStringList texts;
    // The folder's index is fetched on each call and not kept by the tests across changes, as a
    // plain QModelIndex does not survive a rebuild of the rows.
    const QModelIndex folder = f.folderRow();
    for (int row = 0; row < f.tree->treeModel()->rowCount(folder); ++row)
        texts << f.screenRow(row).data().toString();
    return texts;
}

// Two screens A and B.
void nameScreens(HmiPanelsFixture &f)
{
    // Needs a fixture with at least two screens, since at(1) must exist. The tests call this
    // before setModel(), so the first build of the rows already shows A and B.
    const QList<HmiModelBlock *> &screens = f.model.hmiModel()->screenList();
    screens.at(0)->setItemValue(QStringLiteral("name"), QStringLiteral("A"));
    screens.at(1)->setItemValue(QStringLiteral("name"), QStringLiteral("B"));
}

// The centre of the row in viewport coordinates. A row that is not laid out has an empty
// rectangle, so the tests show the window before they ask for a point.
QPoint rowPoint(HmiPanelsFixture &f, const QModelIndex &index)
{
    return f.tree->visualRect(index).center();
}

// Chooses an entry of the tree's menu at a row.
void choose(HmiPanelsFixture &f, const QModelIndex &index, const QString &entry)
{
    // The entry is queued before the menu is opened, so that the answer is ready when the menu
    // appears. The answerer lives just for this one menu; a test that wants to look at boxes or
    // dialogs afterwards makes its own, as removeScreen does.
    DialogAnswerer answerer;
    answerer.queueMenuEntry(entry);
    contextMenuAt(f.tree, rowPoint(f, index));
}

// The tree's own change signals, in the order they came.
struct TreeSignals
{
    // The lambdas capture this and the connections have no context object to end them, so the
    // recorder must stay in place while the tree can still emit. The tests create it after
    // setModel() and show(), which keeps the signals of the first build out of the lists.
    explicit TreeSignals(HmiTree *tree)
    {
        QObject::connect(tree, &HmiTree::dataChanged, [this](QObject *sender) {
            names << QStringLiteral("dataChanged");
            senders << sender;
        });
        QObject::connect(tree, &HmiTree::enableUndoDelete, [this](QObject *sender) {
            names << QStringLiteral("enableUndoDelete");
            senders << sender;
        });
        QObject::connect(tree, &HmiTree::blockChanged, [this]() {
            names << QStringLiteral("blockChanged");
            // This signal is recorded without a sender. The null entry keeps both lists equally
            // long, so that positions still match.
            senders << nullptr;
        });
    }
    // Entry i here and entry i of senders belong to the same signal. A removal gives dataChanged,
    // enableUndoDelete, blockChanged beside the tree, the HMI model and null.
    QStringList names;
    QList<QObject *> senders;
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot with the suffix _data supplies
// the rows for the slot of the same name. Each test builds its own fixture, so no screen, row or
// undo point is carried from one to the next.
class TestHmiTree : public QObject
{
    Q_OBJECT

private slots:
    // Screens A and B, B the start screen: the folder expanded, the start
    // screen marked, the first screen current.
    void rowsOfAProject()
    {
        HmiPanelsFixture f(2);
        nameScreens(f);
        HmiModel *hmi = f.model.hmiModel();
        HmiModelBlock *a = hmi->screenList().at(0);
        HmiModelBlock *b = hmi->screenList().at(1);
        // The tests that set no flag find the mark on the first screen. Putting it on the second
        // shows that the mark follows the flag and not row 0.
        hmi->setStartFlag(b);
        // Created before setModel(), because the signal looked for at the end is sent while the
        // model is being set. It may come more than once in that time, so just the last one is
        // compared.
        QSignalSpy screens(f.tree, &HmiTree::setScreen);
        f.setModel();

        QStandardItemModel *rows = f.tree->treeModel();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->columnCount(), 1);
        const QModelIndex folder = f.folderRow();
        QCOMPARE(folder.data().toString(), QStringLiteral("Bildschirmseiten"));
        // This role tells the two kinds of row apart: the folder holds 1 in it, a screen row holds
        // no value at all.
        QCOMPARE(folder.data(Qt::UserRole + 1).toInt(), 1);
        QVERIFY(f.tree->isExpanded(folder));
        QCOMPARE(rowTexts(f), (QStringList{"A", "B (Startbildschirm)"}));
        QVERIFY(!f.screenRow(0).data(Qt::UserRole + 1).isValid());
        // The items themselves must not be editable, beside the view having no edit triggers. A
        // name is changed through the rename dialog, and the row text could not be edited in place
        // anyway without its start mark getting into the name.
        for (const QModelIndex &index : {folder, f.screenRow(0), f.screenRow(1)})
            QVERIFY(!(rows->flags(index) & Qt::ItemIsEditable));
        QVERIFY(f.tree->isHeaderHidden());
        QCOMPARE(f.tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!f.tree->acceptDrops());

        // Both maps, and null for what has no row.
        QCOMPARE(f.tree->screenItem(b), rows->itemFromIndex(f.screenRow(1)));
        QCOMPARE(f.tree->itemScreen(rows->itemFromIndex(f.screenRow(0))), a);
        QVERIFY(!f.tree->itemScreen(rows->itemFromIndex(folder)));
        // A screen that was never appended to the model, so the tree has no row for it and the
        // lookup must give null.
        HmiModelBlock other(HmiModelBlock::Screen);
        QVERIFY(!f.tree->screenItem(&other));

        QCOMPARE(f.tree->getProjectModel(), &f.model);
        QCOMPARE(f.tree->currentIndex(), f.screenRow(0));
        QCOMPARE(f.tree->currentScreen(), a);
        // Checked first, since last() must not be called on an empty list.
        QVERIFY(!screens.isEmpty());
        QCOMPARE(screens.last().first().value<HmiModelBlock *>(), a);
    }

    // A screen row numbers its screen and hands it on; the folder row hands
    // on the HMI-wide settings and no screen.
    void currentRow()
    {
        HmiPanelsFixture f(2);
        f.setModel();
        HmiModelBlock *b = f.model.hmiModel()->screenList().at(1);
        // Both spies start after setModel(), which already made a row current. The counts below
        // therefore cover just the two changes made here.
        QSignalSpy screens(f.tree, &HmiTree::setScreen);
        QSignalSpy blocks(f.tree, &HmiTree::setBlock);

        f.tree->setCurrentIndex(f.screenRow(1));
        // The number is the row counted from one: row 1 gives 2. The element list shows the same
        // number in its text, "Bildschirm (2)".
        QCOMPARE(b->screenNumber, 2);
        QCOMPARE(screens.size(), 1);
        QCOMPARE(screens.first().first().value<HmiModelBlock *>(), b);
        QCOMPARE(blocks.size(), 1);
        // For a screen row setBlock is sent too, but with null. The settings block that the folder
        // row hands on would otherwise stay in place after a change from the folder to a screen.
        QVERIFY(!blocks.first().first().value<HmiModelBlock *>());
        QCOMPARE(f.view->currentScreen(), b);
        QCOMPARE(f.elements->currentScreen(), b);
        QCOMPARE(f.elements->elementModel()->index(0, 1).data().toString(), QStringLiteral("Bildschirm (2)"));

        f.tree->setCurrentIndex(f.folderRow());
        QCOMPARE(screens.size(), 2);
        QVERIFY(!screens.last().first().value<HmiModelBlock *>());
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.last().first().value<HmiModelBlock *>(), f.model.hmiModel()->settingsBlock());
        QVERIFY(!f.tree->currentScreen());
    }

    // The row column holds a screen's row when it is zero or more, -1 for the folder and -2 for
    // the space below the rows; menus() turns it into a point.
    void menus_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("entries");
        // The texts are compared exactly and in this order. Other tests pick the entries by the
        // same texts, so a changed label has to be changed there as well.
        const QStringList screen{"Startbildschirm", "Umbennen", "Löschen"};
        const QStringList elsewhere{"Bildschirm hinzufügen"};
        QTest::newRow("screen") << 1 << screen;
        QTest::newRow("folder") << -1 << elsewhere;
        QTest::newRow("empty space") << -2 << elsewhere;
    }

    void menus()
    {
        QFETCH(int, row);
        QFETCH(QStringList, entries);
        HmiPanelsFixture f(2);
        f.setModel();
        QVERIFY(f.show());
        QPoint at;
        if (row >= 0)
            at = rowPoint(f, f.screenRow(row));
        else if (row == -1)
            at = rowPoint(f, f.folderRow());
        else
            at = QPoint(5, f.tree->viewport()->height() - 5);
        // Proves the point before the menu is opened. Five pixels above the bottom edge must hit
        // no row; if the rows reached down that far, the empty space case would test a screen's
        // menu instead.
        QVERIFY(row == -2 ? !f.tree->indexAt(at).isValid() : f.tree->indexAt(at).isValid());
        DialogAnswerer answerer;
        // With no entry queued the menu is recorded and nothing is chosen, which is why the
        // project must still have its two screens afterwards.
        contextMenuAt(f.tree, at);
        QCOMPARE(answerer.menus(), QList<QStringList>{entries});
        QCOMPARE(screenNames(f.model).size(), 2);
    }

    // The third screen's default name holds its number; it comes current.
    void addScreen()
    {
        HmiPanelsFixture f(2);
        f.setModel();
        QVERIFY(f.show());
        HmiModel *hmi = f.model.hmiModel();
        TreeSignals changes(f.tree);
        choose(f, f.folderRow(), QStringLiteral("Bildschirm hinzufügen"));
        QCOMPARE(screenNames(f.model), (QStringList{"Bild 1", "Bild 2", "Bildschirm 3"}));
        HmiModelBlock *added = hmi->screenList().last();
        QCOMPARE(added->pictureMap, hmi->pictureMap());
        QVERIFY(hmi->screenList().first()->startFlag);
        QVERIFY(!added->startFlag);
        QCOMPARE(rowTexts(f), (QStringList{"Bild 1 (Startbildschirm)", "Bild 2", "Bildschirm 3"}));
        QCOMPARE(f.tree->currentIndex(), f.screenRow(2));
        QCOMPARE(f.tree->currentScreen(), added);
        QCOMPARE(f.view->currentScreen(), added);
        QCOMPARE(f.elements->currentScreen(), added);
        // Adding sends dataChanged alone. There is no enableUndoDelete, in contrast to a removal,
        // and no blockChanged.
        QCOMPARE(changes.names, QStringList{"dataChanged"});
        QCOMPARE(changes.senders, QList<QObject *>{f.tree});
    }

    // No question; one undo point per removal, and none for a row without
    // screen; the first remaining screen comes current; after the last one
    // the view, the list and the property editor are told there is none.
    void removeScreen()
    {
        HmiPanelsFixture f(2);
        nameScreens(f);
        // The element lies on the first screen, the one removed below. It lets the undo further
        // down show that a screen comes back with its contents and not just with its name.
        f.add(10, 10, 64, 32, QStringLiteral("Knopf"));
        f.setModel();
        QVERIFY(f.show());
        HmiModel *hmi = f.model.hmiModel();
        HmiModelBlock *b = hmi->screenList().at(1);
        f.tree->setCurrentIndex(f.screenRow(0));
        TreeSignals changes(f.tree);
        QSignalSpy screens(f.tree, &HmiTree::setScreen);

        {
            // The inner scope ends this answerer before choose() creates others later in the test.
            DialogAnswerer answerer;
            answerer.queueMenuEntry(QStringLiteral("Löschen"));
            contextMenuAt(f.tree, rowPoint(f, f.screenRow(0)));
            QVERIFY(answerer.boxes().isEmpty());
            QVERIFY(answerer.dialogs().isEmpty());
        }
        QCOMPARE(screenNames(f.model), QStringList{"B"});
        // A was the start screen, so its removal passes the mark on to B, the first screen that
        // remains.
        QCOMPARE(rowTexts(f), QStringList{"B (Startbildschirm)"});
        QCOMPARE(f.tree->currentScreen(), b);
        QCOMPARE(screens.last().first().value<HmiModelBlock *>(), b);
        QCOMPARE(f.view->currentScreen(), b);
        QCOMPARE(changes.names, (QStringList{"dataChanged", "enableUndoDelete", "blockChanged"}));
        QCOMPARE(changes.senders, (QList<QObject *>{f.tree, hmi, nullptr}));

        // The menu's row is gone with the rebuild: a second removal has no
        // screen and keeps the undo point of the first.
        changes.names.clear();
        // Calls the slot by its name, as no menu has been opened on a row since the rebuild. B is
        // the current screen at this point and still stays, which shows that the slot goes by the
        // menu's row and not by the current one. invokeMethod returns false if there is no such
        // slot, hence the check.
        QVERIFY(QMetaObject::invokeMethod(f.tree, "slotRemoveScreen"));
        QCOMPARE(screenNames(f.model), QStringList{"B"});
        QVERIFY(changes.names.isEmpty());

        // As the main window's undo: the screens replaced, then the views
        // told.
        QVERIFY(hmi->loadTemp());
        // After this b belongs to the list that was replaced, so the checks that follow read the
        // screens anew from the model.
        emit HmiFixture::app()->clearScene();
        f.setModel();
        QCOMPARE(screenNames(f.model), (QStringList{"A", "B"}));
        QCOMPARE(hmi->screenList().first()->children().size(), 1);
        QCOMPARE(rowTexts(f), (QStringList{"A (Startbildschirm)", "B"}));

        // Down to no screen.
        choose(f, f.screenRow(1), QStringLiteral("Löschen"));
        // The lower row goes first, so row 0 is still A here. The folder row outlives both and is
        // merely left without children.
        choose(f, f.screenRow(0), QStringLiteral("Löschen"));
        QVERIFY(hmi->screenList().isEmpty());
        QCOMPARE(f.tree->treeModel()->rowCount(f.folderRow()), 0);
        QVERIFY(!f.tree->currentScreen());
        QVERIFY(!f.view->currentScreen());
        QVERIFY(!f.elements->currentScreen());
        QCOMPARE(f.elements->elementModel()->rowCount(), 0);
    }

    void lastRemovalTellsNoScreen()
    {
        HmiPanelsFixture f(1);
        f.setModel();
        QVERIFY(f.show());
        // Created after the first build, so that exactly one setScreen and one setBlock, each with
        // null, can be put down to the removal.
        QSignalSpy screens(f.tree, &HmiTree::setScreen);
        QSignalSpy blocks(f.tree, &HmiTree::setBlock);
        choose(f, f.screenRow(0), QStringLiteral("Löschen"));
        QCOMPARE(screens.size(), 1);
        QVERIFY(!screens.first().first().value<HmiModelBlock *>());
        QCOMPARE(blocks.size(), 1);
        QVERIFY(!blocks.first().first().value<HmiModelBlock *>());
        QVERIFY(f.scene()->items().isEmpty());
    }

    // F2 renames the current row's screen: trimmed; blanks cannot be
    // accepted and keep the name.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("trimmed") << " Haupt " << "Haupt";
        QTest::newRow("blanks") << "   " << "A";
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        HmiPanelsFixture f(2);
        nameScreens(f);
        f.setModel();
        QVERIFY(f.show());
        HmiModelBlock *a = f.model.hmiModel()->screenList().first();
        TreeSignals changes(f.tree);
        DialogAnswerer answerer;
        answerer.queueDialog(typeName(typed));
        // The key goes to the tree without a row being chosen first: setModel() has made the first
        // screen's row current, so A is the one renamed.
        QTest::keyClick(f.tree, Qt::Key_F2);
        QCOMPARE(answerer.dialogs(), QStringList{"DialogRename"});
        QCOMPARE(a->itemValue("name").toString(), name);
        QCOMPARE(rowTexts(f).first(), name + " (Startbildschirm)");
        QCOMPARE(f.tree->currentIndex(), f.screenRow(0));
        // Works out from the data whether the rename was accepted. " Haupt " trimmed equals the
        // expected "Haupt", so both signals must have come. "   " trimmed is empty and differs
        // from the expected "A", so none may have come.
        const QStringList expected = name == typed.trimmed() ? QStringList{"dataChanged", "blockChanged"}
                                                             : QStringList();
        QCOMPARE(changes.names, expected);
    }

    // The menu renames the row it opened on, not the current one.
    void renameFromTheMenu()
    {
        HmiPanelsFixture f(2);
        nameScreens(f);
        f.setModel();
        QVERIFY(f.show());
        DialogAnswerer answerer;
        answerer.queueMenuEntry(QStringLiteral("Umbennen"));
        // The name typed for B is one that A already has. Names need not be unique, so both
        // screens end up as A.
        answerer.queueDialog(typeName(QStringLiteral("A")));
        contextMenuAt(f.tree, rowPoint(f, f.screenRow(1)));
        // Waits with the event loop running, so the rename may also finish after contextMenuAt has
        // returned.
        QTRY_COMPARE(screenNames(f.model), (QStringList{"A", "A"}));
        QCOMPARE(f.tree->currentIndex(), f.screenRow(0));
    }

    void startScreen()
    {
        HmiPanelsFixture f(2);
        nameScreens(f);
        f.setModel();
        QVERIFY(f.show());
        TreeSignals changes(f.tree);
        choose(f, f.screenRow(1), QStringLiteral("Startbildschirm"));
        // The flag is exclusive: choosing the second screen must clear it on the first.
        QVERIFY(f.model.hmiModel()->screenList().at(1)->startFlag);
        QVERIFY(!f.model.hmiModel()->screenList().at(0)->startFlag);
        QCOMPARE(rowTexts(f), (QStringList{"A", "B (Startbildschirm)"}));
        QCOMPARE(changes.names, QStringList{"dataChanged"});
    }

    // What the application and the shell ask of the tree.
    void followsTheApplication()
    {
        HmiPanelsFixture f(2);
        f.setModel();
        QVERIFY(f.show());
        HmiModel *hmi = f.model.hmiModel();
        HmiModelBlock *second = hmi->screenList().at(1);

        f.tree->slotSetScreen(second);
        QCOMPARE(f.tree->currentIndex(), f.screenRow(1));
        QCOMPARE(f.view->currentScreen(), second);
        HmiModelBlock unknown(HmiModelBlock::Screen);
        // A screen without a row leaves nothing current and nothing selected; the row of the
        // screen shown before must not stay marked.
        f.tree->slotSetScreen(&unknown);
        QVERIFY(!f.tree->currentIndex().isValid());
        QVERIFY(f.tree->selectionModel()->selectedIndexes().isEmpty());

        // Its own updates it ignores; others rebuild and keep the current
        // screen.
        f.tree->slotSetScreen(second);
        // Appended straight to the model, so the tree hears of it through updateView alone. With
        // the tree as sender it keeps two rows, with null as sender it rebuilds to three.
        auto *third = new HmiModelBlock(HmiModelBlock::Screen);
        hmi->appendScreen(third);
        f.tree->slotUpdateView(f.tree);
        QCOMPARE(rowTexts(f).size(), 2);
        emit HmiFixture::app()->updateView(nullptr);
        QCOMPARE(rowTexts(f).size(), 3);
        QCOMPARE(f.tree->currentIndex(), f.screenRow(1));

        // Coming into sight rebuilds as well.
        f.tree->hide();
        // No updateView follows this append, so the fourth row can only come from the tree being
        // shown again.
        hmi->appendScreen(new HmiModelBlock(HmiModelBlock::Screen));
        f.tree->show();
        QCOMPARE(rowTexts(f).size(), 4);
        QCOMPARE(f.tree->currentIndex(), f.screenRow(1));

        // Before the model replaces its screens the tree lets go of them,
        // the model it keeps.
        emit HmiFixture::app()->clearScene();
        // Counts the top level: the folder row is gone as well, unlike after the removal of the
        // last screen, where the folder stays and is empty.
        QCOMPARE(f.tree->treeModel()->rowCount(), 0);
        QVERIFY(!f.tree->currentScreen());
        QCOMPARE(f.tree->getProjectModel(), &f.model);

        emit HmiFixture::app()->setModel(nullptr);
        QVERIFY(!f.tree->getProjectModel());
        QCOMPARE(f.tree->treeModel()->rowCount(), 0);
        // An update that arrives without a model must leave the tree empty and not reach for
        // screens.
        emit HmiFixture::app()->updateView(nullptr);
        QCOMPARE(f.tree->treeModel()->rowCount(), 0);
    }
};

ZEB_TEST_CLASS(TestHmiTree)
#include "tst_hmitree.moc"
