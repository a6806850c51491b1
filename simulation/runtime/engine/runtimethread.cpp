#include "runtimethread.h"

#include "errormessages.h"
#include "runtimecontroller.h"

#include <QTimer>
#include <QVariant>

struct RuntimeThreadPrivate
{
    int ident = 0;
    qint64 pid = 0;
    // Written in the runtime thread, read by the creator after the confirm.
    std::atomic<RuntimeController *> controller{nullptr};
};

// The record exists from the start (not only from run on), so that the
// creator may ask controller() at any time.
RuntimeThread::RuntimeThread(QObject *parent)
    : ThreadObject(parent)
    , d(new RuntimeThreadPrivate)
{
}

RuntimeThread::~RuntimeThread()
{
    // The controller is nobody's: it lives until the process ends.
    delete d;
}

RuntimeController *RuntimeThread::controller() const
{
    return d->controller.load();
}

RuntimeThread *RuntimeThread::create(int ident, qint64 pid, int waitMs)
{
    auto *thread = new RuntimeThread;
    thread->setProperty("ident", ident);
    thread->setProperty("initDone", false);
    thread->setProperty("pid", pid);
    thread->start(QThread::HighestPriority, QStringLiteral("RuntimeThread"));
    thread->waitConfirm(waitMs);
    if (!thread->m_initDone)
        ErrorMessages::instance()->append(tr("Runtime Initialisierung fehlgeschlagen"));
    return thread;
}

void RuntimeThread::run()
{
    // 1.-3.
    setObjectName(QStringLiteral("RuntimeThread"));
    d->ident = property("ident").toInt();
    d->pid = property("pid").toLongLong();
    auto *controller = new RuntimeController;
    d->controller = controller;
    // 4.-6.
    if (d->pid > 0)
        controller->init(d->ident);
    setProperty("initDone", true);
    m_initDone = true;
    confirm();
    // 7.
    if (d->pid > 0) {
        controller->initRuntime();
        controller->startRuntime();
        auto *timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(1);
        connect(timer, &QTimer::timeout, this, &RuntimeThread::slotTimeout);
        timer->start();
    }
    // 8.-9.
    exec();
    // The loop ends only with the device.
    if (RuntimeController *controller = this->controller())
        controller->shutdownServers();
    emit finished();
}

void RuntimeThread::slotTimeout()
{
    if (RuntimeController *controller = this->controller())
        controller->tick();
}
