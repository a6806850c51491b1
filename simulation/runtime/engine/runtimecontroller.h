#pragma once
// The simulated device: created by the runtime thread inside that thread,
// built by init(ident), then driven by the thread's 1 ms tick. Everything
// it creates lives in the runtime thread; the cycle settings are also read
// and written from the host's thread.

#include "blockabi.h"

#include <QObject>
#include <QString>

#include <atomic>

class CycleMeasure;
class DeviceDataHandler;
class DeviceServer;
class ExtensionLibraries;
class FunctionblockLibraries;
class Modbus2FileServer;
class Modbus2LocalServer;
class Modbus2RtuServer;
class Modbus2ServerHandler;
class Modbus2TcpServer;
class QTcpServer;
class RecorderRingBuffer;
class RecorderTrendBuffer;
class RuntimeClock;
class RuntimeCycleServices;
class Prog3Data;
class RuntimeData;
class WatchdogClient;
struct RuntimeControllerPrivate;
class UserDataHandler;
class UserServer;

class RuntimeController : public QObject
{
    Q_OBJECT

public:
    // The device state word (published as register 246).
    enum DeviceState {
        StateCreated = 0,
        StateBuilding = 1,
        StateServicesBuilt = 2,
        StateLoading = 3,
        StateLoaded = 4,
        StateStopped = 5,
        StateUsbFirmware = 7,
        StateUsbEngineering = 8,
        StateConfirmed = 9,
        StateRunning = 134,
    };

    explicit RuntimeController(QObject *parent = nullptr);
    ~RuntimeController() override;

    void init(int ident);
    bool isInitialised() const;
    int ident() const;
    int state() const;

    void initRuntime();
    void startRuntime();
    // True when a valid or the default engineering is loaded.
    bool loadEngineering();
    bool loadParameterFile();
    // The simulated USB stick (folder "usb" of the data folder): once per
    // controller, with "checkLoadFromExternalUsb", offers its engineering or
    // firmware archive and waits for the confirmation on register 246.
    void importUsbEngineering();
    void importUsbFirmware();
    // The network settings files eth0 and eth1 into the network blocks.
    void applyNetworkSettings();
    void applyEthSettings(int n);
    // Also from the host's thread: removes the device files and asks the
    // runtime thread for a stop and reload.
    void resetEngineering();
    // The device's normal end, in the runtime thread as its loop has ended:
    // the fieldbus client ends and the local servers close, their socket
    // files with them. Nothing of this is started again.
    void shutdownServers();
    void removeRetainFiles();
    // The digest of the engineering loaded last.
    QByteArray engineeringDigest() const;
    RuntimeData *runtimeData() const;
    // The program generator's data; null before init.
    Prog3Data *programData() const;
    void tick();

    // Host thread as well as runtime thread.
    void setCycleTime(int ms);
    int cycleTime() const;
    void setRunLimit(int ms);
    int runLimit() const;
    void setRunning(bool running);
    bool isRunning() const;
    qint64 runTime() const;

    // The wall clock of the tick (null: the system clock) and the services
    // of the engineering load and runtime data (null: none); runtime thread.
    void setClock(RuntimeClock *clock);
    void setCycleServices(RuntimeCycleServices *services);
    // Executed cycles since init.
    qint64 cycleCount() const;

    void connectHmi(QObject *window);
    // Connects a device handler's startCycleMeasure() and stopCycleMeasure()
    // (the tool's commands 6318 and 6319) to the cycle measurement.
    void connectCycleMeasure(QObject *handler);

    // The value recorder's buffers (null before init); any thread.
    RecorderRingBuffer *recorderRing() const;
    RecorderTrendBuffer *recorderTrend() const;
    // Runtime thread (null before init).
    CycleMeasure *cycleMeasure() const;
    WatchdogClient *watchdogClient() const;

    void registerBlock(void *instance, BlockRequest *request);
    // The engine's registration dispatcher (context = the controller).
    static void runtimeRegisterBlock(void *controller, void *instance, BlockRequest *request);

    int loadBlockLibraries();
    void resetHardwareOutputs();

    // Every server of the device listens through here: the device port
    // (502, 2502, ...) moved by the configured offset, or to port + 10000
    // when a privileged port is refused. The port really bound, or -1 after
    // a "### listen error" log line; the error list gets the failure once
    // initRuntime has checked it.
    int listenServer(QTcpServer *server, int port);
    // The port a server meant for port really listens on; 0 when none.
    int boundPort(int port) const;

    // The tool's servers (null before init): the local server, TCP servers
    // 1 (502) and 2 (2502), RTU servers 0 and 1.
    Modbus2LocalServer *toolLocalServer() const;
    Modbus2TcpServer *tcpServer(int number) const;
    Modbus2RtuServer *rtuServer(int portNumber) const;
    // Appends a handler to the chains of the local server and both TCP
    // servers, in that order; the RTU servers' chains take it with
    // addRtuHandler. The chains own nothing.
    void addToolHandler(Modbus2ServerHandler *handler);
    void addRtuHandler(Modbus2ServerHandler *handler);
    // The servers' other parts (null before init): the user-side registers,
    // the device's register map, the file service, the user registers' own
    // handler (on no server) and the never-listening older device server.
    UserServer *userServer() const;
    DeviceDataHandler *deviceHandler() const;
    Modbus2FileServer *fileServer() const;
    UserDataHandler *userDataHandler() const;
    DeviceServer *deviceServer() const;

    // The file service's accounts: user, password, home folder.
    struct FileServiceAccount {
        QString user;
        QString password;
        QString folder;
    };
    static QList<FileServiceAccount> fileServiceAccounts();

    FunctionblockLibraries *blockLibraries() const;
    ExtensionLibraries *extensionLibraries() const;

public slots:
    void slotDownload();
    void slotDownloadProg3();
    void slotLoadParameter();
    void slotMouseSim(bool down, int x, int y);
    void slotKeySim(int mask);
    void slotTcpDisconnected();
    void slotOpenRtuPort(int portNumber, QString connectionString, int deviceAddress);
    void slotCloseRtuPort(int portNumber);

signals:
    void listen(QString address, int port);
    void fieldbusClear();
    void fieldbusRegisterModule(void *instance, int code, int word);
    void fieldbusConfig();
    void fieldbusUpdateParameter(int instance);
    void reload();
    void mouseSim(bool down, int x, int y);
    void keySim(int mask);
    void writeRetainModbus(void *instance);
    void cycleDone(int ledMask);
    void fieldbusCycle();
    void appendLogFile(QString text);

private:
    // Polls the state word every 10 ms, serving the thread's events, until
    // it is no longer `from` or the time is up; the state then.
    int waitForStateChange(int from, int timeoutMs);
    int deviceState() const;
    void setState(int state);
    void runLoad();
    void changedInstances();
    void boardAndExtensions();
    void takeRunLimit();
    void startToolServers();
    void createUserServers();
    // The fieldbus client in its own thread, and its orderly end.
    void startFieldbusClient();
    void stopFieldbusClient();

    // The runtime thread's record.
    RuntimeControllerPrivate *d = nullptr;
    // The same record for the host's thread: published once its clock is
    // set, so a host calling while init runs never sees a half-built one.
    std::atomic<RuntimeControllerPrivate *> m_shared{nullptr};
};
