#include "modbus2tcpserver.h"

#include "mbapframereader.h"
#include "tcpanswer.h"

#include "modbus2data.h"

#include <QDebug>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstring>

namespace {

struct Connection
{
    MbapFrameReader reader;
    Modbus2Context context;
};

// The identification read: function 3, register 60, one register.
constexpr char IdentificationRead[] = {0x03, 0x00, 0x3C, 0x00, 0x01};

} // namespace

class Modbus2TcpServer::Private
{
public:
    QTcpServer server;
    QHash<QTcpSocket *, Connection> connections;
};

Modbus2TcpServer::Modbus2TcpServer(QObject *parent)
    : Modbus2Server(parent)
    , d(new Private)
{
    connect(&d->server, &QTcpServer::newConnection, this, &Modbus2TcpServer::slotNewConnection);
}

Modbus2TcpServer::~Modbus2TcpServer()
{
    // The sockets die with the listening object; their last signals must
    // not reach a server that is half gone.
    for (auto it = d->connections.constBegin(); it != d->connections.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

bool Modbus2TcpServer::listen(const QHostAddress &address, quint16 port)
{
    return d->server.listen(address, port);
}

void Modbus2TcpServer::close()
{
    d->server.close();
}

quint16 Modbus2TcpServer::serverPort() const
{
    return d->server.serverPort();
}

QTcpServer *Modbus2TcpServer::tcpServer() const
{
    return &d->server;
}

int Modbus2TcpServer::identificationValue(int unit, int transaction)
{
    const int u = qint8(quint8(unit));
    const int t = qint16(quint16(transaction));
    return (u * 1000 + t % 1000) & 0xFFFF;
}

void Modbus2TcpServer::slotNewConnection()
{
    QTcpSocket *socket = d->server.nextPendingConnection();
    if (!socket)
        return;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Connection connection;
    connection.context.connection = newConnectionId();
    d->connections.insert(socket, connection);
    connect(socket, &QTcpSocket::disconnected, this, &Modbus2TcpServer::slotDisconnected);
    connect(socket, &QTcpSocket::readyRead, this, &Modbus2TcpServer::slotReadyRead);
    emit newConnection();
    // Bytes that came with the connection.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, "slotReadyRead", Qt::QueuedConnection);
}

void Modbus2TcpServer::slotDisconnected()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket || !d->connections.contains(socket))
        return;
    const Modbus2Context context = d->connections.take(socket).context;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    notifyConnectionClosed(context);
    emit disconnected();
}

void Modbus2TcpServer::slotReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    // Called queued after a connect: serve every socket with bytes.
    const QList<QTcpSocket *> targets = socket ? QList<QTcpSocket *>{socket} : d->connections.keys();
    for (QTcpSocket *s : targets) {
        if (!d->connections.contains(s))
            continue;
        d->connections[s].reader.append(s->readAll());
        for (;;) {
            auto it = d->connections.find(s);
            if (it == d->connections.end())
                break;
            QByteArray header;
            QByteArray pdu;
            const MbapFrameReader::Result result = it->reader.next(header, pdu);
            if (result == MbapFrameReader::NeedMore)
                break;
            if (result == MbapFrameReader::Skipped)
                continue;
            if (result == MbapFrameReader::Broken) {
                qDebug().noquote() << QStringLiteral("### Modbus2TcpServer: MBAP length above %1 from %2, connection closed")
                                          .arg(MbapFrameReader::MaxLength)
                                          .arg(s->peerAddress().toString());
                s->abort(); // may emit disconnected(), which forgets the socket
                break;
            }
            const Modbus2Context context = it->context;
            Modbus2Data response;
            if (pdu.size() >= int(sizeof IdentificationRead)
                && std::memcmp(pdu.constData(), IdentificationRead, sizeof IdentificationRead) == 0) {
                response.addByte(3);
                response.addByte(2);
                const int transaction = (quint8(header.at(0)) << 8) | quint8(header.at(1));
                response.addShort(identificationValue(quint8(header.at(6)), transaction));
            } else {
                Modbus2Data request(pdu);
                processRequest(request, response, context);
            }
            Modbus2Data frame(header);
            frame.setShort(response.size() + 1, 4);
            frame.append(response);
            if (!d->connections.contains(s))
                break; // a handler closed it
            sendTcpAnswer(s, frame);
        }
    }
}
