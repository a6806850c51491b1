/*
 * Drives the client's configuration and cyclic exchange against a server and compares the requests
 * that arrive there. Tests that use start() call the slots in the test thread, while a
 * FieldServerRecorder answers from another thread; a slot returns when its requests are done, so
 * the log can be read at once. The other tests run the client in its own thread with queued slots,
 * against the recorder or a python3 peer, and have to poll or wait for confirmations. Such a
 * client must be cleared and finished before its blocks go.
 */
#include "fakefieldbusblock.h"
#include "fieldserverrecorder.h"
#include "fieldbusclient.h"
#include "fieldbusclientmodule.h"
#include "lockthief.h"
#include "modbusdata.h"
#include "modbuslocalserver.h"
#include "runtimedata.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <QProcess>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The python3 field server (field_server_peer.py) on a socket path: its
// request lines without their time, and their times.
class FieldServerPeer
{
public:
    explicit FieldServerPeer(const QString &path)
    {
        // Only the peer's standard output is parsed; its error output goes straight to the test's
        // own, where it cannot mix with the request lines.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(ZebTest::requireProgram(QStringLiteral("python3")),
                        {QStringLiteral(ZEB_TEST_DIR "/field_server_peer.py"), path});
    }
    ~FieldServerPeer()
    {
        // Closing its standard input gives the peer the chance to end by itself; after 5 s it is
        // killed, and the last wait collects the process so that the QProcess is not destroyed
        // while running.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    // Polls for at most 30 s and gives up early when the process has ended. Output is read before
    // each wait, so a line that is already there is found without a delay.
    bool listening()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
            read();
            if (m_lines.contains(QStringLiteral("listening")))
                return true;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    void send(const QByteArray &line) { m_process.write(line + '\n'); }
    // A descriptor the peer built for the test's blocks.
    QByteArray fixture(const QString &name)
    {
        // Takes what has arrived and does not wait: a name whose line is not there yet gives an
        // empty array.
        read();
        const QString prefix = QStringLiteral("fixture ") + name + QLatin1Char(' ');
        for (const QString &line : qAsConst(m_lines))
            if (line.startsWith(prefix))
                return QByteArray::fromHex(line.mid(prefix.size()).toLatin1());
        return QByteArray();
    }
    // Every line so far, the times cut off.
    QStringList lines()
    {
        read();
        QStringList requests;
        // A line that starts with a digit and has a space loses its first field: 1234 1:rc000
        // 3:we800: becomes 1:rc000 3:we800:. Others, such as listening, stay whole.
        for (const QString &line : qAsConst(m_lines))
            requests << line.section(QLatin1Char(' '), line.contains(QLatin1Char(' ')) && line.at(0).isDigit() ? 1 : 0);
        return requests;
    }
    QList<int> times(const QString &filter)
    {
        read();
        QList<int> result;
        for (const QString &line : qAsConst(m_lines))
            if (line.contains(filter) && line.at(0).isDigit())
                result << line.section(QLatin1Char(' '), 0, 0).toInt();
        return result;
    }

private:
    // Moves complete lines over and leaves a partial one for later. QProcess receives output while
    // events are processed or in its waiting calls, so a caller that polls must let the event loop
    // run, as QTRY_VERIFY_WITH_TIMEOUT does.
    void read()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromLatin1(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    QStringList m_lines;
};

// The "###" debug lines and the client's log lines, of any thread.
QMutex failureLock;
QStringList failureLines;
QStringList clientLines;
QtMessageHandler previousHandler = nullptr;
// Runs in whichever thread logs, hence the lock around both lists. The message then goes on to the
// handler that was installed before, so the test output stays complete.
void recordFailures(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("###"))) {
        QMutexLocker lock(&failureLock);
        failureLines << text;
    } else if (text.startsWith(QLatin1String("FieldbusClient"))) {
        QMutexLocker lock(&failureLock);
        clientLines << text;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

class TestFieldbusConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void countWords_data();
    void countWords();
    void configurationOrder_data();
    void configurationOrder();
    void noNodes_data();
    void noNodes();
    void updateParameter();
    void exchange();
    void failedExchange();
    void clear();
    void threaded();
    void clearWhileServerSilent();
    void engineLock();
    void lockMissed_data();
    void lockMissed();
    void parametersLockMissed();
    void peerConfigurationOrder_data() { configurationOrder_data(); }
    void peerConfigurationOrder();
    void peerFallsSilent();
    void peerCardNode_data();
    void peerCardNode();

private:
    void start(const QByteArray &conf);
    FakeBlock *block(int instance, int typeId, const QByteArray &descriptor);
    // Head 5 (items 6, 8) and module 7 behind it (11, 12, a text), each with
    // two parameter bytes.
    void registerFixture();
    static QStringList expectedConfiguration(bool external, bool parameters);
    // The client as the runtime runs it, in its own thread.
    FieldbusClient *startThreaded(const QByteArray &conf, RuntimeData *data);
    static void stopThreaded(FieldbusClient *client);

    QTemporaryDir m_runtime;
    std::unique_ptr<RuntimeTestFolders> m_folders;
    std::unique_ptr<FieldbusClient> m_client;
    std::unique_ptr<ModbusLocalServer> m_server;
    // Lives in m_recorderThread, so that it can answer while the test thread waits inside a slot
    // of the client.
    std::unique_ptr<FieldServerRecorder> m_recorder;
    QThread m_recorderThread;
    std::vector<std::unique_ptr<FakeBlock>> m_blocks;
};

void TestFieldbusConfig::initTestCase()
{
    // The external server's name has no process id: keep it apart from
    // anything else of this user.
    QVERIFY(m_runtime.isValid());
    // Set before the first server listens, because the socket path is made from it: the peer tests
    // join this same directory and the server name to get their path.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_recorderThread.start();
}

void TestFieldbusConfig::cleanupTestCase()
{
    m_recorderThread.quit();
    m_recorderThread.wait();
}

void TestFieldbusConfig::init()
{
    m_folders = std::make_unique<RuntimeTestFolders>();
    QVERIFY(m_folders->isValid());
}

void TestFieldbusConfig::cleanup()
{
    // Order matters: the client stops before the server it talks to, the server before the
    // recorder it signals, and the blocks go after the client that calls them.
    m_client.reset();
    m_server.reset();
    if (m_recorder) {
        // The recorder belongs to another thread, so its deletion is queued there; release() keeps
        // the unique_ptr from deleting it here as well.
        FieldServerRecorder *recorder = m_recorder.release();
        QMetaObject::invokeMethod(recorder, "deleteLater");
    }
    m_blocks.clear();
    m_folders.reset();
}

void TestFieldbusConfig::start(const QByteArray &conf)
{
    QVERIFY(writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), conf));
    // Mirrors the name the client chooses for yes and for no, where the process id is added; the
    // comparison at the end fails if the two ever differ.
    const bool external = conf.contains("Extern=yes");
    const QString name = external ? QStringLiteral("ZK207_FieldServer")
                                  : QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid());
    m_recorder = std::make_unique<FieldServerRecorder>();
    m_recorder->moveToThread(&m_recorderThread);
    m_server = std::make_unique<ModbusLocalServer>();
    QVERIFY(m_server->listen(name, 0));
    m_server->setThreadedMode(true);
    m_recorder->answer(m_server.get());
    m_client = std::make_unique<FieldbusClient>();
    m_client->setRequestLookup(&fakeLookup);
    m_client->run();
    QCOMPARE(m_client->serverName(), name);
}

FakeBlock *TestFieldbusConfig::block(int instance, int typeId, const QByteArray &descriptor)
{
    m_blocks.push_back(std::make_unique<FakeBlock>());
    FakeBlock *b = m_blocks.back().get();
    b->header.number = quint16(instance);
    b->header.typeId = quint32(typeId);
    b->descriptor = descriptor;
    // Instance 5 gets the bytes P5 and 7 gets P7, so a parameter write shows in hex whose it is; a
    // number of two digits fills both bytes.
    b->parameters = QByteArray::number(instance).rightJustified(2, 'P');
    return b;
}

void TestFieldbusConfig::registerFixture()
{
    // The first five words are the header that countWords skips and the items follow: 6 and 8 for
    // the head, 11 and 12 for the module. The module's 4, 3 is a text of three bytes, padded to
    // four.
    FakeBlock *head = block(5, 100, words({0, 0x1111, 1, 2, 3, 6, 8}));
    FakeBlock *module = block(7, 101, words({0, 0x2222, 4, 5, 6, 11, 12, 4, 3}) + "abc" + char(0));
    m_client->slotFieldbusRegisterModule(head, 1, 0);
    m_client->slotFieldbusRegisterModule(module, 2, 5);
}

void TestFieldbusConfig::countWords_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");

    // The text is 4, a length of 2 and its bytes; it is stepped over, and the 12 behind it still
    // counts.
    QTest::newRow("6 8 11 text 12") << words({6, 8, 11, 4, 2}) + "ab" + words({12}) << 3 << 3;
    QTest::newRow("every code") << words({4, 0, 5, 1}) + "x" + char(0) + words({6, 7, 8, 9, 10, 11, 12, 13, 0, 0xffff})
                                << 6 << 5;
    QTest::newRow("none") << QByteArray() << 0 << 0;
    // The length ffff reaches beyond the data, so the count ends there with the 6 already counted;
    // the two 8s belong to the text and add no output.
    QTest::newRow("text past the end") << words({6, 4, 0xffff, 8, 8}) << 1 << 0;
    QTest::newRow("odd text padded") << words({5, 3}) + "abc" + char(0) + words({9}) << 1 << 1;
    QTest::newRow("length word cut") << words({6}) + char(0) + char(4) + char(0) << 1 << 0;
    // 12 counts two output words; the lone 08 behind it is half a word and is not read as an item.
    QTest::newRow("odd trailing byte") << words({12}) + char(8) << 0 << 2;
}

void TestFieldbusConfig::countWords()
{
    QFETCH(QByteArray, items);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    int in = 0;
    int out = 0;
    // The header's last word is 4, the code of a text among the items; it must not be taken for
    // one, so the counting has to begin after all five words.
    FieldbusClient::countWords(words({0, 1, 2, 3, 4}) + items, &in, &out);
    QCOMPARE(in, inputs);
    QCOMPARE(out, outputs);
}

void TestFieldbusConfig::configurationOrder_data()
{
    QTest::addColumn<bool>("external");
    QTest::addColumn<bool>("parameters");
    QTest::newRow("extern no, parameter yes") << false << true;
    QTest::newRow("extern no, parameter no") << false << false;
    QTest::newRow("extern yes, parameter yes") << true << true;
    QTest::newRow("extern yes, parameter no") << true << false;
}

void TestFieldbusConfig::configurationOrder()
{
    QFETCH(bool, external);
    QFETCH(bool, parameters);
    start(QByteArray("[FieldServer]\nExtern=") + (external ? "yes" : "no") + "\nParameter=" +
          (parameters ? "yes" : "no") + "\n");
    registerFixture();
    m_client->slotFieldbusConfig();

    QCOMPARE(m_recorder->requests(), expectedConfiguration(external, parameters));
    const auto node = m_client->nodes().at(0);
    // Head and module are summed: the head's 6 and 8 with the module's 11 and 12 give three words
    // each way.
    QCOMPARE(node->inputWords, 3);
    QCOMPARE(node->outputWords, 3);
    // The head itself is slot 0 of its node.
    QCOMPARE(node->children.at(0)->slot, 1);
    QVERIFY(m_client->isConfigured());
}

// The requests for registerFixture's two blocks, in order. With parameters, writes of 0 and 1 to
// unit 63 at b000 enclose everything else. The descriptors go out one per slot, a slot word ahead
// of the bytes, but not when the server is external.
QStringList TestFieldbusConfig::expectedConfiguration(bool external, bool parameters)
{
    QStringList expected;
    if (parameters)
        expected << "63:b000:0000";
    if (!external) {
        expected << "1:a100:0000" + words({0, 0x1111, 1, 2, 3, 6, 8}).toHex();
        expected << "1:a100:0001" + (words({0, 0x2222, 4, 5, 6, 11, 12, 4, 3}) + "abc" + char(0)).toHex();
    }
    // The layout write has the head's words 1 to 4, the number of modules, then the same four
    // words of the module; it goes out in both modes.
    expected << "1:be00:" + words({0x1111, 1, 2, 3, 1, 0x2222, 4, 5, 6}).toHex();
    if (parameters)
        expected << "1:b100:0000" + QByteArray("P5").toHex() << "1:b100:0001" + QByteArray("P7").toHex()
                 << "63:b000:0001";
    return expected;
}

void TestFieldbusConfig::noNodes_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QStringList>("expected");
    // Five zero words are the layout of no node, as long as that of a head without modules; with
    // Extern=no and no parameters nothing at all is written.
    QTest::newRow("extern yes") << QByteArray("[FieldServer]\nExtern=yes\nParameter=no\n")
                                << QStringList{"1:be00:00000000000000000000"};
    QTest::newRow("extern yes, parameters")
        << QByteArray("[FieldServer]\nExtern=yes\n")
        << QStringList{"63:b000:0000", "1:be00:00000000000000000000", "63:b000:0001"};
    QTest::newRow("extern no") << QByteArray("[FieldServer]\nParameter=no\n") << QStringList{};
}

void TestFieldbusConfig::noNodes()
{
    QFETCH(QByteArray, conf);
    QFETCH(QStringList, expected);
    start(conf);
    // A card module of no card makes no node either.
    m_client->slotFieldbusRegisterModule(block(3, 8011, words({0, 0x7e23})), 3, 0);
    m_client->slotFieldbusConfig();
    QCOMPARE(m_recorder->requests(), expected);
}

void TestFieldbusConfig::updateParameter()
{
    start("[FieldServer]\nParameter=no\n");
    registerFixture();
    // Before the configuration: unit and slot are still 0.
    m_client->slotFieldbusUpdateParameter(7);
    m_client->slotFieldbusConfig();
    // Parameter=no keeps the configuration from sending parameters, so the one b100 request is
    // that of the earlier update.
    QCOMPARE(m_recorder->requests().filter(QStringLiteral(":b100:")).size(), 1);
    m_client->slotFieldbusUpdateParameter(7);
    m_client->slotFieldbusUpdateParameter(99); // unknown: nothing
    const QStringList requests = m_recorder->requests();
    // The early update carries the right bytes to unit 0, slot 0; after the configuration the same
    // call reaches unit 1, slot 1, and the unknown 99 has left it the last request.
    QCOMPARE(requests.first(), "0:b100:0000" + QString::fromLatin1(QByteArray("P7").toHex()));
    QCOMPARE(requests.last(), "1:b100:0001" + QString::fromLatin1(QByteArray("P7").toHex()));
}

void TestFieldbusConfig::exchange()
{
    start("[FieldServer]\nParameter=no\n");
    registerFixture();
    FakeBlock *head = m_blocks.at(0).get();
    FakeBlock *module = m_blocks.at(1).get();
    // Both blocks append to one record, head first: 0a0b and 0c0d 0e0f leave as the six bytes
    // 0a0b0c0d0e0f. The answer is dealt out the same way: two bytes to the head, the next four to
    // the module.
    head->output = words({0x0a0b});
    module->output = words({0x0c0d, 0x0e0f});
    head->inputBytes = 2;
    module->inputBytes = 4;
    m_recorder->setInput(words({0x1111, 0x2222, 0x3333}));
    m_client->slotTimeout(); // not configured: nothing
    QVERIFY(m_recorder->requests().isEmpty());
    m_client->slotFieldbusConfig();
    const int configured = int(m_recorder->requests().size());
    m_client->slotTimeout();
    const QStringList requests = m_recorder->requests().mid(configured);
    QCOMPARE(requests, QStringList{"1:rc000 3:we800:0a0b0c0d0e0f"});
    QCOMPARE(head->input, words({0x1111}));
    QCOMPARE(module->input, words({0x2222, 0x3333}));
}

void TestFieldbusConfig::failedExchange()
{
    start("[FieldServer]\nParameter=no\n");
    registerFixture();
    FakeBlock *module = m_blocks.at(1).get();
    module->inputBytes = 4;
    m_client->slotFieldbusConfig();
    // Status 4 fails the read although the answer carries bytes: the module must get four zero
    // bytes, not 2222 3333, nor keep what it had.
    m_recorder->setInput(words({0x1111, 0x2222, 0x3333}), 4);
    QTest::ignoreMessage(QtDebugMsg, "### FieldbusClient::slotTimeout error Modbus request -1");
    m_client->slotTimeout();
    QCOMPARE(module->input, QByteArray(4, char(0)));
}

void TestFieldbusConfig::clear()
{
    start("[FieldServer]\nParameter=no\n");
    registerFixture();
    m_client->slotFieldbusConfig();
    m_client->slotFieldbusClear();
    QVERIFY(!m_client->isConfigured());
    QVERIFY(m_client->modules().isEmpty());
    QVERIFY(m_client->nodes().isEmpty());
    const int before = int(m_recorder->requests().size());
    m_client->slotTimeout();
    m_client->slotFieldbusUpdateParameter(7);
    QCOMPARE(m_recorder->requests().size(), before);
    // Registrations start afresh.
    registerFixture();
    // The new blocks carry the numbers of the old ones; a single node with a single module shows
    // that nothing of the first registration is left.
    m_client->slotFieldbusConfig();
    QCOMPARE(m_client->nodes().size(), 1);
    QCOMPARE(m_client->nodes().at(0)->children.size(), 1);
}

void TestFieldbusConfig::threaded()
{
    // The runtime's way: its own thread, queued slots, the start gate.
    QVERIFY(writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), "[FieldServer]\nParameter=no\n"));
    m_recorder = std::make_unique<FieldServerRecorder>();
    m_recorder->moveToThread(&m_recorderThread);
    m_server = std::make_unique<ModbusLocalServer>();
    QVERIFY(m_server->listen(QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid()), 0));
    m_server->setThreadedMode(true);
    m_recorder->answer(m_server.get());
    auto *client = new FieldbusClient; // deletes itself with its thread
    client->setRequestLookup(&fakeLookup);
    client->start();
    QCOMPARE(client->waitConfirm(5000), 0);

    FakeBlock *head = block(5, 100, words({0, 0x1111, 1, 2, 3, 6, 8}));
    head->inputBytes = 2;
    // Queued calls from one thread to one object keep their order, so the registration is done
    // before the configuration.
    QMetaObject::invokeMethod(client, "slotFieldbusRegisterModule", Qt::QueuedConnection,
                              Q_ARG(void *, head), Q_ARG(int, 1), Q_ARG(int, 0));
    QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    // The check below asks for 250 ms: four exchanges have at least three gaps of 100 ms, and the
    // rest is room for jitter.
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->requests().filter(QStringLiteral(":rc000")).size() >= 4, 5000);
    // One exchange per 100 ms: four take about 400 ms (the first may come at once).
    QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));

    // The confirmation is requested before the clear is queued, so the wait below cannot miss it;
    // requestClear comes before the slot too, since it can reach a client that is busy waiting.
    client->requestConfirm();
    client->requestClear();
    QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
    QCOMPARE(client->waitConfirm(5000), 0);
    const int calls = head->calls;
    const int requests = int(m_recorder->requests().size());
    QTest::qWait(250);
    QCOMPARE(head->calls, calls);
    QCOMPARE(int(m_recorder->requests().size()), requests);

    // The spy is connected before the thread is told to finish, because the client deletes itself
    // and the pointer is invalid from then on.
    QSignalSpy finished(client, &QObject::destroyed);
    QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
    QVERIFY(finished.wait(5000));
}

void TestFieldbusConfig::clearWhileServerSilent()
{
    // The server takes the exchange and never answers: a clear requested
    // meanwhile ends the client's wait, not the 5 s timeout.
    QVERIFY(writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), "[FieldServer]\nParameter=no\n"));
    m_recorder = std::make_unique<FieldServerRecorder>();
    m_recorder->moveToThread(&m_recorderThread);
    m_recorder->setSilent(true);
    m_server = std::make_unique<ModbusLocalServer>();
    QVERIFY(m_server->listen(QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid()), 0));
    m_server->setThreadedMode(true);
    m_recorder->answer(m_server.get());
    RuntimeData data; // the block counts its calls under the engine lock
    auto *client = new FieldbusClient;
    client->setRequestLookup(&fakeLookup);
    client->setRuntimeData(&data);
    client->start();
    QCOMPARE(client->waitConfirm(5000), 0);

    FakeBlock *head = block(5, 100, words({0, 0x1111, 1, 2, 3, 6, 8}));
    head->inputBytes = 2;
    QMetaObject::invokeMethod(client, "slotFieldbusRegisterModule", Qt::QueuedConnection,
                              Q_ARG(void *, head), Q_ARG(int, 1), Q_ARG(int, 0));
    QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
    // An exchange in the log means the client is now waiting for an answer that will not come.
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->requests().filter(QStringLiteral(":rc000")).isEmpty(), 5000);

    // The count is read under the lock as the client's thread writes it; getting the lock also
    // shows that the client does not hold it while it waits for the server.
    QVERIFY(data.tryLockEngine());
    const int calls = head->calls;
    data.unlockEngine();
    QElapsedTimer clock;
    clock.start();
    client->requestConfirm();
    client->requestClear();
    QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
    QCOMPARE(client->waitConfirm(5000), 0);
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(200);
    QVERIFY(data.tryLockEngine());
    // An unchanged count means that the abandoned exchange brought the block no input record, not
    // even zeros.
    QCOMPARE(head->calls, calls);
    data.unlockEngine();

    QSignalSpy finished(client, &QObject::destroyed);
    QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
    QVERIFY(finished.wait(5000));
}

void TestFieldbusConfig::engineLock()
{
    RuntimeData data;
    // Shortens the wait for the lock, as each missed call has to run into it; the scale is static
    // and is set back to 100 at the end for the tests that follow.
    RuntimeData::setWaitScale(2); // 100 ms
    start("[FieldServer]\nExtern=no\n");
    m_client->setRuntimeData(&data);
    registerFixture();
    for (auto &b : m_blocks) {
        b->lockCheck = &data;
        b->inputBytes = 2;
    }
    {
        // Held elsewhere: the block is not called, the descriptor stays empty.
        auto held = data.holdLock();
        m_client->slotFieldbusConfig();
    }
    QCOMPARE(m_blocks.at(0)->calls, 0);
    QVERIFY(m_client->nodes().at(0)->descriptor.isEmpty());
    m_client->slotFieldbusClear();
    registerFixture();
    for (auto &b : m_blocks)
        b->lockCheck = &data;
    m_client->slotFieldbusConfig();
    m_client->slotTimeout();
    m_client->slotFieldbusUpdateParameter(5);
    // Index 2 is the new block 5: the first two entries are the blocks registered before the
    // clear. With parameters on, configuration and tick make four calls and the update a fifth.
    QVERIFY(m_blocks.at(2)->calls >= 4); // descriptor, parameters, outputs, inputs
    for (auto &b : m_blocks)
        QCOMPARE(b->unlockedCalls, 0);
    QVERIFY(!data.isEngineLocked());
    RuntimeData::setWaitScale(100);
}

void TestFieldbusConfig::lockMissed_data()
{
    // The kind of record after whose answer by block 5 the lock is taken: 5 for outputs, 4 for
    // inputs. The call that misses is the next one, block 7's of the same kind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected"); // the requests after the first exchange
    // Node 2 reads one word, so block 9 gets aaaa in both rows. In the first row 5, 7 and 8 keep
    // 1111, 2222 and 3333; in the second the exchange of node 1 did take place, and 5 has its aaaa
    // before the lock goes.
    QTest::addColumn<QByteArray>("inputs");    // of blocks 5, 7, 8 and 9 after the second
    const QString out5 = "0005", out7 = "0007", out8 = "0008", out9 = "0009";
    // Outputs: node 1 goes without this tick's exchange, its blocks keep
    // their inputs; node 2 goes on.
    QTest::newRow("outputs") << 5 << QStringList{"2:rc000 1:we800:" + out9}
                             << words({0x1111, 0x2222, 0x3333, 0xaaaa});
    // Inputs: block 7 missed its part, 8 keeps its own rather than 7's.
    QTest::newRow("inputs") << 4
                            << QStringList{"1:rc000 3:we800:" + out5 + out7 + out8, "2:rc000 1:we800:" + out9}
                            << words({0xaaaa, 0x2222, 0x3333, 0xaaaa});
}

void TestFieldbusConfig::lockMissed()
{
    // Node 1: head 5, modules 7 and 8; node 2: head 9. Each one input and
    // one output word. One exchange as it should be, then one in which the
    // call of block 7 after block 5's finds the engine lock taken.
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, inputs);
    RuntimeData data;
    RuntimeData::setWaitScale(1); // 50 ms
    start("[FieldServer]\nParameter=no\n");
    m_client->setRuntimeData(&data);
    m_client->setRequestLookup(&LockThief::lookup);
    const QByteArray items = words({0, 0x1111, 1, 2, 3, 6, 8});
    for (int instance : {5, 7, 8, 9}) {
        FakeBlock *b = block(instance, 100 + instance, items);
        b->output = words({instance});
        b->inputBytes = 2;
        b->lockCheck = &data;
        const bool head = instance == 5 || instance == 9;
        m_client->slotFieldbusRegisterModule(b, head ? 1 : 2, head ? 0 : instance == 7 ? 5 : 7);
    }
    m_client->slotFieldbusConfig();
    m_recorder->setInput(words({0x1111, 0x2222, 0x3333}));
    m_client->slotTimeout();
    QByteArray before;
    for (auto &b : m_blocks)
        before += b->input;
    // Block 9 ends with 1111 like block 5, since the recorder answers each node from the start of
    // the same bytes.
    QCOMPARE(before, words({0x1111, 0x2222, 0x3333, 0x1111}));
    const int first = int(m_recorder->requests().size());

    m_recorder->setInput(words({0xaaaa, 0xbbbb, 0xcccc}));
    {
        LockThief thief(&data, m_blocks.at(0).get(), kind);
        m_client->slotTimeout();
        QVERIFY(thief.struck());
    }
    QCOMPARE(m_recorder->requests().mid(first), expected);
    QByteArray after;
    for (auto &b : m_blocks)
        after += b->input;
    QCOMPARE(after, inputs);
    for (auto &b : m_blocks)
        QCOMPARE(b->unlockedCalls, 0);
    QVERIFY(!data.isEngineLocked());
    RuntimeData::setWaitScale(100);
}

void TestFieldbusConfig::parametersLockMissed()
{
    // The parameters of block 7 at the configuration, its call finding the
    // lock taken: no write for its slot, the others go out.
    RuntimeData data;
    RuntimeData::setWaitScale(1);
    start("[FieldServer]\nExtern=yes\n");
    m_client->setRuntimeData(&data);
    m_client->setRequestLookup(&LockThief::lookup);
    const QByteArray items = words({0, 0x1111, 1, 2, 3, 6, 8});
    for (int instance : {5, 7, 8})
        m_client->slotFieldbusRegisterModule(block(instance, 100 + instance, items), instance == 5 ? 1 : 2,
                                             instance == 5 ? 0 : instance == 7 ? 5 : 7);
    {
        // Kind 3 is the parameter record: the descriptor calls before it do not arm the thief, and
        // block 5 still gets its parameters out.
        LockThief thief(&data, m_blocks.at(0).get(), 3);
        m_client->slotFieldbusConfig();
        QVERIFY(thief.struck());
    }
    // Slot 2 keeps its number although slot 1 was left out.
    QCOMPARE(m_recorder->requests().filter(QStringLiteral(":b100:")),
             (QStringList{"1:b100:0000" + QString::fromLatin1(QByteArray("P5").toHex()),
                          "1:b100:0002" + QString::fromLatin1(QByteArray("P8").toHex())}));
    // Later updates send block 7's parameters as usual.
    m_client->slotFieldbusUpdateParameter(7);
    // The thief is gone, so LockThief::lookup now passes calls through, and the update finds the
    // lock free.
    QCOMPARE(m_recorder->requests().last(), "1:b100:0001" + QString::fromLatin1(QByteArray("P7").toHex()));
    QVERIFY(!data.isEngineLocked());
    RuntimeData::setWaitScale(100);
}

FieldbusClient *TestFieldbusConfig::startThreaded(const QByteArray &conf, RuntimeData *data)
{
    // A null return means that there is no client to use, so callers check it. The blocks come
    // from m_blocks and must be there before the call; number 7 becomes a module behind 5, other
    // numbers become heads.
    if (!writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), conf))
        return nullptr;
    auto *client = new FieldbusClient; // deletes itself with its thread
    client->setRequestLookup(&fakeLookup);
    client->setRuntimeData(data);
    client->start();
    if (client->waitConfirm(5000) != 0)
        return nullptr;
    for (auto &b : m_blocks)
        QMetaObject::invokeMethod(client, "slotFieldbusRegisterModule", Qt::QueuedConnection,
                                  Q_ARG(void *, b.get()), Q_ARG(int, b->header.number == 7 ? 2 : 1),
                                  Q_ARG(int, b->header.number == 7 ? 5 : 0));
    QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
    return client;
}

// Ends a running client: clears it, waits for the confirmation, then finishes its thread. The
// client deletes itself on the way, so the pointer is dead afterwards, while blocks and
// RuntimeData must live until here.
void TestFieldbusConfig::stopThreaded(FieldbusClient *client)
{
    client->requestConfirm();
    client->requestClear();
    QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
    QCOMPARE(client->waitConfirm(5000), 0);
    QSignalSpy finished(client, &QObject::destroyed);
    QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
    QVERIFY(finished.wait(5000));
}

void TestFieldbusConfig::peerConfigurationOrder()
{
    // The python3 server sees the order of the writes per mode, then one
    // exchange every 100 ms.
    QFETCH(bool, external);
    QFETCH(bool, parameters);
    const QString name = external ? QStringLiteral("ZK207_FieldServer")
                                  : QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid());
    FieldServerPeer peer(m_runtime.path() + QLatin1Char('/') + name);
    QVERIFY(peer.listening());
    // The peer's own encoding of the descriptors that expectedConfiguration
    // writes out word by word.
    block(5, 100, peer.fixture(QStringLiteral("head")));
    block(7, 101, peer.fixture(QStringLiteral("module")));
    QCOMPARE(m_blocks.at(1)->descriptor, words({0, 0x2222, 4, 5, 6, 11, 12, 4, 3}) + "abc" + char(0));
    RuntimeData data;
    {
        QMutexLocker lock(&failureLock);
        clientLines.clear();
    }
    previousHandler = qInstallMessageHandler(recordFailures);
    FieldbusClient *client = startThreaded(QByteArray("[FieldServer]\nExtern=") + (external ? "yes" : "no") +
                                               "\nParameter=" + (parameters ? "yes" : "no") + "\n",
                                           &data);
    QVERIFY(client);
    QTRY_VERIFY_WITH_TIMEOUT(peer.times(QStringLiteral(":rc000")).size() >= 8, 10000);
    stopThreaded(client);
    qInstallMessageHandler(previousHandler);
    {
        QMutexLocker lock(&failureLock);
        QCOMPARE(clientLines.mid(0, 3),
                 (QStringList{QStringLiteral("FieldbusClient::run confFilePath ") + m_folders->root() +
                                  QStringLiteral("/bin/ZEB.conf"),
                              QStringLiteral("FieldbusClient extern=%1 parameter=%2")
                                  .arg(external ? "yes" : "no", parameters ? "yes" : "no"),
                              QStringLiteral("FieldbusClient connect ") + name}));
    }

    const QStringList lines = peer.lines().mid(peer.lines().indexOf(QStringLiteral("listening")) + 1);
    const QStringList expected = expectedConfiguration(external, parameters);
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // After the configuration only exchanges, each with node and module
    // outputs (none here) and the node's three input words.
    const QStringList rest = lines.mid(expected.size());
    QCOMPARE(rest.filter(QStringLiteral("1:rc000 3:we800:")).size(), rest.size());
    // 100 ms ± 30 ms apart: the median interval (a tick the busy machine
    // delayed is followed by one that catches up) and the mean.
    const QList<int> times = peer.times(QStringLiteral(":rc000"));
    std::vector<int> intervals;
    for (int i = 1; i < times.size(); ++i)
        intervals.push_back(times.at(i) - times.at(i - 1));
    // Partial sorting is enough to put the middle value in its place. Intervals of 100, 150, 50,
    // 100 and 100 have the median 100 and the mean 100, so one late tick does not fail the test.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    const int median = intervals.at(intervals.size() / 2);
    QVERIFY2(median >= 70 && median <= 130, qPrintable(QString::number(median)));
    const double mean = double(times.last() - times.first()) / (times.size() - 1);
    QVERIFY2(mean >= 70 && mean <= 130, qPrintable(QString::number(mean)));
}

void TestFieldbusConfig::peerFallsSilent()
{
    // Two nodes, one exchange each per pass; then the server stops
    // answering: one "###" line per exchange that got no answer and zero
    // inputs to the blocks.
    FieldServerPeer peer(m_runtime.path() + QStringLiteral("/ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(peer.listening());
    FakeBlock *first = block(5, 100, words({0, 0x1111, 1, 2, 3, 6, 8}));
    FakeBlock *second = block(9, 102, words({0, 0x3333, 1, 2, 3, 6}));
    first->inputBytes = 2;
    second->inputBytes = 2;
    RuntimeData data;
    {
        QMutexLocker lock(&failureLock);
        failureLines.clear();
    }
    previousHandler = qInstallMessageHandler(recordFailures);
    FieldbusClient *client = startThreaded("[FieldServer]\nParameter=no\n", &data);
    QVERIFY(client);
    QTRY_VERIFY_WITH_TIMEOUT(peer.times(QStringLiteral(":rc000")).size() >= 6, 10000);
    const QStringList exchanges = peer.lines().filter(QStringLiteral(":rc000"));
    for (int i = 0; i < exchanges.size(); ++i)
        QVERIFY2(exchanges.at(i).startsWith(i % 2 ? QStringLiteral("2:rc000 1:") : QStringLiteral("1:rc000 1:")),
                 qPrintable(exchanges.join(QLatin1Char(','))));
    // Both blocks' inputs, taken together under the engine lock because the client's thread writes
    // them. If the lock is not to be had the result is empty, which matches no expected value and
    // makes the polling try again.
    auto inputs = [&] {
        QByteArray both;
        if (data.tryLockEngine()) {
            both = first->input + second->input;
            data.unlockEngine();
        }
        return both;
    };
    QCOMPARE(inputs(), QByteArray::fromHex("01010201"));

    peer.send("silent");
    // Caught between two timeouts: the first block has its zeros and the second still holds 0201,
    // as its own exchange has not failed yet. The limit of 12 s leaves room for waits of 5 s each.
    QTRY_VERIFY_WITH_TIMEOUT(inputs() == QByteArray::fromHex("00000201"), 12000);
    stopThreaded(client);
    qInstallMessageHandler(previousHandler);
    // Lets the last output of the peer come in, as the count of unanswered exchanges is taken from
    // it.
    QTest::qWait(100);
    const QStringList lines = peer.lines();
    const int unanswered = int(lines.mid(lines.indexOf(QStringLiteral("silent"))).filter(QStringLiteral(":rc000")).size());
    QMutexLocker lock(&failureLock);
    QVERIFY(unanswered >= 1);
    QStringList expected;
    // One line for each exchange the peer logged after silent, one that the clear broke off
    // included.
    for (int i = 0; i < unanswered; ++i)
        expected << QStringLiteral("### FieldbusClient::slotTimeout error Modbus request -1");
    QCOMPARE(failureLines, expected);
}

void TestFieldbusConfig::peerCardNode_data()
{
    QTest::addColumn<bool>("external");
    QTest::newRow("extern no") << false;
    QTest::newRow("extern yes") << true;
}

void TestFieldbusConfig::peerCardNode()
{
    // Two modules of card A (8013 registered first, then 8011): the peer
    // checks the card node's description it gets (extern "no") against the
    // one it builds from the first module; its modules follow in rank order,
    // and their exchange is one for the card.
    QFETCH(bool, external);
    const QString name = external ? QStringLiteral("ZK207_FieldServer")
                                  : QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid());
    FieldServerPeer peer(m_runtime.path() + QLatin1Char('/') + name);
    QVERIFY(peer.listening());
    FakeBlock *first = block(9, 8013, peer.fixture(QStringLiteral("card8013")));
    FakeBlock *second = block(10, 8011, peer.fixture(QStringLiteral("card8011")));
    QVERIFY(!first->descriptor.isEmpty() && !second->descriptor.isEmpty());
    RuntimeData data;
    if (!writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"),
                       QByteArray("[FieldServer]\nParameter=no\nExtern=") + (external ? "yes" : "no") + "\n"))
        QFAIL("no settings");
    // startThreaded() would register these blocks as heads, whereas card modules need kind 3, so
    // the client is started here.
    auto *client = new FieldbusClient;
    client->setRequestLookup(&fakeLookup);
    client->setRuntimeData(&data);
    client->start();
    QCOMPARE(client->waitConfirm(5000), 0);
    for (FakeBlock *b : {first, second})
        QMetaObject::invokeMethod(client, "slotFieldbusRegisterModule", Qt::QueuedConnection,
                                  Q_ARG(void *, b), Q_ARG(int, 3), Q_ARG(int, 0));
    QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(!peer.times(QStringLiteral(":rc000")).isEmpty(), 10000);
    stopThreaded(client);

    const QStringList lines = peer.lines();
    QVERIFY2(lines.filter(QStringLiteral("card bad")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    // Both modes: 8011 before 8013 (by rank and by type id alike).
    const QString layout = QStringLiteral("1:be00:") + QString::fromLatin1(words({0x7e02, 0x0102, 0x0304, 0x0506, 2, 0x7e81,
                                                                               0x0a0b, 0x0c0d, 0x0e0f, 0x7e80, 0x0102,
                                                                               0x0304, 0x0506}).toHex());
    // The layout reads: card 7e02 with the three words of 8013, registered first, then 2 modules,
    // 7e81 with its words for 8011 and 7e80 with its own for 8013.
    QVERIFY2(lines.contains(layout), qPrintable(lines.join(QLatin1Char('\n'))));
    if (external) {
        QVERIFY(lines.filter(QStringLiteral(":a100:")).isEmpty());
    } else {
        // Slot 0 is the card node, whose bytes the peer has judged, so its line is taken from the
        // log itself; slots 1 and 2 are compared with the blocks' descriptors, 8011 first.
        QCOMPARE(lines.filter(QStringLiteral("card ok")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral(":a100:")),
                 (QStringList{lines.filter(QStringLiteral("1:a100:0000")).value(0),
                              QStringLiteral("1:a100:0001") + QString::fromLatin1(second->descriptor.toHex()),
                              QStringLiteral("1:a100:0002") + QString::fromLatin1(first->descriptor.toHex())}));
    }
    // Items 7 and 9: two input words, one output word, one exchange.
    QVERIFY(lines.filter(QStringLiteral(":rc000")).first().startsWith(QStringLiteral("1:rc000 2:we800:")));
}

ZEB_TEST_CLASS(TestFieldbusConfig)
#include "tst_fieldbusconfig.moc"
