#include "modbuslocalclient.h"

#include "modbus2localserver.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

struct ModbusLocalClient::Private
{
    // A child, so that it moves with the client into the thread that uses it.
    QLocalSocket *socket = nullptr;
    bool connected = false;
    std::function<bool()> cancelled;

    // The next wait: all that is left, or a slice of it when a cancel check
    // is set.
    int waitMs(const QDeadlineTimer &deadline) const
    {
        const int left = int(qMax<qint64>(0, deadline.remainingTime()));
        return cancelled ? qMin(left, SliceMs) : left;
    }
    // After a wait that brought nothing: whether to give up.
    bool givesUp(const QDeadlineTimer &deadline) const
    {
        return deadline.hasExpired() || !cancelled || cancelled() || socket->state() != QLocalSocket::ConnectedState;
    }
    static constexpr int SliceMs = 20;
};

ModbusLocalClient::ModbusLocalClient(QObject *parent)
    : ModbusClient(parent)
    , d(new Private)
{
    d->socket = new QLocalSocket(this);
    connect(d->socket, &QLocalSocket::disconnected, this, &ModbusLocalClient::slotDisconnected);
}

ModbusLocalClient::~ModbusLocalClient()
{
    d->socket->disconnect(this);
    d->socket->abort();
    delete d->socket;
}

int ModbusLocalClient::connectToServer(const QString &name, int, int timeout)
{
    d->socket->abort();
    d->socket->connectToServer(Modbus2LocalServer::serverPath(name), QIODevice::ReadWrite);
    d->connected = d->socket->waitForConnected(qMax(0, timeout));
    return d->connected ? 0 : -1;
}

void ModbusLocalClient::disconnectFromServer()
{
    d->socket->abort();
    d->connected = false;
}

bool ModbusLocalClient::isConnected()
{
    return d->connected;
}

void ModbusLocalClient::slotDisconnected()
{
    d->connected = false;
}

int ModbusLocalClient::transact(const QByteArray &request, QByteArray &response, int timeout)
{
    QLocalSocket *socket = d->socket;
    if (!d->connected || socket->state() != QLocalSocket::ConnectedState)
        return -1;
    // An answer that came after an earlier request gave up is no answer to
    // this one.
    while (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0))
        socket->readAll();
    if (socket->write(request) != request.size())
        return -1;
    QDeadlineTimer deadline(qMax(0, timeout));
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(d->waitMs(deadline)) && d->givesUp(deadline))
            return -1;
    }
    QByteArray frame;
    for (;;) {
        if (socket->bytesAvailable() <= 0 && !socket->waitForReadyRead(d->waitMs(deadline))) {
            if (d->givesUp(deadline))
                return -1;
            continue;
        }
        frame.append(socket->readAll());
        // The unit byte, then the answer the request expects.
        const int expected = frame.size() > 1 ? expectedLength(request, frame.mid(1)) : -1;
        if (expected == 0 || (expected > 0 && frame.size() >= 1 + expected))
            break;
    }
    response = frame.mid(1);
    return 0;
}

void ModbusLocalClient::setCancelCheck(std::function<bool()> cancelled)
{
    d->cancelled = std::move(cancelled);
}
