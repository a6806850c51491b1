/*
 * Checks how the screens of the tool live inside one main window: what create builds, what show
 * and hide do to docks and tool bars, and how the widgets of a screen are connected. A fresh
 * QMainWindow with one named tool bar is made for each test run and deleted after it, with the
 * settings cleared in between. The tests create a screen on that window, find its docks by object
 * name, and emit signals by hand in place of user actions. Two helpers hold the dock checks shared
 * by several screens, and tables supply names, titles and areas.
 */
#include "graphmodelblock.h"
#include "dialogfindblock.h"
#include "graphhelp.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "projectmodel.h"
#include "graphview.h"
#include "screengraphics.h"
#include "hmiblock.h"
#include "hmielements.h"
#include "hmilibrary.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "hmibuilder.h"
#include "hmiparameter.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "qoxstandarditemmodel.h"
#include "screenhmi.h"
#include "interfacetree.h"
#include "menutable.h"
#include "menutree.h"
#include "onlinetree.h"
#include "screeninfo.h"
#include "screeninterface.h"
#include "screenmenu.h"
#include "screenonline.h"
#include "screenparameter.h"
#include "screenprofile.h"
#include "profilegraph.h"
#include "profilemodel.h"
#include "profiletable.h"
#include "profiletree.h"
#include "projectmodel.h"
#include <qwt_scale_div.h>
#include <QStandardItemModel>
#include "screensimulation.h"
#include "screenwelcome.h"
#include "fieldbuscontainer.h"
#include "simulationparameter.h"
#include "simulationwidget.h"
#include "qoxsettings.h"
#include "zebtest.h"

#include <QDockWidget>
#include <QPointer>
#include <QTreeWidget>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>
#include <memory>

// Each screen keeps the main window's arrangement under a key of its own.
Q_DECLARE_METATYPE(std::function<ScreenAdapter *(QMainWindow *)>)

class TestScreenAdapter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hideOfAnInactiveScreenSavesNothing();
    void secondShowRestoresNothing();
    void eachScreenKeepsItsOwnArrangement();
    void windowStateKeys_data();
    void windowStateKeys();
    void screensWithoutPage();
    void graphicsScreenHoldsTheView();
    void hmiScreenHoldsTheView();
    void hmiScreenDocks_data();
    void hmiScreenDocks();
    void hmiScreenPnx();
    void hmiScreenWiring();
    void hmiScreenSelectsAReference_data();
    void hmiScreenSelectsAReference();
    void graphicsScreenPageTree();
    void graphicsScreenHelp();
    void simulationScreen_data();
    void simulationScreen();
    void graphicsScreenSimulation();
    void simulationScreenPnx();
    void profileScreen_data();
    void profileScreen();
    void profileScreenPnx();
    void profileScreenWiring();
    void projectViewDocks_data();
    void projectViewDocks();
    void menuScreenWiring();

private:
    // A dock the screen placed: title, area and allowed areas, hidden until
    // the screen shows and again once it hides.
    void checkScreenDock(ScreenAdapter &screen, const QString &name, const QString &title, int area,
                         QDockWidget **found);
    // The Pnx edition's docks: made and hidden, not part of the window, not
    // shown with the screen.
    void checkDocksLeftOut(ScreenAdapter &screen, const QStringList &names);

    // Lives as long as the test object, so the redirected settings path stays valid through all
    // tests and the folder is removed at the end.
    QTemporaryDir settingsFolder;
    QMainWindow *window = nullptr;
    // Owned by the window and deleted with it; init sets it anew before the next test uses it.
    QToolBar *bar = nullptr;
};

void TestScreenAdapter::initTestCase()
{
    // A failure in initTestCase makes QtTest skip the test functions, so none of them runs without
    // the folder.
    QVERIFY(settingsFolder.isValid());
    // QSettings objects that already exist keep their old path, so this has to come before the
    // tests open any settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
}

void TestScreenAdapter::init()
{
    // Runs before each data row too: an arrangement stored by one row would otherwise be restored
    // in the next.
    QoxSettings().clear();
    window = new QMainWindow;
    // The name becomes the first part of the settings key that windowStateKeys expects.
    window->setObjectName(QStringLiteral("MainWindowUI"));
    bar = window->addToolBar(QStringLiteral("bar"));
    // QMainWindow tells tool bars apart by object name when it saves and restores its state.
    // Without a name the bar's hidden state would not come back.
    bar->setObjectName(QStringLiteral("mainToolBar"));
}

void TestScreenAdapter::cleanup()
{
    // QtTest calls cleanup after a failed test as well. Screens held as locals are already
    // destroyed by then, so they go before their window.
    delete window;
    window = nullptr;
}

void TestScreenAdapter::hideOfAnInactiveScreenSavesNothing()
{
    ScreenMenu menu;
    menu.create(window, nullptr);
    QVERIFY(!menu.isActive());
    // The bar serves as a marker: had the hide below stored the arrangement, the later show would
    // bring the hidden bar back.
    bar->setHidden(true);
    menu.hide();
    bar->setHidden(false);
    // Nothing was stored for the screen, so showing it changes nothing.
    menu.show();
    QVERIFY(menu.isActive());
    // isHidden tells the bar's own state. The window is not shown in this test, so isVisible would
    // be false either way.
    QVERIFY(!bar->isHidden());
}

void TestScreenAdapter::secondShowRestoresNothing()
{
    ScreenMenu menu;
    menu.create(window, nullptr);
    menu.show();
    bar->setHidden(true);
    // Stores the arrangement with the bar hidden. The bar is then shown by hand, so finding it
    // hidden after the next show proves that it was restored.
    menu.hide();
    bar->setHidden(false);
    menu.show();
    QVERIFY(bar->isHidden());
    bar->setHidden(false);
    // The screen is already active, so this show must not read the stored state, which still has
    // the bar hidden.
    menu.show();
    QVERIFY(!bar->isHidden());
}

void TestScreenAdapter::eachScreenKeepsItsOwnArrangement()
{
    ScreenMenu menu;
    ScreenOnline online;
    menu.create(window, nullptr);
    online.create(window, nullptr);

    menu.show();
    // The two screens store opposite states: the menu screen a hidden bar, the online screen a
    // visible one. With a shared key the second save would overwrite the first, and the menu
    // screen would come back with a visible bar.
    bar->setHidden(true);
    menu.hide();
    online.show();
    bar->setHidden(false);
    online.hide();

    menu.show();
    QVERIFY(bar->isHidden());
    menu.hide();
    online.show();
    // The bar was still hidden from the menu screen just before, so it is the online screen's own
    // state that made it visible.
    QVERIFY(!bar->isHidden());
    QCOMPARE(menu.windowStateKey(), QStringLiteral("menuView"));
    QCOMPARE(online.windowStateKey(), QStringLiteral("onlineView"));
}

namespace {

// Gives screens of different types one function signature, so that a data table can hold them as
// factories.
template <class Screen> ScreenAdapter *createdScreen(QMainWindow *window)
{
    // Made without a parent: the caller takes over the pointer.
    auto *screen = new Screen;
    screen->create(window, nullptr);
    return screen;
}

} // namespace

void TestScreenAdapter::windowStateKeys_data()
{
    using Factory = std::function<ScreenAdapter *(QMainWindow *)>;
    // A column of this type works because of the Q_DECLARE_METATYPE for the same std::function
    // type above.
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("key");
    QTest::newRow("graphics") << Factory(createdScreen<ScreenGraphics>) << "graphicsView";
    QTest::newRow("hmi") << Factory(createdScreen<ScreenHmi>) << "hmiView";
    QTest::newRow("menu") << Factory(createdScreen<ScreenMenu>) << "menuView";
    QTest::newRow("online") << Factory(createdScreen<ScreenOnline>) << "onlineView";
    QTest::newRow("profile") << Factory(createdScreen<ScreenProfile>) << "profileView";
    QTest::newRow("simulation") << Factory(createdScreen<ScreenSimulation>) << "simulationView";
    QTest::newRow("welcome") << Factory(createdScreen<ScreenWelcome>) << "welcomeView";
    QTest::newRow("info") << Factory(createdScreen<ScreenInfo>) << "infoView";
}

void TestScreenAdapter::windowStateKeys()
{
    using Factory = std::function<ScreenAdapter *(QMainWindow *)>;
    QFETCH(Factory, factory);
    QFETCH(QString, key);
    // Owns the screen and deletes it when the test function returns, before cleanup deletes the
    // window.
    std::unique_ptr<ScreenAdapter> screen(factory(window));
    // The hide stores something just because the screen was shown first; an inactive screen saves
    // nothing.
    screen->show();
    screen->hide();
    // Only the arrangement of docks and tool bars: the window's geometry
    // belongs to the window, not to a screen.
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("WindowSettings"));
    // Compares the whole list, so an additional key fails as well. For the menu row the one
    // expected key is "MainWindowUI.menuView.WindowState".
    QCOMPARE(settings.childKeys(), QStringList{QStringLiteral("MainWindowUI.%1.WindowState").arg(key)});
}

void TestScreenAdapter::graphicsScreenHoldsTheView()
{
    ScreenGraphics screen;
    // Before create the accessors return null; the view and its scene do not exist yet.
    QVERIFY(!screen.graphView());
    QVERIFY(!screen.graphScene());
    screen.create(window, nullptr);
    GraphView *view = screen.graphView();
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("graphicsView"));
    QCOMPARE(view->parentWidget(), &screen);
    QCOMPARE(screen.graphScene(), view->scene());
    // The main view is the adapter around the view.
    QCOMPARE(screen.mainView(), &screen);

    // A block chosen elsewhere is selected on the scene: its page first.
    GraphModelBlock page;
    // The blocks are linked by the parent pointer alone. That is enough here, since the page to
    // show is taken from the block's parent.
    GraphModelBlock block;
    block.parent = &page;
    // QSignalSpy can record arguments of registered types only, and the pointer is read back from
    // it below.
    qRegisterMetaType<GraphModelBlock *>();
    QSignalSpy pages(screen.graphScene(), &GraphScene::setScenePage);
    screen.slotSelectBlock(&block);
    QCOMPARE(pages.size(), 1);
    // The signal carries the parent page, not the block that was passed in.
    QCOMPARE(pages.first().first().value<GraphModelBlock *>(), &page);
}

// The screen view itself is the main view, its scene reached through the
// screen.
void TestScreenAdapter::hmiScreenHoldsTheView()
{
    ScreenHmi screen;
    QVERIFY(!screen.hmiView());
    QVERIFY(!screen.hmiScene());
    screen.create(window, nullptr);
    HmiView *view = screen.hmiView();
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("hmiView"));
    // Unlike the graphics screen, which returns itself as the main view.
    QCOMPARE(screen.mainView(), view);
    QCOMPARE(screen.hmiScene(), view->scene());
}

void TestScreenAdapter::hmiScreenDocks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("content");
    // The last column is the class name of the widget inside the dock, which need not match the
    // dock's object name.
    QTest::newRow("palette") << "hmiLibrary" << "HMI-Bibliothek" << int(Qt::LeftDockWidgetArea) << "HmiLibrary";
    QTest::newRow("tree") << "hmiTree" << "HMI-Struktur" << int(Qt::LeftDockWidgetArea) << "HmiTree";
    QTest::newRow("list") << "hmiElements" << "HMI-Elemente" << int(Qt::RightDockWidgetArea) << "HmiElements";
    QTest::newRow("properties") << "hmiParameter" << "HMI-Parameter" << int(Qt::RightDockWidgetArea)
                                << "HmiParameter";
}

void TestScreenAdapter::hmiScreenDocks()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, area);
    QFETCH(QString, content);
    ScreenHmi screen;
    QVERIFY(!screen.structureView());
    screen.create(window, nullptr);
    QDockWidget *dock = nullptr;
    checkScreenDock(screen, name, title, area, &dock);
    // A failed check inside checkScreenDock returns from the helper only. The dock pointer is then
    // still null, so the test has to stop before using it.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dock->widget());
    // The class name from the meta object lets one table describe widgets of four different types.
    QCOMPARE(QString::fromLatin1(dock->widget()->metaObject()->className()), content);
    // Two of the docks can also be reached through the screen, and the accessor must return the
    // very widget in the dock.
    if (content == QLatin1String("HmiTree"))
        QCOMPARE(dock->widget(), screen.structureView());
    if (content == QLatin1String("HmiParameter"))
        QCOMPARE(dock->widget(), screen.parameterView());
}

void TestScreenAdapter::hmiScreenPnx()
{
    // The edition is looked up while create runs. The property belongs to the application, so it
    // is reset before the first check: a failing check returns at once and would leave it set for
    // the tests that follow.
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    ScreenHmi screen;
    screen.create(window, nullptr);
    qApp->setProperty("oemToolIdent", QVariant());
    QCOMPARE(screen.mainView(), screen.hmiView());
    // The tree exists even though its dock is left out, so code that uses the accessor needs no
    // special case for this edition.
    QVERIFY(screen.structureView());
    checkDocksLeftOut(screen, {"hmiLibrary", "hmiTree", "hmiElements", "hmiParameter"});
}

// The tree's screen reaches the view and the list, the list's the view; the
// view hands the list its scene, its updates and its selection.
void TestScreenAdapter::hmiScreenWiring()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    auto *first = new HmiModelBlock(HmiModelBlock::Screen);
    auto *second = new HmiModelBlock(HmiModelBlock::Screen);
    model.hmiModel()->appendScreen(first);
    model.hmiModel()->appendScreen(second);
    // Declared after the model and so destroyed before it: the widgets are gone before the blocks
    // they point to.
    ScreenHmi screen;
    screen.create(window, nullptr);
    HmiView *view = screen.hmiView();
    HmiTree *tree = screen.structureView();
    auto *elements = window->findChild<HmiElements *>();
    QVERIFY(elements);

    view->slotSetModel(&model);
    // The list has not been given a model yet; its scene comes from the view, which passes it on
    // in slotSetModel.
    QCOMPARE(elements->scene(), view->scene());
    elements->slotSetModel(&model);
    // Emitting the signal stands in for a choice in the tree. The view and the list must both
    // follow.
    emit tree->setScreen(second);
    QCOMPARE(view->currentScreen(), second);
    QCOMPARE(elements->currentScreen(), second);
    emit elements->setScreen(first);
    QCOMPARE(view->currentScreen(), first);

    // A text element of the library (built for the tool's tests): only an
    // element with its picture can be selected on the scene.
    auto *element = new HmiModelBlock(HmiModelBlock::Element);
    // The control has to be found in the library, or the element would have no picture and the
    // selection below nothing to act on.
    element->setType(model.hmiModel()->controlLibrary(), 703, model.hmiModel()->pictureMap());
    QVERIFY(element->control());
    second->append(element);
    emit view->updateView(nullptr);
    // One element gives two rows: row 0 is not an element, and the elements start at row 1.
    QCOMPARE(elements->elementModel()->rowCount(), 2);
    // The list's signal above left the view on the first screen. The element is on the second, so
    // that screen has to be shown before its block can be found on the scene.
    view->slotSetScreen(second);
    view->scene()->findBlock(element)->setSelected(true);
    // Selecting on the scene alone does not reach the list; that takes the view's own signal,
    // emitted next.
    QVERIFY(elements->selectedRowNumbers().isEmpty());
    emit view->selectionChanged();
    // The second screen's single element sits in row 1.
    QCOMPARE(elements->selectedRowNumbers(), QList<int>{1});

    // The property editor: the list's and the tree's block, the scene's
    // refresh, its own refresh of the list and the scene, the screen size.
    HmiParameter *parameter = screen.parameterView();
    // No call was made on the editor: the selection passed through the list has already brought it
    // the element.
    QCOMPARE(parameter->currentBlock(), element);
    parameter->slotSetModel(&model);
    emit tree->setBlock(second);
    QCOMPARE(parameter->currentBlock(), second);
    QCOMPARE(parameter->model(), second->properties());
    // The property is first given the picture's key. After the scene's signal it reads as the
    // picture's name in braces, "{Logo}", which shows that the editor has worked on the block.
    const QString key = addTestPicture(model, QImage(4, 4, QImage::Format_ARGB32), QStringLiteral("Logo"));
    setTestAux(second, QStringLiteral("picture:"), key);
    emit view->scene()->updateParameter(view->scene());
    QCOMPARE(second->itemValue(QStringLiteral("picture:")).toString(), QStringLiteral("{Logo}"));

    element->setItemValue(QStringLiteral("name"), QStringLiteral("Anzeige"));
    element->setItemValue(QStringLiteral("width"), 100);
    // The values were set on the block directly. The editor's signal is what makes the list show
    // the new name in row 1 and the scene the new width.
    emit parameter->updateView(parameter);
    QCOMPARE(elements->elementModel()->index(1, 0).data().toString(), QStringLiteral("Anzeige"));
    QCOMPARE(view->scene()->findBlock(element)->rect().width(), 100.0);

    // The new size has to reach two places: the scene's own screen size and the rectangle the view
    // shows. If one were missed, the two would no longer agree.
    emit parameter->screenChanged(480, 272);
    QCOMPARE(view->scene()->screenSize(), QSize(480, 272));
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 480, 272));
}

// A reference "text, tab, screen, tab, element" shows the screen and
// selects the element, by uuid or name; what is not found stays empty.
void TestScreenAdapter::hmiScreenSelectsAReference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QList<int>>("rows");
    // The braces are placeholders, as the uuids are known only once the test has made its blocks.
    // Row 2 is the second element, "Wert", after "Titel" in row 1.
    QTest::newRow("uuids") << "Bild / Wert (Text)\t{second}\t{element}" << "Zweites" << QList<int>{2};
    // The first field plays no part in the search: a mere "x" leads to the same screen and row.
    QTest::newRow("names") << "x\tZweites\tWert" << "Zweites" << QList<int>{2};
    QTest::newRow("no element") << "x\tZweites" << "Zweites" << QList<int>();
    // The element name exists, but on another screen. With the screen unknown, nothing may be
    // selected.
    QTest::newRow("unknown screen") << "x\tDrittes\tWert" << "" << QList<int>();
    QTest::newRow("empty") << "" << "" << QList<int>();
}

void TestScreenAdapter::hmiScreenSelectsAReference()
{
    QFETCH(QString, reference);
    QFETCH(QString, screen);
    QFETCH(QList<int>, rows);
    ProjectModel model(static_cast<Simulation *>(nullptr));
    addTestScreen(model, QStringLiteral("Erstes"));
    HmiModelBlock *second = addTestScreen(model, QStringLiteral("Zweites"));
    addTestElement(model, second, 703, QStringLiteral("Titel"));
    HmiModelBlock *element = addTestElement(model, second, 703, QStringLiteral("Wert"));
    // Rows without placeholders pass through these replacements unchanged.
    reference.replace(QLatin1String("{second}"), second->uuid.toString());
    reference.replace(QLatin1String("{element}"), element->uuid.toString());
    ScreenHmi hmi;
    hmi.create(window, nullptr);
    auto *elements = window->findChild<HmiElements *>();
    // The view, the tree and the list must have the model before the reference is looked up,
    // because the checks below read the result from all three.
    hmi.hmiView()->slotSetModel(&model);
    hmi.structureView()->slotSetModel(&model);
    elements->slotSetModel(&model);

    hmi.slotSelectHmiBlock(reference);
    HmiTree *tree = hmi.structureView();
    const HmiModelBlock *shown = tree->itemScreen(tree->treeModel()->itemFromIndex(tree->currentIndex()));
    // With nothing found the screen is null and gives a null string. QString compares it as equal
    // to the empty one in the table.
    QCOMPARE(shown ? shown->itemValue(QStringLiteral("name")).toString() : QString(), screen);
    if (shown)
        QCOMPARE(hmi.hmiView()->currentScreen(), shown);
    QCOMPARE(elements->selectedRowNumbers(), rows);
}

void TestScreenAdapter::graphicsScreenPageTree()
{
    ScreenGraphics screen;
    // Null until create has built the tree, like the view and scene accessors.
    QVERIFY(!screen.graphStructure());
    screen.create(window, nullptr);
    GraphStructure *tree = screen.graphStructure();
    QVERIFY(tree);
    QCOMPARE(tree->objectName(), QStringLiteral("graphicsStructure"));
    QCOMPARE(tree->contextMenuPolicy(), Qt::DefaultContextMenu);
    QDockWidget *dock = nullptr;
    checkScreenDock(screen, QStringLiteral("dockGraphicsStructure"), QStringLiteral("FB-Struktur"),
                    Qt::LeftDockWidgetArea, &dock);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dock->widget(), tree);

    // The tree's page goes to the view; the scene's page to the tree.
    ProjectModel model(static_cast<Simulation *>(nullptr));
    // Makes the root block that the new page is attached to below.
    model.create();
    auto *inner = new GraphModelBlock;
    inner->type = 10000;
    inner->text = QStringLiteral("Inner");
    inner->parent = model.rootBlock();
    model.rootBlock()->addBlock(inner);
    screen.graphView()->slotSetModel(&model);
    tree->slotSetModel(&model);
    // With the model set, the scene starts on the root page without any choice being made.
    QCOMPARE(screen.graphScene()->shownPageBlock(), model.rootBlock());
    // One signal covers both directions: the scene tells the tree, and the tree's new page goes
    // back to the view, so the scene ends up on the inner page.
    emit screen.graphScene()->setScenePage(inner);
    QCOMPARE(tree->page(), inner);
    QCOMPARE(screen.graphScene()->shownPageBlock(), inner);

    // The scene's choice among blocks: one dialog, a second request only
    // replaces its list; once finished it is forgotten.
    QVERIFY(!screen.findBlockDialog());
    emit screen.graphScene()->showSelectDialog(QStringLiteral("Wahl"), QVariantList{QVariant::fromValue(inner)});
    DialogFindBlock *dialog = screen.findBlockDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Wahl"));
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QCOMPARE(list->topLevelItemCount(), 1);
    // An empty list clears the entries but keeps the dialog and its first title, "Wahl".
    emit screen.graphScene()->showSelectDialog(QStringLiteral("Andere"), QVariantList{});
    QCOMPARE(screen.findBlockDialog(), dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Wahl"));
    QCOMPARE(list->topLevelItemCount(), 0);
    // QPointer becomes null once the dialog is deleted, so the deletion can be watched without
    // touching a dangling pointer.
    QPointer<DialogFindBlock> watched(dialog);
    dialog->reject();
    // The screen forgets the dialog at once, while the deletion itself may wait for the event
    // loop. That is why the next check retries for a while.
    QVERIFY(!screen.findBlockDialog());
    QTRY_VERIFY(!watched);
    // The model is declared after the screen and so destroyed before it; the tree is cleared while
    // the blocks still exist.
    tree->slotClearScene();
}

void TestScreenAdapter::screensWithoutPage()
{
    ScreenParameter parameter;
    parameter.create(window, nullptr);
    parameter.show();
    // Calling show on a screen without a main view does not make it active.
    QVERIFY(!parameter.isActive());
    QVERIFY(!parameter.mainView());

    // Without the switch and outside the editions that have it, the
    // interface screen does not exist and cannot be shown.
    ScreenInterface interface;
    interface.create(window, nullptr);
    QVERIFY(!interface.exists());
    interface.show();
    QVERIFY(!interface.isActive());
    // The key is defined even for a screen that does not exist; it is merely not used for saving.
    QCOMPARE(interface.windowStateKey(), QStringLiteral("interfaceView"));

    // Neither of them keeps an arrangement.
    parameter.hide();
    interface.hide();
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("WindowSettings"));
    // Since neither screen became active, their hide calls must have written nothing; init emptied
    // the settings beforehand.
    QVERIFY(settings.childKeys().isEmpty());
}

void TestScreenAdapter::graphicsScreenHelp()
{
    ScreenGraphics screen;
    screen.create(window, nullptr);
    // Searched from the window, not the screen: once placed, the dock and its content are children
    // of the window.
    auto *help = window->findChild<GraphHelp *>(QStringLiteral("helpGraphicsPane"));
    QVERIFY(help);
    QVERIFY(help->isReadOnly());
    QDockWidget *dock = nullptr;
    checkScreenDock(screen, QStringLiteral("dockGraphicsHelp"), QStringLiteral("FB-Hilfe"), Qt::RightDockWidgetArea,
                    &dock);
    // Stops here after a failed dock check, because the dock pointer would be null.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(dock->widget(), help);

    // The scene's help key reaches the help pane.
    QCOMPARE(help->shownType(), -1);
    emit screen.graphScene()->setHelp(QStringLiteral("135;2"));
    // The type is the number before the semicolon, so "135;2" gives 135.
    QCOMPARE(help->shownType(), 135);
}

void TestScreenAdapter::simulationScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("content");
    // The last column is a number, not a widget: the screen is made anew for each row, so the
    // table cannot hold a pointer to its content. The switch in the test turns it into the
    // matching accessor.
    QTest::newRow("fieldbus") << "fieldbusTable" << "E/A-Erweiterung" << int(Qt::BottomDockWidgetArea) << 0;
    QTest::newRow("board") << "ioTable" << "Ein- / Ausgänge" << int(Qt::LeftDockWidgetArea) << 1;
    QTest::newRow("control") << "simulationParameter" << "Simulation Steuerung" << int(Qt::RightDockWidgetArea) << 2;
}

void TestScreenAdapter::simulationScreen()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, area);
    QFETCH(int, content);
    ScreenSimulation screen;
    screen.create(window, nullptr);
    QVERIFY(screen.simulationView());
    QCOMPARE(screen.mainView(), screen.simulationView());
    QCOMPARE(screen.simulationView()->objectName(), QStringLiteral("simulationView"));
    QDockWidget *dock = nullptr;
    checkScreenDock(screen, name, title, area, &dock);
    if (QTest::currentTestFailed())
        return;
    switch (content) {
    case 0:
        QCOMPARE(dock->widget(), screen.fieldbusContainer());
        // Both containers answer isBoard, and the answers differ: false for the extension, true
        // for the board. Swapped containers would be noticed here.
        QVERIFY(!screen.fieldbusContainer()->isBoard());
        break;
    case 1:
        QCOMPARE(dock->widget(), screen.ioContainer());
        QVERIFY(screen.ioContainer()->isBoard());
        break;
    default:
        QCOMPARE(dock->widget(), screen.parameterView());
        break;
    }
}

void TestScreenAdapter::simulationScreenPnx()
{
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    ScreenSimulation screen;
    screen.create(window, nullptr);
    qApp->setProperty("oemToolIdent", QVariant());
    QVERIFY(screen.simulationView());
    QCOMPARE(screen.mainView(), screen.simulationView());
    // The widgets are made in this edition too, although their docks stay out of the window.
    QVERIFY(screen.fieldbusContainer() && screen.ioContainer() && screen.parameterView());
    checkDocksLeftOut(screen, {"fieldbusTable", "ioTable", "simulationParameter"});
}

// The block trees of the menu, interface and online screens; the Pnx
// edition keeps the interface and online trees only.
void TestScreenAdapter::projectViewDocks_data()
{
    using Factory = std::function<ScreenAdapter *(QMainWindow *)>;
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("pnx");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("area");
    // In contrast to createdScreen, the window is handed to the constructor as well as to create.
    const auto interface = [](QMainWindow *window) -> ScreenAdapter * {
        auto screen = new ScreenInterface(window);
        screen->create(window, nullptr);
        return screen;
    };
    const Factory menu(createdScreen<ScreenMenu>), online(createdScreen<ScreenOnline>);
    const int left = Qt::LeftDockWidgetArea, right = Qt::RightDockWidgetArea;
    QTest::newRow("menu") << menu << "menuTree" << "Menü-Werte" << "MenuTree" << false << true << left;
    QTest::newRow("online") << online << "onlineTree" << "Online-Werte" << "OnlineTree" << false << true << left;
    // The one row with kept set to false: its dock is made but must not appear in the window.
    QTest::newRow("menu Pnx") << menu << "menuTree" << "Menü-Werte" << "MenuTree" << true << false << left;
    QTest::newRow("online Pnx") << online << "onlineTree" << "Online-Werte" << "OnlineTree" << true << true << left;
    // Tested for this edition alone, because without it the interface screen does not exist, as
    // screensWithoutPage shows.
    QTest::newRow("interface Pnx") << Factory(interface) << "interfaceTree" << "Werte" << "InterfaceTree" << true
                                   << true << left;
    // The online trend: on the right, in every edition.
    QTest::newRow("online trend") << online << "onlineTrend" << "Online-Trend" << "PlotContainerWidget" << false
                                  << true << right;
    QTest::newRow("online trend Pnx") << online << "onlineTrend" << "Online-Trend" << "PlotContainerWidget" << true
                                      << true << right;
}

void TestScreenAdapter::projectViewDocks()
{
    using Factory = std::function<ScreenAdapter *(QMainWindow *)>;
    QFETCH(Factory, make);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(bool, pnx);
    QFETCH(bool, kept);
    QFETCH(int, area);
    if (pnx)
        qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    // The property has to be set before the factory runs, since create builds the docks, and it is
    // reset before the first check can leave the function.
    ScreenAdapter *screen = make(window);
    qApp->setProperty("oemToolIdent", QVariant());
    auto *dock = window->findChild<QDockWidget *>(name);
    QVERIFY(dock);
    // Checked for left-out docks too: they still carry their content widget.
    QCOMPARE(QString::fromLatin1(dock->widget()->metaObject()->className()), content);
    if (!kept) {
        checkDocksLeftOut(*screen, {name});
        return;
    }
    // The dock is already known here; passing its address just satisfies the helper's out
    // parameter.
    checkScreenDock(*screen, name, title, area, &dock);
}

void TestScreenAdapter::menuScreenWiring()
{
    ScreenMenu screen;
    screen.create(window, nullptr);
    QCOMPARE(screen.mainView(), screen.menuTable());
    QCOMPARE(screen.menuTable()->objectName(), QStringLiteral("menuView"));
    // The table's selection reaches the tree: wiring it again is refused.
    const QMetaObject::Connection probe =
        connect(screen.menuTable(), &MenuTable::selectItem, screen.menuTree(), &MenuTree::slotSelectItem,
                Qt::UniqueConnection);
    // With Qt::UniqueConnection, connect returns an invalid connection if the same signal and slot
    // are already joined. A false probe therefore proves that create made the connection.
    QVERIFY(!probe);
}

void TestScreenAdapter::profileScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("area");
    // The dock's name also decides in the test which accessor its widget is compared with.
    QTest::newRow("tree") << "profileTree" << "Programme" << int(Qt::LeftDockWidgetArea);
    QTest::newRow("curve") << "profileGraph" << "Programm-Grafik" << int(Qt::BottomDockWidgetArea);
}

void TestScreenAdapter::profileScreen()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, area);
    ScreenProfile screen;
    screen.create(window, nullptr);
    QCOMPARE(screen.mainView(), screen.profileTable());
    QCOMPARE(screen.profileTable()->objectName(), QStringLiteral("profileView"));
    QDockWidget *dock = nullptr;
    checkScreenDock(screen, name, title, area, &dock);
    if (QTest::currentTestFailed())
        return;
    // The casts bring the two pointer types to QWidget, as both branches of the conditional must
    // have a common type.
    QCOMPARE(dock->widget(), name == QLatin1String("profileTree") ? static_cast<QWidget *>(screen.profileTree())
                                                                  : static_cast<QWidget *>(screen.profileGraph()));
}

void TestScreenAdapter::profileScreenPnx()
{
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    ScreenProfile screen;
    screen.create(window, nullptr);
    qApp->setProperty("oemToolIdent", QVariant());
    QCOMPARE(screen.mainView(), screen.profileTable());
    // Both accessors stay usable in this edition, though the docks around them are not placed.
    QVERIFY(screen.profileTree() && screen.profileGraph());
    checkDocksLeftOut(screen, {"profileTree", "profileGraph"});
}

// The tree's node reaches the table and the curve; the table's refills
// reach the curve.
void TestScreenAdapter::profileScreenWiring()
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    auto *profile = new ProfileModel::Profile;
    profile->name = QStringLiteral("Programm 1");
    // Appended before the widgets get the model, so the tree already lists the profile when its
    // item is chosen below.
    model.profileModel()->appendProfile(profile);
    ScreenProfile screen;
    screen.create(window, nullptr);
    ProfileTable *table = screen.profileTable();
    ProfileTree *tree = screen.profileTree();
    table->slotSetModel(&model);
    tree->slotSetModel(&model);
    // Chooses the second child of the first program. The table must then show node type 3 for that
    // same profile, and the curve must draw it.
    tree->setCurrentIndex(tree->treeModel()->item(0)->child(1)->index());
    QCOMPARE(table->nodeType(), 3);
    QCOMPARE(table->profile(), profile);
    // The starting width of the time axis, noted so that the change to 120 below can be told apart
    // from it.
    QCOMPARE(screen.profileGraph()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 60.0);
    // Writing to the segment directly notifies nobody. The table's update is what carries the
    // change on: it refills, and the curve's axis then ends at 120 instead of 60.
    profile->segments[1].time = 120;
    table->slotUpdateView(nullptr);
    QCOMPARE(screen.profileGraph()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 120.0);
}

// Takes the dock through its whole cycle and leaves the screen hidden again. The pointer is handed
// out in the last step, so a caller that finds it null knows that a check failed.
void TestScreenAdapter::checkScreenDock(ScreenAdapter &screen, const QString &name, const QString &title, int area,
                                        QDockWidget **found)
{
    auto *dock = window->findChild<QDockWidget *>(name);
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), title);
    QCOMPARE(int(window->dockWidgetArea(dock)), area);
    QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    // Still hidden after create: placing a dock must not make it appear while another screen is in
    // use.
    QVERIFY(dock->isHidden());
    // The window is shown first, so that the dock's state is tested under real conditions.
    window->show();
    screen.show();
    QVERIFY(!dock->isHidden());
    screen.hide();
    QVERIFY(dock->isHidden());
    *found = dock;
}

void TestScreenAdapter::checkDocksLeftOut(ScreenAdapter &screen, const QStringList &names)
{
    window->show();
    screen.show();
    // Makes sure the screen really is active. Otherwise the docks would be hidden for that reason
    // alone, and the checks below would prove nothing.
    QVERIFY(screen.isActive());
    for (const QString &name : names) {
        auto *dock = window->findChild<QDockWidget *>(name);
        QVERIFY2(dock, qPrintable(name));
        // A dock that was never added has no area, yet findChild still finds it as a descendant of
        // the window.
        QCOMPARE(window->dockWidgetArea(dock), Qt::NoDockWidgetArea);
        // The message names the dock, because the line number is the same for the whole list.
        QVERIFY2(dock->isHidden(), qPrintable(name));
    }
}

void TestScreenAdapter::graphicsScreenSimulation()
{
    ScreenGraphics screen;
    screen.create(window, nullptr);
    auto *dock = window->findChild<QDockWidget *>(QStringLiteral("dockGraphicsSimulation"));
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), QStringLiteral("Simulation"));
    QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // The cast gives null for a widget of another class, so the check after it covers both the
    // type and the presence of the content.
    auto *simulation = qobject_cast<SimulationWidget *>(dock->widget());
    QVERIFY(simulation);
    QCOMPARE(simulation, screen.simulationView());
    QCOMPARE(simulation->objectName(), QStringLiteral("simulationGraphicsPane"));
    QVERIFY(dock->isHidden());
    window->show();
    screen.show();
    // The dock appears with the screen, as the structure and help docks do.
    QVERIFY(!dock->isHidden());
}

ZEB_TEST_CLASS(TestScreenAdapter)
#include "tst_screenadapter.moc"
