#pragma once
// What the controller's tests share: the program folder's configuration, an
// engine laid out with instances, and the end of a runtime thread.

#include <QByteArray>
#include <QString>

#include <memory>

class EnginePlugins;
class RuntimeController;
class RuntimeThread;

// The loopback address this test program's device servers listen on.
QString privateListenAddress();
// Writes the program folder's ZEB.conf and lets the device files follow it.
// Without a [Simulation] group of their own the sections get one that puts
// the device servers on privateListenAddress().
bool configure(EnginePlugins &plugins, const QByteArray &sections);
// The engine laid out with count instances of one type.
bool layOutEngine(int count, int type = 0);
// The controller of device 1 over the values and types fixture libraries,
// the engine laid out with one instance of `type` and the libraries'
// addresses set; null (with a warning naming the step) when a step fails.
std::unique_ptr<RuntimeController> startValuesController(EnginePlugins &plugins, int type);
// Ends the thread's event loop and waits until the thread has finished.
bool stopThread(RuntimeThread *runtime);
