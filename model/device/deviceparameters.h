#pragma once

#include "descriptionentry.h"

#include <QList>
#include <QString>

class DeviceLink;
class GraphModel;
class GraphModelBlock;

// The parameter values of the project's blocks as the device holds them:
// read with 6113 (function 23 at 401), written back with 6112 records.
class DeviceParameters
{
public:
    struct Row
    {
        GraphModelBlock *block = nullptr;
        int instance = 0;
        // A copy of the block's entry with the device's value.
        DescriptionEntry entry;
    };

    // Every parameter of the blocks drawn on the program's own pages, in
    // instance order, with the device's values. An answer that is short
    // gives no row of its batch. 0 all read; -1 no connection; -2 some
    // answers failed or were short.
    static int read(DeviceLink *link, GraphModel *graph, int target, const QString &address, int port,
                    QList<Row> &rows);
    // Sends the rows' values as 6112 records, per instance. 0 all written;
    // -1 no connection; -2 a write failed.
    static int write(DeviceLink *link, int target, const QString &address, int port,
                     const QList<Row> &rows);
};
