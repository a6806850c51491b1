#pragma once

#include <QByteArray>

class DeviceRegisterLink;
class GraphModelBlock;

// The parameter record of one block as it goes to the device: the values in
// the order of their instance slots (targetIndex), each a big-endian 32-bit
// float. Where the record lands belongs to the debug link, which knows the
// block's instance; until it exists the record starts at register 0.
class ParameterDownload
{
public:
    static QByteArray record(const GraphModelBlock *block);
    // 0 when the record was handed to a connected link, else non-zero.
    static int run(DeviceRegisterLink *link, const GraphModelBlock *block);
};
