// What the Modbus master blocks cost.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of M_AREAD32 with eight values, M_DREAD in bit mode, M_AWRITE16
// and M_DWRITE_2, and per init (records and list built) of each; then Google
// Benchmark over one cycle of 1,000 master data blocks (the nine types in
// turn) and of 2,000 (10,000 would exceed the 2 MiB memory pool), and of
// 1,000 of each counted type, beside one libmodbus read of 8 holding
// registers on loopback, in the same run. Aim: at most 300 ns per data
// block per cycle.
//
// The blocks run as after a transaction party's round: every list entry
// succeeded (status 0); the inputs of the writers move every cycle, so they
// hand over new cells and set write requests.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"
#include "commmaster.h"

#include <modbus/modbus.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Counted = 1000;
constexpr int Ainpb = 901;
constexpr int Dinpb = 902;
const int dataTypes[] = {201, 202, 203, 205, 206, 207, 208, 209, 210};
const int countedTypes[] = {201, 203, 206, 210};

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksVar.so", ZEB_PLUGIN_DIR "/libBlocksComm.so"}, 100);
    return *r;
}

void layout(const std::vector<int> &types) { runtime().layout(types); }

void connect(int dst, int input, int src, int output) { runtime().connect(dst, input, src, output); }

template <typename T>
void setParameter(int number, int index, T value)
{
    BenchRuntime &r = runtime();
    const BlockValueDescriptor &d = r.types[std::size_t(number)]->parameters[index];
    std::memcpy(r.instances[std::size_t(number)] + d.offset, &value, sizeof value);
}

// Parameter indexes of value n's code and address (in the library's order).
int codeParameter(int type, int n)
{
    switch (type) {
    case 201: return 3 + 5 * n;
    case 202: return 3 + 6 * n;
    case 203: return 6 + 4 * n;
    case 205: return 2 * n;
    case 206: return 3 * n;
    case 207: return 3 + 2 * n;
    case 208: return 2 + 2 * n;
    case 209: return 2 + 3 * n;
    default: return 4 + 2 * n; // 210
    }
}

// Every value configured: reads in one run, writes one record each; the
// bit blocks in bit mode; the triggered writers StaticHigh, trigger open.
void configure(int number)
{
    const int type = runtime().types[std::size_t(number)]->typeId;
    const bool bits = type == 203 || type == 207 || type == 210;
    const int code = type <= 202 ? 3 : type == 203 ? 1 : type == 205 || type == 208 ? 16 : bits ? 5 : 6;
    const int step = type == 201 || type == 205 || type == 208 ? 2 : 1;
    for (int n = 0; n < (bits ? 16 : 8); ++n) {
        setParameter<std::int16_t>(number, codeParameter(type, n), std::int16_t(code));
        setParameter<float>(number, codeParameter(type, n) + 1, float(step * n));
    }
    if (bits)
        setParameter<std::int16_t>(number, type == 207 ? 0 : 1, 0);
}

// Value inputs: floats from instance 1 (AINPB), bits from 2 (DINPB).
void connectInputs(int number)
{
    BenchRuntime &r = runtime();
    const BlockTypeEntry &e = *r.types[std::size_t(number)];
    for (int i = 0; i < e.inputCount; ++i) {
        const bool isFloat = blockValueType(e.inputs[i].flags) == BlockTypeFloat;
        const bool isSlot = i == (e.typeId == 207 ? 16 : e.typeId == 210 ? 17 : e.typeId == 208 || e.typeId == 209 ? 1 : 0);
        const bool isTrigger = (e.typeId == 208 || e.typeId == 209) ? i == 0 : e.typeId == 210 && i == 16;
        if (isSlot || isTrigger || e.typeId <= 203)
            continue;
        connect(number, i, isFloat ? 1 : 2, 0);
    }
}

// What a party's round leaves: every entry succeeded, run code 2.
void afterRound(int number)
{
    BenchRuntime &r = runtime();
    char *b = r.instances[std::size_t(number)];
    BlockRequest request{};
    request.kind = BlockRequestConfigure;
    r.types[std::size_t(number)]->request(b, &request);
    std::uint32_t list = 0;
    for (int i = 0; i < 4; ++i)
        list = list << 8 | std::uint8_t(request.data[i]);
    for (std::uint32_t at = list;; at += 4) {
        std::uint32_t entry;
        std::memcpy(&entry, b + at, 4);
        if (!entry)
            break;
        BlockTransactionRecord &rec = *masterRecordAt(b, entry);
        masterSetWriteRequest(rec, 0);
        masterSetStatus(rec, 0);
    }
    const int type = r.types[std::size_t(number)]->typeId;
    if (type >= 208) {
        BlockRequest run{};
        run.kind = BlockRequestStatus;
        run.data[1] = 2;
        r.types[std::size_t(number)]->request(b, &run);
    }
}


// 1 AINPB, 2 DINPB, then the data blocks; initialised and after one round.
std::vector<int> layoutData(const std::vector<int> &types)
{
    std::vector<int> all{Ainpb, Dinpb};
    all.insert(all.end(), types.begin(), types.end());
    layout(all);
    BenchRuntime &r = runtime();
    std::vector<int> numbers;
    for (int n = 3; n < int(all.size()) + 1; ++n) {
        configure(n);
        connectInputs(n);
        r.types[std::size_t(n)]->init(r.instances[std::size_t(n)]);
        afterRound(n);
        numbers.push_back(n);
    }
    return numbers;
}

// The writers' inputs move: AINPB's float and DINPB's byte.
void move(int i)
{
    BenchRuntime &r = runtime();
    const float y = float(i % 97) * 1.5f;
    std::memcpy(blockOutputCell(r.instances[1], *r.types[1], 0), &y, 4);
    *static_cast<char *>(blockOutputCell(r.instances[2], *r.types[2], 0)) = char(i & 1);
}

void cycleAll(const std::vector<int> &numbers)
{
    BenchRuntime &r = runtime();
    for (int n : numbers)
        r.types[std::size_t(n)]->cycle(r.instances[std::size_t(n)]);
}

void BM_MasterCycle(benchmark::State &state)
{
    std::vector<int> types;
    for (int i = 0; i < state.range(0); ++i)
        types.push_back(dataTypes[i % 9]);
    const std::vector<int> numbers = layoutData(types);
    int i = 0;
    for (auto _ : state) {
        move(++i);
        cycleAll(numbers);
    }
    setPerItem(state, numbers.size());
}

void BM_TypeCycle(benchmark::State &state)
{
    const std::vector<int> numbers = layoutData(std::vector<int>(std::size_t(state.range(1)), int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        move(++i);
        cycleAll(numbers);
    }
    setPerItem(state, numbers.size());
}

// ---- the peer: a libmodbus read of 8 holding registers on loopback ----

class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_mapping = modbus_mapping_new(0, 0, 100, 0);
        m_ctx = modbus_new_tcp("127.0.0.1", 0);
        m_listen = m_ctx ? modbus_tcp_listen(m_ctx, 1) : -1;
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (m_listen >= 0 && ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
        modbus_free(m_ctx);
        modbus_mapping_free(m_mapping);
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        int client = -1;
        while (!m_stop) {
            pollfd fd{client >= 0 ? client : m_listen, POLLIN, 0};
            if (m_listen < 0 || ::poll(&fd, 1, 50) <= 0)
                continue;
            if (client < 0) {
                client = ::accept(m_listen, nullptr, nullptr);
                continue;
            }
            modbus_set_socket(m_ctx, client);
            const int rc = modbus_receive(m_ctx, query);
            if (rc <= 0) {
                ::close(client);
                client = -1;
                continue;
            }
            modbus_reply(m_ctx, query, rc, m_mapping);
        }
        if (client >= 0)
            ::close(client);
        modbus_set_socket(m_ctx, -1);
    }

    modbus_t *m_ctx = nullptr;
    modbus_mapping_t *m_mapping = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_LibmodbusRead8(benchmark::State &state)
{
    LoopbackServer server;
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.port());
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("no connection");
        if (ctx)
            modbus_free(ctx);
        return;
    }
    std::uint16_t registers[8];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, 8, registers) != 8) {
            state.SkipWithError("read failed");
            break;
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

BENCHMARK(BM_MasterCycle)->ArgName("blocks")->Arg(1000)->Arg(2000); // 10,000 exceed the 2 MiB pool
BENCHMARK(BM_TypeCycle)->ArgNames({"type", "blocks"})->Args({201, 1000})->Args({203, 1000})->Args({206, 1000})
    ->Args({210, 1000});
BENCHMARK(BM_LibmodbusRead8)->UseRealTime();

// ---- callgrind ----

int countedRun()
{
    BenchRuntime &r = runtime();
    for (int type : countedTypes) {
        layoutData({type});
        const BlockTypeEntry *e = r.types[3];
        void *instance = r.instances[3];
        callgrindCount(Counted, [&](int i) {
            move(i);
            e->cycle(instance);
        });
    }
    for (int type : countedTypes) {
        layoutData({type});
        const BlockTypeEntry *e = r.types[3];
        void *instance = r.instances[3];
        callgrindCount(Counted, [&](int) { e->init(instance); });
    }
    return 0;
}

void printInstructionCounts(const char *self)
{
    const std::size_t types = std::size(countedTypes);
    const std::vector<qlonglong> totals = callgrindTotals(self, int(2 * types));
    if (totals.empty())
        return;
    std::size_t i = 0;
    for (const char *what : {"instructions per cycle", "instructions per init"}) {
        for (int type : countedTypes) {
            const qlonglong total = totals[i++];
            std::printf("callgrind type %3d %7.1f %s\n", type, total < 0 ? -1.0 : double(total) / Counted, what);
        }
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts,
                                  [] { std::printf("aim: at most 300 ns per data block per cycle\n"); });
}
