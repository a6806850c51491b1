#pragma once

#include "screenadapter.h"

class GraphModelBlock;

// The function-block diagram screen. Its views come with the diagram editor
// library; until then the screen is an empty page without docks, and the
// root-block and selection requests only pass through.
class ScreenGraphics : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenGraphics(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

public slots:
    void slotSetRootBlock(GraphModelBlock *block);
    void slotSelectBlock(GraphModelBlock *block);
    void slotSelectBlock(const QString &ident);

signals:
    void setRootBlock(GraphModelBlock *block);
    void setSelectBlock(GraphModelBlock *block);
    void setSelectBlock(const QString &ident);
};
