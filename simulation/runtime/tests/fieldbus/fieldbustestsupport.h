#pragma once
// The field link as the fieldbus client drives it: description messages and
// exchange data built by the python3 peer, requests through the runtime's
// request function, and readable dumps of the two tables.

#include "fieldbussimruntime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TableItemModel;

namespace FieldbusTest {

// One hex line per JSON description (see fieldbus_peer.py).
QList<QByteArray> describe(const QStringList &layouts);
QByteArray describeOne(const QString &layout);
QByteArray exchangeData(const QString &layout);
// The input answer as the peer reads it ("1,2.5,0"), or "error".
QString decodeInputs(const QString &types, const QByteArray &data);

FieldbusSimRuntime::Answer write(FieldbusSimRuntime &runtime, int unit, int address, const QByteArray &data);
FieldbusSimRuntime::Answer configure(FieldbusSimRuntime &runtime, int word);
FieldbusSimRuntime::Answer exchange(FieldbusSimRuntime &runtime, int unit, const QByteArray &outputs);
QByteArray word(int value);

// Cells as "text" with " e" for editable cells; rows joined by "|".
QString boardRows(const TableItemModel *model);
QString fieldbusColumn(const TableItemModel *model, int column);
// Every cell with its roles, to tell whether anything changed.
QString snapshot(const TableItemModel *model);

} // namespace FieldbusTest
