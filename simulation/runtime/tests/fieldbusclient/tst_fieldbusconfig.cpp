#include "fakefieldbusblock.h"
#include "fieldserverrecorder.h"
#include "fieldbusclient.h"
#include "fieldbusclientmodule.h"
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

#include <memory>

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

private:
    void start(const QByteArray &conf);
    FakeBlock *block(int instance, int typeId, const QByteArray &descriptor);
    // Head 5 (items 6, 8) and module 7 behind it (11, 12, a text), each with
    // two parameter bytes.
    void registerFixture();

    QTemporaryDir m_runtime;
    std::unique_ptr<RuntimeTestFolders> m_folders;
    std::unique_ptr<FieldbusClient> m_client;
    std::unique_ptr<ModbusLocalServer> m_server;
    std::unique_ptr<FieldServerRecorder> m_recorder;
    QThread m_recorderThread;
    std::vector<std::unique_ptr<FakeBlock>> m_blocks;
};

void TestFieldbusConfig::initTestCase()
{
    // The external server's name has no process id: keep it apart from
    // anything else of this user.
    QVERIFY(m_runtime.isValid());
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
    m_client.reset();
    m_server.reset();
    if (m_recorder) {
        FieldServerRecorder *recorder = m_recorder.release();
        QMetaObject::invokeMethod(recorder, "deleteLater");
    }
    m_blocks.clear();
    m_folders.reset();
}

void TestFieldbusConfig::start(const QByteArray &conf)
{
    QVERIFY(writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), conf));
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
    b->parameters = QByteArray::number(instance).rightJustified(2, 'P');
    return b;
}

void TestFieldbusConfig::registerFixture()
{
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

    QTest::newRow("6 8 11 text 12") << words({6, 8, 11, 4, 2}) + "ab" + words({12}) << 3 << 3;
    QTest::newRow("every code") << words({4, 0, 5, 1}) + "x" + char(0) + words({6, 7, 8, 9, 10, 11, 12, 13, 0, 0xffff})
                                << 6 << 5;
    QTest::newRow("none") << QByteArray() << 0 << 0;
    QTest::newRow("text past the end") << words({6, 4, 0xffff, 8, 8}) << 1 << 0;
    QTest::newRow("odd text padded") << words({5, 3}) + "abc" + char(0) + words({9}) << 1 << 1;
    QTest::newRow("length word cut") << words({6}) + char(0) + char(4) + char(0) << 1 << 0;
    QTest::newRow("odd trailing byte") << words({12}) + char(8) << 0 << 2;
}

void TestFieldbusConfig::countWords()
{
    QFETCH(QByteArray, items);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    int in = 0;
    int out = 0;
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

    QStringList expected;
    if (parameters)
        expected << "63:b000:0000";
    if (!external) {
        expected << "1:a100:0000" + words({0, 0x1111, 1, 2, 3, 6, 8}).toHex();
        expected << "1:a100:0001" + (words({0, 0x2222, 4, 5, 6, 11, 12, 4, 3}) + "abc" + char(0)).toHex();
    }
    expected << "1:be00:" + words({0x1111, 1, 2, 3, 1, 0x2222, 4, 5, 6}).toHex();
    if (parameters)
        expected << "1:b100:0000" + QByteArray("P5").toHex() << "1:b100:0001" + QByteArray("P7").toHex()
                 << "63:b000:0001";
    QCOMPARE(m_recorder->requests(), expected);
    const auto node = m_client->nodes().at(0);
    QCOMPARE(node->inputWords, 3);
    QCOMPARE(node->outputWords, 3);
    QCOMPARE(node->children.at(0)->slot, 1);
    QVERIFY(m_client->isConfigured());
}

void TestFieldbusConfig::noNodes_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QStringList>("expected");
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
    QCOMPARE(m_recorder->requests().filter(QStringLiteral(":b100:")).size(), 1);
    m_client->slotFieldbusUpdateParameter(7);
    m_client->slotFieldbusUpdateParameter(99); // unknown: nothing
    const QStringList requests = m_recorder->requests();
    QCOMPARE(requests.first(), "0:b100:0000" + QString::fromLatin1(QByteArray("P7").toHex()));
    QCOMPARE(requests.last(), "1:b100:0001" + QString::fromLatin1(QByteArray("P7").toHex()));
}

void TestFieldbusConfig::exchange()
{
    start("[FieldServer]\nParameter=no\n");
    registerFixture();
    FakeBlock *head = m_blocks.at(0).get();
    FakeBlock *module = m_blocks.at(1).get();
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
    QMetaObject::invokeMethod(client, "slotFieldbusRegisterModule", Qt::QueuedConnection,
                              Q_ARG(void *, head), Q_ARG(int, 1), Q_ARG(int, 0));
    QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->requests().filter(QStringLiteral(":rc000")).size() >= 4, 5000);
    // One exchange per 100 ms: four take about 400 ms (the first may come at once).
    QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));

    client->requestConfirm();
    client->requestClear();
    QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
    QCOMPARE(client->waitConfirm(5000), 0);
    const int calls = head->calls;
    const int requests = int(m_recorder->requests().size());
    QTest::qWait(250);
    QCOMPARE(head->calls, calls);
    QCOMPARE(int(m_recorder->requests().size()), requests);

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
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->requests().filter(QStringLiteral(":rc000")).isEmpty(), 5000);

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
    QCOMPARE(head->calls, calls);
    data.unlockEngine();

    QSignalSpy finished(client, &QObject::destroyed);
    QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
    QVERIFY(finished.wait(5000));
}

void TestFieldbusConfig::engineLock()
{
    RuntimeData data;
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
    QVERIFY(m_blocks.at(2)->calls >= 4); // descriptor, parameters, outputs, inputs
    for (auto &b : m_blocks)
        QCOMPARE(b->unlockedCalls, 0);
    QVERIFY(!data.isEngineLocked());
    RuntimeData::setWaitScale(100);
}

ZEB_TEST_CLASS(TestFieldbusConfig)
#include "tst_fieldbusconfig.moc"
