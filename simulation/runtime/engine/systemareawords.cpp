/*
 * Gives access to single 16-bit words of the engine's system area by byte offset; a rejected
 * offset reads as 0 and ignores writes.
 */
#include "systemareawords.h"

#include "blockabi.h"
#include "blockengine.h"

namespace {

quint16 *wordAt(int byteOffset)
{
    if (byteOffset < 0 || byteOffset % 2 != 0 || byteOffset + 2 > int(sizeof(BlockSystemArea)))
        return nullptr;
    BlockSystemArea *area = rntmSystemArea();
    if (!area)
        return nullptr;
    return reinterpret_cast<quint16 *>(reinterpret_cast<unsigned char *>(area) + byteOffset);
}

} // namespace

quint16 SystemAreaWords::read(int byteOffset)
{
    const quint16 *word = wordAt(byteOffset);
    // Relaxed atomics keep a word from tearing but order no other memory access.
    return word ? __atomic_load_n(word, __ATOMIC_RELAXED) : 0;
}

void SystemAreaWords::write(int byteOffset, quint16 value)
{
    if (quint16 *word = wordAt(byteOffset))
        __atomic_store_n(word, value, __ATOMIC_RELAXED);
}
