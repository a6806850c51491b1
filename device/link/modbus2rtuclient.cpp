/*
 * Exchanges Modbus RTU frames over a serial port. A settings string of port, baud rate and format
 * is parsed, kept and used to open the port, and the same string serves to reopen it after a
 * failed write or a missing answer. Sending wraps the PDU in unit byte and CRC and remembers the
 * unit; receiving collects bytes until the line falls silent, checks unit and CRC and strips both.
 * A receive relies on the unit that the last send stored.
 */
#include "modbus2rtuclient.h"

#include "jvncrc.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QtDebug>

struct Modbus2RtuClient::Private
{
    QSerialPort port;
    Modbus2Data request; // the unit byte of the last request
    QString settings;
    bool connected = false;
};

namespace {

quint16 crcOf(const QByteArray &bytes, int length)
{
    return modbusCrc16(reinterpret_cast<const unsigned char *>(bytes.constData()), length);
}

} // namespace

Modbus2RtuClient::Modbus2RtuClient(QObject *parent)
    : Modbus2Client(parent)
    , d(new Private)
{
}

// Defined here because the unique_ptr needs the complete Private to delete it.
Modbus2RtuClient::~Modbus2RtuClient() = default;

bool Modbus2RtuClient::isValid()
{
    return d->connected;
}

bool Modbus2RtuClient::isConnected()
{
    return d->connected;
}

// COM ports count from 1 and ttyS devices from 0, so COM4 becomes /dev/ttyS3. Other names pass
// unchanged, as does COM0 or a number too large for an int, for which toInt gives 0.
QString Modbus2RtuClient::systemLocation(const QString &portName)
{
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(portName);
    if (match.hasMatch()) {
        const int number = match.captured(1).toInt();
        if (number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return portName;
}

bool Modbus2RtuClient::parseSettings(const QString &settings, QString &portName, int &baudRate,
                                     QString &format)
{
    QStringList parts = settings.split(QLatin1Char(':'));
    // Missing parts take the defaults, so "COM4:19200" is 19200 baud 8E1.
    while (parts.size() < 3)
        parts.append(QString());
    if (parts.at(1).isEmpty())
        parts[1] = QStringLiteral("9600");
    if (parts.at(2).isEmpty())
        parts[2] = QStringLiteral("8E1");
    bool ok = false;
    baudRate = parts.at(1).toInt(&ok);
    portName = parts.at(0);
    format = parts.at(2);
    // More than three parts are refused, so a port name cannot contain a colon. The outputs are
    // written even when the result is false.
    return ok && baudRate > 0 && parts.size() == 3 && !portName.isEmpty();
}

bool Modbus2RtuClient::connectToDevice(const QString &settings, int)
{
    // Kept before parsing, since reopen() and send() connect again with this string. The timeout
    // argument is not used.
    d->settings = settings;
    QString portName;
    int baud = 0;
    QString format;
    if (!parseSettings(settings, portName, baud, format)) {
        d->connected = false;
        qDebug() << "### Modbus2RtuClient: bad settings" << settings;
        return false;
    }
    return open(portName, baud, format);
}

bool Modbus2RtuClient::open(const QString &portName, int baudRate, const QString &format)
{
    // The old port is closed before the format is checked, so a refused format leaves the client
    // disconnected.
    d->connected = false;
    d->port.close();
    if (format.size() != 3)
        return false;
    const QChar bits = format.at(0);
    const QChar parity = format.at(1).toUpper();
    const QChar stop = format.at(2);
    if (stop == QLatin1Char('5')) {
        // termios knows no 1.5 stop bits.
        qDebug() << "### Modbus2RtuClient: 1.5 stop bits are not supported:" << portName;
        return false;
    }
    d->port.setPortName(systemLocation(portName));
    d->port.setBaudRate(baudRate);
    // Characters not tested for fall back: data bits other than 7 mean 8, an unknown parity means
    // none, a stop value other than 2 means one.
    d->port.setDataBits(bits == QLatin1Char('7') ? QSerialPort::Data7 : QSerialPort::Data8);
    d->port.setParity(parity == QLatin1Char('E')   ? QSerialPort::EvenParity
                      : parity == QLatin1Char('O') ? QSerialPort::OddParity
                                                   : QSerialPort::NoParity);
    d->port.setStopBits(stop == QLatin1Char('2') ? QSerialPort::TwoStop : QSerialPort::OneStop);
    d->port.setFlowControl(QSerialPort::NoFlowControl);
    if (!d->port.open(QIODevice::ReadWrite)) {
        qDebug() << "### Modbus2RtuClient: cannot open" << d->port.portName() << d->port.errorString();
        return false;
    }
    d->connected = true;
    return true;
}

void Modbus2RtuClient::disconnectFromDevice()
{
    d->connected = false;
    d->port.close();
}

void Modbus2RtuClient::reopen()
{
    d->port.close();
    d->connected = false;
    connectToDevice(d->settings, 1000);
}

// RTS where the port has one; a pseudo-terminal has none, which is no error.
static void setRts(QSerialPort &port, bool on)
{
    if (!port.setRequestToSend(on))
        port.clearError();
}

bool Modbus2RtuClient::send(int unit, const QByteArray &pdu)
{
    if (!d->connected) {
        // Tries to bring the port back for the next request; this one fails even if that works.
        connectToDevice(d->settings, 1000);
        setLastError(NotValid);
        emit disconnected();
        return false;
    }
    d->request.clear();
    d->request.addByte(unit);
    Modbus2Data frame;
    frame.addByte(unit);
    frame.append(pdu);
    // The CRC covers unit and PDU, so it must be added last.
    frame.addShort(crcOf(frame, frame.size()));

    setRts(d->port, false);
    emit dumpTx(frame);
    // Bytes left from an earlier answer would otherwise stand before the new one and spoil its
    // unit and CRC check.
    d->port.clear(QSerialPort::Input);
    d->port.readAll();
    const qint64 queued = d->port.write(frame);
    // A wait may end after a part of the data has gone out, so bytesToWrite is tested again below.
    const bool flushed = queued == frame.size()
                         && (d->port.bytesToWrite() == 0 || d->port.waitForBytesWritten(1000));
    setRts(d->port, true);
    if (!flushed || d->port.bytesToWrite() > 0) {
        qDebug() << "### Modbus2RtuClient: write incomplete" << QStringLiteral("\"%1\"").arg(d->port.errorString());
        setLastError(WriteFailed);
        reopen();
        return false;
    }
    setBusy(true);
    return true;
}

// The frame carries no length, so a silent line marks its end. Bytes are appended to answer, which
// must therefore be empty on entry. The timeout covers the whole frame including that silence, not
// just the first byte.
bool Modbus2RtuClient::recv(Modbus2Data &answer, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    // -1 means nothing has arrived yet; silence before the first byte must not end the frame.
    qint64 last = -1;
    for (;;) {
        if (clock.elapsed() > timeout) {
            qDebug() << "message timeout";
            reopen();
            setLastError(NoAnswer);
            return false;
        }
        // The 10 ms poll: a poll without new bytes more than 10 ms after the
        // last bytes ends the frame.
        d->port.waitForReadyRead(10);
        const QByteArray bytes = d->port.readAll();
        const qint64 now = clock.elapsed();
        if (!bytes.isEmpty()) {
            answer.append(bytes);
            // With last bytes at 40 ms, an empty poll at 50 ms is not enough, since 10 is not
            // above 10; one at 51 ms ends the frame.
            last = now;
        } else if (last >= 0 && now - last > 10) {
            break;
        }
    }

    // Errors are noted without returning, so that a faulty frame still reaches dumpRx.
    bool ok = true;
    const int unit = d->request.isEmpty() ? -1 : quint8(d->request.at(0));
    if (answer.isEmpty() || quint8(answer.at(0)) != unit) {
        setLastError(InvalidAnswer);
        ok = false;
    }
    if (answer.size() < 2) {
        setLastError(InvalidAnswer);
        ok = false;
    } else {
        const quint16 crc = crcOf(answer, answer.size() - 2);
        // The high byte of crcOf comes first on the line.
        if (quint8(answer.at(answer.size() - 2)) != (crc >> 8)
            || quint8(answer.at(answer.size() - 1)) != (crc & 0xFF)) {
            setLastError(InvalidAnswer);
            ok = false;
        }
    }
    emit dumpRx(answer);
    // Unit, one PDU byte and two CRC bytes make 4, the shortest frame with content; 8 bytes
    // received leave a PDU of 5.
    const QByteArray pdu = answer.size() > 3 ? answer.mid(1, answer.size() - 3) : QByteArray();
    answer = pdu;
    if (answer.isEmpty()) {
        setLastError(InvalidAnswer);
        return false;
    }
    return ok;
}
