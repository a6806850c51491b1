#pragma once

#include "screenadapter.h"

class HmiElements;
class HmiLibrary;
class HmiParameter;
class HmiScene;
class HmiTree;
class HmiView;
class QDockWidget;

// The HMI editor screen: the screen view as main view, the element palette
// and the screen tree on the left, the element list and the property editor
// on the right.
class ScreenHmi : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenHmi(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    HmiView *hmiView() const { return view; }
    HmiScene *hmiScene() const;
    HmiTree *structureView() const { return tree; }
    HmiParameter *parameterView() const { return parameter; }

public slots:
    // "text, a tab, screen, a tab, element" of a reference: that screen
    // shown and that element selected, by uuid or name; null for either
    // that is not found.
    void slotSelectHmiBlock(const QString &ident);

private:
    HmiView *view = nullptr;
    HmiLibrary *library = nullptr;
    QDockWidget *dockLibrary = nullptr;
    HmiTree *tree = nullptr;
    QDockWidget *dockTree = nullptr;
    HmiElements *elements = nullptr;
    QDockWidget *dockElements = nullptr;
    HmiParameter *parameter = nullptr;
    QDockWidget *dockParameter = nullptr;
};
