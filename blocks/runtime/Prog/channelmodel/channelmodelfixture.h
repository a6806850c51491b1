#pragma once
// A stand-in for the runtime's channel-model program data: one work image in
// its fixed layout (headers at 8, channel slots at 328, segment slots at 768)
// and the 13 operations the channel programmer reads it through.

#include "blockabi.h"

#include <QVector>

namespace channelmodel {

struct Seg {
    int type;
    float setpoint = 0; // or the loop target
    double value = 0;   // time (s), gradient per minute, or loop passes
    int tracks = 0;
    float lower = 999999.0f;
    float upper = 999999.0f;
    int pid = 1;
};
struct Header {
    int cycles = 1;
    int followUp = 0;
    int sync = 0;
    int resetMode = 0;
    int searchMode = 0;
    int endAction = 2;
    int restartMode = 0;
    int restartTime = 600;
};

// Empties the image, the active counts and the changed flags.
void clear();
// Program p (1..20) with one segment list per channel; false when the slots run out.
bool addProgram(int p, const Header &header, const QVector<QVector<Seg>> &channels);
int activeCount(int p);
void setChanged(int p, bool on);
char *segmentBytes(int p, int channel, int segment); // null when missing
const ProgramOperations *operations();

} // namespace channelmodel
