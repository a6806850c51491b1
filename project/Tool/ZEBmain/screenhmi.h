#pragma once

#include "screenadapter.h"

class HmiScene;
class HmiView;

// The HMI editor screen: the screen view as main view; its panels follow
// with the editor's docks.
class ScreenHmi : public ScreenAdapter
{
    Q_OBJECT

public:
    explicit ScreenHmi(QWidget *parent = nullptr);

    void create(QMainWindow *mainWindow, QMenu *viewMenu);

    HmiView *hmiView() const { return view; }
    HmiScene *hmiScene() const;

private:
    HmiView *view = nullptr;
};
