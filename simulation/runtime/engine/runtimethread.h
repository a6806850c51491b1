#pragma once
// The simulated device's thread: its run creates the runtime controller in
// the new thread, initialises it and drives it with a 1 ms precise timer.
// The creator sets the properties "ident" (int), "pid" (64-bit) and
// "initDone" (false) before start, and reads "initDone" after waitConfirm.

#include "threadobject.h"

#include <QString>

#include <atomic>

class RuntimeController;
struct RuntimeThreadPrivate;

class RuntimeThread : public ThreadObject
{
    Q_OBJECT

public:
    explicit RuntimeThread(QObject *parent = nullptr);
    ~RuntimeThread() override;

    // Null until run has created it; then valid for the life of the process.
    RuntimeController *controller() const;
    // True once run has initialised the controller and confirmed; safe to
    // read from the creator's thread after a wait that timed out.
    bool initDone() const { return m_initDone; }

    // The creator's part: creates the thread object, starts it at the highest
    // priority as "RuntimeThread" and waits up to waitMs for its start. When
    // the initialisation did not confirm in time, the error list gets
    // "Runtime Initialisierung fehlgeschlagen"; the thread runs on anyway.
    static RuntimeThread *create(int ident, qint64 pid, int waitMs = 10000);

signals:
    void writeRetain(int offset, const char *data, int length);
    void writeRetainModbus(void *instance);

public slots:
    void run() override;
    void slotTimeout();

private:
    RuntimeThreadPrivate *d = nullptr;
    // The creator reads this, not the property, after a wait that timed
    // out: the thread may be setting the property at that moment.
    std::atomic<bool> m_initDone{false};
};
