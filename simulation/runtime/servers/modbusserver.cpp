#include "modbusserver.h"

#include "threadx.h"

#include <QAtomicInt>
#include <QDebug>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

constexpr int WaitMs = 5000;
std::atomic<int> waitScale{100};

} // namespace

struct ModbusServer::Private
{
    // Made before the thread starts, so listen can wait on them at once.
    QSemaphore listenGate;         // opened by on_listen
    std::atomic<bool> listening{false};
    std::atomic<int> unit{0};
    std::atomic<bool> threaded{false};
    int answerStatus = 0;
    QSemaphore answerGate{1};
    ModbusData answer;
    std::atomic<bool> started{false};
};

ModbusServer::ModbusServer(QObject *parent)
    : ThreadObject(parent)
    , d(new Private)
{
}

ModbusServer::~ModbusServer()
{
    stopThread();
}

void ModbusServer::stopThread()
{
    QThread *thread = ThreadObject::thread();
    if (thread && thread->isRunning() && thread != QThread::currentThread()) {
        // A request waiting for its answer ends refused.
        d->answerStatus = 1;
        if (d->answerGate.available() == 0)
            d->answerGate.release();
        thread->quit();
        // Short waits measured on our own monotonic clock: a timed wait that
        // returns early (a process whose wall clock is stepped) must not let
        // the object go while its thread still runs on it.
        QElapsedTimer clock;
        clock.start();
        while (!thread->wait(50) && clock.elapsed() < WaitMs) {
        }
    }
}

void ModbusServer::setWaitScale(int percent)
{
    waitScale = qBound(1, percent, 100);
}

int ModbusServer::scaledWaitMs(int ms)
{
    return int(qint64(ms) * waitScale / 100);
}

bool ModbusServer::listen(const QString &name, int port)
{
    if (!d->started.exchange(true)) {
        start(QThread::InheritPriority, QString());
        if (waitConfirm(WaitMs) != 0)
            return false;
    }
    // A gate left open by an earlier listen would answer its old result:
    // only this call's on_listen opens it again.
    d->listenGate.tryAcquire(d->listenGate.available());
    QMetaObject::invokeMethod(this, "on_listen", Qt::QueuedConnection, Q_ARG(QString, name), Q_ARG(int, port));
    if (!d->listenGate.tryAcquire(1, WaitMs))
        return false;
    // The gate stays open.
    d->listenGate.release();
    return d->listening;
}

bool ModbusServer::listenAll(int port)
{
    return listen(QStringLiteral("0.0.0.0"), port);
}

void ModbusServer::setThreadedMode(bool on)
{
    if (on)
        d->threaded = true;
}

void ModbusServer::answerRead(int status, const ModbusData &data)
{
    d->answerStatus = status;
    d->answer = data;
    if (d->answerGate.available() == 0)
        d->answerGate.release();
}

void ModbusServer::answerWrite(int status)
{
    d->answerStatus = status;
    if (d->answerGate.available() == 0)
        d->answerGate.release();
}

int ModbusServer::unitId() const
{
    return d->unit;
}

void ModbusServer::createState()
{
    d->listening = false;
    d->listenGate.tryAcquire(d->listenGate.available());
}

void ModbusServer::openListenGate(bool listening)
{
    d->listening = listening;
    if (d->listenGate.available() == 0)
        d->listenGate.release();
}

void ModbusServer::runLoop()
{
    exec();
}

void ModbusServer::endThread()
{
    // run() is called from the thread's start: without this the thread's
    // own loop would start after it and keep the thread alive.
    QThread::currentThread()->exit(0);
}

void ModbusServer::on_started() {}

int ModbusServer::on_newConnection()
{
    return 0;
}

int ModbusServer::on_disconnected()
{
    return 0;
}

int ModbusServer::on_requestMessage(ModbusData &, ModbusData &)
{
    qDebug().noquote() << QStringLiteral("ModbusServer::on_requestMessage");
    return 1;
}

int ModbusServer::slotRequestRead(int, int, ModbusData &)
{
    qDebug().noquote() << QStringLiteral("ModbusServer::slotRequestRead");
    return 1;
}

int ModbusServer::slotRequestWrite(int, ModbusData &)
{
    qDebug().noquote() << QStringLiteral("ModbusServer::slotRequestWrite");
    return 1;
}

int ModbusServer::slotRequestReadWrite(int, int, ModbusData &, int, ModbusData &)
{
    qDebug().noquote() << QStringLiteral("ModbusServer::slotRequestReadWrite");
    return 1;
}

int ModbusServer::waitForAnswer(int *status, ModbusData *answer)
{
    if (!d->answerGate.tryAcquire(1, scaledWaitMs(WaitMs)))
        return -1;
    *status = d->answerStatus;
    if (answer)
        *answer = d->answer;
    d->answerGate.release();
    return 0;
}

QByteArray ModbusServer::processRequest(int unit, const QByteArray &pdu)
{
    ModbusData request(pdu);
    const int fc = request.getByte(0) & 0xff;
    const auto u16 = [&request](int index) { return request.getShort(index) & 0xffff; };
    // Missing request bytes read as 0.
    const auto bytesFrom = [&pdu](int offset, int count) {
        QByteArray bytes = pdu.mid(offset, count);
        if (count >= 0 && bytes.size() < count)
            bytes.append(QByteArray(count - bytes.size(), '\0'));
        return bytes;
    };
    ModbusData answer;
    int status = 1;
    const bool threaded = d->threaded;
    // In threaded mode the gate is closed for the request; an earlier
    // request never answered keeps it closed at most the time-out.
    bool gateTaken = false;
    const bool known = fc == 3 || fc == 4 || fc == 6 || fc == 16 || fc == 23;
    if (threaded && known)
        gateTaken = d->answerGate.tryAcquire(1, scaledWaitMs(WaitMs));
    // A late answer to the request before still reads that request's unit
    // while this one waits at the gate.
    if (!threaded || gateTaken)
        d->unit = unit;
    QByteArray out;
    switch (fc) {
    case 3:
    case 4: {
        const int address = u16(1), count = u16(3);
        if (!threaded)
            status = slotRequestRead(address, count, answer);
        else if (gateTaken) {
            emit requestRead(this, address, count);
            waitForAnswer(&status, &answer);
        }
        break;
    }
    case 6: {
        const int address = u16(1);
        ModbusData data(bytesFrom(3, 2));
        if (!threaded)
            status = slotRequestWrite(address, data);
        else if (gateTaken) {
            emit requestWrite(this, address, data.data());
            waitForAnswer(&status, nullptr);
        }
        if (status == 0) {
            ModbusData r;
            r.addByte(6);
            r.addShort(address);
            r.addShort(u16(3));
            return r.data();
        }
        break;
    }
    case 16: {
        const int address = u16(1), count = u16(3);
        ModbusData data(pdu.mid(6));
        if (!threaded)
            status = slotRequestWrite(address, data);
        else if (gateTaken) {
            emit requestWrite(this, address, data.data());
            waitForAnswer(&status, nullptr);
        }
        if (status == 0) {
            ModbusData r;
            r.addByte(0x10);
            r.addShort(address);
            r.addShort(count);
            return r.data();
        }
        break;
    }
    case 23: {
        const int readAddress = u16(1), readCount = u16(3), writeAddress = u16(5);
        ModbusData data(pdu.mid(10));
        if (!threaded)
            status = slotRequestReadWrite(readAddress, readCount, answer, writeAddress, data);
        else if (gateTaken) {
            emit requestReadWrite(this, readAddress, readCount, writeAddress, data.data());
            waitForAnswer(&status, &answer);
        }
        break;
    }
    default:
        break;
    }
    if (status != 0) {
        out.append(char((fc | 0x80) & 0xff)).append(char(status & 0xff));
        return out;
    }
    // Reads: the answer's length in one byte, then its bytes.
    out.append(char(fc)).append(char(answer.size() & 0xff)).append(answer.data());
    return out;
}
