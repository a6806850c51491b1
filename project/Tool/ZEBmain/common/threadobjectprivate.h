#pragma once

#include "threadx.h"

#include <QPointer>
#include <QSemaphore>

// The state that ThreadObject and ThreadObject2 share. The start handshake
// is a semaphore: the worker thread releases it, the starting thread waits
// on it; no lock is ever held across threads.
struct ThreadObjectPrivate
{
    QPointer<ThreadX> thread; // deletes itself when it has finished
    QSemaphore confirmed;

    void start(QObject *worker, int priority, const QString &name);
    void requestConfirm();
    void confirm();
    int waitConfirm(int ms);
    void scheduleDelete(QObject *worker);
};
