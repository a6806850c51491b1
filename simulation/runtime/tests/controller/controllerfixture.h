#pragma once
// What the controller's tests share: the program folder's configuration, an
// engine laid out with instances, and the end of a runtime thread.

#include <QByteArray>
#include <QString>

class EnginePlugins;
class RuntimeThread;

// The loopback address this test program's device servers listen on.
QString privateListenAddress();
// Writes the program folder's ZEB.conf and lets the device files follow it.
// Without a [Simulation] group of their own the sections get one that puts
// the device servers on privateListenAddress().
bool configure(EnginePlugins &plugins, const QByteArray &sections);
// The engine laid out with count instances of one type.
bool layOutEngine(int count, int type = 0);
// Ends the thread's event loop and waits until the thread has finished.
bool stopThread(RuntimeThread *runtime);
