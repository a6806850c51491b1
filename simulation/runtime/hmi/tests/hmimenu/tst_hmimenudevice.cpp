// The menu tree against the device runtime itself: a RuntimeController with
// the engine's values fixture serves "HmiServer<pid>" and the tool's TCP
// server. A value edited on the tree's pad is read back by a pymodbus master
// (function 3) at its register of map 0 through the tool's server.
#include "blockengine.h"
#include "blockvalues.h"
#include "registermaps.h"
#include "controllerfixture.h"
#include "enginefixture.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmilistbox.h"
#include "hminumpad.h"
#include "hmirecords.h"
#include "hmitreewidget.h"
#include "menutestsupport.h"
#include "peerrunner.h"
#include "runtimecontroller.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>

using namespace HmiLib2;

namespace {

constexpr int ValuesType = 920;
// Class and index of the value under test. The map entry and the start value use both and the menu
// row uses the index, so all of them mean the same value.
constexpr int LevelClass = 0;
constexpr int LevelIndex = 2;

// Reads two registers and joins them high word first into a float: 0x4148 and 0x0000 give 12.5. On
// failure sys.exit() prints its text to stderr and returns a non-zero code.
const char ReadScript[] = R"(
import struct, sys
from pymodbus.client import ModbusTcpClient
client = ModbusTcpClient(sys.argv[1], port=int(sys.argv[2]))
if not client.connect():
    sys.exit("no connection")
answer = client.read_holding_registers(1024, 2, slave=1)
if answer.isError():
    sys.exit("exception %s" % answer)
print(struct.unpack(">f", struct.pack(">HH", *answer.registers))[0])
client.close()
)";

} // namespace

class TestHmiMenuDevice : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    // Declared after the plugins it was started with, so it is also destroyed before them;
    // cleanup() keeps the same order.
    std::unique_ptr<RuntimeController> m_controller;

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        m_controller = startValuesController(*m_plugins, ValuesType);
        QVERIFY(m_controller);
        QCOMPARE(rntmCreateMap(0, 2), 0);
        // Puts the value at register 1024, the address the script reads.
        QCOMPARE(rntmSetMapEntry(0, 0, 1024, 1, LevelClass, 2, LevelIndex), 0);
        // Differs from the 12.5 entered later, so an edit that never arrives cannot pass.
        QCOMPARE(rntmSetFloat(1, LevelClass, LevelIndex, 50.0f), 0);
    }

    void cleanup()
    {
        // The tables are global and no MenuFixture object exists here, as the test uses just its
        // static setMenu().
        hmiMenuReset();
        hmiTextReset();
        m_controller.reset();
        m_plugins.reset();
    }

    void editedValueReadByModbusMaster()
    {
        HmiClient client;
        HmiDataClient data;
        // The controller runs in this very process, so its server name ends in the test's own
        // process id.
        client.connectToServer(QStringLiteral("HmiServer%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(client.isConnected());
        // Row 4 links to row 10, and row 11 behind it is the one value shown. Row 12 keeps the
        // type 10 default.
        MenuFixture::setMenu(20, {{0, 8, 0, 1, 0}, {4, 8, 0, 10, 4}, {10, 8, 0, 1, 10}, {11, 1, 1, LevelIndex, 11}});

        HmiTreeWidget tree(nullptr);
        tree.resize(320, 240);
        QVERIFY(tree.showRoot(4));
        QCOMPARE(tree.rowTexts(), QStringList{"T11\n\t" + tree.numberText(50.0f)});
        tree.listBox()->setCurrentRow(0);
        const QVariant item = tree.listBox()->currentValue();
        tree.slotItemClicked(item);
        auto *pad = tree.findChild<HmiNumPad *>();
        QVERIFY(pad);
        // Emits the pad's signal by name instead of pressing its keys. 12.5 is exact in binary, so
        // the texts compared later are not subject to rounding.
        QVERIFY(QMetaObject::invokeMethod(pad, "accepted", Q_ARG(QVariant, item), Q_ARG(QVariant, 12.5f)));
        QCOMPARE(tree.rowTexts(), QStringList{"T11\n\t" + tree.numberText(12.5f)});

        // Asks for the port really bound in place of 502, the standard Modbus port.
        const int port = m_controller->boundPort(502);
        QVERIFY(port > 0);
        QProcess peer;
        const bool ok = runPeer(peer, ZebTest::systemPython(),
                                {QStringLiteral("-c"), QString::fromLatin1(ReadScript), privateListenAddress(),
                                 QString::number(port)});
        // Includes stderr, so that the script's own message appears when the check fails.
        const QString out = QString::fromLatin1(peer.readAllStandardOutput() + peer.readAllStandardError());
        QVERIFY2(ok, qPrintable(out));
        QCOMPARE(out.trimmed(), QStringLiteral("12.5"));
    }
};

ZEB_TEST_CLASS(TestHmiMenuDevice)
#include "tst_hmimenudevice.moc"
