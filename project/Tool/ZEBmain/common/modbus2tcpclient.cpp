#include "modbus2tcpclient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cerrno>

namespace {

constexpr int MbapSize = 7;          // transaction, protocol, length, unit
constexpr int MaxMbapLength = 254;   // unit byte + the largest PDU (253)

// Whether the socket may have something to read: bytes, the peer's end or
// an error. Asks the kernel without waiting; a wait of the socket's own
// would report a time-out (and build its error text) on every request.
bool mayRead(const QTcpSocket *socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor < 0)
        return true;
    char byte;
    const ssize_t n = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

} // namespace

struct Modbus2TcpClient::Private
{
    QTcpSocket *socket = nullptr;
    Modbus2Data header;
    int transaction = 0;
    bool connected = false;
    QByteArray pending; // bytes received but not yet taken as a frame
};

Modbus2TcpClient::Modbus2TcpClient(QObject *parent)
    : Modbus2Client(parent)
    , d(new Private)
{
    d->socket = new QTcpSocket(this);
    connect(d->socket, &QTcpSocket::readyRead, this, &Modbus2TcpClient::slotReadyRead);
    connect(d->socket, &QTcpSocket::disconnected, this, &Modbus2TcpClient::slotDisconnected);
    connect(d->socket, &QTcpSocket::stateChanged, this, &Modbus2TcpClient::slotSocketStateChanged);
    connect(d->socket, &QTcpSocket::errorOccurred, this, &Modbus2TcpClient::slotSocketError);
}

Modbus2TcpClient::~Modbus2TcpClient() = default;

bool Modbus2TcpClient::isValid()
{
    // A connection the device closed is no transport any more.
    return d->socket->isValid() && d->socket->isOpen()
        && d->socket->state() == QAbstractSocket::ConnectedState;
}

bool Modbus2TcpClient::connectToDevice(const QString &address, int timeout)
{
    QStringList parts = address.split(QLatin1Char(':'));
    parts.append(QStringLiteral("502"));
    bool ok = false;
    const uint port = parts.at(1).toUInt(&ok);
    if (!ok || port > 0xFFFF)
        return false;
    return connectToHost(parts.at(0), quint16(port), timeout);
}

bool Modbus2TcpClient::connectToHost(const QString &address, quint16 port, int timeout)
{
    const QHostAddress host(address);
    d->connected = false;
    d->pending.clear();
    if (host.isNull())
        return false; // no name lookup: the device is addressed by its IP address
    if (d->socket->state() != QAbstractSocket::UnconnectedState)
        d->socket->abort();
    d->socket->connectToHost(host, port, QIODevice::ReadWrite);
    d->connected = d->socket->waitForConnected(timeout);
    if (d->connected)
        d->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    else
        d->socket->abort();
    setBusy(false);
    return d->connected;
}

void Modbus2TcpClient::disconnectFromDevice()
{
    disconnectFromHost();
}

void Modbus2TcpClient::disconnectFromHost()
{
    d->socket->abort();
    d->connected = false;
    d->pending.clear();
    setBusy(false);
}

bool Modbus2TcpClient::isConnected()
{
    return d->connected;
}

void Modbus2TcpClient::slotDisconnected()
{
    d->connected = false;
    emit disconnected();
}

void Modbus2TcpClient::slotSocketStateChanged(QAbstractSocket::SocketState)
{
}

void Modbus2TcpClient::slotSocketError(QAbstractSocket::SocketError)
{
}

bool Modbus2TcpClient::send(int unit, const QByteArray &pdu)
{
    if (!isValid()) {
        setLastError(NotValid);
        return false;
    }
    if (isBusy()) {
        setLastError(Busy);
        return false;
    }

    // A late answer to an earlier request must not be taken for this one.
    d->pending.clear();
    if (d->socket->bytesAvailable() > 0 || (mayRead(d->socket) && d->socket->waitForReadyRead(0)))
        d->socket->readAll();

    QByteArray unitAndPdu;
    unitAndPdu.reserve(1 + pdu.size());
    unitAndPdu.append(char(unit));
    unitAndPdu.append(pdu);
    emit dumpTx(unitAndPdu);

    ++d->transaction;
    Modbus2Data &frame = d->header;
    frame.clear();
    frame.addShort(d->transaction);
    frame.addShort(0);
    frame.addShort(pdu.size() + 1);
    frame.append(unitAndPdu);
    const qint64 written = d->socket->write(frame);
    d->socket->flush();
    if (written != pdu.size() + MbapSize) {
        setLastError(WriteFailed);
        return false;
    }
    setBusy(true);
    return true;
}

// Reads until the MBAP length of a frame with our transaction id is
// complete; frames of other transactions are skipped. The skipping looks at
// the clock too, so a peer that floods frames of other transactions cannot
// hold the caller past the time-out, and the buffer is consumed from a read
// position and shortened once per pass, so a flood costs linear time.
bool Modbus2TcpClient::recv(Modbus2Data &answer, int timeout)
{
    if (!isValid())
        return false;
    const quint16 expected = quint16(d->transaction);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        d->pending.append(d->socket->readAll());
        const int available = d->pending.size();
        const uchar *bytes = reinterpret_cast<const uchar *>(d->pending.constData());
        int at = 0;
        bool late = false;
        while (available - at >= MbapSize - 1) {
            const quint16 transaction = quint16((bytes[at] << 8) | bytes[at + 1]);
            const int length = (bytes[at + 4] << 8) | bytes[at + 5];
            if (length < 2 || length > MaxMbapLength) {
                d->pending.clear();
                setLastError(InvalidAnswer);
                return false;
            }
            const int frameSize = 6 + length;
            if (available - at < frameSize)
                break;
            if (transaction == expected) {
                const QByteArray frame = d->pending.mid(at, frameSize);
                d->pending.remove(0, at + frameSize);
                answer = frame.mid(MbapSize);
                emit dumpRx(frame.mid(MbapSize - 1));
                return true;
            }
            at += frameSize;
            if (clock.hasExpired(timeout)) {
                late = true;
                break;
            }
        }
        d->pending.remove(0, at);
        const qint64 left = timeout - clock.elapsed();
        if (late || left <= 0 || !waitForReadyRead(d->socket, int(left))) {
            setLastError(NoAnswer);
            return false;
        }
    }
}
