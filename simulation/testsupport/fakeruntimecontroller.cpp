/*
 * Runs in a thread it owns, which it ends and waits for on destruction.
 */
#include "fakeruntimecontroller.h"

#include <QMetaObject>
#include <QThread>

FakeRuntimeController::FakeRuntimeController()
    : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("FakeRuntimeThread"));
    m_thread->start();
    moveToThread(m_thread);
}

FakeRuntimeController::~FakeRuntimeController()
{
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void FakeRuntimeController::cycle(int ledMask)
{
    // Waits until the signal is emitted; called from m_thread itself it would deadlock.
    QMetaObject::invokeMethod(
        this, [this, ledMask]() { emit cycleDone(ledMask); }, Qt::BlockingQueuedConnection);
}
