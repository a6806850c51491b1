#pragma once
// The block library loader's rules over the resolved exports, shared by the
// engine's loader and the block test harness: which exports a library must
// have, the order its table exports are called in, duplicate type ids, and
// the address broadcasts.

#include "blockabi.h"

#include <functional>
#include <vector>

struct BlockLibraryExports {
    FuncTableSizeFunction funcTableSize = nullptr;
    FuncTableFunction funcTable = nullptr;
    LimitTableFunction limitTable = nullptr;
    EnumTableFunction enumTable = nullptr;
    SetZeroAddressFunction setZeroAddress = nullptr;
    SetSystemAddressFunction setSystemAddress = nullptr;
    TrendFunction trendInfo = nullptr;
    TrendFunction trendData = nullptr;
};

struct BlockLibraryRecord {
    std::int32_t index = 0;
    std::int32_t typeCount = 0;
    const BlockTypeEntry *types = nullptr;
    const BlockLimitTable *limits = nullptr;
    const BlockEnumTable *enums = nullptr;
};

constexpr int BlockMaxLibraries = 64;

enum class BlockLibraryCheck {
    Accepted,
    TooMany,        // 64 libraries are loaded already
    MissingExport,  // one of the five required exports is absent
    BadTable,       // a negative or oversized count, no table, or an entry that
                    // can't be laid out safely (blockCheckTypeEntry)
    DuplicateType,  // a type id that a loaded library (or this one) declares already
};

struct BlockLibraryRegistry {
    std::vector<BlockLibraryExports> exports;
    std::vector<BlockLibraryRecord> records;
    std::vector<std::uint16_t> typeIds; // in registration order
    int maxInstanceSize = 0;
};

// Whether the engine can lay the type out and call it without touching
// memory outside the instance: its three functions, a header-sized
// instance, descriptors (and the run of input cells) inside it, an image
// that fits behind the header and a default image when it is non-empty.
bool blockCheckTypeEntry(const BlockTypeEntry &entry);

// Resolves the eight export names through `resolve` (dlsym, QLibrary::resolve).
BlockLibraryExports blockResolveExports(const std::function<void *(const char *)> &resolve);

// Checks a library's exports and, when it passes, calls enumTable, funcTable,
// limitTable and funcTableSize once each and adds it. A refused library adds
// nothing: its ids stay free and the largest instance size is unchanged.
// *duplicateId receives the clashing type id. With checkEntries every entry
// must pass blockCheckTypeEntry (the engine; the test harness loads broken
// libraries on purpose to report their faults one by one).
BlockLibraryCheck blockAddLibrary(BlockLibraryRegistry &registry, const BlockLibraryExports &exports,
                                  int *duplicateId = nullptr, bool checkEntries = false);

// setZeroAddress of every library, then setSystemAddress of each that has it.
void blockBroadcastAddresses(const BlockLibraryRegistry &registry, float *zeroCell, BlockSystemArea *area);

// The first entry with the type id, in library and entry order; null when
// none. *typeReference receives library << 16 | entry.
const BlockTypeEntry *blockFindType(const BlockLibraryRegistry &registry, int typeId,
                                    std::uint32_t *typeReference = nullptr);
// The entry a type reference names, or null.
const BlockTypeEntry *blockTypeOfReference(const BlockLibraryRegistry &registry, std::uint32_t typeReference);
