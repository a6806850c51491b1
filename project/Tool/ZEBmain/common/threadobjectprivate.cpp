#include "threadobjectprivate.h"

#include "threadx.h"

void ThreadObjectPrivate::start(QObject *worker, int priority, const QString &name)
{
    thread = new ThreadX;
    worker->moveToThread(thread);
    QObject::connect(thread, SIGNAL(started()), worker, SLOT(run()));
    QObject::connect(worker, SIGNAL(finished()), thread, SLOT(quit()));
    QObject::connect(worker, SIGNAL(finished()), worker, SLOT(slotFinished()));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    requestConfirm();
    if (!name.isEmpty())
        thread->setObjectName(name);
    thread->start(QThread::Priority(priority));
}

void ThreadObjectPrivate::requestConfirm()
{
    confirmed.tryAcquire(confirmed.available());
}

void ThreadObjectPrivate::confirm()
{
    if (confirmed.available() == 0)
        confirmed.release();
}

int ThreadObjectPrivate::waitConfirm(int ms)
{
    if (!confirmed.tryAcquire(1, ms))
        return -1;
    confirmed.release(); // stays confirmed for later waits
    return 0;
}

// The worker may emit finished() from inside its own event loop (its run()
// still on the stack): it is deleted only once its thread has finished.
void ThreadObjectPrivate::scheduleDelete(QObject *worker)
{
    if (thread && thread->isRunning())
        QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater,
                         Qt::UniqueConnection);
    else
        worker->deleteLater();
}
