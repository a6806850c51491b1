// bench_cyclejitter [seconds]: the runtime controller's tick (1 ms precise
// timer, highest priority) runs a chain of N = 1,000 and 10 N = 10,000 ADD
// instances at 10 ms and 100 ms for the given seconds each (default 20).
// CycleMeasure is started and stopped through start() and stop(); its
// CycleMeasure.csv gives the median, 99th percentile and maximum deviation
// of the durations from the cycle time. Beside it, in the same run, the
// floor: a bare thread whose 1 ms precise QTimer stamps every tenth or
// hundredth tick.

#include "blockengine.h"
#include "cyclemeasure.h"
#include "cyclemeasurewriter.h"
#include "filestorage.h"
#include "mempool.h"
#include "qoxfile_p.h"
#include "runtimecontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace {

bool loadTypes()
{
    void *library = dlopen(ENGINE_TYPES, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "cannot load %s\n", ENGINE_TYPES);
        return false;
    }
    const BlockLibraryExports exports = blockResolveExports([library](const char *name) { return dlsym(library, name); });
    return blockAddLibrary(rntmLibraries(), exports, nullptr, true) == BlockLibraryCheck::Accepted;
}

// The chain, laid out as the engine tests lay it out; runtime thread.
void layoutChain(int n)
{
    memPoolInit(nullptr, 0);
    rntmSetTestInstanceSize(rntmLibraries().maxInstanceSize);
    rntmInit();
    rntmSetLibraryAddresses();
    rntmSetCapacity(n);
    for (int i = 0; i < n; ++i)
        rntmAddInstance(900);
    rntmAllocateInstances();
    for (int i = 1; i < n; ++i)
        rntmConnect(i, 0, i - 1, 0);
    rntmInitAll();
    rntmRun(0);
}

struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
    size_t count = 0;
};

// Deviations of the durations (µs) from the cycle time, in ms.
Figures deviations(const std::vector<qint64> &durations, int cycleMs)
{
    std::vector<double> d;
    for (qint64 us : durations)
        d.push_back(std::fabs(double(us) / 1000.0 - cycleMs));
    Figures f;
    f.count = d.size();
    if (d.empty())
        return f;
    std::sort(d.begin(), d.end());
    f.median = d[d.size() / 2];
    f.p99 = d[std::min(d.size() - 1, size_t(std::ceil(0.99 * double(d.size()))) - 1)];
    f.max = d.back();
    return f;
}

// The durations of CycleMeasure.csv; the first one runs from start() to
// the first cycle and is left out.
std::vector<qint64> readCsv(const QString &path)
{
    std::vector<qint64> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    file.readLine();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const int semicolon = line.lastIndexOf(';');
        if (semicolon > 0)
            out.push_back(line.mid(semicolon + 1).toLongLong());
    }
    if (!out.empty())
        out.erase(out.begin());
    return out;
}

// The floor: a bare thread, 1 ms precise timer, a stamp every n-th tick.
class FloorStamper : public QObject
{
public:
    void begin(int every)
    {
        m_every = every;
        m_ticks = 0;
        m_stamps.clear();
        m_clock.start();
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(1);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] {
            if (++m_ticks % m_every == 0)
                m_stamps.push_back(m_clock.nsecsElapsed());
        });
        m_timer->start();
    }
    std::vector<qint64> end()
    {
        delete m_timer;
        m_timer = nullptr;
        std::vector<qint64> durations;
        for (size_t i = 1; i < m_stamps.size(); ++i)
            durations.push_back((m_stamps[i] - m_stamps[i - 1] + 500) / 1000);
        return durations;
    }

private:
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    int m_every = 1;
    long m_ticks = 0;
    std::vector<qint64> m_stamps;
};

template <typename F>
void inThread(QObject *object, F f)
{
    QMetaObject::invokeMethod(object, f, Qt::BlockingQueuedConnection);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebBench"));
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!loadTypes())
        return 1;

    // A program folder of our own: no block library to load, the device's
    // servers on a private port range of the loopback address.
    QTemporaryDir program;
    QoxFilePrivate::setProgramDirectoryForTests(program.path());
    QFile conf(program.filePath("ZEB.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QByteArray("[FbLibraries]\n[Simulation]\nListenAddress=127.0.0.1\nPortOffset=")
               + QByteArray::number(20000 + (QCoreApplication::applicationPid() % 20000)) + "\n");
    conf.close();
    FileStorage::instance()->init(1);

    QThread runtimeThread;
    runtimeThread.start(QThread::HighestPriority);
    QObject runtimeContext;
    runtimeContext.moveToThread(&runtimeThread);
    RuntimeController *controller = nullptr;
    QTimer *tickTimer = nullptr;
    inThread(&runtimeContext, [&] {
        controller = new RuntimeController;
        controller->init(1);
        tickTimer = new QTimer;
        tickTimer->setTimerType(Qt::PreciseTimer);
        tickTimer->setInterval(1);
        QObject::connect(tickTimer, &QTimer::timeout, controller, &RuntimeController::tick);
    });

    QThread floorThread;
    floorThread.start(QThread::HighestPriority);
    FloorStamper floor;
    floor.moveToThread(&floorThread);

    std::printf("cycle jitter, %d s per row; deviation of each cycle's duration from the cycle time, ms\n", seconds);
    std::printf("%6s %9s | %8s %8s %8s %7s | %8s %8s %8s %7s | %s\n", "cycle", "blocks", "median", "p99", "max",
                "cycles", "floor md", "p99", "max", "stamps", "p99 / floor");
    for (int cycleMs : {10, 100}) {
        for (int n : {1000, 10000}) {
            inThread(&runtimeContext, [&] {
                tickTimer->stop();
                layoutChain(n);
                controller->setCycleTime(cycleMs);
                controller->setRunning(true);
                tickTimer->start();
            });
            QThread::msleep(300);
            CycleMeasure *measure = nullptr;
            inThread(&runtimeContext, [&] {
                measure = controller->cycleMeasure();
                measure->start();
            });
            inThread(&floor, [&] { floor.begin(cycleMs); });
            QThread::sleep(static_cast<unsigned long>(seconds));
            bool saved = false;
            QMetaObject::Connection connection = QObject::connect(measure, &CycleMeasure::saved, &application,
                                                                  [&saved] { saved = true; }, Qt::QueuedConnection);
            inThread(&runtimeContext, [&] { measure->stop(); });
            std::vector<qint64> floorDurations;
            inThread(&floor, [&] { floorDurations = floor.end(); });
            QElapsedTimer wait;
            wait.start();
            while (!saved && wait.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QObject::disconnect(connection);
            const Figures run = deviations(readCsv(CycleMeasureWriter::filePath()), cycleMs);
            const Figures base = deviations(floorDurations, cycleMs);
            std::printf("%4d ms %9d | %8.3f %8.3f %8.3f %7zu | %8.3f %8.3f %8.3f %7zu | %.2f\n", cycleMs, n,
                        run.median, run.p99, run.max, run.count, base.median, base.p99, base.max, base.count,
                        base.p99 > 0 ? run.p99 / base.p99 : 0.0);
            std::fflush(stdout);
        }
    }

    inThread(&runtimeContext, [&] {
        delete tickTimer;
        delete controller;
    });
    runtimeThread.quit();
    runtimeThread.wait();
    floorThread.quit();
    floorThread.wait();
    QoxFilePrivate::setProgramDirectoryForTests(QString());
    return 0;
}
