/*
 * Runs Modbus requests in the link thread, where the three transports live, and blocks the caller
 * until they are done. Private::run is the crossing point: it takes a lambda that works on the
 * current transport and fills the caller's locals. The request methods reach it through forward,
 * which refuses a link that is not open and brings the error number back. A connect has to succeed
 * before requests can go out, and the destructor closes the transports before it stops the thread.
 */
#include "devicelinkclient.h"

#include "modbus2localclient.h"
#include "modbus2rtuclient.h"
#include "modbus2tcpclient.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

struct DeviceLinkClient::Private
{
    QThread thread;
    QObject *context = nullptr; // lives in the link thread
    Modbus2Client *transports[3] = {nullptr, nullptr, nullptr};
    // Written in the link thread but also read directly by transport() and connectToDevice() in
    // the caller's thread, hence atomic. It indexes transports, so both follow the order of the
    // Transport enum.
    std::atomic<int> current{Tcp};
    // A sequence is running: touched in the link thread only.
    bool inSequence = false;

    void run(const std::function<void()> &job)
    {
        // In the link thread itself the job is called directly, because a blocking queued call to
        // the own thread would wait for itself for ever.
        if (QThread::currentThread() == &thread) {
            // Waiting requests of other threads go first, as they would
            // between two requests from outside.
            if (inSequence)
                QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
            job();
        } else
            QMetaObject::invokeMethod(context, job, Qt::BlockingQueuedConnection);
    }
};

DeviceLinkClient::DeviceLinkClient(QObject *parent)
    : Modbus2Client(parent)
    , d(new Private)
{
    d->thread.setObjectName(QStringLiteral("DeviceLink"));
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    // The context dies in its own thread as that ends, and takes the transports, its children,
    // with it.
    connect(&d->thread, &QThread::finished, d->context, &QObject::deleteLater);
    d->thread.start();
    // The transports' sockets belong to the thread that makes them.
    d->run([this] {
        d->transports[Tcp] = new Modbus2TcpClient(d->context);
        d->transports[Rtu] = new Modbus2RtuClient(d->context);
        d->transports[Local] = new Modbus2LocalClient(d->context);
        for (Modbus2Client *transport : d->transports)
            connect(transport, &Modbus2Client::requestSent, this, &Modbus2Client::requestSent,
                    Qt::DirectConnection);
    });
}

DeviceLinkClient::~DeviceLinkClient()
{
    d->run([this] {
        for (Modbus2Client *transport : d->transports)
            transport->disconnectFromDevice();
    });
    // The blocking run above has returned, so the transports are closed before the loop ends. The
    // wait is needed because a QThread must not be destroyed while it runs.
    d->thread.quit();
    d->thread.wait();
}

bool DeviceLinkClient::connectTransport(Transport transport, const QString &address, int timeout)
{
    bool ok = false;
    d->run([&] {
        Modbus2Client *client = d->transports[transport];
        ok = client->connectToDevice(address, timeout);
        // Switched only on success: after a failed attempt requests still go to the transport used
        // before.
        if (ok)
            d->current = transport;
    });
    return ok;
}

DeviceLinkClient::Transport DeviceLinkClient::transport() const
{
    return Transport(d->current.load());
}

void DeviceLinkClient::runSequence(const std::function<void()> &sequence)
{
    d->run([&] {
        // Only the outermost sequence clears the flag. A sequence started inside another one, or
        // let in from another thread between two requests, finds it set and leaves it, so the
        // outer one keeps giving waiting requests their turn.
        const bool outer = !d->inSequence;
        d->inSequence = true;
        sequence();
        if (outer)
            d->inSequence = false;
    });
}

bool DeviceLinkClient::forward(const std::function<bool(Modbus2Client *)> &request)
{
    bool ok = false;
    int error = NoError;
    d->run([&] {
        // Chosen inside the job, so a connect that ran while this request waited already counts.
        Modbus2Client *client = d->transports[d->current];
        // Nothing goes out on a link that is not open.
        if (!client->isValid()) {
            error = NotValid;
            return;
        }
        ok = request(client);
        // Read in the same job, before a request of another thread can replace it.
        error = client->lastError();
    });
    setLastError(error);
    return ok;
}

bool DeviceLinkClient::isValid()
{
    bool valid = false;
    d->run([&] { valid = d->transports[d->current]->isValid(); });
    return valid;
}

bool DeviceLinkClient::isConnected()
{
    bool connected = false;
    d->run([&] { connected = d->transports[d->current]->isConnected(); });
    return connected;
}

bool DeviceLinkClient::connectToDevice(const QString &address, int timeout)
{
    return connectTransport(Transport(d->current.load()), address, timeout);
}

void DeviceLinkClient::disconnectFromDevice()
{
    d->run([&] { d->transports[d->current]->disconnectFromDevice(); });
}

bool DeviceLinkClient::message(int unit, const QByteArray &request, Modbus2Data &answer, int timeout)
{
    // Capturing by reference is sound because run returns only after the lambda has finished; the
    // answer is filled in the link thread meanwhile.
    return forward([&](Modbus2Client *c) { return c->message(unit, request, answer, timeout); });
}

bool DeviceLinkClient::read(int unit, int address, int count, Modbus2Data &data, int timeout)
{
    return forward([&](Modbus2Client *c) { return c->read(unit, address, count, data, timeout); });
}

bool DeviceLinkClient::read(int unit, int address, int count, int function, Modbus2Data &data,
                            int timeout)
{
    return forward(
        [&](Modbus2Client *c) { return c->read(unit, address, count, function, data, timeout); });
}

bool DeviceLinkClient::write(int unit, int address, const QByteArray &data, int timeout)
{
    return forward([&](Modbus2Client *c) { return c->write(unit, address, data, timeout); });
}

bool DeviceLinkClient::write(int unit, int address, int value, int timeout)
{
    return forward([&](Modbus2Client *c) { return c->write(unit, address, value, timeout); });
}

bool DeviceLinkClient::writeCoil(int unit, int address, int value, int timeout)
{
    return forward([&](Modbus2Client *c) { return c->writeCoil(unit, address, value, timeout); });
}

bool DeviceLinkClient::readWrite(int unit, int readAddress, int readCount, Modbus2Data &readData,
                                 int writeAddress, const QByteArray &writeData, int timeout)
{
    return forward([&](Modbus2Client *c) {
        return c->readWrite(unit, readAddress, readCount, readData, writeAddress, writeData, timeout);
    });
}
