#pragma once
// Block libraries loaded by the loader's rules into an arena of their own, and
// instances laid out in its pool as the engine lays them out, for the block
// benchmarks.

#include "blockarena.h"
#include "blocklayout.h"
#include "blockloader.h"

#include <utility>
#include <vector>

// Instances' cycle functions in the order they run.
using BlockProgram = std::vector<std::pair<BlockFunction, void *>>;

inline void runProgram(const BlockProgram &program)
{
    for (const auto &step : program)
        step.first(step.second);
}

class BenchRuntime
{
public:
    // Loads each library and broadcasts the addresses; a library that does not
    // load ends the program, since every figure would be wrong without it.
    BenchRuntime(const std::vector<const char *> &libraryPaths, int cycleTime);

    // Lays the types out in the pool, in order, numbered from 1: instances[0]
    // and types[0] stay null. An unknown type or a full pool ends the program.
    void layout(const std::vector<int> &typeIds);
    // Input `input` of instance `dst` reads output `output` of instance `src`.
    void connect(int dst, int input, int src, int output);
    // Inits every laid-out instance; their cycles in order.
    BlockProgram initAll();
    // One cycle pass as the runtime makes it: the clock stamped, then the program.
    void cycle(const BlockProgram &program)
    {
        blockStampCycle(context);
        runProgram(program);
    }

    BlockArena arena;
    BlockRuntimeContext context{};
    BlockLibraryRegistry registry;
    std::vector<char *> instances;
    std::vector<const BlockTypeEntry *> types;
};
