// Requests per second: FC 3 of 10 and 125 registers and FC 16 of 10, with 1
// and 4 libmodbus client connections, against Modbus2TcpServer (a thread of
// its own, a handler serving 1000 registers from an array) and against a
// libmodbus select server with the same registers, in one run. Each case runs
// N and 10 N requests per connection, so a cost that grows with the run
// shows as a falling rate. The older family's TCP server (its own thread,
// direct mode, the same registers) runs in the same cases beside them.
//
// The servers take turns within a case: each keeps its connections for the
// whole case and serves a tenth of the requests per turn, in a rotating
// order, so that a machine whose load changes from second to second charges
// the change to all three alike.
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
#include <condition_variable>
#include <memory>
#include <mutex>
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

// The handler appends the registers read in one step, as libmodbus's
// mapping does: the bench compares the servers, not ways of appending. (The
// older family's buffer has no such step: its handler appends word by word.)
void appendRegisters(Modbus2Data &answer, const quint16 *registers, int count)
{
    const int at = answer.size();
    answer.resize(at + 2 * count);
    char *bytes = answer.data() + at;
    for (int i = 0; i < count; ++i) {
        bytes[2 * i] = char(registers[i] >> 8);
        bytes[2 * i + 1] = char(registers[i]);
    }
}

class ArrayHandler : public Modbus2ServerHandler
{
public:
    int read(int address, int count, Modbus2Data &response, const Modbus2Context &) override
    {
        if (address + count > Registers)
            return 1;
        appendRegisters(response, m_registers + address, count);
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

// `connections` libmodbus clients of one server, each in a thread of its
// own and connected for the life of the object; run() lets each do `count`
// requests at once and times them.
class Clients
{
public:
    Clients(int port, int connections)
    {
        for (int c = 0; c < connections; ++c)
            m_threads.emplace_back([this, port, c] { work(port, c); });
    }
    ~Clients()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    // Seconds until every connection has done its requests.
    double run(Kind kind, int count)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_kind = kind;
            m_count = count;
            m_done = 0;
            ++m_round;
        }
        m_wake.notify_all();
        std::unique_lock<std::mutex> lock(m_lock);
        m_finished.wait(lock, [this] { return m_done == int(m_threads.size()); });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return took.count();
    }
    long failed() const { return m_failed; }

private:
    void work(int port, int c)
    {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
        const bool connected = ctx && modbus_connect(ctx) == 0;
        uint16_t registers[125] = {};
        const int address = 1 + 125 * c;
        int seen = 0;
        for (;;) {
            Kind kind;
            int count;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
                if (m_stop)
                    break;
                seen = m_round;
                kind = m_kind;
                count = m_count;
            }
            for (int i = 0; i < count; ++i) {
                int rc = 0;
                if (connected) {
                    switch (kind) {
                    case Read10: rc = modbus_read_registers(ctx, address, 10, registers) == 10; break;
                    case Read125: rc = modbus_read_registers(ctx, address, 125, registers) == 125; break;
                    case Write10: rc = modbus_write_registers(ctx, address, 10, registers) == 10; break;
                    }
                }
                if (!rc)
                    ++m_failed;
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_done;
            }
            m_finished.notify_one();
        }
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    bool m_stop = false;
    int m_round = 0;
    Kind m_kind = Read10;
    int m_count = 0;
    int m_done = 0;
    std::atomic<long> m_failed {0};
};

struct Server
{
    int port;
    pthread_t thread;
};

constexpr int Turns = 10;

// The servers' results for `connections` clients doing `count` requests
// each, the servers taking turns.
std::vector<Result> run(const std::vector<Server> &servers, Kind kind, int connections, int count)
{
    std::vector<std::unique_ptr<Clients>> clients;
    for (const Server &server : servers)
        clients.push_back(std::make_unique<Clients>(server.port, connections));
    std::vector<double> seconds(servers.size()), cpu(servers.size());
    for (int turn = 0; turn < Turns; ++turn) {
        const int share = count / Turns + (turn < count % Turns ? 1 : 0);
        for (size_t k = 0; k < servers.size(); ++k) {
            const size_t i = (k + size_t(turn)) % servers.size();
            const double cpuStart = cpuSeconds(servers[i].thread);
            seconds[i] += clients[i]->run(kind, share);
            cpu[i] += cpuSeconds(servers[i].thread) - cpuStart;
        }
    }
    std::vector<Result> results;
    const double requests = double(connections) * count;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (clients[i]->failed())
            std::fprintf(stderr, "%ld requests failed\n", clients[i]->failed());
        results.push_back({requests / seconds[i], cpu[i] * 1e6 / requests});
    }
    return results;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;

    // Named for profiles (perf report --comm).
    QThread serverThread;
    serverThread.setObjectName(QStringLiteral("Modbus2Tcp"));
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
    pthread_setname_np(reference.thread(), "libmodbus");
    OlderArrayServer older;
    if (!older.listen(QStringLiteral("127.0.0.1"), 0)) {
        std::fprintf(stderr, "the older server did not listen\n");
        return 1;
    }
    pthread_t olderThread {};
    QMetaObject::invokeMethod(&older, [&] { olderThread = pthread_self(); }, Qt::BlockingQueuedConnection);
    const int olderPort = older.serverPort();

    const std::vector<Server> servers{{ourPort, ourThread}, {reference.port(), reference.thread()},
                                      {olderPort, olderThread}};
    // Connections, caches and clock rates warmed up for all, so that the
    // first case does not charge the start to the server measured first.
    for (int round = 0; round < 2; ++round)
        run(servers, Read10, 4, 500);

    const char *names[] = {"FC 3 x 10", "FC 3 x 125", "FC 16 x 10"};
    std::printf("%-11s %5s %7s %10s %12s %6s %9s %9s %6s %9s %6s %9s %6s\n", "case", "conns", "req", "ours/s",
                "libmodbus/s", "ratio", "ours us", "lib us", "ratio", "older/s", "ratio", "older us", "ratio");
    for (Kind kind : {Read10, Read125, Write10}) {
        for (int connections : {1, 4}) {
            for (int count : {n, 10 * n}) {
                const std::vector<Result> r = run(servers, kind, connections, count);
                const Result &ours = r[0], &theirs = r[1], &old = r[2];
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
