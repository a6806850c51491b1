// The library's tables: nineteen block types with their descriptors and
// default images, the enumerations and the limit table.

#include "blocksextra.h"
#include "extrafunctions.h"

#include <cstdio>
#include <cstring>

// Read by the block code through inputFloat, inputBool and services().
const char *blockArena = nullptr;
// Only the pointer is kept here, so the area itself has to outlive every block that uses it. In
// this file storeSystemAddress alone sets it, just as storeZeroAddress sets blockArena.
BlockSystemArea *blockSystemArea = nullptr;

namespace extra {

namespace {

// Shifts the number into its own bits of the flag word, so it can be combined with class and type
// by OR. The cast is needed because the shift is done in int.
constexpr std::uint16_t dec(int n) { return std::uint16_t(n << BlockFlagDecimalsShift); }

// Each of these ten constants joins one class with one storage type. The type has to match the
// field at the row's offset, since nothing in the tables checks the two against each other.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t TextParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t FloatVariable = BlockClassVariable | BlockTypeFloat;
// Used by one row only, TEST's row with text 290.
constexpr std::uint16_t Off = BlockFlagOffAllowed;
constexpr std::uint16_t ReadOnly = BlockFlagReadOnly;
// Changes what a row's limit number means: it then picks an entry of limitFunctions instead of a
// pair of bounds. LOGFILE's row 140 passes 0 and LOGFILE2's row 251 passes 1, the two entries of
// that list.
constexpr std::uint16_t LimitFunction = BlockFlagLimitFunction;
// Says that the row's onChange number counts. The flag is needed because 0 is a real entry,
// OnBlparaBlock, and is also the default that value() fills in for rows without a function.
constexpr std::uint16_t Changed = BlockFlagOnChange;
// Says that the row's visibility number counts, for the same reason as with Changed: 0 is both the
// default and a real entry, HideBrightness.
constexpr std::uint16_t Hidden = BlockFlagVisibility;

// Enumerations, in the ASCII order of their names.
enum Enumeration : std::uint16_t {
    // The numbers are positions in enumStarts, so a new name has to be inserted at the same place
    // here, in enumStarts and in enumValues. EnumerationCount stays last, because it sizes
    // enumStarts.
    CsvDestination, DigitalState, Isokorr, LogFilterAnalog, LogModeEnd, NetMode, PassMode, QuelleDichte,
    Restart, Tankform, TestCfunc, TestWfunc, TimeMode, TimeZone, TrendSample, TrendUnit, Kalibrierung,
    Para, Puffer1, Puffer2, Puffersatz, PunktKali, TempSys, EnumerationCount
};

// On-change functions.
enum OnChange : std::uint16_t {
    // The order has to match onChangeFunctions entry by entry. For example OnTankDensitySource is
    // 4, and entry 4 there is tankDensitySourceChanged.
    OnBlparaBlock, OnLogfile2Destination, OnTankGeometry, OnBlparaDelay, OnTankDensitySource, OnSystemNetwork,
    OnSystemRestart
};

// Short pairs 0..7 and float pairs 0..15 by what they span.
enum ShortPair : std::uint16_t { S0, S0To32000, S0To1, S9999, S0To1999, S2250, S0To1000, SFull };
// Positions in floatPairs. FDelay is 6 and so means 0 to 10; FPoints is 15 and so means 2 to 32.
// Moving a name without its pair still compiles but gives rows the wrong bounds.
enum FloatPair : std::uint16_t {
    F0, FConst, FSetpoint, FWide, FOutput, FBrightness, FDelay, FMemSize, FPositive, FTemperature, FUnit,
    FTime, FIsoVoltage, FMotor, FPh, FPoints
};

// Takes its arguments in a different order from the descriptor's members: limit comes before
// enumeration here and after it in the struct, and textId moves to the end. Enumeration rows
// therefore pass an explicit 0 as limit. The offset counts from the start of the instance, header
// included.
constexpr BlockValueDescriptor value(std::uint16_t offset, std::uint16_t flags, std::uint16_t textId,
                                     std::uint16_t limit = 0, std::uint16_t enumeration = 0,
                                     std::uint16_t onChange = 0, std::uint16_t visibility = 0)
{
    return {offset, flags, enumeration, limit, onChange, visibility, textId};
}

// Default images leave out the header, so the pointer starts just behind it, while descriptor
// offsets still count from the header's first byte. The instance must have static storage, because
// the type table keeps the pointer for the whole run.
template <typename T>
const void *image(const T &instance)
{
    return reinterpret_cast<const char *>(&instance) + BlockHeaderSize;
}

// Cuts a longer text to BlockStringSize - 1 characters and always ends it with a zero. Passing the
// text through "%s" keeps a percent sign in it from being taken as a format.
void setText(char *field, const char *text) { std::snprintf(field, BlockStringSize, "%s", text); }

// ---- TREND (99) ----

const BlockValueDescriptor trendParameters[] = {
    value(16, EnumParameter, 71, 0, TrendSample),
    value(20, FloatParameter | dec(2), 72, FConst),
    value(24, FloatParameter | dec(2), 73, FConst),
    value(28, TextParameter, 74),
    value(92, TextParameter, 75),
    value(156, TextParameter, 76),
    value(220, TextParameter, 77),
};
// Inputs take four bytes each, even Boolean ones, which is why the Boolean at 288 is followed by
// the next input at 292. Boolean outputs take a single byte.
const BlockPinDescriptor trendInputs[] = {
    {288, BoolInput, 78}, {292, FloatInput, 79}, {296, FloatInput, 80}, {300, FloatInput, 81}, {304, FloatInput, 82}};
// The braces zero everything first, so the four texts start empty and only values other than zero
// are set. The sample value 1 is an enumeration value, not a position: in TrendSample it is the
// second item, after 0.
const TrendInstance trendImage = [] {
    TrendInstance i{};
    i.sample = 1;
    i.x100 = 100.0f;
    return i;
}();

// ---- STATUS (125) ----

const BlockPinDescriptor statusInputs[] = {{20, BoolInput, 83}, {24, BoolInput, 84}};
// The four Booleans fill the bytes 28 to 31, which puts the first float at 32 without a gap. A
// fifth Boolean would push the floats to 36, as each needs an offset divisible by four.
const BlockPinDescriptor statusOutputs[] = {
    {28, BoolOutput, 85},  {29, BoolOutput, 86},  {30, BoolOutput, 87},  {31, BoolOutput, 88},  {32, FloatOutput, 89},
    {36, FloatOutput, 90}, {40, FloatOutput, 91}, {44, FloatOutput, 92}, {48, FloatOutput, 93}, {52, FloatOutput, 94}};

// ---- CONST (126) ----

#define CONST_PARAMETER(i) value(16 + 4 * (i), FloatParameter | dec(3), 95 + (i), FConst)
// Row 15 lies at 16 + 60 = 76 with text 110. The texts 111 and 112 belong to the Boolean outputs,
// so the float outputs begin at 113.
const BlockValueDescriptor constParameters[] = {
    CONST_PARAMETER(0),  CONST_PARAMETER(1),  CONST_PARAMETER(2),  CONST_PARAMETER(3),
    CONST_PARAMETER(4),  CONST_PARAMETER(5),  CONST_PARAMETER(6),  CONST_PARAMETER(7),
    CONST_PARAMETER(8),  CONST_PARAMETER(9),  CONST_PARAMETER(10), CONST_PARAMETER(11),
    CONST_PARAMETER(12), CONST_PARAMETER(13), CONST_PARAMETER(14), CONST_PARAMETER(15)};
// Output i has offset 88 + 4i and text 113 + i; the last one, 15, ends up at 148 with text 128.
#define CONST_OUTPUT(i) {std::uint16_t(88 + 4 * (i)), FloatOutput, std::uint16_t(113 + (i))}
const BlockPinDescriptor constOutputs[] = {
    {84, BoolOutput, 111}, {85, BoolOutput, 112},
    CONST_OUTPUT(0),  CONST_OUTPUT(1),  CONST_OUTPUT(2),  CONST_OUTPUT(3),  CONST_OUTPUT(4),  CONST_OUTPUT(5),
    CONST_OUTPUT(6),  CONST_OUTPUT(7),  CONST_OUTPUT(8),  CONST_OUTPUT(9),  CONST_OUTPUT(10), CONST_OUTPUT(11),
    CONST_OUTPUT(12), CONST_OUTPUT(13), CONST_OUTPUT(14), CONST_OUTPUT(15)};
// All defaults are zero, yet the image is still supplied. Types with parameters have one in the
// type table; only STATUS, LANG and CALLPG, which have none, pass a null pointer.
const ConstInstance constImage{};

// ---- PASSH (127) ----

const BlockValueDescriptor passhParameters[] = {value(16, EnumParameter, 129, 0, PassMode)};
const BlockPinDescriptor passhInputs[] = {{20, FloatInput, 130}};
const BlockPinDescriptor passhOutputs[] = {{24, FloatOutput, 131}};
const PasshInstance passhImage{};

// ---- BLPARA (129) ----

const BlockValueDescriptor blparaParameters[] = {
    value(16, ShortParameter | Changed, 132, S0To32000, 0, OnBlparaBlock),
    value(18, ShortParameter, 133, S0To1999),
    value(20, FloatParameter | Changed, 134, FDelay, 0, OnBlparaDelay),
};
const BlockPinDescriptor blparaInputs[] = {{28, BoolInput, 135}, {32, FloatInput, 136}};
const BlockPinDescriptor blparaOutputs[] = {{36, BoolOutput, 137}, {40, FloatOutput, 138}};
// The delay of 1 lies inside its FDelay range of 0 to 10. The two short parameters stay 0, the
// lower bound of their ranges.
const BlparaInstance blparaImage = [] {
    BlparaInstance i{};
    i.delay = 1.0f;
    return i;
}();

// ---- LOGFILE (131) ----

const BlockValueDescriptor logfileParameters[] = {
    value(16, EnumParameter, 139, 0, LogModeEnd),
    value(20, FloatParameter | dec(1) | LimitFunction, 140, 0),
    value(24, FloatParameter, 141, FMemSize),
    value(28, TextParameter, 142),
    value(92, TextParameter, 143),
};
const BlockValueDescriptor logfileVariables[] = {value(156, ShortVariable, 144, S0To1)};
const BlockPinDescriptor logfileInputs[] = {{160, BoolInput, 145}, {164, BoolInput, 146}, {168, BoolInput, 147}};
// Byte 175 is skipped: the three Booleans end at 174 and the float needs an offset divisible by
// four.
const BlockPinDescriptor logfileOutputs[] = {
    {172, BoolOutput, 148}, {173, BoolOutput, 149}, {174, BoolOutput, 150}, {176, FloatOutput, 151}};
// A memSize of zero would fall below FMemSize, which starts at 40, so it needs a default of its
// own. The mode stays 0, which is a valid item of LogModeEnd.
const LogfileInstance logfileImage = [] {
    LogfileInstance i{};
    i.sample = 1.0f;
    i.memSize = 300.0f;
    setText(i.fileName, "LogFile");
    setText(i.comment, "Kommentar:---");
    return i;
}();

// ---- LOGDATA (132), ALOGDATA (133), DLOGDATA (134) ----

#define FILTER(first, i) value(16 + 2 * (i), EnumParameter, (first) + (i), 0, LogFilterAnalog)
// The offsets are fixed at 16 to 30, two bytes apart, so this only fits types whose eight filters
// come straight after the header, as in LOGDATA and ALOGDATA.
#define FILTERS(first)                                                                                             \
    FILTER(first, 0), FILTER(first, 1), FILTER(first, 2), FILTER(first, 3), FILTER(first, 4), FILTER(first, 5),    \
        FILTER(first, 6), FILTER(first, 7)
// The step of 64 is the size of one text field and has to stay equal to BlockStringSize. NAME(32,
// 162, 7) gives offset 480 and text 169.
#define NAME(offset, first, i) value((offset) + 64 * (i), TextParameter, (first) + (i))
#define NAMES(offset, first)                                                                                       \
    NAME(offset, first, 0), NAME(offset, first, 1), NAME(offset, first, 2), NAME(offset, first, 3),                \
        NAME(offset, first, 4), NAME(offset, first, 5), NAME(offset, first, 6), NAME(offset, first, 7)
// The step of four suits inputs and float outputs. Boolean outputs lie one byte apart and have to
// be written out singly.
#define PIN(offset, flags, first, i) {std::uint16_t((offset) + 4 * (i)), (flags), std::uint16_t((first) + (i))}
#define PINS(offset, flags, first)                                                                                 \
    PIN(offset, flags, first, 0), PIN(offset, flags, first, 1), PIN(offset, flags, first, 2),                      \
        PIN(offset, flags, first, 3), PIN(offset, flags, first, 4), PIN(offset, flags, first, 5),                  \
        PIN(offset, flags, first, 6), PIN(offset, flags, first, 7)

// Three groups of eight make the 24 rows asserted below. The first names fill 32 to 543, so the
// second group starts at 544. The text numbers 161 and 170 between the groups are not used here.
const BlockValueDescriptor logdataParameters[] = {FILTERS(153), NAMES(32, 162), NAMES(544, 171)};
const BlockPinDescriptor logdataInputs[] = {PINS(1060, BoolInput, 179), {1092, FloatInput, 187},
                                            PINS(1096, FloatInput, 188)};
const BlockPinDescriptor logdataOutputs[] = {{1128, FloatOutput, 196}};

const BlockValueDescriptor alogdataParameters[] = {FILTERS(198), NAMES(32, 207)};
const BlockPinDescriptor alogdataInputs[] = {{548, FloatInput, 215}, PINS(552, FloatInput, 216)};
const BlockPinDescriptor alogdataOutputs[] = {{584, FloatOutput, 224}};

// There are no filters in this type, so the names start at 16, directly behind the header, instead
// of at 32.
const BlockValueDescriptor dlogdataParameters[] = {NAMES(16, 225)};
const BlockPinDescriptor dlogdataInputs[] = {PINS(532, BoolInput, 233), {564, FloatInput, 241}};
const BlockPinDescriptor dlogdataOutputs[] = {{568, FloatOutput, 242}};

// Writes exactly eight entries, so the array passed in must have at least that many. Numbering
// starts at 1: the prefix "Name_d" gives Name_d1 to Name_d8.
void setNames(char (*names)[BlockStringSize], const char *prefix)
{
    for (int k = 0; k < 8; ++k)
        std::snprintf(names[k], BlockStringSize, "%s%d", prefix, k + 1);
}

// The filters are left at 0, the first item of LogFilterAnalog, so only the sixteen names need
// filling.
const LogdataInstance logdataImage = [] {
    LogdataInstance i{};
    setNames(i.digitalName, "Name_d");
    setNames(i.analogName, "Name_X");
    return i;
}();
const AlogdataInstance alogdataImage = [] {
    AlogdataInstance i{};
    setNames(i.analogName, "Name_X");
    return i;
}();
const DlogdataInstance dlogdataImage = [] {
    DlogdataInstance i{};
    setNames(i.digitalName, "Name_d");
    return i;
}();

// ---- ACONST (135), DCONST (136), LANG (137) ----

const BlockValueDescriptor aconstParameters[] = {value(16, FloatParameter | dec(3), 243, FConst)};
const BlockPinDescriptor aconstOutputs[] = {{24, FloatOutput, 244}};
const AconstInstance aconstImage{};

const BlockValueDescriptor dconstParameters[] = {value(16, EnumParameter, 245, 0, DigitalState)};
const BlockPinDescriptor dconstOutputs[] = {{20, BoolOutput, 246}};
// DigitalState allows 0 and 1; the default chosen is 1, so the image cannot be left all zero as
// for ACONST.
const DconstInstance dconstImage = [] {
    DconstInstance i{};
    i.z1 = 1;
    return i;
}();

const BlockPinDescriptor langInputs[] = {{20, FloatInput, 247}};
const BlockPinDescriptor langOutputs[] = {{24, FloatOutput, 248}};

// ---- LOGFILE2 (138) ----

const BlockValueDescriptor logfile2Parameters[] = {
    value(16, EnumParameter, 249, 0, LogModeEnd),
    value(18, EnumParameter | Changed, 250, 0, CsvDestination, OnLogfile2Destination),
    value(20, FloatParameter | dec(1) | LimitFunction, 251, 1),
    value(24, FloatParameter, 252, FMemSize),
    value(28, TextParameter, 253),
    value(92, TextParameter, 254),
};
// The three shorts end at 162, and the first float waits until 164 to be aligned. All seven rows
// are limited to 0 to 1, the shorts through S0To1 and the floats through FUnit.
const BlockValueDescriptor logfile2Variables[] = {
    value(156, ShortVariable, 255, S0To1),  value(158, ShortVariable, 256, S0To1),
    value(160, ShortVariable, 257, S0To1),  value(164, FloatVariable, 258, FUnit),
    value(168, FloatVariable, 259, FUnit), value(172, FloatVariable, 260, FUnit),
    value(176, FloatVariable, 261, FUnit),
};
const BlockPinDescriptor logfile2Inputs[] = {{180, BoolInput, 262}, {184, BoolInput, 263}, {188, BoolInput, 264}};
// Six Booleans take 192 to 197; 198 and 199 are skipped so that the floats start on a multiple of
// four.
const BlockPinDescriptor logfile2Outputs[] = {{192, BoolOutput, 265}, {193, BoolOutput, 266}, {194, BoolOutput, 267},
                                              {195, BoolOutput, 268}, {196, BoolOutput, 269}, {197, BoolOutput, 270},
                                              {200, FloatOutput, 271}, {204, FloatOutput, 272}};
// Same defaults as LOGFILE. The additional destination row stays 0, which is a valid item of
// CsvDestination.
const Logfile2Instance logfile2Image = [] {
    Logfile2Instance i{};
    i.sample = 1.0f;
    i.memSize = 300.0f;
    setText(i.fileName, "LogFile");
    setText(i.comment, "Kommentar:---");
    return i;
}();

// ---- CALLPG (139) ----

const BlockPinDescriptor callpgInputs[] = {{20, BoolInput, 273}, {24, FloatInput, 274}};
const BlockPinDescriptor callpgOutputs[] = {{28, FloatOutput, 275}};

// ---- TEST (800) ----

const BlockValueDescriptor testParameters[] = {
    value(16, EnumParameter, 276, 0, TestCfunc),
    value(20, FloatParameter | dec(1), 277, FOutput),
    value(24, FloatParameter | dec(1), 278, FOutput),
    value(28, FloatParameter | dec(1), 279, FOutput),
    value(32, FloatParameter, 280, FTime),
    value(36, FloatParameter, 281, FTime),
    value(40, FloatParameter, 282, FTime),
    value(44, FloatParameter, 283, FTime),
    value(48, FloatParameter, 284, FTime),
    value(52, FloatParameter, 285, FTime),
    value(56, FloatParameter | dec(1), 286, FMotor),
    value(60, EnumParameter, 287, 0, TestWfunc),
    value(64, FloatParameter | dec(1), 288, FSetpoint),
    value(68, FloatParameter | dec(1), 289, FSetpoint),
    value(72, FloatParameter | dec(1) | Off, 290, FSetpoint),
    value(76, FloatParameter | dec(1), 291, FSetpoint),
    value(80, FloatParameter | dec(1), 292, FSetpoint),
    value(84, FloatParameter | dec(1), 293, FSetpoint),
};
// These rows cover xeff, weff and ypid territory only as variables, so their twelve bytes are not
// part of the 68 given as parameter size in the type table.
const BlockValueDescriptor testVariables[] = {
    value(88, FloatVariable | dec(1), 294, FSetpoint),
    value(92, FloatVariable | dec(1), 295, FSetpoint),
    value(96, FloatVariable | dec(1), 296, FOutput),
};
const BlockPinDescriptor testInputs[] = {
    {100, BoolInput, 297},  {104, BoolInput, 298},  {108, BoolInput, 299},  {112, BoolInput, 300},
    {116, FloatInput, 301}, {120, FloatInput, 302}, {124, FloatInput, 303}, {128, FloatInput, 304},
    {132, FloatInput, 305}, {136, FloatInput, 306}};
const BlockPinDescriptor testOutputs[] = {
    {140, BoolOutput, 307},  {141, BoolOutput, 308},  {142, BoolOutput, 309},  {143, BoolOutput, 310},
    {144, BoolOutput, 311},  {148, FloatOutput, 312}, {152, FloatOutput, 313}, {156, FloatOutput, 314},
    {160, FloatOutput, 315}, {164, FloatOutput, 316}, {168, FloatOutput, 317}, {172, FloatOutput, 318}};
// The ranges FTime and FMotor begin at 1, as do the items of TestCfunc and TestWfunc, so zero
// would be out of range for those rows and defaults have to be set. The type's init and cycle
// entries are both noFunction.
const TestInstance testImage = [] {
    TestInstance i{};
    i.cfunc = 3;
    i.ymax = 100.0f;
    i.xp1 = i.xp2 = 100.0f;
    i.ti1 = i.ti2 = i.td1 = i.td2 = 180.0f;
    i.tm = 60.0f;
    i.wfunc = 1;
    i.wmax = 1200.0f;
    i.w2 = 100.0f;
    i.xeff = 238.4f;
    i.weff = 240.0f;
    i.ypid = 45.3f;
    return i;
}();

// ---- SYSTEM (899) ----

enum SystemVisibility : std::uint16_t { HideBrightness, HideZone, HideSetting, HideDateTime, HideAddr0, HideAddr1 };

// Rows that appear and vanish together share one visibility number: the date and time texts use
// HideDateTime, and each address and mask pair uses HideAddr0 or HideAddr1. Text rows fill the
// decimals bits as well, with 1, 2 or 3, so those bits must not be dropped as meaningless for a
// text.
const BlockValueDescriptor systemParameters[] = {
    value(16, FloatParameter | Hidden, 320, FBrightness, 0, 0, HideBrightness),
    value(20, EnumParameter | Hidden, 322, 0, TimeZone, 0, HideZone),
    value(22, EnumParameter | Hidden, 323, 0, TimeMode, 0, HideSetting),
    value(24, TextParameter | dec(2) | Hidden, 324, 0, 0, 0, HideDateTime),
    value(88, TextParameter | dec(3) | Hidden, 325, 0, 0, 0, HideDateTime),
    value(152, EnumParameter | Changed, 327, 0, NetMode, OnSystemNetwork),
    value(154, TextParameter | dec(1) | Changed | Hidden, 328, 0, 0, OnSystemNetwork, HideAddr0),
    value(218, TextParameter | dec(1) | Changed | Hidden, 329, 0, 0, OnSystemNetwork, HideAddr0),
    value(282, EnumParameter | Changed, 330, 0, NetMode, OnSystemNetwork),
    value(284, TextParameter | dec(1) | Changed | Hidden, 331, 0, 0, OnSystemNetwork, HideAddr1),
    value(348, TextParameter | dec(1) | Changed | Hidden, 332, 0, 0, OnSystemNetwork, HideAddr1),
    value(412, EnumParameter | Changed, 333, 0, Restart, OnSystemRestart),
};
// Brightness and zone cannot stay zero: FBrightness runs from 1 to 100, and TimeZone has the
// single item 1. Both network modes stay 0, a valid item of NetMode.
const SystemInstance systemImage = [] {
    SystemInstance i{};
    i.brightness = 100.0f;
    i.zone = 1;
    setText(i.date, "01.01.2014");
    setText(i.time, "00:00:00");
    setText(i.addr0, "192.168.1.21");
    setText(i.mask0, "255.255.255.0");
    setText(i.addr1, "192.168.1.22");
    setText(i.mask1, "255.255.255.0");
    return i;
}();

// ---- TANK (4712) ----

constexpr std::uint16_t TankDimension = FloatParameter | Changed | Hidden;
// One point is two floats, so it takes eight bytes, two texts and two visibility numbers, counted
// from k = 1. Point 1 lies at 56 and 60 with texts 348 and 349; point 32 lies at 304 and 308 with
// texts 410 and 411. tankGeometryChanged keeps one hiddenPoints bit per point: a refNumber of 5
// gives the mask 0xffffffe0, which marks points 6 to 32.
#define TANK_POINT(k)                                                                                              \
    value(56 + 8 * ((k) - 1), TankDimension, 348 + 2 * ((k) - 1), FPositive, 0, OnTankGeometry,                  \
          TankVisibility + 8 + 2 * ((k) - 1)),                                                                     \
        value(60 + 8 * ((k) - 1), TankDimension, 349 + 2 * ((k) - 1), FPositive, 0, OnTankGeometry,               \
              TankVisibility + 9 + 2 * ((k) - 1))
// A changed dimension runs tankGeometryChanged, which copies the parameters and renews the hide
// flags; zone heights and maxVolume are computed in tankInit. The density source has a function of
// its own that only renews the density's hide flag. Eight fixed rows and 64 point rows use
// visibility numbers, TankVisibility + 0 to + 71 without a gap, so a row put in between shifts all
// later ones.
const BlockValueDescriptor tankParameters[] = {
    value(16, EnumParameter | Changed, 335, 0, Tankform, OnTankGeometry),
    value(20, TankDimension, 336, FPositive, 0, OnTankGeometry, TankVisibility + 0),
    value(24, TankDimension, 337, FPositive, 0, OnTankGeometry, TankVisibility + 1),
    value(28, TankDimension, 338, FPositive, 0, OnTankGeometry, TankVisibility + 2),
    value(32, TankDimension, 339, FPositive, 0, OnTankGeometry, TankVisibility + 3),
    value(36, TankDimension, 340, FPositive, 0, OnTankGeometry, TankVisibility + 4),
    value(40, EnumParameter | Changed, 341, 0, QuelleDichte, OnTankDensitySource),
    value(44, TankDimension, 342, FPositive, 0, OnTankGeometry, TankVisibility + 5),
    value(48, TankDimension, 346, FPoints, 0, OnTankGeometry, TankVisibility + 6),
    value(52, FloatParameter | Hidden, 347, FWide, 0, 0, TankVisibility + 7),
    TANK_POINT(1),  TANK_POINT(2),  TANK_POINT(3),  TANK_POINT(4),  TANK_POINT(5),  TANK_POINT(6),
    TANK_POINT(7),  TANK_POINT(8),  TANK_POINT(9),  TANK_POINT(10), TANK_POINT(11), TANK_POINT(12),
    TANK_POINT(13), TANK_POINT(14), TANK_POINT(15), TANK_POINT(16), TANK_POINT(17), TANK_POINT(18),
    TANK_POINT(19), TANK_POINT(20), TANK_POINT(21), TANK_POINT(22), TANK_POINT(23), TANK_POINT(24),
    TANK_POINT(25), TANK_POINT(26), TANK_POINT(27), TANK_POINT(28), TANK_POINT(29), TANK_POINT(30),
    TANK_POINT(31), TANK_POINT(32),
};
// The offset 312 follows directly on the last point, whose second float starts at 308.
const BlockValueDescriptor tankVariables[] = {value(312, FloatVariable, 412, FWide)};
const BlockPinDescriptor tankInputs[] = {{316, FloatInput, 413}, {320, FloatInput, 414}};
// One Boolean and four floats, the same set tankCycle writes on each call: valid, two volumes and
// two weights. It clears valid while any status bit is set, and also when a weight is not finite,
// in which case both weights become 0.
const BlockPinDescriptor tankOutputs[] = {
    {324, BoolOutput, 415}, {328, FloatOutput, 416}, {332, FloatOutput, 417}, {336, FloatOutput, 418},
    {340, FloatOutput, 419}};
// The shape stays 0, the user table, whose 32 points are all zero. tableVolume then gives 0 for
// any level, until points are entered. The 32 is the upper bound of FPoints and the most that
// pointCount lets through.
const TankInstance tankImage = [] {
    TankInstance i{};
    i.refNumber = 32.0f;
    return i;
}();

// ---- QM71_1 (4713) ----

constexpr std::uint16_t StoredFloat = FloatParameter | ReadOnly;
// Stored values are still parameters: they count in the list and in the parameter size of the type
// table, and ReadOnly is the only difference from an ordinary row.
constexpr std::uint16_t StoredShort = ShortParameter | ReadOnly;
const BlockValueDescriptor phParameters[] = {
    value(16, EnumParameter | Hidden, 421, 0, TempSys, 0, PhVisibility + 0),
    value(20, FloatParameter | Hidden, 422, FTemperature, 0, 0, PhVisibility + 1),
    value(24, EnumParameter, 423, 0, Para),
    value(26, EnumParameter | Hidden, 424, 0, Puffersatz, 0, PhVisibility + 2),
    value(28, EnumParameter | Hidden, 425, 0, PunktKali, 0, PhVisibility + 3),
    value(30, EnumParameter | Hidden, 426, 0, Puffer1, 0, PhVisibility + 4),
    value(32, EnumParameter | Hidden, 427, 0, Puffer2, 0, PhVisibility + 5),
    value(34, EnumParameter | Hidden, 428, 0, Isokorr, 0, PhVisibility + 6),
    value(36, FloatParameter | Hidden, 429, FIsoVoltage, 0, 0, PhVisibility + 7),
    value(40, FloatParameter | Hidden, 430, FPh, 0, 0, PhVisibility + 8),
    value(44, ShortParameter, 431, S0To1000),
    value(48, StoredFloat, 433, FWide),
    value(52, StoredFloat, 434, FWide),
    value(56, StoredFloat, 435, FWide),
    value(60, StoredFloat, 436, FWide),
    value(64, StoredFloat, 437, FWide),
    value(68, StoredFloat, 438, FWide),
    value(72, StoredFloat, 439, FWide),
    value(76, StoredFloat, 440, FWide),
    value(80, StoredShort, 441, S9999),
    value(82, StoredShort, 442, S9999),
    value(84, StoredShort | dec(2), 443, SFull),
};
// Shorts stand two bytes apart and floats four. Where a single short precedes a float, two bytes
// are skipped, as from 132 to 136.
const BlockValueDescriptor phVariables[] = {
    value(88, ShortVariable, 444, S9999),   value(90, ShortVariable, 445, S9999),
    value(92, ShortVariable, 446, S9999),   value(94, ShortVariable, 447, S9999),
    value(96, ShortVariable, 448, S9999),   value(98, ShortVariable, 449, S9999),
    value(100, ShortVariable, 450, S9999),  value(102, ShortVariable, 451, S9999),
    value(104, ShortVariable, 452, S9999),  value(106, ShortVariable, 453, S9999),
    value(108, FloatVariable, 454, FWide),  value(112, FloatVariable, 455, FWide),
    value(116, FloatVariable, 456, FWide),  value(120, FloatVariable, 457, FWide),
    value(124, FloatVariable, 458, FWide),  value(128, FloatVariable, 459, FWide),
    value(132, ShortVariable, 460, S9999),  value(136, FloatVariable, 461, FWide),
    value(140, ShortVariable, 462, S9999),
};
const BlockPinDescriptor phInputs[] = {{144, FloatInput, 463}, {148, FloatInput, 464}};
// Three Booleans at 152 to 154, one skipped byte, then eleven floats from 156 to 196.
const BlockPinDescriptor phOutputs[] = {
    {152, BoolOutput, 465},  {153, BoolOutput, 466},  {154, BoolOutput, 467},  {156, FloatOutput, 468},
    {160, FloatOutput, 469}, {164, FloatOutput, 470}, {168, FloatOutput, 471}, {172, FloatOutput, 472},
    {176, FloatOutput, 473}, {180, FloatOutput, 474}, {184, FloatOutput, 475}, {188, FloatOutput, 476},
    {192, FloatOutput, 477}, {196, FloatOutput, 478}};
// All seven enumerations used by this type start at 1, so a zero would select no item and each
// needs a default. The values are enumeration values: calType 2 is the second item of PunktKali.
const Qm71Instance phImage = [] {
    Qm71Instance i{};
    i.tempInp = 1;
    i.tempManPar = 25.0f;
    i.calFunc = 1;
    i.bufferSet = 1;
    i.calType = 2;
    i.buffer1Nom = 1;
    i.buffer2Nom = 2;
    i.isoCorr = 1;
    return i;
}();

// ---- QM71_2 (4714) ----

const BlockValueDescriptor redoxParameters[] = {
    value(16, EnumParameter, 480, 0, Kalibrierung),
    value(18, ShortParameter | Hidden, 481, S2250, 0, 0, RedoxVisibility),
    value(20, StoredShort, 483, S9999),
    value(24, StoredFloat, 484, FWide),
    value(28, StoredShort, 485, S9999),
    value(32, StoredFloat, 486, FWide),
    value(36, StoredShort, 487, S9999),
};
const BlockValueDescriptor redoxVariables[] = {
    value(40, ShortVariable, 488, S9999), value(42, ShortVariable, 489, S9999),
    value(44, FloatVariable, 490, FWide), value(48, ShortVariable, 491, S9999)};
const BlockPinDescriptor redoxInputs[] = {{52, FloatInput, 492}};
const BlockPinDescriptor redoxOutputs[] = {{56, FloatOutput, 493}};
// Kalibrierung has the items 1 and 2 but no 0, so this one default cannot be left out.
const Qm72Instance redoxImage = [] {
    Qm72Instance i{};
    i.calib = 1;
    return i;
}();

// ---- the type table ----

template <typename T, std::size_t N>
constexpr std::uint16_t count(const T (&)[N])
{
    // N comes from the array's type, so passing a pointer or NONE does not compile; entries
    // without a list write 0 instead. The cast has ample room, as the longest list has 74 rows.
    return std::uint16_t(N);
}

#define NONE nullptr
// Each entry gives init, cycle and request functions, the four lists, the default image, the type
// number, the four counts in list order and the instance size. The last number is the sum of the
// parameter sizes without padding, kept by hand: BLPARA has 2 + 2 + 4 = 8, LOGFILE 2 + 4 + 4 + 2 *
// 64 = 138. It has to change with every added or removed parameter. The log types have no cycle
// function and work through their request function.
const BlockTypeEntry typeTable[] = {
    {trendInit, trendCycle, noRequest, trendParameters, NONE, trendInputs, NONE, image(trendImage), 99,
     count(trendParameters), 0, count(trendInputs), 0, sizeof(TrendInstance), 266},
    {statusInit, statusCycle, noRequest, NONE, NONE, statusInputs, statusOutputs, NONE, 125, 0, 0,
     count(statusInputs), count(statusOutputs), sizeof(StatusInstance), 0},
    {noFunction, constCycle, noRequest, constParameters, NONE, NONE, constOutputs, image(constImage), 126,
     count(constParameters), 0, 0, count(constOutputs), sizeof(ConstInstance), 64},
    {passhInit, passhCycle, noRequest, passhParameters, NONE, passhInputs, passhOutputs, image(passhImage), 127, 1,
     0, 1, 1, sizeof(PasshInstance), 2},
    {blparaInit, blparaCycle, noRequest, blparaParameters, NONE, blparaInputs, blparaOutputs, image(blparaImage), 129,
     count(blparaParameters), 0, count(blparaInputs), count(blparaOutputs), sizeof(BlparaInstance), 8},
    {logfileInit, noFunction, logfileRequest, logfileParameters, logfileVariables, logfileInputs, logfileOutputs,
     image(logfileImage), 131, count(logfileParameters), count(logfileVariables), count(logfileInputs),
     count(logfileOutputs), sizeof(LogfileInstance), 138},
    {logdataInit, noFunction, logdataRequest, logdataParameters, NONE, logdataInputs, logdataOutputs, image(logdataImage),
     132, count(logdataParameters), 0, count(logdataInputs), count(logdataOutputs), sizeof(LogdataInstance), 1040},
    {alogdataInit, noFunction, alogdataRequest, alogdataParameters, NONE, alogdataInputs, alogdataOutputs,
     image(alogdataImage), 133, count(alogdataParameters), 0, count(alogdataInputs), count(alogdataOutputs),
     sizeof(AlogdataInstance), 528},
    {dlogdataInit, noFunction, dlogdataRequest, dlogdataParameters, NONE, dlogdataInputs, dlogdataOutputs,
     image(dlogdataImage), 134, count(dlogdataParameters), 0, count(dlogdataInputs), count(dlogdataOutputs),
     sizeof(DlogdataInstance), 512},
    {noFunction, aconstCycle, noRequest, aconstParameters, NONE, NONE, aconstOutputs, image(aconstImage), 135, 1, 0, 0,
     1, sizeof(AconstInstance), 4},
    {noFunction, dconstCycle, noRequest, dconstParameters, NONE, NONE, dconstOutputs, image(dconstImage), 136, 1, 0, 0,
     1, sizeof(DconstInstance), 2},
    {langInit, langCycle, noRequest, NONE, NONE, langInputs, langOutputs, NONE, 137, 0, 0, 1, 1, sizeof(LangInstance),
     0},
    {logfile2Init, noFunction, logfile2Request, logfile2Parameters, logfile2Variables, logfile2Inputs, logfile2Outputs,
     image(logfile2Image), 138, count(logfile2Parameters), count(logfile2Variables), count(logfile2Inputs),
     count(logfile2Outputs), sizeof(Logfile2Instance), 140},
    {noFunction, callpgCycle, noRequest, NONE, NONE, callpgInputs, callpgOutputs, NONE, 139, 0, 0,
     count(callpgInputs), count(callpgOutputs), sizeof(CallpgInstance), 0},
    {noFunction, noFunction, noRequest, testParameters, testVariables, testInputs, testOutputs, image(testImage), 800,
     count(testParameters), count(testVariables), count(testInputs), count(testOutputs), sizeof(TestInstance), 68},
    {systemInit, systemCycle, systemRequest, systemParameters, NONE, NONE, NONE, image(systemImage), 899,
     count(systemParameters), 0, 0, 0, sizeof(SystemInstance), 398},
    {tankInit, tankCycle, noRequest, tankParameters, tankVariables, tankInputs, tankOutputs, image(tankImage),
     4712, count(tankParameters), count(tankVariables), count(tankInputs), count(tankOutputs), sizeof(TankInstance),
     292},
    {phInit, phCycle, noRequest, phParameters, phVariables, phInputs, phOutputs, image(phImage), 4713,
     count(phParameters), count(phVariables), count(phInputs), count(phOutputs), sizeof(Qm71Instance), 66},
    {noFunction, redoxCycle, noRequest, redoxParameters, redoxVariables, redoxInputs, redoxOutputs, image(redoxImage),
     4714, count(redoxParameters), count(redoxVariables), count(redoxInputs), count(redoxOutputs),
     sizeof(Qm72Instance), 18},
};
#undef NONE
// These checks stop the build when a row is lost or doubled. They compare numbers of rows only;
// offsets, texts and parameter sizes are not covered.
static_assert(sizeof(typeTable) / sizeof(typeTable[0]) == 19);
// Ten fixed rows plus two for each of the 32 points.
static_assert(sizeof(tankParameters) / sizeof(tankParameters[0]) == 74);
static_assert(sizeof(phParameters) / sizeof(phParameters[0]) == 22);
static_assert(sizeof(phVariables) / sizeof(phVariables[0]) == 19);
static_assert(sizeof(logdataParameters) / sizeof(logdataParameters[0]) == 24);
static_assert(sizeof(testParameters) / sizeof(testParameters[0]) == 18);

// ---- enumerations ----

// Enumeration k owns items starts[k] .. starts[k+1]-1; the items' text ids
// run from 1 in table order.
const std::uint16_t enumStarts[EnumerationCount + 1] = {0,  2,  4,  7,  11, 13, 15, 17, 19, 21, 27, 32,
                                                        34, 36, 37, 47, 50, 52, 54, 57, 60, 66, 68, 70};
// Position decides the text: the value 3 of TrendSample stands at position 39 and so has text 40.
// Inserting a value shifts the texts of all later items and needs new enumStarts entries behind
// it, and the size 70 changed in the item array and its loop too.
constexpr std::int16_t enumValues[70] = {
    0, 1,                                       // CsvDestination
    0, 1,                                       // DigitalState
    1, 2, 3,                                    // Isokorr
    0, 1, 2, 3,                                 // LogFilterAnalog
    0, 1,                                       // LogModeEnd
    0, 1,                                       // NetMode
    0, 1,                                       // PassMode
    0, 1,                                       // QuelleDichte
    1, 2,                                       // Restart
    0, 1, 2, 3, 4, 5,                           // Tankform
    1, 2, 3, 4, 5,                              // TestCfunc
    1, 2,                                       // TestWfunc
    0, 1,                                       // TimeMode
    1,                                          // TimeZone
    0, 1, 3, 10, 30, 60, 180, 600, 1800, 3600, // TrendSample
    0, 1, 2,                                    // TrendUnit
    1, 2,                                       // kalibrierung
    1, 2,                                       // para
    1, 2, 3,                                    // puffer1
    1, 2, 3,                                    // puffer2
    1, 2, 3, 4, 5, 6,                           // puffersatz
    1, 2,                                       // punkt_kali
    1, 2,                                       // tempSys
};
const BlockEnumItem *makeEnumItems()
{
    // Static storage keeps the items alive after the return, as enumTable holds on to the pointer.
    static BlockEnumItem items[70];
    for (int i = 0; i < 70; ++i)
        items[i] = {enumValues[i], std::int16_t(i + 1)};
    return items;
}
// Filled once, while this file's objects are initialised. It has to stand before enumTable, which
// copies the pointer and would otherwise pick up a null.
const BlockEnumItem *const enumItems = makeEnumItems();
const BlockEnumTable enumTable = {enumStarts, enumItems};

// ---- limits ----

const BlockLimitFunction limitFunctions[] = {BlockLimitFunction(sampleLimits), BlockLimitFunction(sampleLimits)};
// 5 and 6 (SYSTEM) do nothing by design.
const BlockOnChangeFunction onChangeFunctions[] = {blparaBlockChanged, logfile2DestinationChanged,
                                                   tankGeometryChanged, blparaDelayChanged,
                                                   tankDensitySourceChanged, noChange, noChange};
// Bounds as lower and upper value, in the order of ShortPair: S2250 is 5 and gives -2250 to 2250.
// Pair 0 is also what rows without bounds refer to by default.
const BlockShortPair shortPairs[] = {{0, 0},         {0, 32000},     {0, 1},    {-9999, 9999},
                                     {0, 1999},      {-2250, 2250}, {0, 1000}, {-32768, 32767}};
// In the order of FloatPair, so new pairs go at the end, together with their name. The bounds of
// FPoints, 2 and 32, fit the tank code: tableVolume gives 0 below two points, and pointCount cuts
// off above 32.
const BlockFloatPair floatPairs[] = {
    {0.0f, 0.0f},        {-30000.0f, 999999.0f}, {-999.9f, 9999.0f}, {-99999.0f, 999999.0f},
    {-105.0f, 105.0f},   {1.0f, 100.0f},         {0.0f, 10.0f},      {40.0f, 50000.0f},
    {0.0f, 999999.0f},   {-50.0f, 200.0f},       {0.0f, 1.0f},       {1.0f, 9999.0f},
    {-800.0f, 800.0f},   {1.0f, 3600.0f},        {0.0f, 15.0f},      {2.0f, 32.0f}};
// Descriptors hold only numbers, and this table turns them into functions and bounds. The members
// are filled by position, so the two null entries have to stay where they are.
const BlockLimitTable limitTable = {limitFunctions, onChangeFunctions, visibilityFunctions, shortPairs,
                                    nullptr,        floatPairs,        nullptr};

} // namespace

// Follows the table's length by itself, though the assertion on 19 entries has to be raised along
// with a new type.
int typeCount() { return int(sizeof(typeTable) / sizeof(typeTable[0])); }
const BlockTypeEntry *types() { return typeTable; }
const BlockLimitTable *limits() { return &limitTable; }
const BlockEnumTable *enums() { return &enumTable; }

// The cell's address becomes the base that blockArena holds, so this has to be called before a
// block reads its inputs. The pointer is stored unchecked and handed back unchanged.
float *storeZeroAddress(float *cell)
{
    blockArena = reinterpret_cast<const char *>(cell);
    return cell;
}

// Replaces the earlier area without releasing it and returns the same pointer it was given.
BlockSystemArea *storeSystemAddress(BlockSystemArea *area)
{
    blockSystemArea = area;
    return area;
}

} // namespace extra
