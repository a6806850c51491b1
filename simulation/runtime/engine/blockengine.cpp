/*
 * Builds and owns the instance store: a table of type references is collected first, then turned
 * in one step into instances lying back to back in the memory pool. The order is rntmInit or
 * rntmReset, rntmSetCapacity, rntmAddInstance for each instance, rntmAllocateInstances, and after
 * that connecting inputs, selecting a test type and looking instances up. The laidOut flag in the
 * shared state separates the two phases, so adding is refused after the layout and lookups find
 * nothing before it. Number 0 is the test area and added instances count from 1.
 */
#include "blockengine_p.h"
#include "nvdata.h"
#include "prog3dataoperations.h"

#include "blockarena.h"
#include "blockvalues.h"
#include "blocklayout.h"
#include "gprintf.h"
#include "mempool.h"
#include "stopwatch.h"

#include <algorithm>
#include <cstring>

BlockEngineState rntmState;

BlockLibraryRegistry &rntmLibraries()
{
    return rntmState.libraries;
}

float *rntmZeroCell()
{
    return rntmArena().zeroCell();
}

BlockSystemArea *rntmSystemArea()
{
    return &rntmState.context.area;
}

void rntmSetLibraryAddresses()
{
    blockBroadcastAddresses(rntmState.libraries, rntmZeroCell(), rntmSystemArea());
}

namespace {

BlockEngineState &s = rntmState;

// The instance of a number 0 .. count once laid out, else null.
char *instanceAt(int number)
{
    // The upper bound is inclusive because starts holds count + 1 entries, the test area at 0 and
    // the instances at 1 to count.
    if (!s.laidOut || number < 0 || number > s.count)
        return nullptr;
    return s.starts[std::size_t(number)];
}

// The type of instance `number`; null for the test area before a selection.
const BlockTypeEntry *typeAt(int number)
{
    char *instance = instanceAt(number);
    if (!instance || (number == 0 && !s.testSelected))
        return nullptr;
    return rntmTypeOf(instance);
}

int roundedToCells(int size)
{
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    return (size + 3) & ~3;
}

} // namespace

// The libraries, the configured testSize, the run flag and the quiet setting survive a reset. Only
// what belongs to the present store is dropped.
int rntmReset()
{
    s.table = nullptr;
    s.capacity = 0;
    s.count = 0;
    s.totalBytes = 0;
    s.testSelected = false;
    s.testType = 0;
    s.laidOut = false;
    s.testAreaSize = 0;
    s.memory = nullptr;
    s.end = nullptr;
    s.starts.clear();
    s.cycles.clear();
    // The maps' entries lie in the pool.
    for (auto &map : s.maps)
        map = BlockEngineState::RegisterMap{};
    s.recorderActive = false;
    // Comes after the table, the starts and the map entries are forgotten, since they all point
    // into the pool.
    memPoolReset();
    return 0;
}

void rntmInit()
{
    rntmReset();
    s.context = BlockRuntimeContext{};
    BlockSystemArea &area = s.context.area;
    area.zeroCell = 0; // the zero cell's handle
    area.cycleTime = 100;
    area.recorderLowerLimit = 1.0f;
    s.context.services.getValue = rntmGetFloat;
    s.context.services.setValue = rntmSetFloat;
    s.context.services.nvAlloc = nvAlloc;
    s.context.services.nvRead = nvRead;
    s.context.services.nvWrite = nvWrite;
    s.context.services.instanceOfAddress = instanceOfAddress;
    s.context.services.print = gprintf;
    s.context.services.programOps = prog3Operations();
    blockStampCycle(s.context);
    stopwatchInit();
    gprintf("rntmInit\n");
}

int rntmSetCapacity(int n)
{
    // A new table would forget the instances already added.
    if (s.count > 0 || s.laidOut)
        return -1;
    s.capacity = 0;
    s.table = nullptr;
    if (n < 0)
        return -1;
    // One cell more than n, for the test area at index 0: n = 3 asks for 4 cells. The 64-bit
    // product cannot overflow, so a huge n fails the comparison with the free size and the
    // narrowing to int is reached only by sizes that fit.
    const long long bytes = (static_cast<long long>(n) + 1) * static_cast<long long>(sizeof(BlockHandle));
    void *table = bytes <= memPoolFree() ? memPoolAlloc(int(bytes)) : nullptr;
    if (!table)
        return -1;
    s.table = static_cast<BlockHandle *>(table);
    s.capacity = n;
    return 0;
}

int rntmAddInstance(int typeId)
{
    if (s.laidOut || !s.table || s.count >= s.capacity)
        return -1;
    std::uint32_t reference = 0;
    const BlockTypeEntry *entry = blockFindType(s.libraries, typeId, &reference);
    if (!entry)
        return -1;
    // Counting first puts the first instance at table[1] and leaves table[0] for the test area. An
    // unknown type has returned by now and uses up no number.
    ++s.count;
    s.totalBytes += std::size_t(blockRoundedSize(*entry));
    s.table[s.count] = reference;
    return 0;
}

int rntmAllocateInstances()
{
    if (s.laidOut || !s.table)
        return -1;
    // One block holds the test area and all instances, so a single range check and a sorted start
    // list are enough to find the owner of an address.
    const std::size_t bytes = std::size_t(s.testSize) + s.totalBytes;
    char *memory = bytes <= std::size_t(memPoolFree()) ? static_cast<char *>(memPoolAlloc(int(bytes))) : nullptr;
    if (!memory)
        return -1;

    BlockArena &arena = rntmArena();
    s.starts.reserve(std::size_t(s.count) + 1);
    s.cycles.reserve(std::size_t(s.count));
    s.memory = memory;
    s.starts.push_back(memory);
    s.table[0] = arena.handle(memory);
    // With a test area of 64 bytes and instances of 40 and 24, the starts are 64 and 104 and the
    // end is 128. imageOffset runs separately and adds up only the parameter image sizes.
    std::size_t offset = std::size_t(s.testSize);
    std::uint32_t imageOffset = 0;
    for (int i = 1; i <= s.count; ++i) {
        // The cell still holds the type reference here. It must be read before the instance's
        // handle overwrites it further down.
        const std::uint32_t reference = s.table[i];
        const BlockTypeEntry &entry = *blockTypeOfReference(s.libraries, reference);
        char *instance = memory + offset;
        blockLayoutInstance(instance, entry, reference, std::uint16_t(i), imageOffset);
        s.table[i] = arena.handle(instance);
        s.starts.push_back(instance);
        s.cycles.push_back(entry.cycle);
        offset += std::size_t(blockRoundedSize(entry));
        imageOffset += entry.imageSize & 0xffff;
    }
    s.end = memory + offset;
    s.testAreaSize = s.testSize;
    // Set last, so that lookups start to answer only when the starts and the end are complete.
    s.laidOut = true;
    return 0;
}

int rntmConnect(int destination, int input, int source, int output)
{
    // Callers count from 0 without the test area, so the last valid number is count - 1 and number
    // 0 means instance 1 of the store.
    if (destination < 0 || source < 0 || destination >= s.count || source >= s.count)
        return -1;
    char *to = instanceAt(destination + 1);
    char *from = instanceAt(source + 1);
    if (!to || !from)
        return -1;
    BlockHandle *cell = blockInputCell(to, *rntmTypeOf(to), input);
    void *value = blockOutputCell(from, *rntmTypeOf(from), output);
    if (!cell || !value)
        return -1;
    // The input cell receives a handle to the source's output, not its value, so later reads see
    // whatever the output holds at that time.
    const BlockHandle handle = rntmArena().handle(value);
    std::memcpy(cell, &handle, sizeof handle);
    return 0;
}

int rntmSelectBlockType(int typeId)
{
    std::uint32_t reference = 0;
    const BlockTypeEntry *entry = blockFindType(s.libraries, typeId, &reference);
    // Compared with the area as it was laid out, not with testSize, which may have been changed
    // since and takes effect only at the next layout.
    if (!entry || !s.laidOut || blockRoundedSize(*entry) > s.testAreaSize)
        return -1;
    // Clears what the previously selected type left behind, over the whole area and not just the
    // new type's size.
    std::memset(s.memory, 0, std::size_t(s.testAreaSize));
    // Its input cells hold 0, the zero cell's handle, so they read 0.
    blockLayoutInstance(s.memory, *entry, reference, 0, 0);
    s.testType = typeId;
    s.testSelected = true;
    return 0;
}

int rntmTypeImageSize(int typeId)
{
    const BlockTypeEntry *entry = blockFindType(s.libraries, typeId);
    return entry ? int(entry->imageSize & 0xffff) : 0;
}

// The size is clamped to 0 to 65535 and then rounded up to whole cells, so the largest result is
// 65536.
int rntmSetTestInstanceSize(int size)
{
    // The test area stays where the layout put it until the next load.
    s.testSize = roundedToCells(std::clamp(size, 0, 0xffff));
    return 0;
}

int rntmInstanceCount()
{
    return s.count;
}

void *rntmInstance(int number, int typeId)
{
    char *instance = instanceAt(number);
    // Type 0 stands for any type. Otherwise the id in the instance's header must match, or the
    // caller gets null.
    if (!instance || typeId == 0)
        return instance;
    BlockInstanceHeader header;
    std::memcpy(&header, instance, sizeof header);
    return int(header.typeId) == typeId ? instance : nullptr;
}

int rntmParameterImage(int number, void **image, int *size)
{
    const BlockTypeEntry *entry = typeAt(number);
    if (!entry)
        return -1;
    *image = instanceAt(number) + BlockHeaderSize;
    *size = int(entry->imageSize & 0xffff);
    return 0;
}

int rntmInstanceInfo(int number, std::int16_t info[7])
{
    // Cleared before the lookup, so a failed call leaves seven zeros.
    std::fill(info, info + 7, std::int16_t(0));
    const BlockTypeEntry *entry = typeAt(number);
    if (!entry)
        return -1;
    BlockInstanceHeader header;
    std::memcpy(&header, instanceAt(number), sizeof header);
    info[0] = std::int16_t(number);
    info[1] = std::int16_t(entry->typeId);
    // The upper 16 bits of a type reference select the library record.
    info[2] = std::int16_t(s.libraries.records[header.typeReference >> 16].index);
    info[3] = std::int16_t(entry->parameterCount);
    info[4] = std::int16_t(entry->variableCount);
    info[5] = std::int16_t(entry->inputCount);
    info[6] = std::int16_t(entry->outputCount);
    return 0;
}

void *instanceOfAddress(const void *address)
{
    if (!s.laidOut)
        return nullptr;
    return blockFindInstance(s.starts.data(), int(s.starts.size()), s.end, address);
}

BlockRequestFunction rntmRequestFunction(void *instance)
{
    // Only the exact start of an instance is accepted; an address inside one resolves to a
    // different pointer and is refused.
    if (!instance || instanceOfAddress(instance) != instance)
        return nullptr;
    // Until a type is selected the test area has no header to take a type from.
    if (instance == s.memory && !s.testSelected)
        return nullptr;
    const BlockTypeEntry *entry = rntmTypeOf(instance);
    return entry ? entry->request : nullptr;
}
