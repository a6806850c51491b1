#include "modbus2localserver.h"

#include "localframereader.h"

#include "modbus2data.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

struct Connection
{
    LocalFrameReader reader;
    Modbus2Context context;
};

} // namespace

class Modbus2LocalServer::Private
{
public:
    QLocalServer server;
    QHash<QLocalSocket *, Connection> connections;
};

Modbus2LocalServer::Modbus2LocalServer(QObject *parent)
    : Modbus2Server(parent)
    , d(new Private)
{
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&d->server, &QLocalServer::newConnection, this, &Modbus2LocalServer::slotNewConnection);
}

Modbus2LocalServer::~Modbus2LocalServer()
{
    for (auto it = d->connections.constBegin(); it != d->connections.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

QString Modbus2LocalServer::serverPath(const QString &name)
{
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
    const bool ok = d->server.listen(path);
    if (!ok)
        qDebug().noquote() << QStringLiteral("### Modbus2LocalServer: cannot listen on %1: %2").arg(path, d->server.errorString());
    return ok;
}

bool Modbus2LocalServer::freeSocketPath(const QString &path)
{
    const QFileInfo info(path);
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
    d->server.close();
}

QString Modbus2LocalServer::fullServerName() const
{
    return d->server.fullServerName();
}

void Modbus2LocalServer::slotNewConnection()
{
    qDebug().noquote() << QStringLiteral("ModbusLocalServer::slotNewConnection");
    QLocalSocket *socket = d->server.nextPendingConnection();
    if (!socket)
        return;
    Connection connection;
    connection.context.connection = newConnectionId();
    d->connections.insert(socket, connection);
    connect(socket, &QLocalSocket::disconnected, this, &Modbus2LocalServer::slotDisconnected);
    connect(socket, &QLocalSocket::readyRead, this, &Modbus2LocalServer::slotReadyRead);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, "slotReadyRead", Qt::QueuedConnection);
}

void Modbus2LocalServer::slotDisconnected()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    if (!socket || !d->connections.contains(socket))
        return;
    const Modbus2Context context = d->connections.take(socket).context;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    notifyConnectionClosed(context);
}

void Modbus2LocalServer::slotReadyRead()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    const QList<QLocalSocket *> targets = socket ? QList<QLocalSocket *>{socket} : d->connections.keys();
    for (QLocalSocket *s : targets) {
        if (!d->connections.contains(s))
            continue;
        d->connections[s].reader.append(s->readAll());
        for (;;) {
            auto it = d->connections.find(s);
            if (it == d->connections.end())
                break;
            int unit = 0;
            QByteArray pdu;
            if (!it->reader.next(unit, pdu))
                break;
            const Modbus2Context context = it->context;
            Modbus2Data request(pdu);
            Modbus2Data response;
            processRequest(request, response, context);
            if (!d->connections.contains(s))
                break;
            QByteArray frame;
            frame.append(char(unit));
            frame.append(response);
            s->write(frame);
            s->flush();
        }
    }
}
