// The display's buffer reads and the answer check on any bytes: nothing is
// read outside them, the cursor stays inside, a checked answer's data lies
// inside the answer.
#include "hmimodbus.h"
#include "hmimodbusdata.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the reads' plan; the rest: the data.
    const int plan = bytes[0];
    const QByteArray copy(reinterpret_cast<const char *>(bytes) + 1, int(size - 1));
    const HmiLib2::HmiModbusData data(copy);
    for (int step = 0; step < 16; ++step) {
        switch ((plan >> (step % 4 * 2)) & 3 ? (step * 7 + plan) % 8 : 7) {
        case 0: data.getByte(); break;
        case 1: data.getShort(); break;
        case 2: data.getLong(); break;
        case 3: data.getLongLong(); break;
        case 4: data.getFloat(step % 6); break;
        case 5:
            if (data.getData().size() > HmiLib2::HmiModbusData::MaxBlockOut)
                std::abort();
            break;
        case 6: data.getText(); break;
        default: data.seek(step * 13 - 20); break;
        }
        if (data.pos() < 0 || data.pos() > data.size())
            std::abort();
    }
    // The answer check on the same bytes, with their size or a chosen length
    // that never exceeds them.
    const uchar *begin = reinterpret_cast<const uchar *>(copy.constData());
    const uchar *cursor = begin;
    short length = short(plan & 1 ? copy.size() : qMin(copy.size(), plan));
    const bool ok = modbusCheckResponse(cursor, length);
    if (cursor && (cursor < begin || cursor + length > begin + copy.size()))
        std::abort();
    if (!cursor && length != 0)
        std::abort();
    Q_UNUSED(ok)
    return 0;
}
