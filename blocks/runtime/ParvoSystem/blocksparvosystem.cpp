// The PARVO remote I/O module system: three couplers and nineteen module
// models, chained through their slot pins. The cycle does nothing; the
// fieldbus client drives the blocks through requests: registration (1),
// description (2), parameter record (3), input record (4) and output
// record (5). Kinds 2 to 5 arrive from the client's thread while the
// runtime thread cycles, so outputs and status are stored whole, without
// locks. A block whose part of a request would pass the data area reads or
// appends nothing and keeps its outputs.

#include "parvomembers.h"
#include "parvomodules.h"

#include "Comm/blockscomm.h"
#include "blockconvert.h"
#include "blockmessage.h"

#include <cstring>

using namespace parvosystem;

namespace {

// Serial port block types: portIndexOf maps 184 to port index 0 and 185 to 1.
enum : std::uint32_t { SerialC3Type = 184, SerialC4Type = 185 };
// Usage setting of a serial port block: the RTU coupler takes a port index only from a block set
// to 3, the VKB coupler only from one set to 4.
enum : int { UsageModuleSystem = 3, UsageVkb = 4 };
// Port index meaning none. The field is compared as an unsigned word, so a stored -1 matches.
constexpr std::uint16_t NoPort = 0xffff;

// ---- whole stores for values the runtime thread may read meanwhile ----

void storeByte(void *p, int offset, bool value)
{
    // Relaxed order keeps each store whole but does not order one store against another, so the
    // runtime thread may see a new value next to an old status.
    __atomic_store_n(static_cast<std::uint8_t *>(p) + offset, std::uint8_t(value ? 1 : 0), __ATOMIC_RELAXED);
}

void storeShort(void *p, int offset, int value)
{
    // Keeps the low 16 bits, so a status of 0xffff is stored as -1. The offset must be aligned for
    // a 16-bit atomic access.
    __atomic_store_n(reinterpret_cast<std::int16_t *>(static_cast<char *>(p) + offset), std::int16_t(value),
                     __ATOMIC_RELAXED);
}

void storeFloat(void *p, int offset, float value)
{
    // The atomic builtin takes integers, not floats, so the bit pattern is copied into a 32-bit
    // integer and stored in one piece.
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    __atomic_store_n(reinterpret_cast<std::uint32_t *>(static_cast<char *>(p) + offset), bits, __ATOMIC_RELAXED);
}

std::int16_t shortAt(const void *p, int offset)
{
    std::int16_t v;
    // Copying the bytes avoids alignment and aliasing trouble when reading a typed field through a
    // raw offset.
    std::memcpy(&v, static_cast<const char *>(p) + offset, 2);
    return v;
}

float floatAt(const void *p, int offset)
{
    float v;
    std::memcpy(&v, static_cast<const char *>(p) + offset, 4);
    return v;
}

BlockHandle handleAt(const void *p, int offset)
{
    BlockHandle h;
    std::memcpy(&h, static_cast<const char *>(p) + offset, sizeof h);
    return h;
}

// Whether `size` bytes fit at the request's position.
bool fits(const BlockRequest *r, int size) { return r->length >= 0 && r->length <= BlockMessageSize - size; }

// Has no bounds check of its own; callers test fits() for the whole part first, so that nothing is
// left half written.
void put(BlockRequest *r, int value) { msgPutShort(r->data, r->length, value); }

void noFunction(void *) {}

void init(void *p)
{
    const std::uint32_t type = static_cast<BlockInstanceHeader *>(p)->typeId;
    if (type == parvo::RtuCouplerType || type == parvo::EthCouplerType || type == parvo::VkbCouplerType) {
        parvo::moduleInit(p); // slot, and the serial couplers' private state
        return;
    }
    // A module publishes its instance number as a float on its slot output, the same form in which
    // registration reads a slot input. A type without a member plan is left untouched.
    if (const Member *m = memberOf(p))
        storeFloat(p, m->slotOut, float(static_cast<BlockInstanceHeader *>(p)->number));
}

// ---- couplers ----

// The port block behind a coupler's port input: only a serial port block
// (types 184 and 185) counts; anything else leaves index and settings alone.
SerialPortInstance *portBlockBehind(BlockHandle port)
{
    if (!connected(port))
        return nullptr;
    // The cast comes before the type is known, so only the common header may be read until the
    // type test below has passed.
    auto *producer = static_cast<SerialPortInstance *>(producerOf(port));
    if (!producer)
        return nullptr;
    const std::uint32_t type = producer->header.typeId;
    return type == SerialC3Type || type == SerialC4Type ? producer : nullptr;
}

// Expects a block accepted by portBlockBehind: whatever is not type 184 counts as index 1.
std::int16_t portIndexOf(const SerialPortInstance *s) { return s->header.typeId == SerialC3Type ? 0 : 1; }

// Kind 4 of a coupler: its status word.
void couplerStatus(void *p, const Member &m, BlockRequest *r)
{
    if (!fits(r, 2))
        return;
    const int status = msgGetShort(r->data, r->length);
    storeShort(p, m.statusOffset, status);
    // The coupler is valid only on a status of exactly 0; a status of 0x10, for example, clears
    // the flag.
    storeByte(p, m.valid, status == 0);
}

// The RTU coupler's description: 1, class, 1, two words, 4, name, 6.
void describeCoupler(BlockRequest *r, int objectClass, int first, int second, const char *name)
{
    // Appends without a check, so the caller must have tested the member's describeSize
    // beforehand.
    for (int v : {1, objectClass, 1, first, second, 4})
        put(r, v);
    msgPutText(r->data, r->length, name);
    put(r, 6);
}

void rtuRequest(void *p, BlockRequest *r)
{
    auto *b = static_cast<parvo::RtuCoupler *>(p);
    const Member *m = memberOf(p);
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            put(r, 1);
        break;
    case BlockRequestDescribe: {
        // The size is tested before the port is looked up, so a description that does not fit
        // leaves index and settings unchanged too.
        if (!fits(r, m->describeSize))
            return;
        if (const SerialPortInstance *s = portBlockBehind(b->port)) {
            // A port block with another usage does not change the index. The settings below are
            // still copied if an index is held from before.
            if (s->usage == UsageModuleSystem)
                b->portIndex = portIndexOf(s);
            if (std::uint16_t(b->portIndex) != NoPort) {
                // All four settings are mirrored into the block, but only baud and parity go into
                // the description.
                b->baud = s->baud;
                b->parity = s->parity;
                b->databits = s->databits;
                b->stopbits = s->stopbits;
            }
        }
        // Words keep their low 16 bits: no port (0xffff) + 256 × address.
        const unsigned port = std::uint16_t(b->portIndex);
        // Port 1 with address 5 gives 1 + 1280 = 1281. Without a port, 65535 + 1280 wraps to 1279,
        // so 0xffff acts as -1. The second word packs its parts likewise: baud 3 and parity 2 give
        // 770. Unsigned arithmetic makes the wrap well defined.
        describeCoupler(r, 16, int((port + 256u * unsigned(b->addrCopy)) & 0xffffu),
                        int((256u * unsigned(b->baud) + unsigned(b->parity)) & 0xffffu), "ZK4401_0");
        break;
    }
    case BlockRequestStatus: couplerStatus(p, *m, r); break;
    default: break;
    }
}

void vkbRequest(void *p, BlockRequest *r)
{
    auto *b = static_cast<parvo::VkbCoupler *>(p);
    const Member *m = memberOf(p);
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            put(r, 1);
        break;
    case BlockRequestDescribe:
        if (!fits(r, m->describeSize))
            return;
        // Without a matching port block the previous index stays and is sent again in the
        // description.
        if (const SerialPortInstance *s = portBlockBehind(b->port); s && s->usage == UsageVkb)
            b->portIndex = portIndexOf(s);
        // The cast sends an index of -1 as 65535. The order of these words, the name and the
        // closing 6 is the message layout.
        for (int v : {1, 1024, 1, int(std::uint16_t(b->portIndex)), 4})
            put(r, v);
        msgPutText(r->data, r->length, "ZK4440_0");
        put(r, 6);
        break;
    case BlockRequestStatus: couplerStatus(p, *m, r); break;
    default: break;
    }
}

void ethRequest(void *p, BlockRequest *r)
{
    auto *b = static_cast<parvo::EthCoupler *>(p);
    const Member *m = memberOf(p);
    // The cell need not be terminated.
    char address[BlockStringSize + 1] = {};
    // Copies at most BlockStringSize characters into a zeroed buffer one byte longer, so the text
    // is terminated even when the cell is full. Both the description and the parameter record use
    // it.
    std::memcpy(address, b->addr, strnlen(b->addr, BlockStringSize));
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            put(r, 1);
        break;
    case BlockRequestDescribe:
        if (!fits(r, m->describeSize))
            return;
        reqNetModule(r, 32, 1, address, "ZK4402_0"); // missing numbers 127, 0, 0, 1
        reqChannel(r, 6, "");
        break;
    case BlockRequestConfigure: {
        if (!fits(r, 4))
            return;
        // The address becomes two 16-bit words, which is why 4 bytes are tested above.
        int words[2];
        parvo::addressWords(address, words); // missing numbers 127, 0, 0, 0
        put(r, words[0]);
        put(r, words[1]);
        break;
    }
    case BlockRequestStatus: couplerStatus(p, *m, r); break;
    default: break;
    }
}

// ---- modules: one code path per request kind over the member's plan ----

void moduleRequest(void *p, BlockRequest *r)
{
    const Member *m = memberOf(p);
    if (!m)
        return;
    switch (r->kind) {
    case BlockRequestRegister: {
        if (!fits(r, 4))
            return;
        put(r, 2);
        // Registers the number found at the slot input, converted back from the float that the
        // preceding block publishes there.
        put(r, blockFloatToInt<std::int32_t>(inputFloat(handleAt(p, m->slotIn))));
        break;
    }
    case BlockRequestDescribe: {
        if (!fits(r, m->describeSize))
            return;
        const MemberDef &s = *m->def;
        reqModule3(r, s.code, s.w1, s.w2, s.w3, s.moduleName);
        // One channel entry for each word of the definition; describeSize has to cover them
        // together with the module header.
        for (std::uint8_t w : s.words)
            reqChannel(r, w, "");
        break;
    }
    case BlockRequestConfigure:
        if (!fits(r, m->recordSize))
            return;
        // The record is written strictly in plan order. recordSize must be the sum of all its
        // steps, because the single steps are not checked.
        for (const Step &s : m->record) {
            switch (s.kind) {
            case Step::Short: put(r, shortAt(p, s.offset)); break;
            case Step::Float: msgPutFloat(r->data, r->length, floatAt(p, s.offset)); break;
            // For a Word step the offset field holds the constant to send, not a position in the
            // instance.
            case Step::Word: put(r, s.offset); break;
            // Any other kind sends a zero float, which keeps the following fields in their places.
            default: msgPutFloat(r->data, r->length, 0.0f); break;
            }
        }
        break;
    case BlockRequestData:
        if (!fits(r, m->outputSize))
            return;
        for (const Step &s : m->values) {
            // Here the offset locates the input's handle, and the value is fetched through it; in
            // the parameter record the value itself lies at the offset.
            const BlockHandle h = handleAt(p, s.offset);
            if (s.kind == Step::Bool)
                put(r, inputBool(h) ? 1 : 0);
            else
                msgPutFloat(r->data, r->length, inputFloat(h));
        }
        break;
    case BlockRequestStatus: {
        if (!fits(r, m->inputSize))
            return;
        // Taken as unsigned, so that a status with the top bit set is not sign-extended.
        const int status = std::uint16_t(msgGetShort(r->data, r->length));
        storeShort(p, m->statusOffset, status);
        std::size_t digital = 0, analog = 0;
        // Either of the bits 0x10 and 0x20 marks the record's values as unusable.
        const bool fault = status & 0x30;
        // Every word is read even on a fault, because the position must end behind this module's
        // part for whatever follows in the same message. Digital and analog words are counted
        // separately, each in the order of its output list.
        for (std::uint8_t w : m->inputWords) {
            if (w == 6) {
                msgGetShort(r->data, r->length); // a channel's status: skipped
            } else if (w == 7) {
                const int v = msgGetShort(r->data, r->length);
                if (!fault && digital < m->digital.size())
                    storeByte(p, m->digital[digital].offset, v != 0);
                // Counts even when nothing was stored, and a word beyond the last output is read
                // and dropped.
                ++digital;
            } else {
                const float v = msgGetFloat(r->data, r->length);
                if (!fault && analog < m->analog.size())
                    storeFloat(p, m->analog[analog].offset, v);
                ++analog;
            }
        }
        if (fault) {
            for (const Step &s : m->digital)
                storeByte(p, s.offset, false);
            // An analog output falls back to the substitute value held in the instance at s.fault;
            // a negative offset means there is none, and 0 is used.
            for (const Step &s : m->analog)
                storeFloat(p, s.offset, s.fault >= 0 ? floatAt(p, s.fault) : 0.0f);
        }
        // These members still get status and outputs from the record, but their valid and conf
        // flags are left alone.
        if (m->def->keepsConfValid)
            break;
        if (fault) {
            // Status 0x10 clears valid and sets conf; 0x20 clears conf and leaves valid as it was;
            // 0x30 clears both. Without either bit both are set.
            if (status & 0x10)
                storeByte(p, m->valid, false);
            storeByte(p, m->conf, !(status & 0x20));
        } else {
            storeByte(p, m->valid, true);
            storeByte(p, m->conf, true);
        }
        break;
    }
    default: break;
    }
}

// ---- tables ----

BlockTypeEntry types[22];

// Fills the table during static initialization; the bool exists only to run the lambda. Entries
// follow the order of the library's members, and the table stops at 22.
[[maybe_unused]] const bool typesBuilt = [] {
    const Library &lib = library();
    for (std::size_t i = 0; i < lib.members.size() && i < 22; ++i) {
        const Member &m = lib.members[i];
        BlockRequestFunction request = moduleRequest;
        // Only the couplers need their own request function; the other members share
        // moduleRequest, which works from the plan.
        switch (m.def->kind) {
        case RtuCoupler: request = rtuRequest; break;
        case EthCoupler: request = ethRequest; break;
        case VkbCoupler: request = vkbRequest; break;
        default: break;
        }
        // Fields are given by position, so the order must match BlockTypeEntry. The entries point
        // into the library's members, which therefore must not move or grow afterwards.
        types[i] = {init,
                    noFunction,
                    request,
                    m.parameters.empty() ? nullptr : m.parameters.data(),
                    &m.status,
                    m.inputs.empty() ? nullptr : m.inputs.data(),
                    m.outputs.data(),
                    m.image.empty() ? nullptr : m.image.data(),
                    m.def->type,
                    std::uint16_t(m.parameters.size()),
                    1,
                    std::uint16_t(m.inputs.size()),
                    std::uint16_t(m.outputs.size()),
                    std::uint16_t(m.instanceSize),
                    std::uint32_t(m.imageSize)};
    }
    return true;
}();

// These pair arrays are handed to the limit table without their lengths, so nothing there guards
// against an index past the end.
const BlockShortPair shortPairs[] = {{0, 0}, {1, 247}, {0, 32767}, {0, 255}, {0, 15}, {0, 30000}, {5, 30000}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 30000.0f}, {-30.0f, 30.0f}, {0.0f, 1000.0f},
                                     {-5.0f, 5.0f}, {0.0f, 10000.0f},      {-2.0f, 16.0f},  {0.0f, 999.9f},
                                     {0.0f, 16.0f}};
// Holds pointers into the library's own arrays, so those must keep their place for as long as the
// table is in use.
const BlockLimitTable limits = {library().limitFunctions.data(),
                                library().onChange.data(),
                                library().visibility.data(),
                                shortPairs,
                                longPairs,
                                floatPairs,
                                nullptr};

// 21 enumerations in the ASCII order of their names (the catalog's text order).
const std::uint16_t enumStarts[] = {0, 3, 5, 7, 9, 11, 15, 17, 19, 22, 27, 31, 35, 46, 50, 54, 56, 60, 62, 64, 66, 68};
// Each item is a value and a running text number from 1 to 68. Enumeration e covers the items from
// enumStarts[e] up to, not including, enumStarts[e + 1]: number 5 starts at 11 and ends before 15,
// giving {0, 12} to {3, 15}. Inserting an item shifts all later starts and text numbers.
const BlockEnumItem enumItems[] = {
    {0, 1},  {1, 2},  {2, 3},                                    // AIN_KorrekturVerfahren
    {0, 4},  {1, 5},                                             // ENUM_FALSE_TRUE
    {0, 6},  {1, 7},                                             // ENUM_TemperatureUnit
    {0, 8},  {1, 9},                                             // EnumNoYes
    {0, 10}, {1, 11},                                            // EnumOffOn
    {0, 12}, {1, 13}, {2, 14}, {3, 15},                          // ZK4420_AinTyp
    {0, 16}, {1, 17},                                            // ZK4420_TPS_TYP
    {0, 18}, {1, 19},                                            // ZK4430_0_AinTyp
    {0, 20}, {1, 21}, {2, 22},                                   // ZK4430_1_AinTyp
    {0, 23}, {1, 24}, {2, 25}, {3, 26}, {4, 27},                 // ZK4430_2_AinTyp
    {0, 28}, {1, 29}, {2, 30}, {3, 31},                          // ZK4431_O2_AinTyp
    {0, 32}, {1, 33}, {2, 34}, {3, 35},                          // ZK4431_O2_InputFunction
    {0, 36}, {1, 37}, {2, 38}, {3, 39}, {4, 40}, {5, 41},        // ZK4431_TC_AinTyp
    {6, 42}, {7, 43}, {8, 44}, {9, 45}, {10, 46},                //
    {0, 47}, {1, 48}, {2, 49}, {3, 50},                          // ZK4431_TC_InputFunction
    {0, 51}, {1, 52}, {2, 53}, {3, 54},                          // ZK4432_PH_AinTyp
    {0, 55}, {1, 56},                                            // ZK4432_Theta_AinTyp
    {0, 57}, {1, 58}, {2, 59}, {3, 60},                          // ZK4432_Theta_Function
    {0, 61}, {1, 62},                                            // analog output type
    {0, 63}, {1, 64},                                            // IoBoardDirection
    {1, 65}, {2, 66},                                            // IoBoardSlot
    {0, 67}, {1, 68},                                            // ModeRelais
};
// Catches a lost or added item, but not a boundary that is wrong while the total still fits.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 68);
// One start for each of the 21 enumerations plus the closing 68, which ends the last one.
static_assert(sizeof(enumStarts) / sizeof(enumStarts[0]) == 22);
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
