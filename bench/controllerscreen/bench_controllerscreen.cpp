// The controller screen of CONTRU2 refreshing against HmiServer (its own
// thread, a runtime serving an array that also answers the block-value read
// [6113]): N and 10 N refreshes, each the three display cycles up to it
// (the cyclic read of the HMI area, then slotScreenCycle; the third reads
// the unit text and refreshes): mean and p99, beside the bare unit read
// through the same client. The display cycle is 100 ms; a refresh under
// 10 ms leaves it room.
#include "benchdisplay.h"
#include "hmiarrayruntime.h"
#include "hmiautoscreencontru2.h"
#include "hmirequests.h"
#include "runtimes.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Answers a block-value read [6113] at the command register: a text of
// "°C" for the unit's 33 registers, a zero value for the others.
class ControllerRuntime : public HmiArrayRuntime
{
public:
    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                  const QByteArray &data) override
    {
        if (readAddress != 401 || writeAddress != 401 || data.size() < 2 || quint8(data.at(0)) != 0x17
            || quint8(data.at(1)) != 0xe1)
            return 1;
        QByteArray value(2 * readCount, '\0');
        if (readCount == 33) {
            const QByteArray unit = QByteArrayLiteral("\xc2\xb0" "C");
            value[1] = char(unit.size());
            value.replace(2, unit.size(), unit);
        }
        answer.append(value);
        return 0;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    BenchDisplay bench;
    if (!bench.start(std::make_unique<ControllerRuntime>()))
        return 1;
    auto *screen = new HmiLib2::HmiAutoScreenContru2(&bench.display);
    screen->setInstance(1);
    bench.display.show();

    const auto refresh = [&] { return bench.refresh(screen); };
    const auto bareRead = [&] {
        QVariant unit;
        return HmiLib2::hmiReadValue(1, QStringLiteral("p22t"), unit) && unit.toString() == QStringLiteral("°C");
    };
    if (!bareRead()) {
        std::fprintf(stderr, "the unit read fails\n");
        return 1;
    }
    runTimes<std::milli>(20, refresh);
    runTimes<std::milli>(20, bareRead);
    std::printf("controller screen refresh (3 display cycles, unit read [6113])\n");
    std::printf("%-28s %8s %10s %10s\n", "step", "runs", "mean ms", "p99 ms");
    for (const int count : {n, 10 * n}) {
        const auto ours = runTimes<std::milli>(count, refresh);
        const auto bare = runTimes<std::milli>(count, bareRead);
        std::printf("%-28s %8zu %10.3f %10.3f\n", "refresh", ours.size(), meanOf(ours), p99Of(ours));
        std::printf("%-28s %8zu %10.3f %10.3f\n", "bare unit read [6113]", bare.size(), meanOf(bare), p99Of(bare));
    }
    std::printf("aim: a refresh under 10 ms (the display cycle is 100 ms)\n");
    delete screen;
    return 0;
}
