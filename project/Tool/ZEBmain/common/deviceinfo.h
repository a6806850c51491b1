#pragma once

#include <QtGlobal>

#include <cstddef>

// What a device tells about itself in holding registers 300..368: 138 bytes,
// numbers big-endian on the wire, byte areas as they lie in the record.
// Converted by ZebCommonLib::deviceInfoToModbus / deviceInfoFromModbus.
#pragma pack(push, 2)
struct DeviceInfo_t
{
    struct Interface_t
    {
        char name[4];    // "ETH0", "ETH1", "USB0"; first byte 0: no interface
        quint8 mac[6];
        quint8 ip[4];    // first octet first
        quint8 ip2[4];   // 0 when the interface has one address
    };

    quint16 deviceType;
    quint16 ident1;
    quint16 ident2;
    quint16 ident3;
    quint32 freeSpace;
    quint32 firmwareState;  // high half: firmware status
    quint16 hardwareFlags;
    quint16 reserved;
    quint8 identBytes[16];
    quint8 firmwareVersion[4]; // major first
    Interface_t interfaces[3];
    char osVersion[12];        // NUL-terminated, NUL-padded
    qint16 boardTemperature;
    quint16 cards[5][3];       // per slot: card type and two further words
};
#pragma pack(pop)

static_assert(sizeof(DeviceInfo_t::Interface_t) == 18, "interface entry is 18 bytes");
static_assert(sizeof(DeviceInfo_t) == 138, "the device-info block is 138 bytes");
static_assert(offsetof(DeviceInfo_t, identBytes) == 20, "register 310");
static_assert(offsetof(DeviceInfo_t, firmwareVersion) == 36, "register 318");
static_assert(offsetof(DeviceInfo_t, interfaces) == 40, "register 320");
static_assert(offsetof(DeviceInfo_t, osVersion) == 94, "register 347");
static_assert(offsetof(DeviceInfo_t, boardTemperature) == 106, "register 353");
static_assert(offsetof(DeviceInfo_t, cards) == 108, "register 354");
