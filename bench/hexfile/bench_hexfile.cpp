// Milliseconds of hexfRead for an image of N and 10 N bytes, as S-records
// (S3) and as Intel hex, and of crc32Buffer over the same bytes; beside
// them srec_cat converting the same files to binary in the same run.
// Usage: bench_hexfile [N in KiB, default 1024]

#include "hexfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Address of the image's first byte. srec_cat gets it negated as an offset, so its binary begins
// at 0 and not after 128 MiB of fill.
constexpr quint32 Start = 0x08000000;
constexpr int Runs = 5;

// The fastest of the runs, which leaves out delays from other load on the machine.
template <class F> double bestMs(F &&f)
{
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        f();
        best = qMin(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

// srec_cat's time for the file to binary, or -1 when it is missing or fails.
double srecCatMs(const QString &program, const QString &path, bool intel, const QString &out)
{
    // A negative time makes main print 0.00 as the ratio.
    if (program.isEmpty())
        return -1;
    bool ok = true;
    // The figure includes starting the process. One failed run is enough to turn the whole result
    // into -1.
    const double ms = bestMs([&] {
        QProcess p;
        // Widened to 64 bits before the sign changes: negated as quint32, 0x08000000 would wrap to
        // 4160749568 instead of giving -134217728.
        p.start(program, {path, intel ? "-intel" : "-motorola", "-offset",
                          QString::number(-qint64(Start)), "-o", out, "-binary"});
        ok = ok && p.waitForFinished(120000) && p.exitCode() == 0;
    });
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? qMax(1, atoi(argv[1])) : 1024;
    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    QTemporaryDir dir;
    bool allOk = true;

    std::printf("%-10s %-6s %12s %14s %10s\n", "bytes", "format", "hexfRead ms", "srec_cat ms", "srec/ours");
    double crcMs[2] = {};
    for (int scale : {1, 10}) {
        const int size = kib * 1024 * scale;
        std::vector<quint8> bytes(size_t(size), 0);
        // The fixed seed gives the same image in each run of the program, so figures can be
        // compared.
        QRandomGenerator random(42);
        for (quint8 &b : bytes)
            b = quint8(random.bounded(256));
        ImageRange source;
        source.start = Start;
        // The end address is inclusive: 1024 KiB span 0x08000000 to 0x080FFFFF.
        source.end = Start + quint32(size) - 1;
        source.buffer = bytes.data();

        for (bool intel : {false, true}) {
            const QString path = dir.filePath(intel ? "image.hex" : "image.s3");
            if (hexfWrite(QFile::encodeName(path).constData(), 1, &source, 32, false, intel) != 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            // Prefilled with 0xFF, so that bytes the reader leaves out show up in the comparison
            // with the random image.
            std::vector<quint8> buffer(size_t(size), 0xFF);
            // Same address range but its own buffer; reading into source would overwrite the bytes
            // being compared against.
            ImageRange window = source;
            window.buffer = buffer.data();
            int result = 0;
            const double ours = bestMs([&] {
                int records = 0, errors = 0, first = 0;
                result = hexfRead(QFile::encodeName(path).constData(), 1, &window, records, errors,
                                  first, true);
            });
            // Checked outside the timing, on what the last run returned and left in the buffer. A
            // mismatch does not stop the table; it sets the exit code at the end.
            allOk = allOk && result == 0 && buffer == bytes;
            const double peer = srecCatMs(srecCat, path, intel, dir.filePath("out.bin"));
            // Above 1 means hexfRead was faster: 20 ms against 5 ms gives 4.00.
            std::printf("%-10d %-6s %12.2f %14.2f %10.2f\n", size, intel ? "intel" : "S3", ours, peer,
                        peer > 0 ? peer / ours : 0.0);
        }
        crcMs[scale == 1 ? 0 : 1] = bestMs([&] { crc32Buffer(bytes.data(), size); });
    }
    std::printf("crc32Buffer ms: %.3f at %d bytes, %.3f at %d bytes\n", crcMs[0], kib * 1024, crcMs[1],
                kib * 1024 * 10);
    if (!allOk)
        std::fprintf(stderr, "read back differs\n");
    return allOk ? 0 : 1;
}
