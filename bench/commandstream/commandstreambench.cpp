// rntmCommand with one 6110 record per instance (a float parameter of the
// VALUES fixture type) at N = 1,000 and 10 N = 10,000 instances, beside the
// floor from the same run: the same writes as direct rntmSetFloat calls.
// Also a register read of N floats through map 0 (two registers each).
// Prints the median wall time of 21 runs per figure and the ratio.

#include "blockengine.h"
#include "blockvalues.h"
#include "commandstream.h"
#include "mempool.h"
#include "registermaps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000};
// The count is odd, so index Runs / 2 = 10 has ten times on each side and the median is one
// measured run.
constexpr int Runs = 21;
constexpr int Level = 2; // VALUES' float parameter (0, 100)

// Must succeed before the first layout(), which takes the instance size from the loaded libraries.
// The library is never closed, because the resolved exports are addresses inside it.
bool loadTypes()
{
    void *library = dlopen(ENGINE_VALUES, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load %s\n", ENGINE_VALUES);
        return false;
    }
    const BlockLibraryExports exports = blockResolveExports([library](const char *name) { return dlsym(library, name); });
    return blockAddLibrary(rntmLibraries(), exports, nullptr, true) == BlockLibraryCheck::Accepted;
}

// Appends the low 16 bits, high byte first: 6110 (0x17DE) becomes 17 DE. Higher bits are dropped,
// so instance numbers must stay below 65536.
void put16(std::vector<char> &out, int v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Sends the float's bit pattern, high half first: 1.0f is 0x3F800000 and gives 3F 80 00 00.
void putFloat(std::vector<char> &out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put16(out, int(bits >> 16));
    put16(out, int(bits & 0xffff));
}

// Sets the runtime up anew for each size. The order matters: capacity before the instances are
// added, allocation once all n are known, then the map that refers to them.
bool layout(int n)
{
    memPoolInit(nullptr, 0);
    rntmSetTestInstanceSize(rntmLibraries().maxInstanceSize);
    rntmInit();
    rntmSetLibraryAddresses();
    rntmSetQuiet(0);
    if (rntmSetCapacity(n) != 0)
        return false;
    for (int i = 0; i < n; ++i)
        rntmAddInstance(920);
    if (rntmAllocateInstances() != 0 || rntmCreateMap(0, n) != 0)
        return false;
    // A float fills two registers, so entry i starts at register 2 * i: entry 3 covers registers 6
    // and 7 and belongs to instance 4, as instances count from 1.
    for (int i = 0; i < n; ++i)
        rntmSetMapEntry(0, i, 2 * i, i + 1, 0, 2, Level);
    return true;
}

template <typename F>
double medianNs(F run)
{
    std::vector<double> times;
    for (int r = 0; r < Runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        run(r);
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed.
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2];
}

} // namespace

int main()
{
    if (!loadTypes())
        return 1;
    std::printf("%8s %16s %16s %8s %16s\n", "values", "stream ns", "direct ns", "ratio", "read ns");
    for (int n : Sizes) {
        if (!layout(n)) {
            std::fprintf(stderr, "layout of %d failed\n", n);
            return 1;
        }
        // One stream per run, built before any timing, so that encoding the records is not part of
        // the stream figure.
        std::vector<std::vector<char>> streams(Runs);
        for (int r = 0; r < Runs; ++r)
            for (int i = 0; i < n; ++i) {
                // A record is seven 16-bit values, 14 bytes: 6110, 5, then the five values
                // instance, 0, Level and the float's two halves. The value r % 100 runs from 0 to
                // 20, so successive runs write different values.
                put16(streams[r], 6110);
                put16(streams[r], 5);
                put16(streams[r], i + 1);
                put16(streams[r], 0);
                put16(streams[r], Level);
                putFloat(streams[r], float(r % 100));
            }
        // Failures are only summed inside the timed runs and checked after them; one is enough to
        // suppress the row.
        int failed = 0;
        const double stream = medianNs([&](int r) {
            failed += rntmCommand(streams[r].data(), int(streams[r].size())) != 0;
        });
        const double direct = medianNs([&](int r) {
            for (int i = 0; i < n; ++i)
                failed += rntmSetFloat(i + 1, 0, Level, float(r % 100)) != 0;
        });
        std::vector<unsigned char> registers(std::size_t(4 * n)); // 2 n registers
        const double read = medianNs([&](int) {
            failed += rntmReadRegisters(0, 2 * n, registers.data()) != 0;
        });
        if (failed) {
            std::fprintf(stderr, "%d runs failed\n", failed);
            return 1;
        }
        std::printf("%8d %16.0f %16.0f %8.2f %16.0f\n", n, stream, direct, stream / direct, read);
    }
    return 0;
}
