// Prog3DataOperations at N = 2,000 and 10 N = 20,000 register requests of
// 125 segment registers (walking all 20 channels), and at N = 200 and
// 10 N = 2,000 downloads applied program by program while a block runs
// program 1. Beside them, from the same run: the floor (the same registers
// copied from a plain array into the reply buffer) and a python3 struct
// peer unpacking as many registers. Median of 7 runs per figure.

#include "mediantime.h"
#include "modbus2data.h"
#include "prog3dataoperations.h"
#include "pythonpeer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr int Registers = 125;

// Ten programs of two channels, each of 58 time segments between a start
// and an end: 20 channels of 60 segments, the whole register area.
bool loadImage(const QString &dir)
{
    QJsonArray programs;
    for (int p = 1; p <= 10; ++p) {
        QJsonArray channels;
        for (int c = 0; c < 2; ++c) {
            QJsonArray segments{QJsonObject{{"type", 1}, {"sp", 1.0}}};
            for (int s = 0; s < 58; ++s)
                segments.append(QJsonObject{{"type", 2}, {"sp", s * 1.5}, {"time", 60 + s}});
            segments.append(QJsonObject{{"type", 8}});
            channels.append(QJsonObject{{"segments", segments}});
        }
        programs.append(QJsonObject{{"p", p}, {"channels", channels}});
    }
    const QString spec = dir + "/spec.json", image = dir + "/image.cgf";
    QFile f(spec);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(QJsonObject{{"programs", programs}}).toJson());
    f.close();
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PROG3_PEER), "image", spec, image});
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0)
        return false;
    prog3SetImageFile(image, 0, Prog3ImageSize);
    return prog3ReadImageFile();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    prog3ClearImages();
    if (!loadImage(dir.path())) {
        std::fprintf(stderr, "the image peer did not run\n");
        return 1;
    }
    Prog3DataOperations::applyAll();
    prog3IncActive(1);

    std::vector<unsigned short> plain(Registers * 144);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned short>(i * 7);
    for (int n : {2000, 20000}) {
        Modbus2Data out;
        const double store = medianTime(Runs, [&] {
            for (int i = 0; i < n; ++i) {
                out.clear();
                prog3ReadRegisters(42000 + (i % 144) * Registers, Registers, out, nullptr, 0);
            }
        });
        const double floor = medianTime(Runs, [&] {
            for (int i = 0; i < n; ++i) {
                out.clear();
                const unsigned short *from = plain.data() + (i % 144) * Registers;
                for (int r = 0; r < Registers; ++r)
                    out.addShort(from[r]);
            }
        });
        std::printf("register reads N=%d: store %.0f ns per request, floor %.0f ns, ratio %.1f\n", n, store / n,
                    floor / n, store / floor);
    }
    for (int n : {200, 2000}) {
        const double apply = medianTime(Runs, [&] {
            for (int i = 0; i < n; ++i) {
                prog3ReadImageFile();
                Prog3DataOperations::applyAll();
            }
        });
        std::printf("downloads N=%d: %.0f ns per read and apply of 20 programs\n", n, apply / n);
    }
    printPythonPeer("python3 struct peer",
                    QStringLiteral("import struct, time\n"
                                   "data = bytes(range(250))\n"
                                   "for n in (2000, 20000):\n"
                                   "    best = []\n"
                                   "    for r in range(7):\n"
                                   "        t = time.perf_counter_ns()\n"
                                   "        for i in range(n):\n"
                                   "            struct.unpack('>125H', data)\n"
                                   "        best.append(time.perf_counter_ns() - t)\n"
                                   "    best.sort()\n"
                                   "    print('python3 struct peer N=%d: %.0f ns per 125 registers' % (n, best[3] / n))\n"));
    return 0;
}
