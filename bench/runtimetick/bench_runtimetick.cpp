// bench_runtimetick [seconds]: the runtime thread (1 ms precise timer calling
// RuntimeController::tick, nothing loaded) and the floor (a thread whose 1 ms
// precise timer does nothing) run side by side for N and 10 N seconds
// (default N = 1); each thread's CPU time comes from getrusage(RUSAGE_THREAD)
// taken inside it.

#include "runtimecontroller.h"
#include "runtimethread.h"
#include "threadx.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// CPU time of the thread that object lives in, asked inside that thread.
double cpuMsOf(QObject *object)
{
    double ms = 0;
    QMetaObject::invokeMethod(object, [&ms] { ms = threadCpuMs(); }, Qt::BlockingQueuedConnection);
    return ms;
}

void measure(RuntimeController *controller, QTimer *floorTimer, int seconds)
{
    const double runtimeStart = cpuMsOf(controller);
    const double floorStart = cpuMsOf(floorTimer);
    const qint64 cyclesStart = controller->cycleCount();
    QThread::sleep(static_cast<unsigned long>(seconds));
    const double runtime = cpuMsOf(controller) - runtimeStart;
    const double floor = cpuMsOf(floorTimer) - floorStart;
    const double wallMs = seconds * 1000.0;
    std::printf("%3d s  runtime %8.1f ms CPU (%5.2f %% of a core, %lld cycles)  floor %8.1f ms CPU (%5.2f %%)  "
                "ratio %.2f\n",
                seconds, runtime, 100.0 * runtime / wallMs,
                static_cast<long long>(controller->cycleCount() - cyclesStart), floor, 100.0 * floor / wallMs,
                floor > 0 ? runtime / floor : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;

    RuntimeThread *runtime = RuntimeThread::create(1, QCoreApplication::applicationPid());
    RuntimeController *controller = runtime->controller();

    QThread floorThread;
    auto *floorTimer = new QTimer;
    floorTimer->setTimerType(Qt::PreciseTimer);
    floorTimer->setInterval(1);
    floorTimer->moveToThread(&floorThread);
    QObject::connect(&floorThread, &QThread::started, floorTimer, [floorTimer] { floorTimer->start(); });
    QObject::connect(&floorThread, &QThread::finished, floorTimer, &QObject::deleteLater);
    floorThread.start(QThread::HighestPriority);

    QThread::msleep(200); // both running
    std::printf("idle 1 ms tick, cycle time %d ms\n", controller->cycleTime());
    std::fflush(stdout);
    measure(controller, floorTimer, n);
    measure(controller, floorTimer, 10 * n);
    std::fflush(stdout);

    floorThread.quit();
    floorThread.wait();
    // The worker's finished() ends the thread's own loop through this thread.
    QPointer<ThreadX> thread = runtime->thread();
    thread->quit();
    while (thread && !thread->wait(10))
        QCoreApplication::processEvents();
    return 0;
}
