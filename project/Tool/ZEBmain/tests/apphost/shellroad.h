#pragma once
// Steps of the tests that work the tool against the simulated device it
// started itself.

#include <QPoint>
#include <QPointF>

#include <functional>

class DialogAnswerer;
class GraphBlock;
class MainApp;
class MainWindowUI;
class QObject;
class GraphModelBlock;
class ProjectModel;
class GraphScene;
class QSignalSpy;
class QString;
class QWidget;
class MainWindowUI;

namespace ShellRoad {

// Whether tst_ZEBmain started this run with the simulated device on ports
// of its own; the classes that need the device skip otherwise.
bool startedWithDevice();
// The started tool: its application and window, a dialog answerer owned by
// `owner`, and the device's Modbus port once it listens. Empty, else what
// did not come up.
QString attachDeviceTool(QObject *owner, MainApp *&app, MainWindowUI *&window, DialogAnswerer *&answerer, int &port);

// The communication dialog's first entry: the simulation in this tool.
void chooseSimulation(DialogAnswerer *answerer);
// The link's progress dialog: OK once the transfer is through; its log
// goes into messages.
void queueProgressOk(DialogAnswerer *answerer, QString *messages);
// "Daten zum Gerät" of the open project to the simulation: saved first under
// `projectFile`. Empty once the transfer reports success, else its log and
// the boxes shown.
QString dataToSimulation(MainWindowUI *window, DialogAnswerer *answerer, const QString &projectFile);
void doubleClick(GraphScene *scene, const QPointF &at);
// A click on the screen selector's button of the action with this object
// name ("actionMenu", "actionInterface", ...): false when it is not shown.
bool clickScreenButton(MainWindowUI *window, const QString &actionName);
GraphBlock *itemOf(GraphScene *scene, const GraphModelBlock *block);
// The first widget below parent of the class named: the data tools' classes
// are compiled into the application library and not reachable by type.
QWidget *childOfClass(QWidget *parent, const char *className);
// The first type of the core catalogues (below 900) with at least
// `parameters` parameters of the device's menu, and with outputs where
// asked; 0 when there is none.
int coreTypeWithParameters(ProjectModel *model, int parameters, bool withOutputs);
// The true ticks a spy on debugCycle(bool)/onlineCycle(bool) has seen.
int ticks(const QSignalSpy &spy);
// Waits tick by tick (each at most timeoutMs) until the condition holds,
// for at most the given number of ticks of the shell's timer.
bool withinTicks(const QSignalSpy &spy, int count, const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace ShellRoad

// The start of a test class that works the tool against its device: skips
// without the device, fails when the tool or the device does not come up.
#define SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port)                                          \
    do {                                                                                                   \
        if (!ShellRoad::startedWithDevice())                                                               \
            QSKIP("started by tst_ZEBmain with the simulated device on ports of its own");                 \
        const QString failed = ShellRoad::attachDeviceTool(this, app, window, answerer, port);             \
        QVERIFY2(failed.isEmpty(), qPrintable(failed));                                                    \
    } while (false)
