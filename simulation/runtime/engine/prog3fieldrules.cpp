// Field rules of the channel-model programs: the limits the registers
// check and the display's program editor offers, and which segment fields
// belong to which segment type.

#include "prog3dataoperations.h"

namespace {

struct Limits {
    double minimum;
    double maximum;
    double defaultValue;
};

// Types 0, 11 and 12 are texts: their limits are lengths.
constexpr Limits fieldLimits[] = {
    {0, 40, 0},                     // 0 program name
    {1, 20, 1},                     // 1 number in the device
    {1, 120, 1},                    // 2 number of cycles
    {0, 20, 0},                     // 3 follow-up program
    {0, 2, 0},                      // 4 synchronisation mode
    {0, 1, 0},                      // 5 reset mode
    {0, 2, 0},                      // 6 search mode
    {0, 6, 0},                      // 7 restart mode
    {0, 86399, 600},                // 8 restart time
    {0, 3, 2},                      // 9 action at program end
    {1, 20, 1},                     // 10 number of channels
    {0, 40, 0},                     // 11 channel name
    {0, 40, 0},                     // 12 segment name
    {1, 8, 2},                      // 13 segment type
    {-30000.0f, 999999.0f, 20.0f},  // 14 setpoint
    {0, 31535999, 60},              // 15 time
    {0.0f, 999999.0f, 1.0f},        // 16 gradient per minute
    {0, 255, 0},                    // 17 control tracks
    {1, 4, 1},                      // 18 PID parameter set
    {0.0f, 999999.0f, 999999.0f},   // 19 lower band
    {0.0f, 999999.0f, 999999.0f},   // 20 upper band
    {1, 60, 0},                     // 21 loop target segment
    {1, 16000, 1},                  // 22 loop passes
};

// Rows segment types 1..8, columns field types 14..22: 2 belongs, 0 shown
// but derived, 1 does not belong.
constexpr unsigned char fieldStates[8][9] = {
    {2, 1, 1, 2, 2, 1, 1, 1, 1}, // start
    {2, 2, 0, 2, 2, 2, 2, 1, 1}, // time
    {2, 0, 2, 2, 2, 2, 2, 1, 1}, // ramp
    {2, 1, 1, 1, 1, 1, 1, 1, 1}, // step
    {1, 2, 1, 2, 2, 2, 2, 1, 1}, // hold
    {1, 1, 1, 2, 2, 1, 1, 1, 1}, // wait
    {1, 1, 1, 1, 1, 1, 1, 2, 2}, // loop
    {1, 1, 1, 2, 2, 1, 1, 1, 1}, // end
};

} // namespace

void prog3FieldLimits(int fieldType, double *minimum, double *maximum, double *defaultValue)
{
    if (fieldType < 0 || fieldType >= int(sizeof fieldLimits / sizeof fieldLimits[0]))
        return;
    const Limits &l = fieldLimits[fieldType];
    if (minimum)
        *minimum = l.minimum;
    if (maximum)
        *maximum = l.maximum;
    if (defaultValue)
        *defaultValue = l.defaultValue;
}

int prog3SegmentFieldState(int fieldType, int segmentType)
{
    if (fieldType < 14 || fieldType > 22 || segmentType < 1 || segmentType > 8)
        return 1;
    return fieldStates[segmentType - 1][fieldType - 14];
}
