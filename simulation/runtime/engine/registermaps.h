#pragma once
// The four register maps that show block values as holding registers:
// 0 debug, 1 display, 2 online, 3 value recorder. Registers go big-endian.

#include <cstdint>

int rntmCreateMap(int map, int capacity);
int rntmSetMapEntry(int map, int entry, int registerNumber, int instance, int valueClass, int format, int index);
int rntmClearMap(int map);
int rntmSetRecorderActive(int on);
bool rntmRecorderActive();

struct RntmMapEntry {
    std::uint16_t registerNumber;
    std::int16_t instance;
    int format;     // 2: a float over two registers
    int valueClass;
    int index;
};
// Maps 0, 1, 2, 3 in turn; the first with an entry for the register wins.
bool rntmFindRegister(int registerNumber, RntmMapEntry *entry);

// Fills exactly count registers (2 × count bytes); 1 when the first register
// has no entry, else 0.
int rntmReadRegisters(int first, int count, unsigned char *buffer);
// Unmapped registers and refused values are passed over; 0.
int rntmWriteRegisters(const unsigned char *buffer, int first, int count);
// One item per used entry of map 3 while the recorder is on, as far as
// `size` bytes hold them; the number of bytes written.
int rntmRecorderSnapshot(unsigned char *buffer, int size);
