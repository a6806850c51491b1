/*
 * Answers Modbus requests arriving on a serial line. Opening checks the settings, configures the
 * port and takes a new connection id. Received bytes then collect in the frame reader, and each
 * frame that passes the address and CRC check goes through processRequest(). The framed answer
 * joins a queue, and a single-shot timer sends it after the response delay. A polling timer drops
 * an incomplete frame once the line has been silent too long. Closing or reopening empties reader
 * and queue and raises the generation, which makes sends still scheduled do nothing.
 */
#include "modbus2rtuserver.h"

#include "rtuframereader.h"

#include "modbus2data.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int PollInterval = 20;
// In ms, checked on poll ticks: with a tick every 20 ms a partial frame goes at the first tick 60
// ms or more after the last bytes.
constexpr int SilenceLimit = 60;

} // namespace

class Modbus2RtuServer::Private
{
public:
    QTimer poll;
    QSerialPort port;
    QString settingsText;
    RtuFrameReader reader;
    // Answers waiting for their delay, sent in order.
    QQueue<QByteArray> answers;
    QElapsedTimer lastReceive; // monotonic
    int address = -1;
    bool open = false;
    // True while the reader holds part of a frame and the poll timer watches for silence.
    bool waiting = false;
    int idleTimeBase = 38400;
    int responseDelay = 4;
    // Sends scheduled before a close or reopen belong to an older opening.
    quint32 generation = 0;
    Modbus2Context context;
};

Modbus2RtuServer::Modbus2RtuServer(QObject *parent)
    : Modbus2Server(parent)
    , d(new Private)
{
    d->poll.setParent(this);
    d->poll.setInterval(PollInterval);
    connect(&d->poll, &QTimer::timeout, this, &Modbus2RtuServer::slotTimeout);
    connect(&d->port, &QSerialPort::readyRead, this, &Modbus2RtuServer::slotReadyRead);
}

Modbus2RtuServer::~Modbus2RtuServer()
{
    // The timer is a member of Private, so it leaves its QObject parent and Private alone destroys
    // it.
    d->poll.setParent(nullptr);
    // Signals the port may emit while it is being destroyed must not reach slots that use d.
    disconnect(&d->port, nullptr, this, nullptr);
}

QString Modbus2RtuServer::devicePath(const QString &name)
{
    static const QRegularExpression com(QStringLiteral("^[cC][oO][mM]([0-9]{1,3})$"));
    const QRegularExpressionMatch match = com.match(name);
    if (match.hasMatch()) {
        const int n = match.captured(1).toInt();
        // COM0 has no device; the empty path makes portSettings() refuse it. A name with four
        // digits does not match at all and is returned as a path.
        if (n < 1)
            return QString();
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return name;
}

bool Modbus2RtuServer::portSettings(const QString &name, int baud, const QString &format, int idleTimeBase,
                                    PortSettings *settings, QString *error)
{
    PortSettings s;
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (format.size() != 3)
        return fail(QStringLiteral("format \"%1\" is not three characters").arg(format));
    // Characters not tested for fall back to 8 data bits, no parity and one stop bit.
    s.dataBits = format.at(0) == QLatin1Char('7') ? QSerialPort::Data7 : QSerialPort::Data8;
    s.parity = format.at(1) == QLatin1Char('E')   ? QSerialPort::EvenParity
               : format.at(1) == QLatin1Char('O') ? QSerialPort::OddParity
                                                  : QSerialPort::NoParity;
    s.stopBits = format.at(2) == QLatin1Char('5')   ? QSerialPort::OneAndHalfStop
                 : format.at(2) == QLatin1Char('2') ? QSerialPort::TwoStop
                                                    : QSerialPort::OneStop;
    if (baud <= 0)
        return fail(QStringLiteral("baud rate %1").arg(baud));
    if (s.stopBits == QSerialPort::OneAndHalfStop)
        return fail(QStringLiteral("1.5 stop bits cannot be set on this system"));
    s.device = devicePath(name);
    if (s.device.isEmpty())
        return fail(QStringLiteral("no serial port named \"%1\"").arg(name));
    s.baud = baud;
    // Whole milliseconds, at least 1: a base of 38400 gives 4 at 9600 baud, while at 115200 the
    // division gives 0 and is raised to 1.
    s.responseDelay = qMax(1, idleTimeBase / baud);
    // Written on success only, so a caller's settings stay as they were after a refusal.
    if (settings)
        *settings = s;
    return true;
}

bool Modbus2RtuServer::open(const QString &text)
{
    QStringList items = text.split(QLatin1Char(':'));
    // The defaults go behind whatever was given, so with the port alone they land at positions 1
    // and 2 and the reads below stay in range.
    items << QStringLiteral("9600") << QStringLiteral("8E1");
    d->settingsText = text;
    bool ok = false;
    int baud = items.at(1).toInt(&ok);
    // Text that is no number becomes 0, which portSettings() refuses as a baud rate.
    if (!ok)
        baud = 0;
    return openPort(items.at(0), baud, items.at(2));
}

bool Modbus2RtuServer::openPort(const QString &name, int baud, const QString &format)
{
    // The state is reset before the settings are checked, so after a refused opening isOpen() is
    // false and no old answer is pending.
    d->open = false;
    d->waiting = false;
    d->reader.clear();
    d->answers.clear();
    ++d->generation;
    d->poll.stop();

    PortSettings s;
    QString error;
    if (!portSettings(name, baud, format, d->idleTimeBase, &s, &error)) {
        qDebug().noquote() << QStringLiteral("### Modbus2RtuServer: cannot open %1:%2:%3: %4").arg(name).arg(baud).arg(format, error);
        return false;
    }
    d->responseDelay = s.responseDelay;
    if (d->port.isOpen()) {
        d->port.close();
        // Must come before the new id is assigned below: handlers need the old id to find what
        // they keep for the ended connection.
        notifyConnectionClosed(d->context);
    }
    d->port.setPortName(s.device);
    // Opened read/write: the serial port class refuses unbuffered mode.
    if (!d->port.open(QIODevice::ReadWrite)) {
        qDebug().noquote() << QStringLiteral("### Modbus2RtuServer: cannot open %1: %2").arg(s.device, d->port.errorString());
        return false;
    }
    const bool set = d->port.setBaudRate(s.baud) && d->port.setDataBits(s.dataBits) && d->port.setParity(s.parity)
                     && d->port.setStopBits(s.stopBits) && d->port.setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal (a line bridged by socat, a virtual port) has no
    // line of its own and refuses parity; what it carries is passed as is.
    const bool pseudo = QFileInfo(s.device).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
    if (!set && !pseudo) {
        qDebug().noquote() << QStringLiteral("### Modbus2RtuServer: cannot set up %1: %2").arg(s.device, d->port.errorString());
        d->port.close();
        return false;
    }
    d->context.connection = newConnectionId();
    d->open = true;
    return true;
}

void Modbus2RtuServer::close()
{
    d->open = false;
    d->waiting = false;
    d->reader.clear();
    d->answers.clear();
    ++d->generation;
    d->poll.stop();
    if (d->port.isOpen()) {
        d->port.close();
        notifyConnectionClosed(d->context);
    }
}

void Modbus2RtuServer::setAddress(int address)
{
    d->address = address;
}

void Modbus2RtuServer::setIdleTimeBase(int base)
{
    // Zero or a negative base is ignored and the former one kept.
    if (base > 0)
        d->idleTimeBase = base;
}

bool Modbus2RtuServer::isOpen() const
{
    return d->open;
}

int Modbus2RtuServer::responseDelay() const
{
    return d->responseDelay;
}

QString Modbus2RtuServer::settingsText() const
{
    return d->settingsText;
}

void Modbus2RtuServer::slotReadyRead()
{
    const QByteArray bytes = d->port.readAll();
    if (bytes.isEmpty() && d->reader.isEmpty())
        return;
    d->reader.append(bytes);
    // One read may complete several frames, or none; each complete one is handled before the slot
    // returns.
    while (d->reader.next()) {
        const QByteArray frame = d->reader.frame();
        if (!RtuFrameReader::accepts(frame, d->address))
            continue; // foreign address or bad CRC: consumed without an answer
        // Cuts off the address in front and the two CRC bytes behind: an 8-byte read request
        // leaves the 5-byte PDU that processRequest() expects.
        Modbus2Data request(frame.mid(1, frame.size() - 3));
        Modbus2Data response;
        const int result = processRequest(request, response, d->context);
        if (result != 0) {
            response.clear();
            // The exception answer is the function code with its high bit set, then the error
            // code: function 3 refused with code 2 gives 83 02 in hex.
            response.addByte((request.getByte(0) | 0x80) & 0xFF);
            response.addByte(result);
        }
        d->answers.enqueue(RtuFrameReader::frameFor(d->address, response));
        // A scheduled send cannot be called back when the queue is cleared. Without this check,
        // one from an earlier opening would send a newer answer before its delay is over.
        const quint32 generation = d->generation;
        QTimer::singleShot(d->responseDelay, Qt::PreciseTimer, this, [this, generation] {
            if (generation == d->generation)
                slotSendResponse();
        });
    }
    if (d->reader.isEmpty()) {
        d->waiting = false;
        d->poll.stop();
        return;
    }
    // Bytes of an unfinished frame remain, so the silence is measured anew from this reception.
    d->lastReceive.start();
    d->waiting = true;
    d->poll.start();
}

void Modbus2RtuServer::slotTimeout()
{
    if (!d->waiting || d->lastReceive.elapsed() < SilenceLimit)
        return;
    d->poll.stop();
    d->waiting = false;
    // Without this the stale bytes would stand in front of the next request and spoil its framing.
    d->reader.clear();
}

void Modbus2RtuServer::slotSendResponse()
{
    if (d->answers.isEmpty())
        return;
    // Each timer sends one answer, the oldest, so answers leave in the order of their requests.
    d->port.write(d->answers.dequeue());
    d->port.flush();
}
