// The block search, cross-reference and analysis dialogs refill from the
// whole project on every change. Fill times at N and 10 N blocks (aim at
// 10,000: each under 0.5 s), beside a plain QTreeWidget given as many
// items in the same run.

#include "dialogblocksearch.h"
#include "dialogcrossreference.h"
#include "dialogprojectanalysis.h"
#include "graphtestproject.h"
#include "modelbuilder.h"

#include "graphmodelblock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Pages of 100 blocks; every tenth block a variable source read by the
// next one, every fiftieth a BLPARA pointing at nothing.
void buildProject(GraphTestProject &project, int n)
{
    GraphModelBlock *page = nullptr;
    GraphModelBlock *lastSource = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0)
            page = addTestBlock(project.model, project.root, 10000, QStringLiteral("P%1").arg(i / 100));
        int type = 135;
        if (i % 10 == 0)
            type = 905;
        else if (i % 10 == 1)
            type = 907;
        else if (i % 50 == 2)
            type = 129;
        GraphModelBlock *block = addTestBlock(project.model, page, type, QStringLiteral("B%1").arg(i));
        if (type == 905)
            lastSource = block;
        if (type == 907 && lastSource)
            block->uuidSource = lastSource->uuid;
    }
}

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void run(int n)
{
    GraphTestProject project;
    buildProject(project, n);
    DialogBlockSearch search;
    search.init(&project.model);
    DialogCrossReference cross;
    cross.init(&project.model, QString());
    DialogProjectAnalysis analysis;
    analysis.init(&project.model);
    QTreeWidget plain;
    const double searchMs = bestOf(3, [&] { search.slotBlockChanged(); });
    const double crossMs = bestOf(3, [&] { cross.slotBlockChanged(); });
    const double analysisMs = bestOf(3, [&] { analysis.slotBlockChanged(); });
    const double plainMs = bestOf(3, [&] {
        plain.clear();
        auto *top = new QTreeWidgetItem(&plain, QStringList{QStringLiteral("root")});
        for (int i = 0; i < n; ++i)
            new QTreeWidgetItem(top, QStringList{QStringLiteral("ADD - B%1").arg(i)});
        top->setExpanded(true);
    });
    std::printf("N=%6d  block search %8.1f ms  cross reference %8.1f ms  analysis %8.1f ms  "
                "plain QTreeWidget fill %8.1f ms\n",
                n, searchMs, crossMs, analysisMs, plainMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    run(n);
    run(10 * n);
    std::printf("aim at 10,000 blocks: each fill under 0.5 s\n");
    return 0;
}
