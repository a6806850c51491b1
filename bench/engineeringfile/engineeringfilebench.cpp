// RuntimeFile::executeCommands over one 6110 record
// per instance (a float parameter of the VALUES fixture type) and the end
// marker, at N = 1,000 and 10 N = 10,000 instances, beside the floor from
// the same run: the engine's own walk of the same stream (rntmCommand).
// Prints the median wall time of 21 runs per figure and the ratio.

#include "blockengine.h"
#include "commandstream.h"
#include "mediantime.h"
#include "mempool.h"
#include "runtimefile.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000};
constexpr int Runs = 21;
constexpr int Level = 2; // VALUES' float parameter (0, 100)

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

void put16(QByteArray &out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v));
}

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
    return rntmAllocateInstances() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!loadTypes())
        return 1;
    std::printf("%8s %16s %16s %8s\n", "records", "execute ns", "engine ns", "ratio");
    for (int n : Sizes) {
        if (!layout(n)) {
            std::fprintf(stderr, "layout of %d failed\n", n);
            return 1;
        }
        QByteArray stream;
        for (int i = 0; i < n; ++i) {
            put16(stream, 6110);
            put16(stream, 5);
            put16(stream, i + 1);
            put16(stream, 0);
            put16(stream, Level);
            const float value = float(i % 100);
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            put16(stream, int(bits >> 16));
            put16(stream, int(bits & 0xffff));
        }
        put16(stream, 6199);
        put16(stream, 0);
        int failed = 0;
        RuntimeFile file;
        const double execute = medianTime(Runs, [&] { failed += file.executeCommands(stream) != 0; });
        const double engine = medianTime(Runs, [&] { failed += rntmCommand(stream.constData(), stream.size()) != 0; });
        if (failed) {
            std::fprintf(stderr, "%d runs failed\n", failed);
            return 1;
        }
        std::printf("%8d %16.0f %16.0f %8.2f\n", n, execute, engine, execute / engine);
    }
    return 0;
}
