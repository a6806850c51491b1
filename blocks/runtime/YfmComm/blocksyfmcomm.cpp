// The fieldbus port blocks: PORT_PN (9200) and PORT_PN2 (9202) for PROFINET,
// PORT_PB (9201) for PROFIBUS-DP, each on the card in card slot 4. A port
// registers as a chain head (code 5); the CommHost extension collects it and
// its chained data blocks, configures the card server from their answers
// and hands the port its three status words every cycle.

#include "blockconvert.h"
#include "blockmessage.h"

#include <cstring>

namespace {

enum : std::uint16_t { PortPnType = 9200, PortPbType = 9201, PortPn2Type = 9202 };
constexpr int AnnouncePort = 5;

#pragma pack(push, 4)
// The offsets noted in the three structs are repeated in the pin and parameter tables below, which
// is how the outputs are found. Moving a field means changing its table row and the static_assert
// with it.
struct PortPn {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    std::uint8_t conf;  // 20
    std::uint8_t valid; // 21
    std::uint8_t run;   // 22
    std::uint8_t gap23;
    float chain;        // 24
    std::uint8_t spare[4];
};
struct PortPb {
    BlockInstanceHeader header;
    float station;      // 16: PROFIBUS station address
    std::uint8_t gap20[4];
    std::uint8_t conf;  // 24
    std::uint8_t valid; // 25
    std::uint8_t run;   // 26
    std::uint8_t gap27;
    float chain;        // 28
    std::uint8_t spare[4];
};
struct PortPn2 {
    BlockInstanceHeader header;
    char name[BlockStringSize]; // 16: PROFINET station name
    std::uint8_t gap80[4];
    std::uint8_t conf;  // 84
    std::uint8_t valid; // 85
    std::uint8_t run;   // 86
    std::uint8_t gap87;
    float chain;        // 88
    std::uint8_t spare[4];
};
#pragma pack(pop)
static_assert(sizeof(PortPn) == 32 && offsetof(PortPn, conf) == 20 && offsetof(PortPn, chain) == 24);
static_assert(sizeof(PortPb) == 36 && offsetof(PortPb, conf) == 24 && offsetof(PortPb, chain) == 28);
static_assert(sizeof(PortPn2) == 96 && offsetof(PortPn2, conf) == 84 && offsetof(PortPn2, chain) == 88);

// The status outputs and chain output of any of the three.
struct PortPins {
    // These point into the block's own instance memory and are fetched anew for each use.
    std::uint8_t *conf, *valid, *run;
    float *chain;
};
// Works for all three structs because they name these four members alike, though at different
// offsets.
template <typename T>
PortPins pins(T *b)
{
    return {&b->conf, &b->valid, &b->run, &b->chain};
}
PortPins pinsOf(void *p)
{
    switch (static_cast<BlockInstanceHeader *>(p)->typeId) {
    case PortPbType: return pins(static_cast<PortPb *>(p));
    case PortPn2Type: return pins(static_cast<PortPn2 *>(p));
    // PORT_PN has no case of its own, so a new port type with another layout needs one here or its
    // outputs are written at PORT_PN's offsets.
    default: return pins(static_cast<PortPn *>(p));
    }
}

// The chain output carries the block's own number as a float, which is exact for whole numbers up
// to 16777216.
void init(void *p) { *pinsOf(p).chain = float(static_cast<BlockInstanceHeader *>(p)->number); }

// There is no work per cycle: the status outputs change only when a status request arrives.
void noFunction(void *) {}

// length is the append position and size the bytes about to be added; ending exactly at
// BlockMessageSize is allowed. Subtracting on the right keeps a huge length from overflowing a
// sum.
bool fits(const BlockRequest *r, int size) { return r->length >= 0 && r->length <= BlockMessageSize - size; }

// Register, describe and configure append their answer at r->length. If it does not fit, the
// message stays as it is, without a partial answer.
void request(void *p, BlockRequest *r)
{
    const std::uint32_t type = static_cast<BlockInstanceHeader *>(p)->typeId;
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            msgPutShort(r->data, r->length, AnnouncePort);
        break;
    case BlockRequestDescribe:
        // 1, class, 0, the address "0" as 0 and 1, 4, an empty text: 14 bytes
        if (fits(r, 14))
            msgPutAddressHeader(r, type == PortPbType ? 32003 : 32002, 0, "0", "");
        break;
    case BlockRequestConfigure:
        // PORT_PB answers with its station as a 16-bit integer, PORT_PN2 with its name. PORT_PN
        // has no parameters and adds nothing.
        if (type == PortPbType) {
            if (fits(r, 2))
                msgPutShort(r->data, r->length, blockFloatToInt<std::int16_t>(static_cast<PortPb *>(p)->station));
        } else if (type == PortPn2Type) {
            // The cell need not be terminated.
            char name[BlockStringSize + 1] = {};
            // strnlen stops at the cell's end, and the extra zero byte terminates even a name that
            // fills all 64 bytes.
            std::memcpy(name, static_cast<PortPn2 *>(p)->name, strnlen(static_cast<PortPn2 *>(p)->name, BlockStringSize));
            const int length = int(std::strlen(name));
            // A text takes a 2-byte length word, its characters and a pad byte if their number is
            // odd: the default name's 9 characters need 2 + 9 + 1 = 12 bytes.
            if (fits(r, 2 + length + (length & 1)))
                msgPutText(r->data, r->length, name);
        }
        break;
    case BlockRequestStatus: {
        // Three words from the data's start, whatever the length word holds.
        int position = 0;
        // Each call moves position on by one word, so the three reads must stay separate
        // statements in this order.
        const int w0 = msgGetShort(r->data, position);
        const int w1 = msgGetShort(r->data, position);
        const int w2 = msgGetShort(r->data, position);
        // conf is set by a 0 in its word, the other two by exactly 1: the words 0, 1, 1 set all
        // three outputs, while 0, 0, 0 sets conf alone.
        const PortPins o = pinsOf(p);
        *o.conf = w0 == 0;
        *o.valid = w1 == 1;
        *o.run = w2 == 1;
        break;
    }
    default: break;
    }
}

// Nothing to do at the change: the configure request reads the name from the instance each time it
// is asked.
void stationNameChanged(void *, const void *) {}

constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;   // 3
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat; // 0x17

constexpr BlockPinDescriptor pnOutputs[] = {{20, BoolOutput, 25}, {21, BoolOutput, 26}, {22, BoolOutput, 27}, {24, FloatOutput, 28}};
// The index 1 selects the second row of floatPairs, 1 to 126, and the default of 126 is the upper
// end of that range.
constexpr BlockValueDescriptor pbParameters[] = {{16, BlockClassParameter | BlockTypeFloat, 0, 1, 0, 0, 29}};
constexpr BlockPinDescriptor pbOutputs[] = {{24, BoolOutput, 30}, {25, BoolOutput, 31}, {26, BoolOutput, 32}, {28, FloatOutput, 33}};
constexpr float pbDefaults[] = {126.0f};
constexpr BlockValueDescriptor pn2Parameters[] = {
    {16, BlockClassParameter | BlockTypeString | BlockFlagOnChange, 0, 0, 0, 0, 34}};
constexpr BlockPinDescriptor pn2Outputs[] = {{84, BoolOutput, 35}, {85, BoolOutput, 36}, {86, BoolOutput, 37}, {88, FloatOutput, 38}};
// Fills the whole 64-byte cell, with zeros after the text, to match the default size 64 in the
// type's entry below.
constexpr char pn2Defaults[BlockStringSize] = "zk3120Vrx";
static_assert(pn2Parameters[0].flags == 0x118 && pbParameters[0].flags == 0x14 && pnOutputs[3].flags == 0x17);

// The last number of each entry is the byte size of its defaults: none, one float, one string
// cell.
const BlockTypeEntry types[] = {
    {init, noFunction, request, nullptr, nullptr, nullptr, pnOutputs, nullptr, PortPnType, 0, 0, 0, 4, sizeof(PortPn), 0},
    {init, noFunction, request, pbParameters, nullptr, nullptr, pbOutputs, pbDefaults, PortPbType, 1, 0, 0, 4,
     sizeof(PortPb), 4},
    {init, noFunction, request, pn2Parameters, nullptr, nullptr, pn2Outputs, pn2Defaults, PortPn2Type, 1, 0, 0, 4,
     sizeof(PortPn2), 64},
};

// C++ has no empty arrays, so a table without real entries still gets one zero row; the
// enumeration tables below do the same.
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {1.0f, 126.0f}};
const BlockLimitFunction limitFunctions[] = {BlockLimitFunction()};
// Entry 0 is the one the station name's on-change flag leads to.
const BlockOnChangeFunction onChange[] = {stationNameChanged};
const BlockVisibilityFunction visibility[] = {nullptr};
const BlockLimitTable limits = {limitFunctions, onChange, visibility, shortPairs, longPairs, floatPairs, nullptr};

// No type references an enumeration.
const std::uint16_t enumStarts[] = {0};
const BlockEnumItem enumItems[] = {{0, 0}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
