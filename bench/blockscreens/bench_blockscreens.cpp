// The trend screen updating against HmiServer (its own thread, a runtime
// serving a trend block whose counter moves on by k samples between two
// updates): updates fetching k = 30 new samples (3 data requests) and
// k = 300 (25 data requests), each the ten display cycles of one update
// period; mean and p99 beside the bare trend information request [101]
// through the same client. The update period is one second: an update under
// 50 ms leaves it room.
#include "benchdisplay.h"
#include "hmiarrayruntime.h"
#include "hmiautoscreentrend.h"
#include "hmirequests.h"
#include "runtimes.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void appendLong(QByteArray &out, qint32 value)
{
    const quint32 bits = quint32(value);
    for (int shift : {24, 16, 8, 0})
        out.append(char(bits >> shift));
}

void appendFloat(QByteArray &out, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendLong(out, qint32(bits));
}

// Block requests at 402: [101] gives the counter and a start time, [102]
// the samples asked for, five floats each.
class TrendRuntime : public HmiArrayRuntime
{
public:
    std::atomic<int> counter{0};

    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                  const QByteArray &data) override
    {
        if (readAddress != 402 || writeAddress != 402 || data.size() < 4)
            return 1;
        const int opcode = (quint8(data.at(0)) << 8) | quint8(data.at(1));
        if (opcode == 101 && readCount == 4) {
            appendLong(answer, counter);
            appendLong(answer, 1700000000);
            return 0;
        }
        if (opcode == 102 && data.size() >= 10) {
            const qint32 first = qint32((quint8(data.at(4)) << 24) | (quint8(data.at(5)) << 16)
                                        | (quint8(data.at(6)) << 8) | quint8(data.at(7)));
            const int m = (quint8(data.at(8)) << 8) | quint8(data.at(9));
            if (readCount != 10 * m)
                return 1;
            for (int s = first; s < first + m; ++s) {
                appendFloat(answer, float(s + 1));
                for (int k = 1; k < 5; ++k)
                    appendFloat(answer, float(s % 100 + 100 * k));
            }
            return 0;
        }
        return 1;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    BenchDisplay bench;
    auto owned = std::make_unique<TrendRuntime>();
    TrendRuntime *runtime = owned.get();
    if (!bench.start(std::move(owned)))
        return 1;
    auto *screen = new HmiLib2::HmiAutoScreenTrend(&bench.display);
    screen->setInstance(1);
    bench.display.show();

    int step = 30;
    // One update period: the block moves on, then ten display cycles.
    const auto update = [&] {
        runtime->counter += step;
        bench.data.readCommEntries();
        for (int i = 0; i < 10; ++i)
            QMetaObject::invokeMethod(screen, "slotScreenCycle", Qt::DirectConnection);
        return screen->lastCounter() == runtime->counter;
    };
    const auto bareInfo = [&] {
        int counter = 0;
        int second = 0;
        return HmiLib2::hmiRequestTrendInfo(1, counter, second) && counter == runtime->counter;
    };
    if (!update() || !bareInfo()) {
        std::fprintf(stderr, "the trend requests fail\n");
        return 1;
    }
    runTimes<std::milli>(10, update);
    std::printf("trend screen update (10 display cycles: info [101], data [102])\n");
    std::printf("%-32s %8s %10s %10s\n", "step", "runs", "mean ms", "p99 ms");
    for (const int samples : {30, 300}) {
        step = samples;
        const auto ours = runTimes<std::milli>(runs, update);
        const auto bare = runTimes<std::milli>(runs, bareInfo);
        char name[64];
        std::snprintf(name, sizeof name, "update, %d new samples", samples);
        std::printf("%-32s %8zu %10.3f %10.3f\n", name, ours.size(), meanOf(ours), p99Of(ours));
        std::printf("%-32s %8zu %10.3f %10.3f\n", "bare trend info [101]", bare.size(), meanOf(bare), p99Of(bare));
    }
    std::printf("aim: an update under 50 ms (5 %% of its one-second period)\n");
    delete screen;
    return 0;
}
