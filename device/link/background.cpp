/*
 * Carries out the device requests of a user interface in a worker thread: polling two register
 * areas, moving files, erasing and filling pages, updating firmware and running an FTP script. A
 * device request is a chain of blocking steps on one shared link, usually connect, log in,
 * transfer, log out and release; it reports by progress signals and closes with done(). A step
 * that fails has already reported and released, so its caller just returns. Polling results and
 * the file list are shared with other threads under one mutex. The FTP script alone runs on
 * signals.
 */
#include "background.h"

#include "devicecredentials.h"
#include "devicelink.h"
#include "devicelinkclient.h"
#include "devicelinkregisters.h"
#include "devicepassword.h"
#include "hexfile.h"
#include "modbus2client.h"
#include "modbus2data.h"
#include "qoxftp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

// One factor for all pauses of the process, shared by all Background objects. It is atomic because
// it may be set in one thread while a worker reads it in another.
std::atomic<double> g_timeScale{1.0};

constexpr int PollTimeout = 1000;
// Modbus allows at most 125 registers, 250 bytes, in one read request.
constexpr int MaxReadRegisters = 125;

// Rounds to the nearest whole millisecond: 300 at a scale of 0.01 gives 3, at 0.001 it gives 0.
// Where 0 would do harm, the caller has to set its own lower limit.
int scaled(int ms)
{
    return int(std::lround(ms * g_timeScale.load()));
}

// Builds a request from a list of numbers, each added as one short in the given order.
QByteArray words(std::initializer_list<int> values)
{
    Modbus2Data data;
    for (int value : values)
        data.addShort(value);
    return data;
}

} // namespace

// The state falls into four groups: the link with its file client, the polled data under the
// mutex, the progress step held back during a transfer, and the FTP script.
struct Background::Private
{
    // Given from outside and never deleted here, so it has to live as long as this object.
    DeviceLink *link = nullptr;
    QString address;
    int port = 502;
    int target = 1;
    Modbus2FileClient *fileClient = nullptr;
    int unit = 1;
    QTimer *cycleTimer = nullptr;

    // Guards the sizes, the buffers, the entries and the free space: the
    // facade reads and sets them from its own thread.
    mutable QMutex mutex;
    // Sizes in bytes; 0 switches the polling of that area off.
    int debugSize = 0;
    int onlineSize = 0;
    QByteArray debugBuffer;
    QByteArray onlineBuffer;
    QList<Modbus2FileEntry> entries;
    // The start value, 262144, holds until directVolumeInfo() has stored a figure from the device.
    // The page transfer measures its files against it.
    quint32 freeSpace = 0x40000;

    // While a file moves on the link (onLink): the thread it moves in, and
    // the bytes of its last answered fragment, not reported yet.
    std::atomic<QThread *> stepThread{nullptr};
    // Means something only while stepHeld is true. The two need no lock because a step is held
    // only in the thread noted in stepThread, and others are passed on at once.
    int heldStep = 0;
    bool stepHeld = false;

    // The user was asked for the device password in this transfer.
    bool passwordAsked = false;

    // The running FTP script, if any.
    QoxFtp *ftp = nullptr;
    // Created and removed together with ftp. A null pointer tells a late time-out that the script
    // is over.
    QTimer *ftpTimer = nullptr;
};

Background::Background(DeviceLink *link, QObject *parent)
    : ThreadObject(parent)
    , d(new Private)
{
    d->link = link;
    // The page procedures are called queued with a QIntList.
    qRegisterMetaType<QIntList>("QIntList");
    // A child, so that it moves into the worker thread with its owner.
    d->fileClient = new Modbus2FileClient(this);
    // Direct: a file moves in the link's thread (onLink), and its steps go
    // to the dialog from there.
    connect(d->fileClient, &Modbus2FileClient::progressStep, this, [this](int bytes) { reportStep(bytes); },
            Qt::DirectConnection);
}

Background::~Background() = default;

// A scale of zero, a negative one or NaN falls back to 1.0, so that no pause can vanish or turn
// negative by a bad setting.
void Background::setTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 1.0;
}

double Background::timeScale()
{
    return g_timeScale.load();
}

// Puts the calling thread to sleep. In the worker no event is handled meanwhile, so polling and
// queued requests wait too. The lower limit of 0 matters because a negative number would become a
// huge unsigned one.
void Background::pause(int ms)
{
    QThread::msleep(ulong(qMax(0, scaled(ms))));
}

// Body of the worker thread. It stays in exec(), where queued requests and timer ticks are handled
// one after the other, until the loop is told to quit.
void Background::run()
{
    confirm();
    // Created here and not in the constructor, so that the timer belongs to the worker thread and
    // ticks there.
    d->cycleTimer = new QTimer(this);
    // An interval of 0 would fire on every pass of the event loop, so a small time scale must not
    // round it down to that.
    d->cycleTimer->setInterval(qMax(1, scaled(300)));
    connect(d->cycleTimer, &QTimer::timeout, this, &Background::cycle);
    d->cycleTimer->start();
    exec();
    emit finished();
}

// ---- polling

void Background::pollArea(int address, int size, const int &currentSize, QByteArray &buffer)
{
    // Larger areas than one request may carry are read in pieces.
    const int registers = (size + 1) / 2;
    Modbus2Client *client = d->link->modbusClient();
    QByteArray answer;
    bool ok = true;
    // An odd size is rounded up to whole registers. 501 bytes are 251 registers, read as 125, 125
    // and 1. The first failed piece ends the loop, and what was read until then is not used.
    for (int offset = 0; offset < registers && ok; offset += MaxReadRegisters) {
        Modbus2Data part;
        const int count = qMin(MaxReadRegisters, registers - offset);
        ok = client->read(d->unit, address + offset, count, part, PollTimeout);
        answer.append(part);
    }
    // Locked only for handing over the result. Were the lock held during the requests, debugData()
    // and onlineData() would block their caller for as long as the device takes.
    QMutexLocker lock(&d->mutex);
    // A size set while the read ran has its own zero buffer already; the
    // answer for the old size must not replace it.
    if (currentSize != size)
        return;
    // A failed poll replaces the last values by zeros of the requested size, so that old data is
    // not taken for current.
    if (ok) {
        buffer = answer;
    } else {
        buffer.clear();
        buffer.resize(size);
        buffer.fill('\0');
    }
}

// Copies both sizes under the lock and polls without it. pollArea() also gets a reference to the
// live size, which it compares with the copy when the answer is there.
void Background::cycle()
{
    int debugSize = 0;
    int onlineSize = 0;
    {
        QMutexLocker lock(&d->mutex);
        debugSize = d->debugSize;
        onlineSize = d->onlineSize;
    }
    if (debugSize > 0)
        pollArea(MadrDebugArea, debugSize, d->debugSize, d->debugBuffer);
    if (onlineSize > 0)
        pollArea(MadrOnlineArea, onlineSize, d->onlineSize, d->onlineBuffer);
}

// Puts a zeroed buffer of the new size in place at once, so a reader gets the right length before
// the first poll has come back. A count of 0 or less gives an empty buffer and stops the polling.
void Background::setDebugSize(int byteCount)
{
    QMutexLocker lock(&d->mutex);
    d->debugSize = byteCount;
    d->debugBuffer = QByteArray(qMax(0, byteCount), '\0');
}

// Follows the same rule for the online area: size and buffer change under one lock, so that no
// reader sees the one without the other.
void Background::setOnlineSize(int byteCount)
{
    QMutexLocker lock(&d->mutex);
    d->onlineSize = byteCount;
    d->onlineBuffer = QByteArray(qMax(0, byteCount), '\0');
}

// The result is a copy, which the caller may keep and read after the lock is gone.
QByteArray Background::debugData()
{
    QMutexLocker lock(&d->mutex);
    return d->debugBuffer;
}

QByteArray Background::onlineData()
{
    QMutexLocker lock(&d->mutex);
    return d->onlineBuffer;
}

// Gives the result of the last list() request; it is empty while such a request is still running.
QList<Modbus2FileEntry> Background::fileEntryList() const
{
    QMutexLocker lock(&d->mutex);
    return d->entries;
}

quint32 Background::freeSpace() const
{
    QMutexLocker lock(&d->mutex);
    return d->freeSpace;
}

// Goes straight to the file client. A call queued to the worker would be handled only after the
// running transfer has returned.
void Background::abort()
{
    d->fileClient->abort();
}

// ---- steps

// A file moves as one sequence of the link: its requests go out from the
// link's own thread, without two hops between threads for each of them.
// Each fragment's bytes are reported once the next request is out: the
// report wakes the GUI thread, which costs about a tenth of a round trip,
// and so happens while the device answers. Every step is reported, in
// order, before the transfer's next text.
bool Background::onLink(const std::function<bool()> &transfer)
{
    // Another kind of client has no sequences, so the transfer then runs in the calling thread.
    // stepThread stays null in that case, and each step is reported at once.
    auto *client = qobject_cast<DeviceLinkClient *>(d->link->modbusClient());
    if (!client)
        return transfer();
    bool ok = false;
    // The lambda refers to ok and transfer in this stack frame, so this relies on runSequence()
    // returning only after the lambda has run.
    client->runSequence([&] {
        d->stepThread = QThread::currentThread();
        // Direct, so that the held step is released in the thread that sends the request, without
        // a detour through an event loop.
        const QMetaObject::Connection sent =
            connect(client, &Modbus2Client::requestSent, this, [this] { releaseStep(); }, Qt::DirectConnection);
        ok = transfer();
        // The order counts. No request follows the last fragment, so its step is released by hand
        // here, before the thread is forgotten and before the caller can report the next text.
        disconnect(sent);
        releaseStep();
        d->stepThread = nullptr;
    });
    return ok;
}

// Called for each fragment the file client has moved. In the thread of a running sequence the step
// is held back, from any other thread it goes out immediately.
void Background::reportStep(int bytes)
{
    if (QThread::currentThread() != d->stepThread.load()) {
        emit progressStep(bytes);
        return;
    }
    // If no request went out since the last fragment, its step is still held. It is reported
    // first, so that no bytes get lost and the order stays.
    releaseStep();
    d->heldStep = bytes;
    d->stepHeld = true;
}

void Background::releaseStep()
{
    if (!d->stepHeld)
        return;
    // Cleared before the signal goes out, so that a call coming back through the signal does not
    // report the same step twice.
    d->stepHeld = false;
    emit progressStep(d->heldStep);
}

bool Background::sendFile(const QString &localFile, const QString &serverFile)
{
    return onLink([&] { return d->fileClient->put(localFile, serverFile); });
}

bool Background::fetchFile(const QString &serverFile, const QString &localFile)
{
    return onLink([&] { return d->fileClient->get(serverFile, localFile); });
}

// Connects and then gives the file client the link's current Modbus client, also when the
// connection failed. Reconnecting in the middle of a request has to go through here as well, or
// the file client would go on with what it got before.
bool Background::connectStep(const QString &address, int port, int target)
{
    d->address = address;
    d->port = port;
    d->target = target;
    const bool ok = d->link->connectToDevice();
    d->fileClient->setModbusClient(d->link->modbusClient());
    return ok;
}

void Background::release()
{
    d->link->disconnectFromDevice(false);
}

// First step of most requests. On failure the error and done(false) are already out when it
// returns, so the caller must not report again. There is no connection to release then.
bool Background::openStep(const QString &address, int port, int target)
{
    emit progressText(tr("Verbindung..."));
    if (connectStep(address, port, target))
        return true;
    fail(tr("Verbindungsfehler."), false, false);
    return false;
}

// A device whose own password protection is on refuses the file service's
// login until the tool has logged in there on the same link: with the
// password remembered for this connection, else with the one the user gives,
// asked at most once per transfer. A device that offers no challenge has no
// such protection, and nobody is asked.
bool Background::deviceLogin(const QString &address, int port, int target)
{
    DeviceLink *link = d->link;
    QByteArray challenge = DevicePassword::challenge(link);
    // The login refused before had another reason, and the caller reports it.
    if (challenge.isEmpty())
        return false;
    QString password = link->devicePasswordFor(target, address, port);
    // A remembered password is tried without a question, and this try does not use up the one
    // question allowed per transfer.
    if (!password.isEmpty()) {
        if (DevicePassword::login(link, challenge, password))
            return true;
        // Changed on the device meanwhile: no use sending it again.
        link->forgetDevicePassword();
        // The first challenge was spent on the refused password, so the next attempt gets a new
        // one.
        challenge = DevicePassword::challenge(link);
    }
    password.clear();
    // The flag is reset only at the start of loginWithRetry(), so the second try on a new link
    // does not ask the user again.
    if (d->passwordAsked || challenge.isEmpty())
        return false;
    // Set before the question, so that a cancelled dialog counts as asked too.
    d->passwordAsked = true;
    if (!link->askDevicePassword(password))
        return false;
    const bool ok = DevicePassword::login(link, challenge, password);
    // Kept only after the device has accepted it, so a mistyped password is not used again at the
    // next transfer.
    if (ok)
        link->rememberDevicePassword(target, address, port, password);
    password.fill(QLatin1Char(' '));
    return ok;
}

// Tries the file service first. The device's own login comes only after a refusal, followed by the
// same file login once more, so a device without protection costs no extra request as long as its
// login works.
bool Background::fileLogin(const QString &address, int port, int target, const QString &username,
                           const QString &password)
{
    if (d->fileClient->login(username, password))
        return true;
    return deviceLogin(address, port, target) && d->fileClient->login(username, password);
}

// With retry a refused login gets one more try on a new link before the
// request fails; put, the page transfer and the FPGA update asked for that.
bool Background::loginWithRetry(const QString &address, int port, int target, const QString &username,
                                const QString &password, bool retry)
{
    // Reset once for both tries below, which belong to one transfer.
    d->passwordAsked = false;
    if (fileLogin(address, port, target, username, password))
        return true;
    if (!retry)
        return false;
    // The result of connecting anew is not looked at, because a link that is still down shows in
    // the login that follows.
    release();
    connectStep(address, port, target);
    return fileLogin(address, port, target, username, password);
}

// Wraps the login with its progress text and its error. It releases the link on failure but sends
// no logout, as nobody is logged in then. The caller just returns.
bool Background::loginStep(const QString &address, int port, int target, const QString &username,
                           const QString &password, bool retry)
{
    emit progressText(tr("Anmeldung..."));
    if (loginWithRetry(address, port, target, username, password, retry))
        return true;
    fail(tr("Anmeldefehler."), false, true);
    return false;
}

// Has the same contract as the other steps. A failed logout is not repeated; the link is released
// and the request ends with done(false).
bool Background::logoutStep()
{
    pause(100);
    emit progressText(tr("Abmeldung..."));
    if (d->fileClient->logout())
        return true;
    fail(tr("Fehler."), false, true);
    return false;
}

// Last step of a successful transfer. The link is released before done(true), so that whoever
// starts the next request on that signal finds it free.
void Background::closeStep()
{
    emit progressText(tr("Trennung..."));
    release();
    pause(100);
    emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    emit done(true);
}

// Writes the command and reads the answer register in one request. The result is not used: a page
// that was not selected is not noticed here.
void Background::selectPage(int page)
{
    Modbus2Data answer;
    d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                       words({FscmdSelectPage, page}), 1000);
}

// A request without an answer counts as busy, so that busyWait() goes on asking a device that is
// silent while it erases.
bool Background::isDeviceBusy()
{
    Modbus2Data answer;
    if (!d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                            words({FscmdBusy}), 1000))
        return true;
    return answer.getShort(0) != 0;
}

// Waits 3 seconds in any case, then asks every 100 ms for at most 5 seconds more. Running out of
// time is not reported, and the caller goes on.
void Background::busyWait()
{
    pause(3000);
    QElapsedTimer clock;
    clock.start();
    // The clock measures real time, so the limit has to be scaled like the pauses: at a scale of
    // 0.01 it is 50 ms.
    while (isDeviceBusy() && clock.elapsed() < scaled(5000))
        pause(100);
}

// Reads the whole info area in one request and splits it up. If the read fails or the length is
// not exactly right, the block keeps its initial values, and *ok, if asked for, is false.
Background::DeviceInfoBlock Background::readDeviceInfo(bool *ok)
{
    DeviceInfoBlock info;
    Modbus2Data data;
    const bool read = d->link->modbusClient()->read(1, MadrDeviceInfoArea, DeviceInfoRegisters,
                                                    data, 1000);
    if (read && data.size() == 2 * DeviceInfoRegisters) {
        // With -1 the getters go on from the current position. The order of the reads below is
        // therefore the layout of the area, and none may be moved or left out.
        data.seek(0);
        for (quint16 &w : info.words300)
            w = quint16(data.getShort(-1));
        info.freeSpace = quint32(data.getLong(-1));
        for (quint16 &w : info.words306)
            w = quint16(data.getShort(-1));
        for (quint8 &b : info.firmwareBytes)
            b = quint8(data.getByte(-1));
    }
    if (ok)
        *ok = read && data.size() == 2 * DeviceInfoRegisters;
    return info;
}

void Background::dumpDeviceInfo(const DeviceInfoBlock &info)
{
    emit progressText(tr("Gerätetyp = %1").arg(info.words300[0]));
    emit progressText(tr("Firmware-Status = %1").arg(info.words306[0]));
    emit progressText(tr("Firmware-Version = %1.%2.%3.%4")
                          .arg(info.firmwareBytes[0])
                          .arg(info.firmwareBytes[1])
                          .arg(info.firmwareBytes[2])
                          .arg(info.firmwareBytes[3]));
}

// i counts from 0 and the text from 1: i = 0 of n = 3 gives "1/3". A single file gets no numbers.
QString Background::transferText(int i, int n) const
{
    if (n == 1)
        return tr("Übertragung...");
    return tr("Übertragung %1/%2...").arg(i + 1).arg(n);
}

// Common end of a failed request. The logout needs the link and so comes before the release, and
// done(false) comes last because it tells the receiver that the request is over. Set logout only
// after a login has worked and releaseLink only once a connection was made.
void Background::fail(const QString &text, bool logout, bool releaseLink)
{
    emit progressError(text);
    if (logout)
        d->fileClient->logout();
    if (releaseLink)
        release();
    emit done(false);
}

// ---- requests

void Background::connectToHost(QString address, int port, int target)
{
    // The short requests from here on are single steps without progress texts. They leave the link
    // open, so the caller has to connect first and disconnect at the end.
    emit done(connectStep(address, port, target));
}

// Reports success in any case; there is nothing a caller could do about a failed disconnection.
void Background::disconnectFromHost()
{
    d->link->disconnectFromDevice(false);
    emit done(true);
}

void Background::login(QString username, QString password)
{
    emit done(d->fileClient->login(username, password));
}

void Background::logout()
{
    emit done(d->fileClient->logout());
}

void Background::put(QString localFileName, QString serverFileName)
{
    emit done(sendFile(localFileName, serverFileName));
}

// A page number of 0 or less leaves the page that is selected on the device as it is.
void Background::get(QString serverFileName, QString localFileName, int activePage)
{
    if (activePage > 0)
        selectPage(activePage);
    emit done(fetchFile(serverFileName, localFileName));
}

// Wraps the two names in lists, so that one file and many take the same path.
void Background::put(QString address, int port, int target, QString username, QString password,
                     QString localFileName, QString serverFileName, int reload)
{
    put(address, port, target, username, password, QStringList{localFileName},
        QStringList{serverFileName}, reload);
}

// Sends files and then has the device take them over. The steps build on each other: login, check
// of the space, transfer, logout and only then the reload command. Each error path ends the
// request by itself, so every return here follows a done(false).
void Background::put(QString address, int port, int target, QString username, QString password,
                     QStringList localFileNameList, QStringList serverFileNameList, int reload)
{
    if (!openStep(address, port, target))
        return;

    pause(100);
    if (!loginStep(address, port, target, username, password, true))
        return;

    pause(100);
    emit progressText(tr("Prüfung..."));
    Modbus2Data info;
    if (!d->link->modbusClient()->read(d->unit, MadrDeviceInfoArea, DeviceInfoRegisters, info, 1000)
        || info.size() < 8) {
        fail(tr("Verbindungsfehler."), false, true);
        return;
    }
    // Read as unsigned and kept in 64 bits, so that the subtraction below may turn negative. With
    // 2048 free, up to 1048576 bytes may be sent; with less than 1024 free, even an empty list is
    // refused.
    const qint64 freeKiB = quint32(info.getLong(8));
    qint64 sum = 0;
    for (const QString &file : localFileNameList)
        sum += QFileInfo(file).size();
    // 1024 KiB of the device's memory stay free.
    if ((freeKiB - 1024) * 1024 < sum) {
        fail(tr("Speicherfehler."), false, true);
        return;
    }

    pause(100);
    const int n = localFileNameList.size();
    for (int i = 0; i < n; ++i) {
        emit progressText(transferText(i, n));
        // The first failure ends the request, and files sent before it stay on the device. value()
        // gives an empty name instead of failing when the second list is shorter.
        if (!sendFile(localFileNameList.at(i), serverFileNameList.value(i))) {
            fail(tr("Übertragungsfehler."), true, true);
            return;
        }
    }

    if (!logoutStep())
        return;

    pause(100);
    // 2 restarts the device, 1 only has the parameters loaded, and any other value leaves the
    // files lying there without a command.
    if (reload == 2 || reload == 1) {
        if (reload == 2)
            emit progressText(tr("Neustart..."));
        const int command = reload == 2 ? DrcmdReload : DrcmdLoadParameter;
        // A project that was sent but not taken over is no success.
        if (!d->link->modbusClient()->write(d->unit, MadrDeviceCommand, words({command, 0}), 1000)) {
            fail(tr("Fehler."), false, true);
            return;
        }
    }

    pause(100);
    closeStep();
}

void Background::get(QString address, int port, int target, QString username, QString password,
                     QString serverFileName, QString localFileName, int activePage)
{
    get(address, port, target, username, password, QStringList{serverFileName},
        QStringList{localFileName}, activePage);
}

// The counterpart for fetching. It has no second try for a refused login and no check of free
// space, and it leaves the device's program as it is.
void Background::get(QString address, int port, int target, QString username, QString password,
                     QStringList serverFileNameList, QStringList localFileNameList, int activePage)
{
    if (!openStep(address, port, target))
        return;

    pause(100);
    if (!loginStep(address, port, target, username, password, false))
        return;

    pause(100);
    emit progressText(tr("Prüfung..."));
    qint64 sum = 0;
    // The sizes serve the progress bar alone. A file whose size cannot be read counts as nothing
    // and is still fetched below.
    for (const QString &file : serverFileNameList) {
        int size = 0;
        if (d->fileClient->fileSize(file, size))
            sum += size;
    }
    // The signal carries an int, so a larger sum is cut off at INT_MAX instead of wrapping to a
    // negative range.
    emit progressRange(0, int(qMin<qint64>(sum, INT_MAX)));

    if (activePage > 0) {
        pause(100);
        selectPage(activePage);
    }

    pause(100);
    const int n = serverFileNameList.size();
    for (int i = 0; i < n; ++i) {
        emit progressText(transferText(i, n));
        // As in put(), the first failure ends the request; files already fetched stay where they
        // are.
        if (!fetchFile(serverFileNameList.at(i), localFileNameList.value(i))) {
            fail(tr("Übertragungsfehler."), true, true);
            return;
        }
    }

    if (!logoutStep())
        return;

    pause(100);
    closeStep();
}

// Empties the old result before anything can fail, so that a failed listing is not followed by the
// entries of an earlier folder.
void Background::list(QString address, int port, int target, QString username, QString password,
                      QString subdir)
{
    {
        QMutexLocker lock(&d->mutex);
        d->entries.clear();
    }
    if (!openStep(address, port, target))
        return;

    emit progressText(tr("Anmeldung..."));
    // A Qt progress bar shows a range from 0 to 0 as busy. The number of entries is not known in
    // advance.
    emit progressRange(0, 0);
    if (!loginWithRetry(address, port, target, username, password, false)) {
        fail(tr("Anmeldefehler."), false, true);
        return;
    }

    // Listing another folder than the one asked for would give wrong entries.
    if (!subdir.isEmpty() && !d->fileClient->cd(subdir)) {
        fail(tr("Fehler."), true, true);
        return;
    }

    emit progressText(tr("Prüfung..."));
    // Collected in a local list and handed over under the lock in one go, so that fileEntryList()
    // never returns half a folder.
    QList<Modbus2FileEntry> entries;
    Modbus2FileEntry entry;
    bool more = d->fileClient->listFirst(entry, QStringList{QStringLiteral("*.*")});
    while (more) {
        // An entry without a time marks the end of the list.
        if (entry.lastModified.toSecsSinceEpoch() == 0)
            break;
        entries.append(entry);
        more = d->fileClient->listNext(entry);
    }
    {
        QMutexLocker lock(&d->mutex);
        d->entries = entries;
    }

    // Ends the busy display with an ordinary range. The logout below is not checked, because the
    // entries are complete by then.
    emit progressRange(0, 100);
    emit progressValue(0);
    d->fileClient->logout();
    emit progressText(tr("Trennung..."));
    release();
    emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    emit done(true);
}

// ---- direct calls in the caller's thread

bool Background::directGet(const QString &, int, int, const QString &serverFile,
                           const QString &localFile, int activePage)
{
    // Connects and disconnects within the call and returns the result directly, without progress
    // signals and done().
    if (!d->link->connectToDevice())
        return false;
    // A file client of its own, because the one in d belongs to the worker thread.
    Modbus2FileClient files;
    files.setModbusClient(d->link->modbusClient());
    // A refused login does not end the call here; the result of get() decides.
    files.login(QString(), QString());
    if (activePage > 0)
        selectPage(activePage);
    const bool ok = files.get(serverFile, localFile);
    d->link->disconnectFromDevice(false);
    return ok;
}

// The free space is stored for the page transfer's check, so a caller who wants that check to use
// a current figure has to call this first.
bool Background::directVolumeInfo(const QString &, int, int, Modbus2VolumeInfo &info)
{
    if (!d->link->connectToDevice())
        return false;
    Modbus2FileClient files;
    files.setModbusClient(d->link->modbusClient());
    const bool ok = files.volumeInfo(info);
    if (ok) {
        QMutexLocker lock(&d->mutex);
        d->freeSpace = info.value1;
    }
    d->link->disconnectFromDevice(false);
    return ok;
}

// ---- firmware updates

namespace {

// The window runs from 0x08000000 to 0x080FFFFF, 1 MiB, boot area included.
constexpr quint32 FlashStart = 0x08000000;
constexpr quint32 FlashSize = 0x100000;
constexpr int BootloaderTimeout = 1000;
// A program request adds a command, an address and a length, 8 bytes, to the block. That makes 240
// bytes or 120 registers, and Modbus allows 123 in one write.
constexpr int MaxBlock = 232;
// Used for the waiting time after the erase: each begun unit of 128 KiB adds 1.5 seconds.
constexpr quint32 EraseUnit = 0x20000;
// 523264 bytes. A longer file is turned away before anything is erased.
constexpr qint64 MaxFpgaFile = 0x7FC00;
constexpr int FpgaPage = 257;

enum BootloaderCommand_t {
    BlcmdSwitch = 6500,
    BlcmdErase = 6501,
    BlcmdProgram = 6502,
    BlcmdValidate = 6503
};

enum FirmwareStatus_t {
    FirmwareBootloader = 1,
    FirmwareApplication = 2
};

// The mode must be exactly four letters, such as "Down" or "Firm": four bytes are copied whatever
// the string's length, and its terminating zero is left out.
QByteArray switchCommand(const char *mode)
{
    Modbus2Data data;
    data.addShort(BlcmdSwitch);
    data.append(mode, 4);
    return data;
}

} // namespace

bool Background::bootloaderRequest(const QByteArray &payload)
{
    return d->link->modbusClient()->write(1, MadrDownloadCommand, payload, BootloaderTimeout);
}

// Device type 0 means that nothing was read. Both refusals are plain lines
// of the log, not errors.
bool Background::checkDeviceType(const DeviceInfoBlock &info, int deviceType)
{
    // Only writes the reason to the log. Unlike the steps above it neither releases the link nor
    // emits done(), so a caller that gets false has to do both.
    const int type = info.words300[0];
    if (type == 0) {
        emit progressText(tr("Verbindungsfehler."));
        return false;
    }
    if (type != deviceType) {
        emit progressText(tr("Das angeschlossene Gerät wird nicht unterstützt (%1).").arg(type));
        return false;
    }
    return true;
}

// The boot area of this device takes the first 256 KiB of the flash. It is not erased or written,
// so the firmware starts at 0x08040000.
void Background::putUpdateVM480(QString address, int port, int target, QString filePath)
{
    bootloaderUpdate(address, port, target, filePath, 2051, 0x40000);
}

// Here the boot area is 128 KiB and the firmware starts at 0x08020000.
void Background::putUpdateQ5(QString address, int port, int target, QString filePath)
{
    bootloaderUpdate(address, port, target, filePath, 4096, 0x20000);
}

// Reads and checks the whole file before the device is changed, so a bad file leaves the running
// firmware alone. After that the order is fixed: switch to the bootloader, erase, program,
// validate, switch back, and read the status after the restart to see whether the firmware runs.
void Background::bootloaderUpdate(const QString &address, int port, int target,
                                  const QString &filePath, int deviceType, quint32 bootSize)
{
    pause(500);
    emit progressSetAutoClose(false);
    if (!openStep(address, port, target))
        return;

    const DeviceInfoBlock info = readDeviceInfo();
    if (!checkDeviceType(info, deviceType)) {
        release();
        emit done(false);
        return;
    }
    dumpDeviceInfo(info);

    // Gaps in the file stay 0xFF. They are programmed and counted in the CRC like the rest, so
    // that both sides add up the same bytes.
    std::vector<quint8> image(FlashSize, 0xFF);
    ImageRange window;
    window.start = FlashStart;
    // The end address belongs to the window, hence the -1.
    window.end = FlashStart + FlashSize - 1;
    window.fill = -1;
    window.skipFill = 1;
    window.buffer = image.data();
    int records = 0;
    int errorLines = 0;
    int firstErrorLine = 0;
    const int result = hexfRead(QFile::encodeName(filePath).constData(), 1, &window, records,
                                errorLines, firstErrorLine, true);
    if (result != 0) {
        emit progressText(tr("Die Daten konnten nicht gelesen werden (%1).").arg(result));
        // Where the file went wrong, so that it can be found.
        if (firstErrorLine > 0)
            emit progressText(tr("%1, Zeile %2").arg(QFileInfo(filePath).fileName()).arg(firstErrorLine));
        release();
        emit done(false);
        return;
    }

    // Offsets, blocks and the CRC count from the window's start, so every
    // byte goes to its own address also when an image starts higher.
    const quint32 low = FlashStart;
    // The first condition catches a file without any data in the window, the second one whose data
    // ends inside the boot area. Without this check firmwareSize below could wrap round to a huge
    // unsigned number.
    if (window.lowest > window.highest || window.highest < low + bootSize) {
        fail(tr("Die Datei enthält keine Firmware-Daten."), false, true);
        return;
    }
    // Rounds up to whole groups of four bytes. With data up to 0x08041001 the span is 0x41002 and
    // becomes 0x41004; less a boot area of 0x40000, that leaves 0x1004 or 4100 bytes of firmware.
    const quint32 size = ((window.highest - low + 1) + 3) & ~quint32(3);
    const quint32 high = low + size - 1;
    const quint32 firmwareSize = size - bootSize;
    emit progressText(tr("Adressbereich = 0x%1...0x%2 (%3)")
                          .arg(low, 8, 16, QLatin1Char('0'))
                          .arg(high, 8, 16, QLatin1Char('0'))
                          .arg(firmwareSize));

    // A device already in its bootloader (an interrupted update) skips the switch.
    if (info.words306[0] != FirmwareBootloader) {
        emit progressText(tr("Modus 'Bootloader' aktivieren"));
        const bool switched = bootloaderRequest(switchCommand("Down"));
        // Released whether the switch worked or not, since the device restarts after it. This is
        // why the error path below reports by itself instead of calling fail(), which would be
        // told to release again.
        release();
        if (!switched) {
            emit progressError(tr("Fehler bei der Umschaltung."));
            emit done(false);
            return;
        }
        emit progressText(tr("Warten bis Neustart beendet..."));
        pause(3000);
        // The bootloader may take longer to answer; the erase request tells.
        connectStep(address, port, target);
    }

    emit progressText(tr("Firmware löschen"));
    // The erase request carries the command, the first address behind the boot area and the length
    // in bytes.
    Modbus2Data erase;
    erase.addShort(BlcmdErase);
    erase.addLong(int(low + bootSize));
    erase.addLong(int(firmwareSize));
    if (!bootloaderRequest(erase)) {
        fail(tr("Fehler beim Löschen."), false, true);
        return;
    }

    emit progressText(tr("Warten bis Firmware gelöscht..."));
    // Rounded up to whole units: 4100 bytes wait 1.5 seconds, 0x20001 bytes wait 3.
    pause(int((firmwareSize + EraseUnit - 1) / EraseUnit) * 1500);

    emit progressText(tr("Firmware laden"));
    emit progressRange(0, int(firmwareSize));
    emit progressValue(0);
    // Starts behind the boot area, so data the file holds for that area is never sent.
    for (quint32 offset = bootSize; offset < size;) {
        // The last block takes what is left. 4100 bytes make 17 blocks of 232 and one of 156. Both
        // size and block length are multiples of four, so each block fills whole registers.
        const quint32 n = qMin<quint32>(MaxBlock, size - offset);
        Modbus2Data block;
        block.addShort(BlcmdProgram);
        block.addLong(int(low + offset));
        block.addShort(int(n));
        block.append(reinterpret_cast<const char *>(image.data() + offset), int(n));
        if (!bootloaderRequest(block)) {
            fail(tr("Fehler beim Schreiben."), false, true);
            return;
        }
        offset += n;
        emit progressValue(int(offset - bootSize));
    }

    // Covers exactly the bytes sent above, from the end of the boot area to the rounded size.
    const quint32 crc = crc32Buffer(image.data() + bootSize, firmwareSize);
    emit progressText(tr("Firmware gültig setzen"));
    Modbus2Data validate;
    validate.addShort(BlcmdValidate);
    validate.addLong(int(firmwareSize));
    validate.addLong(int(crc));
    // Comes after the last block, because the device is given the length and the CRC of the
    // complete firmware here.
    if (!bootloaderRequest(validate)) {
        fail(tr("Fehler beim Abschließen der Firmware."), false, true);
        return;
    }

    dumpDeviceInfo(readDeviceInfo());
    emit progressText(tr("Modus 'Applikation' aktivieren"));
    const bool switched = bootloaderRequest(switchCommand("Firm"));
    // As with the first switch, the link is given up before the result is looked at, because the
    // device restarts.
    release();
    if (!switched) {
        emit progressError(tr("### Fehler bei der Umschaltung."));
        emit done(false);
        return;
    }

    emit progressText(tr("Warten bis Gerät neu gestartet..."));
    pause(4000);
    // The result is not checked here. If the device does not come back, the info block keeps its
    // initial values, and the comparison of the status below ends in the error.
    connectStep(address, port, target);
    const DeviceInfoBlock after = readDeviceInfo();
    dumpDeviceInfo(after);
    release();
    // A device that did not take the firmware is a failed update.
    if (after.words306[0] == FirmwareApplication) {
        emit progressSuccess(tr("Firmware erfolgreich geladen."));
        emit done(true);
    } else {
        emit progressError(tr("Firmware konnte nicht geladen werden."));
        emit done(false);
    }
}

// Uses the file service and not the bootloader: stop the program, erase the page, select it, send
// the file, log out and reboot. As above, success is what the device reports after its restart.
void Background::putUpdateVM480FPGA(QString address, int port, int target, QString filePath)
{
    pause(500);
    emit progressSetAutoClose(false);
    if (!openStep(address, port, target))
        return;

    const DeviceInfoBlock info = readDeviceInfo();
    if (!checkDeviceType(info, 2051)) {
        release();
        emit done(false);
        return;
    }
    dumpDeviceInfo(info);

    pause(100);
    if (!loginStep(address, port, target, QString(), QString(), true))
        return;

    const QFileInfo file(filePath);
    const qint64 size = file.size();
    // Tested while the program still runs and the page is still full, so a file that is too large
    // changes nothing on the device.
    if (size > MaxFpgaFile) {
        fail(tr("Speicherfehler."), false, true);
        return;
    }

    pause(100);
    emit progressText(tr("Programm anhalten"));
    Modbus2Data answer;
    // The program has to stand still before its memory is erased. The answer is not evaluated.
    d->link->modbusClient()->readWrite(1, MadrDeviceCommand, 1, answer, MadrDeviceCommand,
                                       words({DrcmdEngStop}), 1000);
    pause(100);

    emit progressText(tr("Lösche Speicherplatz..."));
    d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                       words({FscmdErasePage, FpgaPage}), 1000);
    busyWait();

    emit progressText(tr("Aktiviere Speicherplatz..."));
    // Selected only after the erase has ended, so that the file goes to the emptied page.
    selectPage(FpgaPage);

    // The device knows its configuration by one name; a ".pld" keeps a
    // short form of its own.
    QString serverName = QStringLiteral("VM480_V1.rbf");
    // A file named firmware_long_name.pld is sent as firmware_lo.pld: at most 11 characters of the
    // name and 3 of the suffix are kept. The case of the suffix does not matter.
    if (file.suffix().compare(QLatin1String("pld"), Qt::CaseInsensitive) == 0)
        serverName = file.completeBaseName().left(11) + QLatin1Char('.') + file.suffix().left(3);

    emit progressRange(0, int(size));
    emit progressText(tr("Übertragung..."));
    if (!sendFile(filePath, serverName)) {
        fail(tr("Übertragungsfehler."), true, true);
        return;
    }

    if (!logoutStep())
        return;

    emit progressText(tr("Warten bis Gerät neu gestartet..."));
    // The result of the write is not used; the status read after the pause decides about the
    // update.
    d->link->modbusClient()->write(1, MadrDeviceCommand, words({DrcmdReboot}), 1000);
    release();
    pause(4000);

    connectStep(address, port, target);
    const DeviceInfoBlock after = readDeviceInfo();
    dumpDeviceInfo(after);
    release();
    if (after.words306[0] == FirmwareApplication) {
        emit progressSuccess(tr("Firmware erfolgreich geladen."));
        emit done(true);
    } else {
        emit progressError(tr("Firmware konnte nicht geladen werden."));
        emit done(false);
    }
}

// ---- program pages

bool Background::deviceCommand(std::initializer_list<int> request, QByteArray *answer)
{
    // Sends a command to the device's program control and reads one register back in the same
    // request.
    Modbus2Data reply;
    const bool ok = d->link->modbusClient()->readWrite(1, MadrDeviceCommand, 1, reply,
                                                       MadrDeviceCommand, words(request), 1000);
    // After a failed request the answer is emptied, so that a caller who compares it cannot take
    // leftovers for a reply.
    if (answer)
        *answer = ok ? QByteArray(reply) : QByteArray();
    return ok;
}

// Returns nothing, so a failure passes unnoticed here. After an erase the callers use busyWait()
// to give the device time.
void Background::fileServiceRequest(std::initializer_list<int> request)
{
    Modbus2Data answer;
    d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest, words(request),
                                       1000);
}

// Replaces program pages: stop the program, erase the listed pages, select the new one, send the
// files to it, make it active and start it. Login, logout and release frame this as in the other
// transfers.
void Background::put(QString address, int port, int target, QStringList localFileNameList,
                     QStringList serverFileNameList, QIntList removePageList, int activePage)
{
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }

    pause(100);
    if (!loginStep(address, port, target, QString(), QString(), true))
        return;

    pause(100);
    emit progressText(tr("Prüfung..."));
    bool infoOk = false;
    // Only shows that the device answers in full; the block itself is dropped. The figure for the
    // free space comes from freeSpace().
    readDeviceInfo(&infoOk);
    if (!infoOk) {
        fail(tr("Verbindungsfehler."), false, true);
        return;
    }
    qint64 sum = 0;
    for (const QString &file : localFileNameList)
        sum += QFileInfo(file).size();
    // Leaves 1024 of the free space unused: with the start value of 262144, files of up to 261120
    // bytes pass. The signed 64-bit type keeps the subtraction right when the free space is
    // smaller than that.
    if (!(sum < qint64(freeSpace()) - 1023)) {
        fail(tr("Speicherfehler."), false, true);
        return;
    }

    pause(100);
    emit progressText(tr("Programm anhalten"));
    deviceCommand({DrcmdEngStop});
    pause(100);

    for (int page : removePageList) {
        emit progressText(tr("Lösche Speicherplatz %1...").arg(page));
        fileServiceRequest({FscmdErasePage, page});
        // One page at a time: the next erase is sent only after this wait, which takes at least 3
        // seconds for each page.
        busyWait();
    }

    emit progressText(tr("Aktiviere Speicherplatz %1...").arg(activePage));
    // Comes after the erasing, because the page to be filled may be one of those just erased.
    fileServiceRequest({FscmdSelectPage, activePage});

    emit progressRange(0, int(qMin<qint64>(sum, INT_MAX)));
    const int n = localFileNameList.size();
    for (int i = 0; i < n; ++i) {
        const QString text = n == 1 ? tr("Übertragung") + QStringLiteral("...")
                                    : tr("Übertragung") + QLatin1Char(' ') + tr("Datei")
                                          + QStringLiteral(" %1/%2...").arg(i + 1).arg(n);
        emit progressText(text);
        if (!sendFile(localFileNameList.at(i), serverFileNameList.value(i))) {
            fail(tr("Übertragungsfehler."), true, true);
            return;
        }
    }

    pause(100);
    QByteArray answer;
    // The page counts as active only if the request went through and the answer is exactly two
    // zero bytes.
    const bool acknowledged = deviceCommand({DrcmdEngSetActive, activePage}, &answer)
                              && answer == QByteArray(2, '\0');
    // Sent even without that acknowledgement, so that the program stopped above is told to run
    // again in either case. The missing acknowledgement is reported after the logout.
    deviceCommand({DrcmdEngStart, activePage});

    pause(100);
    emit progressText(tr("Abmeldung..."));
    // The logout stands on the left so that it is carried out whether or not the page was
    // acknowledged.
    if (!d->fileClient->logout() || !acknowledged) {
        fail(tr("Fehler."), false, true);
        return;
    }

    pause(100);
    emit progressText(tr("Trennung..."));
    release();
    pause(100);
    emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    emit done(true);
}

// Erases the pages without logging in and then fetches the device's directory file to filePath
// with an ordinary get(), which logs in and reports the end of this request.
void Background::removePagesVM480(QString address, int port, int target, QIntList pageList,
                                  QString filePath)
{
    emit progressRange(0, pageList.size());
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }
    int count = 0;
    for (int page : pageList) {
        emit progressText(QStringLiteral("%1 %2").arg(tr("Lösche Speicherplatz")).arg(page));
        fileServiceRequest({FscmdErasePage, page});
        busyWait();
        // The bar counts pages done, whatever their numbers.
        emit progressValue(++count);
    }
    emit progressText(tr("Verzeichnis lesen"));
    // Its own connect, texts and the one done() of this request.
    get(address, port, target, QString(), QString(), QStringLiteral("device.inf"), filePath, 0);
    release();
}

// ---- flash image

namespace {

enum FlashCommand_t { FlcmdStart = 1, FlcmdStop = 2, FlcmdErase = 3, FlcmdWrite = 4 };
constexpr int FlashPayload = 1000;
constexpr quint32 FlashImageArea = 0x08120000;
// The data starts 16 bytes behind the start of the area. The first four of these bytes take the
// length, which is written last.
constexpr quint32 FlashImageData = FlashImageArea + 16;
// Number of the first sector to erase. An erase request carries this number in the address field
// instead of an address.
constexpr int FlashFirstSector = 17;
constexpr qint64 FlashSector = 0x20000;

} // namespace

// Every frame has the same length, with or without data: 8 bytes of command, address and length,
// then 1000 bytes of payload filled up with zeros. A write states how many of them count, the
// other commands state 0.
bool Background::flashFrame(int command, quint32 address, const QByteArray &payload, int timeout)
{
    Modbus2Data frame;
    frame.addShort(command);
    frame.addLong(int(address));
    frame.addShort(command == FlcmdWrite ? int(payload.size()) : 0);
    // Cuts off at 1000 bytes, which keeps the padding length from turning negative. The length
    // field above is taken from the uncut payload, so callers must not pass more than that.
    QByteArray padded = payload.left(FlashPayload);
    padded.append(QByteArray(FlashPayload - padded.size(), '\0'));
    frame.append(padded);
    return d->link->modbusClient()->write(d->unit, MadrFlashCommand, frame, timeout);
}

// Writes an image to flash without the file service and so without a login. Stop, erase, data,
// length and start follow each other, and a failed stop, write or start ends the request with the
// link released.
void Background::put(QString address, int port, int target, QByteArray data)
{
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }

    pause(100);
    emit progressText(tr("Stopp..."));
    const bool stopped = flashFrame(FlcmdStop, 0, QByteArray());
    pause(200);
    if (!stopped) {
        fail(tr("Fehler."), false, true);
        return;
    }

    emit progressRange(0, 0);
    const qint64 size = data.size();
    const int sectors = int((size + FlashSector - 1) / FlashSector);
    for (int i = 1; i <= sectors; ++i) {
        emit progressText(tr("Löschen %1/%2...").arg(i).arg(sectors));
        // The following writes show whether the erase worked.
        flashFrame(FlcmdErase, quint32(i + FlashFirstSector - 1), QByteArray(), 10000);
    }

    emit progressText(tr("Schreiben..."));
    // 2500 bytes make three pieces at the offsets 0, 1000 and 2000; the last has 500 bytes. An
    // empty image has none, and just its length of 0 is written.
    const int pieces = int((size + FlashPayload - 1) / FlashPayload);
    emit progressRange(0, pieces);
    for (int i = 1; i <= pieces; ++i) {
        emit progressValue(i);
        const qint64 offset = qint64(i - 1) * FlashPayload;
        if (!flashFrame(FlcmdWrite, FlashImageData + quint32(offset), data.mid(int(offset), FlashPayload))) {
            fail(tr("Fehler."), false, true);
            return;
        }
    }

    emit progressText(tr("Abschließen..."));
    // The length goes out with its lowest byte first: 2500, or 0x9C4, becomes C4 09 00 00. It is
    // written after the data, so it stands there only if each piece was accepted.
    QByteArray length(4, '\0');
    for (int b = 0; b < 4; ++b)
        length[b] = char((quint32(size) >> (8 * b)) & 0xFF);
    if (!flashFrame(FlcmdWrite, FlashImageArea, length)) {
        fail(tr("Fehler."), false, true);
        return;
    }

    emit progressText(tr("Start..."));
    if (!flashFrame(FlcmdStart, 0, QByteArray())) {
        fail(tr("Fehler."), false, true);
        return;
    }
    emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    release();
    emit done(true);
}

// ---- FTP script

void Background::endFtpScript()
{
    // May be called without a running script, as both pointers are null then. Each is set back to
    // null here, which is how the slots recognise that the script has ended.
    if (d->ftpTimer) {
        d->ftpTimer->stop();
        delete d->ftpTimer;
        d->ftpTimer = nullptr;
    }
    if (d->ftp) {
        // Nothing of an ended script may reach the next request.
        disconnect(d->ftp, nullptr, this, nullptr);
        d->ftp->clearPendingCommands();
        d->ftp->abort(); // closes a connection still open
        // Deleted later and not at once, because this can run inside a slot called by the FTP
        // object's own signal.
        d->ftp->deleteLater();
        d->ftp = nullptr;
    }
}

// Clears the script away before it reports, so that a signal arriving late finds no script and
// done() is not emitted a second time. The bar ends at 100 or at 0.
void Background::finishFtpScript(bool success)
{
    endFtpScript();
    emit progressRange(0, 100);
    if (success) {
        emit progressValue(100);
        emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    } else {
        emit progressValue(0);
        emit progressError(tr("Verbindungsfehler."));
    }
    emit done(success);
}

// Turns lines such as "put|local|remote" into FTP commands and returns without waiting for them;
// the three slots below bring the result. A script still running is ended first, without a done()
// of its own.
void Background::putFtp(QStringList commandList)
{
    endFtpScript();
    d->ftp = new QoxFtp(this);
    connect(d->ftp, &QoxFtp::commandFinished, this, &Background::slotFtpCommandFinished);
    connect(d->ftp, &QoxFtp::done, this, &Background::slotFtpDone);
    d->ftpTimer = new QTimer(this);
    d->ftpTimer->setSingleShot(true);
    // A network time-out, not a pause: it is not scaled.
    d->ftpTimer->setInterval(10000);
    connect(d->ftpTimer, &QTimer::timeout, this, &Background::slotFtpTimeout);
    // Started once and not restarted by the commands, so the 10 seconds hold for the script as a
    // whole.
    d->ftpTimer->start();

    for (const QString &line : commandList) {
        // Empty fields count: "close|" is not "close".
        const QStringList fields = line.split(QLatin1Char('|'));
        const QString command = fields.at(0);
        const int n = fields.size();
        // The number of fields is part of the test in each branch, so a known command with too
        // many or too few arguments ends up with the unknown ones.
        if (command == QLatin1String("connectToHost") && n == 2) {
            // The device's address may carry its Modbus port; FTP has its own.
            d->ftp->connectToHost(fields.at(1).section(QLatin1Char(':'), 0, 0),
                                  DeviceCredentials::ftpPort());
        } else if (command == QLatin1String("login") && n == 2) {
            // With two fields the login has no password; "login|name|" has three and goes to the
            // next branch with an empty one.
            d->ftp->login(fields.at(1), QString());
        } else if (command == QLatin1String("login") && n == 3) {
            d->ftp->login(fields.at(1), fields.at(2));
        } else if (command == QLatin1String("cd") && n == 2) {
            d->ftp->cd(fields.at(1));
        } else if (command == QLatin1String("put") && n == 3) {
            // The content is read here and handed over as bytes, so the file can be closed again
            // at the end of this branch, before the transfer has run.
            QFile file(fields.at(1));
            if (!file.open(QIODevice::ReadOnly)) {
                // One unreadable file gives up the whole script, including the commands already
                // passed on from the lines before it.
                endFtpScript();
                emit done(false);
                return;
            }
            d->ftp->put(file.readAll(), fields.at(2));
        } else if (command == QLatin1String("close") && n == 1) {
            d->ftp->close();
        } else {
            endFtpScript();
            // The command word only: the arguments may hold a login.
            qDebug().noquote() << "### Unknown FTP command" << command;
            emit done(false);
            return;
        }
    }
    emit progressText(tr("Verbindung..."));
}

// The first failed command ends the script. Once it has ended, d->ftp is null or belongs to a
// newer script, so a signal from the old object no longer matches the sender.
void Background::slotFtpCommandFinished(int, bool error)
{
    if (error && sender() == d->ftp)
        finishFtpScript(false);
}

// Reached with an error only if the slot above has not already ended the script; otherwise this is
// where success is reported.
void Background::slotFtpDone(bool error)
{
    if (sender() == d->ftp)
        finishFtpScript(!error);
}

// The script took too long and ends like one with a failed connection. Without a timer the script
// is already over and nothing more is reported.
void Background::slotFtpTimeout()
{
    if (d->ftpTimer)
        finishFtpScript(false);
}
