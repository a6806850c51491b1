/*
 * Builds the HMI page and ties its widgets together by signals. create makes the widgets first,
 * because the connections take their pointers. A chosen screen then goes from the tree to the view
 * and the element list, a scene from the view to the element list and the property editor, and a
 * block from the tree or the element list to the editor. slotSelectHmiBlock starts from a text
 * reference instead.
 */
#include "screenhmi.h"

#include "hmielements.h"
#include "hmilibrary.h"
#include "hmimodel.h"
#include "hmimodelblock.h"
#include "hmiparameter.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "mainwindowui.h"
#include "projectmodel.h"

ScreenHmi::ScreenHmi(QWidget *parent)
    : ScreenAdapter(QStringLiteral("hmiView"), parent)
{
}

void ScreenHmi::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new HmiView(this);
    view->setObjectName(QStringLiteral("hmiView"));
    setMainView(view);

    library = new HmiLibrary;
    dockLibrary = addDock(tr("HMI-Bibliothek"), QStringLiteral("hmiLibrary"), Qt::LeftDockWidgetArea, library);
    tree = new HmiTree;
    dockTree = addDock(tr("HMI-Struktur"), QStringLiteral("hmiTree"), Qt::LeftDockWidgetArea, tree);
    elements = new HmiElements;
    dockElements = addDock(tr("HMI-Elemente"), QStringLiteral("hmiElements"), Qt::RightDockWidgetArea, elements);
    parameter = new HmiParameter;
    dockParameter = addDock(tr("HMI-Parameter"), QStringLiteral("hmiParameter"), Qt::RightDockWidgetArea, parameter);

    // slotSetBlock is overloaded, so its plain address would be ambiguous in connect; this picks
    // the overload that takes a block.
    const auto setBlock = QOverload<HmiModelBlock *>::of(&HmiParameter::slotSetBlock);
    HmiScene *scene = view->scene();
    connect(tree, &HmiTree::setScreen, view, &HmiView::slotSetScreen);
    connect(tree, &HmiTree::setScreen, elements, &HmiElements::slotSetScreen);
    connect(elements, &HmiElements::setScreen, view, &HmiView::slotSetScreen);
    connect(view, &HmiView::setScene, elements, &HmiElements::slotSetScene);
    connect(view, &HmiView::setScene, parameter, &HmiParameter::slotSetScene);
    connect(view, &HmiView::updateView, elements, &HmiElements::slotUpdateView);
    connect(view, &HmiView::selectionChanged, elements, &HmiElements::slotSelectionChanged);
    connect(elements, &HmiElements::setBlock, parameter, setBlock);
    connect(scene, &HmiScene::updateParameter, parameter, &HmiParameter::slotUpdateParameter);
    connect(parameter, &HmiParameter::updateView, elements, &HmiElements::slotUpdateView);
    connect(parameter, &HmiParameter::updateView, scene, &HmiScene::slotUpdateView);
    connect(tree, &HmiTree::setBlock, parameter, setBlock);

    // Null when the main window is of another class; the page then works without undo and variable
    // selection.
    auto *window = qobject_cast<MainWindowUI *>(mainWindow);
    // Deletes on the scene and removed screens can be undone from the main
    // window.
    if (window) {
        connect(scene, &HmiScene::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
        connect(tree, &HmiTree::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
        connect(parameter, &HmiParameter::selectVariable, window, &MainWindowUI::slotSelectHmiVariable);
    }
    connect(parameter, &HmiParameter::screenChanged, scene, &HmiScene::slotScreenChanged);
    connect(parameter, &HmiParameter::screenChanged, view, &HmiView::slotScreenChanged);
}

void ScreenHmi::slotSelectHmiBlock(const QString &ident)
{
    // Both pointers are null until create has run.
    if (!tree || !elements)
        return;
    ProjectModel *model = tree->getProjectModel();
    // "Text\tMain\tLamp" gives "Main" as the screen and "Lamp" as the element. value() answers an
    // empty string for a missing field, so a short reference does not index out of range.
    const QStringList parts = ident.split(QLatin1Char('\t'));
    HmiModelBlock *screen = model ? model->hmiModel()->findScreen(parts.value(1)) : nullptr;
    HmiModelBlock *element = model ? model->hmiModel()->findBlock(screen, parts.value(2)) : nullptr;
    tree->slotSetScreen(screen);
    elements->slotSetBlock(element);
}

HmiScene *ScreenHmi::hmiScene() const
{
    // Null before create, as the scene is taken from the view.
    return view ? view->scene() : nullptr;
}
