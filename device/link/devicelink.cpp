/*
 * Gives the GUI one entry point to the connected device. Register reads, writes and short commands
 * go through the one client directly in the caller's thread, while transfers are queued to the
 * Background worker as a modal progress dialog runs. Both sides share that client's link, which
 * connectToDevice() and disconnectFromDevice() count so that it closes only with its last user or
 * by force. Requests to the worker are counted as they are sent, and slotDone() counts the
 * answers, so the dialog ends with its own transfer. The connection values from
 * communicationDialog() or setConnection() must be set before a connect or a transfer uses them.
 */
#include "devicelink.h"

#include "background.h"
#include "communicationdialog.h"
#include "devicecredentials.h"
#include "devicelinkclient.h"
#include "devicelinkregisters.h"
#include "modbus2data.h"
#include "progressdialog.h"
#include "qoxlocalports.h"
#include "qoxtranslator.h"
#include "simulationports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <climits>

// State shared by the facade's methods. The request counters have no lock: they belong to the
// facade's thread, where slotDone() is delivered too, so requests must be made from that thread.
struct DeviceLink::Private
{
    int unit = 1;
    int index = 0;
    int timeout = 3000;
    int target = 1;
    int port = 502;
    QString localServerName = QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid());
    QString address = QStringLiteral("127.0.0.1");
    DeviceLinkInfo info;
    bool lastDone = false;
    // Requests handed to the worker and done() signals back: the worker ends
    // each request with one done(), in order, so the count tells which
    // request a done() ends.
    quint64 requestsSent = 0;
    quint64 donesReceived = 0;
    // Number of the transfer whose dialog is running. Example: a background connect sends requests
    // 1 and 2, the transfer after it is number 3, and only the third done() reaches the dialog.
    quint64 transferRequest = 0;

    // Guards connectCount and the choice of transport: the GUI thread and
    // the worker connect and release the one link.
    QMutex linkMutex;
    // How many callers hold the link; 0 means closed. The transport is opened on the step from 0
    // to 1, and nested connects only raise the count.
    int connectCount = 0;
    DeviceLinkClient client;

    Background *background = nullptr;
    std::unique_ptr<ProgressDialog> progress;

    // Guards the device password: the worker reads and sets it too.
    mutable QMutex passwordMutex;
    QString devicePassword;
    // Key from connectionKey() for which devicePassword was remembered; devicePasswordFor() hands
    // the password out only on an equal key.
    QString passwordConnection;
    // Also guarded by passwordMutex, though it is called only after the lock is released.
    PasswordPrompt prompt;
};

namespace {

// Where a remembered device password may go: the target and the transport's
// address text.
QString connectionKey(int target, const QString &address, int port)
{
    // Goes through route(), so spellings that lead to the same transport give the same key: target
    // 3 with "com3" or "COM3" gives "3|COM3".
    return QString::number(target) + QLatin1Char('|') + DeviceLink::route(target, address, port).text;
}

// Overwrites the text before it is dropped, so it does not linger in its buffer.
void wipe(QString &text)
{
    text.fill(QLatin1Char(' '));
    text.clear();
}

// Packs the values in list order, one addShort() each, as the payload of a register write.
QByteArray words(const QList<int> &values)
{
    Modbus2Data data;
    for (int value : values)
        data.addShort(value);
    return data;
}

} // namespace

// Created on the first call and never deleted. The constructor builds a dialog and starts the
// worker, so the first call belongs in the GUI thread, after the application object exists; that
// thread becomes the facade's own.
DeviceLink *DeviceLink::globalInstance()
{
    static DeviceLink *instance = new DeviceLink;
    return instance;
}

bool DeviceLink::installTranslator(const QString &language)
{
    // Sources are UTF-8 already; only English has a catalogue.
    QoxTranslator::install(QStringLiteral("DeviceLink"), language, QoxTranslator::KeepCatalogue);
    return true;
}

void DeviceLink::log(const QString &text)
{
    // Logging is optional: without an application object or without an appendLogFile(QString)
    // method on it, the text is dropped. From another thread the call is queued to the
    // application's thread.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfMethod("appendLogFile(QString)") >= 0)
        QMetaObject::invokeMethod(app, "appendLogFile", Qt::AutoConnection, Q_ARG(QString, text));
}

DeviceLink::DeviceLink(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->progress.reset(new ProgressDialog);
    d->background = new Background(this);

    log(QStringLiteral("DeviceLink::DeviceLink p->background->start ()"));
    d->background->start(QThread::InheritPriority, QString());
    // No key state to ask here: the worker's confirmation is always awaited.
    log(QStringLiteral("DeviceLink::DeviceLink p->background->waitConfirm (1000)"));
    d->background->waitConfirm(1000);
    log(QStringLiteral("done"));

    // Before the first queued call that carries one: unregistered, the page
    // procedures would never run and the dialog would wait for ever.
    qRegisterMetaType<QIntList>("QIntList");

    Background *worker = d->background;
    ProgressDialog *progress = d->progress.get();
    // Queued for the requests, so that emitting returns at once and the worker handles them in the
    // order sent. runTransfer() relies on this to count a request and open the dialog before the
    // answer is handled.
    const auto queued = Qt::QueuedConnection;
    // The overloads are told apart by the signature text alone. A wrong signature still compiles
    // and shows only as a warning at run time, so signal, slot and these strings must change
    // together.
    connect(this, SIGNAL(signalLogin(QString,QString)), worker, SLOT(login(QString,QString)), queued);
    connect(this, SIGNAL(signalLogout()), worker, SLOT(logout()), queued);
    connect(this, SIGNAL(signalConnect(QString,int,int)), worker, SLOT(connectToHost(QString,int,int)), queued);
    connect(this, SIGNAL(signalDisconnect()), worker, SLOT(disconnectFromHost()), queued);
    connect(this, SIGNAL(signalPut(QString,QString)), worker, SLOT(put(QString,QString)), queued);
    connect(this, SIGNAL(signalGet(QString,QString,int)), worker, SLOT(get(QString,QString,int)), queued);
    connect(this, SIGNAL(signalPut(QString,int,int,QString,QString,QString,QString,int)), worker,
            SLOT(put(QString,int,int,QString,QString,QString,QString,int)), queued);
    connect(this, SIGNAL(signalPut(QString,int,int,QString,QString,QStringList,QStringList,int)), worker,
            SLOT(put(QString,int,int,QString,QString,QStringList,QStringList,int)), queued);
    connect(this, SIGNAL(signalPut(QString,int,int,QByteArray)), worker,
            SLOT(put(QString,int,int,QByteArray)), queued);
    connect(this, SIGNAL(signalPutFtp(QStringList)), worker, SLOT(putFtp(QStringList)), queued);
    connect(this, SIGNAL(signalGet(QString,int,int,QString,QString,QString,QString,int)), worker,
            SLOT(get(QString,int,int,QString,QString,QString,QString,int)), queued);
    connect(this, SIGNAL(signalGet(QString,int,int,QString,QString,QStringList,QStringList,int)), worker,
            SLOT(get(QString,int,int,QString,QString,QStringList,QStringList,int)), queued);
    connect(this, SIGNAL(signalList(QString,int,int,QString,QString,QString)), worker,
            SLOT(list(QString,int,int,QString,QString,QString)), queued);

    // Queued as well, because widgets may be touched only in their own thread and these signals
    // come from the worker.
    connect(worker, &Background::progressStep, progress, &ProgressDialog::slotProgressStep, queued);
    connect(worker, &Background::progressRange, progress, &ProgressDialog::slotProgressRange, queued);
    connect(worker, &Background::progressValue, progress, &ProgressDialog::slotProgressValue, queued);
    connect(worker, &Background::progressText, progress, &ProgressDialog::slotProgressText, queued);
    connect(worker, &Background::progressSuccess, progress, &ProgressDialog::slotProgressSuccess, queued);
    connect(worker, &Background::progressError, progress, &ProgressDialog::slotProgressError, queued);
    connect(worker, &Background::progressSetAutoClose, progress, &ProgressDialog::slotSetAutoClose, queued);
    // The dialog hears only the done() of its own transfer (slotDone).
    connect(worker, &Background::done, this, &DeviceLink::slotDone, queued);
}

DeviceLink::~DeviceLink() = default;

// Only target 3 can be serial: "/dev/ttyUSB0" is used as it stands and "com3" becomes "COM3". Any
// other address, and every address with another target, becomes a network address that includes
// the port.
DeviceLink::Route DeviceLink::route(int target, const QString &address, int port)
{
    Route route;
    if (target == 3 && address.startsWith(QLatin1Char('/'))) {
        route.serial = true;
        route.text = address;
    } else if (target == 3 && address.toUpper().startsWith(QLatin1String("COM"))) {
        route.serial = true;
        route.text = address.toUpper();
    } else {
        route.text = Modbus2Client::deviceAddress(address, port);
    }
    return route;
}

// The ports connectToDevice() tries, in this order. Indexes 0 and 1 are the simulations and ignore
// the port argument; any other index yields just that port.
QList<int> DeviceLink::candidatePorts(int index, int port)
{
    if (index == 0) {
        // The simulation inside this tool says where it listens.
        const int bound = QoxLocalPorts::bound(502);
        return bound > 0 ? QList<int>{bound} : SimulationPorts::clientPorts(502);
    }
    if (index == 1)
        return SimulationPorts::clientPorts(512);
    return {port};
}

bool DeviceLink::communicationDialog(QWidget *parent)
{
    CommunicationDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Locked only after the dialog has closed, so the worker can still connect and release while
    // the user is choosing. A link that is already open is not reopened: the new values count from
    // the next connect that starts at a count of 0.
    QMutexLocker lock(&d->linkMutex);
    d->index = dialog.index();
    d->target = dialog.target();
    d->address = dialog.address();
    // The simulations' ports move with the configured offset; a device on
    // the network keeps 502.
    if (d->index == 0)
        d->port = SimulationPorts::listenPort(502);
    else if (d->index == 1)
        d->port = SimulationPorts::listenPort(512);
    else
        d->port = 502;
    return true;
}

int DeviceLink::index() const
{
    return d->index;
}

int DeviceLink::target() const
{
    return d->target;
}

int DeviceLink::port() const
{
    return d->port;
}

QString DeviceLink::address() const
{
    return d->address;
}

void DeviceLink::setConnection(int target, const QString &address, int port)
{
    // All three values change under one lock, so a connectToDevice() in the worker cannot combine
    // an old address with a new target.
    QMutexLocker lock(&d->linkMutex);
    d->target = target;
    d->address = address;
    d->port = port;
}

void DeviceLink::setPasswordPrompt(const PasswordPrompt &prompt)
{
    QMutexLocker lock(&d->passwordMutex);
    d->prompt = prompt;
}

void DeviceLink::rememberDevicePassword(const QString &password)
{
    // The connection is copied and linkMutex released before the other overload takes
    // passwordMutex. The two locks are thus not nested here, which rules out a deadlock through a
    // different locking order.
    int target = 0;
    int port = 0;
    QString address;
    {
        QMutexLocker lock(&d->linkMutex);
        target = d->target;
        address = d->address;
        port = d->port;
    }
    rememberDevicePassword(target, address, port, password);
}

void DeviceLink::rememberDevicePassword(int target, const QString &address, int port, const QString &password)
{
    QMutexLocker lock(&d->passwordMutex);
    // The previous password is overwritten before the new one replaces it.
    wipe(d->devicePassword);
    d->devicePassword = password;
    d->passwordConnection = connectionKey(target, address, port);
}

QString DeviceLink::rememberedDevicePassword() const
{
    QMutexLocker lock(&d->passwordMutex);
    return d->devicePassword;
}

QString DeviceLink::devicePasswordFor(int target, const QString &address, int port) const
{
    QMutexLocker lock(&d->passwordMutex);
    // Another target, address or port gets an empty string, so a password is not offered to a
    // device it was not remembered for.
    return d->passwordConnection == connectionKey(target, address, port) ? d->devicePassword : QString();
}

void DeviceLink::forgetDevicePassword()
{
    QMutexLocker lock(&d->passwordMutex);
    wipe(d->devicePassword);
    // The cleared key matches no connection, since every key from connectionKey() contains a '|'.
    d->passwordConnection.clear();
}

// The worker waits while the user answers; the facade's thread runs the
// transfer's progress dialog meanwhile, so its event loop is free for it.
bool DeviceLink::askDevicePassword(QString &password)
{
    // The prompt is copied under the lock and called without it. It may run for as long as the
    // user needs, and it could call rememberDevicePassword(), which would deadlock on the same
    // mutex.
    PasswordPrompt prompt;
    {
        QMutexLocker lock(&d->passwordMutex);
        prompt = d->prompt;
    }
    if (!prompt)
        return false;
    bool ok = false;
    // In the facade's own thread the prompt is called directly, since a blocking queued call to
    // the same thread would wait for itself. From the worker the call blocks until the prompt has
    // returned, which is why the lambda may capture ok and password by reference.
    if (QThread::currentThread() == thread())
        ok = prompt(password);
    else
        QMetaObject::invokeMethod(this, [&] { ok = prompt(password); }, Qt::BlockingQueuedConnection);
    return ok;
}

// Every successful call must be matched by one disconnectFromDevice(false). The lock is held
// during the attempts, so a second thread waits and then shares the link that was opened.
bool DeviceLink::connectToDevice()
{
    QMutexLocker lock(&d->linkMutex);
    if (d->connectCount > 0) {
        ++d->connectCount;
        return true;
    }
    bool ok = false;
    for (int port : candidatePorts(d->index, d->port)) {
        const Route way = route(d->target, d->address, port);
        ok = d->client.connectTransport(way.serial ? DeviceLinkClient::Rtu : DeviceLinkClient::Tcp, way.text, 1000);
        // A serial route does not depend on the port, so trying further candidates would only
        // repeat the same attempt.
        if (ok || way.serial)
            break;
    }
    if (ok)
        d->connectCount = 1;
    return ok;
}

bool DeviceLink::disconnectFromDevice(bool force)
{
    QMutexLocker lock(&d->linkMutex);
    // With a count of 2 the link stays open and the count drops to 1; with 1 or 0 it is closed.
    // force closes it whatever the count, also for the other holders.
    if (d->connectCount < 2 || force) {
        d->client.disconnectFromDevice();
        d->connectCount = 0;
    } else {
        --d->connectCount;
    }
    return true;
}

Modbus2Client *DeviceLink::modbusClient() const
{
    // The client remains part of the facade, so the pointer must not be deleted or outlive it.
    return &d->client;
}

ProgressDialog *DeviceLink::progressDialog() const
{
    return d->progress.get();
}

Background *DeviceLink::background() const
{
    return d->background;
}

// ---- register access

// The link client refuses a request on a link that is not open, in the same
// step as the request.
bool DeviceLink::write(int address, const QByteArray &data)
{
    return d->client.write(d->unit, address, data, d->timeout);
}

bool DeviceLink::read(int address, int count, QByteArray &data)
{
    Modbus2Data answer;
    const bool ok = d->client.read(d->unit, address, count, answer, d->timeout);
    // data is replaced even when the read fails, so callers must check the result before using it.
    data = answer;
    return ok;
}

bool DeviceLink::readWrite(int readAddress, int readCount, QByteArray &readData, int writeAddress,
                           QByteArray &writeData)
{
    Modbus2Data answer;
    const bool ok = d->client.readWrite(d->unit, readAddress, readCount, answer, writeAddress,
                                        writeData, d->timeout);
    // As in read(), the output is replaced on failure too.
    readData = answer;
    return ok;
}

// ---- device commands

bool DeviceLink::deviceCommand(const QList<int> &command)
{
    // Writes the command and reads one register back from the same address in one request. The
    // register's value is not passed on: the result only says whether the request succeeded. The
    // link must already be open, which also holds for the start, stop, page and load measure
    // methods built on this.
    Modbus2Data answer;
    return d->client.readWrite(1, MadrDeviceCommand, 1, answer, MadrDeviceCommand, words(command), 1000);
}

bool DeviceLink::reboot()
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(nullptr, tr("Restart"), tr("Gerät neu starten?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Declining is not a failure, so the caller gets true although nothing was sent.
    if (answer != QMessageBox::Yes)
        return true;
    if (!connectToDevice())
        return false;
    const bool ok = d->client.write(d->unit, MadrDeviceCommand, words({DrcmdReboot, 0}), d->timeout);
    // Gives back the hold taken above whether or not the write succeeded; otherwise the count
    // would never return to 0.
    disconnectFromDevice(false);
    return ok;
}

bool DeviceLink::reload()
{
    if (!connectToDevice())
        return false;
    const bool ok = d->client.write(d->unit, MadrDeviceCommand, words({DrcmdReload, 0}), d->timeout);
    disconnectFromDevice(false);
    return ok;
}

bool DeviceLink::startVM480()
{
    return deviceCommand({DrcmdEngStart});
}

bool DeviceLink::stopVM480()
{
    return deviceCommand({DrcmdEngStop});
}

bool DeviceLink::startPageVM480(int page)
{
    QElapsedTimer clock;
    clock.start();
    // The time is logged only for a successful request and covers that single exchange.
    const bool ok = deviceCommand({DrcmdEngChangeActive, page});
    if (ok)
        qDebug() << "DeviceLink::startPageVM480" << clock.elapsed();
    return ok;
}

bool DeviceLink::loadMeasureEnable(bool enable)
{
    return deviceCommand({enable ? DrcmdLoadMeasureEnable : DrcmdLoadMeasureDisable});
}

bool DeviceLink::resetMeasureVM480()
{
    // The second register is written only if the first write succeeded, so a failure can leave
    // just the first one reset.
    if (!d->client.write(1, MadrLoadMeasure1, words({0}), 1000))
        return false;
    return d->client.write(1, MadrLoadMeasure2, words({0}), 1000);
}

bool DeviceLink::isBusy()
{
    Modbus2Data answer;
    // A failed request also returns false, so false alone does not prove that the device is idle.
    if (!d->client.readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest, words({FscmdBusy}), 1000))
        return false;
    return answer.getShort(0) != 0;
}

bool DeviceLink::removeAllFiles()
{
    if (!connectToDevice())
        return false;
    Modbus2Data answer;
    // Success means that the request was answered; the content of the answer is not evaluated.
    const bool ok = d->client.readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                        words({FscmdRemove}), 1000);
    disconnectFromDevice(false);
    return ok;
}

// ---- device information

bool DeviceLink::loadDeviceInfo()
{
    if (!connectToDevice())
        return false;
    // Load measuring is switched off around the read and on again afterwards, also when the read
    // failed. The results of both commands are ignored.
    loadMeasureEnable(false);
    Modbus2Data data;
    // decode() runs only after a successful read, so a failed read leaves the earlier information
    // untouched.
    const bool ok = d->client.read(d->unit, MadrDeviceInfoArea, DeviceInfoRegisters, data, d->timeout)
                    && d->info.decode(data);
    loadMeasureEnable(true);
    disconnectFromDevice(false);
    return ok;
}

DeviceLinkInfo *DeviceLink::deviceInfo()
{
    return &d->info;
}

int DeviceLink::freeDiskSpace()
{
    // This hold keeps the link open across the nested connect in loadDeviceInfo(): starting from a
    // closed link, the count goes 1, 2, 1, 0.
    if (!connectToDevice())
        return 0;
    const bool ok = loadDeviceInfo();
    disconnectFromDevice(false);
    // 0 can mean a full device as well as a failed connect or read.
    return ok ? d->info.freeSpace : 0;
}

// ---- worker requests

bool DeviceLink::connectToDeviceBackground()
{
    // The worker first drops its old connection, then connects with the current values. The return
    // value says only that the requests were queued, not that a connection exists.
    emit signalDisconnect();
    emit signalConnect(d->address, d->port, d->target);
    // Two signals mean two done() answers. Counting only one would let the dialog of a later
    // transfer end too early.
    d->requestsSent += 2;
    return true;
}

bool DeviceLink::disconnectFromDeviceBackground()
{
    emit signalDisconnect();
    ++d->requestsSent;
    return true;
}

bool DeviceLink::login(const QString &user, const QString &password)
{
    const bool valid = d->client.isValid();
    if (valid) {
        emit signalLogin(user, password);
        // Counted only when the signal was really sent. A count without a request would never get
        // its done(), and later transfers would wait for a number that is not reached.
        ++d->requestsSent;
    }
    return valid;
}

bool DeviceLink::logout()
{
    const bool valid = d->client.isValid();
    if (valid) {
        emit signalLogout();
        ++d->requestsSent;
    }
    return valid;
}

void DeviceLink::setDebugSize(int byteCount)
{
    // A direct call in the caller's thread, not a queued request: it produces no done() and must
    // not be counted.
    d->background->setDebugSize(byteCount);
}

void DeviceLink::setOnlineSize(int byteCount)
{
    d->background->setOnlineSize(byteCount);
}

QByteArray DeviceLink::debugData()
{
    return d->background->debugData();
}

QByteArray DeviceLink::onlineData()
{
    return d->background->onlineData();
}

// Runs one worker request behind the modal dialog and returns the dialog's result. A negative
// range leaves the progress range unset for transfers of unknown size. The request must send
// exactly one queued call, because exactly one is counted here.
bool DeviceLink::runTransfer(qint64 range, const std::function<void()> &request)
{
    ProgressDialog *progress = d->progress.get();
    progress->clear();
    // The dialog takes int values, so larger sums are cut: 3221225472 bytes become 2147483647.
    if (range >= 0)
        progress->slotProgressRange(0, int(qMin<qint64>(range, INT_MAX)));
    // Without its thread nobody would ever close the dialog.
    QThread *thread = d->background->QObject::thread();
    if (!thread || thread == QThread::currentThread() || !thread->isRunning())
        return false;
    // Counting after sending is fine: even if the worker finishes at once, its done() is queued to
    // this thread and is handled only when exec() runs the event loop.
    request();
    d->transferRequest = ++d->requestsSent;
    // If the dialog closes before the worker is finished, the late done() still arrives and is
    // counted in slotDone(), which keeps the numbering right for the next transfer.
    progress->exec();
    return progress->communicationResult();
}

bool DeviceLink::put(const QString &localFile, const QString &serverFile, int reload)
{
    // The file size in bytes is the progress range, matching the byte counts of progressStep(). A
    // file that does not exist counts as 0.
    return runTransfer(QFileInfo(localFile).size(), [&] {
        emit signalPut(d->address, d->port, d->target, DeviceCredentials::fileServiceUser(),
                       DeviceCredentials::fileServicePassword(), localFile, serverFile, reload);
    });
}

bool DeviceLink::put(const QStringList &localFiles, const QStringList &serverFiles, int reload)
{
    qint64 sum = 0;
    for (const QString &file : localFiles)
        sum += QFileInfo(file).size();
    return runTransfer(sum, [&] {
        emit signalPut(d->address, d->port, d->target, DeviceCredentials::fileServiceUser(),
                       DeviceCredentials::fileServicePassword(), localFiles, serverFiles, reload);
    });
}

bool DeviceLink::get(const QString &serverFile, const QString &localFile, int activePage)
{
    // The size of the file on the device is not known here, so no range is set.
    return runTransfer(-1, [&] {
        emit signalGet(d->address, d->port, d->target, DeviceCredentials::fileServiceUser(),
                       DeviceCredentials::fileServicePassword(), serverFile, localFile, activePage);
    });
}

bool DeviceLink::get(const QStringList &serverFiles, const QStringList &localFiles, int activePage)
{
    return runTransfer(-1, [&] {
        emit signalGet(d->address, d->port, d->target, DeviceCredentials::fileServiceUser(),
                       DeviceCredentials::fileServicePassword(), serverFiles, localFiles, activePage);
    });
}

bool DeviceLink::list()
{
    // Returns only success or failure; the entries found are fetched afterwards with
    // fileEntryList().
    return runTransfer(-1, [&] {
        emit signalList(d->address, d->port, d->target, DeviceCredentials::fileServiceUser(),
                        DeviceCredentials::fileServicePassword(), QStringLiteral("ValueRecorder"));
    });
}

QList<Modbus2FileEntry> DeviceLink::fileEntryList() const
{
    return d->background->fileEntryList();
}

bool DeviceLink::runWorkerSlot(const char *slot, const QString &filePath)
{
    return runTransfer(-1, [&] {
        // The slot is looked up by name at run time, so it must be a slot of Background taking a
        // QString, two ints and a QString in this order.
        QMetaObject::invokeMethod(d->background, slot, Qt::QueuedConnection, Q_ARG(QString, d->address),
                                  Q_ARG(int, d->port), Q_ARG(int, d->target), Q_ARG(QString, filePath));
    });
}

bool DeviceLink::putUpdateVM480(const QString &filePath)
{
    const QString lower = filePath.toLower();
    // The file extension decides which update runs, regardless of case: "X.RBF" goes to the FPGA
    // update.
    const bool fpga = lower.endsWith(QLatin1String(".rbf")) || lower.endsWith(QLatin1String(".pld"));
    return runWorkerSlot(fpga ? "putUpdateVM480FPGA" : "putUpdateVM480", filePath);
}

bool DeviceLink::putUpdateQ5(const QString &filePath)
{
    return runWorkerSlot("putUpdateQ5", filePath);
}

bool DeviceLink::put(const QStringList &localFiles, const QStringList &serverFiles,
                     const QList<int> &removePages, int activePage)
{
    qint64 sum = 0;
    for (const QString &file : localFiles)
        sum += QFileInfo(file).size();
    return runTransfer(sum, [&] {
        // The argument types select the overload among the worker's put() slots. The list of pages
        // must be passed under the name QIntList, as the slot declares it and the constructor
        // registers it.
        QMetaObject::invokeMethod(d->background, "put", Qt::QueuedConnection, Q_ARG(QString, d->address),
                                  Q_ARG(int, d->port), Q_ARG(int, d->target),
                                  Q_ARG(QStringList, localFiles), Q_ARG(QStringList, serverFiles),
                                  Q_ARG(QIntList, removePages), Q_ARG(int, activePage));
    });
}

bool DeviceLink::put(const QByteArray &data)
{
    return runTransfer(data.size(), [&] { emit signalPut(d->address, d->port, d->target, data); });
}

bool DeviceLink::removePagesVM480(const QList<int> &pages, const QString &filePath)
{
    return runTransfer(-1, [&] {
        QMetaObject::invokeMethod(d->background, "removePagesVM480", Qt::QueuedConnection,
                                  Q_ARG(QString, d->address), Q_ARG(int, d->port), Q_ARG(int, d->target),
                                  Q_ARG(QIntList, pages), Q_ARG(QString, filePath));
    });
}

bool DeviceLink::putFtp(const QStringList &commands)
{
    return runTransfer(-1, [&] { emit signalPutFtp(commands); });
}

bool DeviceLink::putUpdateFtp(const QString &localFile, const QString &serverFile)
{
    // A separator or line break would change the script's lines.
    for (const QString &field : {d->address, localFile, serverFile})
        if (field.contains(QLatin1Char('|')) || field.contains(QLatin1Char('\r'))
            || field.contains(QLatin1Char('\n')))
            return false;
    // The lines run in order: log in before changing directory, and change directory before the
    // upload, so that serverFile ends up in ZEB/data. The credentials are trimmed because
    // surrounding white space would otherwise become part of the fields.
    const QStringList commands{
        QStringLiteral("connectToHost|%1").arg(d->address),
        QStringLiteral("login|%1|%2").arg(DeviceCredentials::ftpUser().trimmed(),
                                          DeviceCredentials::ftpPassword().trimmed()),
        QStringLiteral("cd|ZEB"),
        QStringLiteral("cd|data"),
        QStringLiteral("put|%1|%2").arg(localFile, serverFile),
        QStringLiteral("close")};
    return putFtp(commands);
}

bool DeviceLink::versionAtLeast(const QString &version, const QString &minimum)
{
    const QStringList have = version.split(QLatin1Char('.'));
    const QStringList need = minimum.split(QLatin1Char('.'));
    for (int i = 0; i < qMax(have.size(), need.size()); ++i) {
        bool ok = true;
        const qlonglong a = i < have.size() ? have.at(i).toLongLong(&ok) : 0;
        // A part that is not a number, including the single empty part of an empty version, counts
        // as too old.
        if (!ok)
            return false;
        const qlonglong b = i < need.size() ? need.at(i).toLongLong() : 0;
        if (a != b)
            return a > b;
    }
    return true;
}

bool DeviceLink::putUpdate(const QString &localFile, const QString &serverFile)
{
    d->progress->clear();
    if (loadDeviceInfo() && versionAtLeast(d->info.firmwareVersion, QStringLiteral("1.0.155.0")))
        return put(localFile, serverFile, 0);
    return putUpdateFtp(localFile, serverFile);
}

bool DeviceLink::getDirect(const QString &address, int port, int target, const QString &serverFile,
                           const QString &localFile, int activePage)
{
    // The link is held only for the switch-off command and released before the transfer. If it
    // cannot be opened, the transfer is attempted all the same.
    if (connectToDevice()) {
        loadMeasureEnable(false);
        disconnectFromDevice(false);
    }
    // Blocks the caller until the transfer ends; no progress dialog is involved and no request is
    // counted.
    const bool ok = d->background->directGet(address, port, target, serverFile, localFile, activePage);
    // Tried after a failed transfer as well, so that load measuring does not stay off because of
    // it.
    if (connectToDevice()) {
        loadMeasureEnable(true);
        disconnectFromDevice(false);
    }
    return ok;
}

bool DeviceLink::getVolumeInfo(Modbus2VolumeInfo &info)
{
    // The results of the two load measure commands are ignored; only the volume request decides
    // the return value.
    loadMeasureEnable(false);
    const bool ok = d->background->directVolumeInfo(d->address, d->port, d->target, info);
    loadMeasureEnable(true);
    return ok;
}

void DeviceLink::slotDone(bool success)
{
    d->lastDone = success;
    // A done() of an earlier request (a background connect, a transfer the
    // user cancelled) must not end the running transfer's dialog.
    if (++d->donesReceived == d->transferRequest)
        d->progress->slotDone(success);
}
