// rntmCycle over a chain of ADD blocks (y = a + b, a from the previous
// block) at N = 1,000 and 10 N = 10,000 instances, and the floor from the
// same run: a plain loop calling ADD's cycle function over the same
// instances. Prints the median wall time of 1,000 cycles and, from a run of
// this program under callgrind (collection on around the loops only), the
// instructions per cycle.

#include "blockengine.h"
#include "mempool.h"

#include "callgrindrun.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000};
constexpr int TimedCycles = 1000;
constexpr int CountedCycles = 20;

struct Chain {
    std::vector<char *> instances;
    BlockFunction cycle = nullptr;
};

bool loadTypes()
{
    void *library = dlopen(ENGINE_TYPES, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load %s\n", ENGINE_TYPES);
        return false;
    }
    const BlockLibraryExports exports = blockResolveExports([library](const char *name) { return dlsym(library, name); });
    return blockAddLibrary(rntmLibraries(), exports, nullptr, true) == BlockLibraryCheck::Accepted;
}

Chain layoutChain(int n)
{
    memPoolInit(nullptr, 0);
    rntmSetTestInstanceSize(rntmLibraries().maxInstanceSize);
    rntmInit();
    rntmSetLibraryAddresses();
    rntmSetCapacity(n);
    for (int i = 0; i < n; ++i)
        rntmAddInstance(900);
    rntmAllocateInstances();
    for (int i = 1; i < n; ++i)
        rntmConnect(i, 0, i - 1, 0);
    rntmInitAll();
    rntmRun(0);
    Chain chain;
    for (int i = 1; i <= n; ++i)
        chain.instances.push_back(static_cast<char *>(rntmInstance(i)));
    chain.cycle = blockFindType(rntmLibraries(), 900)->cycle;
    return chain;
}

void floorPass(const Chain &chain)
{
    for (char *instance : chain.instances)
        chain.cycle(instance);
}

template <typename Pass>
double medianNs(Pass pass)
{
    std::vector<double> times;
    times.reserve(TimedCycles);
    for (int i = 0; i < TimedCycles; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + TimedCycles / 2, times.end());
    return times[TimedCycles / 2];
}

int countedRun()
{
    for (int n : Sizes) {
        const Chain chain = layoutChain(n);
        callgrindCount(CountedCycles, [](int) { rntmCycle(); }, "engine");
        callgrindCount(CountedCycles, [&chain](int) { floorPass(chain); }, "floor");
    }
    return 0;
}

// Instructions per block and cycle: engine and floor for each size.
std::vector<double> instructionCounts(const char *self)
{
    std::vector<double> counts(4, -1.0);
    const std::vector<qlonglong> totals = callgrindTotals(self, 4);
    for (std::size_t i = 0; i < totals.size(); ++i)
        if (totals[i] >= 0)
            counts[i] = double(totals[i]) / CountedCycles;
    return counts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!loadTypes())
        return 1;
    if (argc > 1 && std::strcmp(argv[1], "--counted") == 0)
        return countedRun();

    const std::vector<double> counts = instructionCounts(argv[0]);
    std::printf("%8s %14s %14s %8s %16s %16s\n", "blocks", "engine ns/cyc", "floor ns/cyc", "ratio", "engine instr/cyc",
                "floor instr/cyc");
    for (int k = 0; k < 2; ++k) {
        const int n = Sizes[k];
        const Chain chain = layoutChain(n);
        // Alternate, so that load from elsewhere falls on both alike.
        double engine = 1e300, floor = 1e300;
        for (int round = 0; round < 3; ++round) {
            engine = std::min(engine, medianNs([] { rntmCycle(); }));
            floor = std::min(floor, medianNs([&chain] { floorPass(chain); }));
        }
        std::printf("%8d %14.0f %14.0f %8.2f %16.0f %16.0f\n", n, engine, floor, engine / floor,
                    counts[std::size_t(2 * k)], counts[std::size_t(2 * k + 1)]);
        std::printf("%8s %11.1f ns per block, aim <= 100 and <= 1.5 x floor\n", "", engine / n);
    }
    return 0;
}
