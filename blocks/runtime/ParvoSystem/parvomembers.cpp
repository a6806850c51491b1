/*
 * Builds, once on first use, the tables that describe this library's block types: parameter
 * layouts, default images, descriptors and the step lists for the data records. specs() lists the
 * members as channel definitions, and Builder::build turns each into a Member by handing out byte
 * offsets and text numbers in a fixed order. The descriptors refer to limit, change and visibility
 * functions by index. Those functions receive only an instance pointer, so they go back through
 * memberOf to find the offsets of their channel's fields. The order of specs() must agree with the
 * type numbers in memberOf, because a member is found by position.
 */
#include "parvomembers.h"

#include "parvomodules.h"

#include <cstring>

namespace parvosystem {

namespace {

// ---- pairs and enumerations (indexes of the library tables) ----

enum ShortPair : std::uint8_t { SpNone, SpAddr, SpStatus, SpByte, SpNibble, SpMs, SpPeriod };
// Float and short pairs share the field Param::pair, and their numbers overlap: 1 is SpAddr in a
// PShort and FpProcess in a PFloat. A pair constant must therefore go to the constructor of its
// own kind.
enum FloatPair : std::uint8_t { FpNone, FpProcess, FpField, FpFilterTime, FpPhOffset, FpBand, FpPh, FpFilter, FpPhField };
// EnRtd0, EnRtd1 and EnRtd2 must stay adjacent and in this order, because specs() computes the
// input type of the three ZK4430 members as EnRtd0 + i. Inserting an entry shifts the enumIndex
// stored in the descriptors for all that follow it.
enum Enumeration : std::uint8_t {
    EnCorrection, EnFalseTrue, EnUnit, EnNoYes, EnOffOn, EnAinType, EnSupply, EnRtd0, EnRtd1, EnRtd2, EnO2Type,
    EnO2Function, EnTcType, EnTcFunction, EnPhType, EnThetaType, EnThetaFunction, EnAoutType, EnDirection, EnSlot,
    EnRelayMode
};

// ---- parameter constructors ----

Param header() { return Param{}; }

// The default is held as a float for every parameter type; build() casts it to a 16-bit integer
// when it writes the default image. A float holds every 16-bit integer exactly, so nothing is lost
// for values in that range.
Param shortValue(std::uint8_t pair, float value)
{
    Param p;
    p.type = PShort;
    p.pair = pair;
    p.value = value;
    return p;
}

// The form picks the visibility rule that shown() applies. The role tells build() which offset to
// remember for the channel, so a parameter that other parameters depend on must carry its role
// here.
Param enumValue(std::uint8_t enumeration, float value, Form form = FormNone, Role role = RoleNone)
{
    Param p;
    p.type = PEnum;
    p.enumIndex = enumeration;
    p.form = form;
    p.role = role;
    p.value = value;
    return p;
}

Param floatValue(std::uint8_t pair, float value, std::uint8_t decimals, Form form = FormNone, Role role = RoleNone)
{
    Param p;
    p.type = PFloat;
    p.pair = pair;
    p.value = value;
    p.decimals = decimals;
    p.form = form;
    p.role = role;
    return p;
}

// A temperature: limits by the channel's unit, converted when it changes.
Param temperature(Range range, float value, Form form, Role role = RoleNone)
{
    Param p = floatValue(FpNone, value, 1, form, role);
    p.range = range;
    p.temperature = true;
    return p;
}

// ---- channel groups ----

// ZK4420 (with the transmitter supply), ZK4422 and ZK4426's inputs.
ChannelDef analogInput(bool supply, std::uint8_t faultPair, std::uint8_t faultDecimals)
{
    // The record lists positions among the parameters without the header, since build() does not
    // place headers. Entry 0 is thus the enable flag and 1 the input type, and {1, 0, 2, ...}
    // writes the type before the flag although the instance stores them the other way round.
    ChannelDef c;
    c.params = {header(),
                enumValue(EnFalseTrue, 1, FormNone, RoleEnabled),
                enumValue(EnAinType, 3, Form1),
                floatValue(faultPair, 0, faultDecimals, Form1, RoleFault),
                floatValue(FpFilterTime, 0.5f, 1, Form1),
                floatValue(FpBand, 5, 1, Form1),
                floatValue(FpField, 0, 3, Form1),
                floatValue(FpField, 20, 3, Form1),
                floatValue(FpProcess, 0, 3, Form1),
                floatValue(FpProcess, 20, 3, Form1)};
    c.record = {1, 0, 2, 3, 4, 5, 6, 7, 8};
    // The supply goes last so that the positions 0 to 8 mean the same with and without it; as the
    // tenth placed parameter it has position 9.
    if (supply) {
        c.params.push_back(enumValue(EnSupply, 0, Form1));
        c.record.push_back(9);
    }
    return c;
}

ChannelDef potentiometer()
{
    ChannelDef c;
    c.params = {header(),
                enumValue(EnFalseTrue, 1, FormNone, RoleEnabled),
                floatValue(FpProcess, 0, 0, Form1, RoleFault),
                floatValue(FpFilterTime, 0.5f, 1, Form1),
                floatValue(FpBand, 5, 1, Form1),
                floatValue(FpField, 0, 3, Form1),
                floatValue(FpField, 10, 3, Form1),
                floatValue(FpProcess, 0, 3, Form1),
                floatValue(FpProcess, 100, 3, Form1),
                floatValue(FpProcess, -30000, 0, Form1),
                floatValue(FpProcess, 30000, 0, Form1)};
    // Here the record follows the parameter order exactly, with the enable flag first, unlike the
    // other input channels.
    c.record = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return c;
}

ChannelDef analogOutput()
{
    // No parameter has a form or a role, so an output channel is shown unconditionally and adds no
    // fault value to the list that build() pairs with the analog outputs.
    ChannelDef c;
    c.params = {header(),
                enumValue(EnAoutType, 1),
                floatValue(FpProcess, 0, 0),
                floatValue(FpField, 0, 3),
                floatValue(FpField, 20, 3),
                floatValue(FpProcess, 0, 0),
                floatValue(FpProcess, 20, 0)};
    c.record = {0, 1, 2, 3, 4, 5};
    return c;
}

ChannelDef rtd(std::uint8_t inputType)
{
    // Only the RTD type enumeration differs between the three users of this group. The channel has
    // an enable flag and no function, which is why shown() has to derive "enabled" in two ways.
    ChannelDef c;
    c.params = {header(),
                enumValue(EnFalseTrue, 1, FormNone, RoleEnabled),
                enumValue(inputType, 0, Form1),
                enumValue(EnUnit, 0, Form1, RoleUnit),
                enumValue(EnCorrection, 1, Form1, RoleCorrection),
                temperature(RangeOffset, 0, Form4),
                temperature(RangeRtd, 850, Form1, RoleFault),
                floatValue(FpFilter, 0.5f, 1, Form1),
                floatValue(FpFilter, 0.5f, 1, Form1),
                temperature(RangeRtd, -200, Form5),
                temperature(RangeRtd, 850, Form5),
                temperature(RangeRtd, -200, Form5),
                temperature(RangeRtd, 850, Form5)};
    // The record moves the correction mode, position 3, to the end, behind the four two-point
    // values at positions 8 to 11. Adding a parameter in the middle means renumbering this list.
    c.record = {1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 3};
    return c;
}

// A thermocouple channel, or with the O2 enumerations an O2 channel.
ChannelDef thermocouple(std::uint8_t function, std::uint8_t inputType, float external, Range externalRange, Form unitForm)
{
    // The channel has a function instead of an enable flag: 0 hides its parameters and 3 shows the
    // external temperature. With the defaults, function 2 and correction 1, the offset is visible
    // while the external temperature and the two-point values are hidden.
    ChannelDef c;
    c.params = {header(),
                enumValue(function, 2, FormNone, RoleFunction),
                enumValue(inputType, 0, Form2),
                enumValue(EnUnit, 0, unitForm, RoleUnit),
                temperature(externalRange, external, Form3),
                enumValue(EnCorrection, 1, Form2, RoleCorrection),
                temperature(RangeOffset, 0, Form4),
                temperature(RangeTc, 850, Form2, RoleFault),
                floatValue(FpFilter, 0.5f, 1, Form2),
                floatValue(FpFilter, 0.5f, 1, Form2),
                temperature(RangeTc, -200, Form5),
                temperature(RangeTc, 850, Form5),
                temperature(RangeTc, -200, Form5),
                temperature(RangeTc, 850, Form5)};
    // Order sent: input type, function, unit, external temperature, offset, fault value, two
    // filters, four two-point values, and the correction mode (position 4) last.
    c.record = {1, 0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 4};
    return c;
}

ChannelDef tc() { return thermocouple(EnTcFunction, EnTcType, 0, RangeTc, Form2); }

ChannelDef phChannel()
{
    ChannelDef c;
    c.params = {header(),
                enumValue(EnFalseTrue, 1, FormNone, RoleEnabled),
                enumValue(EnCorrection, 2, Form1, RoleCorrection),
                floatValue(FpPhOffset, 0, 2, Form4),
                floatValue(FpPh, 0, 2, Form1, RoleFault),
                floatValue(FpFilter, 0.5f, 1, Form1),
                floatValue(FpFilter, 0.5f, 1, Form1),
                floatValue(FpPhField, 0, 2, Form5),
                floatValue(FpPh, 16, 2, Form5),
                floatValue(FpPh, 0, 2, Form5),
                floatValue(FpPh, 16, 2, Form5)};
    // The constants fill the places of fields this channel lacks, which gives it the same 13-step
    // order as a thermocouple record: 1 for the input type, the enable flag for the function, 0
    // for the unit and 0.0 for the external temperature. The Rec constants must differ from every
    // position used in a record.
    c.record = {RecWordOne, 0, RecWordZero, RecFloatZero, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    return c;
}

ChannelDef phTemperatureChannel()
{
    ChannelDef c;
    c.params = {header(),
                enumValue(EnThetaFunction, 1, FormNone, RoleFunction),
                enumValue(EnUnit, 0, Form2, RoleUnit),
                temperature(RangePhTemp, 0, Form3),
                enumValue(EnCorrection, 1, Form2, RoleCorrection),
                temperature(RangePhOffset, 0, Form4),
                temperature(RangePhTemp, 25, Form2, RoleFault),
                floatValue(FpFilter, 0.5f, 1, Form2),
                floatValue(FpFilter, 0.5f, 1, Form2),
                temperature(RangePhTemp, -50, Form6),
                temperature(RangePhTemp, 200, Form6),
                temperature(RangePhTemp, -50, Form6),
                temperature(RangePhTemp, 200, Form6)};
    // Same 13-step order as the thermocouple record, with a constant 0 in place of the input type,
    // which this channel has no parameter for.
    c.record = {RecWordZero, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 3};
    return c;
}

ChannelDef plain(std::vector<Param> params)
{
    // For channels without a header or special order: position i of the record is parameter i. A
    // header among the parameters would break this, because build() leaves it out of the placed
    // list and the last position would then lie past its end.
    ChannelDef c;
    c.params = std::move(params);
    for (int i = 0; i < int(c.params.size()); ++i)
        c.record.push_back(i);
    return c;
}

ChannelDef digitalIn(std::uint8_t polarity, std::uint8_t debounce)
{
    // The two parameters apply to the whole module. The digital input members have this single
    // channel definition, while inputWords() still describes 4 or 8 inputs.
    return plain({shortValue(polarity, 0), shortValue(debounce, 10)});
}

// Expands runs of (count, word): {{5, 6}, {4, 8}} becomes five 6s followed by four 8s. Each word
// must fit in a byte.
std::vector<std::uint8_t> words(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<std::uint8_t> w;
    for (const auto &run : runs)
        for (int i = 0; i < run.first; ++i)
            w.push_back(std::uint8_t(run.second));
    return w;
}

// Channel words: a status word, then count × (6, value word).
std::vector<std::uint8_t> inputWords(int channels, int value)
{
    // For 2 channels and value 11 the result is 6, 6, 11, 6, 11. build() skips the first entry as
    // the status word, so it must stay in front.
    std::vector<std::uint8_t> w{6};
    for (int i = 0; i < channels; ++i) {
        w.push_back(6);
        w.push_back(std::uint8_t(value));
    }
    return w;
}

std::vector<MemberDef> specs()
{
    // The text parameter is set up by hand because it has no constructor. Its decimals value also
    // reaches the descriptor, since build() shifts decimals into the flags for every parameter
    // type.
    Param address;
    address.type = PText;
    address.decimals = 1;
    address.text = "192.168.1.68";
    const auto module = [](std::uint16_t type, const char *name, std::uint16_t code, std::uint16_t w1, std::uint16_t w2,
                           std::uint16_t w3, std::vector<std::uint8_t> w, std::vector<ChannelDef> channels,
                           int instanceSize) {
        // The counts start at zero and the flags at false; each block below then sets only the
        // inputs and outputs its member has. The initialiser is positional, so a new field in
        // MemberDef has to be added here and in the three couplers' entries.
        MemberDef m{type, name, Module, code, w1, w2, w3, std::move(w), std::move(channels), 0, 0, false, false, 0, 0, 0,
                     0, instanceSize, false};
        return m;
    };
    std::vector<MemberDef> s;
    // The three couplers must stay at positions 0, 1 and 2, where memberOf looks for types 9001,
    // 9005 and 9006. From 9010 on, types must follow one another without gaps.
    s.push_back({9001, "ZK4401_0", RtuCoupler, 0, 0, 0, 0, {}, {plain({shortValue(SpAddr, 1)})}, 0, 0, false, true,
                 0, 0, 0, 0, 48, false});
    s.push_back({9005, "ZK4402_0", EthCoupler, 0, 0, 0, 0, {}, {plain({address})}, 0, 0, false, false, 0, 0, 0, 0, 96,
                 false});
    s.push_back({9006, "ZK4440_0", VkbCoupler, 0, 0, 0, 0, {}, {}, 0, 0, false, true, 0, 0, 0, 2, 36, false});

    for (int i = 0; i < 3; ++i) {
        static const char *names[] = {"ZK4410_0", "ZK4410_1", "ZK4410_2"};
        MemberDef m = module(std::uint16_t(9010 + i), names[i], std::uint16_t(256 + i), 1, 8, 1, inputWords(8, 7),
                              {digitalIn(SpByte, SpByte)}, 48);
        m.digitalOutputs = 8;
        s.push_back(m);
    }
    {
        MemberDef m = module(9013, "ZK4412_0", 288, 1, 8, 1, inputWords(4, 7), {digitalIn(SpNibble, SpMs)}, 44);
        m.digitalOutputs = 4;
        s.push_back(m);
    }
    for (int i = 0; i < 2; ++i) {
        static const char *names[] = {"ZK4415_0", "ZK4415_1"};
        MemberDef m = module(std::uint16_t(9014 + i), names[i], std::uint16_t(336 + i), 1, 8, 2, words({{9, 6}, {8, 8}}),
                              {plain({shortValue(SpByte, 0), shortValue(SpByte, 255), shortValue(SpByte, 0),
                                      shortValue(SpByte, 0), shortValue(SpByte, 0), shortValue(SpMs, 1000),
                                      shortValue(SpPeriod, 100), shortValue(SpMs, 50)})},
                              92);
        m.boolInputs = 8;
        m.failOutputs = 8;
        // Set for type 9014 only; 9015 is otherwise built alike.
        m.keepsConfValid = i == 0;
        s.push_back(m);
    }
    {
        MemberDef m = module(9016, "ZK4416_0", 352, 1, 8, 2, words({{5, 6}, {4, 8}}),
                              {plain({shortValue(SpNibble, 0), shortValue(SpNibble, 15), shortValue(SpNibble, 0)})}, 60);
        m.boolInputs = 4;
        m.failOutputs = 4;
        s.push_back(m);
    }
    {
        MemberDef m = module(9017, "ZK4420_0", 512, 1, 136, 2, inputWords(4, 11),
                              {analogInput(true, FpField, 3), analogInput(true, FpField, 3),
                               analogInput(true, FpField, 3), analogInput(true, FpField, 3)},
                              196);
        m.analogOutputs = 4;
        m.statusPad = 2; // status at 160, where the sister library has it
        s.push_back(m);
    }
    {
        MemberDef m = module(9018, "ZK4421_0", 528, 2, 136, 2, inputWords(2, 11), {potentiometer(), potentiometer()}, 124);
        m.analogOutputs = 2;
        s.push_back(m);
    }
    {
        MemberDef m = module(9019, "ZK4422_0", 544, 1, 136, 2, inputWords(2, 11),
                              {analogInput(false, FpProcess, 0), analogInput(false, FpProcess, 0)}, 108);
        m.analogOutputs = 2;
        s.push_back(m);
    }
    {
        MemberDef m = module(9020, "ZK4425_0", 592, 1, 136, 2, words({{5, 6}, {4, 12}}),
                              {analogOutput(), analogOutput(), analogOutput(), analogOutput()}, 152);
        m.floatInputs = 4;
        m.slotFirst = true;
        m.failOutputs = 4;
        s.push_back(m);
    }
    {
        // The words of the two inputs come first, then two status words and two output values: 6,
        // 6, 11, 6, 11, 6, 6, 12, 12. The channels below keep the same order, inputs before
        // outputs.
        std::vector<std::uint8_t> w = inputWords(2, 11);
        for (int x : {6, 6, 12, 12})
            w.push_back(std::uint8_t(x));
        MemberDef m = module(9021, "ZK4426_0", 608, 2, 136, 2, w,
                              {analogInput(false, FpProcess, 0), analogInput(false, FpProcess, 0), analogOutput(),
                               analogOutput()},
                              164);
        m.floatInputs = 2;
        m.slotFirst = true;
        // The two analog outputs of the block belong to the two input channels, the only ones here
        // with a fault parameter, so the pairing by position in build() fits.
        m.analogOutputs = 2;
        s.push_back(m);
    }
    for (int i = 0; i < 3; ++i) {
        static const char *names[] = {"ZK4430_0", "ZK4430_1", "ZK4430_2"};
        // Relies on EnRtd0 to EnRtd2 being consecutive.
        const std::uint8_t type = std::uint8_t(EnRtd0 + i);
        MemberDef m = module(std::uint16_t(9022 + i), names[i], std::uint16_t(768 + i), 2, 136, 2, inputWords(4, 11),
                              {rtd(type), rtd(type), rtd(type), rtd(type)}, 212);
        m.analogOutputs = 4;
        s.push_back(m);
    }
    {
        MemberDef m = module(9025, "ZK4431_0", 784, 2, 136, 2, inputWords(2, 11), {tc(), tc()}, 140);
        m.analogOutputs = 2;
        s.push_back(m);
    }
    {
        // The thermocouple channels' external temperature takes the offset
        // range here; the O2 channels' probe temperature the thermocouple one.
        const ChannelDef t = thermocouple(EnTcFunction, EnTcType, 0, RangeOffset, Form2);
        const ChannelDef o2 = thermocouple(EnO2Function, EnO2Type, 730, RangeTc, FormUnitO2);
        MemberDef m = module(9026, "ZK4431_1", 785, 2, 136, 2, inputWords(4, 11), {t, o2, t, o2}, 244);
        m.analogOutputs = 4;
        s.push_back(m);
    }
    {
        MemberDef m = module(9027, "ZK4431_2", 786, 2, 136, 2, inputWords(4, 11), {tc(), tc(), tc(), tc()}, 244);
        m.analogOutputs = 4;
        s.push_back(m);
    }
    {
        std::vector<std::uint8_t> w = inputWords(3, 11);
        w.push_back(6);
        w.push_back(12);
        MemberDef m = module(9028, "ZK4432_0", 800, 1, 136, 2, w, {phChannel(), phTemperatureChannel()}, 132);
        m.floatInputs = 1;
        m.slotFirst = true;
        // Three outputs but only two channels with a fault value: build() gives the third output
        // the fault offset -1.
        m.analogOutputs = 3;
        s.push_back(m);
    }
    return s;
}

// ---- the functions the descriptors name ----

std::int16_t shortAt(const void *p, int offset)
{
    // A negative offset means the channel has no such field and reads as 0. shown() depends on
    // this when it asks for the function of a channel that only has an enable flag. The copy
    // avoids any assumption about alignment.
    std::int16_t v = 0;
    if (offset >= 0)
        std::memcpy(&v, static_cast<const char *>(p) + offset, 2);
    return v;
}

// Evaluates one visibility rule against the current parameter values. An unknown type or a channel
// the member does not have counts as shown, so nothing is hidden by mistake.
bool shown(const void *p, int form, std::size_t channel)
{
    const Member *m = memberOf(p);
    if (!m || channel >= m->channels.size())
        return true;
    const ChannelInfo &c = m->channels[channel];
    const int function = shortAt(p, c.function);
    // Channels with an enable flag count as enabled at exactly 1, the others at any function
    // except 0. This lets Form4 and Form5 serve both kinds of channel.
    const bool enabled = c.enabled >= 0 ? shortAt(p, c.enabled) == 1 : function != 0;
    switch (form) {
    case Form1: return shortAt(p, c.enabled) == 1;
    case Form2:
    case FormUnitO2: return function != 0;
    case Form3: return function == 3;
    // Correction mode 1 shows the single offset and mode 2 the two-point values, so the two are
    // never visible together.
    case Form4: return enabled && shortAt(p, c.correction) == 1;
    case Form5: return enabled && shortAt(p, c.correction) == 2;
    // Unlike Form5, this also hides the two-point values for function 3, where the external
    // temperature is entered instead.
    case Form6: return function != 0 && function != 3 && shortAt(p, c.correction) == 2;
    default: return true;
    }
}

// The callback gets no channel or form, so both are compiled in as template arguments. The result
// is inverted because the callback reports "hidden" while shown() reports "visible".
template <int F, int C>
void hide(void *p, char *hidden)
{
    *hidden = !shown(p, F, C);
}

#define HIDE_ROW(F) {hide<F, 0>, hide<F, 1>, hide<F, 2>, hide<F, 3>}
// Indexed by form, then channel. A new form needs a value below 8 or another row.
const BlockVisibilityFunction hideFunctions[8][4] = {HIDE_ROW(0), HIDE_ROW(1), HIDE_ROW(2), HIDE_ROW(3),
                                                     HIDE_ROW(4), HIDE_ROW(5), HIDE_ROW(6), HIDE_ROW(7)};
#undef HIDE_ROW

// One pair of limits per unit. The Fahrenheit values are the Celsius ones times 1.8 plus 32, as in
// unitChanged: 850 gives 1562 and -200 gives -328. A value within its limits thus stays within
// them after a change of unit, apart from rounding.
struct RangePairs {
    float celsiusMin, celsiusMax, fahrenheitMin, fahrenheitMax;
};
// Indexed by the numeric value of Range, so the rows must keep the order of that enumeration. Row
// 0 stands for NoRange, which build() never looks up.
constexpr RangePairs ranges[] = {
    {0, 0, 0, 0}, {-200, 850, -328, 1562}, {-400, 400, -688, 752}, {-3000, 3000, -5368, 5432},
    {-50, 200, -58, 392}, {-100, 100, -148, 212}};

template <int R, int C>
void rangeLimits(void *p, float *min, float *max)
{
    // The unit is read at each call, so the limits follow the instance's current setting: 1 means
    // Fahrenheit, anything else Celsius, including an unknown member or channel.
    const Member *m = memberOf(p);
    const bool fahrenheit = m && C < int(m->channels.size()) && shortAt(p, m->channels[C].unit) == 1;
    *min = fahrenheit ? ranges[R].fahrenheitMin : ranges[R].celsiusMin;
    *max = fahrenheit ? ranges[R].fahrenheitMax : ranges[R].celsiusMax;
}

#define RANGE_ROW(R) {rangeLimits<R, 0>, rangeLimits<R, 1>, rangeLimits<R, 2>, rangeLimits<R, 3>}
const BlockFloatLimitFunction rangeFunctions[6][4] = {RANGE_ROW(0), RANGE_ROW(1), RANGE_ROW(2),
                                                      RANGE_ROW(3), RANGE_ROW(4), RANGE_ROW(5)};
#undef RANGE_ROW

// A unit written with another value than before converts every temperature
// of the channel, the offset included.
template <int C>
void unitChanged(void *p, const void *oldValue)
{
    // The new unit is already in the instance when this runs; only the previous one comes in
    // through oldValue.
    const Member *m = memberOf(p);
    if (!m || C >= int(m->channels.size()))
        return;
    const ChannelInfo &c = m->channels[C];
    std::int16_t before;
    std::memcpy(&before, oldValue, sizeof before);
    const std::int16_t unit = shortAt(p, c.unit);
    // Converting when the unit is unchanged would alter correct values a second time, and a unit
    // other than 0 or 1 has no conversion.
    if (before == unit || (unit != 0 && unit != 1))
        return;
    // The list holds only parameters made by temperature(), so filter times and the like are left
    // alone. Switching to 1 turns a fault value of 850 into 1562 and an offset of 0 into 32;
    // switching back gives 850 and 0 again.
    for (std::uint16_t offset : c.temperatures) {
        char *cell = static_cast<char *>(p) + offset;
        float v;
        std::memcpy(&v, cell, 4);
        v = unit == 1 ? v * 1.8f + 32.0f : (v - 32.0f) * 5.0f / 9.0f;
        std::memcpy(cell, &v, 4);
    }
}
const BlockOnChangeFunction unitFunctions[4] = {unitChanged<0>, unitChanged<1>, unitChanged<2>, unitChanged<3>};

// The shared module-system functions for the members both libraries have.
BlockVisibilityFunction sharedHide(std::uint16_t type, std::size_t channel, int form)
{
    // Returns null where no shared function exists, and build() then takes the generic one from
    // hideFunctions.
    static const BlockVisibilityFunction analogIn[4] = {parvo::hideAnalogInChannel<0>, parvo::hideAnalogInChannel<1>,
                                                        parvo::hideAnalogInChannel<2>, parvo::hideAnalogInChannel<3>};
    if (type == 9017 && form == Form1 && channel < 4)
        return analogIn[channel];
    if (type == 9028 && channel == 0) {
        switch (form) {
        case Form1: return parvo::hidePhChannel1;
        case Form4: return parvo::hidePhOffset1;
        case Form5: return parvo::hidePhTwoPoint1;
        default: break;
        }
    }
    if (type == 9028 && channel == 1) {
        switch (form) {
        case Form2: return parvo::hidePhChannel2;
        case Form3: return parvo::hidePhExternal2;
        case Form4: return parvo::hidePhOffset2;
        case Form6: return parvo::hidePhTwoPoint2;
        default: break;
        }
    }
    return nullptr;
}

// ---- the builder ----

int align(int offset, int to) { return (offset + to - 1) / to * to; }

// Enumerations are stored like shorts, in 2 bytes. Headers take no space, but build() skips them
// before it asks for a size.
int sizeOf(ParamType t) { return t == PFloat ? 4 : t == PText ? BlockStringSize : 2; }

std::uint16_t typeFlags(ParamType t)
{
    switch (t) {
    case PShort: return BlockTypeShort;
    case PEnum: return BlockTypeEnum;
    case PFloat: return BlockTypeFloat;
    default: return BlockTypeString;
    }
}

// Collects the library while the members are built one after another. textId and the key lists run
// on across members, so building them in another order would change text numbers and function
// indexes.
struct Builder {
    Library lib;
    int textId = 69; // the catalog's first row text; 1 to 68 are the enumerations' items

    // Returns the table index for a key, adding the function only when the key is new. Keys and
    // table must start empty and grow together, since the position in one is used as the index in
    // the other. The key decides, not the function, so equal functions under different keys get
    // separate entries.
    template <typename F>
    static std::uint16_t indexOf(std::vector<F> &table, std::vector<std::uint64_t> &keys, std::uint64_t key, F f)
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return std::uint16_t(i);
        keys.push_back(key);
        table.push_back(f);
        return std::uint16_t(table.size() - 1);
    }
    std::vector<std::uint64_t> limitKeys, unitKeys, hideKeys;

    void build(const MemberDef &def, std::size_t memberIndex)
    {
        Member m;
        m.def = &def;
        // Parameters start at byte 16 of the instance; the default image starts there too, hence
        // the "- 16" when it is indexed.
        int pos = 16;
        // Parameters, in channel order; offsets as their types align.
        struct Placed {
            const Param *param;
            int offset;
        };
        std::vector<std::vector<Placed>> placed(def.channels.size());
        std::vector<unsigned char> image;
        for (std::size_t c = 0; c < def.channels.size(); ++c) {
            ChannelInfo info;
            for (const Param &p : def.channels[c].params) {
                // The number is taken before the header test because a header has a catalog text
                // of its own, though no storage and no descriptor. Moving this below the test
                // would shift all later texts.
                const std::uint16_t text = std::uint16_t(textId++);
                if (p.type == PHeader)
                    continue;
                const int offset = align(pos, p.type == PFloat || p.type == PText ? 4 : 2);
                pos = offset + sizeOf(p.type);
                // Counts the bytes of the values alone, whereas the image itself also contains the
                // alignment gaps.
                m.imageSize += sizeOf(p.type);
                placed[c].push_back({&p, offset});
                // Has to come before the cell pointer is taken, since growing the vector may move
                // its storage. The new bytes are zero, which clears alignment gaps and terminates
                // the text copied below with one byte to spare.
                image.resize(std::size_t(pos - 16), 0);
                unsigned char *cell = image.data() + (offset - 16);
                if (p.type == PFloat) {
                    std::memcpy(cell, &p.value, 4);
                } else if (p.type == PText) {
                    std::strncpy(reinterpret_cast<char *>(cell), p.text, BlockStringSize - 1);
                } else {
                    const std::int16_t v = std::int16_t(p.value);
                    std::memcpy(cell, &v, 2);
                }
                BlockValueDescriptor d{std::uint16_t(offset), std::uint16_t(BlockClassParameter | typeFlags(p.type)),
                                       p.enumIndex, p.pair, 0, 0, text};
                d.flags |= std::uint16_t(p.decimals << BlockFlagDecimalsShift);
                // Member, channel and, in the low byte, the range or form make up the key. The
                // five RangeRtd parameters of one RTD channel therefore share a limit entry, while
                // the next channel gets its own.
                const std::uint64_t channelKey = std::uint64_t(memberIndex) << 16 | std::uint64_t(c) << 8;
                if (p.range != NoRange) {
                    // The masks select one of the four compiled channel variants; members have at
                    // most four channels, so no two channels of a member share a variant.
                    BlockLimitFunction f = rangeFunctions[p.range][c & 3];
                    if (def.type == 9028)
                        f = p.range == RangePhTemp ? BlockLimitFunction(parvo::phTemperatureLimits)
                                                   : BlockLimitFunction(parvo::phOffsetLimits);
                    d.limitIndex = indexOf(lib.limitFunctions, limitKeys, channelKey | p.range, f);
                    d.flags |= BlockFlagLimitFunction;
                }
                if (p.role == RoleUnit) {
                    const BlockOnChangeFunction f = def.type == 9028 ? parvo::phUnitChanged : unitFunctions[c & 3];
                    d.onChangeIndex = indexOf(lib.onChange, unitKeys, channelKey, f);
                    d.flags |= BlockFlagOnChange;
                }
                if (p.form != FormNone) {
                    BlockVisibilityFunction f = sharedHide(def.type, c, p.form);
                    if (!f)
                        f = hideFunctions[p.form][c & 3];
                    d.visibilityIndex = indexOf(lib.visibility, hideKeys, channelKey | p.form, f);
                    d.flags |= BlockFlagVisibility;
                }
                m.parameters.push_back(d);
                // Remembers where the controlling fields lie, for shown(), rangeLimits() and
                // unitChanged() to read later. The fault role is not kept here; it is collected
                // from the placed parameters further down.
                switch (p.role) {
                case RoleEnabled: info.enabled = offset; break;
                case RoleFunction: info.function = offset; break;
                case RoleCorrection: info.correction = offset; break;
                case RoleUnit: info.unit = offset; break;
                default: break;
                }
                if (p.temperature)
                    info.temperatures.push_back(std::uint16_t(offset));
            }
            m.channels.push_back(info);
        }
        m.parameterEnd = pos;
        m.image = image;

        // status, inputs, outputs
        m.statusOffset = align(pos, 2) + def.statusPad;
        m.status = {std::uint16_t(m.statusOffset), std::uint16_t(BlockClassVariable | BlockTypeShort), 0, SpStatus, 0, 0,
                    std::uint16_t(textId++)};
        // For type 9017 the parameters end at 158, the pad of 2 puts the status at 160, and the
        // inputs begin at align(162, 4) = 164.
        pos = align(m.statusOffset + 2, 4);
        // Each input takes 4 bytes, even a byte-typed one, so pos stays aligned for the next
        // float. The call also uses up a text number, so the order of calls fixes both layout and
        // texts.
        const auto input = [&](std::uint16_t type) {
            m.inputs.push_back({std::uint16_t(pos), std::uint16_t(BlockClassInput | type), std::uint16_t(textId++)});
            pos += 4;
            return pos - 4;
        };
        const auto valueInputs = [&] {
            for (int i = 0; i < def.boolInputs; ++i)
                m.values.push_back({Step::Bool, std::uint16_t(input(BlockTypeByte)), -1});
            for (int i = 0; i < def.floatInputs; ++i)
                m.values.push_back({Step::Float, std::uint16_t(input(BlockTypeFloat)), -1});
        };
        if (def.portInput)
            m.port = input(BlockTypeFloat);
        // Only modules have a slot input. Whether it comes before or after the value inputs
        // differs by member and changes their offsets.
        if (def.kind == Module) {
            if (def.slotFirst) {
                m.slotIn = input(BlockTypeFloat);
                valueInputs();
            } else {
                valueInputs();
                m.slotIn = input(BlockTypeFloat);
            }
        }
        // Byte outputs are packed one after another, and a float is first aligned to 4. As with
        // the inputs, the order of calls determines offsets and text numbers.
        const auto output = [&](std::uint16_t type) {
            if (type == BlockTypeFloat)
                pos = align(pos, 4);
            m.outputs.push_back({std::uint16_t(pos), std::uint16_t(BlockClassOutput | type), std::uint16_t(textId++)});
            pos += type == BlockTypeFloat ? 4 : 1;
            return pos - (type == BlockTypeFloat ? 4 : 1);
        };
        m.conf = output(BlockTypeByte);
        m.valid = output(BlockTypeByte);
        for (int i = 0; i < def.digitalOutputs; ++i)
            m.digital.push_back({Step::Bool, std::uint16_t(output(BlockTypeByte)), -1});
        // Only the descriptor is needed here, so the returned offset is dropped.
        for (int i = 0; i < def.failOutputs; ++i)
            output(BlockTypeByte);
        // Each analog output shows its channel's fault value on a status error.
        std::vector<int> faults;
        for (const auto &channel : placed)
            for (const Placed &p : channel)
                if (p.param->role == RoleFault)
                    faults.push_back(p.offset);
        // Output i takes the i-th fault parameter in channel order, or -1 when there are fewer. A
        // channel without a fault parameter must therefore not precede one that has it.
        for (int i = 0; i < def.analogOutputs; ++i)
            m.analog.push_back({Step::Float, std::uint16_t(output(BlockTypeFloat)),
                                std::int16_t(i < int(faults.size()) ? faults[std::size_t(i)] : -1)});
        m.slotOut = output(BlockTypeFloat);
        // The size comes from the member's definition, not from pos, so a change to parameters,
        // inputs or outputs requires a matching change of the number in specs().
        m.instanceSize = def.instanceSize;

        // kind 3
        for (std::size_t c = 0; c < def.channels.size(); ++c)
            for (int step : def.channels[c].record) {
                // For the Word steps the second field carries the constant itself, not an offset
                // into the instance.
                switch (step) {
                case RecWordOne: m.record.push_back({Step::Word, 1, -1}); break;
                case RecWordZero: m.record.push_back({Step::Word, 0, -1}); break;
                case RecFloatZero: m.record.push_back({Step::FloatZero, 0, -1}); break;
                default: {
                    // The step is a position in the placed list, which leaves out headers.
                    const Placed &p = placed[c][std::size_t(step)];
                    m.record.push_back({p.param->type == PFloat ? Step::Float : Step::Short, std::uint16_t(p.offset), -1});
                }
                }
            }
        // A ZK4420 channel gives three 2-byte values and seven floats, 34 bytes, so its four
        // channels make 136.
        for (const Step &s : m.record)
            m.recordSize += s.kind == Step::Float || s.kind == Step::FloatZero ? 4 : 2;
        // kind 4 reads the words of types 6, 7 and 11 after the status word
        m.inputSize = 2;
        for (std::size_t i = 1; i < def.words.size(); ++i) {
            const std::uint8_t w = def.words[i];
            if (w == 6 || w == 7 || w == 11) {
                m.inputWords.push_back(w);
                m.inputSize += w == 11 ? 4 : 2;
            }
        }
        // A bool is counted as a 2-byte word here, although its input occupies 4 bytes in the
        // instance.
        for (const Step &s : m.values)
            m.outputSize += s.kind == Step::Float ? 4 : 2;
        const int nameLength = int(std::strlen(def.moduleName));
        // An odd name length is padded to even. ZK4420_0 has 8 characters and 9 words: 12 + 2 + 8
        // + 0 + 18 = 40.
        m.describeSize = 12 + 2 + nameLength + (nameLength & 1) + 2 * int(def.words.size());
        lib.members.push_back(std::move(m));
    }
};

} // namespace

const Library &library()
{
    // Must be declared before the library and live as long, because each Member keeps a pointer to
    // its definition in this vector. Being const, the vector never moves its elements.
    static const std::vector<MemberDef> memberSpecs = specs();
    // build() only stores pointers to the callbacks. Calling one of them from here would reach
    // memberOf and re-enter this initialisation before it has finished.
    static const Library built = [] {
        Builder b;
        for (std::size_t i = 0; i < memberSpecs.size(); ++i)
            b.build(memberSpecs[i], i);
        return b.lib;
    }();
    return built;
}

const Member *memberOf(const void *instance)
{
    // The instance must point to a valid block header, as the type is read without a null check.
    const std::uint32_t type = static_cast<const BlockInstanceHeader *>(instance)->typeId;
    static const Library &lib = library();
    std::size_t index;
    if (type == 9001)
        index = 0;
    else if (type == 9005)
        index = 1;
    else if (type == 9006)
        index = 2;
    else if (type >= 9010 && type <= 9028)
        index = 3 + (type - 9010);
    else
        return nullptr;
    return index < lib.members.size() ? &lib.members[index] : nullptr;
}

} // namespace parvosystem
