/*
 * Checks how worker objects start, confirm their start and end together with their threads. A test
 * starts a worker, waits for its confirmation, then quits the thread or has the worker emit
 * finished(). Both objects delete themselves afterwards, so the tests watch them through QPointer
 * and poll until the pointers are null.
 */
#include "threadobject.h"
#include "threadobject2.h"
#include "threadx.h"
#include "zebtest.h"

#include <QPointer>
#include <QSemaphore>

namespace {

// Confirms only when the test opens the gate.
class LateWorker : public ThreadObject
{
    Q_OBJECT

public:
    QSemaphore gate;

public slots:
    void run() override
    {
        // Blocks the new thread until the test releases the gate; until then waitConfirm() must
        // run into its timeout.
        gate.acquire();
        confirm();
        // Runs the event loop until the test calls quit() on the thread; finished() follows only
        // after that.
        exec();
        emit finished();
    }
};

class InitWorker : public ThreadObject2
{
    Q_OBJECT

public:
    // Atomic because the worker's thread writes it while the test's thread polls it.
    std::atomic<QThread *> initThread{nullptr};

public slots:
    void init() override { initThread = QThread::currentThread(); }
};

} // namespace

class TestThreadObject : public QObject
{
    Q_OBJECT

private slots:
    void defaultRunConfirmsAtOnce()
    {
        QPointer<ThreadObject> worker = new ThreadObject;
        QCOMPARE(worker->waitConfirm(0), -1); // not started
        QCOMPARE(worker->start(), 0);
        QCOMPARE(worker->waitConfirm(1000), 0);
        QCOMPARE(worker->waitConfirm(0), 0); // stays confirmed
        QPointer<ThreadX> thread = worker->thread();
        QVERIFY(thread);
        QVERIFY(thread->objectName().isEmpty());
        // The casts reach QObject::thread(), to show that the worker really lives in the thread
        // its own thread() returns.
        QCOMPARE(static_cast<QObject *>(worker.data())->thread(), static_cast<QThread *>(thread.data()));

        // Ending the loop ends the worker: object and thread delete themselves.
        thread->quit();
        QTRY_VERIFY(worker.isNull());
        QTRY_VERIFY(thread.isNull());
    }

    void lateConfirm()
    {
        auto *worker = new LateWorker;
        QPointer<LateWorker> guard = worker;
        worker->start(QThread::NormalPriority, QStringLiteral("late"));
        QCOMPARE(worker->thread()->objectName(), QStringLiteral("late"));
        QCOMPARE(worker->waitConfirm(100), -1);
        worker->gate.release();
        QCOMPARE(worker->waitConfirm(5000), 0);
        // Fetched before quit(), because the worker may be gone right afterwards.
        QPointer<ThreadX> thread = worker->thread();
        thread->quit();
        QTRY_VERIFY(guard.isNull());
        QTRY_VERIFY(thread.isNull());
    }

    void initRunsInTheWorkerThread()
    {
        auto *worker = new InitWorker;
        QPointer<InitWorker> guard = worker;
        QVERIFY(!worker->isRunning());
        worker->start();
        QCOMPARE(worker->waitConfirm(1000), 0);
        QVERIFY(worker->isRunning());
        QPointer<ThreadX> thread = worker->thread();
        // Polled, as the confirmation is not taken as proof that init() has already run.
        QTRY_VERIFY(worker->initThread.load() != nullptr);
        QCOMPARE(worker->initThread.load(), static_cast<QThread *>(thread.data()));
        QVERIFY(worker->initThread.load() != QThread::currentThread());
        // finished() from the worker ends the thread as well.
        QMetaObject::invokeMethod(worker, "finished", Qt::QueuedConnection);
        QTRY_VERIFY(guard.isNull());
        QTRY_VERIFY(thread.isNull());
    }
};

ZEB_TEST_CLASS(TestThreadObject)
#include "tst_threadobject.moc"
