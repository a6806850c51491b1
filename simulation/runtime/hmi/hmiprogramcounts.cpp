/*
 * Fetches the program table from the runtime in one request and turns its first part into a list
 * of channel counts.
 */
#include "hmiprogramcounts.h"

#include "hmiclient.h"
#include "hmimodbusdata.h"
#include "hmiprogramdata.h"

namespace HmiLib2 {

namespace {
// The program table and the segment counts behind it, in one read.
constexpr int Registers = HmiProgramMap::Programs + HmiProgramMap::Channels;
static_assert(HmiProgramMap::SegmentCounts == HmiProgramMap::ProgramTable + HmiProgramMap::Programs,
              "the segment counts follow the program table");
} // namespace

QList<int> hmiReadProgramCounts()
{
    QList<int> counts;
    HmiClient *client = HmiClient::instance();
    if (!client || !client->isConnected())
        return counts;
    HmiModbusData data = client->readRegisters(HmiProgramMap::ProgramTable, Registers);
    // Two bytes per register: 40 registers make 80 bytes, and any other size counts as no answer.
    if (data.size() != 2 * Registers)
        return counts;
    // Read as signed, so 0xffff gives -1 and callers must expect negative counts.
    for (int i = 0; i < HmiProgramMap::Programs; ++i)
        counts.append(qint16(data.getShort()));
    return counts;
}

} // namespace HmiLib2
