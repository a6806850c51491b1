#pragma once
// The engine's process-global state, shared by its store and its cycle.

#include "blockengine.h"

#include <vector>

struct BlockEngineState {
    BlockLibraryRegistry libraries;
    BlockRuntimeContext context{};

    // Pool table of capacity + 1 cells: [0] the test area, then the packed
    // type references, replaced by instance handles at layout.
    BlockHandle *table = nullptr;
    int capacity = 0;
    int count = 0;
    std::size_t totalBytes = 0;
    int testSize = 0;
    int testAreaSize = 0; // the test area as laid out; testSize applies from the next layout
    int testType = 0;
    bool testSelected = false;
    bool laidOut = false;

    // Native beside the pool: instance starts ([0] the test area) for the
    // address search, and the cycle functions in instance order. Both are
    // reserved at layout, never grown in the cycle.
    char *memory = nullptr;
    char *end = nullptr;
    std::vector<char *> starts;
    std::vector<BlockFunction> cycles;

    bool running = false;
    int remaining = 0;
    bool changed = false;
    bool quiet = false;
    int suppressOnChange = 0;
    BlockRequest request{};

    // Register maps 0..3: entries of 6 bytes in the pool, sorted by register.
    struct RegisterMap {
        unsigned char *entries = nullptr;
        int capacity = 0;
        int used = 0;
    } maps[4];
    bool recorderActive = false;
};

extern BlockEngineState rntmState;

// The type entry of a laid-out instance (header's type reference).
inline const BlockTypeEntry *rntmTypeOf(const void *instance)
{
    BlockInstanceHeader header;
    std::memcpy(&header, instance, sizeof header);
    return blockTypeOfReference(rntmState.libraries, header.typeReference);
}
