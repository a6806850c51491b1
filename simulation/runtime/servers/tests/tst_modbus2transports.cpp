/*
 * Drives the Modbus servers for TCP, local sockets and serial lines end to end, with hand-written
 * byte frames and with independent clients such as mbpoll and libmodbus. Requests enter through a
 * real socket or a pseudo terminal, pass the server to a RegisterHandler, and are judged by the
 * bytes that come back and by the handler's registers, contexts and closed lists. The servers live
 * in the test thread, so a test has to keep that thread's event loop running while it waits for an
 * answer.
 */
#include "peerrunner.h"
#include "registerhandler.h"

#include "modbus2localserver.h"
#include "modbus2rtuserver.h"
#include "modbus2tcpserver.h"
#include "rtuframereader.h"

#include "ptypair.h"
#include "zebtest.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <modbus/modbus.h>

#include <atomic>
#include <thread>

namespace {

// Lets the tables write frames with spaces between the fields: "0007 0000" becomes the four bytes
// 00 07 00 00.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reads from a socket or port until count bytes came or timeout ms passed,
// serving the server's events meanwhile.
QByteArray readBytes(QIODevice &device, int count, int timeout = 3000)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    // The loop ends on whichever comes first, so a timeout gives a short or empty result. The
    // result can also be longer than count, because readAll takes whatever has arrived. Callers
    // therefore compare the content and do not rely on the length asked for.
    while (bytes.size() < count && clock.elapsed() < timeout) {
        // A plain sleep would hang the exchange here: qWait runs the event loop in which the
        // server reads the request and the device collects the answer.
        QTest::qWait(2);
        bytes += device.readAll();
    }
    return bytes;
}

// What modbus_peer.py prints against a fresh RegisterHandler (register
// 1..5 as set up; 100..102 written, then read back; input register 0 refused).
QStringList pymodbusLines()
{
    return {QStringLiteral("read 1 2 3 4 5"), QStringLiteral("write 100 3"), QStringLiteral("readwrite 11 22 33"),
            QStringLiteral("exception 132 2")};
}

} // namespace

class TestModbus2Tcp : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, which is given a pointer to it: members are destroyed in reverse
    // order, so the server goes first and the handler outlives it.
    RegisterHandler m_handler;
    Modbus2TcpServer m_server;

private slots:
    void initTestCase()
    {
        m_server.addHandler(&m_handler);
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The clients
        // must ask serverPort() for the number.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QVERIFY(m_server.serverPort() != 0);
    }

    void frames_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks"); // written 5 ms apart
        QTest::addColumn<QByteArray>("answer");

        // Register 0x3C answers with a value made from the frame's header. The three
        // identification rows fit unit * 1000 + transaction % 1000 with both numbers signed: unit
        // 1 and transaction 7 give 1007 = 0x03EF, unit FF is -1 and with transaction 5 gives -995
        // = 0xFC1D, and unit 2 with 0x8001 = -32767 gives 2000 - 767 = 1233 = 0x04D1.
        QTest::newRow("identification") << QList<QByteArray>{hex("0007 0000 0006 01 03 003C 0001")}
                                        << hex("0007 0000 0005 01 03 02 03EF");
        QTest::newRow("identification unit FF") << QList<QByteArray>{hex("0005 0000 0006 FF 03 003C 0001")}
                                                << hex("0005 0000 0005 FF 03 02 FC1D");
        QTest::newRow("identification negative transaction") << QList<QByteArray>{hex("8001 0000 0006 02 03 003C 0001")}
                                                             << hex("8001 0000 0005 02 03 02 04D1");
        // The protocol field is expected back as it was sent, 5 here, and a value other than 0
        // does not stop the request from being answered.
        QTest::newRow("protocol 5 echoed") << QList<QByteArray>{hex("0009 0005 0006 07 03 0002 0001")}
                                           << hex("0009 0005 0005 07 03 02 0002");
        // Both requests arrive in one piece, and the answers must come in the same order. The
        // second one writes 9 to register 0x384 = 900, which stays so in the shared handler.
        QTest::newRow("two in one write") << QList<QByteArray>{hex("0001 0000 0006 01 03 0001 0001 0002 0000 0006 01 06 0384 0009")}
                                          << hex("0001 0000 0005 01 03 02 0001 0002 0000 0006 01 06 0384 0009");
        // The cuts fall inside the header and inside the request, so the server has to keep the
        // incomplete bytes until the rest arrives.
        QTest::newRow("three pieces") << QList<QByteArray>{hex("0003 0000"), hex("0006 01 03"), hex("0004 0001")}
                                      << hex("0003 0000 0005 01 03 02 0004");
        // Length 1 covers only the unit byte, so the first frame has no function code. It gets no
        // answer, but exactly its 7 bytes must be taken off the stream, or the following request
        // would be read from the wrong offset.
        QTest::newRow("length 1 consumed") << QList<QByteArray>{hex("0001 0000 0001 01 0002 0000 0006 01 03 0005 0001")}
                                           << hex("0002 0000 0005 01 03 02 0005");
        // A refused request is answered with the function code plus 0x80 and one code byte: 03
        // becomes 83 with code 02 for the address 0, and 41 becomes C1 with code 01 for the
        // unknown function. The length field shrinks to 3 accordingly.
        QTest::newRow("exception") << QList<QByteArray>{hex("0004 0000 0006 01 03 0000 0001")} << hex("0004 0000 0003 01 83 02");
        QTest::newRow("unknown function") << QList<QByteArray>{hex("0004 0000 0002 01 41")} << hex("0004 0000 0003 01 C1 01");
    }

    void frames()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, answer);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        QVERIFY(socket.waitForConnected(3000));
        for (const QByteArray &chunk : chunks) {
            socket.write(chunk);
            // Without the flush and the pause the chunks could leave as one write, and the rows
            // with split frames would no longer test reassembly.
            socket.flush();
            QTest::qWait(5);
        }
        QCOMPARE(readBytes(socket, answer.size()).toHex(), answer.toHex());
        // Nothing more comes.
        QCOMPARE(readBytes(socket, 1, 50).toHex(), QByteArray());
    }

    void hugeLengthCloses()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        QVERIFY(socket.waitForConnected(3000));
        // Has to be set before the write that triggers the message. It also serves as a check,
        // since Qt Test fails the test if the expected message never comes. The length sent below
        // is 0x1000 = 4096, far above the limit of 254.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Modbus2TcpServer: MBAP length above 254")));
        socket.write(hex("0001 0000 1000 01 03 0001 0001"));
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
    }

    void disconnectedOnce()
    {
        QSignalSpy opened(&m_server, &Modbus2Server::newConnection);
        QSignalSpy closed(&m_server, &Modbus2Server::disconnected);
        // Earlier tests have already added entries to the shared handler, so only the growth of
        // the list is compared.
        const int before = m_handler.closed.size();
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            QVERIFY(socket.waitForConnected(3000));
            socket.write(hex("0001 0000 0006 01 03 0001 0001"));
            // Waiting for the full answer makes sure the handler has seen a request on this
            // connection before it closes. The 11 bytes are 6 of header up to the length field,
            // then unit, function, byte count and 2 data bytes.
            QCOMPARE(readBytes(socket, 11).size(), 11);
            socket.disconnectFromHost();
        }
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(opened.count(), 1);
        // The count was already 1 before this wait. The extra 50 ms give a second, unwanted signal
        // the time to show up, which the comparison below would then catch.
        QTest::qWait(50);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(m_handler.closed.size(), before + 1);
        QCOMPARE(m_handler.closed.last(), m_handler.contexts.last());
    }

    void mbpoll()
    {
        const QString port = QString::number(m_server.serverPort());
        QProcess peer;
        // With -0 mbpoll counts references from 0, so the numbers it prints are the addresses on
        // the wire and "[10]: \t10" means register 10 holds 10. The option -1 polls once and ends;
        // otherwise it would go on polling.
        QVERIFY2(runPeer(peer, QStringLiteral("mbpoll"),
                         {QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), port, QStringLiteral("-0"),
                          QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("10"),
                          QStringLiteral("-1"), QStringLiteral("127.0.0.1")}),
                 peer.readAllStandardError().constData());
        const QString out = QString::fromLatin1(peer.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("[1]: \t1")) && out.contains(QStringLiteral("[10]: \t10")), qPrintable(out));

        // Values after the host turn the mbpoll call into a write starting at the -r reference.
        // The result is checked in the handler itself, so a mistaken success message from the
        // client could not hide a failed write.
        QVERIFY(runPeer(peer, QStringLiteral("mbpoll"),
                        {QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), port, QStringLiteral("-0"),
                         QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("127.0.0.1"), QStringLiteral("4711")}));
        QCOMPARE(m_handler.registers.at(20), quint16(4711));
        QVERIFY(runPeer(peer, QStringLiteral("mbpoll"),
                        {QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), port, QStringLiteral("-0"),
                         QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("127.0.0.1"), QStringLiteral("7"),
                         QStringLiteral("8"), QStringLiteral("9")}));
        QCOMPARE(m_handler.registers.mid(30, 3), (QVector<quint16>{7, 8, 9}));
    }

    void pymodbusClient()
    {
        QProcess peer;
        QVERIFY2(runPeer(peer, QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(ZEB_TEST_DIR "/modbus_peer.py"), QStringLiteral("tcp"),
                          QString::number(m_server.serverPort())}),
                 peer.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 pymodbusLines());
        // The script's printed lines do not mention register 200, so this write is checked in the
        // handler.
        QCOMPARE(m_handler.registers.at(200), quint16(7));
    }

    void libmodbusClient()
    {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", m_server.serverPort());
        QVERIFY(ctx);
        uint16_t holding[4] = {};
        uint16_t input[2] = {};
        uint16_t readBack[3] = {};
        uint16_t values[3] = {100, 200, 300};
        int rc[6] = {};
        int errors[2] = {};
        // The libmodbus calls block until an answer comes, and the server answers from the test
        // thread, so they run in a thread of their own. The lambda fills local variables by
        // reference, which must not be read before inThread has returned. If the connection fails,
        // rc stays all 0 and the comparison below reports it.
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            rc[0] = modbus_read_registers(ctx, 40, 4, holding);
            rc[1] = modbus_read_input_registers(ctx, 50, 2, input);
            rc[2] = modbus_write_register(ctx, 60, 0xBEEF);
            rc[3] = modbus_write_registers(ctx, 70, 3, values);
            rc[4] = modbus_write_and_read_registers(ctx, 80, 3, values, 80, 3, readBack);
            // Register 0 is refused, so this call returns -1. errno belongs to the thread that
            // made the call and may change with the next one, so it is copied at once and inside
            // the lambda.
            rc[5] = modbus_read_registers(ctx, 0, 1, holding + 3);
            errors[0] = errno;
            // Five registers from 998 would reach 1002. The handler must refuse the whole block,
            // not return the part that exists.
            errors[1] = modbus_read_registers(ctx, 998, 5, holding + 3) == -1 ? errno : 0;
            modbus_close(ctx);
        });
        // Freed before the checks because a failing QCOMPARE returns from the test function at
        // once and would skip it.
        modbus_free(ctx);
        QCOMPARE(QList<int>(rc, rc + 6), (QList<int>{4, 2, 1, 3, 3, -1}));
        QCOMPARE(holding[0], quint16(40));
        QCOMPARE(holding[2], quint16(42));
        QCOMPARE(input[1], quint16(51));
        QCOMPARE(m_handler.registers.at(60), quint16(0xBEEF));
        QCOMPARE(m_handler.registers.mid(70, 3), (QVector<quint16>{100, 200, 300}));
        QCOMPARE(QList<uint16_t>(readBack, readBack + 3), (QList<uint16_t>{100, 200, 300}));
        QCOMPARE(errors[0], int(EMBXILADD));
        QCOMPARE(errors[1], int(EMBXILADD));
    }
};

// Over the local socket a frame is only unit, function code and data, with neither the TCP header
// nor a checksum. Each test builds its own server, handler and temporary folder, so registers
// start fresh.
class TestModbus2Local : public QObject
{
    Q_OBJECT

private slots:
    void frames()
    {
        QTemporaryDir dir;
        RegisterHandler handler;
        Modbus2LocalServer server;
        server.addHandler(&handler);
        const QString path = dir.filePath(QStringLiteral("ToolServer1"));
        QVERIFY(server.listen(path));
        QLocalSocket socket;
        QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(3000));
        socket.write(hex("01 03 0001 0002"));
        QCOMPARE(readBytes(socket, 6).toHex(), hex("01 03 04 0001 0002").toHex());
        // Split and joined requests.
        socket.write(hex("05 06 00"));
        socket.flush();
        QTest::qWait(5);
        socket.write(hex("05 0033 07 03 0005 0001"));
        QCOMPARE(readBytes(socket, 11).toHex(), hex("05 06 0005 0033 07 03 02 0033").toHex());
        QCOMPARE(handler.registers.at(5), quint16(0x33));
        const quint32 id = handler.contexts.last();
        socket.disconnectFromServer();
        // Comparing with the complete list checks two things: closing is reported once, and with
        // the same context id that the requests carried.
        QTRY_COMPARE(handler.closed, QList<quint32>{id});
    }

    void socatPeer()
    {
        QTemporaryDir dir;
        RegisterHandler handler;
        Modbus2LocalServer server;
        server.addHandler(&handler);
        const QString path = dir.filePath(QStringLiteral("ToolServer2"));
        QVERIFY(server.listen(path));
        // Asked for separately because sh itself starts even when a program in its pipeline is
        // missing.
        ZebTest::requireProgram(QStringLiteral("xxd"));
        ZebTest::requireProgram(QStringLiteral("socat"));
        QProcess peer;
        // The path is handed over as $0 of the sh command, which spares quoting it inside the
        // script. After the input ends, socat stays another half second (-t 0.5) for the answer;
        // without a wait it could leave before the server has replied.
        QVERIFY(runPeer(peer, QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("printf '0903000a0001' | xxd -r -p | socat -t 0.5 - UNIX-CONNECT:\"$0\" | xxd -p"), path}));
        QCOMPARE(peer.readAllStandardOutput().trimmed(), QByteArray("090302000a"));
    }

    void listenGuards()
    {
        QTemporaryDir dir;
        Modbus2LocalServer first;
        const QString path = dir.filePath(QStringLiteral("Busy"));
        QVERIFY(first.listen(path));
        // A live server keeps its name.
        Modbus2LocalServer second;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("is served by another program")));
        QVERIFY(!second.listen(path));
        // A stale socket file, as a crashed program leaves it, is replaced.
        const QString stale = dir.filePath(QStringLiteral("Stale"));
        QProcess binder;
        // Binding creates the socket file, and the end of the process does not remove it. That
        // leaves a file with no listener behind it, which the server must tell apart from the live
        // one above.
        QVERIFY(runPeer(binder, QStringLiteral("python3"),
                        {QStringLiteral("-c"), QStringLiteral("import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])"), stale}));
        QVERIFY(QFileInfo::exists(stale));
        Modbus2LocalServer third;
        QVERIFY(third.listen(stale));
        // A plain file is never removed.
        QFile plain(dir.filePath(QStringLiteral("Plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("exists and is no socket")));
        // The check for a plain file protects a user's data when a wrong path is given: listen has
        // to fail and leave the file in place.
        QVERIFY(!second.listen(plain.fileName()));
        QVERIFY(plain.exists());
        // A name without a folder lies in the runtime folder.
        QVERIFY(Modbus2LocalServer::serverPath(QStringLiteral("ToolServer7")).endsWith(QStringLiteral("/ToolServer7")));
        QCOMPARE(Modbus2LocalServer::serverPath(path), path);
    }
};

class TestModbus2Rtu : public QObject
{
    Q_OBJECT

private slots:
    void portSettings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("delay");

        // COMn stands for /dev/ttyS(n-1), so COM4 is ttyS3 and COM0 has no device. In these rows
        // the delay is base / baud in whole numbers but at least 1: 38400 / 9600 = 4, 38400 / 1200
        // = 32, 96000 / 9600 = 10, and 57600 baud gives 1 although the division yields 0.
        QTest::newRow("COM4") << "COM4" << 38400 << true << "/dev/ttyS3" << 9600 << 8 << int(QSerialPort::EvenParity) << 1 << 4;
        QTest::newRow("com1 lower case") << "com1:19200:8N1" << 38400 << true << "/dev/ttyS0" << 19200 << 8
                                         << int(QSerialPort::NoParity) << 1 << 2;
        QTest::newRow("7O2") << "COM4:19200:7O2" << 38400 << true << "/dev/ttyS3" << 19200 << 7 << int(QSerialPort::OddParity)
                             << 2 << 2;
        QTest::newRow("format from baud item") << "COM4:19200" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("8N") << "COM4:9600:8N" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("baud 0") << "COM4:0:8N1" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("baud not a number") << "COM4:fast:8N1" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("negative baud") << "COM4:-9600:8N1" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("1.5 stop bits") << "COM4:9600:8N5" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("COM0") << "COM0" << 38400 << false << "" << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("device path") << "/dev/ttyUSB0:1200:8N1" << 38400 << true << "/dev/ttyUSB0" << 1200 << 8
                                     << int(QSerialPort::NoParity) << 1 << 32;
        QTest::newRow("1200") << "COM2:1200:8E1" << 38400 << true << "/dev/ttyS1" << 1200 << 8 << int(QSerialPort::EvenParity) << 1 << 32;
        QTest::newRow("2400") << "COM2:2400:8E1" << 38400 << true << "/dev/ttyS1" << 2400 << 8 << int(QSerialPort::EvenParity) << 1 << 16;
        QTest::newRow("4800") << "COM2:4800:8E1" << 38400 << true << "/dev/ttyS1" << 4800 << 8 << int(QSerialPort::EvenParity) << 1 << 8;
        QTest::newRow("38400") << "COM2:38400:8E1" << 38400 << true << "/dev/ttyS1" << 38400 << 8 << int(QSerialPort::EvenParity) << 1 << 1;
        QTest::newRow("57600") << "COM2:57600:8E1" << 38400 << true << "/dev/ttyS1" << 57600 << 8 << int(QSerialPort::EvenParity) << 1 << 1;
        QTest::newRow("base 96000") << "COM2:9600:8E1" << 96000 << true << "/dev/ttyS1" << 9600 << 8 << int(QSerialPort::EvenParity) << 1 << 10;
    }

    void portSettings()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(bool, ok);
        QStringList items = text.split(QLatin1Char(':'));
        // Appends the defaults behind the items given, so they move up only where something is
        // absent. "COM4" gets 9600 and 8E1. "COM4:19200" becomes COM4, 19200, 9600, 8E1, so "9600"
        // lands in the format place and the row expects a refusal.
        items << QStringLiteral("9600") << QStringLiteral("8E1");
        const int baud = items.at(1).toInt();
        Modbus2RtuServer::PortSettings settings;
        QString error;
        const bool result = Modbus2RtuServer::portSettings(items.at(0), baud, items.at(2), base, &settings, &error);
        QCOMPARE(result, ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            if (text.endsWith(QLatin1Char('5')))
                QVERIFY(error.contains(QStringLiteral("1.5 stop bits")));
            // The same text must also fail through open(), which takes it unsplit. The server then
            // stays closed but still returns the text it was given.
            Modbus2RtuServer server;
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Modbus2RtuServer: cannot open")));
            QVERIFY(!server.open(text));
            QVERIFY(!server.isOpen());
            QCOMPARE(server.settingsText(), text);
            return;
        }
        QFETCH(QString, device);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, delay);
        QCOMPARE(settings.device, device);
        QCOMPARE(int(settings.baud), baud);
        QCOMPARE(int(settings.dataBits), dataBits);
        QCOMPARE(int(settings.parity), parity);
        QCOMPARE(int(settings.stopBits), stopBits);
        QCOMPARE(settings.responseDelay, delay);
    }

    void serial_data()
    {
        // The value -2 is a marker for this test only: serial() then leaves out setAddress, and a
        // server without an address must stay silent.
        QTest::addColumn<int>("address"); // -2: never set
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<int>>("pauses"); // ms after each chunk
        QTest::addColumn<QByteArray>("answer");

        const QByteArray read = RtuFrameReader::frameFor(1, hex("03 0001 0002"));
        const QByteArray answer = RtuFrameReader::frameFor(1, hex("03 04 0001 0002"));
        QTest::newRow("address 1") << 1 << QList<QByteArray>{read} << QList<int>{0} << answer;
        QTest::newRow("address 2") << 2 << QList<QByteArray>{read} << QList<int>{0} << QByteArray();
        QTest::newRow("address never set") << -2 << QList<QByteArray>{read} << QList<int>{0} << QByteArray();
        QTest::newRow("chunks 5 ms apart") << 1 << QList<QByteArray>{read.left(3), read.mid(3)} << QList<int>{5, 0} << answer;
        // A pause of 5 ms keeps a frame together, while 120 ms of silence ends it. The first three
        // bytes are then dropped, and the rest alone is no valid frame, so no answer is due.
        QTest::newRow("chunk, silence, rest") << 1 << QList<QByteArray>{read.left(3), read.mid(3)} << QList<int>{120, 0}
                                              << QByteArray();
        // The request is 8 bytes long, and this replaces the last one, which is half of the
        // checksum.
        QTest::newRow("bad crc") << 1 << QList<QByteArray>{read.left(7) + "x"} << QList<int>{0} << QByteArray();
        // Function 8 gets no answer at all, not even an exception, whereas function 15 in the next
        // row is refused with 8F 01.
        QTest::newRow("fc 8") << 1 << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("08 0000 1234"))} << QList<int>{0}
                              << QByteArray();
        QTest::newRow("fc 15 x 10") << 1 << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("0F 0001 000A 02 FF03"))}
                                    << QList<int>{0} << RtuFrameReader::frameFor(1, hex("8F 01"));
        QTest::newRow("read at 0") << 1 << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("03 0000 0001"))} << QList<int>{0}
                                   << RtuFrameReader::frameFor(1, hex("83 02"));
        QTest::newRow("fc 8 dropped, then a read") << 1 << QList<QByteArray>{RtuFrameReader::frameFor(1, hex("08 0000 1234")), read}
                                                   << QList<int>{120, 0} << answer;
        // The second request comes about 3 ms after the first, well within the 32 ms response
        // delay. Both answers are expected, in order and not merged or lost.
        QTest::newRow("back to back") << 1
                                      << QList<QByteArray>{read, RtuFrameReader::frameFor(1, hex("06 0009 0042"))}
                                      << QList<int>{3, 0} << answer + RtuFrameReader::frameFor(1, hex("06 0009 0042"));
    }

    void serial()
    {
        QFETCH(int, address);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, pauses);
        QFETCH(QByteArray, answer);

        PtyPair pty;
        QVERIFY(pty.start());
        RegisterHandler handler;
        Modbus2RtuServer server;
        server.addHandler(&handler);
        // 1200 baud: 32 ms of response delay, so back-to-back requests meet
        // a pending answer.
        QVERIFY(server.open(pty.a() + QStringLiteral(":1200:8E1")));
        QVERIFY(server.isOpen());
        QCOMPARE(server.responseDelay(), 32);
        if (address != -2)
            server.setAddress(address);
        QSerialPort master(pty.b());
        QVERIFY(master.open(QIODevice::ReadWrite));
        for (int i = 0; i < chunks.size(); ++i) {
            master.write(chunks.at(i));
            master.flush();
            // Each chunk needs an entry in pauses, even if it is 0, because both lists are read
            // with the same index.
            if (pauses.at(i))
                QTest::qWait(pauses.at(i));
        }
        // When silence is expected, one byte is awaited for only 200 ms. That is well above the 32
        // ms delay, so a wrong answer would still be noticed without each silent row costing the
        // full 3 seconds.
        const QByteArray got = readBytes(master, answer.isEmpty() ? 1 : answer.size(), answer.isEmpty() ? 200 : 3000);
        QCOMPARE(got.toHex(), answer.toHex());
        QCOMPARE(readBytes(master, 1, 100).toHex(), QByteArray());
        server.close();
        QVERIFY(!server.isOpen());
        // Closing the port has to be reported to the handler in the silent rows as well, where no
        // request was answered.
        QVERIFY(!handler.closed.isEmpty());
    }

    void mbpollRtu()
    {
        PtyPair pty;
        QVERIFY(pty.start());
        RegisterHandler handler;
        Modbus2RtuServer server;
        server.addHandler(&handler);
        QVERIFY(server.open(pty.a() + QStringLiteral(":9600:8E1")));
        server.setAddress(1);
        QProcess peer;
        // The clients in this test use the far end of the pair one after another, each with the
        // line settings and the unit address 1 that the server was given.
        QVERIFY2(runPeer(peer, QStringLiteral("mbpoll"),
                         {QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"), QStringLiteral("9600"),
                          QStringLiteral("-P"), QStringLiteral("even"), QStringLiteral("-a"), QStringLiteral("1"),
                          QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-c"),
                          QStringLiteral("10"), QStringLiteral("-1"), pty.b()}),
                 peer.readAllStandardError().constData());
        const QString out = QString::fromLatin1(peer.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("[1]: \t1")) && out.contains(QStringLiteral("[10]: \t10")), qPrintable(out));
        QVERIFY(runPeer(peer, QStringLiteral("mbpoll"),
                        {QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"), QStringLiteral("9600"),
                         QStringLiteral("-P"), QStringLiteral("even"), QStringLiteral("-a"), QStringLiteral("1"),
                         QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("40"), pty.b(), QStringLiteral("5"),
                         QStringLiteral("6")}));
        QCOMPARE(handler.registers.mid(40, 2), (QVector<quint16>{5, 6}));

        QVERIFY2(runPeer(peer, QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(ZEB_TEST_DIR "/modbus_peer.py"), QStringLiteral("rtu"), pty.b()}),
                 peer.readAllStandardError().constData());
        QStringList lines = pymodbusLines();
        // Drops the "readwrite" line, which the script does not print in rtu mode. The libmodbus
        // call at the end covers that function over the serial line instead.
        lines.removeAt(2);
        QCOMPARE(QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);

        // Write and read in one request, from libmodbus's RTU master.
        modbus_t *ctx = modbus_new_rtu(pty.b().toLocal8Bit().constData(), 9600, 'E', 8, 1);
        QVERIFY(ctx);
        modbus_set_slave(ctx, 1);
        uint16_t values[2] = {0x1111, 0x2222};
        uint16_t readBack[3] = {};
        int rc = 0;
        inThread([&] {
            if (modbus_connect(ctx) != 0)
                return;
            // Writes 300 and 301 and reads 299..301 in the same request. The result 299, 0x1111,
            // 0x2222 shows that the write takes effect before the read and that the neighbouring
            // register is untouched.
            rc = modbus_write_and_read_registers(ctx, 300, 2, values, 299, 3, readBack);
            modbus_close(ctx);
        });
        modbus_free(ctx);
        QCOMPARE(rc, 3);
        QCOMPARE(QList<uint16_t>(readBack, readBack + 3), (QList<uint16_t>{299, 0x1111, 0x2222}));
    }
};

// A new test class needs its own line here. The moc include below is required because the Q_OBJECT
// classes are defined in a .cpp file and not in a header.
ZEB_TEST_CLASS(TestModbus2Tcp)
ZEB_TEST_CLASS(TestModbus2Local)
ZEB_TEST_CLASS(TestModbus2Rtu)

#include "tst_modbus2transports.moc"
