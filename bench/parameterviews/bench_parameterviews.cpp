// The parameter selection dialog's source tree and the parameter view's
// block tree, each built for a user block of N = 2,000 and 10 N blocks of
// 40 core types (aim at N: under 250 ms; median of three), beside a plain QStandardItemModel
// given as many items in the same run.

#include "corecatalogs.h"
#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "mediantime.h"
#include "modelbuilder.h"
#include "parameterselecttree.h"
#include "parametertree.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QApplication>
#include <QStandardItemModel>

#include <cstdio>

namespace {

// The first 40 types of the catalogs that have parameters and show in the
// source tree.
QList<int> typesWithParameters(const ProjectModel &model)
{
    QList<int> types;
    for (int type = 1; type < 10000 && types.size() < 40; ++type) {
        if (type >= 900 && type <= 999)
            continue;
        if (model.description()->knowsType(type) && !model.parameterList(type, false).isEmpty())
            types << type;
    }
    return types;
}

double plainFill(int items)
{
    QStandardItemModel plain;
    return medianTime<std::milli>(3, [&] {
        plain.clear();
        auto *top = new QStandardItem(QStringLiteral("root"));
        plain.appendRow(top);
        for (int i = 0; i < items; ++i)
            top->appendRow(new QStandardItem(QStringLiteral("Parameter %1").arg(i)));
    });
}

int countItems(QStandardItemModel *m, const QModelIndex &parent = QModelIndex())
{
    int count = m->rowCount(parent);
    for (int row = 0; row < m->rowCount(parent); ++row)
        count += countItems(m, m->index(row, 0, parent));
    return count;
}

void run(ProjectModel &model, const QList<int> &types, int blocks)
{
    // A user block of 20 pages, the blocks spread over them.
    auto *definition = new GraphModelBlock;
    definition->uuid = QUuid::createUuid();
    definition->text = QStringLiteral("Gross");
    model.graphModel()->addLibrary(definition);
    QList<GraphModelBlock *> pages;
    for (int p = 0; p < 20; ++p)
        pages << addTestBlock(model, definition, 10000, QStringLiteral("Seite%1").arg(p));
    for (int i = 0; i < blocks; ++i)
        addTestBlock(model, pages.at(i % pages.size()), types.at(i % types.size()), QStringLiteral("B%1").arg(i));

    ParameterSelectTree source;
    source.resize(300, 600);
    source.slotSetRootBlock(definition);
    source.slotSetModel(&model);
    source.show();
    const double sourceMs = medianTime<std::milli>(3, [&] { source.slotUpdateView(nullptr); });
    const int sourceItems = countItems(source.itemModel());

    ParameterTree view;
    view.resize(300, 600);
    view.slotSetModel(&model);
    view.slotSetRootBlock(definition);
    view.show();
    const double viewMs = medianTime<std::milli>(3, [&] { view.addChilds(nullptr, nullptr); });
    const int viewItems = countItems(view.itemModel());

    std::printf("blocks=%6d  source tree %8.2f ms (%d items, plain fill %8.2f ms)  "
                "parameter view tree %8.2f ms (%d items, plain fill %8.2f ms)\n",
                blocks, sourceMs, sourceItems, plainFill(sourceItems), viewMs, viewItems, plainFill(viewItems));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Simulation host;
    if (host.loadTextLibraries(coreCatalogLibraries(), QStringLiteral(ZEB_PLUGIN_DIR))
        != coreCatalogLibraries().size()) {
        std::fprintf(stderr, "core catalogs not loaded: %s\n", qPrintable(host.errorMessages().join('\n')));
        return 1;
    }
    ProjectModel model(&host);
    model.create();
    const QList<int> types = typesWithParameters(model);
    std::printf("%d block types with parameters\n", int(types.size()));
    run(model, types, 2000);
    run(model, types, 20000);
    std::printf("aim at 2,000 blocks: under 250 ms per tree\n");
    return 0;
}
