/*
 * Unpacks the device information block by reading its fields in wire order, each read moving the
 * position on to the next, so no read may be dropped or reordered.
 */
#include "devicelinkinfo.h"

#include "modbus2data.h"

bool DeviceLinkInfo::decode(const QByteArray &registers)
{
    if (registers.size() < 40)
        return false;
    Modbus2Data data(registers);
    data.seek(0);
    deviceType = quint16(data.getShort(-1));
    reg301 = quint16(data.getShort(-1));
    reg302 = quint16(data.getShort(-1));
    reg303 = quint16(data.getShort(-1));
    freeSpace = data.getLong(-1);
    data.getLong(-1); // firmware status and its neighbour: the worker's
    reg308 = quint16(data.getShort(-1));
    reg309 = quint16(data.getShort(-1));
    // mid leaves the read position alone, so the seek has to step over these 16 bytes.
    reg310 = registers.mid(data.pos(), 16);
    data.seek(data.pos() + 16);
    const quint32 version = quint32(data.getLong(-1));
    firmwareVersion = QStringLiteral("%1.%2.%3.%4")
                          .arg(version >> 24)
                          .arg((version >> 16) & 0xFF)
                          .arg((version >> 8) & 0xFF)
                          .arg(version & 0xFF);
    return true;
}
