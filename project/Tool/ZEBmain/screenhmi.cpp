#include "screenhmi.h"

#include "hmielements.h"
#include "hmilibrary.h"
#include "hmimodelblock.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "mainwindowui.h"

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

    connect(tree, &HmiTree::setScreen, view, &HmiView::slotSetScreen);
    connect(tree, &HmiTree::setScreen, elements, &HmiElements::slotSetScreen);
    connect(elements, &HmiElements::setScreen, view, &HmiView::slotSetScreen);
    connect(view, &HmiView::setScene, elements, &HmiElements::slotSetScene);
    connect(view, &HmiView::updateView, elements, &HmiElements::slotUpdateView);
    connect(view, &HmiView::selectionChanged, elements, &HmiElements::slotSelectionChanged);

    // Deletes on the scene and removed screens can be undone from the main
    // window.
    if (auto *window = qobject_cast<MainWindowUI *>(mainWindow)) {
        connect(view->scene(), &HmiScene::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
        connect(tree, &HmiTree::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
    }
}

HmiScene *ScreenHmi::hmiScene() const
{
    return view ? view->scene() : nullptr;
}
