#include "runtimecontroller.h"

#include "runtimecontroller_p.h"

#include "blockengine.h"
#include "blockmessage.h"
#include "devicecredentials.h"
#include "errormessages.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "hardwareclient.h"
#include "qoxlocalports.h"
#include "runtimelog.h"
#include "simulationports.h"
#include "threadobject.h"
#include "zebcommonlib.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QtDebug>

namespace {

qint64 wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// "RuntimeCycleTime" of DebugFeatures: 2..2000 ms, 100 when absent. A value
// that is no whole number counts as absent: read as 0 it would run the
// blocks every 2 ms.
int configuredCycleTime()
{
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

} // namespace

RuntimeController::RuntimeController(QObject *parent)
    : QObject(parent)
{
}

RuntimeController::~RuntimeController()
{
    if (!d)
        return;
    // The separately created objects first, then the record's members in
    // the reverse order of their construction.
    delete d->hmiServer;
    delete d->fieldbusClient;
    delete d->runtimeData;
    delete d->blockLibraries;
    delete d->userServer;
    delete d->programData;
    {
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
    // The listen helper logs from step 7 on: connected before that, not in
    // step 14, so those lines reach the tool's log as well.
    RuntimeLog::connectAppendLogFile(this);
    // 2. Security::load and WatchdogClient::init come with their parts.
    d->usbImportDone = false;
    // 3. The runtime data comes with its part.
    // 4.
    resetHardwareOutputs();
    // 5.
    setState(StateBuilding);
    // 6.-9. Program data, user server, the tool, file, RTU and HMI servers
    // and the fieldbus client come with their parts; their servers listen
    // through listenServer, and the fieldbus start waits only for a client
    // that exists.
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
    // 13.
    d->extensions.loadExtensions();
    // 14. See step 1. 15. comes with the cycle measurement.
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
    return d ? d->state.load() : StateCreated;
}

void RuntimeController::setState(int state)
{
    d->state = state;
    // The runtime data publishes it once it exists (RuntimeData::setState).
}

void RuntimeController::initRuntime()
{
    if (!d)
        return;
    // A server that cannot listen must not make the device start from the
    // default engineering (the other servers still serve it): its error
    // joins the list only after that decision.
    for (const QString &text : qAsConst(d->pendingListenErrors))
        ErrorMessages::instance()->append(text);
    d->pendingListenErrors.clear();
}

void RuntimeController::startRuntime()
{
}

void RuntimeController::tick()
{
}

void RuntimeController::setCycleTime(int ms)
{
    if (!d || ms == d->cycleTime)
        return;
    d->cycleTime = ms;
    const qint64 next = wallClockMs() + ms;
    d->nextDeadline = next;
    d->lastTick = next;
}

int RuntimeController::cycleTime() const
{
    return d ? d->cycleTime.load() : 0;
}

void RuntimeController::setRunLimit(int ms)
{
    if (d)
        d->runLimit = ms;
}

int RuntimeController::runLimit() const
{
    return d ? d->runLimit.load() : 0;
}

void RuntimeController::setRunning(bool running)
{
    if (d)
        d->running = running;
}

bool RuntimeController::isRunning() const
{
    return d && d->running;
}

qint64 RuntimeController::runTime() const
{
    return d ? d->runTime.load() : 0;
}

void RuntimeController::connectHmi(QObject *window)
{
    if (!d || !window || !d->deviceHandler)
        return;
    // DeviceDataHandler::connectHmi comes with the device handler.
}

void RuntimeController::registerBlock(void *instance, BlockRequest *request)
{
    if (!d || !request || request->length <= 0)
        return;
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
    case 6:
    case 7:
        // UserServer::registerBlock (key 0, or the second word for 6 and 7)
        // comes with the user server.
        break;
    case 8:
    case 15:
    case 19:
        // Prog3Data::registerBlock comes with the program data.
        break;
    default:
        break;
    }
}

void RuntimeController::runtimeRegisterBlock(void *controller, void *instance, BlockRequest *request)
{
    static_cast<RuntimeController *>(controller)->registerBlock(instance, request);
}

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
    rntmSetTestInstanceSize(libraries->maxInstanceSize());
    rntmSetLibraryAddresses();
    return result;
}

void RuntimeController::resetHardwareOutputs()
{
    HardwareClient *hardware = HardwareClient::instance();
    hardware->setLed(0, 1);
    hardware->setLed(1, 0);
    for (int relay = 0; relay < 4; ++relay)
        hardware->setRelay(relay, 0);
}

int RuntimeController::listenServer(QTcpServer *server, int port)
{
    if (!d || !server)
        return -1;
    const QString address = SimulationPorts::listenAddress();
    const QHostAddress host(address);
    int listenPort = SimulationPorts::listenPort(port);
    bool ok = server->listen(host, quint16(listenPort));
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
        d->pendingListenErrors << tr("Port %1 kann nicht geöffnet werden: %2").arg(listenPort).arg(error);
        return -1;
    }
    const int bound = server->serverPort();
    {
        QMutexLocker lock(&d->portLock);
        d->boundPorts.insert(port, bound);
    }
    QoxLocalPorts::publish(port, bound);
    return bound;
}

int RuntimeController::boundPort(int port) const
{
    if (!d)
        return 0;
    QMutexLocker lock(&d->portLock);
    return d->boundPorts.value(port, 0);
}

QList<RuntimeController::FileServiceAccount> RuntimeController::fileServiceAccounts()
{
    const FileStorage *storage = FileStorage::instance();
    return {
        {DeviceCredentials::fileServiceUser(), DeviceCredentials::fileServicePassword(), storage->dataDir()},
        {QStringLiteral("ValueRecorder"), DeviceCredentials::valueRecorderPassword(),
         storage->documentsDir() + QLatin1String("/ValueRecorder")},
        {QStringLiteral("ZEBtmp"), DeviceCredentials::tmpPassword(), storage->dataDir()},
    };
}

FunctionblockLibraries *RuntimeController::blockLibraries() const
{
    return d ? d->blockLibraries : nullptr;
}

ExtensionLibraries *RuntimeController::extensionLibraries() const
{
    return d ? &d->extensions : nullptr;
}

void RuntimeController::slotDownload()
{
    if (!d)
        return;
    // prog3RemoveProgramFile comes with the program data.
    d->stopRequest = true;
}

void RuntimeController::slotDownloadProg3()
{
    // prog3InstallGeneratorFile (and the reload request it may set) comes
    // with the program data.
}

void RuntimeController::slotLoadParameter()
{
    if (d)
        d->parameterLoadPending = true;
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
    // Security::logout and clearChallengePassed come with security.
}

void RuntimeController::slotOpenRtuPort(int portNumber, QString connectionString, int deviceAddress)
{
    Q_UNUSED(connectionString)
    Q_UNUSED(deviceAddress)
    // Ports 0 and 1 open RTU server 0 or 1, which come with the protocol
    // servers: until then no port opens.
    qDebug() << "slotOpenRtuPort" << portNumber << "false";
}

void RuntimeController::slotCloseRtuPort(int portNumber)
{
    Q_UNUSED(portNumber)
    // Modbus2RtuServer::close of server 0 or 1 comes with the RTU servers.
}
