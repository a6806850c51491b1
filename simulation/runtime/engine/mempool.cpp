/*
 * Passes the pool calls on to one arena shared by the process, and builds a re-enterable lock from
 * a timed mutex, an atomic owner id and a depth count.
 */
#include "mempool.h"

#include "blockarena.h"

#include <QDebug>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

BlockArena &rntmArena()
{
    static BlockArena arena;
    return arena;
}

void memPoolInit(void *base, std::size_t size)
{
    if (base)
        qWarning("### memPoolInit: the pool lives in the block arena, the given base is not used");
    rntmArena().poolInit(size);
}

void *memPoolAlloc(int length)
{
    if (length < 0)
        return nullptr;
    return rntmArena().poolAlloc(std::size_t(length));
}

void memPoolReset()
{
    rntmArena().poolReset();
}

int memPoolFree()
{
    return int(rntmArena().poolFree());
}

struct RuntimeMutex {
    std::timed_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0; // touched by the owner only
};

RuntimeMutex *mutexCreate()
{
    return new RuntimeMutex;
}

int mutexWait(RuntimeMutex *m, int timeoutMs)
{
    if (!m)
        return -1;
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread can have stored its own id here, so a match means it already holds the lock
    // and may change depth without locking again.
    if (m->owner.load() == self) {
        ++m->depth;
        return 0;
    }
    if (timeoutMs < 0)
        m->mutex.lock();
    else if (!m->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return -1;
    m->owner.store(self);
    m->depth = 1;
    return 0;
}

int mutexRelease(RuntimeMutex *m)
{
    if (!m || m->owner.load() != std::this_thread::get_id())
        return -1;
    if (--m->depth == 0) {
        // Cleared before the unlock: done afterwards, it could wipe the id that the next holder
        // has just stored.
        m->owner.store(std::thread::id());
        m->mutex.unlock();
    }
    return 0;
}
