#pragma once
// The runtime controller's record, in the order of its fields; members are
// built in this order and destroyed in the reverse one. The objects of the
// protocol servers, runtime data, program data and security come with their
// own parts: until then their pointers stay null and every step that would
// use them is skipped.

#include "cyclemeasure.h"
#include "cycletimer.h"
#include "devicedatahandler.h"
#include "deviceserver.h"
#include "extensionlibraries.h"
#include "modbus2fileserver.h"
#include "modbus2localserver.h"
#include "modbus2rtuserver.h"
#include "modbus2tcpserver.h"
#include "recorderringbuffer.h"
#include "recordertrendbuffer.h"
#include "tickdivider.h"
#include "userdatahandler.h"
#include "watchdogclient.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <limits>
#include <memory>

class FunctionblockLibraries;
class RuntimeClock;
class RuntimeCycleServices;
class RuntimeData;
class ThreadObject;

// "true" (any case) or "1" under DebugFeatures of ZEB.conf.
bool debugFeatureTrue(const QString &key);

struct RuntimeControllerPrivate
{
    // Also read from the host's thread.
    std::atomic<int> state{0};
    FunctionblockLibraries *blockLibraries = nullptr;
    QObject *hmiServer = nullptr;         // HmiServer
    QObject *userServer = nullptr;        // UserServer
    ThreadObject *fieldbusClient = nullptr; // FieldbusClient
    QObject *programData = nullptr;       // Prog3Data
    int ident = 0;
    RuntimeData *runtimeData = nullptr;
    CycleTimer cycleTimer;
    QByteArray engineeringDigest;
    // Set by the host's thread or the servers, taken by the tick.
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> programReloadPending{false};
    std::atomic<bool> parameterLoadPending{false};
    // The cycle settings: the host writes them while ticks run.
    std::atomic<int> cycleTime{100};
    std::atomic<int> runLimit{0};
    // Written by the tick only: the host's setCycleTime hands the new grid
    // over in pendingSync, which the tick takes in one step.
    qint64 nextDeadline = 0;
    std::atomic<qint64> runTime{0};
    std::atomic<qint64> cycleCounter{0};
    qint64 lastTick = 0;
    std::atomic<bool> running{false};
    bool stopped = false;
    ExtensionLibraries extensions;
    float lowerCycleLimit = 1.0f;
    // The value recorder's buffers: the runtime thread appends, the host
    // reads through the runtime object.
    RecorderRingBuffer recorderRing;
    RecorderTrendBuffer recorderTrend;
    TickDivider logDivider;
    std::unique_ptr<Modbus2LocalServer> toolLocalServer;
    std::unique_ptr<Modbus2RtuServer> rtuServer0;
    std::unique_ptr<Modbus2RtuServer> rtuServer1;
    std::unique_ptr<Modbus2TcpServer> tcpServer1;
    std::unique_ptr<Modbus2TcpServer> tcpServer2;
    std::unique_ptr<Modbus2FileServer> fileServer;
    std::unique_ptr<DeviceDataHandler> deviceHandler;
    // Made with the servers, attached to none of them.
    std::unique_ptr<UserDataHandler> userDataHandler;
    WatchdogClient watchdogClient;
    CycleMeasure cycleMeasure;
    bool usbImportDone = false;

    // now + ms of the host's last setCycleTime, for the next tick; noSync
    // when there is none.
    static constexpr qint64 noSync = std::numeric_limits<qint64>::min();
    std::atomic<qint64> pendingSync{noSync};
    // While a load runs the tick returns at once.
    bool inLoad = false;
    // Also read by the host's setCycleTime.
    std::atomic<RuntimeClock *> clock{nullptr};
    RuntimeCycleServices *services = nullptr;
    // The services over the runtime data and this controller's load.
    std::unique_ptr<RuntimeCycleServices> ownServices;

    // Device port -> the port really bound (listenServer); read from any thread.
    mutable QMutex portLock;
    QHash<int, int> boundPorts;
    // Listen failures for the error list, held back until initRuntime has
    // decided whether the device starts from the default engineering.
    QStringList pendingListenErrors;
    // The older family's device server: made and wired, never listening.
    std::unique_ptr<DeviceServer> deviceServer;
};
