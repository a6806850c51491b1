// A debug tick (the worker's polled values decoded, every fourth tick the
// device's state and digest read) with N and 10 N probes, against a
// scripted device; beside it a bare libmodbus client doing the same reads.

#include "background.h"
#include "debugmodel.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "deviceproject.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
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
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    Background::setTimeScale(0.05);
    ModbusRegisterDevice device;
    device.setRegister(DeviceLayout::StateRegister, 0);
    const QByteArray digest = DeviceProject::empty().digest();
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
    for (int reg = DeviceLayout::DebugArea; reg < DeviceLayout::OnlineArea; ++reg)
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
    return 0;
}
