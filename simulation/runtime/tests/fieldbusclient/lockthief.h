#pragma once
// Makes exactly one block call of the fieldbus client miss the engine lock.
// Once the chosen block has answered a record of the chosen kind, another
// thread takes the lock as soon as the client gives it back and holds it
// until the client's next block call has timed out on it: the block after
// that finds it free again. Works through the client's request lookup, which
// runs before each call takes the lock; one thief at a time.

#include "blockabi.h"

#include <QSemaphore>

#include <thread>

class RuntimeData;
struct FakeBlock;

class LockThief
{
public:
    LockThief(RuntimeData *data, const FakeBlock *after, int kind);
    ~LockThief();
    LockThief(const LockThief &) = delete;
    LockThief &operator=(const LockThief &) = delete;

    // For FieldbusClient::setRequestLookup: the fixture blocks' lookup.
    static BlockRequestFunction lookup(void *instance);
    // Whether a block call has found the lock taken.
    bool struck() const { return m_struck; }

private:
    enum class State { Waiting, Armed, Holding, Done };
    static void request(void *instance, BlockRequest *record);
    void arm();
    void beforeCall();
    void release();

    RuntimeData *m_data;
    const FakeBlock *m_after;
    int m_kind;
    State m_state = State::Waiting;
    bool m_struck = false;
    QSemaphore m_held;
    QSemaphore m_release;
    std::thread m_thread;
};
