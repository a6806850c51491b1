// The data-logger CSV import: files of N = 10 MB and 10 N = 100 MB with 8
// and 64 value columns, as loggers write them (local stamps to the
// millisecond, ',' decimals, now and then a switch column), read by
// CsvReader; beside them python3's csv reader with float() on every value
// of the same files in the same run. Aim: five times python's rate or more,
// and peak memory within 1.2 times 16 bytes per sample.

#include "csvreader.h"
#include "plotconfig.h"
#include "pythonpeer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <fstream>
#include <string>

namespace {

// A memory figure of /proc/self/status in bytes: "VmRSS:" now, "VmHWM:"
// the peak since the last reset.
qint64 memoryFigure(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    }
    return -1;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString writeFile(const QString &folder, int columns, qint64 bytes)
{
    const QString path = QStringLiteral("%1/log_%2_%3.csv").arg(folder).arg(columns).arg(bytes);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray line = "Zeit";
    for (int c = 0; c < columns; ++c)
        line += ";Kanal " + QByteArray::number(c + 1);
    file.write(line + "\n");
    QDateTime time(QDate(2024, 1, 15), QTime(8, 0));
    quint32 random = 12345;
    while (file.size() < bytes) {
        line = time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toLatin1();
        for (int c = 0; c < columns; ++c) {
            random = random * 1103515245u + 12345u;
            if (c % 8 == 7)
                line += random & 0x10000 ? ";1" : ";0";
            else
                line += ';' + QByteArray::number(int(random >> 16) % 100000 - 20000) + ','
                        + QByteArray::number(int(random >> 8) % 100);
        }
        file.write(line + "\n");
        time = time.addMSecs(250);
    }
    return path;
}

void run(const QString &folder, int columns, qint64 bytes)
{
    const QString path = writeFile(folder, columns, bytes);
    const double megabytes = QFile(path).size() / 1e6;
    CsvReader reader;
    qint64 best = -1;
    qint64 samples = 0;
    qint64 memory = 0;
    for (int round = 0; round < 3; ++round) {
        reader.clear();
        // What the last round freed goes back to the system first, or the
        // next round would reuse it unseen.
        malloc_trim(0);
        const qint64 before = memoryFigure("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        if (!reader.import(path)) {
            std::printf("import failed: %s\n", qPrintable(reader.errorString()));
            return;
        }
        const qint64 ns = timer.nsecsElapsed();
        memory = memoryFigure("VmHWM:") - before;
        if (best < 0 || ns < best)
            best = ns;
        samples = 0;
        for (const PlotChannel *channel : reader.plotConfig()->channelList())
            samples += channel->times.size();
    }
    std::printf("%6.1f MB, %2d columns: CsvReader %7.1f MB/s, %lld samples, peak %.1f MB = %.2f x 16 bytes per sample\n",
                megabytes, columns, megabytes / (best / 1e9), static_cast<long long>(samples), memory / 1e6,
                double(memory) / (16.0 * double(samples)));
    std::fflush(stdout);
    const QString settings = QStringLiteral("path = '%1'\nmegabytes = %2\ncolumns = %3\n")
                                 .arg(path)
                                 .arg(megabytes)
                                 .arg(columns);
    printPythonPeer("python3 csv", settings + QStringLiteral(R"(
import csv, time
best = None
for _ in range(2):
    start = time.perf_counter()
    n = 0
    with open(path, newline='') as f:
        rows = csv.reader(f, delimiter=';')
        next(rows)
        for row in rows:
            for field in row[1:]:
                if field:
                    float(field.replace(',', '.', 1))
                    n += 1
    t = time.perf_counter() - start
    best = t if best is None else min(best, t)
print("{:6.1f} MB, {:2d} columns: python3 csv {:7.1f} MB/s, {} values".format(megabytes, columns, megabytes / best, n))
)"));
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A file given: only its import, for a profiler.
    if (argc > 1) {
        CsvReader reader;
        QElapsedTimer timer;
        timer.start();
        const bool ok = reader.import(QString::fromLocal8Bit(argv[1]));
        std::printf("%s: %s in %.3f s\n", argv[1], ok ? "read" : "failed", timer.nsecsElapsed() / 1e9);
        return ok ? 0 : 1;
    }
    QTemporaryDir folder;
    for (int columns : {8, 64}) {
        for (qint64 bytes : {10000000LL, 100000000LL})
            run(folder.path(), columns, bytes);
    }
    return 0;
}
