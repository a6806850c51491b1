/*
 * Answers service requests for two simple blocks, runs the cycle of a third and looks up card
 * numbers by block type. A request carries a kind and a buffer: registering names the service,
 * describing lists the channels, and the data kind appends the current input bytes. The clock
 * needs no service and just fills its outputs. The functions keep no state between calls; it all
 * lives in the instance and the request.
 */
#pragma once
// What both device I/O libraries do alike: LED, RELAIS and CLOCK, and the
// card blocks' module classes and channel numbers. Each library compiles
// its own copy (hidden, like all block code).

#include "blocksdevice1.h"
#include "blockmessage.h"

#include <cstring>
#include <ctime>
#include <initializer_list>

namespace deviceblocks {

// Registration service codes.
enum : int { ServiceFieldbus = 3, ServiceHardware = 4 };
// Channel codes of a module description.
enum : int { StatusCode = 6, DigitalOutputCode = 8, DigitalInputCode = 9, DigitalPointCode = 10, AnalogInputCode = 11,
             AnalogOutputCode = 12 };

// Appends at r->length, so several blocks can answer one request in turn, each continuing where
// the last one stopped.
inline void put(BlockRequest *r, int value) { msgPutShort(r->data, r->length, value); }
inline std::uint8_t byteAt(BlockHandle h) { return std::uint8_t(blockArena[h]); }

struct CardModule {
    std::uint16_t type, objectClass, channel;
};
inline constexpr CardModule cardModules[] = {
    {9111, 32384, 1}, {9112, 32385, 3}, {9121, 32386, 1}, {9122, 32387, 3}, {9113, 32388, 2}, {9114, 32389, 4},
    {9123, 32390, 2}, {9124, 32391, 4}, {9115, 32400, 2}, {9116, 32401, 4}, {9125, 32402, 2}, {9126, 32403, 4},
    {9131, 32392, 1}, {9132, 32393, 2}, {9141, 32394, 1}, {9142, 32395, 2}, {9151, 32396, 1}, {9152, 32397, 2},
    {9161, 32398, 1}, {9162, 32399, 2}, {9171, 32512, 1}, {9172, 32513, 2}, {9173, 32514, 3}, {9175, 32516, 1},
    {9176, 32517, 2}, {9177, 32518, 3}, {9181, 32528, 1}, {9182, 32529, 2}, {9183, 32530, 3}, {9185, 32532, 1},
    {9186, 32533, 2}, {9187, 32534, 3},
};
// A linear search, so row order does not matter for a known type: 9142 gives class 32395, channel
// 2. An unknown type falls back to the first row, 9111, so the caller gets a usable reference
// either way.
inline const CardModule &cardModule(std::uint32_t type)
{
    for (const CardModule &m : cardModules)
        if (m.type == type)
            return m;
    return cardModules[0];
}

inline void ledRequest(void *p, BlockRequest *r)
{
    const device1::Led *b = static_cast<device1::Led *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceHardware); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 32289, 0, 0, 0, "");
        msgPutNamedItem(r, DigitalOutputCode, "LED RED");
        msgPutNamedItem(r, DigitalOutputCode, "LED GREEN");
        break;
    case BlockRequestData: // each input byte as it is
        // Green goes first although the description lists red first: green 1 and red 7 are sent as
        // 1, 7.
        put(r, byteAt(b->green));
        put(r, byteAt(b->red));
        break;
    default: break;
    }
}

inline void relaisRequest(void *p, BlockRequest *r)
{
    const device1::Relais *b = static_cast<device1::Relais *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe:
        msgPutHeader2(r, 32290, 1, 0, 0, "BASECARD");
        for (const char *name : {"RELAIS 1", "RELAIS 2", "RELAIS 3", "RELAIS 4"})
            msgPutNamedItem(r, DigitalOutputCode, name);
        break;
    case BlockRequestData:
        for (BlockHandle d : b->d)
            put(r, byteAt(d));
        break;
    default: break;
    }
}

inline void clockCycle(void *p)
{
    device1::Clock *b = static_cast<device1::Clock *>(p);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // On failure the outputs keep the values of the last good cycle.
    if (!localtime_r(&now, &t))
        return;
    // The C calendar counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    b->year = float(t.tm_year + 1900);
    b->month = float(t.tm_mon + 1);
    b->day = float(t.tm_mday);
    b->hour = float(t.tm_hour);
    b->minute = float(t.tm_min);
    b->second = float(t.tm_sec);
}

} // namespace deviceblocks
