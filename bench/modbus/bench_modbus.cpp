// Round trips per second of "read 10 holding registers": our TCP client and
// libmodbus's client against the same libmodbus server, in one run.
#include "modbus2tcpclient.h"
#include "modbustestserver.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int Registers = 10;

std::unique_ptr<ModbusTestServer> g_server;
// The library may call a benchmark function several times while it settles the number of
// iterations. Each call overwrites its rate, so main() prints that of the last one.
double g_ourRate = 0;
double g_libmodbusRate = 0;

// Completed round trips over wall time: 5000 in 2 s give 2500. Returns 0 if the clock has not
// advanced.
double perSecond(std::int64_t count, std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() > 0 ? double(count) / took.count() : 0;
}

void Modbus2TcpClientReadHolding(benchmark::State &state)
{
    Modbus2TcpClient client;
    if (!client.connectToDevice(g_server->address(), 2000)) {
        state.SkipWithError("no connection");
        return;
    }
    Modbus2Data data;
    std::int64_t done = 0;
    // The clock starts after the connection is made, so the rate covers the reads alone.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A full answer is 20 bytes, two per register; any other size counts as a failure.
        if (!client.read(1, 0, Registers, data, 1000) || data.size() != 2 * Registers) {
            state.SkipWithError("read failed");
            // SkipWithError() does not leave the loop by itself. done then holds only the reads
            // that succeeded.
            break;
        }
        ++done;
    }
    g_ourRate = perSecond(done, start);
    state.SetItemsProcessed(done);
    client.disconnectFromDevice();
}

void LibmodbusReadHolding(benchmark::State &state)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", g_server->port());
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("no connection");
        // A context whose connect failed must still be freed; it is null only if it could not be
        // created.
        if (ctx)
            modbus_free(ctx);
        return;
    }
    uint16_t registers[Registers];
    std::int64_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // libmodbus returns the number of registers read, or -1 on failure.
        if (modbus_read_registers(ctx, 0, Registers, registers) != Registers) {
            state.SkipWithError("read failed");
            break;
        }
        ++done;
    }
    g_libmodbusRate = perSecond(done, start);
    state.SetItemsProcessed(done);
    // modbus_free() does not close the socket, so the close comes first.
    modbus_close(ctx);
    modbus_free(ctx);
}

// Wall time, because the client spends much of a round trip waiting on the socket, which CPU time
// would leave out.
BENCHMARK(Modbus2TcpClientReadHolding)->UseRealTime()->MinTime(2.0);
BENCHMARK(LibmodbusReadHolding)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_server.reset(new ModbusTestServer);
    if (!g_server->isListening()) {
        std::fprintf(stderr, "the libmodbus server could not listen\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The server goes while app still exists; left to the global's destructor, it would outlive
    // it.
    g_server.reset();

    std::printf("Modbus2TcpClient: %.0f round trips/s\n", g_ourRate);
    std::printf("libmodbus client: %.0f round trips/s\n", g_libmodbusRate);
    // The rate stays 0 if the libmodbus client never connected, and there is no ratio then.
    if (g_libmodbusRate > 0)
        std::printf("ratio: %.2f (aim: 0.80 or better)\n", g_ourRate / g_libmodbusRate);
    return 0;
}
