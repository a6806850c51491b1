// The controller's wiring of the tool servers: ports by ident and offset,
// the chains (file service, then the register map; the serial ports the
// map only), the logout on server A's disconnect, the user server's serial
// ports and the never-listening older device server. Peers: mbpoll (TCP and
// RTU over a socat pair), raw sockets and the python security peer.
#include "zebtest.h"

#include "blockengine.h"
#include "blockscomm.h"
#include "controllerfixture.h"
#include "cyclemeasure.h"
#include "devicedatahandler.h"
#include "deviceserver.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "filestorage.h"
#include "modbus2data.h"
#include "modbus2fileserver.h"
#include "modbus2localserver.h"
#include "modbus2rtuserver.h"
#include "modbus2tcpserver.h"
#include "modbuscrypt.h"
#include "mempool.h"
#include "modbusdata.h"
#include "peerrunner.h"
#include "ptypair.h"
#include "runtimecontroller.h"
#include "runtimedata.h"
#include "runtimetestfolders.h"
#include "security.h"
#include "systemareawords.h"
#include "timelogger.h"
#include "userserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The error output is appended because the tests look for mbpoll's "Illegal data address" in it. A
// refused request also clears ok, so ok has to be read together with the text.
QString mbpoll(const QStringList &args, bool *ok)
{
    QProcess peer;
    *ok = runPeer(peer, QStringLiteral("mbpoll"), args);
    return QString::fromLatin1(peer.readAllStandardOutput()) + QString::fromLatin1(peer.readAllStandardError());
}

QString securityPeer(const QStringList &arguments)
{
    return runPeer(ZebTest::systemPython(), QStringList{QStringLiteral(SECURITY_PEER), QStringLiteral(CRYPT_PEER_DIR),
                                         QString::number(ModbusCrypt::builtInKey())} + arguments);
}

// A free port P on the test's address such that P + 2000 is free as well.
int freeBase(const QString &address)
{
    // Besides P and P + 2000 the loop checks P + 10 and P + 2010, the pair used by ident 2. One
    // base therefore suits both rows of ports_data.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        // Port 0 lets the system choose a free port.
        if (!probe.listen(QHostAddress(address), 0))
            continue;
        const int port = probe.serverPort();
        // Keeps the highest port, P + 2010, in range; without it the casts to quint16 below would
        // wrap round to a low port.
        if (port + 2010 > 65535)
            continue;
        QTcpServer second;
        QTcpServer third;
        QTcpServer fourth;
        // All four listeners are open at the same moment, which proves the ports free together.
        // They close when the function returns, so that the controller can bind them.
        if (second.listen(QHostAddress(address), quint16(port + 2000))
            && third.listen(QHostAddress(address), quint16(port + 10))
            && fourth.listen(QHostAddress(address), quint16(port + 2010)))
            return port;
    }
    return -1;
}

// One MBAP exchange on a fresh connection.
QByteArray tcpExchange(const QString &address, int port, const QByteArray &pdu)
{
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    if (!socket.waitForConnected(3000))
        return "no connection";
    // Transaction 1, protocol 0, a two-byte length, unit 1, then the PDU. The length counts the
    // unit byte as well, so a five-byte PDU has length 6. Its high byte is fixed at zero, which
    // limits this helper to short requests.
    QByteArray frame = hex("0001 0000") + char(0) + char(pdu.size() + 1) + char(1) + pdu;
    socket.write(frame);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // The server runs in this same thread, so the wait has to keep the event loop going; a
        // blocking read would never see an answer.
        QTest::qWait(5);
        answer += socket.readAll();
        // Byte 5 is the low byte of the length, and six bytes precede what it counts. The first
        // size test keeps at(5) within the array. mid(7) then drops the header with the unit byte.
        // The socket closes on return, and disconnects() relies on that.
        if (answer.size() >= 6 && answer.size() >= 6 + quint8(answer.at(5)))
            return answer.mid(7);
    }
    return "no answer";
}

QByteArray localExchange(const QByteArray &pdu)
{
    // The server's name contains the process id, and the test runs in the controller's process, so
    // both sides arrive at the same name.
    const QString name = QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid());
    QLocalSocket local;
    local.connectToServer(Modbus2LocalServer::serverPath(name));
    if (!local.waitForConnected(3000))
        return "no connection";
    // The local protocol has neither the TCP header nor a checksum, just the unit byte and the
    // PDU.
    local.write(char(1) + pdu);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // No length field says when the answer is complete. Three bytes are the least to expect, a
    // unit byte with a two-byte exception; the short wait after the loop collects the rest.
    while (clock.elapsed() < 5000 && answer.size() < 3) {
        QTest::qWait(5);
        answer += local.readAll();
    }
    QTest::qWait(20);
    answer += local.readAll();
    return answer.mid(1);
}

// A command the file service answers for anybody: u16 1.
const QByteArray FileRequest = hex("17 01f3 0001 01f2 0001 02 0258");
// One word with the value 1. The register map declines the same request with 97 02, so this pair
// tells whether the file service is part of a server's chain.
const QByteArray FileAnswer = hex("17 02 0001");

} // namespace

class TestDeviceWiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    // No controller is made here. Each test writes its own configuration first and then builds a
    // local controller, which is gone again before cleanup unloads the plugins.
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
    }

    void cleanup()
    {
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void ports_data()
    {
        QTest::addColumn<int>("ident");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("ident 1") << 1 << 502 << 2502;
        // The second ident shifts both nominal ports by 10.
        QTest::newRow("ident 2") << 2 << 512 << 2512;
    }

    // The ports moved by the offset; the register map and the file service
    // on both TCP servers and the local server; mbpoll reads and writes.
    void ports()
    {
        QFETCH(int, ident);
        QFETCH(int, first);
        QFETCH(int, second);
        const QString address = privateListenAddress();
        const int base = freeBase(address);
        QVERIFY(base > 0);
        // The offset applies to all ports: a base of 40502 gives 40000, so ident 1 gets 40502 and
        // 42502, and ident 2 gets 40512 and 42512.
        const int offset = base - 502;
        // The offset has to be in the configuration before init, which opens the ports.
        QVERIFY(configure(*m_plugins, "[Simulation]\nListenAddress=" + address.toLatin1() + "\nPortOffset="
                                          + QByteArray::number(offset) + "\n"));
        RuntimeController controller;
        controller.init(ident);
        // boundPort is asked with the nominal number and answers with the shifted one.
        QCOMPARE(controller.boundPort(first), first + offset);
        QCOMPARE(controller.boundPort(second), second + offset);
        const int portA = first + offset;
        const int portB = second + offset;
        QCOMPARE(controller.state(), int(RuntimeController::StateServicesBuilt));

        // Values chosen so that registers 248 to 251 read 11, 12, 13, 14. The third comes from 388
        // and the fourth from 382.
        SystemAreaWords::write(376, 11);
        SystemAreaWords::write(378, 12);
        SystemAreaWords::write(382, 14);
        SystemAreaWords::write(388, 13);
        bool ok = false;
        // With -0 mbpoll takes the register numbers as they are sent, without it they would be one
        // off. -1 polls once; otherwise it would go on until the time limit.
        QString out = mbpoll({"-m", "tcp", "-p", QString::number(portA), "-0", "-r", "246", "-c", "6", "-1", address}, &ok);
        QVERIFY2(ok, qPrintable(out));
        for (const char *line : {"[246]: \t2", "[247]: \t0", "[248]: \t11", "[249]: \t12", "[250]: \t13", "[251]: \t14"})
            QVERIFY2(out.contains(line), qPrintable(out));
        // Forty registers from 300 end at 339, so that entry proves the whole block arrived.
        out = mbpoll({"-m", "tcp", "-p", QString::number(portB), "-0", "-r", "300", "-c", "40", "-1", address}, &ok);
        QVERIFY2(ok && out.contains("[339]:"), qPrintable(out));
        out = mbpoll({"-m", "tcp", "-p", QString::number(portB), "-0", "-r", "369", "-c", "1", "-1", address}, &ok);
        QVERIFY2(!ok && out.contains("Illegal data address"), qPrintable(out));
        // A value after the address turns the call into a write. Register 249 is the word at 378.
        out = mbpoll({"-m", "tcp", "-p", QString::number(portA), "-0", "-r", "249", address, "4321"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QCOMPARE(SystemAreaWords::read(378), quint16(4321));
        // The later reads of 246 expect this 9.
        out = mbpoll({"-m", "tcp", "-p", QString::number(portA), "-0", "-r", "246", address, "9"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QCOMPARE(controller.runtimeData()->state(), 9);

        // The file service first in every tool chain; not on the serial ports.
        QCOMPARE(tcpExchange(address, portA, FileRequest).toHex(' '), FileAnswer.toHex(' '));
        QCOMPARE(tcpExchange(address, portB, FileRequest).toHex(' '), FileAnswer.toHex(' '));
        // Each expected message covers one occurrence, so it is set again before every local
        // connection.
        QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
        QCOMPARE(localExchange(FileRequest).toHex(' '), FileAnswer.toHex(' '));
        QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
        QCOMPARE(localExchange(hex("03 00f6 0001")).toHex(' '), hex("03 02 0009").toHex(' '));
        // The serial servers have no port open here; processRequest runs their chain directly. The
        // file request must fail and the state word must still be served, which shows that only
        // the register map is attached.
        for (int port = 0; port < 2; ++port) {
            Modbus2Data request(FileRequest);
            Modbus2Data response;
            QTest::ignoreMessage(QtDebugMsg, "Modbus2Server::Private::errorResponse 23 2");
            controller.rtuServer(port)->processRequest(request, response);
            QCOMPARE(response.toHex(' '), hex("97 02").toHex(' '));
            Modbus2Data state(hex("03 00f6 0001"));
            Modbus2Data stateAnswer;
            controller.rtuServer(port)->processRequest(state, stateAnswer);
            QCOMPARE(stateAnswer.toHex(' '), hex("03 02 0009").toHex(' '));
        }
        // The file service's three accounts.
        QVERIFY(controller.fileServer()->findUser(QStringLiteral("ValueRecorder")));
        QVERIFY(controller.fileServer()->findUser(QStringLiteral("ZEBtmp")));
        QCOMPARE(controller.userDataHandler() != nullptr, true);
    }

    // socat on "ToolServer<pid>": the state word and a file request.
    void socatLocal()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        // Checked first, since a missing tool inside the shell pipe would look like an empty
        // answer.
        ZebTest::requireProgram(QStringLiteral("xxd"));
        ZebTest::requireProgram(QStringLiteral("socat"));
        const QString path = Modbus2LocalServer::serverPath(
            QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid()));
        // Both sides start with the unit byte 01. The first pair reads 246 and 247, the state 2
        // and a zero.
        for (const auto &exchange : {std::make_pair(QByteArray("0103 00f6 0002"), QByteArray("010304 0002 0000")),
                                     std::make_pair("01" + FileRequest.toHex(), "01" + FileAnswer.toHex())}) {
            QProcess peer;
            QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
            // xxd turns the hex digits into bytes and back. socat waits half a second for the
            // answer after its input ends. The socket path comes in as $0, the first argument
            // after the script, so it needs no quoting within the command text.
            const QString script = QStringLiteral("printf '%1' | xxd -r -p | socat -t 0.5 - UNIX-CONNECT:\"$0\" | xxd -p")
                                       .arg(QString::fromLatin1(QByteArray(exchange.first).replace(' ', "")));
            QVERIFY(runPeer(peer, QStringLiteral("sh"), {QStringLiteral("-c"), script, path}));
            QCOMPARE(peer.readAllStandardOutput().trimmed(), QByteArray(exchange.second).replace(' ', ""));
        }
    }

    // Only server A's connections are the tool's session.
    void disconnects()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        const QString address = privateListenAddress();
        const int portA = controller.boundPort(502);
        const int portB = controller.boundPort(2502);
        Security *security = Security::instance();
        // Goes straight to the Security singleton instead of through registers 6300 and 6301 of
        // the tool, so no connection exists yet that could close and end the session.
        auto passChallenge = [&] {
            const QString challenge = security->challenge();
            return security->checkChallenge(securityPeer({QStringLiteral("proof"), challenge})) == 0;
        };
        QVERIFY(passChallenge());
        QCOMPARE(tcpExchange(address, portB, hex("03 00f6 0001")).toHex(' '), hex("03 02 0002").toHex(' '));
        // The exchange closed its socket on return. This gives the server time to notice; without
        // it the next check would pass before the disconnect had been handled.
        QTest::qWait(50);
        QVERIFY(security->challengePassed());
        QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
        QCOMPARE(localExchange(hex("03 00f6 0001")).toHex(' '), hex("03 02 0002").toHex(' '));
        QTest::qWait(50);
        QVERIFY(security->challengePassed());
        // Server A has to come last, since its disconnect ends the session that the two checks
        // above need.
        QCOMPARE(tcpExchange(address, portA, hex("03 00f6 0001")).toHex(' '), hex("03 02 0002").toHex(' '));
        // Polls, because the server learns of the closed socket only through the event loop.
        QTRY_VERIFY(!security->challengePassed());
    }

    // The user server's open request drives RTU server 0; mbpoll reads the
    // register map over a socat pair.
    void userServerPorts()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        PtyPair pty;
        QVERIFY(pty.start());
        // The signal is emitted from outside in the user server's place, which tests the wiring
        // without any blocks. The text holds device, baud rate and format, and 7 is the unit
        // address. mbpoll has to use the same settings at the other end of the pair.
        emit controller.userServer()->openRtuPort(0, pty.a() + QStringLiteral(":9600:8E1"), 7);
        // Checked with no wait in between, so the slot must run during the emit.
        QVERIFY(controller.rtuServer(0)->isOpen());
        bool ok = false;
        const QString out = mbpoll({"-m", "rtu", "-b", "9600", "-P", "even", "-a", "7", "-0", "-r", "246", "-c", "2",
                                    "-1", pty.b()}, &ok);
        QVERIFY2(ok && out.contains("[246]: \t2") && out.contains("[247]: \t0"), qPrintable(out));
        emit controller.userServer()->closeRtuPort(0);
        QVERIFY(!controller.rtuServer(0)->isOpen());
    }

    // A PORT_RTU program announced through the controller's registration
    // dispatch: the user server opens RTU server 0 through slotOpenRtuPort
    // and mbpoll reads the slave's registers at 4000 through the device map.
    void portRtuProgram()
    {
        // The library must be in the plugin folder before configure names it under FbLibraries.
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so"), m_plugins->pluginPath(QStringLiteral("BlocksComm"))));
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=BlocksComm\n"));
        RuntimeController controller;
        controller.init(1);
        memPoolInit(nullptr, 0);
        rntmInit();
        QCOMPARE(rntmSetCapacity(4), 0);
        // The order fixes the block numbers used by rntmConnect below. Capacity comes first, then
        // the instances, then the allocation, and only after that the connections and the fields.
        for (int type : {184, 186, 191, 193})
            QCOMPARE(rntmAddInstance(type), 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        rntmSetLibraryAddresses();
        // 0-based: serial port, PORT_RTU, AREAD32, DREAD.
        QCOMPARE(rntmConnect(1, 0, 0, 1), 0);
        QCOMPARE(rntmConnect(2, 0, 1, 0), 0);
        QCOMPARE(rntmConnect(2, 1, 1, 0), 0);
        QCOMPARE(rntmConnect(2, 2, 0, 1), 0);
        QCOMPARE(rntmConnect(3, 16, 2, 0), 0);
        // rntmInstance counts from 1 while rntmConnect counts from 0, so instance 1 here is block
        // 0 there.
        auto *serial = static_cast<SerialPortInstance *>(rntmInstance(1, 184));
        auto *rtu = static_cast<PortRtuInstance *>(rntmInstance(2, 186));
        QVERIFY(serial && rtu);
        serial->usage = 2;
        serial->baud = 3;
        serial->parity = 2;
        serial->databits = 8;
        serial->stopbits = 0;
        // The unit address and the first register that mbpoll uses below, -a 5 and -r 4000.
        rtu->ident = 5;
        rtu->reg = 4000;
        // Comes after the fields are filled in, so that the blocks start up with these settings.
        rntmInitAll();

        PtyPair pty;
        QVERIFY(pty.start());
        // The argument puts the pty in the place of a real serial port. It is static, so it has to
        // be set before the registers are set up and is emptied afterwards to keep it out of other
        // tests.
        UserServer::setProgramArguments({QStringLiteral("/PORT3=") + pty.a()});
        UserServer *users = controller.userServer();
        users->clear();
        // The engine hands each block to the controller's callback, which passes it on to the user
        // server; the four counted next are the four instances added above.
        rntmRegisterAll(&controller, &RuntimeController::runtimeRegisterBlock);
        QCOMPARE(users->blockCount(), 4);
        users->linkBlocks();
        users->setupRegisters();
        UserServer::setProgramArguments({});
        QVERIFY(controller.rtuServer(0)->isOpen());
        QVERIFY(!controller.rtuServer(1)->isOpen());
        // The inputs reach the registers in two steps, blocks first and registers second, before
        // mbpoll reads them.
        users->updateBlocks();
        users->updateRegisters();
        bool ok = false;
        const QString out = mbpoll({"-m", "rtu", "-b", "9600", "-P", "even", "-a", "5", "-0", "-r", "4000", "-c", "3",
                                    "-1", pty.b()}, &ok);
        QVERIFY2(ok && out.contains("[4000]: \t16384") && out.contains("[4002]: \t16256"), qPrintable(out));
        // Dropping the blocks must also close the serial port they had opened.
        users->clear();
        QVERIFY(!controller.rtuServer(0)->isOpen());
    }

    // 6306 through server A's chain reaches slotDownload: the next cycle
    // stops the device for the reload.
    void downloadCommand()
    {
        QVERIFY(configure(*m_plugins, "[DebugFeatures]\nRuntimeCycleTime=2\n"));
        RuntimeController controller;
        controller.init(1);
        // Counts finished cycles and not calls of tick, as one call need not complete a cycle. The
        // time limit keeps a stopped controller from hanging the test.
        const auto cycles = [&](int count) {
            const qint64 target = controller.cycleCount() + count;
            QElapsedTimer clock;
            clock.start();
            while (controller.cycleCount() < target && clock.elapsed() < 5000) {
                controller.tick();
                QTest::qWait(1);
            }
        };
        cycles(3);
        // Without this check a controller that had never run would pass the final comparison.
        QVERIFY(controller.state() != RuntimeController::StateStopped);
        Modbus2Data request(hex("06 0190 18a2"));
        Modbus2Data response;
        // The answer is sent while the device is still running; the stop follows in the next
        // cycle.
        controller.tcpServer(1)->processRequest(request, response);
        QCOMPARE(response.toHex(' '), hex("06 0190 18a2").toHex(' '));
        cycles(1);
        QCOMPARE(controller.state(), int(RuntimeController::StateStopped));
    }

    // 6318 and 6319 through server A reach the cycle measurement.
    void cycleMeasureCommands()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        CycleMeasure *measure = controller.cycleMeasure();
        QVERIFY(measure);
        auto command = [&](const char *pdu) {
            Modbus2Data request(hex(pdu));
            Modbus2Data response;
            controller.tcpServer(1)->processRequest(request, response);
            return response;
        };
        QCOMPARE(command("06 0190 18ae").toHex(' '), hex("06 0190 18ae").toHex(' '));
        QVERIFY(measure->isActive());
        // Created before the stop command, so that the signal can't be missed.
        QSignalSpy saved(measure, &CycleMeasure::saved);
        QCOMPARE(command("06 0190 18af").toHex(' '), hex("06 0190 18af").toHex(' '));
        QVERIFY(!measure->isActive());
        // wait only succeeds on a signal that comes after it starts, so the stop command has to
        // answer before the measurement is saved.
        QVERIFY(saved.wait(5000));
    }

    // The older device server: created with the controller, never listening,
    // its table by direct calls.
    void deviceServerTable()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        DeviceServer *server = controller.deviceServer();
        QVERIFY(server);
        QSignalSpy download(server, &DeviceServer::download);
        QSignalSpy parameter(server, &DeviceServer::loadParameter);
        QSignalSpy prog3(server, &DeviceServer::downloadProg3);
        QSignalSpy rebooted(server, &DeviceServer::rebooted);
        // Calls the slot as a connection would, with the command and a zero word at 400. The
        // result is 0 when accepted and 1 for the unknown 6399.
        auto command = [&](int code) {
            ModbusData data;
            data.addShort(code);
            data.addShort(0);
            return server->slotRequestWrite(400, data);
        };
        QCOMPARE(command(6306), 0);
        QCOMPARE(download.count(), 1);
        QCOMPARE(command(6311), 0);
        QCOMPARE(parameter.count(), 1);
        QCOMPARE(command(6317), 0);
        QCOMPARE(prog3.count(), 1);
        // 6309 starts the time logger, 6310 writes what it has.
        TimeLogger *logger = TimeLogger::instance();
        logger->setFolder(FileStorage::instance()->dataDir());
        // A file from an earlier run would satisfy the exists check below.
        QFile::remove(logger->filePath());
        QCOMPARE(command(6309), 0);
        // Starting leaves the logger empty, so the one stamp below gives a count of exactly 1.
        QCOMPARE(logger->count(), 0);
        logger->stamp();
        QCOMPARE(logger->count(), 1);
        QCOMPARE(command(6310), 0);
        QVERIFY(QFile::exists(logger->filePath()));
        QCOMPARE(command(6399), 1);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(command(6307), 0);
        // The command returns first and the signal follows at least 450 ms after the clock was
        // started. In the register map the same number, 6307, emits download instead.
        QCOMPARE(rebooted.count(), 0);
        QVERIFY(rebooted.wait(2000));
        QVERIFY(clock.elapsed() >= 450);
        // Three bytes are no command.
        ModbusData shortData(hex("18a2 00"));
        // The first two bytes alone would be a valid 6306; the odd length makes the server refuse
        // it.
        QVERIFY(server->slotRequestWrite(400, shortData) != 0);
        // Reads: user registers (none) and the runtime data.
        ModbusData answer;
        // Without a slave the user server answers the older family's code 2.
        QCOMPARE(server->slotRequestRead(4000, 1, answer), 2);
        QCOMPARE(server->slotRequestRead(300, 2, answer), 0);
        // Two registers, four bytes, with no function code or byte count in front as in the other
        // tests.
        QCOMPARE(answer.size(), 4);
        // A file request reaches the older file service (no password set).
        QCOMPARE(Security::instance()->level(), 0);
        ModbusData fileAnswer;
        ModbusData fileData(hex("0000"));
        // One register is asked for, which gives the two bytes checked next.
        QCOMPARE(server->slotRequestReadWrite(0x1F0, 1, fileAnswer, 0x1F4, fileData), 0);
        QCOMPARE(fileAnswer.size(), 2);
        // Called directly, because a server that never listens has no connection to lose.
        QCOMPARE(server->on_disconnected(), 0);
        QVERIFY(!Security::instance()->challengePassed());
    }
};

ZEB_TEST_CLASS(TestDeviceWiring)
#include "tst_devicewiring.moc"
