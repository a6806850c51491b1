/*
 * Serves Modbus requests over a local socket from the server's own thread. The run slot builds the
 * listening object, confirms the start and stays in the loop; on_listen, queued by the base
 * class's listen, binds the path and opens the gate its caller waits at. Arriving bytes go through
 * processRequest and the answer returns on the same socket. The socket list is touched in the
 * server thread, while the name, which other threads may ask for, has a lock.
 */
#include "modbuslocalserver.h"

#include "modbus2localserver.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>

struct ModbusLocalServer::Private
{
    // Made and deleted in the server thread.
    QLocalServer *server = nullptr;
    QList<QLocalSocket *> sockets;
    mutable QMutex nameLock;
    QString name;
};

ModbusLocalServer::ModbusLocalServer(QObject *parent)
    : ModbusServer(parent)
    , d(new Private)
{
}

ModbusLocalServer::~ModbusLocalServer()
{
    stopThread();
}

QString ModbusLocalServer::fullServerName() const
{
    QMutexLocker lock(&d->nameLock);
    return d->name;
}

void ModbusLocalServer::run()
{
    d->server = new QLocalServer;
    // Only this user reaches the device's local sockets.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    createState();
    connect(d->server, &QLocalServer::newConnection, this, &ModbusLocalServer::slotNewConnection);
    on_started();
    // The base class's listen queues on_listen after this confirmation, so the listening object
    // must exist by now.
    confirm();
    runLoop();
    // The sockets are children of the server object, so deleting it below must not call back into
    // slotDisconnected.
    for (QLocalSocket *socket : qAsConst(d->sockets))
        socket->disconnect(this);
    d->sockets.clear();
    delete d->server;
    d->server = nullptr;
    endThread();
}

void ModbusLocalServer::on_listen(QString hostAddress, int)
{
    const QString path = Modbus2LocalServer::serverPath(hostAddress);
    // An empty name stops here, before a path is freed or bound.
    const bool ok = !hostAddress.isEmpty() && Modbus2LocalServer::freeSocketPath(path) && d->server->listen(path);
    {
        QMutexLocker lock(&d->nameLock);
        d->name = ok ? d->server->fullServerName() : QString();
    }
    openListenGate(ok);
}

void ModbusLocalServer::slotNewConnection()
{
    while (d->server->hasPendingConnections()) {
        QLocalSocket *socket = d->server->nextPendingConnection();
        d->sockets.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, &ModbusLocalServer::slotDisconnected);
        connect(socket, &QLocalSocket::readyRead, this, &ModbusLocalServer::slotReadyRead);
        // Bytes that came before the connect above raise no signal for this slot, so a pass over
        // the sockets is queued.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, "slotReadyRead", Qt::QueuedConnection);
    }
}

void ModbusLocalServer::slotDisconnected()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    if (!socket || !d->sockets.removeOne(socket))
        return;
    socket->deleteLater();
}

void ModbusLocalServer::slotReadyRead()
{
    // A socket may leave the list during the pass: the copy keeps the iteration valid, and the
    // contains check skips those gone.
    const QList<QLocalSocket *> sockets = d->sockets;
    for (QLocalSocket *socket : sockets) {
        if (!d->sockets.contains(socket) || socket->bytesAvailable() <= 0)
            continue;
        QByteArray frame;
        while (socket->bytesAvailable() > 0)
            frame.append(socket->readAll());
        // The unit is signed here: byte 0xFF becomes -1, not 255.
        const int unit = frame.isEmpty() ? 0 : int(qint8(frame.at(0)));
        const QByteArray response = processRequest(unit, frame.mid(1));
        QByteArray reply;
        reply.append(frame.left(1)).append(response);
        socket->write(reply);
    }
}
