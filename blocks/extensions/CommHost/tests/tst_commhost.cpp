// CommHost through objectCreator, driven by the block harness as the runtime
// drives extensions, with the port blocks of BlocksYfmComm and BlocksComm's
// chained data blocks. The hardware stand-in puts the card in slot 4; a
// QLocalServer of the test stands in for the card server, and python's
// struct decodes the frames it receives.

#include "blockharness.h"
#include "commhost.h"
#include "csclient.h"
#include "blockmessage.h"
#include "hardware.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <dlfcn.h>
#include <memory>

namespace {

constexpr int Pn = 9200, Pb = 9201, Pn2 = 9202;
constexpr int Aread32 = 191, Awrite32 = 195, PortEth = 181;
constexpr int Profinet[2] = {7, 44608004}, Profibus[2] = {8, 44608003};

QByteArray shorts(std::initializer_list<int> values) { return beShorts(values); }

ObjectCreatorFunction creator()
{
    static ObjectCreatorFunction f = [] {
        void *library = dlopen(ZEB_PLUGIN_DIR "/libCommHost.so", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<ObjectCreatorFunction>(dlsym(library, "objectCreator")) : nullptr;
    }();
    return f;
}

} // namespace

class TestCommHost : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    std::unique_ptr<CommHost> m_host;
    QLocalServer m_server;
    QLocalSocket *m_peer = nullptr; // the server's end

    // A new CommHost with the card in slot 4 (type, article number; 0: none).
    void createHost(const int *card)
    {
        if (m_host)
            m_h.removeExtension(m_host.get());
        m_host.reset();
        hwSimReset();
        if (card)
            hwSimSetCard(4, card[0], card[1], 1, 1);
        QVERIFY(creator());
        m_host.reset(static_cast<CommHost *>(creator()()));
        m_h.addExtension(m_host.get());
    }
    // Connects the client's socket to the test's server.
    void connectClient(CSClient *client)
    {
        QVERIFY(client);
        m_server.close();
        const QString name = QStringLiteral("zebcardserver-%1").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(name); // a socket file left by an earlier crash
        QVERIFY(m_server.listen(name));
        client->socketForTest()->connectToServer(m_server.fullServerName());
        QVERIFY(client->socketForTest()->waitForConnected(5000));
        QVERIFY(m_server.waitForNewConnection(5000));
        m_peer = m_server.nextPendingConnection();
        QVERIFY(m_peer);
    }
    // What the server received so far, waiting for at least `bytes`.
    QByteArray received(int bytes)
    {
        QByteArray got = m_peer->readAll();
        while (got.size() < bytes && m_peer->waitForReadyRead(5000))
            got += m_peer->readAll();
        return got;
    }
    void serverSends(const QByteArray &bytes, CSClient *client)
    {
        m_peer->write(bytes);
        m_peer->flush();
        QVERIFY(client->socketForTest()->waitForReadyRead(5000));
    }
    // Layout, init, registration pass (clearBlocks, registerBlock, configure, writeOutputs).
    void load(const QVector<int> &types, const QVector<QPair<int, int>> &chains)
    {
        QVERIFY(m_h.layout(types));
        for (const auto &c : chains) // data block → the block before it (chain output)
            QVERIFY(m_h.connect(c.first, 0, c.second, m_h.typeOf(c.second)->outputCount - 1));
        m_h.initAll();
        m_h.registerAll();
    }
    QJsonArray decode(const QJsonArray &frames)
    {
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/framepeer.py")});
        peer.write(QJsonDocument(QJsonObject{{"frames", frames}}).toJson(QJsonDocument::Compact));
        peer.closeWriteChannel();
        if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
            qWarning() << peer.readAllStandardError();
            return {};
        }
        return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"/libBlocksYfmComm.so", "/libBlocksComm.so"})
            QVERIFY2(m_h.loadLibrary(QStringLiteral(ZEB_PLUGIN_DIR) + name), qPrintable(m_h.errorString()));
    }
    void cleanupTestCase()
    {
        if (m_host)
            m_h.removeExtension(m_host.get());
    }

    void portLibrary() { QCOMPARE(m_h.checkLibrary(0), QStringList()); }

    void clientByCard_data()
    {
        QTest::addColumn<QVector<int>>("card");
        QTest::addColumn<int>("client"); // -1 none, 0 PROFINET, 1 PROFIBUS
        QTest::newRow("PROFINET card") << QVector<int>{7, 44608004} << 0;
        QTest::newRow("PROFIBUS card") << QVector<int>{8, 44608003} << 1;
        QTest::newRow("type 7, other article") << QVector<int>{7, 44608003} << -1;
        QTest::newRow("type 8, PROFINET article") << QVector<int>{8, 44608004} << -1;
        QTest::newRow("another card") << QVector<int>{4, 44608004} << -1;
        QTest::newRow("no card") << QVector<int>{} << -1;
    }
    void clientByCard()
    {
        QFETCH(QVector<int>, card);
        QFETCH(int, client);
        createHost(card.isEmpty() ? nullptr : card.constData());
        QCOMPARE(m_host->profinetClient() != nullptr, client == 0);
        QCOMPARE(m_host->profibusClient() != nullptr, client == 1);
        if (client >= 0) {
            CSClient *c = client == 0 ? m_host->profinetClient() : m_host->profibusClient();
            QCOMPARE(c->kind(), client);
            QCOMPARE(c->socketForTest()->state(), QLocalSocket::UnconnectedState); // never connects itself
        }
    }

    void registrations()
    {
        createHost(Profibus);
        m_host->clearBlocks();
        int dummy = 0;
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, "\x00", 1), -1);
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, nullptr, 0), -1);
        QCOMPARE(m_host->blocks().size(), 0);
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, "\x00\x09\x00\x01", 4), 0); // another code: no record
        QCOMPARE(m_host->blocks().size(), 0);
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, "\x00\x05", 2), 0);
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, "\x00\x06\x00\x03", 4), 0);
        QCOMPARE(m_host->registerBlock(&dummy, nullptr, "\x00\x07\x00\x04\xff", 5), 0);
        QCOMPARE(m_host->blocks().size(), 3);
        QCOMPARE(m_host->blocks()[0]->link, 0);
        QCOMPARE(m_host->blocks()[1]->link, 3);
        QCOMPARE(m_host->blocks()[2]->code, 7);
        QCOMPARE(m_host->setMode(4), 0);
        QCOMPARE(m_host->mode(), 4);
        QCOMPARE(m_host->clearBlocks(), 0);
        QCOMPARE(m_host->blocks().size(), 0);
    }

    // PORT_PB with two chained data blocks on a PROFIBUS card.
    void profibusConfiguration()
    {
        createHost(Profibus);
        connectClient(m_host->profibusClient());
        load({Pb, Aread32, Awrite32}, {{2, 1}, {3, 2}});
        QCOMPARE(m_host->profibusClient()->serverName(), QStringLiteral("VrxDP_Server"));
        QCOMPARE(m_host->ports().size(), 1);
        QCOMPARE(m_host->ports()[0]->members.size(), 2);
        const QByteArray frame = received(1 + 2 + 1 + 4);
        const QJsonArray decoded = decode({QJsonObject{{"hex", QString::fromLatin1(frame.toHex())}, {"port", Pb}}});
        QCOMPARE(decoded.size(), 1);
        const QJsonObject o = decoded[0].toObject();
        QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
        QCOMPARE(o.value("kind").toInt(), 0x10);
        QCOMPARE(o.value("address").toInt(), 126); // the default, the load's answer
        QCOMPARE(o.value("classes").toArray(), (QJsonArray{32128, 32132}));
        QCOMPARE(frame.left(1), QByteArray(1, char(0x10)));
        // The message is built from the blocks' answers of the moment.
        QVERIFY(m_h.write(1, 0, 0, 12.9));
        m_host->writeOutputs();
        QCOMPARE(received(8), QByteArray::fromHex("10000c02") + shorts({32128, 32132}));
    }

    // PORT_PN2: the type 0x23F2, then the station name as a text item.
    void profinetConfiguration()
    {
        createHost(Profinet);
        connectClient(m_host->profinetClient());
        load({Pn2, Aread32}, {{2, 1}});
        QCOMPARE(m_host->profinetClient()->serverName(), QStringLiteral("VrxPN_Server"));
        const QByteArray frame = received(1 + 2 + 12 + 1 + 2);
        QCOMPARE(frame.left(3), QByteArray::fromHex("1023f2"));
        const QJsonObject o = decode({QJsonObject{{"hex", QString::fromLatin1(frame.toHex())}, {"port", Pn2}}})[0].toObject();
        QVERIFY2(!o.contains("error"), qPrintable(o.value("error").toString()));
        QCOMPARE(o.value("type").toInt(), 9202);
        QCOMPARE(o.value("name").toString(), QStringLiteral("zk3120Vrx"));
        QCOMPARE(o.value("classes").toArray(), (QJsonArray{32128}));
    }

    // Chains: the later of two blocks with the same link joins; a loop stops;
    // chains of other ports are built and left alone.
    void chains()
    {
        createHost(Profinet);
        // 1 PORT_PN; 2 and 3 both on 1; 4 on 3; 5 on 4; 6 PORT_ETH with 7 on it
        load({Pn, Aread32, Aread32, Awrite32, Aread32, PortEth, Aread32}, {{2, 1}, {3, 1}, {4, 3}, {5, 4}, {7, 6}});
        QCOMPARE(m_host->ports().size(), 2);
        const ExtensionBlock *pn = m_host->ports()[0];
        QVector<int> numbers;
        for (const ExtensionBlock *m : pn->members)
            numbers << m->number();
        QCOMPARE(numbers, (QVector<int>{3, 4, 5}));
        QCOMPARE(pn->description, shorts({1, 32002, 0, 0, 1, 4, 0}));
        const ExtensionBlock *eth = m_host->ports()[1];
        QCOMPARE(eth->members.size(), 1);
        QVERIFY(eth->description.isEmpty()); // not ours: never asked
    }

    // A chain that comes back to one of its members stops there; a link no
    // block carries ends it.
    void chainLoopStops()
    {
        createHost(nullptr);
        m_host->clearBlocks();
        // Headers of our own: port 9200 number 1; A number 2 on 1; B number 3
        // on 2; C (a second record with number 2) on 3.
        struct Fake {
            BlockInstanceHeader header;
        } port{{0, Pn, 0, 1, 0}}, a{{0, Aread32, 0, 2, 0}}, b{{0, Aread32, 0, 3, 0}}, c{{0, Aread32, 0, 2, 0}},
            loose{{0, Aread32, 0, 9, 0}};
        const auto answer = [](void *, BlockRequest *r) { msgPutShort(r->data, r->length, int(r->kind)); };
        QCOMPARE(m_host->registerBlock(&port, answer, "\x00\x05", 2), 0);
        QCOMPARE(m_host->registerBlock(&a, answer, "\x00\x06\x00\x01", 4), 0);
        QCOMPARE(m_host->registerBlock(&b, answer, "\x00\x06\x00\x02", 4), 0);
        QCOMPARE(m_host->registerBlock(&c, answer, "\x00\x07\x00\x03", 4), 0);
        QCOMPARE(m_host->registerBlock(&loose, answer, "\x00\x06\x00\x08", 4), 0);
        QCOMPARE(m_host->configure(), 0);
        QCOMPARE(m_host->ports().size(), 1);
        const QList<ExtensionBlock *> members = m_host->ports()[0]->members;
        QCOMPARE(members.size(), 3);
        QCOMPARE(members[0]->instance, static_cast<void *>(&a));
        QCOMPARE(members[2]->instance, static_cast<void *>(&c));
        QCOMPARE(members[2]->description, shorts({2})); // asked with kind 2
        m_host->clearBlocks();
    }

    // Without the card the served port reports 1, 0, 0 every cycle: all outputs 0.
    void withoutCard()
    {
        createHost(nullptr);
        load({Pn, Pb, Pn2, Awrite32}, {{4, 1}});
        for (int cycle = 0; cycle < 3; ++cycle) {
            for (int n = 1; n <= 3; ++n)
                m_h.request(n, 4, shorts({0, 1, 1})); // something set them meanwhile
            m_h.cycle();
            for (int n = 1; n <= 3; ++n)
                for (int o = 0; o < 3; ++o)
                    QCOMPARE(m_h.value(n, 3, o), 0.0);
        }
    }

    // Cycles with a card server: status flags to the port, input entries to
    // the members as kind 4, output data as 0x17 frames; the reply timer.
    void cycleWithServer()
    {
        createHost(Profibus);
        CSClient *client = m_host->profibusClient();
        client->setTimeScale(0.01);
        connectClient(client);
        load({Pb, Awrite32, Aread32}, {{2, 1}, {3, 2}});
        QCOMPARE(received(8).left(1), QByteArray(1, char(0x10)));
        // Until the server reports, flags are false: conf 1, valid 0, run 0.
        m_h.cycle();
        QCOMPARE(m_h.value(1, 3, 0), 1.0);
        QCOMPARE(m_h.value(1, 3, 1), 0.0);
        QCOMPARE(m_h.value(1, 3, 2), 0.0);
        // AREAD32 (member 1) sent its eight inputs, open and so 0.
        QByteArray frames = received(3 + 32);
        serverSends(QByteArray::fromHex("03000101"), client); // mismatch, stack up, run
        QVERIFY(!client->statusFlag(0) && client->statusFlag(1) && client->statusFlag(2));
        serverSends(QByteArray::fromHex("170102aabb"), client);
        QCOMPARE(client->inputLength(0), 2);
        QCOMPARE(client->inputData(0), QByteArray::fromHex("aabb"));
        m_h.cycle();
        QCOMPARE(m_h.value(1, 3, 0), 1.0); // w0 = 0
        QCOMPARE(m_h.value(1, 3, 1), 1.0);
        QCOMPARE(m_h.value(1, 3, 2), 1.0);
        float y01;
        const quint32 bits = 0xAABB0000u;
        std::memcpy(&y01, &bits, 4);
        QCOMPARE(m_h.value(2, 3, 0), double(y01)); // AWRITE32's y01 from entry 0
        frames += received(2 * (3 + 32) - frames.size());
        QJsonArray list;
        for (int at = 0; at + 35 <= frames.size(); at += 35)
            list.append(QJsonObject{{"hex", QString::fromLatin1(frames.mid(at, 35).toHex())}, {"port", Pb}});
        const QJsonArray decoded = decode(list);
        QCOMPARE(decoded.size(), 2);
        for (const QJsonValue &d : decoded) {
            QVERIFY2(!d.toObject().contains("error"), qPrintable(d.toObject().value("error").toString()));
            QCOMPARE(d.toObject().value("kind").toInt(), 0x17);
            QCOMPARE(d.toObject().value("index").toInt(), 1);
            QCOMPARE(d.toObject().value("data").toString(), QString(64, '0'));
        }
        // No answer within the (shortened) reply time clears flag 1 only.
        QTRY_VERIFY_WITH_TIMEOUT(!client->statusFlag(1), 5000);
        QVERIFY(client->statusFlag(2));
    }

    // Input records as the server frames them, damaged ones included.
    void inputRecords_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QVector<int>>("lengths");   // entries 0, 1, 40
        QTest::addColumn<QByteArray>("entry0");
        QTest::newRow("01 02 AA BB") << QByteArray::fromHex("170102aabb") << QVector<int>{2, 0, 0} << QByteArray::fromHex("aabb");
        QTest::newRow("two records") << QByteArray::fromHex("170101cc0201dd") << QVector<int>{1, 1, 0} << QByteArray::fromHex("cc");
        QTest::newRow("index 41 (entry 40)") << QByteArray::fromHex("172901ee") << QVector<int>{0, 0, 1} << QByteArray();
        // An index above 40 drops only its two bytes: the rest reads on as records
        // (ee 01: index 236, skipped; 01 ff: entry 0 announcing 255 bytes, none left).
        QTest::newRow("index above 40 skipped") << QByteArray::fromHex("172a01ee0101ff") << QVector<int>{255, 0, 0}
                                                << QByteArray();
        QTest::newRow("index 0 skipped") << QByteArray::fromHex("170001ee") << QVector<int>{0, 0, 0} << QByteArray();
        QTest::newRow("cut record keeps what is there") << QByteArray::fromHex("1701ff0102") << QVector<int>{255, 0, 0}
                                                        << QByteArray::fromHex("0102");
        QTest::newRow("single byte left") << QByteArray::fromHex("17010111" "01") << QVector<int>{0, 0, 0}
                                          << QByteArray();
        QTest::newRow("other type dropped") << QByteArray::fromHex("550102aabb") << QVector<int>{0, 0, 0} << QByteArray();
        QTest::newRow("too short") << QByteArray::fromHex("17") << QVector<int>{0, 0, 0} << QByteArray();
    }
    void inputRecords()
    {
        QFETCH(QByteArray, message);
        QFETCH(QVector<int>, lengths);
        QFETCH(QByteArray, entry0);
        createHost(Profinet);
        CSClient *client = m_host->profinetClient();
        connectClient(client);
        m_peer->write(message);
        m_peer->flush();
        client->socketForTest()->waitForReadyRead(message.size() > 1 ? 5000 : 200);
        QCoreApplication::processEvents();
        QCOMPARE(client->inputLength(0), lengths[0]);
        QCOMPARE(client->inputLength(1), lengths[1]);
        QCOMPARE(client->inputLength(40), lengths[2]);
        QCOMPARE(client->inputData(0), entry0);
    }

    void statusMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QVector<int>>("flags");
        QTest::newRow("three bytes") << QByteArray::fromHex("03010203") << QVector<int>{1, 1, 1};
        QTest::newRow("zeros") << QByteArray::fromHex("03000000") << QVector<int>{0, 0, 0};
        QTest::newRow("one byte: the others 0") << QByteArray::fromHex("0301") << QVector<int>{1, 0, 0};
    }
    void statusMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QVector<int>, flags);
        createHost(Profinet);
        CSClient *client = m_host->profinetClient();
        connectClient(client);
        serverSends(QByteArray::fromHex("03010101"), client);
        serverSends(message, client);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(client->statusFlag(i)), flags[i]);
    }

    // Without a connection nothing is written, but the reply timer runs.
    void unconnectedClient()
    {
        createHost(Profinet);
        CSClient *client = m_host->profinetClient();
        client->setTimeScale(0.005);
        QVERIFY(QMetaObject::invokeMethod(client, "Handle_RxStatus", Q_ARG(QByteArray, QByteArray::fromHex("010101"))));
        load({Pn, Aread32}, {{2, 1}});
        QCOMPARE(client->serverName(), QStringLiteral("VrxPN_Server"));
        QTRY_VERIFY_WITH_TIMEOUT(!client->statusFlag(1), 5000);
        QVERIFY(client->statusFlag(0));
    }
};

ZEB_TEST_CLASS(TestCommHost)
#include "tst_commhost.moc"
