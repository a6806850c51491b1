/*
 * Runs the python peer to turn JSON layouts into message bytes and answers back into text, sends
 * requests to the runtime, and flattens the two tables into strings. Each peer call starts a new
 * process, so describe() takes a whole batch of layouts at once. Nothing here fails a test by
 * itself: a failed peer shows up as an empty result, which the caller has to compare.
 */
#include "fieldbustestsupport.h"

#include "tableitemmodel.h"
#include "zebtest.h"

#include <QStandardItem>
#include <QtEndian>

namespace FieldbusTest {

namespace {

// A failed run gives a null string, so callers can't tell it from a run that printed nothing.
QString peer(const QStringList &arguments)
{
    int exitCode = -1;
    const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                            QStringList{QStringLiteral(FIELDBUS_PEER)} + arguments, &exitCode);
    return exitCode == 0 ? out : QString();
}

QString cellText(const QStandardItem *cell)
{
    if (!cell)
        return QStringLiteral("-");
    const QVariant value = cell->data(Qt::EditRole);
    QString text = value.userType() == QMetaType::Bool ? (value.toBool() ? "true" : "false") : value.toString();
    // The mark follows the value, so an empty editable cell reads " e" and an empty read-only one
    // "".
    if (cell->isEditable())
        text += QStringLiteral(" e");
    return text;
}

} // namespace

QList<QByteArray> describe(const QStringList &layouts)
{
    QList<QByteArray> messages;
    // An empty message is an empty line.
    QStringList lines = peer(QStringList{QStringLiteral("describe")} + layouts).split('\n');
    // The output ends in a newline, which split() turns into one empty last entry. After a failed
    // run that entry is the only one, and the list of messages comes back empty.
    lines.removeLast();
    for (const QString &line : lines)
        messages << QByteArray::fromHex(line.toLatin1());
    return messages;
}

QByteArray describeOne(const QString &layout)
{
    return describe(QStringList{layout}).value(0);
}

QByteArray exchangeData(const QString &layout)
{
    return QByteArray::fromHex(peer({QStringLiteral("exchange"), layout}).trimmed().toLatin1());
}

QString decodeInputs(const QString &types, const QByteArray &data)
{
    const QString out = peer({QStringLiteral("decode"), types, QString::fromLatin1(data.toHex())}).trimmed();
    // No output is right only when no types were asked for; otherwise the peer could not read the
    // data.
    return out.isEmpty() && !types.isEmpty() ? QStringLiteral("error") : out;
}

QByteArray word(int value)
{
    uchar b[2];
    qToBigEndian(quint16(value), b);
    // The length is given because the bytes may be zero: word(1) is 00 01.
    return QByteArray(reinterpret_cast<const char *>(b), 2);
}

FieldbusSimRuntime::Answer write(FieldbusSimRuntime &runtime, int unit, int address, const QByteArray &data)
{
    FieldbusSimRuntime::Request request;
    request.kind = FieldbusSimRuntime::Request::Write;
    request.writeAddress = address;
    request.writeData = data;
    return runtime.handleRequest(unit, request);
}

FieldbusSimRuntime::Answer configure(FieldbusSimRuntime &runtime, int value)
{
    return write(runtime, 63, FieldbusSimRuntime::ConfigurationRegister, word(value));
}

FieldbusSimRuntime::Answer exchange(FieldbusSimRuntime &runtime, int unit, const QByteArray &outputs)
{
    FieldbusSimRuntime::Request request;
    request.kind = FieldbusSimRuntime::Request::ReadWrite;
    request.readAddress = FieldbusSimRuntime::InputRegister;
    // The answer's length follows the unit's inputs, not this count, so 0 still brings them all.
    request.readCount = 0;
    request.writeAddress = FieldbusSimRuntime::OutputRegister;
    request.writeData = outputs;
    return runtime.handleRequest(unit, request);
}

QString boardRows(const TableItemModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << cellText(model->item(row, 0)) + QStringLiteral("=") + cellText(model->item(row, 1));
    return rows.join('|');
}

QString fieldbusColumn(const TableItemModel *model, int column)
{
    // The model keeps 32 rows; maxRows leaves out the filler below the longest column.
    const int used = model->property("maxRows").toInt();
    QStringList rows;
    for (int row = 0; row < used; ++row)
        rows << cellText(model->item(row, column));
    return rows.join('|');
}

QString snapshot(const TableItemModel *model)
{
    QStringList out;
    for (int column = 0; column < model->columnCount(); ++column)
        out << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QStandardItem *cell = model->item(row, column);
            QStringList roles;
            for (int role : {int(Qt::EditRole), int(Qt::TextAlignmentRole), int(Qt::BackgroundRole),
                             int(TableItemModel::RowSpanRole), int(TableItemModel::ColumnSpanRole)})
                roles << cell->data(role).toString();
            out << roles.join(',') + (cell->isEditable() ? "e" : "");
        }
    }
    out << model->property("maxRows").toString();
    return out.join(';');
}

} // namespace FieldbusTest
