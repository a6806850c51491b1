/*
 * Checks that ScreenGraphics puts the library tree into a dock of the main window and connects it
 * with the page tree and the view. One test creates the screen on a window and follows the dock
 * through show and hide. The other hands one ProjectModel to the view, the page tree and the
 * library tree, then raises the trees' signals by hand and reads the effect at the receivers. Each
 * test builds its own window and screen, while initTestCase first points the settings at a
 * temporary folder.
 */
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphstructure.h"
#include "graphtree.h"
#include "graphview.h"
#include "projectmodel.h"
#include "qoxsettings.h"
#include "screengraphics.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

// The block library dock of the diagram screen and the tree's wiring.
class TestScreenGraphicsTree : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsFolder;

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // setPath affects only QSettings objects made afterwards, so it has to come before the
        // first QoxSettings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QoxSettings().clear();
    }

    void libraryDock()
    {
        QMainWindow window;
        ScreenGraphics screen;
        QVERIFY(!screen.graphTree());
        screen.create(&window, nullptr);
        GraphTree *tree = screen.graphTree();
        QVERIFY(tree);
        QCOMPARE(tree->objectName(), QStringLiteral("graphicsTree"));
        auto *dock = window.findChild<QDockWidget *>(QStringLiteral("dockGraphicsTree"));
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), QStringLiteral("FB-Bibliothek"));
        QCOMPARE(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        QCOMPARE(dock->allowedAreas(),
                 Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        QWidget *filter = dock->widget();
        QCOMPARE(filter->metaObject()->className(), "FilterTreeView");
        QCOMPARE(tree->parentWidget(), filter);
        QVERIFY(!filter->findChild<QLineEdit *>()->isHidden());
        // The library dock comes first, the page tree below it.
        auto *structureDock = window.findChild<QDockWidget *>(QStringLiteral("dockGraphicsStructure"));
        // A missing page tree dock fails here too: indexOf then gives -1, and the library dock's
        // index is at least 0.
        QCOMPARE(window.findChildren<QDockWidget *>().indexOf(dock) <
                     window.findChildren<QDockWidget *>().indexOf(structureDock),
                 true);
        // The window is not shown yet, so isVisible() would be false in any case; isHidden() asks
        // for the dock's own state.
        QVERIFY(dock->isHidden());
        window.show();
        screen.show();
        QVERIFY(!dock->isHidden());
        screen.hide();
        QVERIFY(dock->isHidden());
        // The page tree's "Bearbeiten beenden" goes to this tree.
        QCOMPARE(screen.graphStructure()->libraryTree, static_cast<QObject *>(tree));
    }

    void treeWiring()
    {
        QMainWindow window;
        ScreenGraphics screen;
        screen.create(&window, nullptr);
        window.show();
        screen.show();
        GraphTree *tree = screen.graphTree();
        GraphStructure *structure = screen.graphStructure();
        GraphView *view = screen.graphView();
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        auto *definition = new GraphModelBlock;
        definition->text = QStringLiteral("U");
        model.graphModel()->addLibrary(definition);
        view->slotSetModel(&model);
        structure->slotSetModel(&model);
        // The spy counts only what is emitted after it is made, so it has to exist before the tree
        // gets its model.
        QSignalSpy screenRoots(&screen, &ScreenGraphics::setRootBlock);
        tree->slotSetModel(&model);

        // Rows 9, 10 and 14: the root reaches the screen, the page tree and the view.
        QCOMPARE(screenRoots.size(), 1);
        QCOMPARE(screenRoots.last().first().value<GraphModelBlock *>(), model.rootBlock());
        QCOMPARE(view->dropRoot(), model.rootBlock());
        emit tree->setRootBlock(definition);
        QCOMPARE(screenRoots.last().first().value<GraphModelBlock *>(), definition);
        QCOMPARE(view->dropRoot(), definition);
        QCOMPARE(structure->structureModel()->index(0, 0).data().toString(), QStringLiteral("U"));

        // Row 7: the tree's colour is the view's background.
        QColor editing(255, 204, 204);
        emit tree->setBackgroundColor(editing);
        QCOMPARE(view->background(), editing);

        // Row 5: a change in the page tree rebuilds the library tree.
        auto *second = new GraphModelBlock;
        second->text = QStringLiteral("V");
        model.graphModel()->addLibrary(second);
        QStandardItem *library = tree->libraryModel()->item(1);
        // Still one row although the model now holds "U" and "V", which shows that the second row
        // below comes from updateView.
        QCOMPARE(library->rowCount(), 1);
        emit structure->updateView(structure);
        // The item is fetched again because the rebuild may have replaced the one held in library.
        QCOMPARE(tree->libraryModel()->item(1)->rowCount(), 2);

        // The model was declared after the screen and is destroyed before it, so the three widgets
        // let go of it first.
        tree->slotSetModel(nullptr);
        structure->slotSetModel(nullptr);
        view->slotSetModel(nullptr);
    }
};

ZEB_TEST_CLASS(TestScreenGraphicsTree)
#include "tst_screengraphicstree.moc"
