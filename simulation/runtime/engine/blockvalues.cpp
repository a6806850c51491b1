/*
 * Reads, writes and describes the parameters, variables, inputs and outputs of laid-out instances.
 * Access goes through rntmLookupValue, which turns an instance number, a class and an index into
 * an RntmValue holding the instance, the offset, the flags and the owning library. Reads then load
 * the bytes, following the handle in an input's cell. Writes check the limits, store, and call the
 * library's on-change function, after which the setter marks the instance and the engine as
 * changed. The describe functions fill record arrays from the same lookup, but count the value
 * classes from 1.
 */
#include "blockvalues.h"

#include "blockarena.h"
#include "blockconvert.h"
#include "blockengine_p.h"
#include "blocklayout.h"
#include "mempool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

BlockEngineState &s = rntmState;

template <typename T>
T load(const char *p)
{
    // Copying the bytes works at any alignment and avoids reading a char buffer through a pointer
    // of another type.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void store(char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

struct Limits {
    std::int32_t min = 0;
    std::int32_t max = 0;
    float fmin = 0;
    float fmax = 0;
};

// Min and max of a parameter or variable: the library's limit function when
// flag 0x80 is set, else the pair table of its type.
Limits limitsOf(const RntmValue &v)
{
    Limits l;
    const BlockLimitTable *t = v.library->limits;
    const int type = blockValueType(v.flags);
    const int at = v.value->limitIndex;
    const bool byFunction = v.flags & BlockFlagLimitFunction;
    // Without a limit table the result stays 0 to 0, so an integer parameter then accepts 0 and,
    // if its flags allow it, the off value.
    if (!t || type == BlockTypeString)
        return l;
    if (type == BlockTypeFloat) {
        if (byFunction) {
            if (t->limitFunctions && t->limitFunctions[at].floatLimits)
                t->limitFunctions[at].floatLimits(v.instance, &l.fmin, &l.fmax);
        } else if (t->floatPairs) {
            l.fmin = t->floatPairs[at].min;
            l.fmax = t->floatPairs[at].max;
        }
    } else if (type == BlockTypeLong) {
        if (byFunction) {
            if (t->limitFunctions && t->limitFunctions[at].longLimits)
                t->limitFunctions[at].longLimits(v.instance, &l.min, &l.max);
        } else if (t->longPairs) {
            l.min = t->longPairs[at].min;
            l.max = t->longPairs[at].max;
        }
    } else {
        // Bytes, both short types and enumerations share the 16-bit limits, which are widened for
        // the caller.
        std::int16_t min = 0, max = 0;
        if (byFunction) {
            if (t->limitFunctions && t->limitFunctions[at].shortLimits)
                t->limitFunctions[at].shortLimits(v.instance, &min, &max);
        } else if (t->shortPairs) {
            min = t->shortPairs[at].min;
            max = t->shortPairs[at].max;
        }
        l.min = min;
        l.max = max;
    }
    return l;
}

// The items of a value's enumeration, or false when the library has none.
bool enumItemsOf(const RntmValue &v, const BlockEnumItem **items, int *count)
{
    const BlockEnumTable *e = v.library->enums;
    if (!v.value || blockValueType(v.flags) != BlockTypeEnum || !e || !e->starts || !e->items)
        return false;
    // starts holds the first item of each enumeration and the next entry ends it. With starts of
    // 0, 3, 5, enumeration 1 covers items 3 and 4. A reversed pair gives a count of 0.
    const int k = v.value->enumIndex;
    const int start = e->starts[k];
    const int end = e->starts[k + 1];
    *items = e->items + start;
    *count = std::max(0, end - start);
    return true;
}

void markChanged(const RntmValue &v)
{
    // Writes to the test area, to variables and to outputs do not count as a change, nor does a
    // parameter write in quiet mode. The flag in the instance header is the one rntmCycle gathers.
    if (v.number > 0 && v.valueClass == BlockClassParameter && !s.quiet) {
        store<std::uint16_t>(v.instance + offsetof(BlockInstanceHeader, changed), 1);
        s.changed = true;
    }
}

void onChange(const RntmValue &v, const void *old)
{
    // Pins have no value entry and therefore no on-change function. The suppression set by
    // rntmSetQuiet also stops the call here.
    if (!v.value || !(v.flags & BlockFlagOnChange) || s.suppressOnChange != 0)
        return;
    const BlockLimitTable *t = v.library->limits;
    if (t && t->onChangeFunctions && t->onChangeFunctions[v.value->onChangeIndex])
        t->onChangeFunctions[v.value->onChangeIndex](v.instance, old);
}

// The value's bytes; an input's byte or float through its cell.
const char *sourceOf(const RntmValue &v)
{
    const char *cell = v.instance + v.offset;
    if (v.valueClass == BlockClassInput)
        return rntmArena().pointer(load<BlockHandle>(cell));
    return cell;
}

int readInt(const RntmValue &v, int *out)
{
    const int type = blockValueType(v.flags);
    // Refused before the cell is followed, because the handle of an input is read only as a byte
    // or a float.
    if (v.valueClass == BlockClassInput && type != BlockTypeByte && type != BlockTypeFloat)
        return -1;
    const char *p = sourceOf(v);
    switch (type) {
    case BlockTypeByte: *out = load<std::int8_t>(p); break;
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum: *out = load<std::int16_t>(p); break;
    case BlockTypeLong: *out = load<std::int32_t>(p); break;
    case BlockTypeFloat: *out = blockFloatToInt<int>(load<float>(p)); break;
    // A string has no integer reading; it gives 0 and still counts as success.
    default: *out = 0; break;
    }
    return 0;
}

// An output stores what its type holds, with no limits or on-change.
int writeOutput(const RntmValue &v, int value, float f, bool isFloat)
{
    char *p = v.instance + v.offset;
    switch (blockValueType(v.flags)) {
    // The value is cut to the width of the type: 200 written to a byte output is stored as -56.
    case BlockTypeByte: store<std::int8_t>(p, std::int8_t(value)); return 0;
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum: store<std::int16_t>(p, std::int16_t(value)); return 0;
    case BlockTypeLong: store<std::int32_t>(p, value); return 0;
    case BlockTypeFloat: store<float>(p, isFloat ? f : float(value)); return 0;
    default: return -1;
    }
}

int writeInteger(const RntmValue &v, int value)
{
    const int type = blockValueType(v.flags);
    char *p = v.instance + v.offset;
    if (v.valueClass == BlockClassOutput)
        return writeOutput(v, value, 0, false);
    // Read at the width of the type, so that no neighbouring bytes mix into the old value.
    const std::int32_t old = type == BlockTypeLong ? load<std::int32_t>(p)
                             : type == BlockTypeByte ? load<std::int8_t>(p)
                                                     : load<std::int16_t>(p);
    const Limits l = limitsOf(v);
    // On a 0 to 1 value, -1 toggles: an old 0 becomes 1 and anything else becomes 0. This has to
    // precede the range check, which would refuse -1.
    if (l.min == 0 && l.max == 1 && value == -1)
        value = old == 0 ? 1 : 0;
    // An enumeration is checked against its items instead of its limits. Both sides are compared
    // as unsigned 16-bit numbers, so 65535 matches an item whose 16 bits are all set, while a
    // negative value is refused outright.
    if (type == BlockTypeEnum) {
        const BlockEnumItem *items = nullptr;
        int count = 0;
        bool found = false;
        if (value >= 0 && value <= 0xffff && enumItemsOf(v, &items, &count))
            for (int i = 0; i < count && !found; ++i)
                found = std::uint16_t(items[i].value) == std::uint16_t(value);
        if (!found)
            return -1;
    } else if (value == int(BlockOffValue)) {
        // The off value bypasses the limits and depends on the flag alone, even if it lies inside
        // the range.
        if (!(v.flags & BlockFlagOffAllowed))
            return -1;
    } else if (value < l.min || value > l.max) {
        return -1;
    }
    if (type == BlockTypeLong) {
        // The store comes before on-change, so the library's function finds the new value in the
        // instance and gets the old one through the pointer.
        store<std::int32_t>(p, value);
        onChange(v, &old);
    } else {
        if (type == BlockTypeByte)
            store<std::int8_t>(p, std::int8_t(value));
        else
            store<std::int16_t>(p, std::int16_t(value));
        // Other than for a long, the old value is handed over as 16 bits, for a byte too. The
        // pointer passed on is untyped, so its width has to follow the value's type.
        const std::int16_t old16 = std::int16_t(old);
        onChange(v, &old16);
    }
    return 0;
}

int writeFloat(const RntmValue &v, float value)
{
    const int type = blockValueType(v.flags);
    // NaN has no integer and no order against limits.
    if (type == BlockTypeString || std::isnan(value))
        return -1;
    // Integer types take the converted number through writeInteger and so get the same toggle,
    // item and limit checks as an integer write.
    if (type != BlockTypeFloat)
        return writeInteger(v, blockFloatToInt<int>(value));
    if (v.valueClass == BlockClassOutput)
        return writeOutput(v, 0, value, true);
    char *p = v.instance + v.offset;
    if (value == BlockOffValue) {
        if (!(v.flags & BlockFlagOffAllowed))
            return -1;
    } else {
        const Limits l = limitsOf(v);
        // Both limits are inclusive. The negated form also refuses the write when a limit is NaN,
        // since every comparison with it is false.
        if (!(l.fmin <= value && value <= l.fmax))
            return -1;
    }
    const float old = load<float>(p);
    store<float>(p, value);
    onChange(v, &old);
    return 0;
}

// Inputs hold a handle in their cell; a write would overwrite it.
bool writable(const RntmValue &v)
{
    return v.valueClass != BlockClassInput;
}

// Bytes and both short types share the integer code; limitCode is the one that tells them apart.
int typeCode(int type)
{
    switch (type) {
    case BlockTypeFloat: return RntmDescribeFloat;
    case BlockTypeLong: return RntmDescribeLong;
    case BlockTypeEnum: return RntmDescribeEnum;
    case BlockTypeString: return RntmDescribeString;
    default: return RntmDescribeInteger;
    }
}

int limitCode(int type)
{
    switch (type) {
    case BlockTypeFloat: return 1;
    case BlockTypeString: return 7;
    case BlockTypeLong: return 3;
    case BlockTypeByte: return 5;
    case BlockTypeShort2: return 6;
    case BlockTypeEnum: return 4;
    default: return 2;
    }
}

bool instanceExists(int number)
{
    // The test area has an address as soon as the store is laid out, but it has values only after
    // a type was selected.
    return rntmInstance(number) && (number != 0 || s.testSelected);
}

} // namespace

int rntmLookupValue(int number, int valueClass, int index, RntmValue *out)
{
    if (valueClass < 0 || valueClass > 3 || index < 0 || !instanceExists(number))
        return -1;
    char *instance = static_cast<char *>(rntmInstance(number));
    BlockInstanceHeader header;
    std::memcpy(&header, instance, sizeof header);
    const BlockTypeEntry *entry = blockTypeOfReference(s.libraries, header.typeReference);
    if (!entry)
        return -1;
    // The order follows the class numbers: 0 parameters, 1 variables, 2 inputs, 3 outputs. The
    // index is checked against its own class before it is added to an entry pointer below.
    const int counts[4] = {entry->parameterCount, entry->variableCount, entry->inputCount, entry->outputCount};
    if (index >= counts[valueClass])
        return -1;
    RntmValue v;
    v.instance = instance;
    v.number = number;
    v.valueClass = valueClass;
    v.entry = entry;
    v.library = &s.libraries.records[header.typeReference >> 16];
    // Parameters and variables are described by a value entry, inputs and outputs by a pin.
    // Limits, enumerations, visibility and on-change hang on the value entry, which is why other
    // functions test v.value first.
    if (valueClass <= BlockClassVariable) {
        v.value = (valueClass == BlockClassParameter ? entry->parameters : entry->variables) + index;
        v.offset = v.value->offset;
        v.flags = v.value->flags;
        v.textId = v.value->textId;
    } else {
        v.pin = (valueClass == BlockClassInput ? entry->inputs : entry->outputs) + index;
        v.offset = v.pin->offset;
        v.flags = v.pin->flags;
        v.textId = v.pin->textId;
    }
    *out = v;
    return 0;
}

int rntmValueType(int instance, int valueClass, int index)
{
    RntmValue v;
    return rntmLookupValue(instance, valueClass, index, &v) == 0 ? blockValueType(v.flags) : -1;
}

int rntmGetInt(int instance, int valueClass, int index, int *out)
{
    RntmValue v;
    if (rntmLookupValue(instance, valueClass, index, &v) != 0)
        return -1;
    return readInt(v, out);
}

int rntmGetFloat(int instance, int valueClass, int index, float *out)
{
    RntmValue v;
    if (rntmLookupValue(instance, valueClass, index, &v) != 0)
        return -1;
    // A float is loaded directly, as the way through readInt would lose its fraction.
    if (blockValueType(v.flags) == BlockTypeFloat) {
        *out = load<float>(sourceOf(v));
        return 0;
    }
    // Starts at 0 so that a refused read still leaves 0 in the caller's variable beside the -1.
    int i = 0;
    const int result = readInt(v, &i);
    *out = float(i);
    return result;
}

int rntmGetString(int instance, int valueClass, int index, char out[BlockStringSize + 1])
{
    RntmValue v;
    if (rntmLookupValue(instance, valueClass, index, &v) != 0)
        return -1;
    // Clearing one byte more than a string can fill guarantees the terminator, even if the stored
    // bytes have none.
    std::memset(out, 0, BlockStringSize + 1);
    const int size = blockRoundedSize(*v.entry);
    // The copy stops at the end of the instance: at offset 40 of a 48-byte instance at most 8
    // bytes are taken.
    const int available = std::clamp(size - int(v.offset), 0, BlockStringSize);
    std::memcpy(out, v.instance + v.offset, std::size_t(available));
    return 0;
}

int rntmSetInt(int instance, int valueClass, int index, int value)
{
    RntmValue v;
    if (rntmLookupValue(instance, valueClass, index, &v) != 0 || !writable(v))
        return -1;
    const int type = blockValueType(v.flags);
    int result = -1;
    if (type == BlockTypeFloat)
        result = writeFloat(v, float(value));
    else if (type != BlockTypeString)
        result = writeInteger(v, value);
    // Marked only after a successful write, so a refused value leaves the changed flags alone. A
    // successful write counts even if it stores the value already there.
    if (result == 0)
        markChanged(v);
    return result;
}

int rntmSetFloat(int instance, int valueClass, int index, float value)
{
    RntmValue v;
    if (rntmLookupValue(instance, valueClass, index, &v) != 0 || !writable(v))
        return -1;
    const int result = writeFloat(v, value);
    if (result == 0)
        markChanged(v);
    return result;
}

int rntmSetString(int instance, int valueClass, int index, const char *text)
{
    RntmValue v;
    if (!text || rntmLookupValue(instance, valueClass, index, &v) != 0 || !v.value
        || blockValueType(v.flags) != BlockTypeString)
        return -1;
    char candidate[256];
    // At most 255 characters are taken, which leaves room for the terminator in the 256-byte
    // buffer.
    const std::size_t length = strnlen(text, 255);
    std::memcpy(candidate, text, length);
    candidate[length] = 0;
    // The length must stay below the field size because the terminator is stored with the text.
    if (length >= BlockStringSize)
        return -1;
    const BlockLimitTable *t = v.library->limits;
    if (v.flags & BlockFlagLimitFunction) {
        int check = 0;
        if (t && t->limitFunctions && t->limitFunctions[v.value->limitIndex].stringCheck)
            t->limitFunctions[v.value->limitIndex].stringCheck(v.instance, candidate, &check);
        // The library's own code goes back to the caller, so a refusal need not be -1. Nothing has
        // been stored yet.
        if (check != 0)
            return check;
    }
    // The whole field is saved, while the write below touches only the text and its terminator.
    // Bytes behind them keep their old content.
    char old[BlockStringSize];
    std::memcpy(old, v.instance + v.offset, sizeof old);
    std::memcpy(v.instance + v.offset, candidate, length + 1);
    onChange(v, old);
    markChanged(v);
    return 0;
}

// The classes count from 1 here, so 1 means parameters and 4 outputs, and each lookup subtracts
// one.
int rntmDescribeValues(int instance, int valueClass, int first, int count, RntmValueDescription *records)
{
    if (count <= 0)
        return count == 0 ? 0 : -1;
    if (!instanceExists(instance)) {
        // A missing instance clears every record. An index past the end, by contrast, stops the
        // loop with -1 and leaves the records before it filled.
        std::memset(records, 0, sizeof *records * std::size_t(count));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        RntmValue v;
        if (rntmLookupValue(instance, valueClass - 1, first + i, &v) != 0)
            return -1;
        RntmValueDescription &r = records[i];
        std::memset(&r, 0, sizeof r);
        const int type = blockValueType(v.flags);
        // Stays visible unless the library's function says otherwise, and only bit 0 of its answer
        // counts.
        char hidden = 0;
        if (v.value && (v.flags & BlockFlagVisibility)) {
            const BlockLimitTable *t = v.library->limits;
            if (t && t->visibilityFunctions && t->visibilityFunctions[v.value->visibilityIndex])
                t->visibilityFunctions[v.value->visibilityIndex](v.instance, &hidden);
        }
        // Bit 0 is read-only, bit 1 off allowed, bit 2 hidden, and the type code starts at bit 3.
        // A hidden read-only value with type code 2 gives 1 + 4 + 16 = 21.
        r.attributes = std::uint8_t((v.flags & BlockFlagReadOnly ? 1 : 0) | (v.flags & BlockFlagOffAllowed ? 2 : 0)
                                    | (hidden & 1 ? 4 : 0) | typeCode(type) << 3);
        r.detail = std::uint8_t(blockDecimals(v.flags));
        r.library = std::int16_t(v.library->index);
        r.textId = std::int16_t(v.textId);
        int value = 0;
        if (type == BlockTypeFloat) {
            rntmGetFloat(instance, valueClass - 1, first + i, &r.value.f);
        } else if (type == BlockTypeLong) {
            rntmGetInt(instance, valueClass - 1, first + i, &value);
            r.value.l = value;
        } else if (type != BlockTypeString) {
            // If the read is refused, as for an input of short type, value stays 0 and the record
            // still goes out.
            rntmGetInt(instance, valueClass - 1, first + i, &value);
            r.value.s.value = std::int16_t(value);
            const BlockEnumItem *items = nullptr;
            int itemCount = 0;
            if (type == BlockTypeEnum && enumItemsOf(v, &items, &itemCount)) {
                // For an enumeration the item count replaces the decimals set above, cut to 8
                // bits.
                r.detail = std::uint8_t(itemCount);
                // Remains -1 when the current value matches none of the items; otherwise the first
                // match supplies the text.
                r.value.s.text = -1;
                for (int k = 0; k < itemCount; ++k)
                    if (items[k].value == std::int16_t(value)) {
                        r.value.s.text = items[k].textId;
                        break;
                    }
            }
        }
    }
    return 0;
}

int rntmDescribeLimits(int instance, int valueClass, int first, int count, RntmValueLimits *records)
{
    if (count <= 0)
        return count == 0 ? 0 : -1;
    if (!instanceExists(instance)) {
        std::memset(records, 0, sizeof *records * std::size_t(count));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        RntmValue v;
        if (rntmLookupValue(instance, valueClass - 1, first + i, &v) != 0)
            return -1;
        RntmValueLimits &r = records[i];
        std::memset(&r, 0, sizeof r);
        const int type = blockValueType(v.flags);
        // Set before the skip below, so pins and strings still report their type, with both limits
        // left at 0.
        r.code = std::uint16_t(limitCode(type));
        // Pins carry no limits.
        if (!v.value || type == BlockTypeString)
            continue;
        const Limits l = limitsOf(v);
        if (type == BlockTypeFloat) {
            r.f.min = l.fmin;
            r.f.max = l.fmax;
        } else {
            // Every type other than float reports its limits as 32-bit numbers, whatever its own
            // width.
            r.l.min = l.min;
            r.l.max = l.max;
        }
    }
    return 0;
}

int rntmEnumItems(int instance, int valueClass, int index, int count, BlockEnumItem *items)
{
    if (count < 0)
        return -1;
    if (!instanceExists(instance)) {
        std::memset(items, 0, sizeof *items * std::size_t(count));
        return -1;
    }
    RntmValue v;
    const BlockEnumItem *own = nullptr;
    int available = 0;
    // Asking for fewer items than exist returns the first ones. Asking for more is refused as a
    // whole, so nothing behind the enumeration's last item is copied.
    if (rntmLookupValue(instance, valueClass - 1, index, &v) != 0 || !enumItemsOf(v, &own, &available)
        || count > available)
        return -1;
    std::memcpy(items, own, sizeof *items * std::size_t(count));
    return 0;
}
