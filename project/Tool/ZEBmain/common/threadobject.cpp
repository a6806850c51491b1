/*
 * Runs a worker object in its own thread by forwarding calls to a private state object that
 * start() creates. Until then the forwarding calls do nothing, or answer -1 or null. The thread's
 * started signal leads to run(), which confirms, stays in the event loop until it is told to quit,
 * and then emits finished().
 */
#include "threadobject.h"

#include "threadobjectprivate.h"
#include "threadx.h"

ThreadObject::ThreadObject(QObject *parent)
    : QObject(parent)
{
}

ThreadObject::~ThreadObject()
{
    delete d;
}

int ThreadObject::start(QThread::Priority priority, const QString &name)
{
    delete d;
    d = new ThreadObjectPrivate;
    d->start(this, priority, name);
    return 0;
}

void ThreadObject::requestConfirm()
{
    if (d)
        d->requestConfirm();
}

void ThreadObject::confirm()
{
    if (d)
        d->confirm();
}

int ThreadObject::waitConfirm(int ms)
{
    return d ? d->waitConfirm(ms) : -1;
}

int ThreadObject::exec()
{
    return d && d->thread ? d->thread->exec() : -1;
}

void ThreadObject::msleep(unsigned long ms)
{
    QThread::msleep(ms);
}

void ThreadObject::usleep(unsigned long us)
{
    QThread::usleep(us);
}

ThreadX *ThreadObject::thread() const
{
    return d ? d->thread : nullptr;
}

void ThreadObject::run()
{
    // Must come before exec(), which blocks until the loop ends; otherwise the starter's
    // waitConfirm() would run into its timeout.
    confirm();
    exec();
    emit finished();
}

void ThreadObject::slotFinished()
{
    if (d)
        d->scheduleDelete(this);
    else
        deleteLater();
}
