// A download of N and 10 N fieldbus modules (clear, descriptions, tables
// built) and one exchange with every unit, beside the toolkit filling and
// reading the same cells of a plain item model: our share must stay linear
// in the modules.
//
//   bench_fieldbussim [N]   (default 100 modules)

#include "mediantime.h"
#include "fieldbussimruntime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

// Units are built whole: measure divides by this, and main raises a smaller N to it so that at
// least one unit exists.
constexpr int ModulesPerUnit = 4;
// Digital in, digital out, analog in, analog out, twice: 8 rows, 4 inputs.
const quint16 Channels[] = {7, 8, 11, 12, 7, 8, 11, 12};

// Packs each value high byte first, whatever the host's byte order: 0x0102 becomes the bytes 01
// 02.
QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray out;
    for (quint16 value : values) {
        uchar b[2];
        qToBigEndian(value, b);
        out.append(reinterpret_cast<const char *>(b), 2);
    }
    return out;
}

// One module's description: six header words, the words 4 and 8, an 8-character text such as
// "MODULE A", then the eight channel codes. That is 12 + 4 + 8 + 16 = 40 bytes, a whole number of
// registers. Position 0 differs from the others in its second word, 1 instead of 2.
QByteArray description(int position)
{
    QByteArray out = words({quint16(position), quint16(position == 0 ? 1 : 2), 0, 0, 0, 0});
    out += words({4, 8}) + QByteArray("MODULE ") + char('A' + position);
    for (quint16 code : Channels)
        out += words({code});
    return out;
}

FieldbusSimRuntime::Answer send(FieldbusSimRuntime &runtime, int unit, int address, const QByteArray &data)
{
    FieldbusSimRuntime::Request request;
    request.kind = FieldbusSimRuntime::Request::Write;
    request.writeAddress = address;
    request.writeData = data;
    return runtime.handleRequest(unit, request);
}

void measure(int modules)
{
    // 100 modules make 25 units, 1000 make 250.
    const int units = modules / ModulesPerUnit;
    // Built ahead of the timed part, so that composing the messages does not count as download
    // time.
    QList<QByteArray> messages;
    for (int position = 0; position < ModulesPerUnit; ++position)
        messages << description(position);
    // 8 + 64 = 72 bytes, the same output data for each unit.
    const QByteArray outputs(4 * 2 + 4 * 4 * ModulesPerUnit, '\1');

    FieldbusSimRuntime runtime;
    runtime.start();
    // The order matters: the 0 clears the last run's modules, the descriptions follow, and the 1
    // ends the download. With 25 units a run sends 1 + 100 + 1 = 102 requests.
    const double download = meanTime<std::milli>([&]() {
        send(runtime, 63, FieldbusSimRuntime::ConfigurationRegister, words({0}));
        for (int unit = 1; unit <= units; ++unit) {
            for (const QByteArray &message : messages)
                send(runtime, unit, FieldbusSimRuntime::DescriptionRegister, message);
        }
        send(runtime, 63, FieldbusSimRuntime::ConfigurationRegister, words({1}));
    });
    // Works on the modules that the last download run left configured, so it has to come after it.
    const double exchange = meanTime<std::milli>([&]() {
        FieldbusSimRuntime::Request request;
        request.kind = FieldbusSimRuntime::Request::ReadWrite;
        request.readAddress = FieldbusSimRuntime::InputRegister;
        request.writeAddress = FieldbusSimRuntime::OutputRegister;
        request.writeData = outputs;
        for (int unit = 1; unit <= units; ++unit)
            runtime.handleRequest(unit, request);
    });

    // Peer: the same cells and roles set straight on a plain model, and the
    // same cells read and written for the exchange.
    const int columns = units * ModulesPerUnit;
    QStandardItemModel plain(32, 0);
    const double plainDownload = meanTime<std::milli>([&]() {
        // Dropping the columns deletes the last run's items, the counterpart of the clearing write
        // above; each run then fills an empty model.
        plain.setColumnCount(0);
        plain.setColumnCount(columns);
        for (int column = 0; column < columns; ++column) {
            plain.setHeaderData(column, Qt::Horizontal, QStringLiteral("Module"));
            for (int row = 0; row < 32; ++row) {
                QStandardItem *cell = new QStandardItem;
                cell->setEditable(false);
                // The model takes ownership of the cell here and deletes it with its column.
                plain.setItem(row, column, cell);
            }
            for (int row = 0; row < 8; ++row) {
                QStandardItem *cell = plain.item(row, column);
                // Rows 0, 1, 4 and 5 are the digital channels; they start as false and centred.
                // Only the even rows, the inputs, become editable again.
                if (row % 4 < 2) {
                    cell->setData(false, Qt::EditRole);
                    cell->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
                }
                cell->setEditable(row % 2 == 0);
            }
            plain.item(8, column)->setData(24, Qt::UserRole + 103);
        }
    });
    const double plainExchange = meanTime<std::milli>([&]() {
        float sum = 0;
        for (int column = 0; column < columns; ++column) {
            // Inputs are read from rows 0, 2, 4 and 6; outputs go to the odd rows, true to the
            // digital 1 and 5, 1.5 to the analog 3 and 7.
            for (int row = 0; row < 8; row += 2)
                sum += plain.item(row, column)->data(Qt::EditRole).toFloat();
            for (int row = 1; row < 8; row += 2)
                plain.item(row, column)->setData(row % 4 == 1 ? QVariant(true) : QVariant(1.5f), Qt::DisplayRole);
        }
        // Using the sum keeps the compiler from dropping the reads. It stays 0 here, as the inputs
        // hold false or nothing, so no line is printed.
        if (sum < 0)
            std::printf("\n");
    });
    std::printf("%6d modules: download %8.2f ms (plain model %8.2f ms), exchange %7.3f ms (plain model %7.3f ms)\n",
                modules, download, plainDownload, exchange, plainExchange);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Text that is no number converts to 0 and is raised to 4 as well.
    const int n = argc > 1 ? qMax(ModulesPerUnit, QByteArray(argv[1]).toInt()) : 100;
    measure(n);
    measure(10 * n);
    return 0;
}
