// The library tree is built again on every update while it is shown. Build
// times from the twelve core catalogs' library lists at N (each list once)
// and 10 N (each ten times), and the whole slotUpdateView at N (aim: under
// 50 ms), beside a plain QStandardItemModel given as many entries in the
// same run.

#include "corecatalogs.h"
#include "graphtree.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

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

int lineCount(const QList<QStringList> &libraries)
{
    int count = 0;
    for (const QStringList &lines : libraries)
        count += lines.size();
    return count;
}

void run(GraphTree &tree, const QList<QStringList> &once, int times)
{
    QList<QStringList> libraries;
    for (int t = 0; t < times; ++t)
        libraries += once;
    QStandardItemModel *m = tree.libraryModel();
    const double treeMs = bestOf(5, [&] {
        m->clear();
        tree.addChilds(m->invisibleRootItem(), libraries);
    });
    QStandardItemModel plain;
    const int lines = lineCount(libraries);
    const double plainMs = bestOf(5, [&] {
        plain.clear();
        auto *top = new QStandardItem(QStringLiteral("root"));
        plain.appendRow(top);
        for (int i = 0; i < lines; ++i)
            top->appendRow(new QStandardItem(QStringLiteral("ADD - Addierer %1").arg(i)));
    });
    std::printf("lines=%6d  tree build %8.2f ms  plain QStandardItemModel fill %8.2f ms\n", lines, treeMs,
                plainMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The switches are read per block from the settings: a private, empty set.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    Simulation host;
    if (host.loadTextLibraries(coreCatalogLibraries(), QStringLiteral(ZEB_PLUGIN_DIR))
        != coreCatalogLibraries().size()) {
        std::fprintf(stderr, "core catalogs not loaded: %s\n", qPrintable(host.errorMessages().join('\n')));
        return 1;
    }
    ProjectModel model(&host);
    model.create();
    GraphTree tree;
    tree.resize(300, 600);
    tree.show();
    tree.slotSetModel(&model);

    QList<QStringList> once;
    for (int d = 0; d < host.databaseCount(); ++d)
        once.append(host.getLibraryList(d, model.languageIndex()));
    run(tree, once, 1);
    run(tree, once, 10);
    const double updateMs = bestOf(5, [&] { tree.slotUpdateView(nullptr); });
    std::printf("slotUpdateView with the twelve core catalogs: %.2f ms (aim: under 50 ms)\n", updateMs);
    return 0;
}
