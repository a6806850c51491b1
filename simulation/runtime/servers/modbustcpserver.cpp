/*
 * Carries Modbus requests over TCP. The run slot creates the listening object in the server
 * thread, and its take callback hands each new descriptor to accept, which adds it to the
 * connection set with serveOne as its handler. There one frame is cut from the connection's
 * reader, its PDU goes through processRequest, and the response is sent under a rebuilt header.
 * The port and the bind error are atomic because on_listen sets them in the server thread while
 * their getters may run in another.
 */
#include "modbustcpserver.h"

#include "mbapframereader.h"
#include "serverconnection.h"

#include <QHostAddress>

#include <atomic>
#include <cstring>

namespace {

struct Connection
{
    std::unique_ptr<ServerConnection> io;
    MbapFrameReader reader;
};

} // namespace

struct ModbusTcpServer::Private
{
    explicit Private(ModbusTcpServer *server)
        : q(server)
    {
    }
    // In the server thread.
    void accept(int descriptor);
    ServerConnection::Step serveOne(Connection *connection);

    ModbusTcpServer *q;
    // Made and deleted in the server thread.
    DescriptorTcpServer *server = nullptr;
    // Their connections are made and closed in the server thread.
    ServerConnections<Connection> connections;
    std::atomic<quint16> port{0};
    std::atomic<int> listenError{QAbstractSocket::UnknownSocketError};
};

ModbusTcpServer::ModbusTcpServer(QObject *parent)
    : ModbusServer(parent)
    , d(new Private(this))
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

QAbstractSocket::SocketError ModbusTcpServer::listenError() const
{
    return QAbstractSocket::SocketError(d->listenError.load());
}

int ModbusTcpServer::peakHeldBytes() const
{
    return d->connections.peakHeld();
}

void ModbusTcpServer::run()
{
    d->server = new DescriptorTcpServer;
    d->server->take = [this](int descriptor) { d->accept(descriptor); };
    createState();
    on_started();
    confirm();
    runLoop();
    // The loop ended (the server is being deleted): the listening object
    // and the connections go in this thread, without hooks.
    d->connections.clear();
    delete d->server;
    d->server = nullptr;
    endThread();
}

void ModbusTcpServer::on_listen(QString hostAddress, int port)
{
    QHostAddress address(QHostAddress::AnyIPv4);
    bool ok = true;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    if (!hostAddress.isEmpty() && hostAddress != QLatin1String("0.0.0.0") && !address.setAddress(hostAddress)) {
        ok = false;
        error = QAbstractSocket::HostNotFoundError;
    } else if (!d->server->listen(address, quint16(port))) {
        ok = false;
        error = d->server->serverError();
    }
    // Both values are stored before the gate opens, so a caller returning from listen reads this
    // call's results. After a listen on port 0, serverPort gives the port the system chose.
    d->listenError = error;
    d->port = d->server->serverPort();
    openListenGate(ok);
}

void ModbusTcpServer::Private::accept(int descriptor)
{
    connections.add(
        descriptor, q, [this](Connection *c) { return serveOne(c); }, [this](Connection *) { q->on_disconnected(); });
    q->on_newConnection();
}

ServerConnection::Step ModbusTcpServer::Private::serveOne(Connection *c)
{
    MbapFrameReader::View frame;
    const MbapFrameReader::Result result = c->reader.take(frame);
    // Nothing is sent for a partial frame; the connection's reader is kept for the next call.
    if (result == MbapFrameReader::NeedMore)
        return ServerConnection::NeedMore;
    if (result == MbapFrameReader::Broken)
        return ServerConnection::Broken;
    // A frame without function code is an empty request (80 01).
    const int unit = frame.headerSize > 6 ? quint8(frame.header[6]) : 0;
    // The first two bytes, the transaction number, are echoed so that the client can match the
    // reply to its request. The length bytes are filled in once the response is known.
    char head[7] = {frame.header[0], frame.header[1], 0, 0, 0, 0, char(unit)};
    const QByteArray pdu = result == MbapFrameReader::Frame ? QByteArray(frame.pdu, frame.pduSize) : QByteArray();
    const QByteArray response = q->processRequest(unit, pdu);
    // The length counts the unit byte as well as the PDU: a two-byte refusal gives 3, sent as 00
    // 03.
    const int length = response.size() + 1;
    head[4] = char(length >> 8);
    head[5] = char(length & 0xff);
    c->io->send(head, sizeof head, response.constData(), response.size());
    return ServerConnection::Served;
}
