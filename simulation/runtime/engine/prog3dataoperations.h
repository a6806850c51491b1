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
    // Brings main program p into the work image; locks it while a block
    // runs it with another structure, or keeps it waiting for free channels.
    static void ApplyProgram(int program);
    // Device changes (registers): the work image, then the main image and
    // the pending write-back unless the program is locked.
    static void writeProgramData(int program, const unsigned char *header16);
    static void writeSegmentData(int program, int channel, int segment, const unsigned char *segment24);
};

// The 13 operations of the blocks' table, on the work image.
int prog3FreePrograms();
int prog3FreeChannels();
int prog3FreeSegments();
int prog3UsedPrograms();
int prog3ChannelCount(int program);
int prog3SegmentCount(int program, int channel);
int prog3ReadProgramHeader(int program, void *header16);
int prog3ReadChannel(int program, int channel, void *channel22);
int prog3ReadSegment(int program, int channel, int segment, void *segment24);
int prog3IncActive(int program);
int prog3DecActive(int program);
int prog3ProgramChanged(int program);
std::uint32_t prog3StructureChecksum(int program);

// Work-image steps of the apply.
void prog3ReplaceProgram(int program);
void prog3DeleteProgram(int program);
// Main program p against work program p, channel by channel.
bool prog3SameStructure(int program);

// Runtime side.
void prog3ClearImages();
// Writes a pending device change into the image file now and forgets it,
// before the file is replaced or the image file set to another one.
void prog3FlushWriteBack();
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
