/*
 * Checks the signal wiring of the running application: the application object's slots that send
 * signals on, the main window, and the graph view and library tree found inside the window by
 * object name. A signal is emitted or an action triggered at one end and its effect is read at the
 * other right away, so the checks hold only while these connections run directly. The tests share
 * one application, window and project, so blocks added to the root page are removed again and the
 * views refreshed. Tests that touch the window first wait until it reports that it is started.
 */
#include "apptest.h"
#include "graphblock.h"
#include "graphmodelblock.h"
#include "graphscene.h"
#include "graphmodel.h"
#include "graphtree.h"
#include "graphview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "projectmodel.h"

#include <QAction>
#include <QDockWidget>
#include <QLayout>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Records the order of the bus signals that announce a model change.
class BusRecorder : public QObject
{
    Q_OBJECT

public:
    explicit BusRecorder(MainApp *app)
    {
        // The recorder is the context object of its connections, so they end when a test's local
        // recorder is destroyed and no later emission writes to a dead list.
        connect(app, &MainApp::clearScene, this, [this]() { events << QStringLiteral("clearScene"); });
        connect(app, &MainApp::setModel, this, [this, app](ProjectModel *model) {
            // Null is tested first, so a missing project model cannot be recorded as
            // setModel(model). The other comparison is made during the emission, against the model
            // the application holds at that moment.
            events << (model == nullptr ? QStringLiteral("setModel(null)")
                       : model == app->projectModel() ? QStringLiteral("setModel(model)")
                                                      : QStringLiteral("setModel(other)"));
        });
        connect(app, &MainApp::updateView, this, [this, app](QObject *sender) {
            events << (sender == app ? QStringLiteral("updateView(app)")
                                     : QStringLiteral("updateView(other)"));
        });
    }
    QStringList events;
};

// Qt Test runs the private slots in the order declared here. The one ending in _data is not a test
// of its own but supplies the rows for its namesake.
class TestSignalBus : public QObject
{
    Q_OBJECT

private slots:
    void slotReEmitsItsSignal_data();
    void slotReEmitsItsSignal();
    void viewsAreReachedDirectly();
    void updateAllViewsRebroadcastsTheModel();
    void windowSignalsReachTheBus();
    void graphActionsReachTheView();
    void graphScreenReachesTheWindow();
    void deleteUndoesOnce();
    void libraryTreeReachesTheWindow();

private:
    static MainApp *app() { return qobject_cast<MainApp *>(qApp); }
};

void TestSignalBus::slotReEmitsItsSignal_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariantList>("arguments");

    // Declared as QObject* so that the variant holds exactly that pointer type, which is the
    // parameter type in the slot signatures below.
    QObject *sender = this;
    const QVariant senderArg = QVariant::fromValue(sender);
    QTest::newRow("updateView") << "slotUpdateView(QObject*)" << "updateView(QObject*)"
                                << QVariantList{senderArg};
    QTest::newRow("dataChanged") << "slotDataChanged(QObject*)" << "dataChanged(QObject*)"
                                 << QVariantList{senderArg};
    // The whole string list is a single argument, so this row passes one value and not two.
    QTest::newRow("updateRecentFileNames")
        << "slotUpdateRecentFileNames(QStringList)" << "updateRecentFileNames(QStringList)"
        << QVariantList{QStringList{"/a/one.qtf", "/b/two.qtf"}};
    QTest::newRow("notify") << "slotNotify(QObject*,QString,QVariantList)"
                            << "notify(QObject*,QString,QVariantList)"
                            << QVariantList{senderArg, QStringLiteral("select"),
                                            QVariantList{1, QStringLiteral("x")}};
    QTest::newRow("debugCycle") << "slotDebugCycle(bool)" << "debugCycle(bool)"
                                << QVariantList{true};
    QTest::newRow("onlineCycle") << "slotOnlineCycle(bool)" << "onlineCycle(bool)"
                                 << QVariantList{false};
    QTest::newRow("onlineStart") << "slotOnlineStart(double)" << "onlineStart(double)"
                                 << QVariantList{12345.5};
    QTest::newRow("appendLogFile") << "slotAppendLogFile(QString)" << "appendLogFile(QString)"
                                   << QVariantList{QStringLiteral("a line")};
    QTest::newRow("infoNameEdited") << "slotInfoNameEdited(QString)" << "infoNameEdited(QString)"
                                    << QVariantList{QStringLiteral("Kessel 3")};
    // Slot and signal do not share a stem here, which is why each row spells out both signatures.
    // With no arguments, only the number of emissions is checked.
    QTest::newRow("dataFromDevice") << "slotDataFromDevice()" << "actionDataFromDevice_triggered()"
                                    << QVariantList{};
}

// Finds slot and signal by their signatures in the meta object, calls the slot by index and
// compares what the spy caught with what went in. A renamed slot or a changed parameter type
// therefore shows up as a failing row, not as a compile error.
void TestSignalBus::slotReEmitsItsSignal()
{
    QFETCH(QString, slot);
    QFETCH(QString, signal);
    QFETCH(QVariantList, arguments);

    const QMetaObject *meta = app()->metaObject();
    const int slotIndex = meta->indexOfSlot(QMetaObject::normalizedSignature(qPrintable(slot)));
    const int signalIndex =
        meta->indexOfSignal(QMetaObject::normalizedSignature(qPrintable(signal)));
    // A lookup that finds nothing gives -1. Stopping here names the signature at fault and keeps
    // the invalid index away from the spy and the call.
    QVERIFY2(slotIndex >= 0, qPrintable(slot));
    QVERIFY2(signalIndex >= 0, qPrintable(signal));

    QSignalSpy spy(app(), meta->method(signalIndex));
    const QMetaMethod method = meta->method(slotIndex);
    // Entries that are not filled keep an empty name, which marks the end of the arguments for
    // invoke. The notify row fills args[0] to args[2] and leaves args[3] empty. The call below
    // passes four entries, so a row with five arguments would need a longer call.
    QVector<QGenericArgument> args(10);
    QVector<QVariant> values = arguments.toVector();
    for (int i = 0; i < values.size(); ++i) {
        QVariant &value = values[i];
        // The argument carries only a raw pointer to the variant's data, so the value must already
        // have the exact parameter type. The values vector must also stay alive and unresized
        // until the call has returned.
        QVERIFY(value.convert(method.parameterType(i)));
        args[i] = QGenericArgument(method.parameterTypes().at(i).constData(), value.constData());
    }
    // With a direct connection the slot has finished when invoke returns, so the spy can be read
    // without running the event loop.
    QVERIFY(method.invoke(app(), Qt::DirectConnection, args[0], args[1], args[2], args[3]));

    QCOMPARE(spy.count(), 1);
    const QList<QVariant> emitted = spy.first();
    QCOMPARE(emitted.size(), arguments.size());
    for (int i = 0; i < arguments.size(); ++i) {
        // Object pointers are compared as QObject*, everything else as variants. The comparison
        // uses the converted values, since these are what the slot was given.
        if (arguments.at(i).canConvert<QObject *>() && !arguments.at(i).canConvert<QString>())
            QCOMPARE(emitted.at(i).value<QObject *>(), arguments.at(i).value<QObject *>());
        else
            QCOMPARE(emitted.at(i), values.at(i));
    }
}

void TestSignalBus::viewsAreReachedDirectly()
{
    // A receiver has run when the emission returns: no queued hop.
    bool received = false;
    // The lambda writes to a local variable through a reference, while its context, the test
    // object, lives on. The connection is therefore cut below before the variable goes out of
    // scope.
    QMetaObject::Connection c =
        connect(app(), &MainApp::dataChanged, this, [&received](QObject *) { received = true; });
    app()->slotDataChanged(this);
    QVERIFY(received);
    disconnect(c);
}

void TestSignalBus::updateAllViewsRebroadcastsTheModel()
{
    BusRecorder recorder(app());
    app()->slotUpdateAllViews();
    // The order matters to the receivers: the scene is cleared and the model withdrawn before the
    // current model is announced, and the view update comes last.
    QCOMPARE(recorder.events, (QStringList{"clearScene", "setModel(null)", "setModel(model)",
                                           "updateView(app)"}));
    recorder.events.clear();
    // The argument of slotSetModel is not used: the application's model goes out.
    app()->slotSetModel(nullptr);
    QCOMPARE(recorder.events, (QStringList{"clearScene", "setModel(null)", "setModel(model)",
                                           "updateView(app)"}));
}

void TestSignalBus::windowSignalsReachTheBus()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    // The spies sit on the application while the window emits. A count of 1 shows that each signal
    // is connected, and connected only once.
    QSignalSpy debug(app(), &MainApp::debugCycle);
    QSignalSpy online(app(), &MainApp::onlineCycle);
    emit window->debugCycle(true);
    emit window->onlineCycle(true);
    QCOMPARE(debug.count(), 1);
    QCOMPARE(online.count(), 1);
    QCOMPARE(debug.first().first().toBool(), true);
}

// The zoom actions call the view by name, the work-area and overview
// actions are connected to it once a model is set.
void TestSignalBus::graphActionsReachTheView()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    app()->slotUpdateAllViews();
    auto *view = window->findChild<GraphView *>(QStringLiteral("graphicsView"));
    QVERIFY(view);
    // The view as wide as beside the page tree alone: the overview fits the page at 1:1.
    auto *help = window->findChild<QDockWidget *>(QStringLiteral("dockGraphicsHelp"));
    QVERIFY(help);
    const bool helpShown = help->isVisible();
    help->hide();
    auto *simulation = window->findChild<QDockWidget *>(QStringLiteral("dockGraphicsSimulation"));
    QVERIFY(simulation);
    const bool simulationShown = simulation->isVisible();
    simulation->hide();
    // Hiding the docks leaves the new layout pending. Activating it now gives the view its wider
    // size before the overview is measured, without waiting for the event loop.
    window->layout()->activate();
    GraphModelBlock *root = app()->projectModel()->rootBlock();
    view->slotSetPage(root);
    view->scene()->addBlock(QPointF(100, 100));
    // Enables the action first, so the result does not depend on the state the window left it in.
    // A missing action fails the test by name, but the check returns only from this lambda.
    const auto trigger = [window](const char *name) {
        auto *action = window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        action->setEnabled(true);
        action->trigger();
    };
    trigger("actionZoomIn");
    QCOMPARE(view->transform().m11(), 1.15);
    trigger("actionZoomOut");
    trigger("actionZoomOut");
    // Two steps out after one step in leave the scale near 0.87. After a single step it would be
    // back at about 1.0, and the reset to 100 percent below would prove nothing.
    QCOMPARE(view->transform().m11(), 1.15 * 0.8695652173913044 * 0.8695652173913044);
    trigger("actionZoom100");
    QCOMPARE(view->transform().m11(), 1.0);
    const QRectF area = view->sceneRect();
    trigger("actionWorkAreaIncrease");
    QCOMPARE(view->sceneRect(), area.adjusted(-200, -200, 200, 200));
    trigger("actionWorkAreaDecrease");
    QCOMPARE(view->sceneRect(), view->scene()->itemsBoundingRect());
    QCOMPARE(root->workArea, view->sceneRect());
    // Moves the scale away from 1.0, so that the overview has something to change.
    view->scale(3, 3);
    trigger("actionOverview");
    QCOMPARE(view->transform().m11(), 1.0);
    // A second model change connects nothing twice.
    app()->slotUpdateAllViews();
    view->slotSetPage(root);
    // Starts again from the known rectangle. One connection moves each edge by 200, while a
    // doubled one would move it by 400 and fail the comparison.
    view->setSceneRect(area);
    trigger("actionWorkAreaIncrease");
    QCOMPARE(view->sceneRect(), area.adjusted(-200, -200, 200, 200));
    // Takes the last child to be the block added above.
    root->removeBlock(root->children.last());
    app()->slotUpdateAllViews();
    help->setVisible(helpShown);
    simulation->setVisible(simulationShown);
}

// What the diagram screen wires to the main window.
void TestSignalBus::graphScreenReachesTheWindow()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    auto *view = window->findChild<GraphView *>(QStringLiteral("graphicsView"));
    QVERIFY(view);
    auto *undo = window->findChild<QAction *>(QStringLiteral("actionUndoDelete"));
    undo->setEnabled(false);
    // The action was disabled just before, so finding it enabled can only come from this signal.
    emit view->scene()->enableUndoDelete(view->scene());
    QVERIFY(undo->isEnabled());
    undo->setEnabled(false);

    // The background colour from the window is the one the view paints.
    view->resize(300, 200);
    view->slotZoom100();
    QColor online(203, 255, 203);
    emit window->setGraphicsBackgroundColor(online);
    // The probed pixel must show bare background, not an item. It lies 7 scene units right of and
    // below the view's centre, rounded to whole scene coordinates and mapped back at 1:1.
    const QPoint free = view->mapFromScene(view->mapToScene(view->viewport()->rect().center()).toPoint()
                                           + QPointF(7, 7));
    QCOMPARE(QColor(view->viewport()->grab().toImage().pixel(free)), online);
    QColor normal(255, 255, 203);
    emit window->setGraphicsBackgroundColor(normal);
}

// Delete on the view, then the window's undo: the page comes back once.
void TestSignalBus::deleteUndoesOnce()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    app()->slotUpdateAllViews();
    auto *view = window->findChild<GraphView *>(QStringLiteral("graphicsView"));
    auto *undo = window->findChild<QAction *>(QStringLiteral("actionUndoDelete"));
    GraphModelBlock *root = app()->projectModel()->rootBlock();
    view->slotSetPage(root);
    const int before = root->children.size();
    view->scene()->addBlock(QPointF(300, 300));
    // Leaves the new block as the only selected one, so the key press deletes exactly that block.
    view->scene()->clearSelection();
    view->scene()->findBlock(root->children.last())->setSelected(true);
    undo->setEnabled(false);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(root->children.size(), before);
    QVERIFY(undo->isEnabled());

    undo->trigger();
    QVERIFY(!undo->isEnabled());
    // Fetched again, so that the checks do not rely on the pointer taken before the undo.
    root = app()->projectModel()->rootBlock();
    // A delete or undo handled twice would miss this count. With 3 children before, adding gives
    // 4, deleting 3 and one undo 4 again.
    QCOMPARE(root->children.size(), before + 1);
    QCOMPARE(root->children.last()->type, 10000);

    // Leave the project as it was.
    root->removeBlock(root->children.last());
    app()->slotUpdateAllViews();
    // Clears the modified mark, so the edits of this test do not count as unsaved changes.
    window->fileMenu()->setModified(false);
}

// The library tree's deletes can be undone from the window, and the tree
// follows the application's model.
void TestSignalBus::libraryTreeReachesTheWindow()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    auto *tree = window->findChild<GraphTree *>(QStringLiteral("graphicsTree"));
    QVERIFY(tree);
    auto *undo = window->findChild<QAction *>(QStringLiteral("actionUndoDelete"));
    undo->setEnabled(false);
    emit tree->enableUndoDelete(app()->projectModel()->graphModel());
    QVERIFY(undo->isEnabled());
    undo->setEnabled(false);
    app()->slotUpdateAllViews();
    // Needed before the next check, because an empty tree would also return an invalid value for
    // its first entry.
    QVERIFY(tree->libraryModel()->rowCount() >= 1);
    // The device libraries first, an entry without a block type.
    QVERIFY(!tree->libraryModel()->index(0, 0).data(Qt::UserRole + 1).isValid());
}

APP_TEST_CLASS(TestSignalBus)
#include "tst_signalbus.moc"
