/*
 * Owns the parts of one simulated device and drives its cycle. init builds the record d that
 * nearly everything else needs, initRuntime prepares paths and the first deadline, startRuntime
 * loads the engineering and hands its blocks to their servers, and tick runs at most one cycle per
 * call. Setters and download slots reach the record through the atomic m_shared and mostly just
 * leave a request there. The tick picks these requests up at fixed places, so stops, reloads and
 * parameter loads happen between block runs, not during one.
 */
#include "runtimecontroller.h"

#include "runtimecontroller_p.h"

#include "blockengine.h"
#include "blockmessage.h"
#include "commandstream.h"
#include "devicecredentials.h"
#include "errormessages.h"
#include "fieldbusclient.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "hardwareclient.h"
#include "hmiserver.h"
#include "hmiserverlink.h"
#include "qoxlocalports.h"
#include "nvdata.h"
#include "prog3data.h"
#include "prog3files.h"
#include "registermaps.h"
#include "runtimeclock.h"
#include "runtimecycleservices.h"
#include "runtimedata.h"
#include "security.h"
#include "timelogger.h"
#include "runtimefile.h"
#include "runtimelog.h"
#include "gprintf.h"
#include "simulationports.h"
#include "threadobject.h"
#include "userserver.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QtDebug>

#include <cmath>

namespace {

// The value recorder's record: the values of register map 3 (60 entries in
// the empty engineering), up to 256 floats.
constexpr int RecorderRecordSize = 1024;

// "RuntimeCycleTime" of DebugFeatures: 2..2000 ms, 100 when absent. A value
// that is no whole number counts as absent: read as 0 it would run the
// blocks every 2 ms.
int configuredCycleTime()
{
    // "50" gives 50, "0" is raised to 2 and "5000" is cut to 2000, while "50.5" is no whole number
    // and gives 100.
    const QString text = ZebCommonLib::debugFeatureValue(QStringLiteral("RuntimeCycleTime"), 100).toString().trimmed();
    bool ok = false;
    int ms = text.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QStringLiteral("### DebugFeatures/RuntimeCycleTime \"%1\" is not a whole number: "
                                             "cycle time 100 ms")
                                  .arg(text);
        ms = 100;
    }
    return qBound(2, ms, 2000);
}

// The cycle's services over the runtime data and the controller's own load.
class ControllerServices : public RuntimeCycleServices
{
public:
    // The tick reaches the state, the retain work and the load through this interface, so
    // setCycleServices can put another set in its place. The state and retain calls use the
    // runtime data without a check; callers ask hasRuntimeData first.
    explicit ControllerServices(RuntimeController *controller)
        : m_controller(controller)
    {
    }
    bool hasRuntimeData() override { return m_controller->runtimeData() != nullptr; }
    int runtimeState() override { return m_controller->runtimeData()->state(); }
    void setRuntimeState(int state) override { m_controller->runtimeData()->setState(state); }
    void retainFlashCycle() override { m_controller->runtimeData()->retainFlashCycle(); }
    void removeRetainFiles() override { m_controller->removeRetainFiles(); }
    void startRuntime() override { m_controller->startRuntime(); }
    void loadParameterFile() override { m_controller->loadParameterFile(); }

private:
    RuntimeController *m_controller;
};

} // namespace

// True for "true" in any letter case and for "1", after trimming; anything else, such as "yes",
// counts as false.
bool debugFeatureTrue(const QString &key)
{
    const QString text = ZebCommonLib::debugFeatureValue(key, QStringLiteral("false")).toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

RuntimeController::RuntimeController(QObject *parent)
    : QObject(parent)
{
}

RuntimeController::~RuntimeController()
{
    if (!d)
        return;
    // Withdrawn before anything is deleted: a call that loads the pointer from here on finds null
    // and returns its default.
    m_shared.store(nullptr, std::memory_order_release);
    // The separately created objects first, then the record's members in
    // the reverse order of their construction.
    delete d->hmiServer;
    stopFieldbusClient();
    delete d->runtimeData;
    delete d->blockLibraries;
    // The device server reads the user server: it goes first.
    d->deviceServer.reset();
    delete d->userServer;
    delete d->programData;
    {
        // A port is withdrawn only while the published value is still the one bound here. Another
        // owner may have published the same port since, and its entry must stay.
        QMutexLocker lock(&d->portLock);
        for (auto it = d->boundPorts.cbegin(); it != d->boundPorts.cend(); ++it)
            if (QoxLocalPorts::bound(it.key()) == it.value())
                QoxLocalPorts::publish(it.key(), 0);
    }
    delete d;
}

void RuntimeController::init(int ident)
{
    if (d)
        return;
    // 1. The record and its members.
    d = new RuntimeControllerPrivate;
    d->ident = ident;
    d->state = StateCreated;
    d->clock = RuntimeClock::system();
    d->toolLocalServer = std::make_unique<Modbus2LocalServer>();
    d->rtuServer0 = std::make_unique<Modbus2RtuServer>();
    d->rtuServer1 = std::make_unique<Modbus2RtuServer>();
    d->tcpServer1 = std::make_unique<Modbus2TcpServer>();
    d->tcpServer2 = std::make_unique<Modbus2TcpServer>();
    d->fileServer = std::make_unique<Modbus2FileServer>();
    d->deviceHandler = std::make_unique<DeviceDataHandler>();
    d->userDataHandler = std::make_unique<UserDataHandler>();
    // Published only when the members exist. The release store pairs with the acquire loads, so a
    // thread that sees the pointer also sees the finished members.
    m_shared.store(d, std::memory_order_release);
    // The listen helper logs from step 7 on: connected before that, not in
    // step 14, so those lines reach the tool's log as well.
    RuntimeLog::connectAppendLogFile(this);
    // 2.
    Security::instance()->load();
    d->watchdogClient.init();
    d->usbImportDone = false;
    // 3.
    d->runtimeData = new RuntimeData;
    d->ownServices = std::make_unique<ControllerServices>(this);
    // Must be set before the first setState below, which passes the state on through the services
    // to the runtime data.
    d->services = d->ownServices.get();
    // 4.
    resetHardwareOutputs();
    // 5.
    setState(StateBuilding);
    // 6. The program data (with the program texts); the user server comes
    // with its part.
    d->programData = new Prog3Data;
    rntmSetProgramHooks(prog3ProgramWords, prog3ProgramText);
    // Comes after the runtime data, which the device server takes, and before startToolServers,
    // which hands the user server and the program data to the device handler and connects the
    // serial port signals. In another order the handler would be given null.
    createUserServers();
    // 7.
    startToolServers();
    // 8. The display's server, with no parent: it runs in a thread of its
    // own. Whether it listens is not looked at (the display then shows no
    // values, the runtime runs on).
    {
        auto *hmiServer = new HmiServer;
        hmiServer->setRuntime(std::make_unique<HmiServerLink>(d->runtimeData, programData()));
        // The process id in the name keeps the servers of several simulators on one machine apart.
        hmiServer->listen(QStringLiteral("HmiServer%1").arg(QCoreApplication::applicationPid()), 0);
        d->hmiServer = hmiServer;
    }
    // 9.
    startFieldbusClient();
    // 10.
    setState(StateServicesBuilt);
    // 11.
    d->blockLibraries = new FunctionblockLibraries;
    RuntimeLog::connectAppendLogFile(d->blockLibraries);
    loadBlockLibraries();
    // 12.
    d->cycleTime = configuredCycleTime();
    d->cycleTimer.setPeriod(d->cycleTime);
    d->runLimit = 0;
    d->running = true;
    d->cycleCounter = 0;
    // startRuntime sets them again at every load; the cycle works without.
    d->logDivider.setStep(100);
    d->logDivider.setPeriod(500);
    // 13.
    d->extensions.loadExtensions();
    // 14. See step 1.
    // 15. Commands 6318 and 6319 of the tool.
    if (d->deviceHandler)
        connectCycleMeasure(d->deviceHandler.get());
}

void RuntimeController::shutdownServers()
{
    if (!d)
        return;
    stopFieldbusClient();
    if (d->toolLocalServer)
        d->toolLocalServer->close();
    // The display's server ends its thread and removes its socket file.
    delete d->hmiServer;
    // Nulled because the destructor deletes the same pointer again, which then does nothing.
    d->hmiServer = nullptr;
}

void RuntimeController::connectCycleMeasure(QObject *handler)
{
    if (!d || !handler)
        return;
    // Connected by signal name, since the handler is known here only as a QObject. The unique
    // connection keeps repeated calls from starting a measurement twice per signal.
    connect(handler, SIGNAL(startCycleMeasure()), &d->cycleMeasure, SLOT(start()), Qt::UniqueConnection);
    connect(handler, SIGNAL(stopCycleMeasure()), &d->cycleMeasure, SLOT(stop()), Qt::UniqueConnection);
}

bool RuntimeController::isInitialised() const
{
    return d != nullptr;
}

int RuntimeController::ident() const
{
    return d ? d->ident : 0;
}

int RuntimeController::state() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? shared->state.load() : StateCreated;
}

// The state lives in two places, and both are written here. The tick copies the runtime data's
// state back into the record in each cycle, so a change made to the record alone would be lost
// there.
void RuntimeController::setState(int state)
{
    d->state = state;
    if (d->services && d->services->hasRuntimeData())
        d->services->setRuntimeState(state);
}

void RuntimeController::initRuntime()
{
    if (!d)
        return;
    // 1.
    emit appendLogFile(QStringLiteral("RuntimeController::initRuntime"));
    // 2. The first simulation, and one that already failed to load a
    // library or the hardware, start from the default engineering.
    if (d->ident == 1 || !ErrorMessages::instance()->list().isEmpty())
        resetEngineering();
    // 3.
    nvSetPath(FileStorage::instance()->nvDataFile().toLocal8Bit().constData());
    // 4.
    bool ok = false;
    const float lower = ZebCommonLib::debugFeatureValue(QStringLiteral("valueRecorderCycleLowerLimit"),
                                                        QStringLiteral("1.0")).toString().toFloat(&ok);
    // Text that is no number, and infinity or NaN, give 1.0. startRuntime copies the limit into
    // the engine's system area at each load.
    d->lowerCycleLimit = ok && std::isfinite(lower) ? lower : 1.0f;
    // 5.
    if (d->runtimeData)
        connect(this, &RuntimeController::writeRetainModbus, d->runtimeData,
                &RuntimeData::slotWriteRetainModbus, Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    // 6.
    d->nextDeadline = d->clock.load()->nowMs() + d->cycleTime;
    // The deadline doubles as last tick. Set at 10000 with a cycle time of 100, both are 10100; a
    // first tick at 10010 lies before the last tick, so the grid starts anew and the first cycle
    // is due at 10110.
    d->lastTick = d->nextDeadline;
    // A server that cannot listen must not make the device start from the
    // default engineering (the other servers still serve it): its error
    // joins the list only after that decision.
    for (const QString &text : qAsConst(d->pendingListenErrors))
        ErrorMessages::instance()->append(text);
    d->pendingListenErrors.clear();
}

// Loads the engineering and brings the device to the running state; the tick runs it again for
// each reload. What holds addresses of block instances (user server, program data, extensions) is
// cleared before rntmInit, and the blocks register anew once the new engineering is loaded and
// initialised. A failed load adds an error to the list but doesn't end the sequence.
void RuntimeController::startRuntime()
{
    if (!d)
        return;
    RuntimeControllerPrivate &p = *d;
    // 1.
    p.logDivider.setStep(100);
    p.logDivider.setPeriod(500);
    // 2. The fieldbus hand-shake waits only for a client that exists.
    if (p.fieldbusClient) {
        p.fieldbusClient->requestConfirm();
        static_cast<FieldbusClient *>(p.fieldbusClient)->requestClear();
        emit fieldbusClear();
        p.fieldbusClient->waitConfirm(5000);
    }
    // 3.
    if (UserServer *users = userServer())
        users->clear();
    if (Prog3Data *programs = programData())
        programs->clear();
    p.extensions.clearBlocks();
    // 4.-5.
    setState(StateLoading);
    // The load now running answers any stop request made so far, such as the one from
    // resetEngineering. Left set, it would make the tick stop the device and load a second time.
    p.stopRequest = false;
    // 6.-7.
    rntmInit();
    BlockSystemArea *area = rntmSystemArea();
    // Starts at 0 for each load. loadEngineering, the nvLoad step below and the periodic save in
    // tick act only when they find 1 here.
    area->nvAvailable = 0;
    gprintf("hwReatin = %d\n", 0);
    area->recorderLowerLimit = p.lowerCycleLimit;
    // 8.
    if (!loadEngineering())
        ErrorMessages::instance()->append(tr("Engineering-Dateifehler"));
    // 9.
    resetHardwareOutputs();
    // 10.
    if (Prog3Data *programs = programData()) {
        programs->reload();
        // The engine gets the program words only after the reload, because the count and values it
        // stores come from the reloaded data.
        prog3StoreProgramWords(programs->programCount(), programs->thirdValue());
    }
    // 11.-12.
    setState(StateLoaded);
    // Saved values can be read back only once the engineering has been loaded, and are in place
    // before rntmInitAll runs.
    if (rntmSystemArea()->nvAvailable == 1)
        nvLoad();
    // 13.
    rntmInitAll();
    // 14.
    applyNetworkSettings();
    // 15.-17.
    HardwareClient *hardware = HardwareClient::instance();
    hardware->clearBoardBlocks();
    // Calls registerBlock back for the loaded blocks, which sorts them to the hardware, the user
    // server, the program data or the fieldbus. The board list is cleared just before, so no block
    // of the previous engineering stays in it, and must be complete before the boards are
    // identified and configured.
    rntmRegisterAll(this, &RuntimeController::runtimeRegisterBlock);
    hardware->identifyBoardBlocks();
    hardware->configureBoardBlocks();
    // 18.
    p.extensions.configure();
    p.extensions.writeOutputs();
    // 19.
    if (UserServer *users = userServer()) {
        // Needs the registrations made by rntmRegisterAll above, since clear() emptied the server
        // at the start of this load.
        users->linkBlocks();
        users->setupRegisters();
    }
    // 20.-21.
    emit fieldbusConfig();
    hardware->sync();
    // 22.-25.
    setState(StateRunning);
    p.cycleTimer.start();
    rntmRun(0);
    // Run time starts at 0 with each load, so the ring's time stamps count from the latest start,
    // not from program start.
    p.runTime = 0;
}

// Chooses and checks the engineering file, then loads it. A failed check doesn't return early: the
// device files are reset and the load is still tried, but the result stays false even if that load
// succeeds. A delivered file is checked under its temporary name before it takes the place of the
// present one.
bool RuntimeController::loadEngineering()
{
    if (!d)
        return false;
    FileStorage *storage = FileStorage::instance();
    // 1.
    importUsbEngineering();
    // 2.
    const QString engineering = storage->engineeringFile();
    const QString delivered = storage->tempFileName(engineering, QStringLiteral(".tmp"));
    const QList<int> typeIds = d->blockLibraries ? d->blockLibraries->typeIds() : QList<int>();
    bool failed = false;
    // 3. A delivered engineering that fails is not replaced by the old one.
    if (QFile::exists(delivered)) {
        RuntimeFile file;
        if (file.check(delivered, typeIds) != 0) {
            emit appendLogFile(QStringLiteral("### new engineering file check error"));
            storage->resetDeviceFiles();
            failed = true;
        }
    } else if (QFile::exists(engineering)) {
        RuntimeFile file;
        if (file.check(engineering, typeIds) != 0) {
            emit appendLogFile(QStringLiteral("### engineering file check error"));
            storage->resetDeviceFiles();
            failed = true;
        }
    } else {
        emit appendLogFile(QStringLiteral("Create default engineering"));
        storage->resetDeviceFiles();
    }
    // 4.
    if (QFile::exists(delivered))
        storage->renameFile(delivered, engineering);
    // 5.
    rntmSetQuiet(1);
    RuntimeFile file;
    const int loaded = file.load(engineering);
    const QByteArray digest = file.digest();
    // The non-volatile data belongs to one engineering, so it is formatted when a different one
    // replaces it. On the first load the kept digest is still empty, and the data stays.
    if (!d->engineeringDigest.isEmpty() && d->engineeringDigest != digest
        && rntmSystemArea()->nvAvailable == 1)
        nvFormat();
    d->engineeringDigest = digest;
    rntmSetQuiet(0);
    // 6.
    if (loaded != 0) {
        emit appendLogFile(QStringLiteral("### Error loading engineering"));
        failed = true;
    }
    // 7.
    if (d->runtimeData) {
        // Set before the retain file is read, so the digest of the engineering just loaded is
        // already there.
        d->runtimeData->setEngineeringDigest(digest);
        d->runtimeData->loadRetainFile();
    }
    // 8.
    return !failed;
}

// False both when there is no parameter file and when it fails to load; only the failure is
// logged.
bool RuntimeController::loadParameterFile()
{
    const QString path = FileStorage::instance()->parameterFile();
    if (!QFile::exists(path))
        return false;
    RuntimeFile file;
    if (file.loadParameter(path) != 0) {
        emit appendLogFile(QStringLiteral("### Error loading parameter"));
        return false;
    }
    return true;
}

// Does nothing while the debug feature KeepSimulationEngineering is on; the retain and password
// files then stay too.
void RuntimeController::resetEngineering()
{
    if (!d || debugFeatureTrue(QStringLiteral("KeepSimulationEngineering")))
        return;
    FileStorage *storage = FileStorage::instance();
    storage->resetDeviceFiles();
    storage->removeFile(storage->passwordFile());
    storage->removeFile(storage->companionFile());
    storage->removeFile(storage->retainFile());
    storage->removeFile(storage->retainTempFile());
    // Both requests are left for the tick: the first makes it stop and reload, the second makes it
    // read the generator file again. When a startRuntime comes first, it clears only the stop
    // request, and the program reload still happens in the first cycle that has program data.
    d->stopRequest = true;
    d->programReloadPending = true;
}

// The tick calls this just before a reload, so values kept for the stopped program aren't read
// into the next one by loadEngineering.
void RuntimeController::removeRetainFiles()
{
    FileStorage *storage = FileStorage::instance();
    storage->removeFile(storage->retainFile());
    storage->removeFile(storage->retainTempFile());
}

QByteArray RuntimeController::engineeringDigest() const
{
    return d ? d->engineeringDigest : QByteArray();
}

RuntimeData *RuntimeController::runtimeData() const
{
    return d ? d->runtimeData : nullptr;
}

// One pass of the device. It first decides whether a cycle is due, then handles a stop or reload,
// and then runs program data, blocks, parameter load, change reports and board access in that
// order. The stop and reload step comes before the engine lock is taken; the later steps hold it
// to the end.
void RuntimeController::tick()
{
    // A load in progress may let events through: the timer never re-enters it.
    if (!d || d->inLoad)
        return;
    RuntimeControllerPrivate &p = *d;
    const qint64 now = p.clock.load()->nowMs();
    // The exchange takes the request and clears it in one step, so a cycle time set right
    // afterwards isn't lost but waits for the next tick.
    const qint64 sync = p.pendingSync.exchange(RuntimeControllerPrivate::noSync);
    if (sync != RuntimeControllerPrivate::noSync) {
        p.nextDeadline = sync;
        p.lastTick = sync;
        p.cycleTimer.setPeriod(p.cycleTime);
    }
    const qint64 cycleTime = p.cycleTime;
    // 1.-3. A clock stepped back or a long pause start a new grid; one cycle
    // per tick at most, due cycles follow on the next ticks.
    if (now < p.lastTick || now - p.lastTick > 1000)
        p.nextDeadline = now + cycleTime;
    p.lastTick = now;
    // A late tick catches up one cycle per call. With deadline 1000, cycle time 100 and a tick at
    // 1250, this tick runs and moves the deadline to 1100; the next two ticks run the cycles due
    // at 1100 and 1200, and then 1300 is awaited.
    if (now < p.nextDeadline)
        return;
    // 4.-5.
    p.nextDeadline += cycleTime;
    // Counts executed cycles, including those in which the blocks are paused. Non-volatile data is
    // saved on every twentieth, which is every 2 s at 100 ms.
    const qint64 counter = ++p.cycleCounter;
    // 6.
    p.watchdogClient.tick(int(cycleTime));
    p.cycleMeasure.measure();
    // 7.
    if (counter % 20 == 0 && rntmSystemArea()->nvAvailable == 1)
        nvSave();
    // 8. A state written from outside (register 246) takes over here.
    if (p.services && p.services->hasRuntimeData()) {
        p.state = p.services->runtimeState();
        p.services->retainFlashCycle();
    }
    // 9.
    if (p.stopRequest) {
        // A stop takes two cycles. The first stops the engine, the hardware and the extensions and
        // pushes the deadline out by a further 1500 ms; the second, with stopped set, does the
        // reload. At a cycle time of 100 ms the reload is thus due 1600 ms after the stop.
        if (!p.stopped) {
            setState(StateStopped);
            emit appendLogFile(QStringLiteral("rntsStop"));
            p.stopped = true;
            rntmStop();
            HardwareClient::instance()->sync();
            p.nextDeadline += 1500;
            p.extensions.stop();
        } else {
            emit appendLogFile(QStringLiteral("rntmReload"));
            p.stopped = false;
            // Cleared here although startRuntime clears it too: with other cycle services
            // installed, startRuntime may not be what runs, and the device would stop again.
            p.stopRequest = false;
            if (p.services)
                p.services->removeRetainFiles();
            runLoad();
        }
    }
    // 10.-16. The blocks, the program data and the user registers run under
    // the runtime data's lock, which the servers' engine calls take as well.
    const auto engineLock = p.runtimeData ? p.runtimeData->holdLock() : nullptr;
    // 10.-11.
    Prog3Data *programs = programData();
    // Without program data the request isn't taken and stays for a later cycle, because the
    // pointer is tested before the exchange.
    if (programs && p.programReloadPending.exchange(false))
        prog3LoadGeneratorFile();
    if (programs)
        programs->cycleStart();
    // Read once, so the block run here and the board access at the end agree even when the host
    // pauses the device in between.
    const bool running = p.running;
    // 12. The time logger's start and save wait for the block program.
    if (running) {
        TimeLogger *timeLogger = TimeLogger::instance();
        timeLogger->lock(true);
        timeLogger->stamp();
        rntmCycle();
        timeLogger->stamp();
        timeLogger->lock(false);
        // Simulated time grows by 100 ms for each block run, whatever the real cycle time. At a
        // cycle time of 20 ms the simulation thus runs at five times real speed.
        p.runTime += 100;
    }
    // 13.
    if (programs)
        programs->cycleEnd();
    // 14.
    if (p.parameterLoadPending.exchange(false)) {
        if (p.services)
            p.services->loadParameterFile();
    }
    // 15.
    changedInstances();
    // 16.
    if (running)
        boardAndExtensions();
}

// Sets the flag that tick tests on entry, so events handled while the load waits can't start
// another cycle on a half-loaded engine.
void RuntimeController::runLoad()
{
    d->inLoad = true;
    if (d->services)
        d->services->startRuntime();
    else
        startRuntime();
    d->inLoad = false;
}

void RuntimeController::changedInstances()
{
    // One engine-wide flag spares the walk over the instances in the usual cycle without changes.
    // When it is set, each changed instance is reported to the retain data and the fieldbus.
    if (!rntmChanged())
        return;
    const int count = rntmInstanceCount();
    for (int number = 1; number <= count; ++number) {
        auto *header = static_cast<BlockInstanceHeader *>(rntmInstance(number));
        if (!header || !header->changed)
            continue;
        // Connected directly to the runtime data in initRuntime, so the slot has finished with the
        // header before the flag is reset below.
        emit writeRetainModbus(header);
        emit fieldbusUpdateParameter(number);
        header->changed = 0;
    }
    rntmClearChanged();
}

// Runs after the blocks in the same cycle: outputs carry what the blocks have just computed, and
// inputs read here reach them in the next cycle. Paused cycles skip all of it, so recording and
// the run limit stand still as well.
void RuntimeController::boardAndExtensions()
{
    RuntimeControllerPrivate &p = *d;
    HardwareClient *hardware = HardwareClient::instance();
    // 1.
    hardware->readBoardInputs();
    hardware->writeBoardOutputs();
    // 2.
    if (Prog3Data *programs = programData()) {
        programs->pushProgramData();
        programs->pollBlocks();
    }
    // 3.
    if (UserServer *users = userServer()) {
        users->updateBlocks();
        users->updateRegisters();
    }
    // 4.
    p.extensions.readStatus();
    p.extensions.readInputs();
    // 5. Every fifth executed cycle, whatever the cycle time.
    if (p.logDivider.tick()) {
        unsigned char record[RecorderRecordSize];
        // With the recorder off the length is 0, and both buffers ignore the record. Sixty float
        // entries give 240 bytes, which is just the ring's limit for one record.
        const int length = rntmRecorderSnapshot(record, RecorderRecordSize);
        // The step is simulated time: five cycles of 100 ms. The ring instead gets the run time
        // itself as its stamp.
        p.recorderTrend.append(500, reinterpret_cast<const char *>(record), length);
        p.recorderRing.append(p.runTime, length, record);
    }
    // 6.
    emit cycleDone(hardware->ledMask());
    // 7.
    takeRunLimit();
}

// The host may set a new limit at any moment: the cycle takes its 100 ms
// from whatever limit is there, never writing back an older one.
void RuntimeController::takeRunLimit()
{
    // A limit of 250 goes to 150, 50 and 0, so the blocks pause after three cycles. A limit of 0
    // from the start means no limit and leaves the running flag alone.
    int limit = d->runLimit;
    while (limit > 0) {
        const int left = limit > 100 ? limit - 100 : 0;
        // When the host has changed the limit meanwhile, the exchange fails and loads the new
        // value into limit, and the loop takes its 100 ms from that.
        if (d->runLimit.compare_exchange_weak(limit, left)) {
            if (left == 0)
                d->running = false;
            return;
        }
    }
}

// Changes the cycle time while the device runs; setting the present value leaves the grid alone.
// The range 2..2000 is applied only to the configured value, not here.
void RuntimeController::setCycleTime(int ms)
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    if (!shared || ms == shared->cycleTime)
        return;
    // Stored before the sync request, so the tick that takes the request sees the new cycle time.
    // Changed to 50 at time 5000, the request is 5050; a tick at 5010 lies before it and sets the
    // next deadline to 5060.
    shared->cycleTime = ms;
    // Deadline and last tick move together, in one step the tick takes.
    shared->pendingSync = shared->clock.load()->nowMs() + ms;
}

void RuntimeController::setClock(RuntimeClock *clock)
{
    if (!d)
        return;
    // The clock isn't owned and must outlive its use here. Null returns to the system clock, for
    // the cycle and the trend alike.
    d->clock = clock ? clock : RuntimeClock::system();
    // The recorder's file stamps and start time follow the same clock.
    d->recorderTrend.setClock(clock);
}

// The services aren't owned. Null doesn't bring back the controller's own set: the tick then
// leaves out the state, retain and parameter calls, and runLoad calls startRuntime directly.
void RuntimeController::setCycleServices(RuntimeCycleServices *services)
{
    if (d)
        d->services = services;
}

qint64 RuntimeController::cycleCount() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? shared->cycleCounter.load() : 0;
}

int RuntimeController::cycleTime() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? shared->cycleTime.load() : 0;
}

// Counts simulated time, in steps of 100 ms per block run. Setting a limit doesn't start a paused
// device: once a limit has run out, setRunning(true) is needed as well.
void RuntimeController::setRunLimit(int ms)
{
    if (RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire))
        shared->runLimit = ms;
}

int RuntimeController::runLimit() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? shared->runLimit.load() : 0;
}

void RuntimeController::setRunning(bool running)
{
    if (RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire))
        shared->running = running;
}

bool RuntimeController::isRunning() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared && shared->running;
}

qint64 RuntimeController::runTime() const
{
    const RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? shared->runTime.load() : 0;
}

void RuntimeController::connectHmi(QObject *window)
{
    if (!d || !window || !d->deviceHandler)
        return;
    d->deviceHandler->connectHmi(window);
}

// Sends one block's request to the part that serves it. The extensions are given each request that
// has a length, whatever its code; the code, the first 16-bit item, then chooses one further
// receiver. The bytes 00 06 00 03 give code 6 and word 3 and go to the user server with both.
// Codes not listed go to the extensions only.
void RuntimeController::registerBlock(void *instance, BlockRequest *request)
{
    if (!d || !request || request->length <= 0)
        return;
    // The length comes from the block, so it is cut to the message size before anything reads the
    // data.
    const int length = qMin<int>(request->length, BlockMessageSize);
    d->extensions.registerBlock(instance, rntmRequestFunction(instance), request->data, length);
    // Items past the answer's length read as 0.
    int position = 0;
    const int code = length >= 2 ? msgGetShort(request->data, position) : 0;
    const int word = length >= 4 ? msgGetShort(request->data, position) : 0;
    switch (code) {
    case 1:
    case 3:
        emit fieldbusRegisterModule(instance, code, 0);
        break;
    case 2:
        emit fieldbusRegisterModule(instance, 2, word);
        break;
    case 4:
    case 9:
        HardwareClient::instance()->registerBoardBlock(instance, code);
        break;
    case 5:
    case 16:
    case 17:
    case 18:
        if (UserServer *users = userServer())
            users->registerBlock(instance, code, 0);
        break;
    case 6:
    case 7:
        if (UserServer *users = userServer())
            users->registerBlock(instance, code, word);
        break;
    case 8:
    case 15:
    case 19:
        if (Prog3Data *programs = programData())
            programs->registerBlock(instance, code);
        break;
    default:
        break;
    }
}

// Plain function form of registerBlock for the engine's callback; the first argument is the
// controller that startRuntime passed to rntmRegisterAll.
void RuntimeController::runtimeRegisterBlock(void *controller, void *instance, BlockRequest *request)
{
    static_cast<RuntimeController *>(controller)->registerBlock(instance, request);
}

// Loads each library in the list even after one has failed, so a single bad library costs only its
// own blocks; the result is then -1.
int RuntimeController::loadBlockLibraries()
{
    if (!d || !d->blockLibraries)
        return -1;
    FunctionblockLibraries *libraries = d->blockLibraries;
    libraries->reset();
    int result = 0;
    for (const QString &name : FileStorage::instance()->blockLibraryList())
        if (libraries->load(name) != 0)
            result = -1;
    // Needs all libraries loaded first, because the size is the largest instance among them.
    rntmSetTestInstanceSize(libraries->maxInstanceSize());
    rntmSetLibraryAddresses();
    return result;
}

// Called from init and again in startRuntime after the load, so LEDs and relays set by the
// previous program don't carry over.
void RuntimeController::resetHardwareOutputs()
{
    HardwareClient *hardware = HardwareClient::instance();
    hardware->setLed(0, 1);
    hardware->setLed(1, 0);
    for (int relay = 0; relay < 4; ++relay)
        hardware->setRelay(relay, 0);
}

// Starts a server for a device port and returns the port really bound, or -1. The two can differ
// through the port mapping or the fallback, so the result is kept and published under the device
// port, which is what boundPort looks up.
int RuntimeController::listenServer(QTcpServer *server, int port)
{
    if (!d || !server)
        return -1;
    const QString address = SimulationPorts::listenAddress();
    const QHostAddress host(address);
    int listenPort = SimulationPorts::listenPort(port);
    bool ok = server->listen(host, quint16(listenPort));
    // A second try is made only when the system refused access, as it may for low port numbers
    // without privileges. A port already in use fails at once.
    if (!ok && server->serverError() == QAbstractSocket::SocketAccessError
        && SimulationPorts::fallbackAllowed(port)) {
        listenPort = SimulationPorts::fallbackPort(port);
        emit appendLogFile(QStringLiteral("### port %1 needs privileges: listening on %2").arg(port).arg(listenPort));
        ok = server->listen(host, quint16(listenPort));
    }
    if (!ok) {
        const QString error = server->errorString();
        const QString text = QStringLiteral("### listen error %1:%2 %3").arg(address).arg(listenPort).arg(error);
        qDebug().noquote() << text;
        emit appendLogFile(text);
        // Kept aside instead of joining the error list now, because initRuntime resets the
        // engineering when that list isn't empty.
        d->pendingListenErrors << tr("Port %1 kann nicht geöffnet werden: %2").arg(listenPort).arg(error);
        return -1;
    }
    // Asked from the server, which knows the real port even when it was left to the system to
    // choose.
    const int bound = server->serverPort();
    {
        QMutexLocker lock(&d->portLock);
        d->boundPorts.insert(port, bound);
    }
    QoxLocalPorts::publish(port, bound);
    return bound;
}

// A server that can't listen doesn't end the setup: the handlers are attached all the same, and
// the others go on serving. Only the TCP failures reach the user's error list; one of the local
// server is just logged.
void RuntimeController::startToolServers()
{
    RuntimeControllerPrivate &p = *d;
    listenServer(p.tcpServer1->tcpServer(), SimulationPorts::devicePort(p.ident, SimulationPorts::ToolServer));
    listenServer(p.tcpServer2->tcpServer(), SimulationPorts::devicePort(p.ident, SimulationPorts::SecondServer));
    const QString name = QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid());
    if (!p.toolLocalServer->listen(name))
        emit appendLogFile(QStringLiteral("### listen error %1").arg(Modbus2LocalServer::serverPath(name)));
    // The chains: the file service, then the device's registers; the serial
    // ports serve the registers only.
    addToolHandler(p.fileServer.get());
    addToolHandler(p.deviceHandler.get());
    Security::instance()->setFileServer(p.fileServer.get());
    p.deviceHandler->setRuntimeData(p.runtimeData);
    p.deviceHandler->setUserServer(userServer());
    p.deviceHandler->setProg3Data(programData());
    for (const FileServiceAccount &account : fileServiceAccounts())
        p.fileServer->addUser(account.user, account.password, account.folder);
    addRtuHandler(p.deviceHandler.get());
    DeviceDataHandler *handler = p.deviceHandler.get();
    connect(handler, &DeviceDataHandler::download, this, &RuntimeController::slotDownload);
    connect(handler, &DeviceDataHandler::downloadProg3, this, &RuntimeController::slotDownloadProg3);
    connect(handler, &DeviceDataHandler::loadParameter, this, &RuntimeController::slotLoadParameter);
    // Only server A's connections are the tool's session: an outside master
    // closing its connection on server B logs nobody out.
    connect(p.tcpServer1.get(), &Modbus2Server::disconnected, this, &RuntimeController::slotTcpDisconnected);
    if (UserServer *users = userServer()) {
        connect(users, &UserServer::openRtuPort, this, &RuntimeController::slotOpenRtuPort);
        connect(users, &UserServer::closeRtuPort, this, &RuntimeController::slotCloseRtuPort);
    }
}

// Creates the user server and the device server that reads it. The user server has no parent and
// is deleted by the destructor, after the device server.
void RuntimeController::createUserServers()
{
    RuntimeControllerPrivate &p = *d;
    auto *users = new UserServer;
    users->setRequestLookup(&rntmRequestFunction);
    p.userServer = users;
    p.userDataHandler->setUserServer(users);
    p.userDataHandler->setRegisterReader(&rntmReadRegisters);
    p.deviceServer = std::make_unique<DeviceServer>(p.runtimeData, users);
    // Direct connections run the slots in the thread that emits, without waiting for the
    // controller's event loop. These slots therefore reach the record through m_shared and leave
    // the reload itself to the tick.
    connect(p.deviceServer.get(), &DeviceServer::download, this, &RuntimeController::slotDownload, Qt::DirectConnection);
    connect(p.deviceServer.get(), &DeviceServer::downloadProg3, this, &RuntimeController::slotDownloadProg3,
            Qt::DirectConnection);
    connect(p.deviceServer.get(), &DeviceServer::loadParameter, this, &RuntimeController::slotLoadParameter,
            Qt::DirectConnection);
}

// The record holds the pointer under another type; the cast holds because createUserServers stores
// a UserServer there.
UserServer *RuntimeController::userServer() const
{
    return d ? static_cast<UserServer *>(d->userServer) : nullptr;
}

DeviceDataHandler *RuntimeController::deviceHandler() const
{
    return d ? d->deviceHandler.get() : nullptr;
}

Modbus2FileServer *RuntimeController::fileServer() const
{
    return d ? d->fileServer.get() : nullptr;
}

UserDataHandler *RuntimeController::userDataHandler() const
{
    return d ? d->userDataHandler.get() : nullptr;
}

DeviceServer *RuntimeController::deviceServer() const
{
    return d ? d->deviceServer.get() : nullptr;
}

Modbus2LocalServer *RuntimeController::toolLocalServer() const
{
    return d ? d->toolLocalServer.get() : nullptr;
}

Modbus2TcpServer *RuntimeController::tcpServer(int number) const
{
    if (!d)
        return nullptr;
    return number == 1 ? d->tcpServer1.get() : number == 2 ? d->tcpServer2.get() : nullptr;
}

// Serial ports count from 0, while tcpServer counts from 1. Any other number gives null, which the
// open and close slots test.
Modbus2RtuServer *RuntimeController::rtuServer(int portNumber) const
{
    if (!d)
        return nullptr;
    return portNumber == 0 ? d->rtuServer0.get() : portNumber == 1 ? d->rtuServer1.get() : nullptr;
}

// The same handler object serves all three servers, in the order of the calls. The servers get a
// plain pointer; the record keeps the ownership.
void RuntimeController::addToolHandler(Modbus2ServerHandler *handler)
{
    if (!d || !handler)
        return;
    d->toolLocalServer->addHandler(handler);
    d->tcpServer1->addHandler(handler);
    d->tcpServer2->addHandler(handler);
}

void RuntimeController::addRtuHandler(Modbus2ServerHandler *handler)
{
    if (!d || !handler)
        return;
    d->rtuServer0->addHandler(handler);
    d->rtuServer1->addHandler(handler);
}

// Takes the device port as given to listenServer, not the bound one; 0 when nothing listens for
// it.
int RuntimeController::boundPort(int port) const
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    if (!shared)
        return 0;
    QMutexLocker lock(&shared->portLock);
    return shared->boundPorts.value(port, 0);
}

// Ties each account to the folder it is registered with in startToolServers. Two of them share the
// data directory, and the value recorder has its own folder below the documents directory.
QList<RuntimeController::FileServiceAccount> RuntimeController::fileServiceAccounts()
{
    const FileStorage *storage = FileStorage::instance();
    return {
        {DeviceCredentials::fileServiceUser(), DeviceCredentials::fileServicePassword(), storage->dataDir()},
        {DeviceCredentials::valueRecorderUser(), DeviceCredentials::valueRecorderPassword(),
         storage->documentsDir() + QLatin1String("/ValueRecorder")},
        {QStringLiteral("ZEBtmp"), DeviceCredentials::tmpPassword(), storage->dataDir()},
    };
}

// Points into the controller's record, so it is valid only until the controller is destroyed. The
// ring does its own locking.
RecorderRingBuffer *RuntimeController::recorderRing() const
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? &shared->recorderRing : nullptr;
}

RecorderTrendBuffer *RuntimeController::recorderTrend() const
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    return shared ? &shared->recorderTrend : nullptr;
}

CycleMeasure *RuntimeController::cycleMeasure() const
{
    return d ? &d->cycleMeasure : nullptr;
}

WatchdogClient *RuntimeController::watchdogClient() const
{
    return d ? &d->watchdogClient : nullptr;
}

FunctionblockLibraries *RuntimeController::blockLibraries() const
{
    return d ? d->blockLibraries : nullptr;
}

ExtensionLibraries *RuntimeController::extensionLibraries() const
{
    return d ? &d->extensions : nullptr;
}

// The old program file goes at once, while the delivered engineering is taken in later, when the
// tick has stopped the blocks and reloads.
void RuntimeController::slotDownload()
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    if (!shared)
        return;
    prog3RemoveProgramFile();
    shared->stopRequest = true;
}

// Asks for the reload only when the generator file was installed. The blocks aren't stopped for
// it: the tick reads the new program data at the start of a cycle.
void RuntimeController::slotDownloadProg3()
{
    RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire);
    if (shared && prog3InstallGeneratorFile())
        shared->programReloadPending = true;
}

Prog3Data *RuntimeController::programData() const
{
    return d ? static_cast<Prog3Data *>(d->programData) : nullptr;
}

// Only leaves a request; the tick reads the file under the engine lock after the block run, so
// blocks don't see parameters change halfway through a cycle.
void RuntimeController::slotLoadParameter()
{
    if (RuntimeControllerPrivate *shared = m_shared.load(std::memory_order_acquire))
        shared->parameterLoadPending = true;
}

void RuntimeController::slotMouseSim(bool down, int x, int y)
{
    emit mouseSim(down, x, y);
}

void RuntimeController::slotKeySim(int mask)
{
    // Called from the display's GUI thread: the binding stores it atomically.
    HardwareClient::instance()->setKeyMask(mask);
    emit keySim(mask);
}

void RuntimeController::slotTcpDisconnected()
{
    Security *security = Security::instance();
    security->logout(QString());
    security->clearChallengePassed();
}

void RuntimeController::slotOpenRtuPort(int portNumber, QString connectionString, int deviceAddress)
{
    Modbus2RtuServer *server = rtuServer(portNumber);
    if (!server) {
        qDebug() << "slotOpenRtuPort" << portNumber << "false";
        return;
    }
    const QString key = portNumber == 0 ? QStringLiteral("RtuResponseIdleTimeBaseXc3")
                                        : QStringLiteral("RtuResponseIdleTimeBaseXc4");
    const QString text = ZebCommonLib::confString(QStringLiteral("Settings"), key, QStringLiteral("38400")).trimmed();
    bool ok = false;
    // "19200" is used as it stands, while "abc", "0" and "-5" all give 38400.
    int base = text.toInt(&ok, 10);
    // Read as 0 it would keep the base of an earlier open without a word.
    if (!ok || base <= 0) {
        qDebug().noquote() << QStringLiteral("### Settings/%1 \"%2\" is no positive whole number: 38400").arg(key, text);
        base = 38400;
    }
    server->setIdleTimeBase(base);
    const bool opened = server->open(connectionString);
    // Set even when the port didn't open; the failure is only logged.
    server->setAddress(deviceAddress);
    if (!opened)
        qDebug() << "slotOpenRtuPort" << portNumber << "false";
}

void RuntimeController::slotCloseRtuPort(int portNumber)
{
    if (Modbus2RtuServer *server = rtuServer(portNumber))
        server->close();
}
