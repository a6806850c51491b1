// The Modbus master side of the communication blocks: the
// device blocks M_DEVICE_TCP 182, M_DEVICE_RTU 183, M_DEVICE_RTU_2 187 and
// M_DEVICE_TCP_2 188, and the data blocks M_AREAD32 201, M_AREAD16 202,
// M_DREAD 203, M_AWRITE32 205, M_AWRITE16 206, M_DWRITE 207, M_AWRITE32_2
// 208, M_AWRITE16_2 209 and M_DWRITE_2 210.
//
// The blocks do no Modbus traffic. Devices describe their connection
// (kind 3); data blocks build transaction records at init and hand their
// record list to a transaction party (kind 3), which fills value cells and
// statuses, clears the write requests it served and sends port validity
// and run codes back (kind 4). Every cycle turns the results into outputs.

#include "blockmessage.h"
#include "commaddress.h"
#include "commmaster.h"
#include "commshared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace {

using namespace comm;

// The flag words below or a block class with a value type. Descriptors further down add Changed,
// Hidden or dec() to these words, so each part has to keep to its own bits.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t TextParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t Changed = BlockFlagOnChange;
constexpr std::uint16_t Hidden = BlockFlagVisibility;
// The number of decimals is shifted into its field of the flags word, so dec(3) can be or-ed with
// a class and type without disturbing them.
constexpr std::uint16_t dec(int decimals) { return std::uint16_t(decimals << BlockFlagDecimalsShift); }

// SerialC3Type and SerialC4Type are not registered by the type entries at the end; rtuPortIndex
// compares against them to recognise the port block wired to an RTU device.
enum : std::uint16_t {
    DeviceTcpType = 182,
    DeviceRtuType = 183,
    SerialC3Type = 184,
    SerialC4Type = 185,
    DeviceRtu2Type = 187,
    DeviceTcp2Type = 188,
    Aread32Type = 201,
    Aread16Type = 202,
    DreadType = 203,
    Awrite32Type = 205,
    Awrite16Type = 206,
    DwriteType = 207,
    Awrite32TrigType = 208,
    Awrite16TrigType = 209,
    DwriteTrigType = 210,
};

// Announce codes: no service of the runtime's own; the extensions see them.
enum : int { AnnounceDevice = 12, AnnounceRead = 13, AnnounceWrite = 14 };

// Values of the triggerMode parameter as triggerCode reads them. StaticHigh is also the default of
// the triggered writers.
enum : int { StaticLow = 0, StaticHigh = 1, RisingEdge = 2, FallingEdge = 3 };
enum : int { ModeBit = 0, ModeWord = 1 };
// Shared by two parameters: errMode of the analog reads, and errValue of M_DREAD, where 0 and 1
// force a bit and 2 leaves it as it was.
enum : int { ErrModeFreeze = 2 };
// Goes into a record's width. It also implies the address step of neighbouring values: one
// register, two registers, or one coil.
enum : int { WidthRegister = 0, WidthTwoRegisters = 1, WidthBit = 2 };
constexpr int OffItem = -32000;

// The cycle entry of the four device blocks. They have no cyclic work; all they do happens in
// deviceInit, deviceRequest and the settings-changed handler.
void noFunction(void *) {}

// Trigger codes: 0 nothing, 1 off (clear requests), 2 follow the values, 3 once.
int triggerCode(int mode, bool isConnected, int before, int now)
{
    // An unwired trigger must not block traffic, so it counts as "follow the values" whatever the
    // mode is.
    if (!isConnected)
        return 2;
    switch (mode) {
    case StaticHigh: return now ? 2 : 1;
    case StaticLow: return now ? 1 : 2;
    // Both sides of an edge are compared exactly. A stored previous value other than 0 or 1
    // therefore gives no edge, and a first evaluation that starts from such a value sends nothing.
    case RisingEdge: return before == 0 && now == 1 ? 3 : 0;
    case FallingEdge: return before == 1 && now == 0 ? 3 : 0;
    default: return 0; // not an item of CommModeTrigger: no trigger
    }
}

// Items a service hands over stand at the start of the data; the length
// word stays as it is.
int firstItem(const BlockRequest *r)
{
    // The read position is a local that starts at 0, so repeated calls on the same request give
    // the same item.
    int position = 0;
    return msgGetShort(r->data, position);
}

// The relaxed store keeps another thread from seeing a half-written value, but it orders nothing
// else around it. The value is cut to its low byte, so 256 would become 0.
void storeByte(std::uint8_t &cell, int value) { __atomic_store_n(&cell, std::uint8_t(value), __ATOMIC_RELAXED); }

// Gives a field's place as bytes from the start of the instance. Lists and records hold such
// offsets instead of pointers. The header stands at offset 0, so no record can have that offset,
// and 0 is free to end a list.
template <typename T>
std::uint32_t offsetIn(const T *b, const void *field)
{
    return std::uint32_t(static_cast<const char *>(field) - reinterpret_cast<const char *>(b));
}

// ---- device blocks ----

template <typename T>
constexpr bool deviceTriggered = std::is_same_v<T, MasterDeviceTcp2Instance> || std::is_same_v<T, MasterDeviceRtu2Instance>;

// Starts a device as not valid and without a pending settings change. On the triggered types the
// last trigger level starts at 0, so an input that is already on at the first data request counts
// as a rising edge.
template <typename T>
void deviceInit(void *p)
{
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
    b->valid = 0;
    b->settingsChanged = 0;
    if constexpr (deviceTriggered<T>) {
        b->lastTrigger = 0;
        b->triggerCode = 0;
    }
}

// The port index of an RTU device: 0 for X_C3, 1 for X_C4 when the serial
// port block behind `port` is a Modbus master port, else -1.
int rtuPortIndex(BlockHandle port)
{
    // Connection, producer and type are tested in this order because the usage word is read from
    // the producer's memory, and only the two serial port types are known here to have it right
    // behind their header.
    if (!connected(port))
        return -1;
    const char *producer = static_cast<const char *>(producerOf(port));
    if (!producer)
        return -1;
    const std::uint32_t type = reinterpret_cast<const BlockInstanceHeader *>(producer)->typeId;
    if (type != SerialC3Type && type != SerialC4Type)
        return -1;
    std::int16_t usage;
    // memcpy takes the 16-bit value from a plain byte address without a cast to another pointer
    // type.
    std::memcpy(&usage, producer + BlockHeaderSize, 2);
    if (usage != 1) // Mod_Master
        return -1;
    return type == SerialC3Type ? 0 : 1;
}

// Answers the four request kinds a device knows: its announce code, its connection description, a
// new valid state, and the pending change with the trigger code. Other kinds leave the request
// untouched. The items are read by position, so a new one can't be slipped in between without the
// reader changing too.
template <typename T>
void deviceRequest(void *p, BlockRequest *r)
{
    T *b = static_cast<T *>(p);
    constexpr bool tcp = std::is_same_v<T, MasterDeviceTcpInstance> || std::is_same_v<T, MasterDeviceTcp2Instance>;
    switch (r->kind) {
    case BlockRequestRegister: msgPutShort(r->data, r->length, AnnounceDevice); break;
    case BlockRequestConfigure:
        if constexpr (tcp) {
            // One byte longer than the parameter and zeroed, so an address that fills all of
            // BlockStringSize still ends in a zero when msgPutText gets it.
            char text[BlockStringSize + 1] = {};
            std::memcpy(text, b->addr, BlockStringSize);
            // The first item tells the two layouts apart: 0 is TCP with address text and port, 1
            // is RTU with a port index.
            msgPutShort(r->data, r->length, 0);
            msgPutText(r->data, r->length, text);
            msgPutShort(r->data, r->length, b->port);
            msgPutShort(r->data, r->length, b->byteOrder);
            msgPutShort(r->data, r->length, b->ident);
            msgPutShort(r->data, r->length, b->cycleTime);
            msgPutShort(r->data, r->length, b->timeout);
            msgPutShort(r->data, r->length, b->delayConnect);
            msgPutShort(r->data, r->length, OffItem);
        } else {
            msgPutShort(r->data, r->length, 1);
            // The index is worked out anew for each configure request. A port that is unwired, of
            // another type or not in master use goes out as -1 instead of stopping the
            // description.
            msgPutShort(r->data, r->length, rtuPortIndex(b->port));
            msgPutShort(r->data, r->length, b->byteOrder);
            msgPutShort(r->data, r->length, b->ident);
            msgPutShort(r->data, r->length, b->cycleTime);
            msgPutShort(r->data, r->length, b->timeout);
            // RTU devices have no delayConnect parameter, so a constant takes the place that
            // delayConnect has in the TCP layout.
            msgPutShort(r->data, r->length, 10);
            msgPutShort(r->data, r->length, OffItem);
            if constexpr (deviceTriggered<T>)
                msgPutShort(r->data, r->length, b->triggerMode);
        }
        break;
    // This is the single place that raises valid after init; the block does not judge the
    // connection itself. Just the low byte of the item counts.
    case BlockRequestStatus: storeByte(b->valid, firstItem(r) & 0xff); break;
    case BlockRequestData: {
        // Devices without a trigger input report "follow the values" every time.
        int code = 2;
        if constexpr (deviceTriggered<T>) {
            // The trigger is sampled when a data request comes, not in a block cycle. An edge is
            // thus a difference between two successive data requests; a pulse that starts and ends
            // between them leaves no trace.
            const int now = inputBool(b->trigger) ? 1 : 0;
            code = triggerCode(b->triggerMode, connected(b->trigger), b->lastTrigger, now);
            // Has to follow triggerCode, which still needs the level of the previous request.
            // Stored earlier, before and now would be equal and no edge would be found.
            b->lastTrigger = std::int16_t(now);
            b->triggerCode = std::int16_t(code);
        }
        msgPutShort(r->data, r->length, b->settingsChanged);
        msgPutShort(r->data, r->length, code);
        // The change is reported once: the reply that carries the 1 also resets it.
        b->settingsChanged = 0;
        break;
    }
    default: break;
    }
}

// ---- transaction records ----

void resetRecords(BlockTransactionRecord *records, std::uint32_t *list, int count, std::int16_t request)
{
    // Clears whatever an earlier init left behind, including function codes. A function of 0 is
    // what marks a record as not configured in the cycles.
    std::memset(records, 0, sizeof(BlockTransactionRecord) * std::size_t(count));
    // The list has one entry more than there are records, so a zero still ends it when all records
    // are listed.
    std::memset(list, 0, sizeof(std::uint32_t) * std::size_t(count + 1));
    for (int i = 0; i < count; ++i) {
        records[i].status = MasterStatusInitial;
        // Untriggered writers pass 1, so their first value is sent even if it equals the zeroed
        // cell and would not count as a change. Reads and triggered writers pass 0.
        records[i].writeRequest = request;
    }
}

// Fills one record for a single value. Status and write request are not touched, so resetRecords
// has to run first. valueCount starts at 1 and is raised by buildReads when neighbours join.
void setRecord(BlockTransactionRecord &r, int code, float address, int width, std::uint32_t cell, int index)
{
    r.function = code;
    // Addresses are float parameters and become a 16-bit register or coil number here; runs are
    // compared on this converted number, not on the float.
    r.address = blockFloatToInt<std::uint16_t>(address);
    r.width = width;
    r.valueOffset = cell;
    r.valueCount = 1;
    r.firstValue = std::int16_t(index);
}

// Reads: a value opens a list entry unless the previous value has the same
// code and lies `step` registers (or coils) before it; then the entry that
// the run started with covers one value more.
template <typename T>
void buildReads(T *b, const int *codes, const float *addresses, int count, int width, std::uint32_t firstCell,
                int cellSize, int step)
{
    // Index of the record that opened the current list entry, or -1 when the next configured value
    // has to open a new one. Example with step 2, codes 3, 3, 3, 0, 3 and addresses 100, 102, 104,
    // none, 106: record 0 covers three values, the gap resets run, and record 4 opens a second
    // entry.
    int run = -1;
    int entries = 0;
    for (int n = 0; n < count; ++n) {
        // A gap ends the run even if the addresses would go on, because the values of one entry
        // also occupy neighbouring cells and records.
        if (codes[n] == 0) {
            run = -1;
            continue;
        }
        BlockTransactionRecord &r = b->records[n];
        setRecord(r, codes[n], addresses[n], width, firstCell + std::uint32_t(n * cellSize), n);
        // run >= 0 implies that value n - 1 was configured, so its record is filled and the index
        // is not negative. The sum is an int: address 65535 plus 1 is 65536 and does not match
        // address 0.
        if (run >= 0 && codes[n - 1] == codes[n] && int(b->records[n - 1].address) + step == int(r.address)) {
            // The joined value still has its own filled record, but that record is not listed.
            // collectStatus later copies the status of the run's first record into it.
            ++b->records[run].valueCount;
        } else {
            run = n;
            b->list[entries++] = offsetIn(b, &r);
        }
    }
}

// Writes: one entry per record.
template <typename T>
void listRecord(T *b, int n, int &entries)
{
    // entries is the caller's counter. Records that are skipped leave no hole, which matters
    // because a zero entry would end the list early.
    b->list[entries++] = offsetIn(b, &b->records[n]);
}

// The record a list entry names; -1 for an offset that is none of them
// (the list is the block's own, so only a damaged one gives that).
template <typename T>
int recordIndex(const T *b, std::uint32_t entry)
{
    // The count comes from the array in the instance type, so the same code serves the blocks with
    // 8 records and those with 16.
    constexpr int count = int(sizeof b->records / sizeof b->records[0]);
    // The division rounds down, so an offset that points inside a record gives that record's
    // index.
    const std::uint32_t index = (entry - offsetIn(b, &b->records[0])) / sizeof(BlockTransactionRecord);
    return index < std::uint32_t(count) ? int(index) : -1; // below the records, the difference wraps
}

// Copies each entry's status into the records of the values it covers and
// gives every record's status; true when the list is not empty and every
// entry succeeded.
template <typename T, int N>
bool collectStatus(T *b, std::int32_t (&status)[N])
{
    // Start from every record's own status, so values that no list entry covers, such as
    // unconfigured ones, still have a defined status for the caller.
    for (int i = 0; i < N; ++i)
        status[i] = __atomic_load_n(&b->records[i].status, __ATOMIC_RELAXED);
    // A block with nothing configured is not valid, although nothing failed.
    bool ok = b->list[0] != 0;
    // Ends at the zero entry or after N entries, whichever comes first.
    for (int i = 0; i < N && b->list[i]; ++i) {
        const int index = recordIndex(b, b->list[i]);
        if (index < 0)
            continue;
        BlockTransactionRecord &r = b->records[index];
        const std::int32_t s = masterStatus(r);
        ok = ok && s == 0;
        // Keeps a run inside the array: with N 8, index 5 and a valueCount of 6, just 3 records
        // are touched.
        const int covered = std::min<int>(r.valueCount, N - index);
        for (int k = 0; k < covered; ++k) {
            status[index + k] = s;
            // The first record of a run is left alone. Its status belongs to the transaction
            // party, which may have stored a newer one since it was loaded; writing s back could
            // undo that.
            if (k > 0)
                __atomic_store_n(&b->records[index + k].status, s, __ATOMIC_RELAXED);
        }
    }
    return ok;
}

// ---- M_AREAD32, M_AREAD16 ----

template <typename T>
constexpr bool isAread16 = std::is_same_v<T, MasterAread16Instance>;

template <typename T>
void areadKeepInit(T *b)
{
    // The init values are scattered through the value groups and are gathered into one array in
    // the order that areadInit restores them. Both sides must agree on order and type.
    float init[8];
    for (int n = 0; n < 8; ++n)
        init[n] = b->values[n].initValue;
    retentionKeep(b->header, b->retention, init);
}

// Turns cells and statuses into outputs. A good value is taken from its cell; a failed or
// unconfigured one gets errValue, or keeps its last output in freeze mode. With store on, each
// output also becomes the init value, so a restart can begin from it.
template <typename T>
void areadCycle(void *p)
{
    T *b = static_cast<T *>(p);
    std::int32_t status[8];
    const bool ok = collectStatus(b, status);
    int mask = 0;
    bool keep = false;
    for (int n = 0; n < 8; ++n) {
        const auto &v = b->values[n];
        const bool configured = b->records[n].function != 0;
        // Begin with the last output; whatever is not replaced below is thereby frozen.
        float out = b->y[n];
        if (configured && status[n] == 0) {
            // The 16-bit cell is taken as signed before scaling: 0xFFFF is -1 and gives -0.5 with
            // a factor of 0.5. The 32-bit block reads the cell as a float and has no factor.
            if constexpr (isAread16<T>)
                out = float(std::int16_t(masterCell16(&b->cells[n]))) * v.factor;
            else
                out = masterCellFloat(&b->cells[n]);
        } else {
            // Only configured values are reported. If values 0 and 3 fail, the mask is 1 + 8 = 9.
            if (configured)
                mask |= 1 << n;
            // Applies to unconfigured values too, so their outputs can serve as constants.
            if (v.errMode != ErrModeFreeze)
                out = v.errValue;
        }
        b->y[n] = out;
        // Bitwise, so that a NaN read is kept once, not every cycle.
        if (b->store == 1 && std::memcmp(&b->values[n].initValue, &out, 4) != 0) {
            b->values[n].initValue = out;
            keep = true;
        }
    }
    b->valid = ok;
    b->maskError = std::int16_t(mask);
    // Kept after the loop, so that several changed values cost one retention write per cycle.
    if (keep)
        areadKeepInit(b);
}

// Builds the records, restores the kept values and runs one cycle. The records must stand before
// areadCycle, which reads their functions, and the outputs must hold the init values before it,
// since freeze mode carries them on.
template <typename T>
void areadInit(void *p)
{
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
    b->valid = 0;
    resetRecords(b->records, b->list, 8, 0);
    std::memset(b->cells, 0, sizeof b->cells);
    int codes[8];
    float addresses[8];
    for (int n = 0; n < 8; ++n) {
        codes[n] = b->values[n].code;
        addresses[n] = b->values[n].address;
    }
    constexpr int width = isAread16<T> ? WidthRegister : WidthTwoRegisters;
    // A 32-bit value takes two registers, so addresses 100 and 102 join into one entry; for 16-bit
    // values 100 and 101 do.
    buildReads(b, codes, addresses, 8, width, offsetIn(b, b->cells), int(sizeof b->cells[0]), isAread16<T> ? 1 : 2);
    float init[8];
    for (int n = 0; n < 8; ++n)
        init[n] = b->values[n].initValue;
    // init goes in with the parameter values and is used afterwards as the result, so what
    // retentionRestore leaves in the array decides the start values.
    b->retention = retentionRestore(b->header, init);
    for (int n = 0; n < 8; ++n) {
        b->values[n].initValue = init[n];
        // Until a first good read, a value in freeze mode shows this.
        b->y[n] = init[n];
    }
    // Settles outputs, valid and the error mask before the first regular cycle.
    areadCycle<T>(b);
}

// Kinds 1 and 3 of every data block.
template <typename T>
void dataRequest(T *b, BlockRequest *r, int announce)
{
    // Registering gives the announce code and the key taken from slotIn, which ties the data block
    // to its device. Other kinds than these two add nothing to the request.
    if (r->kind == BlockRequestRegister) {
        msgPutShort(r->data, r->length, announce);
        msgPutShort(r->data, r->length, slotKey(b->slotIn));
    } else if (r->kind == BlockRequestConfigure) {
        // The list goes out as an offset from the block's start, just like the entries in it and
        // the cell offsets in the records.
        msgPutLong(r->data, r->length, int(offsetIn(b, b->list)));
    }
}

// Readers take no status messages: the results reach them through cells and record statuses alone.
template <typename T>
void readRequest(void *p, BlockRequest *r)
{
    dataRequest(static_cast<T *>(p), r, AnnounceRead);
}

// ---- M_DREAD ----

void dreadKeepInit(MasterDreadInstance *b)
{
    // Same order and type as the array that dreadInit hands to retentionRestore.
    std::int16_t init[16];
    for (int k = 0; k < 16; ++k)
        init[k] = b->bits[k].initValue;
    retentionKeep(b->header, b->retention, init);
}

// The records were built in the mode this field names (gap802 of the layout).
std::int16_t &builtMode(MasterDreadInstance *b)
{
    // The mode is kept in spare bytes of the instance, apart from the mode parameter. The
    // parameter may be switched while the old records are still in use; the cycle has to read them
    // the way they were built.
    return *reinterpret_cast<std::int16_t *>(b->gap802);
}

// Works on one 16-bit state in which bit k is output z[k]. Good reads set or clear bits, the error
// step forces the failed ones as configured, and bits that neither touches keep their last value.
// State, outputs and, with store on, init values are then brought in line.
void dreadCycle(void *p)
{
    MasterDreadInstance *b = static_cast<MasterDreadInstance *>(p);
    std::int32_t status[16];
    const bool ok = collectStatus(b, status);
    std::uint16_t state = b->state;
    int mask = 0;
    bool valid = false;
    // The error step looks at all 16 statuses. A good word read switches it off, because that one
    // word supplies every bit while records 1 to 15 were never served.
    bool errorStep = true;
    if (builtMode(b) == ModeWord) {
        if (status[0] == 0) {
            // The word is taken as a whole: 0x0005 turns on z[0] and z[2] and turns off the rest.
            state = masterCell16(&b->cells[0]);
            valid = true;
            errorStep = false;
        } else if (b->records[0].function != 0) {
            // In word mode there is a single transaction, so a failure sets bit 0 of the mask
            // alone. An unconfigured word reports no error.
            mask = 1;
        }
    } else {
        for (int k = 0; k < 16; ++k) {
            // Unconfigured bits stay out of the mask, but the error step below still looks at
            // their status.
            if (b->records[k].function == 0)
                continue;
            if (status[k] == 0) {
                if (masterCell16(&b->cells[k]) != 0)
                    state = std::uint16_t(state | 1u << k);
                else
                    state = std::uint16_t(state & ~(1u << k));
            } else {
                mask |= 1 << k;
            }
        }
        valid = ok;
    }
    if (errorStep) {
        for (int k = 0; k < 16; ++k) {
            if (status[k] == 0)
                continue;
            // 0 clears and 1 sets the bit; any other value falls through both tests and leaves the
            // bit from the last cycle.
            if (b->bits[k].errValue == 0)
                state = std::uint16_t(state & ~(1u << k));
            else if (b->bits[k].errValue == 1)
                state = std::uint16_t(state | 1u << k);
        }
    }
    b->state = state;
    for (int k = 0; k < 16; ++k)
        b->z[k] = (state >> k) & 1;
    b->valid = valid;
    b->maskError = std::int16_t(mask);
    if (b->store == 1) {
        // The init values are packed into the same form as state, so one comparison finds a
        // difference in any bit. An init value counts as on when it is exactly 1.
        std::uint16_t initBits = 0;
        for (int k = 0; k < 16; ++k)
            if (b->bits[k].initValue == 1)
                initBits = std::uint16_t(initBits | 1u << k);
        // Retention is written on a change only, not in every cycle.
        if (initBits != state) {
            for (int k = 0; k < 16; ++k)
                b->bits[k].initValue = std::int16_t((state >> k) & 1);
            dreadKeepInit(b);
        }
    }
}

// Builds either one word record or up to 16 bit records, then restores the state. The first cycle
// has to come last: it starts from state and needs records, list and built mode.
void dreadInit(void *p)
{
    MasterDreadInstance *b = static_cast<MasterDreadInstance *>(p);
    b->slot = ownNumber(b->header);
    b->valid = 0;
    resetRecords(b->records, b->list, 16, 0);
    std::memset(b->cells, 0, sizeof b->cells);
    // Anything other than ModeWord is treated as bit mode, the same split that the branch below
    // makes.
    builtMode(b) = b->mode == ModeWord ? ModeWord : ModeBit;
    if (b->mode == ModeWord) {
        // Without a function code the list stays empty, so nothing is read and valid stays off.
        if (b->wordCode != 0) {
            setRecord(b->records[0], b->wordCode, b->wordAddr, WidthRegister, offsetIn(b, &b->cells[0]), 0);
            b->list[0] = offsetIn(b, &b->records[0]);
        }
    } else {
        int codes[16];
        float addresses[16];
        for (int k = 0; k < 16; ++k) {
            codes[k] = b->bits[k].code;
            addresses[k] = b->bits[k].address;
        }
        // Coils count one by one, so consecutive bit addresses with the same code become one
        // entry: 10, 11, 12 give a single entry of three values.
        buildReads(b, codes, addresses, 16, WidthBit, offsetIn(b, b->cells), int(sizeof b->cells[0]), 1);
    }
    std::int16_t init[16];
    for (int k = 0; k < 16; ++k)
        init[k] = b->bits[k].initValue;
    b->retention = retentionRestore(b->header, init);
    // Rebuilt from the restored values, so bits that are to hold their state have something to
    // hold from the first cycle.
    b->state = 0;
    for (int k = 0; k < 16; ++k) {
        b->bits[k].initValue = init[k];
        if (init[k] == 1)
            b->state = std::uint16_t(b->state | 1u << k);
    }
    dreadCycle(b);
}

// ---- the write blocks ----

template <typename T>
constexpr bool writeTriggered = std::is_same_v<T, MasterAwrite32TrigInstance>
    || std::is_same_v<T, MasterAwrite16TrigInstance> || std::is_same_v<T, MasterDwriteTrigInstance>;
template <typename T>
constexpr bool writeScaled = std::is_same_v<T, MasterAwrite16Instance> || std::is_same_v<T, MasterAwrite16TrigInstance>;
template <typename T>
constexpr bool writeDigital = std::is_same_v<T, MasterDwriteInstance> || std::is_same_v<T, MasterDwriteTrigInstance>;

// Withdraws all pending writes. The cells keep their values; when sending is allowed again,
// sendCode's force flag brings them out.
template <typename T>
void clearRequests(T *b)
{
    for (BlockTransactionRecord &r : b->records)
        masterSetWriteRequest(r, 0);
}

// The triggered writers' send code for this cycle (steps 2 and 3).
template <typename T>
int sendCode(T *b)
{
    MasterTriggerState &t = b->trig;
    bool evaluated = false;
    const int now = inputBool(b->trigger) ? 1 : 0;
    // The trigger is evaluated on a level change only. In static-high mode a step from 0 to 1
    // gives state 2, which then stays until the input changes again.
    if (now != t.lastInput) {
        t.state = std::int16_t(triggerCode(b->triggerMode, connected(b->trigger), t.lastInput, now));
        t.lastInput = std::int16_t(now);
        evaluated = true;
    }
    // Loaded once, so the comparison, the stored copy and the decision all use the same code even
    // if a message arrives meanwhile.
    const std::int16_t run = __atomic_load_n(&t.runCode, __ATOMIC_RELAXED);
    // After a single send writeFinish has set mode to 0, so this return keeps an edge from sending
    // again while the input stays on.
    if (!evaluated && run == t.seenRunCode)
        return t.mode;
    t.seenRunCode = run;
    // state outlasts the cycle of the edge. An edge that comes while run is 0 is held back; if run
    // then turns 2 before the input changes again, c becomes 3 and the values are sent.
    const int c = run == 2 ? t.state : run;
    if (c == 1)
        clearRequests(b);
    if (c != t.mode) {
        // Entering mode 2 or 3 sends all values once, even unchanged ones: the cells may equal the
        // inputs although their writes were withdrawn or never asked for.
        if (c == 2 || c == 3)
            t.force = 1;
        t.mode = std::int16_t(c);
    }
    return c;
}

// Issues a new cell value when it changed (and, triggered, c is 2), or
// when forced or sent once.
template <typename T>
bool issue(T *b, bool changed, int c)
{
    // With a trigger a change alone is not enough. In mode 2 changes go out, while force and code
    // 3 send regardless of a change; in modes 0 and 1 a changed input waits and its cell stays
    // old.
    if constexpr (writeTriggered<T>)
        return (changed && c == 2) || b->trig.force || c == 3;
    else
        return changed;
}

// Steps shared by every writer after its values: failed entries are asked
// for again, valid and MaskError.
template <typename T>
void writeFinish(T *b, int c, int mask, bool inRange)
{
    bool again = true;
    if constexpr (writeTriggered<T>) {
        // Cleared here, after the value loop, so that force reaches every value of this cycle and
        // none of the next.
        b->trig.force = 0;
        // Turns "once" back into "nothing". Without it the next quiet cycle would return 3 again
        // and resend.
        if (c == 3)
            b->trig.mode = 0;
        // Read after the reset above, so a failed single send is not repeated; only continuous
        // sending asks again. Untriggered writers always do.
        again = b->trig.mode == 2;
    }
    bool ok = b->list[0] != 0;
    constexpr int count = int(sizeof b->records / sizeof b->records[0]);
    // Just listed records are judged. An unwired or unconfigured value can't keep the block from
    // being valid.
    for (int i = 0; i < count && b->list[i]; ++i) {
        const int index = recordIndex(b, b->list[i]);
        if (index < 0)
            continue;
        BlockTransactionRecord &r = b->records[index];
        if (masterStatus(r) != 0) {
            ok = false;
            // The cell still holds the value last issued, so raising the request is enough to send
            // it again.
            if (again)
                masterSetWriteRequest(r, 1);
        }
    }
    // A value out of range makes the block invalid even if all transactions succeeded.
    b->valid = ok && inRange;
    b->maskError = std::int16_t(mask);
}

// Compares each input with its cell, which holds the value last issued, and on a change stores the
// new value and raises the record's write request. sendCode must run before the loop and
// writeFinish after it, since they set and clear the force flag that issue reads.
template <typename T>
void analogWriteCycle(void *p)
{
    T *b = static_cast<T *>(p);
    int c = 2;
    if constexpr (writeTriggered<T>)
        c = sendCode(b);
    int mask = 0;
    bool inRange = true;
    for (int n = 0; n < 8; ++n) {
        BlockTransactionRecord &r = b->records[n];
        if (!b->connected[n] || r.function == 0)
            continue;
        // Reports the outcome of earlier writes; the value issued below in this same cycle has no
        // result yet.
        if (masterStatus(r) != 0)
            mask |= 1 << n;
        const float x = inputFloat(b->x[n]);
        if constexpr (writeScaled<T>) {
            const float product = x * b->values[n].factor;
            // The limits themselves are excluded: 3200 with a factor of 10 gives 32000 and is
            // refused. Written as a negated test so that a NaN product fails too; the conversion
            // to 16 bits below relies on this range.
            if (!(product > -32000.0f && product < 32000.0f)) {
                inRange = false; // nothing is sent for it; the cell keeps the last value
                continue;
            }
            // The two scaled writers convert differently: a product of 12.7 is sent as 12 by the
            // triggered block and as 13 by the other. The two paths can't be merged without
            // changing values in the field.
            std::int16_t v;
            if constexpr (writeTriggered<T>)
                v = blockFloatToInt<std::int16_t>(product); // toward zero
            else
                v = blockFloatToInt<std::int16_t>(std::round(product)); // half away from zero
            // Compared after the conversion, so input movement that stays within the same whole
            // number causes no traffic.
            const bool changed = std::int16_t(masterCell16(&b->cells[n])) != v;
            if (issue(b, changed, c)) {
                // Value first, request second: a party that acts on the request should find the
                // new value in the cell.
                masterSetCell16(&b->cells[n], std::uint16_t(v));
                masterSetWriteRequest(r, 1);
            }
        } else {
            // Measured against the last issued value, not the last input, so a slow drift adds up
            // until it passes the threshold. A NaN input compares false and does not count as a
            // change.
            const bool changed = std::fabs(x - masterCellFloat(&b->cells[n])) > 0.00001f;
            if (issue(b, changed, c)) {
                masterSetCellFloat(&b->cells[n], x);
                masterSetWriteRequest(r, 1);
            }
        }
    }
    writeFinish(b, c, mask, inRange);
}

// Builds one record per value that is both configured and wired. Wiring is recorded here and the
// cycle uses this copy, so records and checks stay consistent until the next init.
template <typename T>
void analogWriteInit(void *p)
{
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
    b->valid = 0;
    // The untriggered blocks begin with a request raised, the triggered ones wait for sendCode.
    resetRecords(b->records, b->list, 8, writeTriggered<T> ? 0 : 1);
    std::memset(b->cells, 0, sizeof b->cells);
    int entries = 0;
    for (int n = 0; n < 8; ++n) {
        b->connected[n] = connected(b->x[n]);
        if (b->values[n].code == 0 || !b->connected[n])
            continue;
        // Each written value gets its own list entry, even where addresses adjoin, so each has its
        // own status and write request.
        setRecord(b->records[n], b->values[n].code, b->values[n].address,
                  writeScaled<T> ? WidthRegister : WidthTwoRegisters, offsetIn(b, &b->cells[n]), n);
        listRecord(b, n, entries);
    }
    // The initialiser fills the fields in declaration order, so reordering that struct would
    // change which field receives the 255.
    if constexpr (writeTriggered<T>)
        b->trig = {255, 0, 0, 0, 0, 0};
}

// M_DWRITE and M_DWRITE_2: the mode the records were built in.
std::int16_t &builtMode(MasterDwriteInstance *b) { return *reinterpret_cast<std::int16_t *>(b->spare); }
std::int16_t &builtMode(MasterDwriteTrigInstance *b) { return *reinterpret_cast<std::int16_t *>(b->spare); }

// The digital counterpart of analogWriteCycle. In word mode the wired inputs are packed into one
// cell and sent together; in bit mode each input has its own cell and record. The branch follows
// the built mode, not the parameter.
template <typename T>
void digitalWriteCycle(void *p)
{
    T *b = static_cast<T *>(p);
    int c = 2;
    if constexpr (writeTriggered<T>)
        c = sendCode(b);
    int mask = 0;
    if (builtMode(b) == ModeWord) {
        BlockTransactionRecord &r = b->records[0];
        if (r.function != 0) {
            if (masterStatus(r) != 0)
                mask = 1;
            std::uint16_t word = 0;
            // Unwired inputs are sent as 0. With d[0] and d[2] on, the word is 5.
            for (int k = 0; k < 16; ++k)
                if ((b->connected >> k & 1) && inputBool(b->d[k]))
                    word = std::uint16_t(word | 1u << k);
            // One changed input sends the whole word, since there is a single cell to compare.
            if (issue(b, masterCell16(&b->cells[0]) != word, c)) {
                masterSetCell16(&b->cells[0], word);
                masterSetWriteRequest(r, 1);
            }
        }
    } else {
        for (int k = 0; k < 16; ++k) {
            BlockTransactionRecord &r = b->records[k];
            if (!(b->connected >> k & 1) || r.function == 0)
                continue;
            if (masterStatus(r) != 0)
                mask |= 1 << k;
            const std::uint16_t bit = inputBool(b->d[k]) ? 1 : 0;
            // The cell holds 0 or 1, the same form as bit, so a plain comparison finds the change.
            if (issue(b, masterCell16(&b->cells[k]) != bit, c)) {
                masterSetCell16(&b->cells[k], bit);
                masterSetWriteRequest(r, 1);
            }
        }
    }
    // Bits and words have no range to leave, hence the fixed true.
    writeFinish(b, c, mask, true);
}

template <typename T>
void digitalWriteInit(void *p)
{
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
    b->valid = 0;
    resetRecords(b->records, b->list, 16, writeTriggered<T> ? 0 : 1);
    std::memset(b->cells, 0, sizeof b->cells);
    // The wiring is packed into 16 bits here, unlike the array of the analog writers. It has to be
    // complete before the records are built.
    b->connected = 0;
    for (int k = 0; k < 16; ++k)
        if (connected(b->d[k]))
            b->connected = std::uint16_t(b->connected | 1u << k);
    builtMode(b) = b->mode == ModeWord ? ModeWord : ModeBit;
    int entries = 0;
    if (b->mode == ModeWord) {
        // One wired input is enough for the word to be written. With none wired the list stays
        // empty and valid stays off.
        if (b->wordCode != 0 && b->connected != 0) {
            setRecord(b->records[0], b->wordCode, b->wordAddr, WidthRegister, offsetIn(b, &b->cells[0]), 0);
            listRecord(b, 0, entries);
        }
    } else {
        for (int k = 0; k < 16; ++k) {
            if (b->bits[k].code == 0 || !(b->connected >> k & 1))
                continue;
            setRecord(b->records[k], b->bits[k].code, b->bits[k].address, WidthBit, offsetIn(b, &b->cells[k]), k);
            listRecord(b, k, entries);
        }
    }
    if constexpr (writeTriggered<T>)
        b->trig = {255, 0, 0, 0, 0, 0};
}

template <typename T>
void writeRequest(void *p, BlockRequest *r)
{
    T *b = static_cast<T *>(p);
    // For triggered writers a status message carries the run code. It is only stored here and
    // takes effect in the next cycle through sendCode, so records and cells are not changed from
    // the message path. The untriggered writers ignore this kind.
    if constexpr (writeTriggered<T>) {
        if (r->kind == BlockRequestStatus) {
            __atomic_store_n(&b->trig.runCode, std::int16_t(firstItem(r)), __ATOMIC_RELAXED);
            return;
        }
    }
    dataRequest(b, r, AnnounceWrite);
}

// ---- descriptors (text ids are the catalog's) ----

constexpr BlockValueDescriptor parameter(std::size_t offset, std::uint16_t flags, std::uint16_t enumIndex,
                                         std::uint16_t limit, std::uint16_t onChange, std::uint16_t visibility,
                                         int text)
{
    // All numbers are cut to 16 bits. limit names a value pair, or a limit function if
    // BlockFlagLimitFunction is set in flags; visibility is used together with the Hidden flag.
    return {std::uint16_t(offset), flags, enumIndex, limit, onChange, visibility, std::uint16_t(text)};
}

constexpr BlockPinDescriptor pin(std::size_t offset, std::uint16_t flags, int text)
{
    return {std::uint16_t(offset), flags, std::uint16_t(text)};
}

// Device parameters after `first` (the text ids run on from text).
#define DEVICE_TCP_PARAMETERS(T, text)                                                                                  \
    parameter(offsetof(T, addr), TextParameter | dec(1) | BlockFlagLimitFunction | Changed, 0, CheckAddressText,       \
              OnDeviceSettings, 0, text),                                                                                 \
        parameter(offsetof(T, port), ShortParameter | Changed, 0, PairPort, OnDeviceSettings, 0, text + 1),              \
        parameter(offsetof(T, byteOrder), EnumParameter | Changed, EnumCommByteOrder, 0, OnDeviceSettings, 0, text + 2), \
        parameter(offsetof(T, ident), ShortParameter | Changed, 0, PairIdentTcp, OnDeviceSettings, 0, text + 3),         \
        parameter(offsetof(T, cycleTime), ShortParameter | Changed, 0, PairTime, OnDeviceSettings, 0, text + 4),         \
        parameter(offsetof(T, timeout), ShortParameter | Changed, 0, PairTime, OnDeviceSettings, 0, text + 5),           \
        parameter(offsetof(T, delayConnect), ShortParameter | Changed, 0, PairDelayDevice, OnDeviceSettings, 0, text + 6)

// Four descriptors with consecutive text ids. Each carries the Changed flag with OnDeviceSettings,
// so a new setting added here needs both to be reported like the others.
#define DEVICE_RTU_PARAMETERS(T, text)                                                                                  \
    parameter(offsetof(T, byteOrder), EnumParameter | Changed, EnumCommByteOrder, 0, OnDeviceSettings, 0, text),         \
        parameter(offsetof(T, ident), ShortParameter | Changed, 0, PairIdentRtu, OnDeviceSettings, 0, text + 1),         \
        parameter(offsetof(T, cycleTime), ShortParameter | Changed, 0, PairTime, OnDeviceSettings, 0, text + 2),         \
        parameter(offsetof(T, timeout), ShortParameter | Changed, 0, PairTime, OnDeviceSettings, 0, text + 3)

constexpr BlockValueDescriptor triggerModeParameter(int text)
{
    // A literal offset, because devices and writers of different types share this descriptor.
    // triggerMode must therefore stay at byte 16 in all triggered instance types.
    return parameter(16, EnumParameter, EnumCommModeTrigger, 0, 0, 0, text);
}

// Text ids run on within a block: here the parameters take 62 to 68 and the outputs 69 and 70.
// Inserting an entry shifts the ids of all that follow.
constexpr BlockValueDescriptor deviceTcpParameters[] = {DEVICE_TCP_PARAMETERS(MasterDeviceTcpInstance, 62)};
constexpr BlockPinDescriptor deviceTcpOutputs[] = {pin(offsetof(MasterDeviceTcpInstance, valid), BoolOutput, 69),
                                                   pin(offsetof(MasterDeviceTcpInstance, slot), FloatOutput, 70)};
constexpr BlockValueDescriptor deviceRtuParameters[] = {DEVICE_RTU_PARAMETERS(MasterDeviceRtuInstance, 71)};
constexpr BlockPinDescriptor deviceRtuInputs[] = {pin(offsetof(MasterDeviceRtuInstance, port), FloatInput, 75)};
constexpr BlockPinDescriptor deviceRtuOutputs[] = {pin(offsetof(MasterDeviceRtuInstance, valid), BoolOutput, 76),
                                                   pin(offsetof(MasterDeviceRtuInstance, slot), FloatOutput, 77)};
// The trigger mode comes first with id 98; the shared device parameters follow with 99 to 102 and
// the inputs go on at 103.
constexpr BlockValueDescriptor deviceRtu2Parameters[] = {triggerModeParameter(98),
                                                         DEVICE_RTU_PARAMETERS(MasterDeviceRtu2Instance, 99)};
constexpr BlockPinDescriptor deviceRtu2Inputs[] = {pin(offsetof(MasterDeviceRtu2Instance, trigger), BoolInput, 103),
                                                   pin(offsetof(MasterDeviceRtu2Instance, port), FloatInput, 104)};
constexpr BlockPinDescriptor deviceRtu2Outputs[] = {pin(offsetof(MasterDeviceRtu2Instance, valid), BoolOutput, 105),
                                                    pin(offsetof(MasterDeviceRtu2Instance, slot), FloatOutput, 106)};
constexpr BlockValueDescriptor deviceTcp2Parameters[] = {triggerModeParameter(107),
                                                         DEVICE_TCP_PARAMETERS(MasterDeviceTcp2Instance, 108)};
constexpr BlockPinDescriptor deviceTcp2Inputs[] = {pin(offsetof(MasterDeviceTcp2Instance, trigger), BoolInput, 115)};
constexpr BlockPinDescriptor deviceTcp2Outputs[] = {pin(offsetof(MasterDeviceTcp2Instance, valid), BoolOutput, 116),
                                                    pin(offsetof(MasterDeviceTcp2Instance, slot), FloatOutput, 117)};

// The parameters of M_AREAD32 (16-byte value groups) and M_AREAD16 (20).
template <typename T, bool Scaled>
constexpr auto areadParameters(int text)
{
    // Error mode, function code, address, error value and init value, plus the factor for the
    // scaled block. The sizes come to 2 + 40 = 42 and 2 + 48 = 50, the counts given in
    // masterDataTypes.
    constexpr int perValue = Scaled ? 6 : 5;
    std::array<BlockValueDescriptor, 2 + 8 * perValue> d{};
    d[0] = parameter(offsetof(T, store), EnumParameter, EnumYesNo, 0, 0, 0, text);
    d[1] = parameter(offsetof(T, reserve), ShortParameter | Hidden, 0, 0, 0, HideAlways, text + 1);
    using V = std::remove_reference_t<decltype(T::values[0])>;
    const std::uint16_t range = Scaled ? PairValue16 : PairValue32;
    const std::uint16_t decimals = Scaled ? dec(0) : dec(3);
    for (int n = 0; n < 8; ++n) {
        const std::size_t base = offsetof(T, values) + std::size_t(n) * sizeof(V);
        // For M_AREAD32 (text 250) value 0 has its heading at 252 and parameters at 253 to 257,
        // value 1 its heading at 258. Value 7 ends at 299, right before the id of the mask
        // variable.
        const int t = text + 2 + n * (perValue + 1); // the value's heading takes an id
        const std::uint16_t i = std::uint16_t(n);
        int k = 2 + n * perValue;
        d[k++] = parameter(base + offsetof(V, errMode), EnumParameter, EnumAnaValueErrMode, 0, 0, 0, t + 1);
        d[k++] = parameter(base + offsetof(V, code), EnumParameter, EnumCommFctRead, 0, 0, 0, t + 2);
        d[k++] = parameter(base + offsetof(V, address), FloatParameter | Hidden, 0, PairAddress, 0,
                           HideValueAddress + i, t + 3);
        // The factor takes an id between address and error value when there is one, so the ids
        // after it are counted on instead of fixed.
        int next = t + 4;
        if constexpr (Scaled)
            d[k++] = parameter(base + offsetof(MasterRead16Value, factor), FloatParameter | dec(3) | Hidden, 0,
                               PairFactor, 0, HideValueAddress + i, next++);
        d[k++] = parameter(base + offsetof(V, errValue), FloatParameter | decimals | Hidden, 0, range, 0,
                           HideValueErrValue + i, next++);
        d[k++] = parameter(base + offsetof(V, initValue), FloatParameter | decimals | Hidden, 0, range, 0,
                           HideValueInitValue + i, next);
    }
    return d;
}

template <int Count>
constexpr auto pins(std::size_t first, std::uint16_t flags, int text)
{
    // For members that lie 4 bytes apart, such as input handles and float outputs. The bit outputs
    // of M_DREAD are single bytes and can't use it.
    std::array<BlockPinDescriptor, Count> p{};
    for (int i = 0; i < Count; ++i)
        p[std::size_t(i)] = pin(first + 4 * std::size_t(i), flags, text + i);
    return p;
}

constexpr auto aread32Parameters = areadParameters<MasterAread32Instance, false>(250);
constexpr BlockValueDescriptor aread32Variables[] = {
    parameter(offsetof(MasterAread32Instance, maskError), ShortVariable, 0, PairMask, 0, 0, 300)};
constexpr BlockPinDescriptor aread32Inputs[] = {pin(offsetof(MasterAread32Instance, slotIn), FloatInput, 301)};
// Put together in an immediately called lambda because valid, the eight values and slot do not lie
// in one evenly spaced row.
constexpr auto aread32Outputs = [] {
    std::array<BlockPinDescriptor, 10> p{};
    p[0] = pin(offsetof(MasterAread32Instance, valid), BoolOutput, 302);
    const auto y = pins<8>(offsetof(MasterAread32Instance, y), FloatOutput, 303);
    for (int i = 0; i < 8; ++i)
        p[std::size_t(1 + i)] = y[std::size_t(i)];
    p[9] = pin(offsetof(MasterAread32Instance, slot), FloatOutput, 311);
    return p;
}();

constexpr auto aread16Parameters = areadParameters<MasterAread16Instance, true>(312);
constexpr BlockValueDescriptor aread16Variables[] = {
    parameter(offsetof(MasterAread16Instance, maskError), ShortVariable, 0, PairMask, 0, 0, 370)};
constexpr BlockPinDescriptor aread16Inputs[] = {pin(offsetof(MasterAread16Instance, slotIn), FloatInput, 371)};
constexpr auto aread16Outputs = [] {
    std::array<BlockPinDescriptor, 10> p{};
    p[0] = pin(offsetof(MasterAread16Instance, valid), BoolOutput, 372);
    const auto y = pins<8>(offsetof(MasterAread16Instance, y), FloatOutput, 373);
    for (int i = 0; i < 8; ++i)
        p[std::size_t(1 + i)] = y[std::size_t(i)];
    p[9] = pin(offsetof(MasterAread16Instance, slot), FloatOutput, 381);
    return p;
}();

// Mode, WordCode and WordAddr of the digital blocks.
template <typename T>
constexpr void wordParameters(BlockValueDescriptor *d, std::uint16_t codeEnum, int text)
{
    // The mode carries the on-change handler that clears the settings of the mode being left. The
    // code enum is passed in because reading and writing offer different functions.
    d[0] = parameter(offsetof(T, mode), EnumParameter | Changed, EnumCommDigitalMode, 0, OnMasterMode, 0, text);
    d[1] = parameter(offsetof(T, wordCode), EnumParameter | Hidden, codeEnum, 0, 0, HideWordCode, text + 1);
    d[2] = parameter(offsetof(T, wordAddr), FloatParameter | Hidden, 0, PairAddress, 0, HideWordAddress, text + 2);
}

constexpr auto dreadParameters = [] {
    using T = MasterDreadInstance;
    // Store, the three word parameters and 16 bits with 4 parameters each: 4 + 64 = 68.
    std::array<BlockValueDescriptor, 68> d{};
    d[0] = parameter(offsetof(T, store), EnumParameter, EnumYesNo, 0, 0, 0, 382);
    wordParameters<T>(&d[1], EnumCommFctRead, 383);
    for (int k = 0; k < 16; ++k) {
        const std::size_t base = offsetof(T, bits) + std::size_t(k) * sizeof(MasterBitRead);
        // Five ids per bit, the first for its heading. Bit 15 thus ends at 465, just before the
        // mask variable's 466.
        const int t = 386 + 5 * k;
        const std::uint16_t i = std::uint16_t(k);
        const std::size_t at = std::size_t(4 + 4 * k);
        d[at] = parameter(base + offsetof(MasterBitRead, initValue), EnumParameter | Hidden, EnumOffOn, 0, 0,
                          HideBitInitValue + i, t + 1);
        d[at + 1] = parameter(base + offsetof(MasterBitRead, errValue), EnumParameter, EnumDigValueErrState, 0, 0, 0,
                              t + 2);
        d[at + 2] = parameter(base + offsetof(MasterBitRead, code), EnumParameter | Hidden, EnumCommFctReadBits, 0, 0,
                              HideBitCode, t + 3);
        d[at + 3] = parameter(base + offsetof(MasterBitRead, address), FloatParameter | Hidden, 0, PairAddress, 0,
                              HideBitAddress + i, t + 4);
    }
    return d;
}();
constexpr BlockValueDescriptor dreadVariables[] = {
    parameter(offsetof(MasterDreadInstance, maskError), ShortVariable, 0, PairMask, 0, 0, 466)};
constexpr BlockPinDescriptor dreadInputs[] = {pin(offsetof(MasterDreadInstance, slotIn), FloatInput, 467)};
constexpr auto dreadOutputs = [] {
    std::array<BlockPinDescriptor, 18> p{};
    // The z outputs are bytes, so the offset grows by 1 per bit.
    for (int k = 0; k < 16; ++k)
        p[std::size_t(k)] = pin(offsetof(MasterDreadInstance, z) + std::size_t(k), BoolOutput, 468 + k);
    p[16] = pin(offsetof(MasterDreadInstance, valid), BoolOutput, 484);
    p[17] = pin(offsetof(MasterDreadInstance, slot), FloatOutput, 485);
    return p;
}();

// The per-value parameters of the analog writers, from parameter index `at`.
template <typename T, bool Scaled>
constexpr void awriteValues(BlockValueDescriptor *d, std::uint16_t codeEnum, int text)
{
    using V = std::remove_reference_t<decltype(T::values[0])>;
    // Code and address, plus the factor when scaled. Each value takes one text id more than it has
    // parameters, for its heading.
    constexpr int perValue = Scaled ? 3 : 2;
    for (int n = 0; n < 8; ++n) {
        const std::size_t base = offsetof(T, values) + std::size_t(n) * sizeof(V);
        const int t = text + n * (perValue + 1);
        const std::uint16_t i = std::uint16_t(n);
        BlockValueDescriptor *v = d + n * perValue;
        v[0] = parameter(base + offsetof(V, code), EnumParameter, codeEnum, 0, 0, 0, t + 1);
        v[1] = parameter(base + offsetof(V, address), FloatParameter | Hidden, 0, PairAddress, 0, HideValueAddress + i,
                         t + 2);
        if constexpr (Scaled)
            v[2] = parameter(base + offsetof(MasterWrite16Value, factor), FloatParameter | dec(3) | Hidden, 0,
                             PairFactor, 0, HideValueAddress + i, t + 3);
    }
}

template <typename T, bool Scaled, bool Triggered>
constexpr auto awriteParameters(std::uint16_t codeEnum, int text)
{
    // The triggered blocks have two parameters ahead of the values, which shifts both the array
    // index and the text ids by 2.
    constexpr int first = Triggered ? 2 : 0;
    std::array<BlockValueDescriptor, first + 8 * (Scaled ? 3 : 2)> d{};
    if constexpr (Triggered) {
        d[0] = triggerModeParameter(text);
        // The second 16-bit word of the parameter block. It is hidden for good, but still has a
        // descriptor and a default.
        d[1] = parameter(18, EnumParameter | Hidden, EnumCommModeTrigger, 0, 0, HideAlways, text + 1);
    }
    awriteValues<T, Scaled>(&d[first], codeEnum, text + first);
    return d;
}

template <typename T>
constexpr auto awriteOutputs(int text)
{
    // Also used by the digital writers, which have the same two outputs.
    return std::array<BlockPinDescriptor, 2>{pin(offsetof(T, valid), BoolOutput, text),
                                              pin(offsetof(T, slot), FloatOutput, text + 1)};
}

template <typename T>
constexpr BlockValueDescriptor maskVariable(int text)
{
    return parameter(offsetof(T, maskError), ShortVariable, 0, PairMask, 0, 0, text);
}

constexpr auto awrite32Parameters = awriteParameters<MasterAwrite32Instance, false, false>(EnumCommFctWriteFloat, 486);
constexpr BlockValueDescriptor awrite32Variables[] = {maskVariable<MasterAwrite32Instance>(510)};
// Nine pins from slotIn on: the row covers slotIn and then x[0] to x[7], so these members must
// stay adjacent and in this order in the instance.
constexpr auto awrite32Inputs = pins<9>(offsetof(MasterAwrite32Instance, slotIn), FloatInput, 511);
constexpr auto awrite32Outputs = awriteOutputs<MasterAwrite32Instance>(520);

constexpr auto awrite16Parameters = awriteParameters<MasterAwrite16Instance, true, false>(EnumCommFctWrite, 522);
constexpr BlockValueDescriptor awrite16Variables[] = {maskVariable<MasterAwrite16Instance>(554)};
constexpr auto awrite16Inputs = pins<9>(offsetof(MasterAwrite16Instance, slotIn), FloatInput, 555);
constexpr auto awrite16Outputs = awriteOutputs<MasterAwrite16Instance>(564);

template <typename T, bool Triggered>
constexpr auto dwriteParameters(int text)
{
    constexpr int first = Triggered ? 1 : 0;
    // 3 word parameters and 2 for each of 16 bits: 35 entries, or 36 with the trigger mode.
    std::array<BlockValueDescriptor, first + 3 + 32> d{};
    if constexpr (Triggered)
        d[0] = triggerModeParameter(text);
    wordParameters<T>(&d[first], EnumCommFctWrite, text + first);
    for (int k = 0; k < 16; ++k) {
        const std::size_t base = offsetof(T, bits) + std::size_t(k) * sizeof(MasterBitWrite);
        const int t = text + first + 3 + 3 * k;
        const std::size_t at = std::size_t(first + 3 + 2 * k);
        d[at] = parameter(base + offsetof(MasterBitWrite, code), EnumParameter | Hidden, EnumCommFctWriteBits, 0, 0,
                          HideBitCode, t + 1);
        d[at + 1] = parameter(base + offsetof(MasterBitWrite, address), FloatParameter | Hidden, 0, PairAddress, 0,
                              HideBitAddress + std::uint16_t(k), t + 2);
    }
    return d;
}

constexpr auto dwriteParametersTable = dwriteParameters<MasterDwriteInstance, false>(566);
constexpr BlockValueDescriptor dwriteVariables[] = {maskVariable<MasterDwriteInstance>(617)};
// Here the 16 data inputs come before slotIn, the reverse of the analog writers.
constexpr auto dwriteInputs = [] {
    std::array<BlockPinDescriptor, 17> p{};
    const auto d = pins<16>(offsetof(MasterDwriteInstance, d), BoolInput, 618);
    for (int k = 0; k < 16; ++k)
        p[std::size_t(k)] = d[std::size_t(k)];
    p[16] = pin(offsetof(MasterDwriteInstance, slotIn), FloatInput, 634);
    return p;
}();
constexpr auto dwriteOutputs = awriteOutputs<MasterDwriteInstance>(635);

constexpr auto awrite32TrigParameters =
    awriteParameters<MasterAwrite32TrigInstance, false, true>(EnumCommFctWriteFloat, 637);
constexpr BlockValueDescriptor awrite32TrigVariables[] = {maskVariable<MasterAwrite32TrigInstance>(663)};
// The trigger pin comes first, followed by slotIn and the eight values.
constexpr auto awrite32TrigInputs = [] {
    std::array<BlockPinDescriptor, 10> p{};
    p[0] = pin(offsetof(MasterAwrite32TrigInstance, trigger), BoolInput, 664);
    const auto rest = pins<9>(offsetof(MasterAwrite32TrigInstance, slotIn), FloatInput, 665);
    for (int i = 0; i < 9; ++i)
        p[std::size_t(1 + i)] = rest[std::size_t(i)];
    return p;
}();
constexpr auto awrite32TrigOutputs = awriteOutputs<MasterAwrite32TrigInstance>(674);

constexpr auto awrite16TrigParameters =
    awriteParameters<MasterAwrite16TrigInstance, true, true>(EnumCommFctWrite, 676);
constexpr BlockValueDescriptor awrite16TrigVariables[] = {maskVariable<MasterAwrite16TrigInstance>(710)};
constexpr auto awrite16TrigInputs = [] {
    std::array<BlockPinDescriptor, 10> p{};
    p[0] = pin(offsetof(MasterAwrite16TrigInstance, trigger), BoolInput, 711);
    const auto rest = pins<9>(offsetof(MasterAwrite16TrigInstance, slotIn), FloatInput, 712);
    for (int i = 0; i < 9; ++i)
        p[std::size_t(1 + i)] = rest[std::size_t(i)];
    return p;
}();
constexpr auto awrite16TrigOutputs = awriteOutputs<MasterAwrite16TrigInstance>(721);

constexpr auto dwriteTrigParameters = dwriteParameters<MasterDwriteTrigInstance, true>(723);
constexpr BlockValueDescriptor dwriteTrigVariables[] = {maskVariable<MasterDwriteTrigInstance>(775)};
// Pin order is data inputs, trigger, slotIn, different from the triggered analog writers.
constexpr auto dwriteTrigInputs = [] {
    std::array<BlockPinDescriptor, 18> p{};
    const auto d = pins<16>(offsetof(MasterDwriteTrigInstance, d), BoolInput, 776);
    for (int k = 0; k < 16; ++k)
        p[std::size_t(k)] = d[std::size_t(k)];
    p[16] = pin(offsetof(MasterDwriteTrigInstance, trigger), BoolInput, 792);
    p[17] = pin(offsetof(MasterDwriteTrigInstance, slotIn), FloatInput, 793);
    return p;
}();
constexpr auto dwriteTrigOutputs = awriteOutputs<MasterDwriteTrigInstance>(794);

// ---- default images, each to the end of its parameter block ----

#pragma pack(push, 4)
struct DeviceTcpImage {
    char addr[BlockStringSize];
    std::int16_t port, byteOrder, ident, cycleTime, timeout, delayConnect;
};
struct DeviceTcp2Image {
    std::int16_t triggerMode;
    char addr[BlockStringSize];
    std::int16_t port, byteOrder, ident, cycleTime, timeout, delayConnect;
};
struct DeviceRtuImage {
    std::int16_t byteOrder, ident, cycleTime, timeout;
};
struct DeviceRtu2Image {
    std::int16_t triggerMode, byteOrder, ident, cycleTime, timeout;
};
struct Aread32Image {
    std::int16_t store, reserve;
    MasterRead32Value values[8];
};
struct Aread16Image {
    std::int16_t store, reserve;
    MasterRead16Value values[8];
};
struct DreadImage {
    std::int16_t store, mode, wordCode;
    // Three 16-bit fields end at byte 6; the gap brings wordAddr to byte 8. DwriteImage has two
    // such fields and needs none.
    std::uint8_t gap[2];
    float wordAddr;
    MasterBitRead bits[16];
};
struct Awrite32Image {
    MasterWrite32Value values[8];
};
struct Awrite16Image {
    MasterWrite16Value values[8];
};
struct DwriteImage {
    std::int16_t mode, wordCode;
    float wordAddr;
    MasterBitWrite bits[16];
};
struct Awrite32TrigImage {
    std::int16_t triggerMode, reserved;
    MasterWrite32Value values[8];
};
struct Awrite16TrigImage {
    std::int16_t triggerMode, reserved;
    MasterWrite16Value values[8];
};
struct DwriteTrigImage {
    std::int16_t triggerMode, mode, wordCode;
    std::uint8_t gap[2];
    float wordAddr;
    MasterBitWrite bits[16];
};
#pragma pack(pop)
// For example 64 bytes of text and six 16-bit fields make 76, and the trigger mode adds 2.
static_assert(sizeof(DeviceTcpImage) == 76 && sizeof(DeviceTcp2Image) == 78);
static_assert(sizeof(Aread32Image) == 132 && sizeof(Aread16Image) == 164 && sizeof(DreadImage) == 204);
static_assert(sizeof(Awrite32Image) == 64 && sizeof(Awrite16Image) == 96 && sizeof(DwriteImage) == 136);
static_assert(sizeof(Awrite32TrigImage) == 68 && sizeof(Awrite16TrigImage) == 100 && sizeof(DwriteTrigImage) == 140);

// A new TCP device points at the local host and the standard Modbus TCP port 502, with unit 1.
constexpr DeviceTcpImage deviceTcpDefaults = {"127.0.0.1", 502, 0, 1, 1000, 1000, 10};
constexpr DeviceTcp2Image deviceTcp2Defaults = {1, "127.0.0.1", 502, 0, 1, 1000, 1000, 10};
constexpr DeviceRtuImage deviceRtuDefaults = {0, 1, 1000, 1000};
constexpr DeviceRtu2Image deviceRtu2Defaults = {1, 0, 1, 1000, 1000};
// All zero means function code 0 for each value, so a newly placed block reads nothing until it is
// configured.
constexpr Aread32Image aread32Defaults = {};
constexpr Aread16Image aread16Defaults = [] {
    Aread16Image image{};
    // A factor left at 0 would turn every reading into 0, so the defaults scale by 1.
    for (MasterRead16Value &v : image.values)
        v.factor = 1.0f;
    return image;
}();
// Word mode with no function code: the first init builds no record.
constexpr DreadImage dreadDefaults = {0, ModeWord, 0, {0, 0}, 0.0f, {}};
constexpr Awrite32Image awrite32Defaults = {};
constexpr Awrite16Image awrite16Defaults = [] {
    Awrite16Image image{};
    // With a zero factor each product would be 0 whatever the input, hence 1 here as well.
    for (MasterWrite16Value &v : image.values)
        v.factor = 1.0f;
    return image;
}();
constexpr DwriteImage dwriteDefaults = {ModeWord, 0, 0.0f, {}};
// StaticHigh sends while the trigger is on, and an unwired trigger sends as well. The second value
// fills the hidden parameter behind triggerMode.
constexpr Awrite32TrigImage awrite32TrigDefaults = {StaticHigh, StaticHigh, {}};
constexpr Awrite16TrigImage awrite16TrigDefaults = [] {
    Awrite16TrigImage image{StaticHigh, StaticHigh, {}};
    for (MasterWrite16Value &v : image.values)
        v.factor = 1.0f;
    return image;
}();
constexpr DwriteTrigImage dwriteTrigDefaults = {StaticHigh, ModeWord, 0, {0, 0}, 0.0f, {}};

// ---- visibility ----

// The code and error mode of value n of an analog data block; null elsewhere.
const std::int16_t *valueCode(void *p, int n)
{
    // The visibility functions get an untyped instance, and the value groups differ in size and
    // place between block types, so the type id has to select the cast.
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case Aread32Type: return &static_cast<MasterAread32Instance *>(p)->values[n].code;
    case Aread16Type: return &static_cast<MasterAread16Instance *>(p)->values[n].code;
    case Awrite32Type: return &static_cast<MasterAwrite32Instance *>(p)->values[n].code;
    case Awrite16Type: return &static_cast<MasterAwrite16Instance *>(p)->values[n].code;
    case Awrite32TrigType: return &static_cast<MasterAwrite32TrigInstance *>(p)->values[n].code;
    case Awrite16TrigType: return &static_cast<MasterAwrite16TrigInstance *>(p)->values[n].code;
    default: return nullptr;
    }
}

// Only the two analog read blocks have an error mode; for the writers this gives null and the
// callers then hide nothing.
const std::int16_t *valueErrMode(void *p, int n)
{
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case Aread32Type: return &static_cast<MasterAread32Instance *>(p)->values[n].errMode;
    case Aread16Type: return &static_cast<MasterAread16Instance *>(p)->values[n].errMode;
    default: return nullptr;
    }
}

// Mode, WordCode and the code of bit k of a digital data block.
struct DigitalView {
    // The defaults stand for an instance that is no digital data block. valid stays false there,
    // and the functions below then leave the parameter visible.
    std::int16_t mode = ModeWord;
    std::int16_t wordCode = 0;
    std::int16_t bitCode = 0;
    std::int16_t bitErrValue = 0;
    bool valid = false;
};

template <typename T>
DigitalView digitalView(T *b, int k)
{
    DigitalView v;
    v.mode = b->mode;
    v.wordCode = b->wordCode;
    v.bitCode = b->bits[k].code;
    // The write blocks have no error value per bit, so theirs stays 0.
    if constexpr (std::is_same_v<T, MasterDreadInstance>)
        v.bitErrValue = b->bits[k].errValue;
    v.valid = true;
    return v;
}

DigitalView digital(void *p, int k)
{
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case DreadType: return digitalView(static_cast<MasterDreadInstance *>(p), k);
    case DwriteType: return digitalView(static_cast<MasterDwriteInstance *>(p), k);
    case DwriteTrigType: return digitalView(static_cast<MasterDwriteTrigInstance *>(p), k);
    default: return {};
    }
}

void hideAlways(void *, char *hidden) { *hidden = 1; }

// The function type has no argument for the value index, so each value needs its own
// instantiation. Address and factor are hidden while the value has no function code.
template <int N>
void hideValueAddress(void *p, char *hidden)
{
    const std::int16_t *code = valueCode(p, N);
    *hidden = code && *code == 0;
}

// An error value has no effect in freeze mode. The next function hides the init value in just the
// opposite case, so a read value shows one of the two.
template <int N>
void hideValueErrValue(void *p, char *hidden)
{
    const std::int16_t *mode = valueErrMode(p, N);
    *hidden = mode && *mode == ErrModeFreeze;
}

template <int N>
void hideValueInitValue(void *p, char *hidden)
{
    const std::int16_t *mode = valueErrMode(p, N);
    *hidden = mode && *mode != ErrModeFreeze;
}

void hideWordCode(void *p, char *hidden)
{
    // Any bit index would do here, as mode and word code are the same for all bits.
    const DigitalView v = digital(p, 0);
    *hidden = v.valid && v.mode != ModeWord;
}

void hideWordAddress(void *p, char *hidden)
{
    const DigitalView v = digital(p, 0);
    *hidden = v.valid && (v.mode != ModeWord || v.wordCode == 0);
}

void hideBitCode(void *p, char *hidden)
{
    // Depends on the mode alone, so one function serves all 16 bits, unlike the address, which
    // also depends on the bit's own code.
    const DigitalView v = digital(p, 0);
    *hidden = v.valid && v.mode == ModeWord;
}

template <int K>
void hideBitAddress(void *p, char *hidden)
{
    const DigitalView v = digital(p, K);
    *hidden = v.valid && (v.mode == ModeWord || v.bitCode == 0);
}

template <int K>
void hideBitInitValue(void *p, char *hidden)
{
    // For M_DREAD the error value itself holds the freeze choice; the start value matters if the
    // bit is to keep its state.
    const DigitalView v = digital(p, K);
    *hidden = v.valid && v.bitErrValue != ErrModeFreeze;
}

// ---- on-change: mode switches ----

template <typename T>
void switchMode(T *b, std::int16_t before)
{
    // Clears the settings of the mode being left, so they don't come back when it is chosen again.
    // Only parameters change: records and built mode stay as they are until the next init. Setting
    // the same mode again does nothing.
    if (before == ModeWord && b->mode == ModeBit) {
        b->wordCode = 0;
        b->wordAddr = 0.0f;
    } else if (before == ModeBit && b->mode == ModeWord) {
        for (auto &bit : b->bits) {
            bit.code = 0;
            bit.address = 0.0f;
        }
    }
}

} // namespace

namespace comm {

// Raises a flag that deviceRequest hands out with the next data request and then clears. Several
// changes before that request are reported as one.
void masterDeviceSettingsChanged(void *p, const void *)
{
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case DeviceTcpType: static_cast<MasterDeviceTcpInstance *>(p)->settingsChanged = 1; break;
    case DeviceRtuType: static_cast<MasterDeviceRtuInstance *>(p)->settingsChanged = 1; break;
    case DeviceRtu2Type: static_cast<MasterDeviceRtu2Instance *>(p)->settingsChanged = 1; break;
    case DeviceTcp2Type: static_cast<MasterDeviceTcp2Instance *>(p)->settingsChanged = 1; break;
    default: break;
    }
}

void masterModeChanged(void *p, const void *old)
{
    std::int16_t before;
    // old points to the previous value of the 16-bit mode parameter; b->mode already holds the new
    // one when switchMode compares them.
    std::memcpy(&before, old, 2);
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case DreadType: switchMode(static_cast<MasterDreadInstance *>(p), before); break;
    case DwriteType: switchMode(static_cast<MasterDwriteInstance *>(p), before); break;
    case DwriteTrigType: switchMode(static_cast<MasterDwriteTrigInstance *>(p), before); break;
    default: break;
    }
}

// Expands to the instantiations in index order. The descriptors address them as a base plus the
// value number, so entry n must be the function for value n.
#define COMM_EIGHT(f) f<0>, f<1>, f<2>, f<3>, f<4>, f<5>, f<6>, f<7>
#define COMM_SIXTEEN(f) COMM_EIGHT(f), f<8>, f<9>, f<10>, f<11>, f<12>, f<13>, f<14>, f<15>

// The order has to match the visibility constants used in the descriptors. The array has a fixed
// size: too many entries do not compile, but a missing one shifts those behind it and leaves a
// null at the end.
const BlockVisibilityFunction visibilityFunctions[VisibilityCount] = {
    serialHideLineSettings,
    serialHideDelay,
    hideAlways,
    COMM_EIGHT(hideValueAddress),
    COMM_EIGHT(hideValueErrValue),
    COMM_EIGHT(hideValueInitValue),
    hideWordCode,
    hideWordAddress,
    hideBitCode,
    COMM_SIXTEEN(hideBitAddress),
    COMM_SIXTEEN(hideBitInitValue),
};

// Looked up through CheckAddressText, the limit of the TCP address parameters.
const BlockLimitFunction limitFunctions[1] = {BlockLimitFunction(commCheckAddressText)};

// The numbers after the type id count parameters, variables, inputs and outputs, followed by the
// instance size and the bytes of parameter values. They are written by hand and must be changed
// along with the tables.
const BlockTypeEntry masterDeviceTcpType = {
    deviceInit<MasterDeviceTcpInstance>, noFunction, deviceRequest<MasterDeviceTcpInstance>, deviceTcpParameters,
    nullptr, nullptr, deviceTcpOutputs, &deviceTcpDefaults, DeviceTcpType, 7, 0, 0, 2,
    sizeof(MasterDeviceTcpInstance), 76};
const BlockTypeEntry masterDeviceRtuType = {
    deviceInit<MasterDeviceRtuInstance>, noFunction, deviceRequest<MasterDeviceRtuInstance>, deviceRtuParameters,
    nullptr, deviceRtuInputs, deviceRtuOutputs, &deviceRtuDefaults, DeviceRtuType, 4, 0, 1, 2,
    sizeof(MasterDeviceRtuInstance), 8};
// Five parameters of 2 bytes each give the 10 at the end; trigger and port are the two inputs.
const BlockTypeEntry masterDeviceRtu2Type = {
    deviceInit<MasterDeviceRtu2Instance>, noFunction, deviceRequest<MasterDeviceRtu2Instance>, deviceRtu2Parameters,
    nullptr, deviceRtu2Inputs, deviceRtu2Outputs, &deviceRtu2Defaults, DeviceRtu2Type, 5, 0, 2, 2,
    sizeof(MasterDeviceRtu2Instance), 10};
const BlockTypeEntry masterDeviceTcp2Type = {
    deviceInit<MasterDeviceTcp2Instance>, noFunction, deviceRequest<MasterDeviceTcp2Instance>, deviceTcp2Parameters,
    nullptr, deviceTcp2Inputs, deviceTcp2Outputs, &deviceTcp2Defaults, DeviceTcp2Type, 8, 0, 1, 2,
    sizeof(MasterDeviceTcp2Instance), 78};

// The last number of each entry adds up the parameter values without alignment gaps, so it can be
// smaller than the default image. M_AWRITE32 has 8 values of 2 + 4 bytes, which makes 48, while
// its image takes 64. M_DREAD has 10 + 16 * 10 = 170 against 204.
const BlockTypeEntry masterDataTypes[9] = {
    {areadInit<MasterAread32Instance>, areadCycle<MasterAread32Instance>, readRequest<MasterAread32Instance>,
     aread32Parameters.data(), aread32Variables, aread32Inputs, aread32Outputs.data(), &aread32Defaults, Aread32Type,
     42, 1, 1, 10, sizeof(MasterAread32Instance), 132},
    {areadInit<MasterAread16Instance>, areadCycle<MasterAread16Instance>, readRequest<MasterAread16Instance>,
     aread16Parameters.data(), aread16Variables, aread16Inputs, aread16Outputs.data(), &aread16Defaults, Aread16Type,
     50, 1, 1, 10, sizeof(MasterAread16Instance), 164},
    {dreadInit, dreadCycle, readRequest<MasterDreadInstance>, dreadParameters.data(), dreadVariables, dreadInputs,
     dreadOutputs.data(), &dreadDefaults, DreadType, 68, 1, 1, 18, sizeof(MasterDreadInstance), 170},
    {analogWriteInit<MasterAwrite32Instance>, analogWriteCycle<MasterAwrite32Instance>,
     writeRequest<MasterAwrite32Instance>, awrite32Parameters.data(), awrite32Variables, awrite32Inputs.data(),
     awrite32Outputs.data(), &awrite32Defaults, Awrite32Type, 16, 1, 9, 2, sizeof(MasterAwrite32Instance), 48},
    {analogWriteInit<MasterAwrite16Instance>, analogWriteCycle<MasterAwrite16Instance>,
     writeRequest<MasterAwrite16Instance>, awrite16Parameters.data(), awrite16Variables, awrite16Inputs.data(),
     awrite16Outputs.data(), &awrite16Defaults, Awrite16Type, 24, 1, 9, 2, sizeof(MasterAwrite16Instance), 80},
    {digitalWriteInit<MasterDwriteInstance>, digitalWriteCycle<MasterDwriteInstance>,
     writeRequest<MasterDwriteInstance>, dwriteParametersTable.data(), dwriteVariables, dwriteInputs.data(),
     dwriteOutputs.data(), &dwriteDefaults, DwriteType, 35, 1, 17, 2, sizeof(MasterDwriteInstance), 104},
    {analogWriteInit<MasterAwrite32TrigInstance>, analogWriteCycle<MasterAwrite32TrigInstance>,
     writeRequest<MasterAwrite32TrigInstance>, awrite32TrigParameters.data(), awrite32TrigVariables,
     awrite32TrigInputs.data(), awrite32TrigOutputs.data(), &awrite32TrigDefaults, Awrite32TrigType, 18, 1, 10, 2,
     sizeof(MasterAwrite32TrigInstance), 52},
    {analogWriteInit<MasterAwrite16TrigInstance>, analogWriteCycle<MasterAwrite16TrigInstance>,
     writeRequest<MasterAwrite16TrigInstance>, awrite16TrigParameters.data(), awrite16TrigVariables,
     awrite16TrigInputs.data(), awrite16TrigOutputs.data(), &awrite16TrigDefaults, Awrite16TrigType, 26, 1, 10, 2,
     sizeof(MasterAwrite16TrigInstance), 84},
    {digitalWriteInit<MasterDwriteTrigInstance>, digitalWriteCycle<MasterDwriteTrigInstance>,
     writeRequest<MasterDwriteTrigInstance>, dwriteTrigParameters.data(), dwriteTrigVariables,
     dwriteTrigInputs.data(), dwriteTrigOutputs.data(), &dwriteTrigDefaults, DwriteTrigType, 36, 1, 18, 2,
     sizeof(MasterDwriteTrigInstance), 106},
};

} // namespace comm
