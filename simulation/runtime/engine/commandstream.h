#pragma once
// The runtime command stream: records of big-endian u16 opcode, u16 payload
// length in 16-bit words and the payload. It builds the block program
// (engineering), writes and reads values and answers descriptions (register
// 401 of the tool and the display, the runtime object's value calls). Its
// input comes from files and the wire: nothing here reads past `length` or
// writes past the response buffer.

#include <cstdint>

// Answers start at byte 3; bytes 0 to 2 belong to the caller.
constexpr int RntmResponseSize = 2048;
constexpr int RntmAnswerOffset = 3;
constexpr int RntmTrendAnswerSize = 512;
constexpr int RntmTrendSampleSize = 20;

char *rntmResponseBuffer();
char *rntmTrendAnswerBuffer();

// 0, the last non-zero write result of a 6112 record, or -1.
int rntmCommand(const char *data, int length);

// Register 402's trend path: u16 code, u16 instance (a type-99 instance);
// code 102 continues with i32 start and u16 count.
int rntmTrendRequest(const char *data, int length);

// What the program generator answers to 6405 (two words) and 6406 (a text of
// at most 64 bytes for three words). Unset: zeros.
using RntmProgramWordsHook = void (*)(std::uint16_t words[2]);
using RntmProgramTextHook = int (*)(int a, int b, int c, char text[64]);
void rntmSetProgramHooks(RntmProgramWordsHook words, RntmProgramTextHook text);
