#pragma once
// Builds the simulated device and holds its parts: the runtime thread with
// its runtime controller and the HMI controller with the display. It also
// prepares the process-wide services the runtime uses (device files,
// hardware binding, security timers) and writes a default ZEB.conf.

#include <QObject>
#include <QString>

#include <functional>

class FieldbusSimRuntime;
class HmiController;
class RuntimeController;
class RuntimeThread;
class QWidget;

class FirmwareController : public QObject
{
    Q_OBJECT

public:
    explicit FirmwareController(QObject *parent = nullptr);
    ~FirmwareController() override;

    // A negative ident runs the device with process id 0 as identity -ident.
    void init(int ident, QWidget *parent, bool hideDisplay);
    // Ends the runtime thread (its event loop first, terminated only when it
    // does not end within 5000 ms) and closes the display.
    void shutdown();
    void resetEngineering();

    HmiController *hmiController() const;
    // Null before init and when the runtime thread did not start in time.
    RuntimeController *runtimeController() const;
    // Null before init.
    FieldbusSimRuntime *fieldbusSimulation() const;
    RuntimeThread *runtimeThread() const;

    // Tests put in a thread of their own; the controller sets its properties
    // and starts it as it would its own.
    static void setThreadFactory(std::function<RuntimeThread *()> factory);
    // The wait for the thread's start (10000 ms; tests shorten it).
    static void setStartWait(int ms);

private:
    struct Private;
    Private *d = nullptr;
};

// Writes the default ZEB.conf beside the program when there is none.
void writeDefaultConf();
