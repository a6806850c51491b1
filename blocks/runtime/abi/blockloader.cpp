/*
 * Checks the tables of block libraries before they are relied on and keeps the accepted ones in a
 * registry. Exports are resolved by name, blockAddLibrary validates and appends them, and the
 * lookups then walk or index the records. A record's position is the upper half of its type
 * references, so records must keep their order once references exist. The registry holds pointers
 * into the libraries' own tables, so those must outlive it.
 */
#include "blockloader.h"

#include <algorithm>

namespace {

bool valuesInside(const BlockValueDescriptor *values, int count, int size)
{
    if (count > 0 && !values)
        return false;
    for (int i = 0; i < count; ++i) {
        const int length = blockValueSize(values[i].flags);
        // A length of 0 refuses the value. A value may end exactly at the size: 4 bytes at offset
        // 32 fit an instance of 36.
        if (length == 0 || values[i].offset < BlockHeaderSize || values[i].offset + length > size)
            return false;
    }
    return true;
}

// The same bounds test on pin descriptors. Inputs do not pass through here, because their cells
// are 4 bytes wide whatever the pin's type.
bool outputsInside(const BlockPinDescriptor *pins, int count, int size)
{
    if (count > 0 && !pins)
        return false;
    for (int i = 0; i < count; ++i) {
        const int length = blockValueSize(pins[i].flags);
        if (length == 0 || pins[i].offset < BlockHeaderSize || pins[i].offset + length > size)
            return false;
    }
    return true;
}

} // namespace

bool blockCheckTypeEntry(const BlockTypeEntry &entry)
{
    const int size = entry.instanceSize;
    if (!entry.init || !entry.cycle || !entry.request || size < BlockHeaderSize)
        return false;
    if (!valuesInside(entry.parameters, entry.parameterCount, size)
        || !valuesInside(entry.variables, entry.variableCount, size)
        || !outputsInside(entry.outputs, entry.outputCount, size))
        return false;
    // The engine writes one 4-byte cell per input from the first input's offset.
    if (entry.inputCount > 0
        && (!entry.inputs || entry.inputs[0].offset < BlockHeaderSize
            || entry.inputs[0].offset + 4 * int(entry.inputCount) > size))
        return false;
    // Only the low 16 bits count as the length. An instance of 36 bytes leaves 20 behind the
    // header, so an image of 20 passes and one of 21 does not.
    const int image = int(entry.imageSize & 0xffff);
    if (image > size - BlockHeaderSize || (entry.parameterCount > 0 && image > 0 && !entry.defaults))
        return false;
    return true;
}

BlockLibraryExports blockResolveExports(const std::function<void *(const char *)> &resolve)
{
    // Keeps whatever resolve returns, null included; blockAddLibrary decides which exports are
    // required.
    BlockLibraryExports e;
    e.funcTableSize = reinterpret_cast<FuncTableSizeFunction>(resolve("funcTableSize"));
    e.funcTable = reinterpret_cast<FuncTableFunction>(resolve("funcTable"));
    e.limitTable = reinterpret_cast<LimitTableFunction>(resolve("limitTable"));
    e.enumTable = reinterpret_cast<EnumTableFunction>(resolve("enumTable"));
    e.setZeroAddress = reinterpret_cast<SetZeroAddressFunction>(resolve("setZeroAddress"));
    e.setSystemAddress = reinterpret_cast<SetSystemAddressFunction>(resolve("setSystemAddress"));
    e.trendInfo = reinterpret_cast<TrendFunction>(resolve("trendInfo"));
    e.trendData = reinterpret_cast<TrendFunction>(resolve("trendData"));
    return e;
}

BlockLibraryCheck blockAddLibrary(BlockLibraryRegistry &registry, const BlockLibraryExports &exports,
                                  int *duplicateId, bool checkEntries)
{
    // Tested first, so a full registry refuses a library without calling into it.
    if (registry.records.size() >= std::size_t(BlockMaxLibraries))
        return BlockLibraryCheck::TooMany;
    if (!exports.funcTableSize || !exports.funcTable || !exports.limitTable || !exports.enumTable
        || !exports.setZeroAddress)
        return BlockLibraryCheck::MissingExport;

    // Filled locally, so a refusal further down leaves the registry untouched.
    BlockLibraryRecord record;
    record.index = std::int32_t(registry.records.size());
    record.enums = exports.enumTable();
    record.types = exports.funcTable();
    record.limits = exports.limitTable();
    record.typeCount = exports.funcTableSize();
    // Type references hold the entry index in 16 bits.
    if (record.typeCount < 0 || record.typeCount > 0xffff || (record.typeCount > 0 && !record.types))
        return BlockLibraryCheck::BadTable;
    for (int i = 0; checkEntries && i < record.typeCount; ++i)
        if (!blockCheckTypeEntry(record.types[i]))
            return BlockLibraryCheck::BadTable;

    // Ids and the largest size are gathered in copies and committed together at the end. The
    // library's own ids join the copy as they are read, so a clash between two of its entries is
    // found too.
    std::vector<std::uint16_t> ids = registry.typeIds;
    int largest = registry.maxInstanceSize;
    for (int i = 0; i < record.typeCount; ++i) {
        const BlockTypeEntry &entry = record.types[i];
        if (std::find(ids.begin(), ids.end(), entry.typeId) != ids.end()) {
            if (duplicateId)
                *duplicateId = entry.typeId;
            return BlockLibraryCheck::DuplicateType;
        }
        ids.push_back(entry.typeId);
        largest = std::max(largest, int(entry.instanceSize));
    }
    registry.typeIds.swap(ids);
    registry.maxInstanceSize = largest;
    registry.exports.push_back(exports);
    registry.records.push_back(record);
    return BlockLibraryCheck::Accepted;
}

void blockBroadcastAddresses(const BlockLibraryRegistry &registry, float *zeroCell, BlockSystemArea *area)
{
    // No null check is needed here: blockAddLibrary admits no library without this export.
    for (const BlockLibraryExports &e : registry.exports)
        e.setZeroAddress(zeroCell);
    for (const BlockLibraryExports &e : registry.exports)
        if (e.setSystemAddress)
            e.setSystemAddress(area);
}

const BlockTypeEntry *blockFindType(const BlockLibraryRegistry &registry, int typeId, std::uint32_t *typeReference)
{
    for (const BlockLibraryRecord &r : registry.records)
        for (int i = 0; i < r.typeCount; ++i)
            if (r.types[i].typeId == typeId) {
                // Written on a hit only; after a miss the caller's variable keeps its old value.
                if (typeReference)
                    *typeReference = blockTypeReference(r.index, i);
                return &r.types[i];
            }
    return nullptr;
}

const BlockTypeEntry *blockTypeOfReference(const BlockLibraryRegistry &registry, std::uint32_t typeReference)
{
    // 1 names entry 1 of library 0, and 0x10000 names entry 0 of library 1.
    const std::size_t library = typeReference >> 16;
    const int entry = int(typeReference & 0xffff);
    if (library >= registry.records.size() || entry >= registry.records[library].typeCount)
        return nullptr;
    return &registry.records[library].types[entry];
}
