#pragma once

#include "prog3channelstatus.h"

#include <QString>

#include <cstdint>

class Modbus2Data;
struct ProgramOperations;

// The channel-model program store: up to 20 programs in two fixed images,
// the main image (the generator file's image element) and the work image
// (what the channel programmers and the registers see). Module-level state,
// one store per process.
constexpr int Prog3ImageSize = 29568;

class Prog3DataOperations
{
public:
    // Brings the freshly loaded main image into the work image.
    static void applyAll();
    static void addProgram(int program);
};

// Runtime side.
void prog3ClearImages();
void prog3Cycle();
bool prog3TakeChangedFlags();
int prog3ReadRegisters(int start, int count, Modbus2Data &out,
                       const Prog3ChannelStatus *status, int statusCount);
int prog3WriteRegisters(int start, int count, const unsigned char *registerBytes);
unsigned prog3ChangeCount();
bool prog3ChannelByOrdinal(int n, int *program, int *channel);

// The operations table the channel programmers reach through the system area.
const ProgramOperations *prog3Operations();

// Field rules of the display's program editor.
void prog3FieldLimits(int fieldType, double *minimum, double *maximum, double *defaultValue);
int prog3SegmentFieldState(int fieldType, int segmentType);

// Raw access to the image element of the generator file.
void prog3SetImageFile(const QString &path, qint64 offset, qint64 size);
bool prog3ReadImageFile();
bool prog3WriteImageFile(int position, int length);

// The program texts that follow the images; the program data owns them.
void prog3ReloadAllTexts();
void prog3ReloadProgramText(int program);
