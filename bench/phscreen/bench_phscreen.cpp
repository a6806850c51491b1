// The pH screen of QM71_1 on its main page against HmiServer (its own
// thread, a runtime serving an array whose registers answer their own
// addresses: a stored date, a page outside 0..5, so page 0 stays): N and
// 10 N display cycles, each the cyclic read of the HMI area, then
// slotScreenCycle (page 0's status, the date load with its write of
// dateComm, the settings summary): mean and p99, and writes a second,
// beside the bare block-value write [6112] through the same client. The
// display cycle is 100 ms; a cycle under 5 ms leaves it room.
#include "benchdisplay.h"

#include <QWidget>
#include "hmiarrayruntime.h"
#include "hmiautoscreenqm71_1.h"
#include "hmirequests.h"
#include "runtimes.h"

#include <QApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

namespace {

void report(const char *step, const std::vector<double> &times)
{
    double total = 0;
    for (double t : times)
        total += t;
    std::printf("%-30s %8zu %10.3f %10.3f %12.0f\n", step, times.size(), meanOf(times), p99Of(times),
                total > 0 ? 1000.0 * double(times.size()) / total : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    BenchDisplay bench;
    if (!bench.start(std::make_unique<HmiArrayRuntime>()))
        return 1;
    HmiLib2::HmiDataClient &data = bench.data;
    auto *screen = new HmiLib2::HmiAutoScreenQM71_1(&bench.display);
    screen->setInstance(1);
    bench.display.show();

    const auto cycle = [&] {
        data.readCommEntries();
        QMetaObject::invokeMethod(screen, "slotScreenCycle", Qt::DirectConnection);
        return screen->currentPage() == 0;
    };
    const auto bareWrite = [&] { return HmiLib2::hmiWriteValue(1, QStringLiteral("s18s"), 2); };
    if (!cycle() || !bareWrite()) {
        std::fprintf(stderr, "the cycle or the write fails\n");
        return 1;
    }
    runTimes<std::milli>(20, cycle);
    runTimes<std::milli>(20, bareWrite);
    std::printf("pH screen, page-0 cycle (area read, status, date load and write, summary)\n");
    std::printf("%-30s %8s %10s %10s %12s\n", "step", "runs", "mean ms", "p99 ms", "per second");
    for (const int count : {n, 10 * n}) {
        report("page-0 cycle", runTimes<std::milli>(count, cycle));
        report("bare value write [6112]", runTimes<std::milli>(count, bareWrite));
    }
    std::printf("aim: a cycle under 5 ms (the display cycle is 100 ms)\n");
    delete screen;
    return 0;
}
