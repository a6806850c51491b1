// The online value table refills from the online model's records and, on
// each online cycle, writes every record's value text; each cell written
// runs the names' write-back over all rows. Times at 46 and 464 rows (the
// device's online map holds 464 values; aim: a cycle under 100 ms at 464,
// a tenth of the 1000 ms online tick), beside a plain QStandardItemModel
// given the same cell writes in the same run.

#include "mediantime.h"
#include "onlinemodel.h"
#include "onlinetable.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QApplication>
#include <QStandardItemModel>

#include <cstdio>

namespace {

void measure(int rows)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    TestCatalog::install(model);
    model.create();
    QList<QPair<QString, QString>> records;
    for (int i = 0; i < rows; ++i)
        records.append({QStringLiteral("{00000000-0000-0000-0000-%1};b;v;t;s;s#v").arg(i, 12, 10, QLatin1Char('0')),
                        QStringLiteral("Wert %1").arg(i)});
    model.onlineModel()->setRows(records);
    OnlineTable table;
    table.slotSetModel(&model);

    const double fill = medianTime<std::milli>(5, [&] { table.addItems(); });
    // Right after a fill every value cell changes ("0.0" to the record's
    // text): the costliest cycle.
    double cycle = 0;
    {
        std::vector<double> times;
        for (int r = 0; r < 5; ++r) {
            table.addItems();
            times.push_back(medianTime<std::milli>(1, [&] { emit model.onlineModel()->onlineCycle(); }));
        }
        std::sort(times.begin(), times.end());
        cycle = times[2];
    }

    QStandardItemModel plain(rows, 3);
    int turn = 0;
    const double plainFill = medianTime<std::milli>(5, [&] {
        plain.removeRows(0, plain.rowCount());
        plain.insertRows(0, rows);
        for (int row = 0; row < rows; ++row) {
            plain.setData(plain.index(row, 0), records.at(row).first);
            plain.setData(plain.index(row, 1), records.at(row).second);
            plain.setData(plain.index(row, 2), QStringLiteral("0.0"));
        }
    });
    const double plainCycle = medianTime<std::milli>(5, [&] {
        ++turn;
        for (int row = 0; row < rows; ++row)
            plain.setData(plain.index(row, 2), QString::number(turn));
    });
    std::printf("%4d rows  fill %8.3f ms  cycle %8.3f ms   plain model: fill %8.3f ms  cycle %8.3f ms\n", rows,
                fill, cycle, plainFill, plainCycle);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    measure(46);
    measure(464);
    return 0;
}
