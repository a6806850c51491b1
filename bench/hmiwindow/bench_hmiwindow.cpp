// The display's cycle() against the real HmiServer (a runtime serving an
// array, state 6) with 120 one-register area entries: N and 10 N cycles,
// mean and p99, beside the floor of the same cycle: its two status reads,
// the area read and the grab of the window, without the window's logic.
// The cycle runs every 100 ms; the aim is a p99 of at most 10 ms.
#include "hmiarrayruntime.h"
#include "hmidataclient.h"
#include "hmiclient.h"
#include "hmimainwindow2.h"
#include "hmiserver.h"
#include "runtimes.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Figures
{
    double mean;
    double p99;
};

template <typename Run>
Figures measure(int count, Run run)
{
    const std::vector<double> times = runTimes<std::milli>(count, [&] {
        run();
        return true;
    });
    return {meanOf(times), p99Of(times)};
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    // A process id of our own: the server's name is "HmiServer" and it.
    const qint64 id = QCoreApplication::applicationPid() + 7000000;

    HmiServer server;
    server.setRuntime(std::make_unique<HmiArrayRuntime>());
    if (!server.listen(QStringLiteral("HmiServer%1").arg(id), 0)) {
        std::fprintf(stderr, "HmiServer does not listen\n");
        return 1;
    }
    qInstallMessageHandler(quiet);
    HmiLib2::HmiMainWindow2 window;
    window.findChild<QTimer *>(QStringLiteral("HmiCycleTimer"))->stop();
    window.init(1, id);
    auto *client = window.findChild<HmiLib2::HmiClient *>();
    auto *data = window.findChild<HmiLib2::HmiDataClient *>();
    if (!client->isConnected()) {
        std::fprintf(stderr, "the display is not connected\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i)
        data->addCommEntry(i + 1, 1, 1, 0);
    // Past the test picture's 15 cycles; no HMI file, so no screen is built.
    for (int i = 0; i < 20; ++i)
        window.cycle();

    std::printf("%-28s %8s %10s %10s\n", "work", "cycles", "mean ms", "p99 ms");
    for (const int count : {n, 10 * n}) {
        const Figures cycle = measure(count, [&] { window.cycle(); });
        const Figures floor = measure(count, [&] {
            data->readStatus();
            data->readCommEntries();
            data->readStatus();
            window.grab();
        });
        std::printf("%-28s %8d %10.3f %10.3f\n", "HmiMainWindow2::cycle", count, cycle.mean, cycle.p99);
        std::printf("%-28s %8d %10.3f %10.3f\n", "floor: exchanges + grab", count, floor.mean, floor.p99);
    }
    std::printf("area entries %d, state %d\n", data->count(), window.deviceState());
    std::printf("aim: a p99 of at most 10 ms (the cycle runs every 100 ms)\n");
    return 0;
}
