#pragma once

#include <QApplication>
#include <QMainWindow>

class ProjectModel;

// The tool's application object as the diagram editor sees it: the signal
// bus it reaches by signature. Re-emits what views send, like the real one.
class StandInApp : public QApplication
{
    Q_OBJECT

public:
    StandInApp(int &argc, char **argv);

public slots:
    void slotDataChanged(QObject *sender) { emit dataChanged(sender); }
    void slotUpdateView(QObject *sender) { emit updateView(sender); }

signals:
    void setModel(ProjectModel *model);
    void updateView(QObject *sender);
    void dataChanged(QObject *sender);
    void debugCycle(bool on);
    void clearScene();
};

// The main window's signals that the view listens to.
class StandInMainWindow : public QMainWindow
{
    Q_OBJECT

signals:
    void actionCut_triggered();
    void actionCopy_triggered();
    void actionPaste_triggered();
    void setSequence(bool on);
};
