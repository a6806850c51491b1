#include "modbustcpserver.h"

#include "mbapframereader.h"
#include "tcpanswer.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>

struct ModbusTcpServer::Private
{
    // Made and deleted in the server thread.
    QTcpServer *server = nullptr;
    QList<QTcpSocket *> sockets;
    QHash<QTcpSocket *, MbapFrameReader> readers;
    std::atomic<quint16> port{0};
};

ModbusTcpServer::ModbusTcpServer(QObject *parent)
    : ModbusServer(parent)
    , d(new Private)
{
}

ModbusTcpServer::~ModbusTcpServer()
{
    stopThread();
}

quint16 ModbusTcpServer::serverPort() const
{
    return d->port;
}

void ModbusTcpServer::run()
{
    d->server = new QTcpServer;
    createState();
    connect(d->server, &QTcpServer::newConnection, this, &ModbusTcpServer::slotNewConnection);
    on_started();
    confirm();
    runLoop();
    // The loop ended (the server is being deleted): the listening object
    // and its sockets go in this thread.
    for (QTcpSocket *socket : qAsConst(d->sockets))
        socket->disconnect(this);
    d->sockets.clear();
    d->readers.clear();
    delete d->server;
    d->server = nullptr;
    endThread();
}

void ModbusTcpServer::on_listen(QString hostAddress, int port)
{
    QHostAddress address(QHostAddress::AnyIPv4);
    bool ok = true;
    if (!hostAddress.isEmpty() && hostAddress != QLatin1String("0.0.0.0"))
        ok = address.setAddress(hostAddress);
    ok = ok && d->server->listen(address, quint16(port));
    d->port = d->server->serverPort();
    openListenGate(ok);
}

void ModbusTcpServer::slotNewConnection()
{
    while (d->server->hasPendingConnections()) {
        QTcpSocket *socket = d->server->nextPendingConnection();
        d->sockets.append(socket);
        d->readers.insert(socket, MbapFrameReader());
        connect(socket, &QTcpSocket::disconnected, this, &ModbusTcpServer::slotDisconnected);
        connect(socket, &QTcpSocket::readyRead, this, &ModbusTcpServer::slotReadyRead);
    }
    on_newConnection();
}

void ModbusTcpServer::slotDisconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket || !d->sockets.removeOne(socket))
        return;
    d->readers.remove(socket);
    socket->deleteLater();
    on_disconnected();
}

void ModbusTcpServer::slotReadyRead()
{
    // Every socket with bytes, not only the sender.
    const QList<QTcpSocket *> sockets = d->sockets;
    for (QTcpSocket *socket : sockets) {
        if (!d->sockets.contains(socket) || socket->bytesAvailable() <= 0)
            continue;
        MbapFrameReader &reader = d->readers[socket];
        reader.append(socket->readAll());
        for (;;) {
            QByteArray header, pdu;
            const MbapFrameReader::Result result = reader.next(header, pdu);
            if (result == MbapFrameReader::NeedMore)
                break;
            if (result == MbapFrameReader::Broken) {
                socket->abort();
                break;
            }
            // A frame without function code is an empty request (80 01).
            const int unit = header.size() > 6 ? quint8(header.at(6)) : 0;
            const QByteArray response = processRequest(unit, result == MbapFrameReader::Frame ? pdu : QByteArray());
            QByteArray reply;
            reply.append(header.size() >= 2 ? header.left(2) : QByteArray(2, '\0'));
            reply.append('\0').append('\0');
            const int length = response.size() + 1;
            reply.append(char(length >> 8)).append(char(length & 0xff));
            reply.append(char(unit)).append(response);
            sendTcpAnswer(socket, reply);
        }
    }
}
