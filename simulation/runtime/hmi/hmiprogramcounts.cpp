#include "hmiprogramcounts.h"

#include "hmiclient.h"
#include "hmimodbusdata.h"

namespace HmiLib2 {

namespace {
constexpr int CountRegister = 40000;
constexpr int Registers = 40;
constexpr int Programs = 20;
} // namespace

QList<int> hmiReadProgramCounts()
{
    QList<int> counts;
    HmiClient *client = HmiClient::instance();
    if (!client || !client->isConnected())
        return counts;
    HmiModbusData data = client->readRegisters(CountRegister, Registers);
    if (data.size() != 2 * Registers)
        return counts;
    for (int i = 0; i < Programs; ++i)
        counts.append(qint16(data.getShort()));
    return counts;
}

} // namespace HmiLib2
