// HmiFile::load (container, decipher, walk, tables) and the walk alone on the
// plain stream, at N and 10 N, beside the floor: a header-only walk over the
// same bytes. Median wall time of 21 runs. A failed load is retried every
// 100 ms, so the aim is a load well under 20 ms at N.

#include "containerfile.h"
#include "hmifile.h"
#include "hmirecords.h"
#include "mediantime.h"
#include "modbuscrypt.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Builds a record stream in memory, writes it encrypted into the element 0.hmi of a temporary
// container and times reading it back. put and putText append the records, hmiStream strings them
// together, and main runs three timings for each scale: HmiFile::load on the container,
// hmiParseFile on the plain stream, and headerWalk. The screen count is checked after all three,
// so it shows what the last parse left in the tables. A failed run or a wrong count ends the
// program with 1 before its row is printed.
constexpr int Runs = 21;

// Appends tag, word count and words, high byte first: put(out, 6202, {500}) gives 18 3A 00 01 01
// F4. Each value is cut to its low 16 bits, so a larger one has to be split by the caller, as the
// pool size is.
void put(QByteArray &out, int tag, std::initializer_list<int> words)
{
    char header[4];
    qToBigEndian<quint16>(quint16(tag), header);
    qToBigEndian<quint16>(quint16(words.size()), header + 2);
    out.append(header, 4);
    for (int w : words) {
        char word[2];
        qToBigEndian<quint16>(quint16(w), word);
        out.append(word, 2);
    }
}

void putText(QByteArray &out, int language, int index, const QByteArray &text)
{
    // The length word counts the padding, the byte length does not. For a text of 3 bytes, padded
    // is 4 and the length word (6 + 4) / 2 = 5; the record takes 10 + 3 + 1 = 14 bytes, which is 4
    // + 2 * 5.
    const int padded = text.size() + (text.size() & 1);
    char header[10];
    qToBigEndian<quint16>(6205, header);
    qToBigEndian<quint16>(quint16((6 + padded) / 2), header + 2);
    qToBigEndian<quint16>(quint16(language), header + 4);
    qToBigEndian<quint16>(quint16(index), header + 6);
    qToBigEndian<quint16>(quint16(text.size()), header + 8);
    out.append(header, 10);
    out.append(text);
    if (text.size() & 1)
        out.append('\0');
}

// scale 1: 200 screens x 20 elements, 2 x 5000 texts, 500 menu entries. The
// texts and values are small enough that 10 N still fits the 2 MiB.
QByteArray hmiStream(int scale, int *records)
{
    // Counts and indices must fit 16 bits: scale 10 gives 50000 texts and 42000 element entries,
    // while scale 14 would already wrap at 70000 texts.
    const int screens = 200 * scale, elements = 20, texts = 5000 * scale, menu = 500 * scale;
    QByteArray out;
    *records = 0;
    put(out, 6201, {});
    put(out, 6202, {menu});
    for (int i = 0; i < menu; ++i)
        put(out, 6203, {i, 1, i, i % 7 == 0 ? 700 : 3, i % texts});
    // Eight bytes per text; the longest, four base-36 digits and a letter, needs five. At scale 1
    // the 80000 bytes go out as the words 1 and 14464.
    const int pool = 2 * texts * 8;
    put(out, 6204, {2, texts, pool >> 16, pool & 0xffff});
    for (int language = 0; language < 2; ++language)
        for (int i = 0; i < texts; ++i)
            putText(out, language, i, QByteArray::number(i, 36) + (language ? "e" : "d"));
    const int entries = screens * (elements + 1);
    put(out, 6206, {entries, 0, 0, 1, 0, 2, 0, 3});
    for (int s = 0; s < screens; ++s) {
        // A screen takes 21 consecutive entries, header first: screen 2 has its header at 42 and
        // its elements at 43 to 62.
        const int header = s * (elements + 1);
        put(out, 6207, {header, 700, elements});
        for (int e = 1; e <= elements; ++e)
            put(out, 6207, {header + e, 703 + e % 12, 4});
    }
    put(out, 6208, {});
    for (int s = 0; s < screens; ++s) {
        const int header = s * (elements + 1);
        put(out, 6209, {header, 0, 0xff00, 0x00ff, s});
        for (int e = 1; e <= elements; ++e)
            put(out, 6209, {header + e, 0, 10 * e, 20});
    }
    // The last record and the one headerWalk counts. With the five single records before it, scale
    // 1 makes 5 + 500 + 10000 + 8400 + 1 = 18906 records.
    put(out, 6299, {});
    *records = 5 + menu + 2 * texts + screens * (elements + 1) * 2 + 1;
    return out;
}

// The floor: tag and length of every record, nothing else.
int headerWalk(const QByteArray &bytes)
{
    int position = 0, tags = 0;
    const char *data = bytes.constData();
    // A rest under 4 bytes holds no header. A length reaching past the end makes the difference
    // negative, which ends the loop too.
    while (bytes.size() - position >= 4) {
        tags += qFromBigEndian<quint16>(data + position) == 6299;
        position += 4 + 2 * qFromBigEndian<quint16>(data + position + 2);
    }
    return tags;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("%6s %9s %10s %12s %12s %12s %12s\n", "scale", "records", "bytes", "load ms", "walk ms",
                "floor ms", "table bytes");
    for (int scale : {1, 10}) {
        int records = 0;
        const QByteArray plain = hmiStream(scale, &records);
        const QString path = dir.filePath(QStringLiteral("project%1.qdf").arg(scale));
        {
            // The writer lives only in this block, so it is closed and gone before load opens the
            // same path.
            ContainerFile container(path);
            if (!container.open(QIODevice::WriteOnly) || !container.openElement(QStringLiteral("0.hmi"))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            container.writeElement(ModbusCrypt().encryptToByteArray(plain));
            container.closeElement();
            container.close();
        }
        HmiLib2::HmiFile file;
        int failed = 0;
        const double load = medianTime<std::milli>(Runs, [&] { failed += file.load(path) != 0; });
        const double walk =
            medianTime<std::milli>(Runs, [&] { failed += hmiParseFile(plain.constData(), plain.size()) != 0; });
        int ends = 0;
        const double floor = medianTime<std::milli>(Runs, [&] { ends += headerWalk(plain); });
        // Each headerWalk has to find exactly one end record, so ends must equal the number of
        // runs.
        if (failed || ends != Runs || hmiScreenCount() != 200 * scale) {
            std::fprintf(stderr, "load failed (%d) or tables incomplete\n", failed);
            return 1;
        }
        std::printf("%6d %9d %10d %12.3f %12.3f %12.3f %12lld\n", scale, records, int(plain.size()), load, walk,
                    floor, hmiTableBytes());
    }
    std::printf("aim: a load well under 20 ms at N (a failed load is retried every 100 ms)\n");
    return 0;
}
