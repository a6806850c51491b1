#include "blockengine.h"
#include "blockloader.h"
#include "blockmessage.h"
#include "fieldbusclient.h"
#include "fieldbussimruntime.h"
#include "fieldbussimulationdata.h"
#include "functionblocklibraries.h"
#include "mempool.h"
#include "runtimedata.h"
#include "runtimetestfolders.h"
#include "tableitemmodel.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Hands the engine's registration answers to the client as the
// controller's dispatch does: kinds 1 and 3 without a link, 2 with one.
void registerWithClient(void *client, void *instance, BlockRequest *request)
{
    if (request->length < 2)
        return;
    int position = 0;
    const int kind = msgGetShort(request->data, position);
    const int link = request->length >= 4 ? msgGetShort(request->data, position) : 0;
    if (kind < 1 || kind > 3)
        return;
    QMetaObject::invokeMethod(static_cast<FieldbusClient *>(client), "slotFieldbusRegisterModule",
                              Qt::QueuedConnection, Q_ARG(void *, instance), Q_ARG(int, kind),
                              Q_ARG(int, kind == 2 ? link : 0));
}

const BlockTypeEntry *typeOf(int number)
{
    const auto *header = static_cast<const BlockInstanceHeader *>(rntmInstance(number));
    return header ? blockFindType(rntmLibraries(), int(header->typeId)) : nullptr;
}

// The instance's last output: a module's slot, carrying its own number.
int slotOutput(int number)
{
    const BlockTypeEntry *type = typeOf(number);
    return type ? type->outputCount - 1 : -1;
}

} // namespace

// The client with the real PARVO and device blocks in the engine and the
// device's field server (FieldbusSimRuntime) in the same process: the
// tables show the modules, outputs reach their cells and cell inputs reach
// the blocks.
class TestFieldbusSimulation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folders.isValid());
        const QString bin = m_folders.root() + QLatin1String("/bin");
        QVERIFY(QDir().mkpath(bin + QLatin1String("/plugins")));
        // Copies: a plug-in resolves its own dependencies from where it lies.
        for (const char *name : {"BlocksParvoSystem", "BlocksDevice"})
            QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(QLatin1String(name)),
                                bin + QStringLiteral("/plugins/lib%1.so").arg(QLatin1String(name))));
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/../libHardware.so"), bin + QLatin1String("/libHardware.so")));
        QVERIFY(writeTestFile(bin + QLatin1String("/ZEB.conf"), "[FieldServer]\nParameter=yes\n"));
        m_libraries = std::make_unique<FunctionblockLibraries>();
        QCOMPARE(m_libraries->load(QStringLiteral("BlocksParvoSystem")), 0);
        QCOMPARE(m_libraries->load(QStringLiteral("BlocksDevice")), 0);
        memPoolInit(nullptr, 0);
        rntmSetTestInstanceSize(m_libraries->maxInstanceSize());
        rntmInit();
        rntmSetLibraryAddresses();
    }

    void cleanupTestCase()
    {
        m_libraries.reset();
        rntmLibraries() = BlockLibraryRegistry();
        rntmReset();
        memPoolInit(nullptr, 0);
    }

    void tablesAndValues()
    {
        // 1 Ethernet coupler → 2 eight digital inputs → 3 four analog
        // outputs (output 1 fed by the coupler's slot, 1.0); 4 a digital
        // card of slot A.
        const int types[] = {9005, 9010, 9020, 9108};
        QCOMPARE(rntmSetCapacity(4), 0);
        for (int type : types)
            QCOMPARE(rntmAddInstance(type), 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        // (The engine counts instances from 0 here.)
        QCOMPARE(rntmConnect(1, 0, 0, slotOutput(1)), 0);
        QCOMPARE(rntmConnect(2, 0, 1, slotOutput(2)), 0);
        QCOMPARE(rntmConnect(2, 1, 0, slotOutput(1)), 0);
        rntmInitAll();

        FieldbusSimRuntime simulation;
        simulation.start();
        QSignalSpy configured(&simulation, &FieldbusSimRuntime::configChanged);
        RuntimeData data;
        auto *client = new FieldbusClient; // deletes itself with its thread
        client->setRuntimeData(&data);
        client->start();
        QCOMPARE(client->waitConfirm(5000), 0);
        rntmRegisterAll(client, &registerWithClient);
        QMetaObject::invokeMethod(client, "slotFieldbusConfig", Qt::QueuedConnection);
        QVERIFY(configured.wait(5000));

        // The station's three modules side by side; the card on the board.
        TableItemModel *fieldbus = simulation.fieldbusTable();
        QStringList headers;
        for (int c = 0; c < fieldbus->columnCount(); ++c)
            headers << fieldbus->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers.size(), 3);
        QVERIFY2(headers.at(0).contains(QLatin1String("ZK4402")) && headers.at(1).contains(QLatin1String("ZK4410"))
                     && headers.at(2).contains(QLatin1String("ZK4425")),
                 qPrintable(headers.join(QLatin1Char(','))));
        TableItemModel *board = simulation.boardTable();
        QCOMPARE(board->rowCount(), 7); // title and six channels
        QVERIFY(board->index(0, 0).data().toString().contains(QLatin1Char('A')));

        // The analog output 1 (the coupler's slot, 1.0) reaches its cell.
        QTRY_COMPARE_WITH_TIMEOUT(fieldbus->index(0, 2).data(Qt::DisplayRole).toDouble(), 1.0, 5000);

        // Digital input 1 set in its cell reaches the module's output.
        const QModelIndex input = fieldbus->index(0, 1);
        QVERIFY(fieldbus->flags(input) & Qt::ItemIsEditable);
        QVERIFY(fieldbus->setData(input, true, Qt::EditRole));
        const BlockTypeEntry *type = typeOf(2);
        QVERIFY(type && type->outputCount > 0);
        const auto *bytes = static_cast<const unsigned char *>(rntmInstance(2));
        auto digitalInput = [&] {
            int value = -1;
            if (data.tryLockEngine()) {
                value = bytes[type->outputs[0].offset];
                data.unlockEngine();
            }
            return value;
        };
        QTRY_COMPARE_WITH_TIMEOUT(digitalInput(), 1, 5000);

        client->requestConfirm();
        client->requestClear();
        QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
        QCOMPARE(client->waitConfirm(5000), 0);
        QSignalSpy finished(client, &QObject::destroyed);
        QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
        QVERIFY(finished.wait(5000));
    }

private:
    RuntimeTestFolders m_folders;
    std::unique_ptr<FunctionblockLibraries> m_libraries;
};

ZEB_TEST_CLASS(TestFieldbusSimulation)
#include "tst_fieldbussimulation.moc"
