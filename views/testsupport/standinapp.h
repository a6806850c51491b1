#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ProjectModel;

// The tool's application object as the views see it: the signal bus they
// reach by signature. Re-emits what views send, like the real one.
class StandInApp : public QApplication
{
    Q_OBJECT

public:
    StandInApp(int &argc, char **argv);

    // How many connections a signal of this object has, for the tests that
    // check what a view wired.
    int receiverCount(const char *signal) const { return receivers(signal); }

public slots:
    void slotDataChanged(QObject *sender) { emit dataChanged(sender); }
    void slotUpdateView(QObject *sender) { emit updateView(sender); }
    void slotNotify(QObject *sender, QString command, QVariantList parameter)
    {
        emit notify(sender, command, parameter);
    }
    void slotInfoNameEdited(const QString &text) { emit infoNameEdited(text); }

    // The welcome page's requests, noted in the order they came, e.g.
    // "fileNew(int&)", "fileOpenRecent(2)".
    void slotFileNew(int &result) { requests.append(QStringLiteral("fileNew(int&)")); result = 0; }
    void slotFileNew() { requests.append(QStringLiteral("fileNew()")); }
    void slotFileOpen(int &result) { requests.append(QStringLiteral("fileOpen(int&)")); result = 0; }
    void slotDataFromDevice() { requests.append(QStringLiteral("dataFromDevice()")); }
    void slotFileOpenRecent(int index, int &result)
    {
        requests.append(QStringLiteral("fileOpenRecent(%1)").arg(index));
        result = 0;
    }

public:
    QStringList requests;

signals:
    void setModel(ProjectModel *model);
    void updateView(QObject *sender);
    void dataChanged(QObject *sender);
    void notify(QObject *sender, QString command, QVariantList parameter);
    void debugCycle(bool on);
    void clearScene();
    void infoNameEdited(const QString &text);
    void updateRecentFileNames(const QStringList &files);
};

// The main window's signals and slots that the views reach.
class StandInMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The sender of the last undoable delete offered.
    QObject *undoDeleteSender = nullptr;

public slots:
    void slotEnableUndoDelete(QObject *sender) { undoDeleteSender = sender; }

signals:
    void actionCut_triggered();
    void actionCopy_triggered();
    void actionPaste_triggered();
    void setSequence(bool on);
};
