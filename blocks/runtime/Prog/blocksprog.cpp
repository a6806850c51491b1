// BlocksProg: the setpoint programmers PROG1 24 and PROG2 25, the program
// data block PROG1DATA 26 and the channel programmer PROG3 27. The programs themselves belong to the runtime,
// which hands each block its program with every kind-4 request.

#include "blocksprog.h"
#include "channelprogrammer.h"
#include "programdatablock.h"
#include "programmer.h"

using namespace prog;

namespace {

// Each word joins a class with a value type; the on-change and visibility flags are added in the
// few rows that need them. A Bool input has the byte type, yet its row points at a 4-byte
// BlockHandle in the instance, so input offsets step by 4 while Bool output offsets step by 1.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t StringParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t FloatVariable = BlockClassVariable | BlockTypeFloat;

// Limit pairs (the programmer catalog's ranges).
enum : std::uint16_t { Flag01 = 0, Wide = 1, ProgramNumber = 2, DataProgram = 3, DataSegment = 4, ChannelProgram = 5 };
// Enum rows carry one of these in their third field; short rows leave that at 0 and carry a limit
// pair in the fourth. The numbers are positions in enumStarts, so both have to change together.
enum : std::uint16_t { DpEnum = 0, SearchEnum = 1, RecoverEnum = 2 };

// The sixteen variables at `at`; text ids from `text` on.
#define PROGRAMMER_VARIABLES(at, text)                                                                               \
    {                                                                                                                \
        {at + 0, ShortVariable, 0, Flag01, 0, 0, text + 0}, {at + 2, ShortVariable, 0, Flag01, 0, 0, text + 1},      \
            {at + 4, ShortVariable, 0, Wide, 0, 0, text + 2}, {at + 6, ShortVariable, 0, Wide, 0, 0, text + 3},      \
            {at + 8, ShortVariable, 0, Wide, 0, 0, text + 4}, {at + 10, ShortVariable, 0, Wide, 0, 0, text + 5},     \
            {at + 12, ShortVariable, 0, ProgramNumber, 0, 0, text + 6},                                              \
            {at + 14, ShortVariable, 0, Wide, 0, 0, text + 7}, {at + 16, ShortVariable, 0, Wide, 0, 0, text + 8},    \
            {at + 18, ShortVariable, 0, Wide, 0, 0, text + 9}, {at + 20, FloatVariable, 0, 0, 0, 0, text + 10},      \
            {at + 24, FloatVariable, 0, 0, 0, 0, text + 11}, {at + 28, FloatVariable, 0, 0, 0, 0, text + 12},        \
            {at + 32, FloatVariable, 0, 0, 0, 0, text + 13}, {at + 36, FloatVariable, 0, 0, 0, 0, text + 14},        \
            {at + 40, FloatVariable, 0, 0, 0, 0, text + 15},                                                         \
    }

// run, reset, end, track1..6, progno, segno, tpnet, tsnet, tprest, tsrest, sp, status.
#define PROGRAMMER_OUTPUTS(at, text)                                                                                 \
    {                                                                                                                \
        {at + 0, BoolOutput, text + 0}, {at + 1, BoolOutput, text + 1}, {at + 2, BoolOutput, text + 2},              \
            {at + 3, BoolOutput, text + 3}, {at + 4, BoolOutput, text + 4}, {at + 5, BoolOutput, text + 5},          \
            {at + 6, BoolOutput, text + 6}, {at + 7, BoolOutput, text + 7}, {at + 8, BoolOutput, text + 8},          \
            {at + 12, FloatOutput, text + 9}, {at + 16, FloatOutput, text + 10},                                     \
            {at + 20, FloatOutput, text + 11}, {at + 24, FloatOutput, text + 12},                                    \
            {at + 28, FloatOutput, text + 13}, {at + 32, FloatOutput, text + 14},                                    \
            {at + 36, FloatOutput, text + 15}, {at + 40, FloatOutput, text + 16},                                    \
    }

// Offsets count from the start of the instance, whose first 16 bytes are the header. Text ids run
// on from table to table: 1 to 9 belong to the enum items, PROG1 takes 10 to 48 and PROG2 starts
// at 49, so a row added in the middle shifts the ids after it.
constexpr BlockValueDescriptor prog1Parameters[] = {{16, EnumParameter, DpEnum, 0, 0, 0, 10},
                                                    {18, EnumParameter, SearchEnum, 0, 0, 0, 11}};
// With at = 20 the ten shorts fill bytes 20 to 39 and the six floats 40 to 63, which is why the
// first input lies at 64.
constexpr BlockValueDescriptor prog1Variables[] = PROGRAMMER_VARIABLES(20, 12);
constexpr BlockPinDescriptor prog1Inputs[] = {
    {64, BoolInput, 28}, {68, BoolInput, 29}, {72, FloatInput, 30}, {76, FloatInput, 31}};
// The nine flags take bytes 80 to 88. The floats start at 80 + 12 = 92, after three padding bytes,
// and the last one ends at 124, where the programmer's own state begins.
constexpr BlockPinDescriptor prog1Outputs[] = PROGRAMMER_OUTPUTS(80, 32);

// The sixth field picks the visibility function: 0 for the short at 22, 1 for the string at 24.
// The row at 20 alone carries BlockFlagOnChange, and onChange has a single entry to match.
constexpr BlockValueDescriptor prog2Parameters[] = {
    {16, EnumParameter, DpEnum, 0, 0, 0, 49},
    {18, EnumParameter, SearchEnum, 0, 0, 0, 50},
    {20, EnumParameter | BlockFlagOnChange, RecoverEnum, 0, 0, 0, 51},
    {22, ShortParameter | BlockFlagVisibility, 0, Flag01, 0, 0, 52},
    {24, StringParameter | BlockFlagVisibility, 0, 0, 0, 1, 53}};
constexpr BlockValueDescriptor prog2Variables[] = PROGRAMMER_VARIABLES(88, 54);
// The extra Bool input at 140 moves the pins behind it: counted from 0, the program number is pin
// 2 in PROG1 but pin 3 here. Code that goes by pin position cannot treat the two blocks alike.
constexpr BlockPinDescriptor prog2Inputs[] = {
    {132, BoolInput, 70}, {136, BoolInput, 71}, {140, BoolInput, 72}, {144, FloatInput, 73}, {148, FloatInput, 74}};
constexpr BlockPinDescriptor prog2Outputs[] = PROGRAMMER_OUTPUTS(152, 75);

constexpr BlockValueDescriptor dataParameters[] = {{16, ShortParameter, 0, DataProgram, 0, 0, 92},
                                                   {18, ShortParameter, 0, DataSegment, 0, 0, 93}};
constexpr BlockPinDescriptor dataInputs[] = {{24, BoolInput, 94}, {28, BoolInput, 95},  {32, BoolInput, 96},
                                             {36, BoolInput, 97}, {40, BoolInput, 98},  {44, BoolInput, 99},
                                             {48, FloatInput, 100}, {52, FloatInput, 101}};
// Six flags end at byte 61, and the first float waits until 64 to keep its 4-byte alignment.
constexpr BlockPinDescriptor dataOutputs[] = {{56, BoolOutput, 102}, {57, BoolOutput, 103}, {58, BoolOutput, 104},
                                              {59, BoolOutput, 105}, {60, BoolOutput, 106}, {61, BoolOutput, 107},
                                              {64, FloatOutput, 108}, {68, FloatOutput, 109}};

constexpr BlockValueDescriptor prog3Parameters[] = {
    {16, EnumParameter, DpEnum, 0, 0, 0, 110},
    {18, ShortParameter | BlockFlagVisibility, 0, Flag01, 0, 0, 111},
    {20, StringParameter | BlockFlagVisibility, 0, 0, 0, 1, 112}};
// 30 shorts from 84 (the seven commands (0, 1), isProgNo and progNo (0, 20)),
// then nine floats from 144; text ids 113..151.
#define V3(at, limit, text) {at, ShortVariable, 0, limit, 0, 0, text}
// The 0 in the limit field means the first entry of floatPairs, -99999 to 999999. It has nothing
// to do with Flag01, which is also 0 but counts in shortPairs.
#define F3(at, text) {at, FloatVariable, 0, 0, 0, 0, text}
constexpr BlockValueDescriptor prog3Variables[] = {
    V3(84, Flag01, 113), V3(86, Flag01, 114), V3(88, Flag01, 115), V3(90, Flag01, 116), V3(92, Flag01, 117),
    V3(94, Flag01, 118), V3(96, Flag01, 119), V3(98, Wide, 120), V3(100, Wide, 121), V3(102, Wide, 122),
    V3(104, Wide, 123), V3(106, Wide, 124), V3(108, Wide, 125), V3(110, Wide, 126), V3(112, Wide, 127),
    V3(114, Wide, 128), V3(116, Wide, 129), V3(118, Wide, 130), V3(120, ChannelProgram, 131),
    V3(122, ChannelProgram, 132), V3(124, Wide, 133), V3(126, Wide, 134), V3(128, Wide, 135), V3(130, Wide, 136),
    V3(132, Wide, 137), V3(134, Wide, 138), V3(136, Wide, 139), V3(138, Wide, 140), V3(140, Wide, 141),
    V3(142, Wide, 142), F3(144, 143), F3(148, 144), F3(152, 145), F3(156, 146), F3(160, 147), F3(164, 148),
    F3(168, 149), F3(172, 150), F3(176, 151)};
#undef V3
#undef F3
// The first seven follow the order of Prog3Command, so command n has its handle at 180 + 4n and
// its variable at 84 + 2n. CmdSearch is 4 and uses 196 and 92.
constexpr BlockPinDescriptor prog3Inputs[] = {
    {180, BoolInput, 152}, {184, BoolInput, 153}, {188, BoolInput, 154}, {192, BoolInput, 155},
    {196, BoolInput, 156}, {200, BoolInput, 157}, {204, BoolInput, 158}, {208, BoolInput, 159},
    {212, FloatInput, 160}, {216, FloatInput, 161}, {220, FloatInput, 162}, {224, FloatInput, 163},
    {228, FloatInput, 164}, {232, FloatInput, 165}};
constexpr BlockPinDescriptor prog3Outputs[] = {
    {236, BoolOutput, 166}, {237, BoolOutput, 167}, {238, BoolOutput, 168}, {239, BoolOutput, 169},
    {240, BoolOutput, 170}, {241, BoolOutput, 171}, {242, BoolOutput, 172}, {243, BoolOutput, 173},
    {244, BoolOutput, 174}, {245, BoolOutput, 175}, {246, BoolOutput, 176}, {247, BoolOutput, 177},
    {248, BoolOutput, 178}, {249, BoolOutput, 179}, {250, BoolOutput, 180}, {252, FloatOutput, 181},
    {256, FloatOutput, 182}, {260, FloatOutput, 183}, {264, FloatOutput, 184}, {268, FloatOutput, 185},
    {272, FloatOutput, 186}, {276, FloatOutput, 187}, {280, FloatOutput, 188}, {284, FloatOutput, 189},
    {288, FloatOutput, 190}};

#undef PROGRAMMER_VARIABLES
#undef PROGRAMMER_OUTPUTS

constexpr std::int16_t prog1Defaults[2] = {1, 0}; // Dp, Search
// Image of the PROG2 parameters as they lie from offset 16 of the instance, so the members must
// keep the order of the descriptors: recover is at 4 here and 20 there, rcvBuffer at 8 and 24. The
// rest of the string after its text is zero, as aggregate initialisation demands.
constexpr struct {
    std::int16_t dp, search, recover, reserve;
    char rcvBuffer[BlockStringSize];
} prog2Defaults = {1, 0, 0, 0, "DownLoad"};
// Four shorts and a 64-byte string. The same 72 closes the PROG2 entry in types as a plain number,
// so a change to the struct must reach both places.
static_assert(sizeof(prog2Defaults) == 72);
constexpr std::int16_t dataDefaults[2] = {1, 1}; // Progr, Segm
constexpr struct {
    std::int16_t dp, reserve;
    char rcvBuffer[BlockStringSize];
} prog3Defaults = {1, 0, "DownLoad"};
static_assert(sizeof(prog3Defaults) == 68);

// After the type number come the lengths of the four tables, then the instance size and the size
// of the defaults. The lengths are written by hand and must follow the arrays: PROG3 has 3
// parameters, 30 + 9 = 39 variables, 14 inputs and 15 + 10 = 25 outputs. The data block has no
// variables, hence nullptr with length 0.
const BlockTypeEntry types[] = {
    {prog1Init, prog1Cycle, prog1Request, prog1Parameters, prog1Variables, prog1Inputs, prog1Outputs, prog1Defaults,
     Prog1Type, 2, 16, 4, 17, sizeof(Prog1Instance), 4},
    {prog2Init, prog2Cycle, prog2Request, prog2Parameters, prog2Variables, prog2Inputs, prog2Outputs, &prog2Defaults,
     Prog2Type, 5, 16, 5, 17, sizeof(Prog2Instance), 72},
    {prog1DataInit, prog1DataCycle, prog1DataRequest, dataParameters, nullptr, dataInputs, dataOutputs, dataDefaults,
     Prog1DataType, 2, 0, 8, 8, sizeof(Prog1DataInstance), 4},
    {prog3Init, prog3Cycle, prog3Request, prog3Parameters, prog3Variables, prog3Inputs, prog3Outputs, &prog3Defaults,
     Prog3Type, 3, 39, 14, 25, sizeof(Prog3Instance), 68},
};

// Rows name a pair by its position: ProgramNumber is 2 and gives 0 to 32, ChannelProgram is 5 and
// gives 0 to 20. A new pair belongs at the end, so that the positions in use stay valid.
const BlockShortPair shortPairs[] = {{0, 1}, {-9999, 9999}, {0, 32}, {1, 20}, {0, 59}, {0, 20}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{-99999.0f, 999999.0f}};
const BlockOnChangeFunction onChange[] = {prog2RecoverChanged};
const BlockVisibilityFunction visibility[] = {hiddenAlways, hiddenAlways}; // Reserve, RcvBuffer (PROG2, PROG3)
const BlockLimitTable limits = {nullptr, onChange, visibility, shortPairs, longPairs, floatPairs, nullptr};

// 0 decimals, 1 search, 2 recovery; item text ids 1..9.
const std::uint16_t enumStarts[] = {0, 4, 6, 9};
// Items are value and text id. An enum runs from its start up to, but not including, the next
// start, which is why enumStarts has a fourth entry, 9. Search is enum 1: items 4 and 5, with
// values 0 and 1 and texts 5 and 6.
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 5}, {1, 6}, {0, 7}, {1, 8}, {2, 9}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// The tables have internal linkage through the unnamed namespace, so the macro that takes them has
// to stand in this same source file.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
