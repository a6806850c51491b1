// Compiles a generated project of N and 10 N blocks (LINEAR chains on
// structure pages, each block fed by the one before it) to the device
// container and prints the time and the container's size, beside the time
// an independent python reader needs to walk the same container.

#include "devicecompiler.h"
#include "deviceproject.h"
#include "graphmodel.h"
#include "modbuscrypt.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Sizes are in bytes. A peerMs of -1 remains when python3 is not found, while the compile figures
// are still valid.
struct Figures
{
    qint64 compileMs = -1;
    qint64 bytes = 0;
    qint64 plain = 0;
    qint64 peerMs = -1;
};

// Builds the project, then times compiling and writing it, then times the reader on the written
// file. Returns false when compiling or writing fails; an absent python3 does not count as
// failure.
bool run(int blocks, Figures &figures)
{
    // Declared before the model, which keeps a pointer to it, so that it is destroyed after the
    // model.
    Simulation host;
    host.loadTextLibraries({QStringLiteral("BlocksLinear")}, QStringLiteral(PLUGIN_DIR));
    ProjectModel model(&host);
    model.loadDescriptions();
    model.create();
    // Pages of 100 blocks, as a drawn project has them.
    GraphModelBlock *previous = nullptr;
    GraphModelBlock *page = nullptr;
    for (int b = 0; b < blocks; ++b) {
        if (b % 100 == 0)
            page = addTestBlock(model, model.rootBlock(), 10000, QStringLiteral("S%1").arg(b / 100));
        GraphModelBlock *block = addTestBlock(model, page, 7, QStringLiteral("L%1").arg(b));
        // Lines stay within a page, so the first block of each page has no feed: L100 on S1 is not
        // joined to L99 on S0. 1,000 blocks give 10 pages and 990 lines.
        if (previous && previous->parent == page)
            addTestLine(previous, 4, 0, block, 3, 0);
        previous = block;
    }
    // Started only now, so building the model is not counted.
    QElapsedTimer timer;
    timer.start();
    DeviceProject project;
    if (!model.compileDeviceProject(true, &project)) {
        std::fprintf(stderr, "%s\n", qPrintable(model.errorString()));
        return false;
    }
    // The folder and the container vanish when run() returns, so the size and the reader's time
    // must be taken before that.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("1.tmp.qdf"));
    if (!project.write(file))
        return false;
    figures.compileMs = timer.elapsed();
    figures.bytes = QFileInfo(file).size();
    figures.plain = project.engineering.size();

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        // This time includes starting the interpreter, which weighs more on the small project and
        // pulls the reader's ratio below that of the walk alone.
        timer.restart();
        QProcess peer;
        // The key is passed as 0x and 16 hex digits, padded with zeros on the left.
        peer.start(python, {QStringLiteral(CONTAINER_PEER), file,
                            QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                            QStringLiteral(CRYPT_PEER_DIR)});
        peer.waitForFinished(600000);
        if (!peer.readAllStandardOutput().contains("md5 ok"))
            figures.peerMs = -1;
        figures.peerMs = timer.elapsed();
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number becomes 0, and both runs then compile a project without
    // blocks.
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    Figures figures[2];
    for (int i = 0; i < 2; ++i) {
        const int blocks = i == 0 ? n : 10 * n;
        if (!run(blocks, figures[i]))
            return 1;
        std::printf("%6d blocks: compile and write %5lld ms, container %9lld bytes (engineering %9lld plain); "
                    "python reader %6lld ms\n",
                    blocks, static_cast<long long>(figures[i].compileMs), static_cast<long long>(figures[i].bytes),
                    static_cast<long long>(figures[i].plain),
                    static_cast<long long>(figures[i].peerMs));
    }
    // Times are whole milliseconds, so a fast first run can read 0; the divisor is raised to at
    // least 1. For example, 12 ms and 130 ms print 10.8x. Without python3 the reader's ratio
    // prints as -1.0x.
    std::printf("10 N against N: compile %.1fx, reader %.1fx (linear: about 10x; aim: 10,000 blocks under 1 s)\n",
                double(figures[1].compileMs) / double(qMax<qint64>(figures[0].compileMs, 1)),
                double(figures[1].peerMs) / double(qMax<qint64>(figures[0].peerMs, 1)));
    return 0;
}
