#pragma once
// The module-system blocks (couplers 9001, 9005, 9006 and modules 9013 to
// 9030): instance memory and the functions that both module-system block
// libraries use for these types (init, the Ethernet coupler's requests,
// visibility, the pH module's limits and unit change). Static: each library
// compiles its own copy against its own arena and system area.

#include "blockabi.h"

namespace parvo {

enum TypeId : std::uint16_t {
    RtuCouplerType = 9001,
    EthCouplerType = 9005,
    VkbCouplerType = 9006,
    DigitalInType = 9013,
    RelayOutType = 9016,
    AnalogInType = 9017,
    AnalogOutType = 9020,
    PhType = 9030,
};

#pragma pack(push, 4)
struct RtuCoupler { // ZK4401_0_1
    BlockInstanceHeader header;
    std::int16_t addr;   // 16
    std::int16_t status; // 18
    BlockHandle port;    // 20
    std::uint8_t conf;   // 24
    std::uint8_t valid;  // 25
    std::uint8_t gap26[2];
    float slot;          // 28
    BlockHandle serialPort; // 32: the serial port block, 0 none
    std::int16_t addrCopy;  // 36
    std::int16_t portIndex; // 38: -1 none, 0 X_C3, 1 X_C4
    std::int16_t baud;      // 40
    std::int16_t parity;    // 42
    std::int16_t databits;  // 44
    std::int16_t stopbits;  // 46
};

struct EthCoupler { // ZK4402_0_1
    BlockInstanceHeader header;
    char addr[BlockStringSize]; // 16
    std::int16_t status;        // 80
    std::uint8_t gap82[2];
    std::uint8_t conf;          // 84
    std::uint8_t valid;         // 85
    std::uint8_t gap86[2];
    float slot;                 // 88
    std::uint8_t spare[4];
};

struct VkbCoupler { // ZK4440_0_1
    BlockInstanceHeader header;
    std::uint8_t gap16[2];
    std::int16_t status; // 18
    BlockHandle port;    // 20
    std::uint8_t conf;   // 24
    std::uint8_t valid;  // 25
    std::uint8_t gap26[2];
    float slot;          // 28
    std::int16_t portIndex; // 32
    std::uint8_t spare[2];
};

struct DigitalIn { // ZK4412_0_1
    BlockInstanceHeader header;
    std::int16_t polarity;    // 16
    std::int16_t debounce;    // 18: Entprellzeit
    std::int16_t status;      // 20
    std::uint8_t gap22[2];
    BlockHandle slotIn;       // 24
    std::uint8_t conf;        // 28
    std::uint8_t valid;       // 29
    std::uint8_t di[4];       // 30
    std::uint8_t gap34[2];
    float slot;               // 36
    std::uint8_t spare[4];
};

struct RelayOut { // ZK4416_0_1
    BlockInstanceHeader header;
    std::int16_t polarity;    // 16
    std::int16_t activity;    // 18
    std::int16_t faultState;  // 20
    std::int16_t status;      // 22
    BlockHandle doIn[4];      // 24 .. 36
    BlockHandle slotIn;       // 40
    std::uint8_t conf;        // 44
    std::uint8_t valid;       // 45
    std::uint8_t fail[4];     // 46
    std::uint8_t gap50[2];
    float slot;               // 52
    std::uint8_t spare[4];
};

// The analog input module's channel n (0..3) starts at analogInChannel[n];
// its floats follow 4 bytes (channel 1) or 6 bytes (the others) later.
constexpr int analogInChannel[4] = {16, 50, 86, 122};
constexpr int analogInFloats[4] = {20, 56, 92, 128};
constexpr int analogInSupply[4] = {48, 84, 120, 156};

struct AnalogIn { // ZK4420_0_1: parameters addressed through the offsets above
    BlockInstanceHeader header;
    std::uint8_t parameters[160 - 16];
    std::int16_t status;   // 160
    std::uint8_t gap162[2];
    BlockHandle slotIn;    // 164
    std::uint8_t conf;     // 168
    std::uint8_t valid;    // 169
    std::uint8_t gap170[2];
    float ai[4];           // 172 .. 184
    float slot;            // 188
    std::uint8_t spare[4];
};

struct AnalogOutChannel {
    std::int16_t outputType; // +0
    std::uint8_t gap2[2];
    float faultValue;        // +4
    float fvMin, fvMax;      // +8, +12
    float pvMin, pvMax;      // +16, +20
};

struct AnalogOut { // ZK4425_0_1
    BlockInstanceHeader header;
    AnalogOutChannel channel[4]; // 16, 40, 64, 88
    std::int16_t status;         // 112
    std::uint8_t gap114[2];
    BlockHandle slotIn;          // 116
    BlockHandle ao[4];           // 120 .. 132
    std::uint8_t conf;           // 136
    std::uint8_t valid;          // 137
    std::uint8_t fail[4];        // 138
    std::uint8_t gap142[2];
    float slot;                  // 144
    std::uint8_t spare[4];
};

struct PhModule { // ZK4432_0_1
    BlockInstanceHeader header;
    std::int16_t enabled1;     // 16
    std::int16_t correction1;  // 18
    float offset1;             // 20
    float faultValue1;         // 24
    float filterTime1;         // 28
    float filterBand1;         // 32
    float fvMin1, fvMax1;      // 36, 40
    float pvMin1, pvMax1;      // 44, 48
    std::int16_t function2;    // 52: 0 disabled, 1 measured, 2 external, 3 constant
    std::int16_t unit2;        // 54: 0 degC, 1 degF
    float externalTemp2;       // 56
    std::int16_t correction2;  // 60
    std::uint8_t gap62[2];
    float offset2;             // 64
    float faultValue2;         // 68
    float filterTime2;         // 72
    float filterBand2;         // 76
    float fvMin2, fvMax2;      // 80, 84
    float pvMin2, pvMax2;      // 88, 92
    std::int16_t status;       // 96
    std::uint8_t gap98[2];
    BlockHandle slotIn;        // 100
    BlockHandle ao1;           // 104
    std::uint8_t conf;         // 108
    std::uint8_t valid;        // 109
    std::uint8_t gap110[2];
    float ai[3];               // 112 .. 120
    float slot;                // 124
    std::uint8_t spare[4];
};
#pragma pack(pop)

static_assert(sizeof(RtuCoupler) == 48 && offsetof(RtuCoupler, status) == 18 && offsetof(RtuCoupler, port) == 20);
static_assert(offsetof(RtuCoupler, slot) == 28 && offsetof(RtuCoupler, serialPort) == 32);
static_assert(offsetof(RtuCoupler, addrCopy) == 36 && offsetof(RtuCoupler, stopbits) == 46);
static_assert(sizeof(EthCoupler) == 96 && offsetof(EthCoupler, status) == 80 && offsetof(EthCoupler, conf) == 84);
static_assert(offsetof(EthCoupler, slot) == 88);
static_assert(sizeof(VkbCoupler) == 36 && offsetof(VkbCoupler, port) == 20 && offsetof(VkbCoupler, portIndex) == 32);
static_assert(sizeof(DigitalIn) == 44 && offsetof(DigitalIn, slotIn) == 24 && offsetof(DigitalIn, di) == 30);
static_assert(offsetof(DigitalIn, slot) == 36);
static_assert(sizeof(RelayOut) == 60 && offsetof(RelayOut, doIn) == 24 && offsetof(RelayOut, slotIn) == 40);
static_assert(offsetof(RelayOut, conf) == 44 && offsetof(RelayOut, fail) == 46 && offsetof(RelayOut, slot) == 52);
static_assert(sizeof(AnalogIn) == 196 && offsetof(AnalogIn, status) == 160 && offsetof(AnalogIn, slotIn) == 164);
static_assert(offsetof(AnalogIn, conf) == 168 && offsetof(AnalogIn, ai) == 172 && offsetof(AnalogIn, slot) == 188);
static_assert(sizeof(AnalogOutChannel) == 24);
static_assert(sizeof(AnalogOut) == 152 && offsetof(AnalogOut, status) == 112 && offsetof(AnalogOut, slotIn) == 116);
static_assert(offsetof(AnalogOut, ao) == 120 && offsetof(AnalogOut, conf) == 136 && offsetof(AnalogOut, slot) == 144);
static_assert(sizeof(PhModule) == 132 && offsetof(PhModule, function2) == 52 && offsetof(PhModule, correction2) == 60);
static_assert(offsetof(PhModule, offset2) == 64 && offsetof(PhModule, pvMax2) == 92 && offsetof(PhModule, status) == 96);
static_assert(offsetof(PhModule, slotIn) == 100 && offsetof(PhModule, conf) == 108 && offsetof(PhModule, ai) == 112);
static_assert(offsetof(PhModule, slot) == 124);

// A float or short of the analog input module's parameter block.
float analogInFloat(const AnalogIn *b, int channel, int index); // index 0..6: fault value .. process max
std::int16_t analogInShort(const AnalogIn *b, int offset);

// ---- init (one for all eight types: the type id picks the extras) ----
void moduleInit(void *instance);

// ---- the Ethernet coupler's request function ----
void ethCouplerRequest(void *instance, BlockRequest *request);

// The coupler's address as two words, first*256 + second and third*256 +
// fourth; parts the text does not give count as 127, 0, 0 and 0.
void addressWords(const char *text, int words[2]);

// The address text check (blockaddresstext.h): four parts of 0 to 255
// between dots, digits only; a refused text reports 1.
void checkAddressText(void *instance, const char *candidate, int *result);

// ---- visibility (non-zero = hidden) ----
template <int Channel>
void hideAnalogInChannel(void *instance, char *hidden);
extern template void hideAnalogInChannel<0>(void *, char *);
extern template void hideAnalogInChannel<1>(void *, char *);
extern template void hideAnalogInChannel<2>(void *, char *);
extern template void hideAnalogInChannel<3>(void *, char *);
void hidePhChannel1(void *instance, char *hidden);
void hidePhOffset1(void *instance, char *hidden);
void hidePhTwoPoint1(void *instance, char *hidden);
void hidePhChannel2(void *instance, char *hidden);
void hidePhExternal2(void *instance, char *hidden);
void hidePhOffset2(void *instance, char *hidden);
void hidePhTwoPoint2(void *instance, char *hidden);

// ---- the pH module's channel 2: limits by unit, unit change ----
void phTemperatureLimits(void *instance, float *min, float *max);
void phOffsetLimits(void *instance, float *min, float *max);
void phUnitChanged(void *instance, const void *oldValue);

} // namespace parvo
