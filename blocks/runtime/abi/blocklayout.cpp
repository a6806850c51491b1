/*
 * Turns a type entry into the bytes of an instance and maps indexes and addresses back to places
 * inside it. The rounded size and the parameter end bound what the layout writes, and the cell
 * accessors later use the same entry offsets. Nothing here allocates, so the caller provides
 * memory of at least the rounded size.
 */
#include "blocklayout.h"

#include <algorithm>
#include <cstring>

int blockRoundedSize(const BlockTypeEntry &entry)
{
    // 41 becomes 44, while 40 stays 40.
    return (int(entry.instanceSize) + 3) & ~3;
}

int blockParameterEnd(const BlockTypeEntry &entry)
{
    int end = BlockHeaderSize;
    for (int i = 0; i < entry.parameterCount; ++i) {
        const BlockValueDescriptor &d = entry.parameters[i];
        end = std::max(end, int(d.offset) + blockValueSize(d.flags));
    }
    return end;
}

void blockLayoutInstance(void *instance, const BlockTypeEntry &entry, std::uint32_t typeReference,
                         std::uint16_t number, std::uint32_t imageOffset)
{
    char *bytes = static_cast<char *>(instance);
    const int size = blockRoundedSize(entry);
    std::memset(bytes, 0, std::size_t(size));
    const BlockInstanceHeader header{typeReference, entry.typeId, 0, number, imageOffset};
    std::memcpy(bytes, &header, sizeof header);
    if (entry.inputCount > 0) {
        // Input cells form one run of 4-byte handles behind the first input's offset; the offsets
        // of the other inputs are not consulted.
        const BlockHandle zero = 0;
        for (int i = 0; i < entry.inputCount; ++i)
            std::memcpy(bytes + entry.inputs[0].offset + 4 * i, &zero, 4);
    }
    if (entry.parameterCount > 0 && entry.defaults) {
        // The clamp to the unrounded instance size keeps the copy inside the instance even when a
        // descriptor reaches past it.
        const int length = std::min(blockParameterEnd(entry), int(entry.instanceSize)) - BlockHeaderSize;
        if (length > 0)
            std::memcpy(bytes + BlockHeaderSize, entry.defaults, std::size_t(length));
    }
}

BlockHandle *blockInputCell(void *instance, const BlockTypeEntry &entry, int input)
{
    if (input < 0 || input >= entry.inputCount)
        return nullptr;
    return reinterpret_cast<BlockHandle *>(static_cast<char *>(instance) + entry.inputs[0].offset + 4 * input);
}

void *blockOutputCell(void *instance, const BlockTypeEntry &entry, int output)
{
    if (output < 0 || output >= entry.outputCount)
        return nullptr;
    return static_cast<char *>(instance) + entry.outputs[output].offset;
}

void *blockFindInstance(char *const *starts, int count, const char *end, const void *address)
{
    const char *a = static_cast<const char *>(address);
    // This check also makes upper_bound return at least starts + 1, so the step back by one below
    // stays inside the array.
    if (count <= 0 || a < starts[0] || a >= end)
        return nullptr;
    // The last start not above the address.
    char *const *it = std::upper_bound(starts, starts + count, a,
                                       [](const char *x, const char *s) { return x < s; });
    return *(it - 1);
}
