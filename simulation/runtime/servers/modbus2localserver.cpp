/*
 * Serves Modbus requests over a local socket and leaves their meaning to the base class. listen()
 * turns the name into a path, clears a leftover socket file and starts the listener, which hands
 * each accepted descriptor to Private::accept(). That gives the connection its buffers and an id,
 * and serveOne() then takes one frame at a time through processRequest() and sends the answer
 * back. When a connection ends, the handlers are told with the same context, so they can drop what
 * they keep for it.
 */
#include "modbus2localserver.h"

#include "localframereader.h"
#include "serverconnection.h"

#include "modbus2data.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstring>

namespace {

struct Connection
{
    std::unique_ptr<ServerConnection> io;
    LocalFrameReader reader;
    Modbus2Context context;
    // The request and its answer, kept from request to request.
    Modbus2Data request;
    Modbus2Data response;
};

} // namespace

class Modbus2LocalServer::Private
{
public:
    explicit Private(Modbus2LocalServer *server)
        : q(server)
    {
        // The socket is open to the user who runs the server and to no other account.
        listener.setSocketOptions(QLocalServer::UserAccessOption);
        listener.take = [this](int descriptor) { accept(descriptor); };
    }

    void accept(int descriptor);
    ServerConnection::Step serveOne(Connection *connection);

    Modbus2LocalServer *q;
    DescriptorLocalServer listener;
    ServerConnections<Connection> connections;
};

Modbus2LocalServer::Modbus2LocalServer(QObject *parent)
    : Modbus2Server(parent)
    , d(new Private(this))
{
}

Modbus2LocalServer::~Modbus2LocalServer() = default;

QString Modbus2LocalServer::serverPath(const QString &name)
{
    // A name with a slash is a path already and is used as given.
    if (name.contains(QLatin1Char('/')))
        return name;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return name;
    return folder + QLatin1Char('/') + name;
}

bool Modbus2LocalServer::listen(const QString &name)
{
    const QString path = serverPath(name);
    if (!freeSocketPath(path))
        return false;
    const bool ok = d->listener.listen(path);
    if (!ok)
        qDebug().noquote() << QStringLiteral("### Modbus2LocalServer: cannot listen on %1: %2").arg(path, d->listener.errorString());
    return ok;
}

bool Modbus2LocalServer::freeSocketPath(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
    if (info.exists() || info.isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.abort();
            qDebug().noquote() << QStringLiteral("### Modbus2LocalServer: %1 is served by another program").arg(path);
            return false;
        }
        // Only a socket file is taken for a stale server; anything else stays.
        if (info.isSymLink() || info.isDir() || info.isFile()) {
            qDebug().noquote() << QStringLiteral("### Modbus2LocalServer: %1 exists and is no socket").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);
    }
    return true;
}

void Modbus2LocalServer::close()
{
    // Stops new connections only; nothing here ends those already accepted.
    d->listener.close();
}

QString Modbus2LocalServer::fullServerName() const
{
    return d->listener.fullServerName();
}

int Modbus2LocalServer::peakHeldBytes() const
{
    return d->connections.peakHeld();
}

void Modbus2LocalServer::Private::accept(int descriptor)
{
    qDebug().noquote() << QStringLiteral("ModbusLocalServer::slotNewConnection");
    Connection *connection = connections.add(
        descriptor, q, [this](Connection *c) { return serveOne(c); },
        [this](Connection *c) { q->notifyConnectionClosed(c->context); });
    // Handlers tell clients apart by this id, for example to keep one login per connection.
    connection->context.connection = newConnectionId();
    connection->request.reserve(256);
    connection->response.reserve(256);
}

ServerConnection::Step Modbus2LocalServer::Private::serveOne(Connection *c)
{
    int unit = 0;
    const char *pdu = nullptr;
    int size = 0;
    if (!c->reader.take(unit, pdu, size))
        return ServerConnection::NeedMore;
    Modbus2Data &request = c->request;
    request.resize(size);
    std::memcpy(request.data(), pdu, size_t(size));
    // The result can be dropped: on failure processRequest() has already put the exception answer
    // into the response.
    q->processRequest(request, c->response, c->context);
    // The answer repeats the unit byte ahead of the PDU. A read of 2 registers arrives as a 5-byte
    // PDU and leaves as 1 + 2 + 4 = 7 bytes.
    const char head = char(unit);
    c->io->send(&head, 1, c->response.constData(), c->response.size());
    return ServerConnection::Served;
}
