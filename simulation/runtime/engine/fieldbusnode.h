#pragma once
// The module model of the fieldbus simulation: plain records that the
// simulation data owns. A node is everything one Modbus unit described; its
// values are the words exchanged with the block program, in link order.

#include <QList>
#include <QString>

#include <QtGlobal>

class QStandardItem;

struct FieldbusValue
{
    enum Type { Analog = 1, Digital = 2 };

    int type = Digital;
    // The table cell that shows the value; null sends 0 and shows nothing.
    QStandardItem *cell = nullptr;
};

struct FieldbusChannel
{
    int code = 0;
    FieldbusValue *input = nullptr;
    FieldbusValue *output = nullptr;
    QString name;
};

struct FieldbusModule
{
    FieldbusModule() = default;
    Q_DISABLE_COPY(FieldbusModule)
    ~FieldbusModule() { qDeleteAll(channels); }

    // 1: a coupler's module (fieldbus table), 2: a card group (board table).
    quint16 kind = 0;
    QString name;
    QList<FieldbusChannel *> channels;
};

struct FieldbusNode
{
    FieldbusNode() = default;
    Q_DISABLE_COPY(FieldbusNode)
    ~FieldbusNode()
    {
        qDeleteAll(modules);
        qDeleteAll(inputs);
        qDeleteAll(outputs);
    }

    QList<FieldbusValue *> inputs;
    QList<FieldbusValue *> outputs;
    QList<FieldbusModule *> modules;
};
