/*
 * Runs Modbus exchanges on top of a transport that a subclass supplies by overriding send() and
 * recv(). The read and write methods build a PDU in the shared d->request and pass it to sendRecv,
 * which sends it, lets response() fetch the answer and repeats while the error is NoAnswer.
 * checkAnswer compares the answer with d->request, so that buffer must stay unchanged until the
 * exchange ends. The transport has to call setBusy(true) for a sent request, or response() refuses
 * to wait.
 */
#include "modbus2client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QTimer>
#include <QtDebug>

struct Modbus2Client::Private
{
    int lastError = 0;
    int retryCount = 2;
    bool busy = false;
    BlockingMode blockingMode = Blocking;
    Modbus2Data request;
};

namespace {

// Register write PDUs carry their byte count in one byte: 0xFF once the
// count no longer fits.
int byteCountOf(int registers)
{
    // 125 registers give 250; from 126 on the result is 0xFF.
    return registers <= 125 ? 2 * registers : 0xFF;
}

} // namespace

Modbus2Client::Modbus2Client(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
}

Modbus2Client::~Modbus2Client() = default;

// The transport methods from here to recv() are defaults that report failure, so the base class
// alone cannot complete an exchange.
bool Modbus2Client::isValid()
{
    return false;
}

bool Modbus2Client::connectToDevice(const QString &, int)
{
    return false;
}

void Modbus2Client::disconnectFromDevice()
{
}

bool Modbus2Client::isConnected()
{
    return false;
}

bool Modbus2Client::send(int, const QByteArray &)
{
    return false;
}

bool Modbus2Client::recv(Modbus2Data &, int)
{
    return false;
}

void Modbus2Client::setBlockingMode(BlockingMode mode)
{
    d->blockingMode = mode;
}

Modbus2Client::BlockingMode Modbus2Client::blockingMode() const
{
    return d->blockingMode;
}

void Modbus2Client::setRetryCount(int count)
{
    // The count is of repeats after the first attempt: 0 still sends once, and 10 allows up to 11
    // sends.
    d->retryCount = qBound(0, count, 10);
}

int Modbus2Client::retryCount() const
{
    return d->retryCount;
}

void Modbus2Client::setLastError(int error)
{
    // Lets a transport report its reason. sendRecv repeats the request on NoAnswer and gives up on
    // other errors.
    d->lastError = error;
}

int Modbus2Client::lastError() const
{
    if (d->lastError != 0)
        qDebug() << "### Modbus2Client::lastError" << d->lastError;
    return d->lastError;
}

void Modbus2Client::setBusy(bool busy)
{
    d->busy = busy;
}

bool Modbus2Client::isBusy() const
{
    return d->busy;
}

const Modbus2Data &Modbus2Client::request() const
{
    return d->request;
}

void Modbus2Client::debugError(const char *where) const
{
    qDebug() << "### Modbus2Client::" << where << "error" << d->lastError;
}

void Modbus2Client::slotReadyRead()
{
    // In the blocking modes response() collects the answer itself, so the signal is passed on just
    // for NonBlocking.
    if (d->blockingMode == NonBlocking)
        emit readyRead();
}

QString Modbus2Client::deviceAddress(const QString &address, int port)
{
    // A serial port name comes back in upper case without the port number, "com3" as "COM3"; a
    // host gets it appended, as in "host:502".
    if (address.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return address.toUpper();
    return QStringLiteral("%1:%2").arg(address).arg(port);
}

bool Modbus2Client::sendRecv(int unit, Modbus2Data &answer, int timeout)
{
    // With the default retryCount of 2 the request goes out up to three times.
    for (int attempt = 0; attempt <= d->retryCount; ++attempt) {
        if (!send(unit, d->request)) {
            if (d->lastError != NoAnswer) {
                debugError("sendRecv");
                return false;
            }
            continue;
        }
        // Slots connected directly run here, before the answer is fetched. They must not start
        // another request on this client, as that would overwrite d->request.
        emit requestSent();
        // The answer is left untouched here; the caller fetches it with response() after
        // readyRead.
        if (d->blockingMode == NonBlocking)
            return true;
        // response() resets lastError first, so an error set by recv() counts even if recv()
        // returned true.
        if (response(answer, timeout) && d->lastError == NoError)
            return true;
        if (d->lastError != NoAnswer) {
            debugError("sendRecv");
            return false;
        }
    }
    d->lastError = NoAnswer;
    return false;
}

bool Modbus2Client::response(Modbus2Data &answer, int timeout)
{
    // The flag is cleared below before recv(), so one sent request allows one call to wait for its
    // answer.
    if (!d->busy)
        return false;
    d->lastError = NoError;
    answer.clear();
    d->busy = false;

    Modbus2Data raw;
    if (!recv(raw, timeout)) {
        // Whatever reason recv() gave is replaced by NoAnswer, which makes sendRecv send again. An
        // answer that fails the check becomes InvalidAnswer and is not repeated.
        d->lastError = NoAnswer;
        debugError("response");
        return false;
    }
    if (!checkAnswer(raw, answer)) {
        d->lastError = InvalidAnswer;
        debugError("response");
        return false;
    }
    return true;
}

// Compares the answer with the request; the data of a read are the answer
// without function code and byte count.
bool Modbus2Client::checkAnswer(const Modbus2Data &raw, Modbus2Data &answer)
{
    Modbus2Data &rq = d->request;
    const int requestFunction = rq.isEmpty() ? -1 : quint8(rq.at(0));
    const int answerFunction = raw.isEmpty() ? 0 : quint8(raw.at(0));
    if (answerFunction != requestFunction)
        return false;

    switch (requestFunction) {
    case 16:
        // The answer to a multiple-register write repeats function code, address and register
        // count, which are the first 5 bytes of the request.
        return raw == rq.left(5);
    case 6:
        return raw == rq;
    case 3:
    case 4:
    case 23: {
        // The register count follows the function byte and the two address bytes, hence offset 3;
        // readWrite puts its read count in the same place. For 10 registers the answer must have
        // 22 bytes and a byte count of 20.
        const int count = quint16(rq.getShort(3));
        if (raw.size() != 2 * count + 2 || quint8(raw.at(1)) != 2 * count)
            return false;
        // Assigning a plain QByteArray rewinds the answer's cursor to 0 and keeps the byte order
        // the caller has set.
        answer = raw.mid(2);
        return true;
    }
    case 1:
    case 2: {
        const int count = quint16(rq.getShort(3));
        // Bits are packed eight to a byte and rounded up: 10 bits need 2 bytes, so the answer has
        // 4.
        const int bytes = count / 8 + (count % 8 ? 1 : 0);
        if (raw.size() != bytes + 2 || quint8(raw.at(1)) != bytes)
            return false;
        answer = raw.mid(2);
        return true;
    }
    default:
        // Other codes, such as the 5 of writeCoil, are accepted on the function code alone and
        // leave the answer empty.
        return true;
    }
}

// Sends a PDU built by the caller and returns what recv() delivers, function code included.
// Neither checkAnswer nor the repeats of sendRecv apply, and d->request is not used.
bool Modbus2Client::message(int unit, const QByteArray &request, Modbus2Data &answer, int timeout)
{
    d->lastError = NoError;
    if (!send(unit, request)) {
        debugError("message");
        return false;
    }
    emit requestSent();
    if (d->blockingMode == NonBlocking)
        return true;
    d->busy = false;
    answer.clear();
    if (!recv(answer, timeout)) {
        debugError("message");
        return false;
    }
    if (answer.isEmpty()) {
        d->lastError = InvalidAnswer;
        return false;
    }
    return true;
}

bool Modbus2Client::sendOwnRequest(int unit, int timeout)
{
    Modbus2Data discarded;
    return sendRecv(unit, discarded, timeout);
}

bool Modbus2Client::read(int unit, int address, int count, Modbus2Data &data, int timeout)
{
    return read(unit, address, count, 3, data, timeout);
}

bool Modbus2Client::read(int unit, int address, int count, int function, Modbus2Data &data,
                         int timeout)
{
    // Address 100 with 2 registers and function 3 gives the bytes 03 00 64 00 02.
    d->lastError = NoError;
    d->request.clear();
    d->request.addByte(function);
    d->request.addShort(address);
    d->request.addShort(count);
    return sendRecv(unit, data, timeout);
}

bool Modbus2Client::write(int unit, int address, const QByteArray &data, int timeout)
{
    // Data must consist of whole registers of two bytes, already in big-endian order.
    const int registers = data.size() / 2;
    d->lastError = NoError;
    d->request.clear();
    d->request.addByte(16);
    d->request.addShort(address);
    d->request.addShort(registers);
    d->request.addByte(byteCountOf(registers));
    d->request.append(data);
    return sendOwnRequest(unit, timeout);
}

bool Modbus2Client::write(int unit, int address, int value, int timeout)
{
    d->lastError = NoError;
    d->request.clear();
    d->request.addByte(6);
    d->request.addShort(address);
    d->request.addShort(value);
    return sendOwnRequest(unit, timeout);
}

bool Modbus2Client::writeCoil(int unit, int address, int value, int timeout)
{
    d->lastError = NoError;
    d->request.clear();
    d->request.addByte(5);
    d->request.addShort(address);
    // The value is sent as given. Modbus expects 0xFF00 for on and 0 for off, so the caller has to
    // pass those.
    d->request.addShort(value);
    return sendOwnRequest(unit, timeout);
}

bool Modbus2Client::readWrite(int unit, int readAddress, int readCount, Modbus2Data &readData,
                              int writeAddress, const QByteArray &writeData, int timeout)
{
    const int registers = writeData.size() / 2;
    d->lastError = NoError;
    d->request.clear();
    d->request.addByte(23);
    // The read part must come before the write part, because checkAnswer looks for the read count
    // at offset 3.
    d->request.addShort(readAddress);
    d->request.addShort(readCount);
    d->request.addShort(writeAddress);
    d->request.addShort(registers);
    d->request.addByte((2 * registers) & 0xFF);
    d->request.append(writeData);
    return sendRecv(unit, readData, timeout);
}

bool Modbus2Client::waitForReadyRead(QIODevice *device, int timeout)
{
    if (d->blockingMode == BlockingProcessEvents) {
        // Wait in an event loop of our own so that the caller's events go on.
        QElapsedTimer clock;
        clock.start();
        while (device->bytesAvailable() <= 0) {
            // The remaining time is computed anew on each pass, so a wake-up without bytes does
            // not extend the timeout.
            const qint64 left = timeout - clock.elapsed();
            if (left <= 0) {
                d->lastError = NoAnswer;
                return false;
            }
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            // No events are handled between the bytesAvailable() check and exec(), so a readyRead
            // cannot slip by before this connection exists.
            connect(device, &QIODevice::readyRead, &loop, &QEventLoop::quit);
            timer.start(int(left));
            loop.exec();
        }
        return true;
    }
    // Without an event loop the device's own wait is the only way bytes arrive.
    if (device->waitForReadyRead(timeout))
        return true;
    // Recorded as NoAnswer, the error on which sendRecv repeats a request.
    d->lastError = NoAnswer;
    return false;
}
