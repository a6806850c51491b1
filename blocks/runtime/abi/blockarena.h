#pragma once
// One runtime's memory: the read-only zero page (the zero cell at offset 0),
// the memory pool and the two halves of the program region, in one mapping
// so that every cell a block reads is a 32-bit offset from the base.

#include "blockabi.h"

#include <cstddef>
#include <mutex>

class BlockArena
{
public:
    static constexpr std::size_t ZeroPageSize = 4096;
    static constexpr std::size_t PoolMaxSize = 0x200000;
    static constexpr std::size_t ProgramHalfSize = 0x10000;
    static constexpr std::size_t PoolOffset = ZeroPageSize;
    static constexpr std::size_t ProgramOffset = PoolOffset + PoolMaxSize;
    static constexpr std::size_t MappedSize = ProgramOffset + 2 * ProgramHalfSize;

    // poolSize 1 .. 2 MiB is taken as given, anything else gives 2 MiB.
    explicit BlockArena(std::size_t poolSize = 0);
    ~BlockArena();
    BlockArena(const BlockArena &) = delete;
    BlockArena &operator=(const BlockArena &) = delete;

    bool isValid() const { return m_base != nullptr; }
    char *base() const { return m_base; }
    float *zeroCell() const { return reinterpret_cast<float *>(m_base); }

    // Handles are offsets from the base; handle() of a foreign address is 0.
    BlockHandle handle(const void *address) const;
    char *pointer(BlockHandle h) const { return m_base + h; }
    bool contains(const void *address) const;

    // The pool: blocks rounded to 4 bytes, zero-filled, never freed one by
    // one; null when exhausted or when the lock is not had within 5000 ms.
    void *poolAlloc(std::size_t length);
    void poolReset();
    // A fresh pool of poolSize (the constructor's rule) at the same place,
    // so the zero cell the libraries hold stays valid.
    void poolInit(std::size_t poolSize);
    std::size_t poolSize() const { return m_poolSize; }
    std::size_t poolFree() const { return m_poolSize - m_poolUsed; }

    // Copies a program into the half not in use and returns its handle, so a
    // reloaded program gets a new one; 0 when it does not fit.
    BlockHandle loadProgram(const void *bytes, std::size_t size);

private:
    char *m_base = nullptr;
    std::size_t m_poolSize = 0;
    std::size_t m_poolUsed = 0;
    int m_programHalf = 1;
    std::timed_mutex m_poolLock;
};
