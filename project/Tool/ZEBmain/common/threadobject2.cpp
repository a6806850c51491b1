/*
 * Starts a worker's thread, does the handshake and arranges the deletion through
 * ThreadObjectPrivate, and adds an init() step that derived classes can override. run() confirms
 * first, queues init() and then enters the event loop, so a starter released from waitConfirm()
 * cannot assume that init() has run.
 */
#include "threadobject2.h"

#include "threadobjectprivate.h"
#include "threadx.h"

#include <QCoreApplication>
#include <QMetaObject>

ThreadObject2::ThreadObject2(QObject *parent)
    : QObject(parent)
{
}

ThreadObject2::~ThreadObject2()
{
    if (d)
        d->confirm(); // a starter still waiting is not left hanging
    delete d;
}

int ThreadObject2::start(QThread::Priority priority, const QString &name)
{
    delete d;
    d = new ThreadObjectPrivate;
    d->start(this, priority, name);
    return 0;
}

void ThreadObject2::requestConfirm()
{
    if (d)
        d->requestConfirm();
}

void ThreadObject2::confirm()
{
    if (d)
        d->confirm();
}

int ThreadObject2::waitConfirm(int ms)
{
    return d ? d->waitConfirm(ms) : -1;
}

int ThreadObject2::exec()
{
    return d && d->thread ? d->thread->exec() : -1;
}

void ThreadObject2::msleep(unsigned long ms)
{
    QThread::msleep(ms);
}

void ThreadObject2::usleep(unsigned long us)
{
    QThread::usleep(us);
}

ThreadX *ThreadObject2::thread() const
{
    return d ? d->thread : nullptr;
}

bool ThreadObject2::isRunning() const
{
    // The thread deletes itself when it ends and the QPointer then turns null, so the pointer is
    // tested even after a start().
    return d && d->thread && d->thread->isRunning();
}

void ThreadObject2::processEvents()
{
    QCoreApplication::processEvents();
}

void ThreadObject2::run()
{
    confirm();
    // Queued, so that init() runs once exec() processes events; a direct call would run it before
    // the loop exists.
    QMetaObject::invokeMethod(this, "init", Qt::QueuedConnection);
    exec();
    emit finished();
}

void ThreadObject2::init()
{
}

void ThreadObject2::slotFinished()
{
    if (d)
        d->scheduleDelete(this);
    else
        deleteLater();
}
