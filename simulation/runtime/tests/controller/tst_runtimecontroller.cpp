/*
 * Exercises the runtime controller in two ways: directly on the test's own thread, and through a
 * RuntimeThread that runs it in a second thread. A typical test writes a configuration with
 * configure(), constructs the controller and calls init(), then reads the outcome from getters,
 * signal spies and debug messages. Error list, hardware client, published ports and the rntm
 * functions are reached without a controller object and so are shared between tests, which is why
 * fixtures clear the list around a test. Extension fixtures report through a log file named in an
 * environment variable. Threaded tests have to stop the thread before they delete the controller.
 */
#include "zebtest.h"

#include "blockengine.h"
#include "controllerfixture.h"
#include "devicecredentials.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "extensionlibraries.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "hardwareclient.h"
#include "hmicontroller.h"
#include "hmitoolserver.h"
#include "mempool.h"
#include "qoxlocalports.h"
#include "runtimecontroller.h"
#include "runtimethread.h"
#include "threadx.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// Keeps the order of emission and takes the first argument, so it suits signals that have at least
// one argument, such as appendLogFile.
QStringList textsOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

// A python3 peer that holds a free TCP port on 127.0.0.1 until it is
// destroyed. The port counts as held once a connection to it succeeds.
class PortHolder
{
public:
    PortHolder()
    {
        const int port = ZebTest::freeTcpPort();
        // The peer's stderr goes to the test's own stderr, so a python error shows up in the test
        // output.
        m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_peer.start(ZebTest::requireProgram("python3"),
                     {QStringLiteral(ZEB_TEST_DIR "/port_holder.py"), QString::number(port)});
        // python3 may start slowly on a busy machine.
        QElapsedTimer clock;
        clock.start();
        // Three ways out: a connection succeeded, the peer ended, or 60 s passed. A process that
        // is still starting is not NotRunning, so a slow launch does not end the loop early.
        // Without a connection m_port stays 0.
        while (clock.elapsed() < 60000 && m_peer.state() != QProcess::NotRunning) {
            // A fresh socket for each attempt; it is destroyed with the loop body, which also
            // closes a successful probe connection.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (probe.waitForConnected(1000)) {
                m_port = port;
                break;
            }
            // A refused connection fails at once, without using up its 1000 ms, so this pause
            // keeps the loop from spinning.
            QTest::qWait(20);
        }
    }
    ~PortHolder()
    {
        // The end of its input is the peer's cue to finish; kill() follows if it has not done so
        // within 5 s. The last wait lets QProcess collect the killed process, as destroying it
        // while the process still runs would be reported as a warning.
        m_peer.closeWriteChannel();
        if (!m_peer.waitForFinished(5000))
            m_peer.kill();
        m_peer.waitForFinished(1000);
    }
    // 0 means that no connection to the peer succeeded, so a test has to check for a value above 0
    // first.
    int port() const { return m_port; }

private:
    QProcess m_peer;
    int m_port = 0;
};

// Tries the bind itself. The probe closes on return, so the answer describes that moment and
// reserves nothing.
bool portIsFree(int port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, quint16(port));
}

} // namespace

// The controller's construction, registration dispatch, slots, listen helper
// and destruction, on the engine's fixture libraries.
class TestRuntimeController : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    // QtTest calls this before each test function and again for each data row. The error list
    // outlives a test, so without the clear() a check such as "exactly one entry" would also count
    // earlier failures.
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
    }

    // Also runs after a failed check. A controller that is a local of the test is already
    // destroyed by then, so the plugins go after their user.
    void cleanup()
    {
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    // Whole numbers are clamped to 2..2000 without a message: -5 gives 2, 5000 gives 2000. Text
    // that is no int falls back to 100 ms with a message. 99999999999 belongs to the second group,
    // since it does not fit a 32-bit int: it ends at 100, not at 2000. A missing key gives 100
    // silently, while an empty value is reported.
    void cycleTime_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("warned");
        QTest::newRow("missing") << QByteArray() << 100 << false;
        QTest::newRow("0") << QByteArray("RuntimeCycleTime=0\n") << 2 << false;
        QTest::newRow("1") << QByteArray("RuntimeCycleTime=1\n") << 2 << false;
        QTest::newRow("-5") << QByteArray("RuntimeCycleTime=-5\n") << 2 << false;
        QTest::newRow("2") << QByteArray("RuntimeCycleTime=2\n") << 2 << false;
        QTest::newRow("1999") << QByteArray("RuntimeCycleTime=1999\n") << 1999 << false;
        QTest::newRow("2000") << QByteArray("RuntimeCycleTime=2000\n") << 2000 << false;
        QTest::newRow("5000") << QByteArray("RuntimeCycleTime=5000\n") << 2000 << false;
        QTest::newRow("not a number") << QByteArray("RuntimeCycleTime=fast\n") << 100 << true;
        QTest::newRow("fraction") << QByteArray("RuntimeCycleTime=2.5\n") << 100 << true;
        QTest::newRow("overflow") << QByteArray("RuntimeCycleTime=99999999999\n") << 100 << true;
        QTest::newRow("empty") << QByteArray("RuntimeCycleTime=\n") << 100 << true;
    }

    void cycleTime()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, expected);
        QFETCH(bool, warned);
        QVERIFY(configure(*m_plugins, "[DebugFeatures]\n" + setting));
        // An announced message that does not arrive fails the test, so this line also checks that
        // the message is written. It has to come before the controller is built.
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### DebugFeatures/RuntimeCycleTime .*: cycle time 100 ms$"));
        RuntimeController controller;
        controller.init(1);
        QCOMPARE(controller.cycleTime(), expected);
        QCOMPARE(controller.runLimit(), 0);
        QVERIFY(controller.isRunning());
        QCOMPARE(controller.runTime(), qint64(0));
    }

    // Block and extension libraries load, the servers are absent, and the
    // device still reaches "services built".
    void startsWithFixtureLibraries()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineNoSystem\n02=EngineTypes\n03=BlocksLinear\n"
                                      "[ExtensionLibraries]\n1=EngineExtFirst\n"));
        // LED 1 is lit beforehand so that the mask check below means something: had init left it
        // alone, bit 1 would still be set and the mask would not be 1.
        HardwareClient::instance()->setLed(1, 1);
        RuntimeController controller;
        QCOMPARE(controller.state(), int(RuntimeController::StateCreated));
        QVERIFY(!controller.isInitialised());
        controller.init(1);
        QVERIFY(controller.isInitialised());
        QCOMPARE(controller.ident(), 1);
        QCOMPARE(controller.state(), int(RuntimeController::StateServicesBuilt));
        QCOMPARE(controller.blockLibraries()->count(), 3);
        QCOMPARE(controller.extensionLibraries()->count(), 1);
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        // LED 0 on, LED 1 off.
        QCOMPARE(HardwareClient::instance()->ledMask(), 1);

        // The zero cell and the system area reached the libraries.
        using Seen = const void *(*)();
        // The two fixture functions return the address their library was handed, so equal pointers
        // show that the libraries work on the runtime's own memory and not on a copy.
        auto zeroSeen = reinterpret_cast<Seen>(m_plugins->resolve("EngineNoSystem", "zeroCellSeen"));
        auto areaSeen = reinterpret_cast<Seen>(m_plugins->resolve("EngineTypes", "systemAreaSeen"));
        QVERIFY(zeroSeen && areaSeen);
        QCOMPARE(zeroSeen(), static_cast<const void *>(rntmZeroCell()));
        QCOMPARE(areaSeen(), static_cast<const void *>(rntmSystemArea()));

        // The test area is as large as the largest type of the libraries.
        QVERIFY(layOutEngine(0));
        for (int type : controller.blockLibraries()->typeIds())
            QVERIFY2(rntmSelectBlockType(type) == 0, qPrintable(QString::number(type)));
    }

    // A library that fails reports through the error list; the rest load.
    void failingLibraryReported()
    {
        // The failing entry stands first, so a count of 1 below shows that loading went on past
        // it.
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=Missing\n02=EngineTypes\n"));
        RuntimeController controller;
        controller.init(2);
        QCOMPARE(controller.state(), int(RuntimeController::StateServicesBuilt));
        QCOMPARE(controller.blockLibraries()->count(), 1);
        QCOMPARE(ErrorMessages::instance()->list().size(), 1);
        QVERIFY(ErrorMessages::instance()->list().at(0).startsWith("FBL file error"));
    }

    // An answer starts with a signed big-endian 16-bit code, followed by a signed big-endian
    // 16-bit word: 0002fffe is code 2 with word -2. Codes 1 to 3 raise the signal, but the word is
    // passed on for code 2 alone; 1 and 3 report 0 although their bytes hold 7 and 9. Codes 4 and
    // 9 go to the board blocks. The remaining rows must have no effect on either side, among them
    // a single byte, which is too short to hold a code.
    void registrationDispatch_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariantList>("module"); // code, word; empty: no signal
        QTest::addColumn<int>("board");           // the code reaching the board blocks; 0: none
        QTest::newRow("1") << QByteArray::fromHex("00010007") << QVariantList{1, 0} << 0;
        QTest::newRow("2 with its word") << QByteArray::fromHex("00020007") << QVariantList{2, 7} << 0;
        QTest::newRow("2 with a negative word") << QByteArray::fromHex("0002fffe") << QVariantList{2, -2} << 0;
        QTest::newRow("2 without a word") << QByteArray::fromHex("0002") << QVariantList{2, 0} << 0;
        QTest::newRow("3") << QByteArray::fromHex("00030009") << QVariantList{3, 0} << 0;
        QTest::newRow("4") << QByteArray::fromHex("0004") << QVariantList() << 4;
        QTest::newRow("9") << QByteArray::fromHex("00090001") << QVariantList() << 9;
        QTest::newRow("12 ignored") << QByteArray::fromHex("000c0001") << QVariantList() << 0;
        QTest::newRow("0 ignored") << QByteArray::fromHex("0000") << QVariantList() << 0;
        QTest::newRow("20 ignored") << QByteArray::fromHex("0014") << QVariantList() << 0;
        QTest::newRow("negative ignored") << QByteArray::fromHex("ffff0001") << QVariantList() << 0;
        QTest::newRow("user server (absent)") << QByteArray::fromHex("00060003") << QVariantList() << 0;
        QTest::newRow("program data (absent)") << QByteArray::fromHex("0008") << QVariantList() << 0;
        QTest::newRow("one byte") << QByteArray::fromHex("02") << QVariantList() << 0;
    }

    void registrationDispatch()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QVariantList, module);
        QFETCH(int, board);
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n[ExtensionLibraries]\n1=EngineExtFirst\n"));
        const QString log = m_plugins->root() + "/extensions.log";
        // Set before the controller exists because the extensions already log while they are being
        // created; the filter below then picks out the registerBlock lines.
        qputenv("ENGINE_EXTENSION_LOG", log.toLocal8Bit());
        RuntimeController controller;
        controller.init(1);
        // The layout has to exist before rntmInstance(1) can return an instance. That pointer is
        // what the signal must carry as its first argument.
        QVERIFY(layOutEngine(1, 900));
        void *instance = rntmInstance(1);
        QVERIFY(instance);
        // Board functions live in the shared hardware client, so those left by an earlier test or
        // row would spoil the count below.
        HardwareClient::instance()->clearBoardBlocks();

        // Zero-filled, so the bytes behind a short answer are 0 and not leftovers from the stack.
        BlockRequest request = {};
        request.kind = BlockRequestRegister;
        memcpy(request.data, answer.constData(), size_t(answer.size()));
        request.length = answer.size();
        QSignalSpy modules(&controller, &RuntimeController::fieldbusRegisterModule);
        // The static entry gets the controller as an argument. Everything runs on this thread and
        // the spy records directly, so the results can be checked as soon as the call returns.
        RuntimeController::runtimeRegisterBlock(&controller, instance, &request);
        // Unset ahead of the comparisons: a failing QCOMPARE returns from the function at once and
        // would leave the variable set for later tests.
        qunsetenv("ENGINE_EXTENSION_LOG");

        // Every answer is offered to the extensions first.
        QCOMPARE(QString::fromLatin1(readTestFile(log)).split('\n', Qt::SkipEmptyParts).filter("registerBlock"),
                 QStringList{QStringLiteral("first registerBlock 1 %1 %2 request")
                                 .arg(answer.size()).arg(int(answer.at(0)))});
        if (module.isEmpty()) {
            QCOMPARE(modules.count(), 0);
        } else {
            QCOMPARE(modules.count(), 1);
            QCOMPARE(modules.at(0).at(0).value<void *>(), instance);
            QCOMPARE(modules.at(0).at(1).toInt(), module.at(0).toInt());
            QCOMPARE(modules.at(0).at(2).toInt(), module.at(1).toInt());
        }
        // Codes 4 and 9 leave one function each; the other rows, those with a module signal
        // included, leave none.
        const std::vector<int> functions = HardwareClient::instance()->boardFunctions();
        QCOMPARE(int(functions.size()), board ? 1 : 0);
        HardwareClient::instance()->clearBoardBlocks();
    }

    // Lengths the dispatch must not trust: none before init, nothing for an
    // empty answer, and never more than the request's 1024 bytes.
    void answerLengths()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n[ExtensionLibraries]\n1=EngineExtFirst\n"));
        const QString log = m_plugins->root() + "/extensions.log";
        qputenv("ENGINE_EXTENSION_LOG", log.toLocal8Bit());
        RuntimeController controller;
        BlockRequest request = {};
        request.length = 4;
        // With the zeros around them these bytes form 00 02 00 07, a valid answer with code 2 and
        // word 7. The bytes stay the same throughout, so it is the length, or the missing init,
        // that decides whether a signal comes.
        request.data[1] = 2;
        request.data[3] = 7;
        QSignalSpy modules(&controller, &RuntimeController::fieldbusRegisterModule);
        controller.registerBlock(nullptr, &request); // before init: nothing
        controller.init(1);
        QVERIFY(layOutEngine(1, 900));
        void *instance = rntmInstance(1);
        request.length = 0;
        controller.registerBlock(instance, &request);
        request.length = -4;
        controller.registerBlock(instance, &request);
        QCOMPARE(modules.count(), 0);
        // Longer than the data array. The request is still served, because the valid answer sits
        // at its start, but with the length cut to 1024.
        request.length = 2000;
        controller.registerBlock(instance, &request);
        qunsetenv("ENGINE_EXTENSION_LOG");
        QCOMPARE(modules.count(), 1);
        QCOMPARE(modules.at(0).at(2).toInt(), 7);
        // A single line with 1024 in it shows two things: the extension saw the shortened length,
        // and the call before init and those with lengths 0 and -4 did not get as far as the
        // extensions.
        QCOMPARE(QString::fromLatin1(readTestFile(log)).split('\n', Qt::SkipEmptyParts).filter("registerBlock"),
                 QStringList{"first registerBlock 1 1024 0 request"});
    }

    void controllerSlots()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        RuntimeController controller;
        controller.init(1);
        // The expected text carries the port number and false as the result of opening.
        QTest::ignoreMessage(QtDebugMsg, "slotOpenRtuPort 3 false");
        controller.slotOpenRtuPort(3, QStringLiteral("/dev/ttyS0:9600:8E1"), 1);
        // Port 7 was not opened before, so this close has nothing to act on and must be harmless.
        controller.slotCloseRtuPort(7);

        // Both slots pass their arguments on as signals on the same thread, hence the immediate
        // checks without an event loop.
        QSignalSpy keys(&controller, &RuntimeController::keySim);
        QSignalSpy mouse(&controller, &RuntimeController::mouseSim);
        controller.slotKeySim(5);
        controller.slotMouseSim(true, 10, 20);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 5);
        QCOMPARE(mouse.count(), 1);
        QCOMPARE(mouse.at(0), (QList<QVariant>{true, 10, 20}));

        // A null window, and no window handler yet: nothing happens.
        controller.connectHmi(nullptr);
        QObject window;
        controller.connectHmi(&window);
        controller.slotTcpDisconnected();
        controller.slotDownload();
        controller.slotDownloadProg3();
        controller.slotLoadParameter();
        // None of the calls above may have moved the controller on from the state that init left.
        QCOMPARE(controller.state(), int(RuntimeController::StateServicesBuilt));
    }

    // The order of the accounts is part of the contract, as the tool logs in with the first one.
    // Comparing with DeviceCredentials ties the server's list to the values the clients use. The
    // first and third accounts share the data folder; the second has its own folder below the
    // documents.
    void fileServiceAccounts()
    {
        QVERIFY(configure(*m_plugins, QByteArray()));
        const auto accounts = RuntimeController::fileServiceAccounts();
        QCOMPARE(accounts.size(), 3);
        FileStorage *storage = FileStorage::instance();
        QCOMPARE(accounts.at(0).user, QStringLiteral("ZEB"));
        // The tool's file-service login reaches the first account.
        QCOMPARE(accounts.at(0).user, DeviceCredentials::fileServiceUser());
        QCOMPARE(accounts.at(0).password, DeviceCredentials::fileServicePassword());
        QCOMPARE(accounts.at(0).folder, storage->dataDir());
        QCOMPARE(accounts.at(1).user, QStringLiteral("ValueRecorder"));
        QCOMPARE(accounts.at(1).password, DeviceCredentials::valueRecorderPassword());
        QCOMPARE(accounts.at(1).folder, storage->documentsDir() + "/ValueRecorder");
        QCOMPARE(accounts.at(2).user, QStringLiteral("ZEBtmp"));
        QCOMPARE(accounts.at(2).password, DeviceCredentials::tmpPassword());
        QCOMPARE(accounts.at(2).folder, storage->dataDir());
        // Passwords consist of exactly ten digits. On failure the message names the account, not
        // the password.
        for (const auto &account : accounts)
            QVERIFY2(QRegularExpression("^[0-9]{10}$").match(account.password).hasMatch(), qPrintable(account.user));
    }

    // A port held by another program: one log line at once, one error entry
    // only once initRuntime has decided how the device starts; the other
    // server still listens.
    void heldPort()
    {
        PortHolder holder;
        QVERIFY(holder.port() > 0);
        // Chosen so that 502 lands on the held port. The second server then lands 2000 above it:
        // with 40000 held the offset is 39498, and 2502 becomes 42000.
        const int offset = holder.port() - 502;
        if (!portIsFree(2502 + offset))
            QSKIP("the second port is taken on this machine");
        QVERIFY(configure(*m_plugins, QStringLiteral("[Simulation]\nPortOffset=%1\n").arg(offset).toUtf8()));
        RuntimeController controller;
        // Connected before init, because the line is emitted while init runs and a later spy would
        // miss it.
        QSignalSpy log(&controller, &RuntimeController::appendLogFile);
        const QString expectedLine = QStringLiteral("### listen error 127.0.0.1:%1 ").arg(holder.port());
        // The address contains dots, which a regular expression would take as wildcards, hence the
        // escape. The pattern stays open at its end because the socket's error text differs
        // between systems.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^" + QRegularExpression::escape(expectedLine)));
        // TCP server 1 meets the held port, TCP server 2 listens.
        controller.init(1);
        const QStringList lines = textsOf(log).filter(QStringLiteral("### listen error"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.at(0).startsWith(expectedLine), qPrintable(lines.at(0)));
        QVERIFY(lines.at(0).size() > expectedLine.size()); // the socket's error text
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        // 0 stands for "not listening". Lookups go by the nominal port, 502 or 2502, and return
        // the port really in use.
        QCOMPARE(controller.boundPort(502), 0);
        QCOMPARE(controller.boundPort(2502), 2502 + offset);
        QCOMPARE(QoxLocalPorts::bound(2502), 2502 + offset);

        controller.initRuntime();
        const QStringList errors = ErrorMessages::instance()->list();
        QCOMPARE(errors.size(), 1);
        // The entry names the port that was really tried, offset included, and not 502.
        QVERIFY2(errors.at(0).startsWith(QStringLiteral("Port %1 kann nicht geöffnet werden: ").arg(holder.port())),
                 qPrintable(errors.at(0)));
        // A repeated call must not report the same port again.
        controller.initRuntime();
        QCOMPARE(ErrorMessages::instance()->list().size(), 1);

        // The bound server takes connections on the listen address.
        QTcpSocket client;
        // The system completes the handshake for a listening socket by itself, so this works
        // although the server's event loop is not running here.
        client.connectToHost(QHostAddress::LocalHost, quint16(2502 + offset));
        QVERIFY(client.waitForConnected(5000));
    }

    // The device's first TCP server (502) and the display's tool server
    // (503) under the same port rule.
    void portTable_data()
    {
        // A null offset means that no setting is written, which the test recognises by isNull().
        // With 40000 the ports become 40502 and 40503. The texts "x" and "70000", the latter above
        // the highest port 65535, count as no offset but are reported.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<int>("expected"); // 0: the port for root, port + 10000 for a normal user
        QTest::addColumn<bool>("warned");
        for (const int port : {502, 503}) {
            const QByteArray name = QByteArray::number(port) + ", ";
            QTest::newRow(name + "absent, root") << port << QString() << false << 0 << false;
            QTest::newRow(name + "absent, normal user") << port << QString() << true << port + 10000 << false;
            QTest::newRow(name + "40000") << port << "40000" << false << port + 40000 << false;
            QTest::newRow(name + "x") << port << "x" << false << 0 << true;
            QTest::newRow(name + "70000") << port << "70000" << false << 0 << true;
        }
    }

    void portTable()
    {
        QFETCH(int, port);
        QFETCH(QString, offset);
        QFETCH(bool, asNobody);
        QFETCH(int, expected);
        QFETCH(bool, warned);
        const bool root = ::geteuid() == 0;
        // Resolves the 0 of the table for the user running the test: 502 stays 502 for root and
        // becomes 10502 otherwise.
        if (expected == 0)
            expected = root ? port : port + 10000;
        if (!portIsFree(expected))
            QSKIP("the expected port is taken on this machine");

        QString privilegesLine;
        // The line belongs to the fallback by 10000 alone. An offset of 40000 also moves the port,
        // but by request, so no line is expected there.
        if (expected == port + 10000)
            privilegesLine = QStringLiteral("### port %1 needs privileges: listening on %2").arg(port).arg(expected);
        if (asNobody) {
            // A normal user: as root, the child drops to nobody. Where nobody
            // cannot run programs of the build folder (a build below a
            // private home), it stays root without the capability to bind
            // privileged ports, which is what a normal user lacks here.
            QString output;
            QString errors;
            // Root tries both ways in this order; a normal user already lacks the privilege and
            // starts the child directly.
            const QStringList ways = root ? QStringList{"nobody", "capability"} : QStringList{"as is"};
            for (const QString &way : ways) {
                QStringList arguments{QStringLiteral(LISTEN_CHILD), QString::number(port)};
                if (way == "nobody")
                    arguments = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + arguments;
                else if (way == "capability")
                    arguments = QStringList{"--bounding-set=-net_bind_service", "--inh-caps=-net_bind_service"}
                                + arguments;
                // For root the child's path stays in the list, as setpriv takes it as the command
                // to run. Otherwise takeFirst() removes the path and uses it as the program, which
                // leaves the port as the sole argument.
                const QString program = root ? ZebTest::requireProgram("setpriv") : arguments.takeFirst();
                QProcess child;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                // With a HOME of its own and without the XDG folders, the child does not pick up
                // settings of the account that runs the tests, which could contain a port offset.
                environment.insert("HOME", m_plugins->root() + "/nobody");
                environment.remove("XDG_CONFIG_HOME");
                environment.remove("XDG_RUNTIME_DIR");
                child.setProcessEnvironment(environment);
                child.start(program, arguments);
                QVERIFY(child.waitForFinished(20000));
                output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
                errors = QString::fromUtf8(child.readAllStandardError());
                // Any bound port ends the search, even a wrong one, which then fails the
                // comparison below. The next way is tried when the child could not run or did not
                // bind.
                if (child.exitCode() == 0 && output.startsWith("bound "))
                    break;
                qInfo().noquote() << "listen child" << way << "did not run:" << errors.right(300);
            }
            QCOMPARE(output, QStringLiteral("bound %1").arg(expected));
            // The child's debug output arrives on stderr; the line has to be there once, not once
            // per attempt to listen.
            QCOMPARE(errors.count(privilegesLine), 1);
            return;
        }
        if (!root && expected < 1024)
            QSKIP("needs root");
        QVERIFY(configure(*m_plugins, offset.isNull() ? QByteArray()
                                                      : ("[Simulation]\nPortOffset=" + offset.toUtf8() + "\nListenAddress="
                                                         + privateListenAddress().toLatin1() + "\n")));
        if (warned)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset"));
        // 503 is the display's port, so HmiController is tested with a server passed in and no
        // init; the call returns the bound port.
        if (port == 503) {
            HmiController display;
            QSignalSpy log(&display, &HmiController::appendLogFile);
            HmiToolServer server;
            QCOMPARE(display.listenToolServer(&server, 503), expected);
            // Comparing the whole filtered list also rules out extra lines. The message about a
            // bad PortOffset is expected as debug output, not in this signal.
            QCOMPARE(textsOf(log).filter(QStringLiteral("###")),
                     privilegesLine.isEmpty() ? QStringList() : QStringList{privilegesLine});
            return;
        }
        RuntimeController controller;
        QSignalSpy log(&controller, &RuntimeController::appendLogFile);
        // TCP server 1 of init is the one that listens for 502.
        controller.init(1);
        QCOMPARE(controller.boundPort(502), expected);
        // The same port must also be published, so that code without access to the controller
        // finds it.
        QCOMPARE(QoxLocalPorts::bound(502), expected);
        QCOMPARE(textsOf(log).filter(QStringLiteral("###")),
                 privilegesLine.isEmpty() ? QStringList() : QStringList{privilegesLine});
    }

    // The loader and the rest go first, then the record's members in the
    // reverse order of their construction (the extension holder among them).
    void destructionOrder()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n[ExtensionLibraries]\n1=EngineExtFirst\n"
                                      "2=EngineExtSecond\n"));
        const QString log = m_plugins->root() + "/extensions.log";
        qputenv("ENGINE_EXTENSION_LOG", log.toLocal8Bit());
        // On the heap, so that the test decides when destruction happens: while the variable is
        // still set and before the log is read.
        auto *controller = new RuntimeController;
        controller->init(1);
        QTcpServer server;
        // The offset maps 2502 to 42502, away from the 2502 on which init's own second server
        // listens. Replacing the configuration does not affect the libraries, which are loaded by
        // now.
        QVERIFY(configure(*m_plugins, "[Simulation]\nPortOffset=40000\n"));
        const int bound = controller->listenServer(&server, 2502);
        // Writes into the same file as the extensions, so the order of its lines is the order of
        // destruction. The path is captured by value because the lambda runs later, from within
        // the delete.
        connect(controller->blockLibraries(), &QObject::destroyed, [log] {
            QFile file(log);
            if (file.open(QIODevice::Append))
                file.write("loader destroyed\n");
        });
        delete controller;
        qunsetenv("ENGINE_EXTENSION_LOG");
        // Within the holder the extensions go in the order of their creation, the first before the
        // second, and both after the loader.
        QCOMPARE(QString::fromLatin1(readTestFile(log)).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"first created", "second created", "loader destroyed", "first destroyed",
                              "second destroyed"}));
        // The ports it had published are withdrawn.
        if (bound > 0)
            QCOMPARE(QoxLocalPorts::bound(2502), 0);
    }
};

// The runtime thread: the controller in its own thread, the creator's wait
// and its failure text, process id 0.
class TestRuntimeThread : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;

    // After init the state is "services built" or, once the tick has run,
    // one of the load's states.
    static bool pastInit(int state)
    {
        // StateCreated is not accepted, so a controller whose init did not run fails this check.
        return state == RuntimeController::StateServicesBuilt || state == RuntimeController::StateLoading
            || state == RuntimeController::StateLoaded || state == RuntimeController::StateRunning;
    }

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
    }

    // A test has to stop its thread and delete its controller before it returns, as the fixture
    // libraries are released here.
    void cleanup()
    {
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void startsAndInitialises()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n"));
        // create() blocks until the new thread confirms its initialisation, which is why initDone
        // can be checked without a further wait.
        RuntimeThread *runtime = RuntimeThread::create(1, QCoreApplication::applicationPid());
        QVERIFY(runtime->property("initDone").toBool());
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        RuntimeController *controller = runtime->controller();
        QVERIFY(controller);
        QCOMPARE(runtime->thread()->objectName(), QStringLiteral("RuntimeThread"));
        QCOMPARE(runtime->objectName(), QStringLiteral("RuntimeThread"));
        QCOMPARE(runtime->thread()->priority(), QThread::HighestPriority);
        // The controller belongs to the new thread, so queued calls to it run there and not in the
        // test's thread.
        QCOMPARE(controller->thread(), static_cast<QThread *>(runtime->thread()));
        // The services are built; the thread's tick may already be loading.
        QVERIFY(pastInit(controller->state()));
        QCOMPARE(controller->ident(), 1);
        QCOMPARE(controller->blockLibraries()->count(), 1);
        // The 1 ms precise timer belongs to the thread object. Asked from
        // inside the thread's loop: the thread creates it after the confirm.
        QList<QTimer *> timers;
        // The blocking call runs the lambda in the runtime thread and returns after it has
        // finished, so the reference to timers stays valid and the child list is not read while
        // that thread changes it. Used from the controller's own thread, it would deadlock.
        QMetaObject::invokeMethod(
            controller, [&timers, runtime] { timers = runtime->findChildren<QTimer *>(); },
            Qt::BlockingQueuedConnection);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.at(0)->interval(), 1);
        QCOMPARE(timers.at(0)->timerType(), Qt::PreciseTimer);
        // Order matters: a QObject must not be deleted from another thread while its own thread
        // may still deliver events to it. Deleting the controller is left to the test.
        QVERIFY(stopThread(runtime));
        delete controller;
    }

    void pidZero()
    {
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n"));
        RuntimeThread *runtime = RuntimeThread::create(1, 0);
        // With process id 0 the thread still confirms, so initDone is true and no failure text
        // appears, but the controller's init has not run.
        QVERIFY(runtime->property("initDone").toBool());
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        RuntimeController *controller = runtime->controller();
        QVERIFY(controller);
        QVERIFY(!controller->isInitialised());
        QCOMPARE(controller->state(), int(RuntimeController::StateCreated));
        QVERIFY(!controller->blockLibraries());
        QVERIFY(rntmLibraries().records.empty());
        QList<QTimer *> timers;
        QMetaObject::invokeMethod(
            controller, [&timers, runtime] { timers = runtime->findChildren<QTimer *>(); },
            Qt::BlockingQueuedConnection);
        // No timer means no tick. The event loop runs all the same, or the blocking call above
        // would not have returned.
        QVERIFY(timers.isEmpty());
        QVERIFY(stopThread(runtime));
        delete controller;
    }

    // The creator gives up before the initialisation ends: its failure text
    // is in the list, and the controller finishes and runs on.
    void slowInitialisation()
    {
        // The slow library is added for this test. QFile::copy does not overwrite, so a file
        // already at the target would fail here.
        QVERIFY(QFile::copy(CONTROLLER_FIXTURE_DIR "/libEngineSlow.so", m_plugins->pluginPath("EngineSlow")));
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineSlow\n02=EngineTypes\n"));
        // The third argument limits the creator's wait to 50 ms, shorter than the slow library
        // needs to load.
        RuntimeThread *runtime = RuntimeThread::create(1, QCoreApplication::applicationPid(), 50);
        QCOMPARE(ErrorMessages::instance()->list(), QStringList{"Runtime Initialisierung fehlgeschlagen"});
        // The initialisation ends later, and the controller runs on.
        QCOMPARE(runtime->waitConfirm(10000), 0);
        QVERIFY(runtime->property("initDone").toBool());
        RuntimeController *controller = runtime->controller();
        QVERIFY(controller);
        QVERIFY(pastInit(controller->state()));
        QCOMPARE(controller->blockLibraries()->count(), 2);
        // Its event loop serves requests.
        bool served = false;
        // Returns after the controller's thread has run the lambda; with a dead event loop the
        // test would hang here instead of failing.
        QMetaObject::invokeMethod(controller, [&served] { served = true; }, Qt::BlockingQueuedConnection);
        QVERIFY(served);
        QVERIFY(stopThread(runtime));
        delete controller;
    }

    // The host holds the controller before its init has ended: its calls
    // meanwhile must neither crash nor leave the record half-set, and they
    // work once the init is done.
    void hostDuringSlowInitialisation()
    {
        QVERIFY(QFile::copy(CONTROLLER_FIXTURE_DIR "/libEngineSlow.so", m_plugins->pluginPath("EngineSlow")));
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineSlow\n02=EngineTypes\n"));
        // The short wait of 20 ms hands the thread back while the libraries are still loading, so
        // the host's calls fall into the initialisation.
        RuntimeThread *runtime = RuntimeThread::create(1, QCoreApplication::applicationPid(), 20);
        // Both are shared between the host thread and this one without a lock, so they have to be
        // atomic.
        std::atomic<bool> done{false};
        std::atomic<int> calls{0};
        std::thread host([runtime, &done, &calls] {
            while (!done) {
                // The pointer may still be null at first; the host then tries again after the
                // pause.
                if (RuntimeController *controller = runtime->controller()) {
                    controller->setCycleTime(7);
                    controller->setRunLimit(300);
                    controller->setRunning(true);
                    const int state = controller->state();
                    // During init the values are checked for their sign alone; whether 7 or 300
                    // was kept is not asked. A negative value ends the host's loop.
                    if (state < 0 || controller->runTime() < 0 || controller->cycleTime() < 0)
                        break;
                    controller->slotLoadParameter();
                    ++calls;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // The result is stored and compared after the join. A failing QCOMPARE here would return
        // at once and destroy a std::thread that is still joinable, which terminates the program.
        const int confirmed = runtime->waitConfirm(10000);
        done = true;
        host.join();
        QCOMPARE(confirmed, 0);
        // Shows that the host really got hold of the controller; without this check the test could
        // pass with no call made.
        QVERIFY(calls > 0);
        RuntimeController *controller = runtime->controller();
        QVERIFY(pastInit(controller->state()));
        // With the init over, values set from outside have to stay: 40 and 500 are read back
        // unchanged.
        controller->setCycleTime(40);
        QCOMPARE(controller->cycleTime(), 40);
        controller->setRunLimit(500);
        QCOMPARE(controller->runLimit(), 500);
        QVERIFY(stopThread(runtime));
        delete controller;
    }
};

// The .moc include below has to follow the two classes: they are defined in a .cpp file, and the
// code moc generates for Q_OBJECT needs their full definitions.
ZEB_TEST_CLASS(TestRuntimeController)
ZEB_TEST_CLASS(TestRuntimeThread)
#include "tst_runtimecontroller.moc"
