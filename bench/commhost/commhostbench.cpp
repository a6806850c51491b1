// What CommHost's cycle costs: readStatus plus readInputs for PORT_PB ports
// with 40 chained data blocks each (AREAD32 and AWRITE32 in turn), with a
// card server client on a connected local socket and without the card,
// at N = 1 and 10 N = 10 ports. The peer, in the same run: the bytes a
// port's cycle sends, written to a connected QLocalSocket as the client
// frames them. callgrind counts the instructions of one port's cycle.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockmessage.h"
#include "callgrindrun.h"
#include "commhost.h"
#include "csclient.h"
#include "hardware.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace {

constexpr int Counted = 200;
constexpr int Members = 40;
constexpr int PortPb = 9201, Aread32 = 191, Awrite32 = 195;

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime(
        {ZEB_PLUGIN_DIR "/libBlocksYfmComm.so", ZEB_PLUGIN_DIR "/libBlocksComm.so"}, 100);
    return *r;
}

ObjectCreatorFunction creator()
{
    static ObjectCreatorFunction f = [] {
        void *library = dlopen(ZEB_PLUGIN_DIR "/libCommHost.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        return reinterpret_cast<ObjectCreatorFunction>(dlsym(library, "objectCreator"));
    }();
    return f;
}

struct Station {
    std::unique_ptr<CommHost> host;
    QLocalServer server;
    QLocalSocket *peer = nullptr;
};

// `ports` ports with their chains, loaded into a new CommHost; with a card,
// its client connected to a server of our own that has sent the status and
// an input entry for every AWRITE32.
std::unique_ptr<Station> station(int ports, bool card)
{
    hwSimReset();
    if (card)
        hwSimSetCard(4, 8, 44608003, 1, 1);
    auto s = std::make_unique<Station>();
    s->host.reset(static_cast<CommHost *>(creator()()));
    BenchRuntime &r = runtime();
    std::vector<int> types;
    for (int p = 0; p < ports; ++p) {
        types.push_back(PortPb);
        for (int m = 0; m < Members; ++m)
            types.push_back(m % 2 ? Awrite32 : Aread32);
    }
    r.layout(types);
    for (int p = 0; p < ports; ++p)
        for (int m = 1; m <= Members; ++m) {
            const int n = p * (Members + 1) + 1 + m;
            r.connect(n, 0, n - 1, r.types[std::size_t(n - 1)]->outputCount - 1);
        }
    r.initAll();
    CSClient *client = s->host->profibusClient();
    if (client) {
        s->server.listen(QStringLiteral("zebbenchcard-%1").arg(QCoreApplication::applicationPid()));
        client->socketForTest()->connectToServer(s->server.fullServerName());
        client->socketForTest()->waitForConnected(5000);
        s->server.waitForNewConnection(5000);
        s->peer = s->server.nextPendingConnection();
    }
    s->host->clearBlocks();
    static BlockRequest request;
    for (std::size_t n = 1; n < r.instances.size(); ++n) {
        std::memset(&request, 0, sizeof request);
        request.kind = BlockRequestRegister;
        r.types[n]->request(r.instances[n], &request);
        if (request.length > 0)
            s->host->registerBlock(r.instances[n], r.types[n]->request, request.data, request.length);
    }
    s->host->configure();
    s->host->writeOutputs();
    if (s->peer) {
        QByteArray records = QByteArray::fromHex("03010101");
        s->peer->write(records);
        s->peer->flush();
        client->socketForTest()->waitForReadyRead(5000);
        records = QByteArray(1, char(0x17));
        for (int i = 1; i < Members; i += 2)
            records += QByteArray(1, char(i + 1)) + QByteArray(1, char(32)) + QByteArray(32, char(0x3f));
        s->peer->write(records);
        s->peer->flush();
        client->socketForTest()->waitForReadyRead(5000);
        s->peer->readAll();
    }
    return s;
}

void cycle(Station &s)
{
    s.host->readStatus();
    s.host->readInputs();
    if (s.peer) {
        s.peer->waitForReadyRead(0);
        s.peer->readAll();
    }
}

void BM_CommHostCycle(benchmark::State &state)
{
    const int ports = int(state.range(0));
    const std::unique_ptr<Station> s = station(ports, state.range(1) != 0);
    for (auto _ : state)
        cycle(*s);
    setPerItem(state, std::size_t(ports), "per port");
}

// The bytes a port's cycle sends (20 frames of 0x17, index, 32, 32 bytes),
// written straight to a connected local socket and drained the same way.
void BM_LocalSocketPeer(benchmark::State &state)
{
    const int ports = int(state.range(0));
    QLocalServer server;
    server.listen(QStringLiteral("zebbenchpeer-%1").arg(QCoreApplication::applicationPid()));
    QLocalSocket socket;
    socket.connectToServer(server.fullServerName());
    socket.waitForConnected(5000);
    server.waitForNewConnection(5000);
    QLocalSocket *peer = server.nextPendingConnection();
    const QByteArray frame = QByteArray::fromHex("170020") + QByteArray(32, 'a');
    for (auto _ : state) {
        for (int p = 0; p < ports; ++p)
            for (int i = 0; i < Members / 2; ++i) {
                socket.write(frame);
                socket.flush();
            }
        peer->waitForReadyRead(0);
        peer->readAll();
    }
    setPerItem(state, std::size_t(ports), "per port");
}

BENCHMARK(BM_CommHostCycle)->ArgNames({"ports", "card"})->Args({1, 1})->Args({10, 1})->Args({1, 0})->Args({10, 0});
BENCHMARK(BM_LocalSocketPeer)->ArgName("ports")->Arg(1)->Arg(10);

// ---- callgrind ----

int countedRun()
{
    for (bool card : {true, false}) {
        const std::unique_ptr<Station> s = station(1, card);
        callgrindCount(Counted, [&](int) { cycle(*s); });
    }
    return 0;
}

void printInstructionCounts(const char *self)
{
    const std::vector<qlonglong> totals = callgrindTotals(self, 2);
    if (totals.empty())
        return;
    const char *what[] = {"with a client (40 members)", "without the card"};
    for (int i = 0; i < 2; ++i)
        std::printf("callgrind one port's cycle, %-27s %10.1f instructions\n", what[i],
                    totals[std::size_t(i)] < 0 ? -1.0 : double(totals[std::size_t(i)]) / Counted);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts);
}
