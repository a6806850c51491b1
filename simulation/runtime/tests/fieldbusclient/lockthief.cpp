/*
 * Starts a thread from inside the chosen block's call, while the client still holds the lock, and
 * steers it with two semaphores: m_held says that the lock is taken, m_release that it may go. The
 * state moves from Waiting through Armed and Holding to Done, so a thief strikes at most once.
 */
#include "lockthief.h"

#include "fakefieldbusblock.h"
#include "runtimedata.h"

#include <QMutexLocker>

namespace {
LockThief *current = nullptr;
} // namespace

LockThief::LockThief(RuntimeData *data, const FakeBlock *after, int kind)
    : m_data(data), m_after(after), m_kind(kind)
{
    current = this;
}

LockThief::~LockThief()
{
    release();
    current = nullptr;
}

BlockRequestFunction LockThief::lookup(void *instance)
{
    if (!fakeLookup(instance))
        return nullptr;
    if (current)
        current->beforeCall();
    return &LockThief::request;
}

void LockThief::request(void *instance, BlockRequest *record)
{
    fakeRequest(instance, record);
    if (current && instance == current->m_after && int(record->kind) == current->m_kind)
        current->arm();
}

void LockThief::arm()
{
    if (m_state != State::Waiting)
        return;
    m_state = State::Armed;
    // Blocks until the client gives the lock back after this call.
    m_thread = std::thread([this] {
        auto held = m_data->holdLock();
        m_held.release();
        m_release.acquire();
    });
}

void LockThief::beforeCall()
{
    if (m_state == State::Armed) {
        // This call is the one to miss: it starts waiting only once the
        // lock is taken.
        m_held.acquire();
        m_state = State::Holding;
        m_struck = true;
    } else if (m_state == State::Holding) {
        release();
    }
}

void LockThief::release()
{
    if (m_state == State::Armed || m_state == State::Holding) {
        // Release comes before join, as the thread waits for it. In state Armed the thread may
        // still be queueing for the engine lock, so the caller must not hold it.
        m_release.release();
        m_thread.join();
        m_state = State::Done;
    }
}
