/*
 * Loads block libraries into a registry, then builds runnable programs from their types. The
 * constructor comes first, then layout(), connect() for the wiring and initAll() for the list of
 * cycle calls. Instances lie in the arena's pool, and the same index finds an instance and its
 * type in the two vectors.
 */
#include "benchruntime.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

BenchRuntime::BenchRuntime(const std::vector<const char *> &libraryPaths, int cycleTime)
{
    context.area.cycleTime = cycleTime;
    blockStampCycle(context);
    for (const char *path : libraryPaths) {
        // RTLD_NOW makes an unresolved symbol fail here and not in a measured cycle; RTLD_LOCAL
        // keeps the libraries' equal export names apart. The handle stays open because the cycle
        // functions live in the library.
        void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle || blockAddLibrary(registry, blockResolveExports([handle](const char *symbol) {
                                           return dlsym(handle, symbol);
                                       })) != BlockLibraryCheck::Accepted) {
            std::fprintf(stderr, "cannot load %s\n", path);
            std::exit(1);
        }
    }
    blockBroadcastAddresses(registry, arena.zeroCell(), &context.area);
}

void BenchRuntime::layout(const std::vector<int> &typeIds)
{
    // The pool is reused from its start, so instance pointers and programs from an earlier
    // layout() must not be used afterwards.
    arena.poolReset();
    instances.assign(1, nullptr);
    types.assign(1, nullptr);
    for (std::size_t i = 0; i < typeIds.size(); ++i) {
        std::uint32_t reference = 0;
        const BlockTypeEntry *entry = blockFindType(registry, typeIds[i], &reference);
        char *memory = entry ? static_cast<char *>(arena.poolAlloc(std::size_t(blockRoundedSize(*entry)))) : nullptr;
        if (!memory) {
            std::fprintf(stderr, "type %d: pool exhausted or unknown\n", typeIds[i]);
            std::exit(1);
        }
        blockLayoutInstance(memory, *entry, reference, std::uint16_t(i + 1), 0);
        instances.push_back(memory);
        types.push_back(entry);
    }
}

void BenchRuntime::connect(int dst, int input, int src, int output)
{
    // The input cell receives a handle to the output cell, not its value.
    const std::size_t d = std::size_t(dst);
    const std::size_t s = std::size_t(src);
    *blockInputCell(instances[d], *types[d], input) = arena.handle(blockOutputCell(instances[s], *types[s], output));
}

BlockProgram BenchRuntime::initAll()
{
    BlockProgram program;
    for (std::size_t i = 1; i < instances.size(); ++i) {
        types[i]->init(instances[i]);
        program.push_back({types[i]->cycle, instances[i]});
    }
    return program;
}
