/*
 * Sends Modbus requests over a local socket or TCP and waits for each answer in the calling
 * thread. The register methods check their counts, build a request and pass it to exchange(),
 * directly or through transfer(). exchange() picks the open socket, drops stale input, adds the
 * MBAP header for TCP, and reads until the answer is complete or the time is up. It then checks
 * the answer against the request and sorts it into data, echo, exception or failure. Both sockets
 * report to the same two slots, and a closing flag keeps links ended here from being reported as
 * lost.
 */
#include "amodbusclient.h"

#include "hmimodbus.h"
#include "modbus2localserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLocalSocket>
#include <QStringList>
#include <QTcpSocket>

namespace HmiLib2 {

namespace {

// Transaction id, protocol id and length, two bytes each. The unit byte is not counted here
// because it is the first byte of the PDU as this class passes it around.
constexpr int MbapSize = 6;
// The most registers one request may carry (Modbus).
constexpr int MaxReadCount = 125;
constexpr int MaxWriteCount = 123;
constexpr int MaxReadWriteCount = 121;

int u16At(const QByteArray &bytes, int at)
{
    // The casts to quint8 stop bytes from 0x80 up from being sign-extended. The caller makes sure
    // that at + 1 lies inside the array.
    return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

} // namespace

struct AModbusClient::Private
{
    bool blocking = true;
    quint16 transactionId = 0;
    std::unique_ptr<QLocalSocket> local{new QLocalSocket};
    std::unique_ptr<QTcpSocket> tcp{new QTcpSocket};
    bool connected = false;
    // Set while this object itself ends a link, which is not reported.
    bool closing = false;
    int lastPort = 0;
};

AModbusClient::AModbusClient(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    connect(d->local.get(), &QLocalSocket::connected, this, &AModbusClient::slotConnected);
    connect(d->tcp.get(), &QTcpSocket::connected, this, &AModbusClient::slotConnected);
    connect(d->local.get(), &QLocalSocket::disconnected, this, &AModbusClient::slotDisconnected);
    connect(d->tcp.get(), &QTcpSocket::disconnected, this, &AModbusClient::slotDisconnected);
}

AModbusClient::~AModbusClient()
{
    // The slots are cut off before the abort, so ending an open link here emits no signal from an
    // object that is being destroyed.
    d->local->disconnect(this);
    d->tcp->disconnect(this);
    d->local->abort();
    d->tcp->abort();
}

bool AModbusClient::connectToServer(const QString &name, int wait)
{
    // A socket still busy with an earlier link would refuse the new one.
    if (d->local->state() != QLocalSocket::UnconnectedState) {
        // abort() can emit disconnected() at once; the flag makes slotDisconnected() ignore it.
        d->closing = true;
        d->local->abort();
        d->closing = false;
    }
    d->local->connectToServer(Modbus2LocalServer::serverPath(name), QIODevice::ReadWrite);
    if (!d->blocking)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The state is asked first because a local connect may already be complete. A negative wait
    // becomes 0, since Qt takes -1 as waiting without limit.
    const bool ok = d->local->state() == QLocalSocket::ConnectedState || d->local->waitForConnected(qMax(0, wait));
    if (ok)
        d->connected = true;
    return ok;
}

bool AModbusClient::connectToHost(const QString &text, int wait)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    int port = DefaultPort;
    if (parts.size() >= 2) {
        bool ok = false;
        port = parts.at(1).toInt(&ok, 10);
        // A port that is no number or is out of range, such as 70000, is marked -1 and refused
        // below, after the earlier TCP link has been ended.
        if (!ok || port < 0 || port > 65535)
            port = -1;
    }
    d->closing = true;
    d->tcp->abort();
    d->closing = false;
    const QHostAddress address(parts.at(0));
    if (address.isNull() || port < 0)
        return false;
    // Noted before the attempt, so it holds the port even when the connect fails.
    d->lastPort = port;
    d->tcp->connectToHost(address, quint16(port), QIODevice::ReadWrite);
    if (!d->blocking)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool ok = d->tcp->waitForConnected(qMax(0, wait));
    if (ok)
        d->connected = true;
    return ok;
}

void AModbusClient::disconnectFromHost()
{
    d->closing = true;
    d->tcp->abort();
    d->local->abort();
    d->closing = false;
    // Cleared by hand, because slotDisconnected() returns early while closing is set.
    d->connected = false;
}

bool AModbusClient::isConnected() const
{
    return d->connected;
}

void AModbusClient::setBlocking(bool blocking)
{
    d->blocking = blocking;
}

int AModbusClient::lastPort() const
{
    return d->lastPort;
}

void AModbusClient::slotConnected()
{
    d->connected = true;
    emit connected();
}

void AModbusClient::slotDisconnected()
{
    if (d->closing)
        return;
    d->connected = false;
    emit disconnected();
}

QByteArray AModbusClient::transfer(const QByteArray &pdu, int wait)
{
    QByteArray result;
    // The outcome is dropped here: an echo and a failure both come back as an empty array, and an
    // exception as its code byte.
    exchange(pdu, wait, result);
    return result;
}

AModbusClient::Outcome AModbusClient::exchange(const QByteArray &pdu, int wait, QByteArray &result)
{
    result.clear();
    QIODevice *socket = nullptr;
    bool tcp = false;
    if (d->local->state() == QLocalSocket::ConnectedState) {
        socket = d->local.get();
    } else if (d->tcp->state() == QAbstractSocket::ConnectedState) {
        socket = d->tcp.get();
        tcp = true;
    }
    // The request needs at least its unit and function bytes, which the answer is compared with
    // later.
    if (!socket || pdu.size() < 2)
        return Outcome::Failed;

    // Bytes of an answer that came after an earlier exchange gave up belong
    // to no request of ours.
    while (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0))
        socket->readAll();

    QByteArray frame;
    quint16 id = 0;
    if (tcp) {
        // A new id for each TCP request lets an answer to an earlier one be told apart; it wraps
        // after 65535. A 6-byte request goes out as 12 bytes, with 6 in the length field.
        id = ++d->transactionId;
        frame.append(char(id >> 8)).append(char(id & 0xff));
        frame.append(char(0)).append(char(0));
        frame.append(char(pdu.size() >> 8)).append(char(pdu.size() & 0xff));
    }
    frame.append(pdu);
    if (socket->write(frame) != frame.size())
        return Outcome::Failed;

    // One deadline covers both sending and receiving, so a slow write leaves less time for the
    // answer.
    QDeadlineTimer deadline(qMax(0, wait));
    const auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };
    while (socket->bytesToWrite() > 0) {
        if (d->blocking) {
            if (!socket->waitForBytesWritten(remaining()))
                return Outcome::Failed;
        } else {
            if (deadline.hasExpired())
                return Outcome::Failed;
            // In non-blocking mode the event loop moves the data and other events are handled
            // meanwhile, though user input is held back.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

    // How many bytes the answer takes, as far as the bytes so far tell;
    // 0 when they cannot tell (the answer is judged as it came).
    const auto needed = [tcp](const QByteArray &answer) {
        // Over TCP the first 6 bytes must be there before the length field can be read; after that
        // the total is 6 plus that length.
        if (tcp)
            return answer.size() < MbapSize ? MbapSize : MbapSize + u16At(answer, 4);
        if (answer.size() < 2)
            return 2;
        const int function = quint8(answer.at(1));
        // An exception answer is unit, function with the top bit set, and code.
        if (function & 0x80)
            return 3;
        switch (function) {
        case 6:
        case 16:
            // A write echo is unit, function, address and value or count: 1 + 1 + 2 + 2 bytes.
            return 6;
        case 3:
        case 23:
            // The third byte counts the data bytes: two registers give 4, so the answer takes 7
            // bytes.
            return answer.size() < 3 ? 3 : 3 + quint8(answer.at(2));
        default:
            return 0;
        }
    };

    QByteArray answer;
    for (;;) {
        const int need = needed(answer);
        // With a need of 0 the loop ends at the first bytes received.
        if (!answer.isEmpty() && answer.size() >= need)
            break;
        if (socket->bytesAvailable() <= 0) {
            if (d->blocking) {
                // Running out of time only leaves the loop; what has arrived so far is still
                // judged by the checks below.
                if (!socket->waitForReadyRead(remaining()))
                    break;
            } else {
                while (socket->bytesAvailable() <= 0 && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (socket->bytesAvailable() <= 0)
                    break;
            }
        }
        answer.append(socket->readAll());
    }
    if (answer.isEmpty())
        return Outcome::Failed;
    const int need = needed(answer);
    // Bytes beyond the expected end are cut off, so that the exact length comparisons below hold.
    if (need > 0 && answer.size() > need)
        answer.truncate(need);

    if (tcp) {
        // An answer cut short by the deadline fails here too, since its length field no longer
        // matches its size.
        if (answer.size() < MbapSize || u16At(answer, 0) != id || u16At(answer, 2) != 0
            || u16At(answer, 4) != answer.size() - MbapSize)
            return Outcome::Failed;
        // From here on, answers from both kinds of link have the same form, starting with the unit
        // byte.
        answer.remove(0, MbapSize);
    }
    // An answer to another unit or function is no answer to this request.
    if (answer.size() < 2 || answer.at(0) != pdu.at(0) || (quint8(answer.at(1)) & 0x7f) != quint8(pdu.at(1)))
        return Outcome::Failed;
    // The length is handed on as a short, which could not hold more.
    if (answer.size() > 0x7fff)
        return Outcome::Failed;

    const uchar *cursor = reinterpret_cast<const uchar *>(answer.constData());
    // Kept because the check may move the cursor, and the function byte is needed again
    // afterwards.
    const uchar *start = cursor;
    short length = short(answer.size());
    const bool good = modbusCheckResponse(cursor, length);
    if (!cursor) {
        // The check answers true only for the echo of a write; it must
        // repeat the request's address and count (or value).
        if (good && answer.size() == 6 && pdu.size() >= 6 && answer.mid(2, 4) == pdu.mid(2, 4))
            return Outcome::Echo;
        return Outcome::Failed;
    }
    result = QByteArray(reinterpret_cast<const char *>(cursor), length);
    if (good)
        return Outcome::Data;
    // For an exception the result keeps its code byte; other answers that fail the check are
    // cleared so that no caller takes them for data.
    if (quint8(start[1]) & 0x80)
        return Outcome::Exception;
    result.clear();
    return Outcome::Failed;
}

QByteArray AModbusClient::readHoldingRegisters(int unit, int address, int count)
{
    // A count out of range sends nothing and looks to the caller like a failed request.
    if (count < 1 || count > MaxReadCount)
        return QByteArray();
    uchar buffer[16];
    const int size = modbusReadRequest(buffer, unit, address, count);
    return transfer(QByteArray(reinterpret_cast<const char *>(buffer), size), RequestWait);
}

bool AModbusClient::writeMultipleRegisters(int unit, int address, const QByteArray &data)
{
    // A frame whose byte count wraps would carry other registers than meant.
    const int count = data.size() / 2;
    if (count < 1 || count > MaxWriteCount || data.size() % 2)
        return false;
    uchar buffer[16];
    const int size = modbusWriteMultipleRequest(buffer, unit, address, count);
    QByteArray pdu(reinterpret_cast<const char *>(buffer), size);
    pdu.append(data);
    QByteArray result;
    // Data, an exception and a failure all count as a write that did not happen as asked.
    return exchange(pdu, RequestWait, result) == Outcome::Echo;
}

QByteArray AModbusClient::readWriteMultipleRegisters(int unit, int readAddress, int readCount, int writeAddress,
                                                     const QByteArray &data)
{
    const int count = data.size() / 2;
    if (readCount < 1 || readCount > MaxReadCount || count < 1 || count > MaxReadWriteCount || data.size() % 2)
        return QByteArray();
    uchar buffer[16];
    const int size = modbusReadWriteRequest(buffer, unit, readAddress, readCount, writeAddress, count);
    QByteArray pdu(reinterpret_cast<const char *>(buffer), size);
    pdu.append(data);
    // Register data has an even number of bytes, so a single byte in the result is an exception
    // code.
    return transfer(pdu, RequestWait);
}

} // namespace HmiLib2
