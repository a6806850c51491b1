// The block trees rebuild from the whole project on every update, and the
// menu editor rewrites the whole menu model on every edit. Times at N and
// 10 N (trees: 2,000 and 20,000 blocks on 40 pages, aim under 250 ms at N;
// menu: 500 and 5,000 entries, aim under 20 ms at N), each beside a plain
// QStandardItemModel given as many rows in the same run.

#include "interfacetree.h"
#include "mediantime.h"
#include "menumodel.h"
#include "menutable.h"
#include "menutree.h"
#include "modelbuilder.h"
#include "onlinetree.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QApplication>
#include <QStandardItemModel>

#include <cstdio>

namespace {

int countRows(const QStandardItem *parent)
{
    int rows = parent->rowCount();
    for (int row = 0; row < parent->rowCount(); ++row)
        rows += countRows(parent->child(row));
    return rows;
}

// The same number of rows, flat under one top item per 100.
double plainFill(int rows)
{
    QStandardItemModel plain;
    return medianTime<std::milli>(3, [&] {
        plain.clear();
        QStandardItem *top = nullptr;
        for (int i = 0; i < rows; ++i) {
            if (i % 100 == 0) {
                top = new QStandardItem(QStringLiteral("T%1").arg(i));
                plain.appendRow(top);
            }
            top->appendRow(new QStandardItem(QStringLiteral("R%1").arg(i)));
        }
    });
}

void trees(int blocks)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    QList<GraphModelBlock *> pages;
    for (int p = 0; p < 40; ++p)
        pages << addTestBlock(model, model.rootBlock(), 10000, QStringLiteral("P%1").arg(p));
    for (int i = 0; i < blocks; ++i)
        addTestBlock(model, pages.at(i % 40), i % 3 == 0 ? 909 : 135, QStringLiteral("B%1").arg(i));

    const QList<QPair<const char *, BlockTree *>> views{
        {"MenuTree", new MenuTree}, {"InterfaceTree", new InterfaceTree}, {"OnlineTree", new OnlineTree}};
    for (const auto &view : views) {
        view.second->slotSetModel(&model);
        view.second->show();
        const double ms = medianTime<std::milli>(3, [&] { view.second->slotUpdateView(nullptr); });
        const int rows = countRows(view.second->itemModel()->invisibleRootItem());
        std::printf("%-14s %6d blocks %7d rows: %8.1f ms   plain model %8.1f ms\n", view.first, blocks, rows, ms,
                    plainFill(rows));
        delete view.second;
    }
}

void menu(int entries)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    GraphModelBlock *block = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c"));
    MenuModel::Entry *level = nullptr;
    for (int i = 0; i < entries; ++i) {
        if (i % 50 == 0) {
            level = new MenuModel::Entry(QString(), QStringLiteral("L%1").arg(i));
            model.menuModel()->root()->children << level;
            continue;
        }
        level->children << new MenuModel::Entry(block->uuid.toString() + ".p#value.value", QStringLiteral("V%1").arg(i));
    }
    MenuTable table;
    table.slotSetModel(&model);
    const double ms = medianTime<std::milli>(5, [&] { table.updateModel(); });
    std::printf("updateModel    %6d entries:            %8.1f ms   plain model %8.1f ms\n", entries, ms,
                plainFill(entries));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (int blocks : {2000, 20000})
        trees(blocks);
    for (int entries : {500, 5000})
        menu(entries);
    return 0;
}
