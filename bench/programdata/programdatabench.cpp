// Loading the program file (parse, records into their programs, the programs
// into the arena) at N = 2,000 and 10 N = 20,000 records in programs of 200
// records, beside the floor from the same run: python3's struct walking the
// same file's records. Prints the median wall time of 21 runs per figure.

#include "filestorage.h"
#include "mediantime.h"
#include "prog3data.h"
#include "pythonpeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Sizes[] = {2000, 20000};
// Should divide each size evenly: 2,000 records give 10 programs, 20,000 give 100. A remainder
// would be written as records that no program covers.
constexpr int RecordsPerProgram = 200;
constexpr int Runs = 21;

// High byte first, whatever the machine's byte order: 6502 (0x1966) becomes 0x19, 0x66.
void put16(QByteArray &out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xffff));
}

// Copies the bit pattern rather than the value, so 1.0f gives 0x3f800000, which put32 then writes
// high half first.
quint32 bits(float v)
{
    quint32 b;
    std::memcpy(&b, &v, 4);
    return b;
}

// Builds the file as sections of a code, a length in 16-bit words and that many words: a header,
// all programs, all records, an end section. 2,000 records make 10 + 10 * 18 + 2,000 * 18 + 4 =
// 36,194 bytes.
QByteArray programFile(int records)
{
    const int programs = records / RecordsPerProgram;
    QByteArray out;
    put16(out, 6502);
    put16(out, 3);
    put16(out, 0);
    put16(out, programs);
    put16(out, 0);
    for (int p = 0; p < programs; ++p) {
        put16(out, 6503);
        put16(out, 7);
        put16(out, p);
        // Index of the program's first record: program 3 starts at 600 and covers 600 to 799.
        put16(out, p * RecordsPerProgram);
        put16(out, RecordsPerProgram);
        put32(out, bits(1.0f));
        put32(out, bits(2.0f));
    }
    for (int i = 0; i < records; ++i) {
        put16(out, 6505);
        // Three shorts, a float and a 32-bit integer make 3 + 2 + 2 = 7 words. The length must
        // follow any change to these fields, as the peer steps by it.
        put16(out, 7);
        put16(out, i);
        put16(out, 2);
        put16(out, i & 0x3f);
        put32(out, bits(float(i)));
        put32(out, quint32(i * 10));
    }
    put16(out, 6506);
    put16(out, 0);
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the storage is initialised, so that standard paths asked for from here on lie in
    // Qt's test locations.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebBenchProgramData"));
    FileStorage::instance()->init(2);
    const QString path = FileStorage::instance()->programFile();
    std::printf("%8s %16s %12s\n", "records", "load ns", "ns/record");
    QStringList files;
    for (int n : Sizes) {
        // The next size overwrites the program file, but the peer runs after the loop and needs
        // both sizes, hence a copy for each.
        const QString copy = QStringLiteral("%1/bench%2.prg").arg(QDir::tempPath()).arg(n);
        QFile file(path);
        QFile peer(copy);
        const QByteArray bytes = programFile(n);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !peer.open(QIODevice::WriteOnly)
            || peer.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Closing flushes what QFile still buffers; without it a load could meet a file cut short.
        file.close();
        peer.close();
        files << copy;
        Prog3Data data;
        int failed = 0;
        // Any nonzero result counts as a failed load, and one failure among the runs discards the
        // figure.
        const double load = medianTime(Runs, [&] { failed += data.loadProgramFile() != 0; });
        if (failed) {
            std::fprintf(stderr, "%d loads failed\n", failed);
            return 1;
        }
        std::printf("%8d %16.0f %12.1f\n", n, load, load / n);
    }
    // The floor: the same records walked with struct, no programs built.
    printPythonPeer("python3 struct walk", QStringLiteral(R"(
import struct, time, statistics
for path in %1:
    data = open(path, 'rb').read()
    def walk():
        pos, records = 0, 0
        while len(data) - pos >= 4:
            code, length = struct.unpack_from('>HH', data, pos)
            if code == 6505:
                struct.unpack_from('>hhhfi', data, pos + 4)
                records += 1
            pos += 4 + 2 * length
        return records
    times = []
    for _ in range(21):
        start = time.perf_counter_ns()
        n = walk()
        times.append(time.perf_counter_ns() - start)
    t = statistics.median(times)
    print('%8d %16.0f %12.1f   python3 struct walk' % (n, t, t / n))
)").arg(QStringLiteral("['%1']").arg(files.join(QStringLiteral("', '")))));
    // The copies can go only now, as the peer opens them by name.
    for (const QString &copy : files)
        QFile::remove(copy);
    QFile::remove(path);
    return 0;
}
