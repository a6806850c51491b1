// The menu tree against the real display server on the runtime's data: the
// engine with the values fixture (type 920) answers behind HmiServer. A value
// edited on the pad reaches the block and shows after the rebuild.
#include "blockengine.h"
#include "commandstream.h"
#include "enginefixture.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmilistbox.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmirequests.h"
#include "hmiserver.h"
#include "hmiserverlink.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "prog3data.h"
#include "runtimedata.h"
#include "zebtest.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HmiLib2;

namespace {

// Parameter indexes of the fixture type.
enum { Mode, ModeOff, Level, Wide, WideOff, Toggle, Small, Limited, Tiny, Big, Name, Second };

QByteArray record(std::initializer_list<int> words)
{
    QByteArray bytes;
    for (int word : words)
        bytes.append(char(word >> 8)).append(char(word));
    return bytes;
}

bool run(const QByteArray &stream)
{
    QByteArray copy = stream;
    return rntmCommand(copy.data(), copy.size()) == 0;
}

} // namespace

class TestHmiMenuRuntime : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;
    std::unique_ptr<RuntimeData> m_runtimeData;
    std::unique_ptr<Prog3Data> m_programData;
    std::unique_ptr<HmiServer> m_server;
    std::unique_ptr<HmiClient> m_client;
    std::unique_ptr<HmiDataClient> m_data;
    QTemporaryDir m_dir;

    static void edit(HmiTreeWidget &tree, int row, const QVariant &value)
    {
        tree.listBox()->setCurrentRow(row);
        const QVariant item = tree.listBox()->currentValue();
        tree.slotItemClicked(item);
        auto *pad = tree.findChild<HmiNumPad *>();
        QVERIFY(pad);
        QVERIFY(QMetaObject::invokeMethod(pad, "accepted", Q_ARG(QVariant, item), Q_ARG(QVariant, value)));
        delete pad;
    }

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(m_plugins->startEngine({"EngineValues", "EngineTypes", "BlocksLinear"}));
        QVERIFY(run(record({6101, 0}) + record({6102, 1, 2}) + record({6103, 2, 0, 920}) + record({6103, 2, 0, 920})
                    + record({6104, 0}) + record({6107, 2, 1, 120})));
        m_runtimeData = std::make_unique<RuntimeData>();
        m_programData = std::make_unique<Prog3Data>();
        m_server = std::make_unique<HmiServer>();
        m_server->setRuntime(std::make_unique<HmiServerLink>(m_runtimeData.get(), m_programData.get()));
        QVERIFY(m_server->listen(m_dir.filePath(QStringLiteral("HmiServer")), 0));
        m_client = std::make_unique<HmiClient>();
        m_data = std::make_unique<HmiDataClient>();
        m_client->connectToServer(m_server->fullServerName());
        QVERIFY(m_client->isConnected());
        // Root 4: a page of four parameters of instance 1 and its block.
        MenuFixture::setMenu(20, {{0, 8, 0, 1, 0}, {4, 8, 0, 10, 4}, {10, 8, 0, 5, 10}, {11, 1, 1, Level, 11},
                                  {12, 1, 1, Small, 12}, {13, 1, 1, Toggle, 13}, {14, 1, 1, Name, 14},
                                  {15, 7, 1, 0, 15}});
    }

    void cleanup()
    {
        hmiMenuReset();
        hmiTextReset();
        m_data.reset();
        m_client.reset();
        m_server.reset();
        m_programData.reset();
        m_runtimeData.reset();
        m_plugins.reset();
    }

    void editedValuesReachTheRuntime()
    {
        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        QVERIFY(tree.showRoot(4));
        QCOMPARE(tree.rowTexts(), QStringList({"T11\n\t" + tree.numberText(50.0f), "T12\n\t3", "T13\n\t0",
                                               "T14\n\tunit", "T15"}));
        edit(tree, 0, 12.5f);
        edit(tree, 1, -7);
        // The rebuild after each write shows what the device holds.
        QCOMPARE(tree.rowTexts().mid(0, 2), QStringList({"T11\n\t" + tree.numberText(12.5f), "T12\n\t-7"}));
        QVariant value;
        QVERIFY(hmiReadValue(1, QStringLiteral("p2f"), value));
        QCOMPARE(value, QVariant(12.5f));
        QVERIFY(hmiReadValue(1, QStringLiteral("p6s"), value));
        QCOMPARE(value.toInt(), -7);
        // Out of the block's range: refused there, the row keeps the device's value.
        edit(tree, 0, 1000.0f);
        QCOMPARE(tree.rowTexts().at(0), "T11\n\t" + tree.numberText(12.5f));
        // The other instance is untouched.
        QVERIFY(hmiReadValue(2, QStringLiteral("p2f"), value));
        QCOMPARE(value, QVariant(50.0f));
    }

    void blockPageOfTheRuntime()
    {
        HmiTreeWidget tree(nullptr);
        QVERIFY(tree.showRoot(4));
        tree.slotItemClicked(15);
        QCOMPARE(tree.currentBlockInstance(), 1);
        const QStringList rows = tree.rowTexts();
        QCOMPARE(rows.size(), 12);
        QVERIFY(rows.at(Level).endsWith("\n\t" + tree.numberText(50.0f)));
        QVERIFY(rows.at(Small).endsWith("\n\t3"));
        QVERIFY(rows.at(Name).endsWith("\n\tunit"));
        // The read-only parameter cannot be chosen.
        QCOMPARE(tree.rowEnabled().at(Second), 0);
        QCOMPARE(tree.rowEnabled().at(Level), 1);
    }
};

ZEB_TEST_CLASS(TestHmiMenuRuntime)
#include "tst_hmimenuruntime.moc"
