// Requests per second: FC 3 of 10 and 125 registers and FC 16 of 10, with 1
// and 4 libmodbus client connections, against Modbus2TcpServer (a thread of
// its own, a handler serving 1000 registers from an array) and against a
// libmodbus select server with the same registers, in one run. Each case runs
// N and 10 N requests per connection, so a cost that grows with the run
// shows as a falling rate. The older family's TCP server (its own thread,
// direct mode, the same registers) runs in the same cases beside them.
#include "modbus2data.h"
#include "modbus2serverhandler.h"
#include "modbus2tcpserver.h"
#include "modbusdata.h"
#include "modbustcpserver.h"
#include "modbusselectserver.h"

#include <QCoreApplication>
#include <QThread>

#include <modbus/modbus.h>

#include <pthread.h>
#include <sys/select.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int Registers = 1000;

// CPU seconds a thread has used so far: on a shared machine the serving
// thread's CPU time per request varies far less than requests per second.
double cpuSeconds(pthread_t thread)
{
    clockid_t clock;
    timespec now {};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class ArrayHandler : public Modbus2ServerHandler
{
public:
    int read(int address, int count, Modbus2Data &response, const Modbus2Context &) override
    {
        if (address + count > Registers)
            return 1;
        for (int i = 0; i < count; ++i)
            response.addShort(m_registers[address + i]);
        return 0;
    }
    int write(int address, Modbus2Data &data, const Modbus2Context &) override
    {
        const int count = data.size() / 2;
        if (address + count > Registers)
            return 1;
        for (int i = 0; i < count; ++i)
            m_registers[address + i] = quint16(data.getShort());
        return 0;
    }

private:
    quint16 m_registers[Registers] = {};
};

// The same registers behind the older family's handlers.
class OlderArrayServer : public ModbusTcpServer
{
public:
    int slotRequestRead(int address, int count, ModbusData &answer) override
    {
        if (address + count > Registers)
            return 2;
        for (int i = 0; i < count; ++i)
            answer.addShort(m_registers[address + i]);
        return 0;
    }
    int slotRequestWrite(int address, ModbusData &data) override
    {
        const int count = data.size() / 2;
        if (address + count > Registers)
            return 2;
        for (int i = 0; i < count; ++i)
            m_registers[address + i] = quint16(data.getShort());
        return 0;
    }

private:
    quint16 m_registers[Registers] = {};
};

enum Kind { Read10, Read125, Write10 };

struct Result
{
    double perSecond = 0;
    double cpuMicroseconds = 0; // of the serving thread, per request
};

// Requests per second of `connections` clients doing `count` requests each,
// and the serving thread's CPU time per request.
Result run(int port, pthread_t server, Kind kind, int connections, int count)
{
    const double cpuStart = cpuSeconds(server);
    std::atomic<long> failed {0};
    std::vector<std::thread> clients;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
            if (!ctx || modbus_connect(ctx) != 0) {
                failed += count;
                if (ctx)
                    modbus_free(ctx);
                return;
            }
            uint16_t registers[125] = {};
            for (int i = 0; i < count; ++i) {
                const int address = 1 + 125 * c;
                int rc = 0;
                switch (kind) {
                case Read10: rc = modbus_read_registers(ctx, address, 10, registers) == 10; break;
                case Read125: rc = modbus_read_registers(ctx, address, 125, registers) == 125; break;
                case Write10: rc = modbus_write_registers(ctx, address, 10, registers) == 10; break;
                }
                if (!rc)
                    ++failed;
            }
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    for (std::thread &t : clients)
        t.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = cpuSeconds(server) - cpuStart;
    if (failed)
        std::fprintf(stderr, "%ld requests failed\n", long(failed));
    const double requests = double(connections) * count;
    return {requests / took.count(), cpu * 1e6 / requests};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;

    QThread serverThread;
    serverThread.start();
    ArrayHandler handler;
    Modbus2TcpServer *server = nullptr;
    // The server lives and serves in its own thread.
    std::atomic<int> ourPort {0};
    pthread_t ourThread {};
    QObject context;
    context.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new Modbus2TcpServer;
            server->addHandler(&handler);
            server->listen(QHostAddress::LocalHost, 0);
            ourPort = server->serverPort();
            ourThread = pthread_self();
        },
        Qt::BlockingQueuedConnection);
    SelectServer reference;
    OlderArrayServer older;
    if (!older.listen(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "the older server did not listen\n");
        return 1;
    }
    pthread_t olderThread {};
    QMetaObject::invokeMethod(&older, [&] { olderThread = pthread_self(); }, Qt::BlockingQueuedConnection);
    const int olderPort = older.serverPort();

    // Connections, caches and clock rates warmed up for both, so that the
    // first case does not charge the start to the server measured first.
    for (int round = 0; round < 2; ++round) {
        run(ourPort, ourThread, Read10, 4, 500);
        run(reference.port(), reference.thread(), Read10, 4, 500);
        run(olderPort, olderThread, Read10, 4, 500);
    }

    const char *names[] = {"FC 3 x 10", "FC 3 x 125", "FC 16 x 10"};
    std::printf("%-11s %5s %7s %10s %12s %6s %9s %9s %6s %9s %6s %9s %6s\n", "case", "conns", "req", "ours/s",
                "libmodbus/s", "ratio", "ours us", "lib us", "ratio", "older/s", "ratio", "older us", "ratio");
    for (Kind kind : {Read10, Read125, Write10}) {
        for (int connections : {1, 4}) {
            for (int count : {n, 10 * n}) {
                const Result ours = run(ourPort, ourThread, kind, connections, count);
                const Result theirs = run(reference.port(), reference.thread(), kind, connections, count);
                const Result old = run(olderPort, olderThread, kind, connections, count);
                std::printf("%-11s %5d %7d %10.0f %12.0f %6.2f %9.2f %9.2f %6.2f %9.0f %6.2f %9.2f %6.2f\n", names[kind],
                            connections, count, ours.perSecond, theirs.perSecond,
                            theirs.perSecond > 0 ? ours.perSecond / theirs.perSecond : 0.0, ours.cpuMicroseconds,
                            theirs.cpuMicroseconds,
                            ours.cpuMicroseconds > 0 ? theirs.cpuMicroseconds / ours.cpuMicroseconds : 0.0,
                            old.perSecond, theirs.perSecond > 0 ? old.perSecond / theirs.perSecond : 0.0,
                            old.cpuMicroseconds,
                            old.cpuMicroseconds > 0 ? theirs.cpuMicroseconds / old.cpuMicroseconds : 0.0);
            }
        }
    }
    std::printf("aim: ratio 1.0 or better in every case (requests/s: ours / libmodbus and older / libmodbus;\n"
                "server CPU per request: libmodbus / ours and libmodbus / older)\n");

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
