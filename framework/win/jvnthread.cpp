/*
 * Starts detached threads and offers sleeping, busy waiting and a millisecond clock on POSIX
 * calls. The class methods only forward to the C functions, and the busy wait builds on the clock.
 */
#include "jvnthread.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(JvnThreadHandle), "thread id fits the handle");

namespace {

struct ThreadStart
{
    JvnThreadFunction function;
    void *argument;
};

void *runThread(void *data)
{
    // The new thread owns the start block. It is copied and freed before the call, so it does not
    // leak even if the function never returns.
    const ThreadStart start = *static_cast<ThreadStart *>(data);
    delete static_cast<ThreadStart *>(data);
    start.function(start.argument);
    return nullptr;
}

} // namespace

JvnThreadHandle thrdCreate(JvnThreadFunction function, void *argument)
{
    if (!function)
        return nullptr;
    auto *start = new ThreadStart{function, argument};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins these threads (the system only closes their handles).
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attributes, runThread, start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        // No thread took over the block, so it is freed here.
        delete start;
        return nullptr;
    }
    return reinterpret_cast<JvnThreadHandle>(thread);
}

void thrdSleep(uint32_t milliseconds)
{
    // 1500 ms become 1 s and 500000000 ns. An interrupting signal makes nanosleep store the rest
    // in left, and the loop sleeps on for just that.
    timespec left{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

uint32_t thrdDelay(uint32_t milliseconds)
{
    const uint32_t start = thrdTime();
    uint32_t now = start;
    // Elapsed time as a difference, so that the wrap of the clock does not end
    // the wait early.
    while (uint32_t(now - start) < milliseconds)
        now = thrdTime();
    return now;
}

uint32_t thrdTime(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits and cut only on return, so the value wraps cleanly at 2^32 ms, after
    // about 49.7 days.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

JvnThreadHandle JvnThread::create(JvnThreadFunction function, void *argument)
{
    return thrdCreate(function, argument);
}

void JvnThread::sleep(uint32_t milliseconds)
{
    thrdSleep(milliseconds);
}

uint32_t JvnThread::delay(uint32_t milliseconds)
{
    return thrdDelay(milliseconds);
}

uint32_t JvnThread::time()
{
    return thrdTime();
}
