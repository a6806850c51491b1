/*
 * Runs the client's start, registration and configuration directly in the test thread, without
 * setting up a server, and checks what they leave behind: mode strings, server name, log lines,
 * module records and node trees. Each test calls start() first, then registers FakeBlocks where it
 * needs them and has slotFieldbusConfig read their descriptors and link the modules into nodes.
 * The client works on plain pointers to blocks that m_blocks owns, so the blocks must outlive it.
 */
#include "fieldbusclient.h"
#include "fieldbusclientmodule.h"
#include "fakefieldbusblock.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include "blockabi.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtTest>

#include <cstring>
#include <memory>


class TestFieldbusClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runSettings_data();
    void runSettings();
    void registration();
    void entriesLine();
    void chains_data();
    void chains();
    void cards_data();
    void cards();
    void cardNodeDescriptor_data();
    void cardNodeDescriptor();

private:
    // Writes ZEB.conf (none for an empty text) and runs the client's start
    // in the test thread; the log lines land in m_log.
    void start(const QByteArray &conf);
    FakeBlock *block(int instance, int typeId, const QByteArray &descriptor = QByteArray());
    void registerBlock(FakeBlock *b, int kind, int link = 0);

    std::unique_ptr<RuntimeTestFolders> m_folders;
    std::unique_ptr<FieldbusClient> m_client;
    std::vector<std::unique_ptr<FakeBlock>> m_blocks;
    QStringList m_log;
};

void TestFieldbusClient::init()
{
    m_folders = std::make_unique<RuntimeTestFolders>();
    QVERIFY(m_folders->isValid());
    m_log.clear();
}

void TestFieldbusClient::cleanup()
{
    // The client goes first because its nodes point at the blocks.
    m_client.reset();
    m_blocks.clear();
    m_folders.reset();
}

void TestFieldbusClient::start(const QByteArray &conf)
{
    // A null array leaves the file out, while an empty one that is not null writes an empty file.
    if (!conf.isNull())
        QVERIFY(writeTestFile(m_folders->root() + QLatin1String("/bin/ZEB.conf"), conf));
    m_client = std::make_unique<FieldbusClient>();
    m_client->setRequestLookup(&fakeLookup);
    // Direct delivery puts each line in m_log before the emitting call returns; run() is called
    // here without a thread, so nothing has to spin an event loop.
    connect(m_client.get(), &FieldbusClient::appendLogFile, this, [this](const QString &t) { m_log << t; },
            Qt::DirectConnection);
    m_client->run();
}

FakeBlock *TestFieldbusClient::block(int instance, int typeId, const QByteArray &descriptor)
{
    m_blocks.push_back(std::make_unique<FakeBlock>());
    FakeBlock *b = m_blocks.back().get();
    b->header.number = quint16(instance);
    b->header.typeId = quint32(typeId);
    b->descriptor = descriptor;
    return b;
}

void TestFieldbusClient::registerBlock(FakeBlock *b, int kind, int link)
{
    m_client->slotFieldbusRegisterModule(b, kind, link);
}

void TestFieldbusClient::runSettings_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QString>("extern_");
    QTest::addColumn<QString>("parameter");
    // The process id belongs to the server name just when Extern reads as no: the row with maybe
    // and the one with an empty value expect the plain name too.
    QTest::addColumn<bool>("withPid");

    QTest::newRow("no group") << QByteArray("[Info]\n") << "no" << "yes" << true;
    QTest::newRow("upper case") << QByteArray("[FieldServer]\nExtern=YES\nParameter=No\n") << "yes" << "no" << false;
    // A key that is absent takes its default, no for Extern and yes for Parameter; one that is
    // present but empty stays empty, as the last row shows.
    QTest::newRow("extern only") << QByteArray("[FieldServer]\nExtern=Yes\n") << "yes" << "yes" << false;
    QTest::newRow("other text") << QByteArray("[FieldServer]\nExtern=maybe\n") << "maybe" << "yes" << false;
    QTest::newRow("utf-8") << QByteArray("[FieldServer]\nExtern=N\xc3\x96\n") << QString::fromUtf8("n\xc3\xb6")
                           << "yes" << false;
    // QSettings reads an unclosed group name up to the line's end.
    QTest::newRow("unclosed group") << QByteArray("[FieldServer\nExtern=yes\n\x01\x02=") << "yes" << "yes" << false;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x00]\n=\n==\n") << "no" << "yes" << true;
    QTest::newRow("empty values") << QByteArray("[FieldServer]\nExtern=\nParameter=\n") << "" << "" << false;
}

void TestFieldbusClient::runSettings()
{
    QFETCH(QByteArray, conf);
    QFETCH(QString, extern_);
    QFETCH(QString, parameter);
    QFETCH(bool, withPid);
    start(conf);
    QCOMPARE(m_client->externMode(), extern_);
    QCOMPARE(m_client->parameterMode(), parameter);
    const QString name = withPid
        ? QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid())
        : QStringLiteral("ZK207_FieldServer");
    QCOMPARE(m_client->serverName(), name);
    const QStringList expected = {
        QStringLiteral("FieldbusClient::run confFilePath ") + m_folders->root() + QStringLiteral("/bin/ZEB.conf"),
        QStringLiteral("FieldbusClient extern=%1 parameter=%2").arg(extern_, parameter),
        QStringLiteral("FieldbusClient connect ") + name,
    };
    QCOMPARE(m_log, expected);
    QVERIFY(!m_client->isConfigured());
}

void TestFieldbusClient::registration()
{
    start("[Info]\n");
    FakeBlock *head = block(5, 8101);
    FakeBlock *first = block(7, 8102);
    FakeBlock *again = block(7, 8103); // same instance number: replaces in the map
    FakeBlock *card = block(9, 8011);
    registerBlock(head, 1);
    registerBlock(first, 2, 5);
    registerBlock(again, 2, 5);
    registerBlock(card, 3);
    const auto modules = m_client->modules();
    // Both modules numbered 7 stay in the list, in registration order, though only the later one
    // is found under link 5 below.
    QCOMPARE(modules.size(), 4);
    QCOMPARE(modules.at(0)->typeId, 8101);
    QCOMPARE(modules.at(1)->kind, 2);
    QCOMPARE(modules.at(1)->link, 5);
    QCOMPARE(modules.at(2)->typeId, 8103);
    QCOMPARE(modules.at(3)->kind, 3);
    QVERIFY(modules.at(3)->descriptor.isEmpty());
    // A module of kind 1 has its node from the registration on, before any configuration; kinds 2
    // and 3 add none here.
    QCOMPARE(m_client->nodes().size(), 1);
    QCOMPARE(m_client->nodes().at(0)->block, static_cast<void *>(head));
    // The later registration under link 5 is the chain's first module.
    m_client->slotFieldbusConfig();
    QCOMPARE(m_client->nodes().at(0)->children.size(), 1);
    QCOMPARE(m_client->nodes().at(0)->children.at(0)->typeId, 8103);
    QVERIFY(m_client->isConfigured());
}

void TestFieldbusClient::entriesLine()
{
    start("[Info]\n");
    m_client->slotFieldbusConfig();
    QCOMPARE(m_log.size(), 3); // no modules: no entries line

    m_client.reset();
    m_log.clear();
    start("[Info]\n");
    // An entry reads instance, type id and, in four hex digits, the descriptor's second word: the
    // words 2, ab1f of block 5 give 5.8101.ab1f. Without a complete second word the code is 0000.
    FakeBlock *head = block(5, 8101, words({2, 0xab1f, 1, 2, 3}));
    FakeBlock *silent = block(6, 0, words({2, 0x7e80})); // no request function
    FakeBlock *huge = block(7, 8102, words({2, 0x7e80}));
    huge->ownLength = true;
    huge->length = 5000;
    FakeBlock *negative = block(8, 8103, words({2, 0x7e81}));
    negative->ownLength = true;
    negative->length = -4;
    FakeBlock *oneByte = block(9, 8104, words({2, 0x7e81}));
    // The block writes its four bytes but reports three, 00 02 7e, which leaves half a type code:
    // the entry shows 0000 while the descriptor keeps the three bytes.
    oneByte->ownLength = true;
    oneByte->length = 3;
    registerBlock(head, 1);
    registerBlock(silent, 2, 5);
    registerBlock(huge, 2, 6);
    registerBlock(negative, 3);
    registerBlock(oneByte, 3);
    m_client->slotFieldbusConfig();
    QCOMPARE(m_log.last(), QStringLiteral("FieldbusClient entries = 5.8101.ab1f; 6.0.0000; 7.8102.7e80; "
                                          "8.8103.0000; 9.8104.0000"));
    const auto modules = m_client->modules();
    QCOMPARE(modules.at(0)->descriptor, words({2, 0xab1f, 1, 2, 3}));
    QCOMPARE(silent->calls, 0);
    QVERIFY(modules.at(1)->descriptor.isEmpty());
    QCOMPARE(modules.at(2)->descriptor.size(), BlockMessageSize); // clamped to the record
    QVERIFY(modules.at(3)->descriptor.isEmpty());
    QCOMPARE(modules.at(4)->descriptor, words({2}) + char(0x7e));
}

void TestFieldbusClient::chains_data()
{
    // Registrations "kind:instance:link" in order; the first head's children.
    QTest::addColumn<QString>("registrations");
    QTest::addColumn<QList<int>>("children");

    // The walk looks up which module is linked to the head's number, then which one is linked to
    // that module's number: 5 finds 7, 7 finds 9, 9 finds none.
    QTest::newRow("chain") << "1:5:0 2:7:5 2:9:7" << QList<int>{7, 9};
    QTest::newRow("later link replaces") << "1:5:0 2:7:5 2:9:7 2:11:7" << QList<int>{7, 11};
    QTest::newRow("registered backwards") << "2:9:7 2:7:5 1:5:0" << QList<int>{7, 9};
    QTest::newRow("no modules") << "1:5:0 2:7:6" << QList<int>{};
    // Duplicate instance numbers: the walk ends at the first module met twice.
    QTest::newRow("loop of two") << "1:5:0 2:7:5 2:9:7 2:7:9" << QList<int>{7, 9, 7};
    // Under 5 stands the first 7, under 7 the second; that one's number leads to itself, so the
    // walk ends with both in the list.
    QTest::newRow("self link") << "1:5:0 2:7:5 2:7:7" << QList<int>{7, 7};
    QTest::newRow("chained 5 behind 7") << "1:5:0 2:7:5 2:5:7" << QList<int>{7, 5};
    // A test instance (0) finds the head under link 0: the head is no child.
    QTest::newRow("back to the head") << "1:5:0 2:0:5" << QList<int>{0};
}

void TestFieldbusClient::chains()
{
    QFETCH(QString, registrations);
    QFETCH(QList<int>, children);
    start("[Info]\n");
    for (const QString &entry : registrations.split(QLatin1Char(' '))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        // Entry 2:7:5 means kind 2, instance 7, link 5; the instance travels in the block, kind
        // and link as arguments.
        registerBlock(block(parts.at(1).toInt(), 8100, words({2, 0x1234})), parts.at(0).toInt(), parts.at(2).toInt());
    }
    m_client->slotFieldbusConfig();
    QVERIFY(!m_client->nodes().isEmpty());
    QList<int> got;
    for (const FieldbusClientModule *child : m_client->nodes().at(0)->children)
        got << child->instance();
    QCOMPARE(got, children);
}

void TestFieldbusClient::cards_data()
{
    // Card modules "typeId:typeCode(hex)" in registration order, after one
    // head; the card nodes "code:typeId,typeId..." after the head.
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QString>("modules");
    QTest::addColumn<QString>("nodes");

    const QByteArray no("[FieldServer]\nExtern=no\n");
    const QByteArray yes("[FieldServer]\nExtern=yes\n");
    // The same pair runs under both modes: Extern=no orders a card's modules by a fixed ranking of
    // type ids, Extern=yes by the type id itself. For 8013 and 8011 both give the same order; 9113
    // and 9112 tell the two apart.
    QTest::newRow("8013 8011 by rank") << no << "8013:7e80 8011:7e80" << "7e02:8011,8013";
    QTest::newRow("8013 8011 by id") << yes << "8013:7e80 8011:7e80" << "7e02:8011,8013";
    QTest::newRow("9113 9112 by rank") << no << "9113:7e80 9112:7e80" << "7e02:9113,9112";
    QTest::newRow("9113 9112 by id") << yes << "9113:7e80 9112:7e80" << "7e02:9112,9113";
    // 4711 has no rank and goes before the ranked ones; 8012 moves behind 8011 although it came
    // first.
    QTest::newRow("unlisted first") << no << "8012:7e11 4711:7f02 8011:7f10" << "7e02:4711,8011,8012";
    // 4 and 5 have no rank and keep their order at the front; 9111 and 8011 share one, so the
    // earlier registration stays ahead, which takes a stable sort.
    QTest::newRow("equal ranks keep order") << no << "9111:7e80 8011:7e81 4:7e84 5:7e85"
                                            << "7e02:4,5,9111,8011";
    QTest::newRow("three cards in first-seen order")
        << no << "8011:7e12 8012:7e22 8013:7f00 8014:7f16" << "7e03:8011,8014 7e01:8012 7e02:8013";
    QTest::newRow("unknown type codes") << no << "8011:7e23 8012:7f03 8013:0 8014:ffff" << "";
    QTest::newRow("table edges") << yes << "1:7f00 2:7f02 3:7f10 4:7f12 5:7f04 6:7f06 7:7f14 8:7f16 9:7e22"
                                 << "7e02:1,2,3,4 7e03:5,6,7,8 7e01:9";
}

void TestFieldbusClient::cards()
{
    QFETCH(QByteArray, conf);
    QFETCH(QString, modules);
    QFETCH(QString, nodes);
    start(conf);
    registerBlock(block(1, 7000, words({2, 0x1234})), 1);
    int instance = 10;
    for (const QString &entry : modules.split(QLatin1Char(' '))) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        registerBlock(block(instance++, parts.at(0).toInt(), words({2, parts.at(1).toInt(nullptr, 16), 1, 2, 3})), 3);
    }
    m_client->slotFieldbusConfig();
    const auto all = m_client->nodes();
    QVERIFY(!all.isEmpty());
    QCOMPARE(all.at(0)->typeId, 7000);
    QStringList got;
    for (int i = 1; i < all.size(); ++i) {
        // A card node stands for no block of its own, so its pointer is null, yet it has kind 1
        // like a head.
        QVERIFY(!all.at(i)->block);
        QCOMPARE(all.at(i)->kind, 1);
        QStringList ids;
        for (const FieldbusClientModule *child : all.at(i)->children)
            ids << QString::number(child->typeId);
        got << QString::number(all.at(i)->typeId, 16) + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    QCOMPARE(got.join(QLatin1Char(' ')), nodes);
}

void TestFieldbusClient::cardNodeDescriptor_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("expected");

    // The node's bytes are a 2, the card's code, three words copied from the first module, then 4,
    // 8 and a name of eight bytes. The 99 after those three words must not be carried over.
    const QByteArray full = words({2, 0x7e80, 0x0102, 0x0304, 0x0506, 99});
    QTest::newRow("IOCARD A") << full
                              << words({2, 0x7e02, 0x0102, 0x0304, 0x0506, 4, 8}) + QByteArray("IOCARD A");
    // Bytes the first module lacks become zero: after 0102 the lone 03 fills the upper half of the
    // next word, 0300, and the last word is 0.
    QTest::newRow("short first") << words({2, 0x7e80, 0x0102}) + char(0x03)
                                 << words({2, 0x7e02, 0x0102, 0x0300, 0, 4, 8}) + QByteArray("IOCARD A");
    QTest::newRow("BASECARD") << words({2, 0x7e22})
                              << words({2, 0x7e01, 0, 0, 0, 4, 8}) + QByteArray("BASECARD");
}

void TestFieldbusClient::cardNodeDescriptor()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, expected);
    start("[Info]\n");
    registerBlock(block(3, 8013, first), 3);
    // A second module ranked before it does not change the node's bytes.
    const int typeCode = (quint8(first.at(2)) << 8) | quint8(first.at(3));
    // The same type code puts 8011 on the same card, where it ranks before 8013; the node must
    // still carry the words of 8013, registered first, and none of the 9s.
    registerBlock(block(4, 8011, words({2, typeCode, 9, 9, 9})), 3);
    m_client->slotFieldbusConfig();
    QCOMPARE(m_client->nodes().size(), 1);
    QCOMPARE(m_client->nodes().at(0)->descriptor, expected);
}

ZEB_TEST_CLASS(TestFieldbusClient)
#include "tst_fieldbusclient.moc"
