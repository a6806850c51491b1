#pragma once
// Steps of the tests that work the tool against the simulated device it
// started itself.

#include <QPointF>

#include <functional>

class DialogAnswerer;
class GraphBlock;
class GraphModelBlock;
class GraphScene;
class QSignalSpy;
class QString;

namespace ShellRoad {

// The communication dialog's first entry: the simulation in this tool.
void chooseSimulation(DialogAnswerer *answerer);
// The link's progress dialog: OK once the transfer is through; its log
// goes into messages.
void queueProgressOk(DialogAnswerer *answerer, QString *messages);
void doubleClick(GraphScene *scene, const QPointF &at);
GraphBlock *itemOf(GraphScene *scene, const GraphModelBlock *block);
// The true ticks a spy on debugCycle(bool)/onlineCycle(bool) has seen.
int ticks(const QSignalSpy &spy);
// Waits tick by tick (each at most timeoutMs) until the condition holds,
// for at most the given number of ticks of the shell's timer.
bool withinTicks(const QSignalSpy &spy, int count, const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace ShellRoad
