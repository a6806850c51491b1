// Writes and reads a generated project of 10,000 blocks and 12,000 lines on
// 100 pages, and times xmllint parsing the same file beside it.

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "projectmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

GraphModelBlock *makeBlock(GraphModelBlock *page, int type, int n)
{
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = type;
    block->parent = page;
    block->text = QStringLiteral("B%1").arg(n);
    block->typeText = QStringLiteral("T%1").arg(type);
    block->sequence = page->children.size() + 1;
    block->posX = (n % 10) * 120;
    block->posY = (n / 10 % 10) * 80;
    DescriptionEntry entry;
    entry.ident = QStringLiteral("value");
    entry.value = QString::number(n * 0.5);
    block->parameter.insert(entry.ident, entry);
    page->addBlock(block);
    return block;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    GraphModelBlock *root = model.rootBlock();
    int n = 0;
    for (int p = 0; p < 100; ++p) {
        GraphModelBlock *page = makeBlock(root, 10000, n++);
        QList<GraphModelBlock *> blocks;
        for (int b = 0; b < 99; ++b)
            blocks.append(makeBlock(page, 200, n++));
        for (int l = 0; l < 120; ++l) {
            auto line = new GraphModelLine;
            line->blockOutput = blocks.at(l % 99);
            line->typeOutput = 4;
            line->blockInput = blocks.at((l * 7 + 1) % 99);
            line->typeInput = 3;
            line->indexInput = l % 3;
            line->connect();
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qtf"));
    QElapsedTimer timer;
    timer.start();
    if (model.write(path) != 0)
        return 1;
    const qint64 writeMs = timer.elapsed();

    ProjectModel other(static_cast<Simulation *>(nullptr));
    timer.restart();
    if (other.read(path) != 0)
        return 1;
    const qint64 readMs = timer.elapsed();

    qint64 lintMs = -1;
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        timer.restart();
        QProcess::execute(xmllint, {QStringLiteral("--noout"), path});
        lintMs = timer.elapsed();
    }

    std::printf("blocks: %d, lines: %d, file: %lld bytes\n", n, 100 * 120,
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("write: %lld ms, read: %lld ms (aim: each under 1000 ms)\n",
                static_cast<long long>(writeMs), static_cast<long long>(readMs));
    std::printf("xmllint --noout of the same file: %lld ms\n", static_cast<long long>(lintMs));
    return 0;
}
