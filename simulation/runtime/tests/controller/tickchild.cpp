// Ticks a runtime controller every millisecond on the real clocks (run
// under libfaketime by the test). Prints "ticking" once running; when the
// wall clock steps back it prints "step <ms back> next <ms>", the time on
// the monotonic clock from the step to the next executed cycle.
#include "runtimecontroller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    RuntimeController controller;
    controller.init(1);
    QElapsedTimer monotonic;
    monotonic.start();
    qint64 lastWall = QDateTime::currentMSecsSinceEpoch();
    qint64 stepAt = -1;
    qint64 stepBack = 0;
    qint64 cyclesAtStep = 0;
    bool announced = false;
    while (monotonic.elapsed() < 15000) {
        controller.tick();
        const qint64 wall = QDateTime::currentMSecsSinceEpoch();
        if (stepAt < 0 && wall < lastWall - 1000000) {
            // The tick that saw the step ran with this clock reading already
            // or runs next: count from the earlier of the two.
            stepAt = monotonic.elapsed();
            stepBack = lastWall - wall;
            cyclesAtStep = controller.cycleCount();
            controller.tick();
        } else if (stepAt >= 0 && controller.cycleCount() > cyclesAtStep) {
            std::printf("step %lld next %lld\n", static_cast<long long>(stepBack),
                        static_cast<long long>(monotonic.elapsed() - stepAt));
            return 0;
        }
        lastWall = wall;
        if (!announced && monotonic.elapsed() > 50) {
            std::printf("ticking\n");
            std::fflush(stdout);
            announced = true;
        }
        QThread::msleep(1);
    }
    std::printf("no step seen\n");
    return 1;
}
