#include "prog3dataoperations.h"

// Placeholder store: no channel-model programs. Every call answers as an
// empty store would.

void Prog3DataOperations::applyAll() {}
void Prog3DataOperations::addProgram(int) {}

void prog3ClearImages() {}
void prog3Cycle() {}
bool prog3TakeChangedFlags() { return false; }
int prog3ReadRegisters(int, int, Modbus2Data &, const Prog3ChannelStatus *, int) { return 2; }
int prog3WriteRegisters(int, int, const unsigned char *) { return 2; }
unsigned prog3ChangeCount() { return 0; }
bool prog3ChannelByOrdinal(int, int *, int *) { return false; }
const ProgramOperations *prog3Operations() { return nullptr; }
void prog3FieldLimits(int, double *, double *, double *) {}
int prog3SegmentFieldState(int, int) { return 1; }
void prog3SetImageFile(const QString &, qint64, qint64) {}
bool prog3ReadImageFile() { return false; }
bool prog3WriteImageFile(int, int) { return false; }
