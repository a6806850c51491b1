/*
 * Reserves one fixed memory range and splits it into a read-only zero page at its start, a pool
 * handed out front to back, and two program halves used in turn. Handles are byte offsets from the
 * base, and 0 also stands for an address outside the range. Pool blocks are not freed singly;
 * poolInit and poolReset take them all back.
 */
#include "blockarena.h"

#include <chrono>
#include <cstring>
#include <sys/mman.h>

BlockArena::BlockArena(std::size_t poolSize)
    : m_poolSize(poolSize >= 1 && poolSize <= PoolMaxSize ? poolSize : PoolMaxSize)
{
    void *mapped = mmap(nullptr, MappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return;
    // A write through an unconnected input faults here instead of changing
    // what every unconnected input reads.
    if (mprotect(mapped, ZeroPageSize, PROT_READ) != 0) {
        munmap(mapped, MappedSize);
        return;
    }
    m_base = static_cast<char *>(mapped);
}

BlockArena::~BlockArena()
{
    if (m_base)
        munmap(m_base, MappedSize);
}

bool BlockArena::contains(const void *address) const
{
    const char *p = static_cast<const char *>(address);
    return m_base && p >= m_base && p < m_base + MappedSize;
}

BlockHandle BlockArena::handle(const void *address) const
{
    return contains(address) ? BlockHandle(static_cast<const char *>(address) - m_base) : 0;
}

void *BlockArena::poolAlloc(std::size_t length)
{
    if (!m_base)
        return nullptr;
    std::unique_lock<std::timed_mutex> lock(m_poolLock, std::chrono::milliseconds(5000));
    if (!lock.owns_lock())
        return nullptr;
    // Testing the raw length first keeps the rounding from wrapping around for huge values. A
    // length of 5 then takes 8 bytes, so each block starts on a multiple of four within the pool.
    if (length > m_poolSize)
        return nullptr;
    const std::size_t rounded = (length + 3) & ~std::size_t(3);
    if (m_poolSize - m_poolUsed < rounded)
        return nullptr;
    char *block = m_base + PoolOffset + m_poolUsed;
    m_poolUsed += rounded;
    std::memset(block, 0, rounded);
    return block;
}

void BlockArena::poolInit(std::size_t poolSize)
{
    std::lock_guard<std::timed_mutex> lock(m_poolLock);
    m_poolSize = poolSize >= 1 && poolSize <= PoolMaxSize ? poolSize : PoolMaxSize;
    m_poolUsed = 0;
}

void BlockArena::poolReset()
{
    m_poolUsed = 0;
}

BlockHandle BlockArena::loadProgram(const void *bytes, std::size_t size)
{
    if (!m_base || size > ProgramHalfSize)
        return 0;
    // Switching halves leaves the program loaded before intact until the next successful load,
    // which overwrites it.
    m_programHalf ^= 1;
    char *half = m_base + ProgramOffset + std::size_t(m_programHalf) * ProgramHalfSize;
    std::memset(half, 0, ProgramHalfSize);
    if (size)
        std::memcpy(half, bytes, size);
    return handle(half);
}
