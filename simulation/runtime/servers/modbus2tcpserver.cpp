/*
 * Carries request PDUs from TCP connections to the core and sends the answers back in the same
 * framing. The listener hands over each accepted descriptor, accept() makes a Connection of it and
 * registers two callbacks, and serveOne() takes one frame per call from that connection's reader.
 * One fixed read is answered here; other PDUs go through processRequest() to the handler chain.
 * The connection's context goes with each of those requests and with the close notice.
 */
#include "modbus2tcpserver.h"

#include "mbapframereader.h"
#include "serverconnection.h"

#include "modbus2data.h"

#include <QDebug>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace {

// The identification read: function 3, register 60, one register.
constexpr char IdentificationRead[] = {0x03, 0x00, 0x3C, 0x00, 0x01};

QString peerAddress(int descriptor)
{
    // Has room for an IPv4 or an IPv6 peer. The result is empty when getpeername() fails, for
    // example once the peer is gone.
    sockaddr_storage address {};
    socklen_t size = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return QString();
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address)).toString();
}

struct Connection
{
    std::unique_ptr<ServerConnection> io;
    MbapFrameReader reader;
    Modbus2Context context;
    // The request and its answer, kept from request to request.
    Modbus2Data request;
    Modbus2Data response;
};

} // namespace

class Modbus2TcpServer::Private
{
public:
    explicit Private(Modbus2TcpServer *server)
        : q(server)
    {
        listener.take = [this](int descriptor) { accept(descriptor); };
    }

    void accept(int descriptor);
    ServerConnection::Step serveOne(Connection *connection);

    Modbus2TcpServer *q;
    DescriptorTcpServer listener;
    ServerConnections<Connection> connections;
};

Modbus2TcpServer::Modbus2TcpServer(QObject *parent)
    : Modbus2Server(parent)
    , d(new Private(this))
{
}

Modbus2TcpServer::~Modbus2TcpServer() = default;

bool Modbus2TcpServer::listen(const QHostAddress &address, quint16 port)
{
    return d->listener.listen(address, port);
}

void Modbus2TcpServer::close()
{
    d->listener.close();
}

quint16 Modbus2TcpServer::serverPort() const
{
    return d->listener.serverPort();
}

QTcpServer *Modbus2TcpServer::tcpServer() const
{
    return &d->listener;
}

int Modbus2TcpServer::peakHeldBytes() const
{
    return d->connections.peakHeld();
}

int Modbus2TcpServer::identificationValue(int unit, int transaction)
{
    // Both inputs are taken as signed. Unit 2 with transaction 1005 gives 2000 + 5 = 2005; unit
    // 255 counts as -1, so with transaction 5 it gives -995, which the mask turns into 64541.
    const int u = qint8(quint8(unit));
    const int t = qint16(quint16(transaction));
    return (u * 1000 + t % 1000) & 0xFFFF;
}

void Modbus2TcpServer::Private::accept(int descriptor)
{
    // Without TCP_NODELAY a small answer could wait for the acknowledgement of an earlier one.
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Connection *connection = connections.add(
        descriptor, q, [this](Connection *c) { return serveOne(c); },
        [this](Connection *c) {
            // Handlers hear of the close before the signal goes out.
            q->notifyConnectionClosed(c->context);
            emit q->disconnected();
        });
    connection->context.connection = newConnectionId();
    // Room for the largest request and answer from the start.
    connection->request.reserve(256);
    connection->response.reserve(256);
    emit q->newConnection();
}

ServerConnection::Step Modbus2TcpServer::Private::serveOne(Connection *c)
{
    MbapFrameReader::View frame;
    switch (c->reader.take(frame)) {
    case MbapFrameReader::NeedMore:
        return ServerConnection::NeedMore;
    case MbapFrameReader::Skipped:
        return ServerConnection::Served;
    case MbapFrameReader::Broken:
        qDebug().noquote() << QStringLiteral("### Modbus2TcpServer: MBAP length above %1 from %2, connection closed")
                                  .arg(MbapFrameReader::MaxLength)
                                  .arg(peerAddress(c->io->descriptor()));
        return ServerConnection::Broken;
    case MbapFrameReader::Frame:
        break;
    }
    // Out of the reader's buffer before any handler runs.
    char head[7];
    std::memcpy(head, frame.header, sizeof head);
    Modbus2Data &response = c->response;
    if (frame.pduSize >= int(sizeof IdentificationRead)
        && std::memcmp(frame.pdu, IdentificationRead, sizeof IdentificationRead) == 0) {
        // The buffer still holds the previous answer. Handlers are not asked for this read, not
        // even through message().
        response.resize(0);
        response.addByte(3);
        response.addByte(2);
        const int transaction = (quint8(head[0]) << 8) | quint8(head[1]);
        response.addShort(identificationValue(quint8(head[6]), transaction));
    } else {
        Modbus2Data &request = c->request;
        request.resize(frame.pduSize);
        std::memcpy(request.data(), frame.pdu, size_t(frame.pduSize));
        q->processRequest(request, response, c->context);
    }
    // The MBAP length counts the unit byte and the PDU: an identification answer of 4 bytes gives
    // 5. The other header bytes go back as they came, so the client can match the transaction.
    const int length = response.size() + 1;
    head[4] = char(length >> 8);
    head[5] = char(length);
    c->io->send(head, sizeof head, response.constData(), response.size());
    return ServerConnection::Served;
}
