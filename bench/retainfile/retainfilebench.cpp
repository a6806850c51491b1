// RuntimeData::loadRetainFile over N = 1,000 and 10 N = 10,000 instances of
// the VALUES fixture type (a 93-byte record each), and slotWriteRetainModbus
// for the last instance, beside the floor from the same run: the retain file
// read whole and copied to the working copy with QFile alone. Prints the
// median wall time of 11 runs per figure and the ratio.

#include "blockengine.h"
#include "filestorage.h"
#include "mediantime.h"
#include "mempool.h"
#include "runtimedata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000};
constexpr int Runs = 11;

bool loadTypes()
{
    // RTLD_NOW resolves the library's symbols here, so a missing one fails at loading and not
    // inside a timed run. The handle is not closed, because the exports looked up through it point
    // into the library.
    void *library = dlopen(ENGINE_VALUES, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load %s\n", ENGINE_VALUES);
        return false;
    }
    const BlockLibraryExports exports = blockResolveExports([library](const char *name) { return dlsym(library, name); });
    return blockAddLibrary(rntmLibraries(), exports, nullptr, true) == BlockLibraryCheck::Accepted;
}

// Builds a fresh runtime of n instances. The order matters: loadTypes() must have filled the
// registry, since the instance size is read from it, capacity is set before instances are added,
// and memory is allocated once all are known.
bool layout(int n)
{
    memPoolInit(nullptr, 0);
    rntmSetTestInstanceSize(rntmLibraries().maxInstanceSize);
    rntmInit();
    rntmSetLibraryAddresses();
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
    // Sends the standard paths to Qt's test locations, away from the user's real data. It has to
    // come before the storage is set up, as main ends by deleting the data directory.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebRetainBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_retainfile"));
    if (!loadTypes())
        return 1;
    FileStorage *storage = FileStorage::instance();
    storage->init(9);
    std::printf("%10s %14s %14s %8s %14s\n", "instances", "load ns", "floor ns", "ratio", "update ns");
    for (int n : Sizes) {
        if (!layout(n)) {
            std::fprintf(stderr, "layout of %d failed\n", n);
            return 1;
        }
        RuntimeData data;
        data.setEngineeringDigest(QByteArray(16, '\x5a'));
        // Without this the 10,000 run would start from the file left by the 1,000 run.
        storage->removeFile(storage->retainFile());
        // This untimed load meets no retain file; the timed loads that follow start from the state
        // it leaves.
        int failed = data.loadRetainFile() != 0;
        const double load = medianTime(Runs, [&] { failed += data.loadRetainFile() != 0; });
        const QString copy = storage->retainTempFile() + QStringLiteral(".floor");
        const double floor = medianTime(Runs, [&] {
            QFile file(storage->retainFile());
            // A file that cannot be opened or is empty counts as a failed run.
            failed += !file.open(QIODevice::ReadOnly) || file.readAll().isEmpty();
            // QFile::copy does not overwrite, so a copy left from the previous run would make
            // every later one fail.
            QFile::remove(copy);
            failed += !QFile::copy(storage->retainFile(), copy);
        });
        void *last = rntmInstance(n);
        const double update = medianTime(Runs, [&] { data.slotWriteRetainModbus(last); });
        QFile::remove(copy);
        // One failure in any load or floor run discards the whole row, so no ratio is printed from
        // incomplete work.
        if (failed) {
            std::fprintf(stderr, "%d runs failed\n", failed);
            return 1;
        }
        std::printf("%10d %14.0f %14.0f %8.2f %14.0f\n", n, load, floor, load / floor, update);
    }
    QDir(storage->dataDir()).removeRecursively();
    return 0;
}
