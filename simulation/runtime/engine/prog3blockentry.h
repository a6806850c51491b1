#pragma once
// One registered programmer or program data block.

#include "blockabi.h"

#include <cstdint>

struct Prog3ProgramData;

struct Prog3BlockEntry {
    void *instance = nullptr;   // not owned
    BlockRequestFunction request = nullptr;
    int kind = 0;               // 8, 15 or 19
    int program = 0;            // selected program, 0 when none
    std::uint16_t changeCount = 0;
    // Status values of a kind-8 block.
    int segment = 0;
    int status = 0;
    float setpoint = 0.0f;
    float programNetTime = 0.0f;
    float programRemainingTime = 0.0f;
    float segmentNetTime = 0.0f;
    float segmentRemainingTime = 0.0f;
    Prog3ProgramData *data = nullptr;
    int statusIndex = -1;       // kind 19: its channel status element
};
