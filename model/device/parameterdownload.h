#pragma once

#include "descriptionentry.h"

#include <QByteArray>
#include <QList>

class DeviceRegisterLink;
class GraphModelBlock;

// The parameter values of one block as the device program takes them: 6112
// records for the block's instance, one per run of consecutive instance
// slots (targetIndex), each value coded by its data type: a float as two
// words, a text as its length and its bytes padded to words, every other
// type as one word.
class ParameterDownload
{
public:
    static QByteArray record(const GraphModelBlock *block, int instance);
    // The same for some entries of an instance (the slots they name).
    static QByteArray record(const QList<DescriptionEntry> &entries, int instance);
    // 0 when the records went to a connected link at the program register,
    // else non-zero (no link, no connection, no block or instance, or a
    // failed write).
    static int run(DeviceRegisterLink *link, const GraphModelBlock *block, int instance);
};
