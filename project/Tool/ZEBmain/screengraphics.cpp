#include "screengraphics.h"

#include "graphmodelblock.h"
#include "graphscene.h"
#include "graphview.h"
#include "mainwindowui.h"

#include <QVBoxLayout>

ScreenGraphics::ScreenGraphics(QWidget *parent)
    : ScreenAdapter(QStringLiteral("graphicsView"), parent)
{
}

void ScreenGraphics::create(QMainWindow *mainWindow, QMenu *viewMenu)
{
    startCreate(mainWindow, viewMenu);

    view = new GraphView(this);
    view->setObjectName(QStringLiteral("graphicsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(this);
    top->setFixedHeight(0);
    layout->addWidget(top, 0);
    layout->addWidget(view, 1);
    setMainView(this);

    if (auto *window = qobject_cast<MainWindowUI *>(mainWindow)) {
        connect(view, &GraphView::fileOpen, window, QOverload<const QString &>::of(&MainWindowUI::slotFileOpen));
        connect(window, &MainWindowUI::setGraphicsBackgroundColor, view, &GraphView::slotSetBackgroundColor);
        connect(graphScene(), &GraphScene::enableUndoDelete, window, &MainWindowUI::slotEnableUndoDelete);
    }
    connect(this, QOverload<GraphModelBlock *>::of(&ScreenGraphics::setSelectBlock), graphScene(),
            &GraphScene::slotSelectSceneBlock);
}

GraphScene *ScreenGraphics::graphScene() const
{
    return view ? view->scene() : nullptr;
}

void ScreenGraphics::slotSetRootBlock(GraphModelBlock *block)
{
    emit setRootBlock(block);
}

void ScreenGraphics::slotSelectBlock(GraphModelBlock *block)
{
    emit setSelectBlock(block);
}

void ScreenGraphics::slotSelectBlock(const QString &)
{
}
