#include "background.h"

#include "devicelink.h"
#include "devicelinkregisters.h"
#include "modbus2client.h"
#include "modbus2data.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>

namespace {

std::atomic<double> g_timeScale{1.0};

constexpr int PollTimeout = 1000;
constexpr int MaxReadRegisters = 125;

int scaled(int ms)
{
    return int(std::lround(ms * g_timeScale.load()));
}

QByteArray words(std::initializer_list<int> values)
{
    Modbus2Data data;
    for (int value : values)
        data.addShort(value);
    return data;
}

} // namespace

struct Background::Private
{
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
    int debugSize = 0;
    int onlineSize = 0;
    QByteArray debugBuffer;
    QByteArray onlineBuffer;
    QList<Modbus2FileEntry> entries;
    quint32 freeSpace = 0x40000;
};

Background::Background(DeviceLink *link, QObject *parent)
    : ThreadObject(parent)
    , d(new Private)
{
    d->link = link;
    // A child, so that it moves into the worker thread with its owner.
    d->fileClient = new Modbus2FileClient(this);
    connect(d->fileClient, &Modbus2FileClient::progressStep, this, &Background::progressStep);
}

Background::~Background() = default;

void Background::setTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 1.0;
}

double Background::timeScale()
{
    return g_timeScale.load();
}

void Background::pause(int ms)
{
    QThread::msleep(ulong(qMax(0, scaled(ms))));
}

void Background::run()
{
    confirm();
    d->cycleTimer = new QTimer(this);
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
    for (int offset = 0; offset < registers && ok; offset += MaxReadRegisters) {
        Modbus2Data part;
        const int count = qMin(MaxReadRegisters, registers - offset);
        ok = client->read(d->unit, address + offset, count, part, PollTimeout);
        answer.append(part);
    }
    QMutexLocker lock(&d->mutex);
    // A size set while the read ran has its own zero buffer already; the
    // answer for the old size must not replace it.
    if (currentSize != size)
        return;
    if (ok) {
        buffer = answer;
    } else {
        buffer.clear();
        buffer.resize(size);
        buffer.fill('\0');
    }
}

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

void Background::setDebugSize(int byteCount)
{
    QMutexLocker lock(&d->mutex);
    d->debugSize = byteCount;
    d->debugBuffer = QByteArray(qMax(0, byteCount), '\0');
}

void Background::setOnlineSize(int byteCount)
{
    QMutexLocker lock(&d->mutex);
    d->onlineSize = byteCount;
    d->onlineBuffer = QByteArray(qMax(0, byteCount), '\0');
}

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

void Background::abort()
{
    d->fileClient->abort();
}

// ---- steps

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

void Background::selectPage(int page)
{
    Modbus2Data answer;
    d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                       words({FscmdSelectPage, page}), 1000);
}

bool Background::isDeviceBusy()
{
    Modbus2Data answer;
    if (!d->link->modbusClient()->readWrite(1, MadrFileAnswer, 1, answer, MadrFileRequest,
                                            words({FscmdBusy}), 1000))
        return true;
    return answer.getShort(0) != 0;
}

void Background::busyWait()
{
    pause(3000);
    QElapsedTimer clock;
    clock.start();
    while (isDeviceBusy() && clock.elapsed() < scaled(5000))
        pause(100);
}

Background::DeviceInfoBlock Background::readDeviceInfo(bool *ok)
{
    DeviceInfoBlock info;
    Modbus2Data data;
    const bool read = d->link->modbusClient()->read(1, MadrDeviceInfoArea, DeviceInfoRegisters,
                                                    data, 1000);
    if (read && data.size() == 2 * DeviceInfoRegisters) {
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

QString Background::transferText(int i, int n) const
{
    if (n == 1)
        return tr("Übertragung...");
    return tr("Übertragung %1/%2...").arg(i + 1).arg(n);
}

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
    emit done(connectStep(address, port, target));
}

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
    emit done(d->fileClient->put(localFileName, serverFileName));
}

void Background::get(QString serverFileName, QString localFileName, int activePage)
{
    if (activePage > 0)
        selectPage(activePage);
    emit done(d->fileClient->get(serverFileName, localFileName));
}

void Background::put(QString address, int port, int target, QString username, QString password,
                     QString localFileName, QString serverFileName, int reload)
{
    put(address, port, target, username, password, QStringList{localFileName},
        QStringList{serverFileName}, reload);
}

void Background::put(QString address, int port, int target, QString username, QString password,
                     QStringList localFileNameList, QStringList serverFileNameList, int reload)
{
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }

    pause(100);
    emit progressText(tr("Anmeldung..."));
    if (!d->fileClient->login(username, password)) {
        release();
        connectStep(address, port, target);
        if (!d->fileClient->login(username, password)) {
            fail(tr("Anmeldefehler."), false, true);
            return;
        }
    }

    pause(100);
    emit progressText(tr("Prüfung..."));
    Modbus2Data info;
    if (!d->link->modbusClient()->read(d->unit, MadrDeviceInfoArea, DeviceInfoRegisters, info, 1000)
        || info.size() < 8) {
        fail(tr("Verbindungsfehler."), false, true);
        return;
    }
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
        if (!d->fileClient->put(localFileNameList.at(i), serverFileNameList.value(i))) {
            fail(tr("Übertragungsfehler."), true, true);
            return;
        }
    }

    pause(100);
    emit progressText(tr("Abmeldung..."));
    if (!d->fileClient->logout()) {
        fail(tr("Fehler."), false, true);
        return;
    }

    pause(100);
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
    emit progressText(tr("Trennung..."));
    release();
    pause(100);
    emit progressSuccess(tr("Erfolgreich abgeschlossen."));
    emit done(true);
}

void Background::get(QString address, int port, int target, QString username, QString password,
                     QString serverFileName, QString localFileName, int activePage)
{
    get(address, port, target, username, password, QStringList{serverFileName},
        QStringList{localFileName}, activePage);
}

void Background::get(QString address, int port, int target, QString username, QString password,
                     QStringList serverFileNameList, QStringList localFileNameList, int activePage)
{
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }

    pause(100);
    emit progressText(tr("Anmeldung..."));
    if (!d->fileClient->login(username, password)) {
        fail(tr("Anmeldefehler."), false, true);
        return;
    }

    pause(100);
    emit progressText(tr("Prüfung..."));
    qint64 sum = 0;
    for (const QString &file : serverFileNameList) {
        int size = 0;
        if (d->fileClient->fileSize(file, size))
            sum += size;
    }
    emit progressRange(0, int(qMin<qint64>(sum, INT_MAX)));

    if (activePage > 0) {
        pause(100);
        selectPage(activePage);
    }

    pause(100);
    const int n = serverFileNameList.size();
    for (int i = 0; i < n; ++i) {
        emit progressText(transferText(i, n));
        if (!d->fileClient->get(serverFileNameList.at(i), localFileNameList.value(i))) {
            fail(tr("Übertragungsfehler."), true, true);
            return;
        }
    }

    pause(100);
    emit progressText(tr("Abmeldung..."));
    if (!d->fileClient->logout()) {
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

void Background::list(QString address, int port, int target, QString username, QString password,
                      QString subdir)
{
    {
        QMutexLocker lock(&d->mutex);
        d->entries.clear();
    }
    emit progressText(tr("Verbindung..."));
    if (!connectStep(address, port, target)) {
        fail(tr("Verbindungsfehler."), false, false);
        return;
    }

    emit progressText(tr("Anmeldung..."));
    emit progressRange(0, 0);
    if (!d->fileClient->login(username, password)) {
        fail(tr("Anmeldefehler."), false, true);
        return;
    }

    // Listing another folder than the one asked for would give wrong entries.
    if (!subdir.isEmpty() && !d->fileClient->cd(subdir)) {
        fail(tr("Fehler."), true, true);
        return;
    }

    emit progressText(tr("Prüfung..."));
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
    if (!d->link->connectToDevice())
        return false;
    Modbus2FileClient files;
    files.setModbusClient(d->link->modbusClient());
    files.login(QString(), QString());
    if (activePage > 0)
        selectPage(activePage);
    const bool ok = files.get(serverFile, localFile);
    d->link->disconnectFromDevice(false);
    return ok;
}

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
