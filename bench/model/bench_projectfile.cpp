// Writes and reads a project whose one page holds N blocks and 1.5 N lines,
// at N and 10 N, and times xmllint parsing the same file beside it: reading
// and writing must grow with the file, as the parser's time does. Then reads
// a file whose one element carries N and 10 N attributes, beside xmllint on
// the same file: the reader refuses it in time that grows with the file.

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "projectfiletimes.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Lays the blocks out on a grid 100 wide, so no two share a position: n = 250 lands at x = 50 *
// 120 = 6000, y = 2 * 80 = 160. The parent is set before addBlock() hands the block to the page,
// whose children run() counts after the read.
GraphModelBlock *makeBlock(GraphModelBlock *page, int type, int n)
{
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = type;
    block->parent = page;
    block->text = QStringLiteral("B%1").arg(n);
    block->typeText = QStringLiteral("T%1").arg(type);
    block->sequence = n + 1;
    block->posX = (n % 100) * 120;
    block->posY = (n / 100) * 80;
    DescriptionEntry entry;
    entry.ident = QStringLiteral("value");
    // Half steps give fractional texts as well as whole ones: n = 3 stores "1.5", n = 4 stores
    // "2".
    entry.value = QString::number(n * 0.5);
    block->parameter.insert(entry.ident, entry);
    page->addBlock(block);
    return block;
}

using Times = ProjectFileTimes;

// Fails when the write or read fails, or when the page read back differs in its number of blocks
// or lines, so times of an incomplete read are not reported.
bool run(int blocks, int lines, const QString &xmllint, Times &times)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    GraphModelBlock *page = model.rootBlock();
    QList<GraphModelBlock *> made;
    made.reserve(blocks);
    for (int b = 0; b < blocks; ++b)
        made.append(makeBlock(page, 200, b));
    for (int l = 0; l < lines; ++l) {
        // New lines go straight into the lists: connect() searches them.
        auto line = new GraphModelLine;
        line->blockOutput = made.at(l % blocks);
        line->typeOutput = 4;
        line->blockInput = made.at((l * 7 + 1) % blocks);
        line->typeInput = 3;
        line->indexInput = l % 3;
        line->blockOutput->lines.append(line);
        // A line from a block to itself must stand in that block's list once, not twice. With an
        // even number of blocks none arises, as 6 * l + 1 is odd.
        if (line->blockInput != line->blockOutput)
            line->blockInput->lines.append(line);
        page->pageLines.append(line);
    }

    QTemporaryDir dir;
    ProjectModel other(static_cast<Simulation *>(nullptr));
    return timeProjectFile(model, other, dir.filePath(QStringLiteral("bench.qtf")), xmllint, times)
        && other.rootBlock()->children.size() == blocks && other.rootBlock()->pageLines.size() == lines;
}

// Kept in microseconds; -1 marks a time not taken, as lintUs without xmllint.
struct AttributeTimes
{
    qint64 bytes = 0;
    qint64 readUs = -1;
    qint64 lintUs = -1;
};

// Succeeds only if the reader refuses the file. The attribute names a0, a1 and so on are all
// different, so the XML itself is well-formed and xmllint has to parse it to the end.
bool runAttributes(int attributes, const QString &xmllint, AttributeTimes &times)
{
    QByteArray data = "<?xml version=\"1.0\"?>\n<qtf version=\"1\"><graph>\n<block type=\"10000\"";
    for (int i = 0; i < attributes; ++i)
        data += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    data += "/>\n</graph></qtf>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attributes.qtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    // Closing flushes QFile's buffer; the reader and xmllint open the file by its path and need
    // all of it on disk.
    file.close();
    times.bytes = data.size();

    ProjectModel model(static_cast<Simulation *>(nullptr));
    QElapsedTimer timer;
    timer.start();
    const int result = model.read(path);
    times.readUs = timer.nsecsElapsed() / 1000;
    if (result == 0) {
        std::fprintf(stderr, "%d attributes on one element were read\n", attributes);
        return false;
    }
    if (!xmllint.isEmpty()) {
        // The time includes starting the process, which weighs more on the small file and pulls
        // the ratio below 10.
        timer.restart();
        QProcess::execute(xmllint, {QStringLiteral("--noout"), path});
        times.lintUs = timer.nsecsElapsed() / 1000;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Empty when xmllint is not on the path; the parser's runs are then skipped and its times
    // print as -1.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const int sizes[2][2] = {{2000, 3000}, {20000, 30000}};
    Times times[2];
    for (int i = 0; i < 2; ++i) {
        if (!run(sizes[i][0], sizes[i][1], xmllint, times[i]))
            return 1;
        std::printf("one page, %5d blocks, %5d lines, %9lld bytes: write %5lld ms, read %5lld ms, "
                    "xmllint --noout %5lld ms\n",
                    sizes[i][0], sizes[i][1], static_cast<long long>(times[i].bytes),
                    static_cast<long long>(times[i].writeMs), static_cast<long long>(times[i].readMs),
                    static_cast<long long>(times[i].lintMs));
    }
    // The divisor is at least 1, so a time rounded down to 0 ms cannot divide by zero: 12 against
    // 0 gives 12.0x.
    auto ratio = [](qint64 big, qint64 small) { return double(big) / double(qMax<qint64>(small, 1)); };
    std::printf("10 N against N: write %.1fx, read %.1fx, xmllint %.1fx (linear: about 10x)\n",
                ratio(times[1].writeMs, times[0].writeMs), ratio(times[1].readMs, times[0].readMs),
                ratio(times[1].lintMs, times[0].lintMs));

    const int attributes[2] = {10000, 100000};
    AttributeTimes attributeTimes[2];
    for (int i = 0; i < 2; ++i) {
        if (!runAttributes(attributes[i], xmllint, attributeTimes[i]))
            return 1;
        // Microseconds: the refusal takes well under a millisecond at N.
        std::printf("one element, %6d attributes, %9lld bytes: read (refused) %8lld us, "
                    "xmllint --noout %9lld us\n",
                    attributes[i], static_cast<long long>(attributeTimes[i].bytes),
                    static_cast<long long>(attributeTimes[i].readUs),
                    static_cast<long long>(attributeTimes[i].lintUs));
    }
    std::printf("10 N against N: read %.1fx, xmllint %.1fx (linear: about 10x)\n",
                ratio(attributeTimes[1].readUs, attributeTimes[0].readUs),
                ratio(attributeTimes[1].lintUs, attributeTimes[0].lintUs));
    // The ratios are only printed, for a person to judge; the exit code is 1 for a failed run, not
    // for slow growth.
    return 0;
}
