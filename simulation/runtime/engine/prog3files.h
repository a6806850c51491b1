#pragma once
// The program generator's files in the device's file storage: the program
// file (segment-list programs, extracted from the engineering's "0.prg") and
// the generator file (a container with the channel-model image "0.prh" and
// the program texts), and the runtime command answers that come from them.

#include <QString>

#include <cstdint>

class Prog3Data;

// 0 when the program file exists or was written from the engineering's
// "0.prg"; -1 when the container, the element or the output failed.
int prog3ExtractProgramFile();
// Before a new engineering: the next load extracts the new program file.
void prog3RemoveProgramFile();

// Takes the transferred temporary generator file over; true when it did.
bool prog3InstallGeneratorFile();
// Loads the generator file's image into the channel-model store and applies it.
void prog3LoadGeneratorFile();
// Byte offset and size of the image element; false when the file is no
// container or has none.
bool prog3FindImageElement(const QString &path, qint64 *offset, qint64 *size);

// The program and generator files are rewritten in place: only a plain file
// of our own is taken, never a link that would lead the writes elsewhere.
// `what` names the file in the debug line of a refusal.
bool prog3PlainOwnFile(const QString &path, const char *what);

// Runtime command 6406: text `index` of `program` into a zeroed 64-byte
// buffer, at most 63 text bytes.
bool prog3ReadText(int a, int program, int index, char text[64]);

// The two numbers of the program file that runtime command 6405 answers; the
// controller stores them after every load and hands the hooks to the engine.
void prog3StoreProgramWords(int programCount, int thirdValue);
void prog3ProgramWords(std::uint16_t words[2]);
int prog3ProgramText(int a, int b, int c, char text[64]);
