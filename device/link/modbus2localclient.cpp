/*
 * Exchanges Modbus messages over a local socket, one request at a time. Sending drops leftover
 * bytes, writes unit byte and PDU and remembers the unit; receiving gathers bytes until the
 * function code shows the answer to be whole or time runs out, then checks the unit against the
 * remembered one. A receive therefore belongs after a successful send.
 */
#include "modbus2localclient.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>

struct Modbus2LocalClient::Private
{
    QLocalSocket socket;
    Modbus2Data request; // the unit byte of the last request
    bool connected = false;
};

Modbus2LocalClient::Modbus2LocalClient(QObject *parent)
    : Modbus2Client(parent)
    , d(new Private)
{
    connect(&d->socket, &QLocalSocket::readyRead, this, &Modbus2Client::slotReadyRead);
    connect(&d->socket, &QLocalSocket::disconnected, this, &Modbus2LocalClient::slotDisconnected);
}

// Defined here because the unique_ptr needs the complete Private to delete it.
Modbus2LocalClient::~Modbus2LocalClient() = default;

// A name with a slash is taken as a path. Otherwise it is put into the runtime folder, or used
// unchanged when the system names none.
QString Modbus2LocalClient::serverPath(const QString &serverName)
{
    if (serverName.contains(QLatin1Char('/')))
        return serverName;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return serverName;
    return folder + QLatin1Char('/') + serverName;
}

bool Modbus2LocalClient::connectToDevice(const QString &serverName, int timeout)
{
    return connectToServer(serverName, timeout);
}

bool Modbus2LocalClient::connectToServer(const QString &serverName, int timeout)
{
    // Drops an existing connection first, so the same object can be connected again.
    d->socket.abort();
    d->socket.connectToServer(serverPath(serverName), QIODevice::ReadWrite);
    d->connected = d->socket.waitForConnected(timeout);
    return d->connected;
}

void Modbus2LocalClient::disconnectFromDevice()
{
    disconnectFromServer();
}

void Modbus2LocalClient::disconnectFromServer()
{
    d->socket.abort();
    d->connected = false;
}

bool Modbus2LocalClient::isValid()
{
    return d->socket.isValid() && d->socket.isOpen();
}

bool Modbus2LocalClient::isConnected()
{
    return d->connected;
}

void Modbus2LocalClient::slotDisconnected()
{
    d->connected = false;
    emit disconnected();
}

bool Modbus2LocalClient::send(int unit, const QByteArray &pdu)
{
    if (!isValid()) {
        setLastError(NotValid);
        return false;
    }
    if (isBusy()) {
        setLastError(Busy);
        return false;
    }
    // An answer that came too late for its request must not pass for the next.
    d->socket.readAll();
    Modbus2Data frame;
    frame.addByte(unit);
    frame.append(pdu);
    emit dumpTx(frame);
    d->request.clear();
    d->request.addByte(unit);
    const qint64 written = d->socket.write(frame);
    d->socket.flush();
    // Also catches the -1 that write returns on an error.
    if (written < frame.size()) {
        setLastError(WriteFailed);
        return false;
    }
    setBusy(true);
    return true;
}

// Works on the PDU without the unit byte. Function 3 with byte count 4 gives 2 + 4 = 6 bytes; an
// exception answer such as 0x83 is the code and one reason byte, so 2.
int Modbus2LocalClient::expectedPduLength(const QByteArray &head)
{
    if (head.isEmpty())
        return 0;
    const int function = quint8(head.at(0));
    if (function & 0x80)
        return 2;
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
        return head.size() < 2 ? 0 : 2 + quint8(head.at(1));
    case 5:
    case 6:
    case 15:
    case 16:
        return 5;
    default:
        return -1;
    }
}

bool Modbus2LocalClient::recv(Modbus2Data &answer, int timeout)
{
    if (!isValid()) {
        setLastError(NotValid);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    if (!waitForReadyRead(&d->socket, timeout))
        return false;
    QByteArray frame = d->socket.readAll();
    // The socket keeps no message borders: read on until the PDU is whole.
    for (;;) {
        const int expected = expectedPduLength(frame.mid(1));
        if (expected < 0 || (expected > 0 && frame.size() >= 1 + expected))
            break;
        // The timeout covers the whole answer: time spent on the first bytes is taken off the
        // waits for the rest.
        const qint64 left = timeout - clock.elapsed();
        if (left <= 0 || !d->socket.waitForReadyRead(int(left)))
            break;
        frame.append(d->socket.readAll());
    }

    bool ok = true;
    // -1 equals no byte value, so an answer without an earlier request is refused.
    const int unit = d->request.isEmpty() ? -1 : quint8(d->request.at(0));
    if (frame.isEmpty() || quint8(frame.at(0)) != unit) {
        setLastError(InvalidAnswer);
        ok = false;
    }
    // Filled even when the unit is wrong, and the frame is still dumped below; callers must go by
    // the return value.
    answer = frame.mid(1);
    if (answer.isEmpty()) {
        setLastError(InvalidAnswer);
        ok = false;
    }
    emit dumpRx(frame);
    return ok;
}
