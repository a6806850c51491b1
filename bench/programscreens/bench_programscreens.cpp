// Decoding segment blocks from one byte image as the program screens and
// editor read them: N = 1,200 blocks (20 channels of 60 segments) and
// 10 N = 12,000, microseconds per block, beside python3 struct decoding the
// same image by the same rules. Aim: under 5 us a block.
#include "hmimodbusdata.h"
#include "hmiprogramdata.h"
#include "mediantime.h"
#include "pythonpeer.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdio>
#include <cstring>

using namespace HmiLib2;

namespace {

// The Python peer repeats this count as range(7) and takes times[3], the middle of seven sorted
// times, so a change here has to be made in the script too.
constexpr int Runs = 7;
// Every offset in image() lies inside this stride: the last field starts at 28 and is two bytes
// long, ending at 30. The script's pack format adds up to the same 30 bytes.
constexpr int BlockBytes = 30;

// Kinds 1..8 in turn, each block with a setpoint, time, tracks and bands.
QByteArray image(int blocks)
{
    // Bytes 14 to 27 of a block are not written below and keep this zero fill, which the script
    // matches with 14x.
    QByteArray bytes(blocks * BlockBytes, '\0');
    for (int b = 0; b < blocks; ++b) {
        uchar *block = reinterpret_cast<uchar *>(bytes.data()) + b * BlockBytes;
        // Block 0 gets kind 1, block 7 kind 8 and block 8 kind 1 again. Both block counts divide
        // by 8, so the kinds are equally frequent, 150 blocks each at 1,200.
        qToBigEndian<quint16>(quint16(1 + b % 8), block);
        const float setpoint = float(b) / 4;
        quint32 bits = 0;
        // Copying the bits lets the float be stored big-endian as an integer without breaking
        // aliasing rules. Block 4 holds 1.0, stored as 3F 80 00 00.
        std::memcpy(&bits, &setpoint, sizeof bits);
        qToBigEndian<quint32>(bits, block + 2);
        qToBigEndian<quint32>(quint32(b * 60), block + 6);
        qToBigEndian<quint16>(quint16(b & 0xff), block + 10);
        qToBigEndian<quint16>(quint16(1 + b % 4), block + 12);
        // The largest index is 11,999, so a signed 16-bit read, as in the script, gives the same
        // value.
        qToBigEndian<quint16>(quint16(b), block + 28);
    }
    return bytes;
}

} // namespace

int main()
{
    for (int n : {1200, 12000}) {
        // Built outside the timed lambda, so the figure covers decoding only.
        const QByteArray bytes = image(n);
        double sum = 0;
        const double ns = medianTime(Runs, [&] {
            for (int b = 0; b < n; ++b) {
                const HmiProgramSegment s = HmiProgramSegment::decode(HmiModbusData(bytes.constData() + b * BlockBytes,
                                                                                    BlockBytes));
                // Using the decoded fields keeps the optimiser from dropping the decode; the sum
                // is printed for the same reason.
                sum += s.setpoint + s.nameIndex;
            }
        });
        // The median covers a whole pass over n blocks: 1,200,000 ns for 1,200 blocks prints as
        // 1.000 us.
        std::printf("HmiProgramSegment::decode N=%d: %.3f us per block (check %.0f)\n", n, ns / n / 1000, sum);
    }
    // The script shares nothing with the C++ code: block layout, kind rules and block counts are
    // written out again and must be changed together with it.
    printPythonPeer(
        "python3 struct peer",
        QStringLiteral(
            "import struct, time\n"
            "APPLIES = {14: {1,2,3,4}, 21: {7}, 15: {2,5}, 16: {3}, 22: {7}, 17: {1,2,3,5,6,8},\n"
            "           18: {1,2,3,5,6,8}, 19: {2,3,5}}\n"
            "def image(n):\n"
            "    out = bytearray()\n"
            "    for b in range(n):\n"
            "        out += struct.pack('>Hf IHH 14x H', 1 + b % 8, b / 4, b * 60, b & 0xff, 1 + b % 4, b)\n"
            "    return bytes(out)\n"
            "def decode(data, o):\n"
            "    k, = struct.unpack_from('>h', data, o)\n"
            "    s = {'kind': k}\n"
            "    if k in APPLIES[14]: s['sp'], = struct.unpack_from('>f', data, o + 2)\n"
            "    elif k in APPLIES[21]: s['target'], = struct.unpack_from('>i', data, o + 2)\n"
            "    if k in APPLIES[15]: s['time'], = struct.unpack_from('>i', data, o + 6)\n"
            "    elif k in APPLIES[16]: s['gradient'], = struct.unpack_from('>f', data, o + 6)\n"
            "    elif k in APPLIES[22]: s['count'], = struct.unpack_from('>i', data, o + 6)\n"
            "    if k in APPLIES[17]: s['tracks'], = struct.unpack_from('>h', data, o + 10)\n"
            "    if k in APPLIES[18]: s['pid'], = struct.unpack_from('>h', data, o + 12)\n"
            "    if k in APPLIES[19]: s['low'], s['high'] = struct.unpack_from('>ff', data, o + 14)\n"
            "    s['name'], = struct.unpack_from('>h', data, o + 28)\n"
            "    return s\n"
            "for n in (1200, 12000):\n"
            "    data = image(n)\n"
            "    times = []\n"
            "    for r in range(7):\n"
            "        t = time.perf_counter_ns()\n"
            "        for b in range(n):\n"
            "            decode(data, 30 * b)\n"
            "        times.append(time.perf_counter_ns() - t)\n"
            "    times.sort()\n"
            "    print('python3 struct peer N=%d: %.3f us per block' % (n, times[3] / n / 1000))\n"));
    return 0;
}
