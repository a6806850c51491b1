/*
 * Runs the servers that the controller's init creates against real clients: mbpoll over TCP and
 * over a pseudo-terminal pair, and plain sockets where exact frames matter. Each test writes a
 * configuration first, then calls init, and joins a RegisterHandler only where requests are to be
 * served. The expected bytes cover normal answers as well as exceptions, and further tests cover a
 * local name that is taken and serial ports that do not open.
 */
#include "zebtest.h"

#include "controllerfixture.h"
#include "enginefixture.h"
#include "blockengine.h"
#include "errormessages.h"
#include "modbus2localserver.h"
#include "modbus2rtuserver.h"
#include "modbus2tcpserver.h"
#include "peerrunner.h"
#include "ptypair.h"
#include "registerhandler.h"
#include "runtimecontroller.h"
#include "runtimedata.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

#include <unistd.h>

namespace {

// Joins both output streams, so a caller can look for a value or an error text without knowing
// which stream mbpoll used; ok tells whether the run succeeded.
QString mbpollOutput(const QStringList &args, bool *ok)
{
    QProcess peer;
    *ok = runPeer(peer, QStringLiteral("mbpoll"), args);
    return QString::fromLatin1(peer.readAllStandardOutput()) + QString::fromLatin1(peer.readAllStandardError());
}

// Reads registers 1..10 through mbpoll over TCP.
QString readTen(const QString &address, int port, bool *ok)
{
    // "-0" makes the references start at 0, so "-r 1" is address 1 in the request, and "-1" polls
    // once instead of repeating.
    return mbpollOutput({"-m", "tcp", "-p", QString::number(port), "-0", "-r", "1", "-c", "10", "-1", address}, ok);
}

// Looks at the two ends of the range, registers 1 and 10, which hold their own numbers.
bool readsOneToTen(const QString &out)
{
    return out.contains(QStringLiteral("[1]: \t1")) && out.contains(QStringLiteral("[10]: \t10"));
}

} // namespace

// The tool's servers as the controller's init starts them, with real peers.
class TestControllerServers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new program folder for each test and each data row, so no configuration carries over
        // from the one before.
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
    }

    void cleanup()
    {
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void toolServers_data()
    {
        // Identities 1 and 3 expect the same pair of ports, while 2 expects both moved up by 10.
        QTest::addColumn<int>("ident");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("ident 1") << 1 << 502 << 2502;
        QTest::newRow("ident 2") << 2 << 512 << 2512;
        QTest::newRow("ident 3") << 3 << 502 << 2502;
    }

    // Both TCP servers and the local server "ToolServer<pid>" answer through
    // the chain that the controller's handlers join.
    void toolServers()
    {
        QFETCH(int, ident);
        QFETCH(int, first);
        QFETCH(int, second);
        QVERIFY(configure(*m_plugins, QByteArray()));
        const QString address = privateListenAddress();
        RuntimeController controller;
        controller.init(ident);
        RegisterHandler handler;
        // The handler joins after init, when the servers are already listening; the reads below
        // show that they use it all the same.
        controller.addToolHandler(&handler);

        // A normal user cannot bind the privileged port: it moves by 10000.
        const int firstPort = ::geteuid() == 0 ? first : first + 10000;
        QCOMPARE(controller.boundPort(first), firstPort);
        QCOMPARE(controller.boundPort(second), second);
        QCOMPARE(controller.tcpServer(1)->serverPort(), quint16(firstPort));
        QCOMPARE(controller.tcpServer(2)->serverPort(), quint16(second));
        QVERIFY(ErrorMessages::instance()->list().isEmpty());

        bool ok = false;
        QString out = readTen(address, firstPort, &ok);
        QVERIFY2(ok && readsOneToTen(out), qPrintable(out));
        out = readTen(address, second, &ok);
        QVERIFY2(ok && readsOneToTen(out), qPrintable(out));
        // Values after the address make mbpoll write: 4711 goes to register 20 and 4712 to 21.
        out = mbpollOutput({"-m", "tcp", "-p", QString::number(second), "-0", "-r", "20", address, "4711", "4712"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QCOMPARE(handler.registers.mid(20, 2), (QVector<quint16>{4711, 4712}));
        // Outside the handler's registers: nobody serves, exception 2.
        out = mbpollOutput({"-m", "tcp", "-p", QString::number(second), "-0", "-r", "1000", "-1", address}, &ok);
        QVERIFY2(!ok && out.contains(QStringLiteral("Illegal data address")), qPrintable(out));

        // The local server of this process, [unit][PDU] frames.
        const QString name = QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid());
        QLocalSocket local;
        // Has to be announced before the connection, since QtTest matches messages as they arrive
        // and fails the test if this one does not come.
        QTest::ignoreMessage(QtDebugMsg, "ModbusLocalServer::slotNewConnection");
        local.connectToServer(Modbus2LocalServer::serverPath(name));
        QVERIFY(local.waitForConnected(3000));
        // Unit 1, function 3, two registers from address 1. The answer holds 4 data bytes with the
        // values 1 and 2, which makes 7 bytes in all.
        local.write(QByteArray::fromHex("010300010002"));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += local.readAll()).size() >= 7, 5000);
        QCOMPARE(answer.toHex(), QByteArray("01030400010002"));
    }

    // Without handlers (the chain as init leaves it) a well-formed request
    // reaches nobody and gets exception 2; a damaged one its own exception.
    void emptyChain()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        QTcpSocket socket;
        socket.connectToHost(privateListenAddress(), quint16(controller.boundPort(2502)));
        QVERIFY(socket.waitForConnected(3000));
        // Two requests in one write. The first, transaction 7, is complete; the second,
        // transaction 9, has a length of 5 and lacks the last byte of its register count. Each
        // exception frame takes 9 bytes, hence the wait for 18, and the transaction numbers show
        // which answer belongs to which request.
        socket.write(QByteArray::fromHex("0007000000060103000100020009000000050103000100"));
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).size() >= 18, 5000);
        QCOMPARE(answer.toHex(), QByteArray("000700000003018302" "000900000003018303"));
    }

    // The display's server "HmiServer<pid>" reaches the runtime data, the
    // program data and the system area of this runtime.
    void hmiServer()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        const QString name = QStringLiteral("HmiServer%1").arg(QCoreApplication::applicationPid());
        QLocalSocket local;
        local.connectToServer(Modbus2LocalServer::serverPath(name));
        QVERIFY(local.waitForConnected(3000));
        // Collects the reply until it has at least 3 bytes, the size of an exception frame, or 5 s
        // have passed. After a timeout it returns what has arrived, so the comparison fails with
        // that text.
        const auto exchange = [&local](const char *request) {
            local.write(QByteArray::fromHex(request));
            QByteArray answer;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 5000 && (answer += local.readAll()).size() < 3)
                local.waitForReadyRead(100);
            return answer.toHex();
        };
        controller.runtimeData()->setState(6);
        rntmSystemArea()->exchange380 = 2;
        // Address 0xf6 is 246. The reply carries twelve data bytes: the state 6 in the first word
        // and exchange380 in the last.
        QCOMPARE(exchange("010300f60002"), QByteArray("01030c" "0006" "0000" "0000" "0000" "0000" "0002"));
        // Writes 0xfffe to address 251; the signed field exchange388 then reads -2.
        QCOMPARE(exchange("010600fbfffe"), QByteArray("010600fbfffe"));
        QCOMPARE(rntmSystemArea()->exchange388, qint16(-2));
        // The same address 246 that gave the state also sets it.
        QCOMPARE(exchange("010600f60005"), QByteArray("010600f60005"));
        QCOMPARE(controller.runtimeData()->state(), 5);
        // No channel programmer registered: the program data refuses 40000.
        QCOMPARE(exchange("01039c400001"), QByteArray("018302"));
        // Address 100 is refused with exception 1, unlike the exception 2 for 40000 above.
        QCOMPARE(exchange("010300640001"), QByteArray("018301"));
        // The system area is reached through a free function and not through the controller, so
        // both fields are set back for the tests that follow.
        rntmSystemArea()->exchange380 = 0;
        rntmSystemArea()->exchange388 = 0;
    }

    // A port held elsewhere leaves the other servers listening.
    void localNameTaken()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        const QString name = QStringLiteral("ToolServer%1").arg(QCoreApplication::applicationPid());
        Modbus2LocalServer other;
        // Takes the name before the controller exists, so that init finds it in use.
        QVERIFY(other.listen(name));
        RuntimeController controller;
        // The spy has to be in place before init, because the line about the taken name is logged
        // during that call.
        QSignalSpy log(&controller, &RuntimeController::appendLogFile);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Modbus2LocalServer: .* is served by another program")));
        controller.init(1);
        // Exactly one line with "###" is expected, so an error from another server would fail the
        // test as well.
        QCOMPARE(textsOf(log).filter(QStringLiteral("###")),
                 QStringList{QStringLiteral("### listen error %1").arg(Modbus2LocalServer::serverPath(name))});
        QVERIFY(controller.boundPort(502) > 0);
        QVERIFY(controller.boundPort(2502) > 0);
    }

    void rtuPorts_data()
    {
        QTest::addColumn<int>("portNumber");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("warned");
        // The expected delays are the base divided by the 9600 baud of the test: 96000 / 9600 = 10
        // and 19200 / 9600 = 2. A base that is no number or is negative gives 4, as without a
        // setting, and a warning besides.
        QTest::newRow("port 0, default base") << 0 << QByteArray() << 4 << false;
        QTest::newRow("port 0, Xc3") << 0 << QByteArray("RtuResponseIdleTimeBaseXc3=96000\nRtuResponseIdleTimeBaseXc4=19200\n")
                                     << 10 << false;
        QTest::newRow("port 1, Xc4") << 1 << QByteArray("RtuResponseIdleTimeBaseXc3=96000\nRtuResponseIdleTimeBaseXc4=19200\n")
                                     << 2 << false;
        QTest::newRow("port 1, not a number") << 1 << QByteArray("RtuResponseIdleTimeBaseXc4=fast\n") << 4 << true;
        QTest::newRow("port 0, negative") << 0 << QByteArray("RtuResponseIdleTimeBaseXc3=-9600\n") << 4 << true;
    }

    // The user server's open request: base from the settings, open, address;
    // mbpoll over a socat pseudo-terminal pair reads through the RTU chain.
    void rtuPorts()
    {
        QFETCH(int, portNumber);
        QFETCH(QByteArray, settings);
        QFETCH(int, delay);
        QFETCH(bool, warned);
        QVERIFY(configure(*m_plugins, settings.isEmpty() ? QByteArray() : "[Settings]\n" + settings));
        RuntimeController controller;
        controller.init(1);
        RegisterHandler handler;
        controller.addRtuHandler(&handler);
        PtyPair pty;
        QVERIFY(pty.start());
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Settings/RtuResponseIdleTimeBase")));
        // The text has the form that the user server builds: port name, baud rate, then data bits,
        // parity and stop bits. Address 7 has to match the "-a 7" of the read below.
        controller.slotOpenRtuPort(portNumber, pty.a() + QStringLiteral(":9600:8E1"), 7);
        Modbus2RtuServer *server = controller.rtuServer(portNumber);
        QVERIFY(server->isOpen());
        // Opening one port must leave the other closed, so a mix-up of the two numbers would show
        // here.
        QVERIFY(!controller.rtuServer(1 - portNumber)->isOpen());
        QCOMPARE(server->responseDelay(), delay);

        bool ok = false;
        const QStringList read{"-m", "rtu", "-b", "9600", "-P", "even", "-a", "7", "-0", "-r", "1", "-c", "10", "-1", pty.b()};
        QString out = mbpollOutput(read, &ok);
        QVERIFY2(ok && readsOneToTen(out), qPrintable(out));

        controller.slotCloseRtuPort(portNumber);
        QVERIFY(!server->isOpen());
    }

    // A port that does not open is told in the log line; the address is set
    // all the same, so a later open of the same server answers it.
    void rtuOpenFails()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        RegisterHandler handler;
        controller.addRtuHandler(&handler);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Modbus2RtuServer: cannot open")));
        QTest::ignoreMessage(QtDebugMsg, "slotOpenRtuPort 1 false");
        controller.slotOpenRtuPort(1, m_plugins->root() + QStringLiteral("/no-such-tty:9600:8E1"), 3);
        QVERIFY(!controller.rtuServer(1)->isOpen());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^### Modbus2RtuServer: cannot open")));
        QTest::ignoreMessage(QtDebugMsg, "slotOpenRtuPort 0 false");
        // The second failure uses port 0 and a text without the data format; it is logged in the
        // same two lines as the first.
        controller.slotOpenRtuPort(0, QStringLiteral("COM4:19200"), 3);
        // No "cannot open" line is announced for -1: the number belongs to no server, so just the
        // result is logged.
        QTest::ignoreMessage(QtDebugMsg, "slotOpenRtuPort -1 false");
        controller.slotOpenRtuPort(-1, QStringLiteral("COM1"), 3);
        // Also a number without a server; the call only has to return.
        controller.slotCloseRtuPort(2);

        PtyPair pty;
        QVERIFY(pty.start());
        // Opens the server directly, without passing an address. The read below asks for unit 3,
        // which can only come from the failed slotOpenRtuPort call above.
        QVERIFY(controller.rtuServer(1)->open(pty.a()));
        bool ok = false;
        const QString out = mbpollOutput(
            {"-m", "rtu", "-b", "9600", "-P", "even", "-a", "3", "-0", "-r", "1", "-c", "10", "-1", pty.b()}, &ok);
        QVERIFY2(ok && readsOneToTen(out), qPrintable(out));
    }

private:
    // Takes the first argument of each recorded signal, which for appendLogFile is the text of the
    // line.
    static QStringList textsOf(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : spy)
            texts << arguments.at(0).toString();
        return texts;
    }

    std::unique_ptr<EnginePlugins> m_plugins;
};

ZEB_TEST_CLASS(TestControllerServers)
#include "tst_controllerservers.moc"
