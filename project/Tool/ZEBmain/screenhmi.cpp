#include "screenhmi.h"

#include "hmiscene.h"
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

    // Deletes on the scene can be undone from the main window.
    if (auto *window = qobject_cast<MainWindowUI *>(mainWindow))
        connect(view->scene(), &HmiScene::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
}

HmiScene *ScreenHmi::hmiScene() const
{
    return view ? view->scene() : nullptr;
}
