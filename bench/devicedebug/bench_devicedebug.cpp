// A debug tick with N, 5 N and 10 N probes (default N = 100) against a
// scripted device that holds the project's own digest: the debug model's
// share (the worker's polled values decoded, every fourth tick the device's
// state and digest read) and the link worker's share (its register reads of
// the debug map, timed at the device from the poll's first request to its
// last answer). Beside it a bare libmodbus client doing the same reads.
// Then an online cycle (the polled online map decoded into the rows, the
// trend and the session file) with M and 10 M rows, beside libmodbus reading
// the same registers. A figure that cannot be measured ends the bench with
// an error.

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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const int kTicks = 200;
// Worker polls timed per size: enough for a steady median.
const int kPolls = 20;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_devicedebug: %s\n", qPrintable(what));
    std::exit(1);
}

using Clock = std::chrono::steady_clock;

// The worker's polls of the debug map as the device sees them: a poll starts
// with the read at the map's first register and ends with the answer to
// the read that reaches its last one.
class PollTimes
{
public:
    void expect(int registers)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_registers = registers;
        m_polling = false;
        m_times.clear();
    }
    void request(int address, int count, Clock::time_point arrived)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_registers <= 0 || address < DeviceLayout::DebugArea
            || address >= DeviceLayout::DebugArea + m_registers)
            return;
        if (address == DeviceLayout::DebugArea) {
            m_polling = true;
            m_start = arrived;
        }
        if (m_polling && address + count >= DeviceLayout::DebugArea + m_registers) {
            m_polling = false;
            m_times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_start).count());
        }
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_times.size());
    }
    double median()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> times = m_times;
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    }

private:
    std::mutex m_mutex;
    int m_registers = 0;
    bool m_polling = false;
    Clock::time_point m_start;
    std::vector<double> m_times;
};

void serveDigest(ModbusRegisterDevice &device, const QByteArray &digest)
{
    for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
        device.setRegister(DeviceLayout::DigestRegister + i,
                           quint16(quint8(digest.at(2 * i)) << 8 | quint8(digest.at(2 * i + 1))));
}

struct Tick
{
    double decode = 0; // ms per tick in DebugModel::cycle
    double poll = 0;   // ms per worker poll of the debug map
    int registers = 0;
};

Tick debugTick(ModbusRegisterDevice &device, PollTimes &polls, const QString &address, int blocks)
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
    // The device runs this very project.
    serveDigest(device, model.deviceProject().digest());
    const int compared = model.compareDeviceHashValue(2, address, 502);
    if (compared != 0)
        fail(QStringLiteral("%1 debug blocks: the device's digest does not match (%2)").arg(blocks).arg(compared));
    DebugModel *debug = model.debugModel();
    if (debug->update(model.graphModel(), 2, address, 502) != 0)
        fail(QStringLiteral("%1 debug blocks: the debug map was not set up").arg(blocks));
    Tick tick;
    tick.registers = debug->debugRegisters();
    polls.expect(tick.registers);
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < kTicks; ++t) {
        const int result = debug->cycle();
        if (result != 0)
            fail(QStringLiteral("%1 debug blocks: tick %2 failed (%3)").arg(blocks).arg(t).arg(result));
    }
    tick.decode = timer.nsecsElapsed() / 1e6 / kTicks;
    QElapsedTimer wait;
    wait.start();
    while (polls.count() < kPolls && wait.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (polls.count() < kPolls)
        fail(QStringLiteral("%1 debug blocks: the worker polled the debug map %2 times in 30 s")
                 .arg(blocks)
                 .arg(polls.count()));
    tick.poll = polls.median();
    polls.expect(0);
    debug->clear();
    model.deviceSession()->waitForWorker();
    return tick;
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
        fail(QStringLiteral("%1 online rows: the online map was not set up").arg(rows));
    online->start(true);
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        if (online->cycle() != 0)
            fail(QStringLiteral("%1 online rows: cycle %2 failed").arg(rows).arg(tick));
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
        fail(QStringLiteral("libmodbus cannot connect"));
    uint16_t words[125];
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        for (int done = 0; done < 2 * rows; done += 125)
            if (modbus_read_registers(ctx, DeviceLayout::OnlineArea + done, qMin(125, 2 * rows - done), words) < 0)
                fail(QStringLiteral("libmodbus: the online map read failed"));
    }
    const double ms = timer.nsecsElapsed() / 1e6 / kTicks;
    modbus_close(ctx);
    modbus_free(ctx);
    return ms;
}

// The same tick by libmodbus: the debug map in reads of 125 registers, and
// every fourth tick the state and the digest.
double libmodbusTick(quint16 port, int registers)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx || modbus_connect(ctx) != 0)
        fail(QStringLiteral("libmodbus cannot connect"));
    uint16_t words[125];
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; tick < kTicks; ++tick) {
        for (int done = 0; done < registers; done += 125)
            if (modbus_read_registers(ctx, DeviceLayout::DebugArea + done, qMin(125, registers - done), words) < 0)
                fail(QStringLiteral("libmodbus: the debug map read failed"));
        if (tick % 4 == 0
            && (modbus_read_registers(ctx, DeviceLayout::StateRegister, 1, words) < 0
                || modbus_read_registers(ctx, DeviceLayout::DigestRegister, 8, words) < 0))
            fail(QStringLiteral("libmodbus: the device checks failed"));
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
    serveDigest(device, DeviceProject::empty().digest());
    for (int reg = DeviceLayout::DebugArea; reg < 4000; ++reg)
        device.setRegister(reg, quint16(reg));
    PollTimes polls;
    ModbusTestServer server(0, [&device, &polls](const QByteArray &request) {
        const Clock::time_point arrived = Clock::now();
        QList<QByteArray> answer = device(request);
        // Function 3: address and count after the MBAP header and the function.
        if (request.size() >= 12 && quint8(request.at(7)) == 3)
            polls.request(quint8(request.at(8)) << 8 | quint8(request.at(9)),
                          quint8(request.at(10)) << 8 | quint8(request.at(11)), arrived);
        return answer;
    });
    if (!server.isListening())
        fail(QStringLiteral("no Modbus server"));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    QTextStream out(stdout);
    out << "debug tick, ms per tick (" << kTicks << " ticks; worker: median of " << kPolls << " polls)\n";
    for (int blocks : {n, 5 * n, 10 * n}) {
        const Tick own = debugTick(device, polls, address, blocks);
        const double peer = libmodbusTick(server.port(), own.registers);
        out << QStringLiteral("N=%1 debug blocks (%2 registers): DebugModel::cycle %3 ms + worker reads %4 ms "
                              "= %5 ms, libmodbus reads and checks %6 ms\n")
                   .arg(blocks)
                   .arg(own.registers)
                   .arg(own.decode, 0, 'f', 3)
                   .arg(own.poll, 0, 'f', 3)
                   .arg(own.decode + own.poll, 0, 'f', 3)
                   .arg(peer, 0, 'f', 3);
        out.flush();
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
