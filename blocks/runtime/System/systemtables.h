/*
 * Builds the flag words, enumeration indices and default parameter images for the Ethernet port
 * and time zone blocks. Both image functions start from a zeroed struct and copy texts into its
 * fixed 64-byte fields. The closing assertions fail the build if a struct and its separately
 * declared size drift apart.
 */
#pragma once
// Descriptors and default images the two system libraries share: BlocksSystem1
// declares the same layouts with no functions.

#include "blockssystem.h"

#include <cstring>

namespace systemtables {

constexpr std::uint16_t dec(int n) { return std::uint16_t(n << BlockFlagDecimalsShift); }
constexpr std::uint16_t ByteOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t TextParameter = BlockClassParameter | BlockTypeString;

// Enumerations: 0 enumDHCP, 1 enumTM, 2 enumTZ. Float pair 1: (1, 100).
constexpr int EnumDhcp = 0, EnumTimemode = 1, EnumTimezone = 2;

struct EthPortImage {
    std::int16_t dhcp;
    char address[64], subnet[64], gateway[64], dns[64];
};
// Two 2-byte numbers and three 64-byte texts without padding: 4 + 192 = 196 bytes.
struct TimeZoneImage {
    std::int16_t timezone, timemode;
    char date[64], time[64], addr[64];
};

inline EthPortImage ethPortImage(std::int16_t dhcp, const char *address)
{
    // Zeroing first leaves the bytes behind each text zero. strcpy checks no length, so address
    // may have at most 63 characters.
    EthPortImage i{};
    i.dhcp = dhcp;
    std::strcpy(i.address, address);
    std::strcpy(i.subnet, "255.255.255.0");
    std::strcpy(i.gateway, "192.168.1.1");
    std::strcpy(i.dns, "0.0.0.0");
    return i;
}
inline TimeZoneImage timeZoneImage(const char *addr)
{
    TimeZoneImage i{};
    i.timezone = 2;
    i.timemode = 0;
    std::strcpy(i.date, "08.12.2014");
    std::strcpy(i.time, "12:00");
    std::strcpy(i.addr, addr);
    return i;
}

} // namespace systemtables

static_assert(sizeof(systemtables::EthPortImage) == EthPortImageSize);
static_assert(sizeof(systemtables::TimeZoneImage) == TimeZoneImageSize);
