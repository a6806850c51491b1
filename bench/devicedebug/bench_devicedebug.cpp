// A debug tick (the worker's polled values decoded, every fourth tick the
// device's state and digest read) with N and 10 N probes, against a
// scripted device; beside it a bare libmodbus client doing the same reads.
// Then an online cycle (the polled online map decoded into the rows, the
// trend and the session file) with M and 10 M rows, beside libmodbus reading
// the same registers.

#include "background.h"
#include "debugmodel.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "devicesession.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <modbus/modbus.h>

#include <cstdio>

namespace {

const int kTicks = 200;

double debugTick(const QString &address, int blocks)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    for (int i = 0; i < blocks; ++i) {
        auto block = new GraphModelBlock;
        block->uuid = QUuid::createUuid();
        block->type = 951;
        block->parent = model.rootBlock();
        block->sequence = i + 1;
        model.rootBlock()->addBlock(block);
    }
    DebugModel *debug = model.debugModel();
    if (model.compareDeviceHashValue(2, address, 502) != 0
        || debug->update(model.graphModel(), 2, address, 502) != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        if (debug->cycle() != 0)
            return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6 / kTicks;
    debug->clear();
    return ms;
}

double onlineCycle(const QString &address, int rows)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    OnlineModel *online = model.onlineModel();
    for (int i = 0; i < rows; ++i) {
        GraphModelBlock *block = addTestBlock(model, model.rootBlock(), 135, "c");
        block->sequence = i + 1;
        online->addRecord(block->uuid.toString() + QStringLiteral(";p#value"), QString::number(i));
    }
    if (online->update(model.graphModel(), 2, address, 502) != 0)
        return -1;
    online->start(true);
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        if (online->cycle() != 0)
            return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6 / kTicks;
    online->start(false);
    // Without debugging nobody else lets the worker go; the peer below
    // needs the server to itself.
    DeviceLink::globalInstance()->disconnectFromDeviceBackground();
    model.deviceSession()->waitForWorker();
    return ms;
}

double libmodbusOnline(quint16 port, int rows)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx || modbus_connect(ctx) != 0)
        return -1;
    uint16_t words[125];
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        for (int done = 0; done < 2 * rows; done += 125)
            modbus_read_registers(ctx, DeviceLayout::OnlineArea + done, qMin(125, 2 * rows - done), words);
    }
    const double ms = timer.nsecsElapsed() / 1e6 / kTicks;
    modbus_close(ctx);
    modbus_free(ctx);
    return ms;
}

double libmodbusTick(quint16 port)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx || modbus_connect(ctx) != 0)
        return -1;
    uint16_t words[8];
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        if (tick % 4 == 0) {
            modbus_read_registers(ctx, DeviceLayout::StateRegister, 1, words);
            modbus_read_registers(ctx, DeviceLayout::DigestRegister, 8, words);
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6 / kTicks;
    modbus_close(ctx);
    modbus_free(ctx);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // The link's dialogs need a GUI application, no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // bench_devicedebug [N debug blocks] [M online rows]
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    Background::setTimeScale(0.05);
    ModbusRegisterDevice device;
    device.setRegister(DeviceLayout::StateRegister, 0);
    const QByteArray digest = DeviceProject::empty().digest();
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
    for (int reg = DeviceLayout::DebugArea; reg < 4000; ++reg)
        device.setRegister(reg, quint16(reg));
    ModbusTestServer server(0, [&device](const QByteArray &request) { return device(request); });
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    QTextStream out(stdout);
    out << "debug tick, ms per tick (" << kTicks << " ticks)\n";
    for (int blocks : {n, 10 * n}) {
        const double own = debugTick(address, blocks);
        const double peer = libmodbusTick(server.port());
        out << QStringLiteral("N=%1 debug blocks: DebugModel::cycle %2 ms, libmodbus device checks %3 ms\n")
                   .arg(blocks)
                   .arg(own, 0, 'f', 3)
                   .arg(peer, 0, 'f', 3);
    }
    out << "aim: under 10 ms per tick; the debug map holds 1024 entries, so 10 N is capped there\n";
    // The online map takes 464 rows: M = 40 keeps 10 M inside it.
    const int m = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 40;
    out << "online cycle, ms per cycle (" << kTicks << " cycles)\n";
    for (int rows : {m, 10 * m}) {
        const double own = onlineCycle(address, qMin(rows, int(DeviceLayout::OnlineFloatCapacity)));
        const double peer = libmodbusOnline(server.port(), qMin(rows, int(DeviceLayout::OnlineFloatCapacity)));
        out << QStringLiteral("M=%1 online rows: OnlineModel::cycle %2 ms, libmodbus reading the map %3 ms\n")
                   .arg(rows)
                   .arg(own, 0, 'f', 3)
                   .arg(peer, 0, 'f', 3);
    }
    out << "aim: under 10 ms per cycle\n";
    return 0;
}
