#pragma once
// The runtime's working memory: one fixed pool, emptied as a whole at every
// engineering load, as on the device. It is the pool of the runtime's block
// arena, so every instance cell the blocks read is a handle into one mapping.
// Beside it the mutex wrapper of the device's kernel mutexes.

#include <cstddef>

class BlockArena;

// The arena of this process (zero page, pool, program region); made on
// first use.
BlockArena &rntmArena();

// The pool takes `size` bytes when it is 1 to 0x200000, else 0x200000, and
// starts empty. The pool always lives in the arena: a base of the caller's is
// not taken (instance cells must stay handles into the arena).
void memPoolInit(void *base, std::size_t size);
// `length` bytes rounded up to 4, zero-filled; null when the pool is
// exhausted, the length is negative or the lock is not had within 5000 ms.
void *memPoolAlloc(int length);
// Gives up everything allocated; takes no lock (the runtime resets only
// while nothing allocates).
void memPoolReset();
// Bytes still free.
int memPoolFree();

// A kernel-style mutex: the owning thread may wait again (it counts), and
// only the owner releases it.
struct RuntimeMutex;
RuntimeMutex *mutexCreate();
// 0 when acquired, -1 on time-out or a null handle; a negative time-out
// waits forever.
int mutexWait(RuntimeMutex *mutex, int timeoutMs);
// 0, or -1 for a null handle or a thread that does not own the mutex.
int mutexRelease(RuntimeMutex *mutex);
