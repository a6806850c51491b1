#pragma once
// The 22 members of the PARVO remote I/O library as data: each member's
// parameters (in channel groups), its module item, channel words and pins.
// One builder turns them into the instance layout, descriptors, default
// images and request plans at load; the request, visibility, limit and
// unit functions then run over the built member of an instance's type.

#include "blockabi.h"

#include <vector>

namespace parvosystem {

enum ParamType : std::uint8_t { PShort, PEnum, PFloat, PText, PHeader };

// What a parameter means to the channel's functions.
enum Role : std::uint8_t { RoleNone, RoleEnabled, RoleFunction, RoleCorrection, RoleUnit, RoleFault };

// Temperature ranges, chosen by the channel's unit (limit functions).
enum Range : std::uint8_t { NoRange, RangeRtd, RangeOffset, RangeTc, RangePhTemp, RangePhOffset };

// Visibility forms 1 to 6; FormUnitO2 is form 2 with an entry of its own
// (the O2 channels' unit).
enum Form : std::uint8_t { FormNone, Form1, Form2, Form3, Form4, Form5, Form6, FormUnitO2 };

// Request-record steps of kind 3 besides a parameter index.
enum RecordConstant : int { RecWordOne = -1, RecWordZero = -2, RecFloatZero = -3 };

struct Param {
    ParamType type = PHeader;
    std::uint8_t enumIndex = 0;
    std::uint8_t pair = 0;     // the static pair, unless a range names a limit function
    Range range = NoRange;
    Form form = FormNone;
    std::uint8_t decimals = 0;
    Role role = RoleNone;
    bool temperature = false;  // converted when the channel's unit changes
    float value = 0.0f;        // default
    const char *text = nullptr; // default of a text
};

struct ChannelDef {
    std::vector<Param> params;   // the header row, if any, first
    std::vector<int> record;     // kind 3: indexes among the non-header params, or a RecordConstant
};

enum MemberKind : std::uint8_t { RtuCoupler, EthCoupler, VkbCoupler, Module };

struct MemberDef {
    std::uint16_t type;
    const char *moduleName;      // the description's name text
    MemberKind kind;
    std::uint16_t code, w1, w2, w3;
    std::vector<std::uint8_t> words; // channel words after the module item
    std::vector<ChannelDef> channels;
    int boolInputs, floatInputs; // value inputs (do…, AO…)
    bool slotFirst;              // slot before the value inputs (the catalog's order)
    bool portInput;              // the serial couplers' port
    int digitalOutputs, failOutputs, analogOutputs;
    int statusPad;               // bytes between the parameter block and status
    int instanceSize;
    bool keepsConfValid;         // ZK4415_0_1
};

// A step of a request plan: a parameter or value at an instance offset, or
// a constant.
struct Step {
    enum Kind : std::uint8_t { Short, Float, Word, Bool, FloatZero } kind;
    std::uint16_t offset; // Short, Float, Bool: instance offset; Word: the value
    std::int16_t fault;   // kind 4 analog outputs: offset of the fault value, -1 none (0.0)
};

struct ChannelInfo {
    int enabled = -1, function = -1, correction = -1, unit = -1; // offsets, -1 none
    std::vector<std::uint16_t> temperatures;                      // offsets converted by a unit change
};

struct Member {
    const MemberDef *def = nullptr;
    std::vector<BlockValueDescriptor> parameters;
    BlockValueDescriptor status{};
    std::vector<BlockPinDescriptor> inputs, outputs;
    std::vector<unsigned char> image; // the whole parameter block
    int imageSize = 0;                // the parameters' sizes, gaps left out
    int parameterEnd = 16, instanceSize = 0;
    int statusOffset = 0, slotIn = 0, port = 0, conf = 0, valid = 0, slotOut = 0;
    std::vector<Step> record;         // kind 3
    std::vector<Step> values;         // kind 5: value inputs
    std::vector<Step> digital, analog; // kind 4: data outputs
    std::vector<std::uint8_t> inputWords; // kind 4: the words after status (6, 7, 11)
    int describeSize = 0, recordSize = 0, inputSize = 0, outputSize = 0;
    std::vector<ChannelInfo> channels;
};

struct Library {
    std::vector<Member> members;
    std::vector<BlockLimitFunction> limitFunctions;
    std::vector<BlockOnChangeFunction> onChange;
    std::vector<BlockVisibilityFunction> visibility;
};

// Built once, on first use (the library's load).
const Library &library();

// The built member of an instance's type, or null.
const Member *memberOf(const void *instance);

} // namespace parvosystem
