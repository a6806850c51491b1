#pragma once

#include <cstddef>
#include <cstdint>

// Status of one channel programmer, as its status request answers it and as
// the channel-model registers show it.
#pragma pack(push, 1)
struct Prog3ChannelStatus {
    std::int16_t program = 0;
    std::int16_t channel = 0;
    std::int16_t segment = 0;
    std::int16_t state = 0;
    float setpoint = 0.0f;
    float programNetTime = 0.0f;
    float segmentNetTime = 0.0f;
    float programRemainingTime = 0.0f;
    float segmentRemainingTime = 0.0f;
};
#pragma pack(pop)
static_assert(sizeof(Prog3ChannelStatus) == 28);
static_assert(offsetof(Prog3ChannelStatus, setpoint) == 8);
static_assert(offsetof(Prog3ChannelStatus, segmentRemainingTime) == 24);
