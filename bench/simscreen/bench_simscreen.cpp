// The GUI thread's share of one core while the simulated device runs at
// "50:1": an LED mask from the runtime thread every 2 ms (queued) and a
// display picture every 100 ms, at N and 10 N seconds. Beside it, the same
// run with a constant mask, where the panel has nothing to repaint.
// Aim: under 10 % with alternating masks.
// Usage: bench_simscreen [seconds N, default 1]

#include "fakehmiwindow.h"
#include "fakeruntimecontroller.h"
#include "simfrontview.h"
#include "simpanel.h"
#include "simfrontmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Result
{
    double share;
    int masks;
};

Result run(int seconds, bool alternate)
{
    SimPanel panel;
    panel.load(QStringLiteral(":/SimPanel/data/res/FrntQuelb-02.smf"));
    QWidget top;
    SimFrontView *view = panel.createView(&top);
    // As a 600 x 400 simulation screen places it: scaled, not at the
    // picture's own size.
    view->resize(390, 390);
    FakeHmiWindow window;
    FakeRuntimeController controller;
    panel.attachDisplay(QStringLiteral("Display"), view, &window, &controller);
    top.resize(view->size());
    top.show();

    int masks = 0;
    QObject::connect(&controller, &FakeRuntimeController::cycleDone, panel.frontModel(),
                     [&masks](int) { ++masks; }, Qt::QueuedConnection);
    // The device's cycle timer, in the runtime thread.
    QTimer *cycle = nullptr;
    QMetaObject::invokeMethod(
        &controller,
        [&]() {
            cycle = new QTimer;
            cycle->setTimerType(Qt::PreciseTimer);
            QObject::connect(cycle, &QTimer::timeout, &controller, [&controller, n = 0, alternate]() mutable {
                emit controller.cycleDone(alternate ? (++n & 3) : 1);
            });
            cycle->start(2);
        },
        Qt::BlockingQueuedConnection);

    QPixmap screens[2] = {QPixmap(320, 240), QPixmap(320, 240)};
    screens[0].fill(Qt::darkBlue);
    screens[1].fill(Qt::darkGreen);
    int frame = 0;
    QTimer display;
    QObject::connect(&display, &QTimer::timeout, [&]() { window.showScreen(screens[++frame & 1]); });
    display.start(100);

    const double cpuStart = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    qApp->exec();
    const double cpu = threadCpuSeconds() - cpuStart;
    const double elapsed = wall.elapsed() / 1000.0;

    QMetaObject::invokeMethod(&controller, [&]() { delete cycle; }, Qt::BlockingQueuedConnection);
    return {cpu / elapsed, masks};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? qMax(1, atoi(argv[1])) : 1;
    for (const int seconds : {n, 10 * n}) {
        const Result ours = run(seconds, true);
        const Result peer = run(seconds, false);
        std::printf("%3d s: alternating masks %5.1f %% of a core (%d masks), constant mask %5.1f %% (%d masks)\n",
                    seconds, 100.0 * ours.share, ours.masks, 100.0 * peer.share, peer.masks);
    }
    std::printf("aim: under 10 %% of a core with alternating masks\n");
    return 0;
}
