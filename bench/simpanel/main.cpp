// Time of one configuration change of an I/O table (spans and rows in use)
// at N and 10 N rows, beside the toolkit doing the same work straight on a
// plain table view: the table's own share must stay linear in the rows.

#include "mediantime.h"
#include "iotableview.h"
#include "tableitemmodel.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int Columns = 8;

void fill(TableItemModel &model, int rows)
{
    model.setProperty("isFieldbus", true);
    model.setProperty("maxRows", rows / 2);
    for (int row = 0; row < rows; row += 10)
        model.setData(model.index(row, 0), 2, IoTableView::RowSpanRole);
}

void measure(int rows)
{
    TableItemModel model(rows, Columns);
    fill(model, rows);
    IoTableView view;
    view.setIoModel(&model, nullptr);
    const double ours = meanTime<std::micro>([&]() { view.slotConfigChanged(); });

    // Peer: the same spans and rows set directly, reading the same roles.
    QTableView plain;
    plain.setModel(&model);
    const double peer = meanTime<std::micro>([&]() {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                const int span = model.index(row, column).data(IoTableView::RowSpanRole).toInt();
                if (span > 0)
                    plain.setSpan(row, column, span, 1);
            }
            if (row < rows / 2) {
                plain.showRow(row);
                plain.setRowHeight(row, 20);
            } else {
                plain.hideRow(row);
            }
        }
    });
    std::printf("%6d rows x %d  IoTableView %10.1f us   plain QTableView %10.1f us\n", rows, Columns,
                ours, peer);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = 500;
    measure(n);
    measure(10 * n);
    return 0;
}
