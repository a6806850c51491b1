/*
 * Converts a block instance's parameters to and from their big-endian retain record. Building,
 * checking and applying go through one shared walk over the parameters, so all three agree on
 * order and position. A parameter's place is not stored anywhere: it is the sum of the stored
 * sizes before it. Checking comes before applying, which itself refuses no value.
 */
#include "retainrecord.h"

#include "blockabi.h"
#include "blockengine.h"
#include "blockvalues.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Bytes one parameter of this type takes in a record.
int storedSize(std::uint16_t flags)
{
    switch (blockValueType(flags)) {
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum:
        return 2;
    case BlockTypeLong:
    case BlockTypeFloat:
        return 4;
    case BlockTypeString:
        return BlockStringSize;
    default:
        // Types without a stored size give 0, and the walk leaves them out.
        return 0;
    }
}

// The parameter's value cell, null when it does not lie inside the instance.
char *cellOf(const RntmValue &v, int bytes)
{
    // A cell may neither overlap the instance header nor reach past the instance's end.
    if (!v.entry || v.offset < BlockHeaderSize || v.offset + bytes > v.entry->instanceSize)
        return nullptr;
    return v.instance + v.offset;
}

// Calls visit with the value, its stored size and its cell, which may be null. Visitors must still
// count the size of a null cell, or the parameters behind it would shift.
template <typename Visit>
void forEachParameter(int number, Visit visit)
{
    RntmValue first;
    if (rntmLookupValue(number, 0, 0, &first) != 0)
        return;
    for (int index = 0; index < first.entry->parameterCount; ++index) {
        RntmValue v;
        if (rntmLookupValue(number, 0, index, &v) != 0)
            return;
        const int bytes = storedSize(v.flags);
        if (bytes > 0)
            visit(v, bytes, cellOf(v, bytes));
    }
}

} // namespace

int RetainRecord::size(int number)
{
    RntmValue v;
    if (number < 1 || rntmLookupValue(number, 0, 0, &v) != 0)
        return 0;
    return int(v.entry->imageSize & 0xffff);
}

int RetainRecord::offset(int number)
{
    const void *instance = rntmInstance(number);
    if (!instance)
        return 0;
    BlockInstanceHeader header;
    std::memcpy(&header, instance, sizeof header);
    return int(header.imageOffset);
}

int RetainRecord::numberOf(const void *instance)
{
    if (!instance)
        return 0;
    BlockInstanceHeader header;
    std::memcpy(&header, instance, sizeof header);
    const int number = header.number;
    // The number in the header proves nothing by itself: the engine must also hold exactly this
    // address under that number. The pointer must be readable for the length of a header.
    return number > 0 && number <= rntmInstanceCount() && rntmInstance(number) == instance ? number : 0;
}

QByteArray RetainRecord::build(int number)
{
    const int length = size(number);
    QByteArray record;
    forEachParameter(number, [&record](const RntmValue &v, int bytes, const char *cell) {
        // Starts as zeros, so a parameter without a cell is stored as 0 and still fills its place.
        char out[BlockStringSize] = {};
        if (cell) {
            switch (bytes) {
            case 2: qToBigEndian(qFromUnaligned<qint16>(cell), out); break;
            case 4:
                if (blockValueType(v.flags) == BlockTypeFloat)
                    qToBigEndian(qFromUnaligned<float>(cell), out);
                else
                    qToBigEndian(qFromUnaligned<qint32>(cell), out);
                break;
            default: std::memcpy(out, cell, size_t(bytes)); break;
            }
        }
        record.append(out, bytes);
    });
    // The record keeps its image's length, whatever the descriptors add up to.
    record.resize(length);
    return record;
}

QString RetainRecord::check(int number, const QByteArray &bytes)
{
    QString problem;
    int pos = 0;
    forEachParameter(number, [&](const RntmValue &v, int size, const char *) {
        if (!problem.isEmpty() || pos + size > bytes.size()) {
            pos += size;
            return;
        }
        // Only floats can be refused, for NaN or infinity. The number in the message counts from
        // 1, and the first problem found is the one reported.
        if (blockValueType(v.flags) == BlockTypeFloat
            && !std::isfinite(qFromBigEndian<float>(bytes.constData() + pos)))
            problem = QStringLiteral("instance %1 parameter %2 is not a number").arg(number).arg(v.value - v.entry->parameters + 1);
        pos += size;
    });
    return problem;
}

void RetainRecord::apply(int number, const QByteArray &bytes)
{
    int pos = 0;
    forEachParameter(number, [&](const RntmValue &v, int size, char *cell) {
        // Parameters past the end of the bytes keep their present value.
        if (cell && pos + size <= bytes.size()) {
            const char *in = bytes.constData() + pos;
            switch (size) {
            case 2: qToUnaligned(qFromBigEndian<qint16>(in), cell); break;
            case 4:
                if (blockValueType(v.flags) == BlockTypeFloat)
                    qToUnaligned(qFromBigEndian<float>(in), cell);
                else
                    qToUnaligned(qFromBigEndian<qint32>(in), cell);
                break;
            default: std::memcpy(cell, in, size_t(size)); break;
            }
        }
        pos += size;
    });
}
