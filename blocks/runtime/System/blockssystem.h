/*
 * Fixes where each system block keeps its values in memory. Every instance starts with the common
 * 16-byte header, followed by its parameters, inputs and outputs. The descriptor tables address
 * these fields by plain byte offset, and default images are laid over the parameters right behind
 * the header, so moving a member breaks both. The assertions after the structures turn such a
 * shift into a compile error.
 */
#pragma once
// Instance memory of the system blocks, as the device lays it out. The
// parameter blocks are packed: TZtest's image is the 196 bytes of its
// parameter file.

#include "blockabi.h"

#pragma pack(push, 4)
struct BoardTempInstance {
    BlockInstanceHeader header;
    std::uint8_t valid;  // 16
    // Named padding that puts the float at offset 20, a multiple of 4.
    std::uint8_t gap17[3];
    float temperature;   // 20
};

struct DisplayInstance {
    BlockInstanceHeader header;
    float brightness; // 16
};

struct EthPortInstance {
    BlockInstanceHeader header;
    std::int16_t dhcp;   // 16
    char address[64];    // 18
    char subnet[64];     // 82
    char gateway[64];    // 146
    char dns[64];        // 210
    std::uint8_t valid;  // 274
    std::uint8_t gap275;
};

struct TimeZoneInstance {
    BlockInstanceHeader header;
    std::int16_t timezone; // 16
    std::int16_t timemode; // 18
    char date[64];         // 20
    char time[64];         // 84
    char addr[64];         // 148
};

struct CardInfoInstance {
    BlockInstanceHeader header;
    // A handle and not the number itself; the cycle function gets the value through inputFloat().
    BlockHandle slot;         // 16
    std::uint8_t valid;       // 20
    std::uint8_t gap21[3];
    float cardType;           // 24
    float articleNumber;      // 28
    float serialNumber;       // 32
    float hardwareVersion;    // 36
};
#pragma pack(pop)

static_assert(offsetof(BoardTempInstance, valid) == 16 && offsetof(BoardTempInstance, temperature) == 20);
static_assert(sizeof(BoardTempInstance) == 24);
static_assert(offsetof(DisplayInstance, brightness) == 16 && sizeof(DisplayInstance) == 20);
static_assert(offsetof(EthPortInstance, dhcp) == 16 && offsetof(EthPortInstance, address) == 18);
static_assert(offsetof(EthPortInstance, subnet) == 82 && offsetof(EthPortInstance, gateway) == 146);
static_assert(offsetof(EthPortInstance, dns) == 210 && offsetof(EthPortInstance, valid) == 274);
static_assert(sizeof(EthPortInstance) == 276);
static_assert(offsetof(TimeZoneInstance, timezone) == 16 && offsetof(TimeZoneInstance, timemode) == 18);
static_assert(offsetof(TimeZoneInstance, date) == 20 && offsetof(TimeZoneInstance, time) == 84);
static_assert(offsetof(TimeZoneInstance, addr) == 148 && sizeof(TimeZoneInstance) == 212);
static_assert(offsetof(CardInfoInstance, slot) == 16 && offsetof(CardInfoInstance, valid) == 20);
static_assert(offsetof(CardInfoInstance, cardType) == 24 && offsetof(CardInfoInstance, hardwareVersion) == 36);
static_assert(sizeof(CardInfoInstance) == 40);

constexpr int TimeZoneImageSize = 196;
// 212 - 16 = 196: the parameters fill the instance to its end, which lets the file be copied in as
// one piece.
static_assert(sizeof(TimeZoneInstance) - BlockHeaderSize == TimeZoneImageSize);
// The mode and four texts, 2 + 4 * 64. The valid output at 274 lies behind the image and is not
// part of it.
constexpr int EthPortImageSize = 258;
