#pragma once
// The device's non-volatile memory: a 32 KiB image in RAM, backed by a file
// of the same size. Header: u32 CRC-32 over the used bytes from offset 4,
// u32 used size (header included); then the blocks' records, each led by
// the u32 CRC-32 of its own bytes 4 … length − 1. Runtime thread only.

#include <cstdint>

constexpr int NvImageSize = 32768;

// CRC-32 of IEEE 802.3 (zlib's); a length of 0 or less gives 0.
std::uint32_t nvCrc32(const void *data, int length);

// Keeps a copy of the file's path (null or empty: no file).
void nvSetPath(const char *path);
// Reads the file into the image; a missing, short, oversized or damaged
// file, and one that is not a regular file of ours, formats the image.
void nvLoad();
// Empties the image and saves it.
void nvFormat();
// Writes the image when it changed since the last save. 0, or -1 when the
// file could not be written (the image stays marked as changed).
int nvSave();

// The block services. nvAlloc: 0 with the record's offset, or 1 with -1
// when the length is not strictly less than what is free. nvWrite/nvRead:
// 2 for a record outside the used part, 3 (read) for a CRC mismatch, else 0.
int nvAlloc(int length, int *offset);
int nvWrite(int length, int offset, void *record);
int nvRead(int length, int offset, void *destination);

// For the tests and the runtime's state display.
const unsigned char *nvImage();
int nvUsedSize();
int nvFreeSize();
bool nvDirty();
