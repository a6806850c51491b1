#pragma once
// The 16-bit words of the block system area that the protocol servers read
// and write while the engine thread runs blocks that use them: each access
// is one relaxed atomic load or store, so neither side sees a torn word.

#include <QtGlobal>

class SystemAreaWords
{
public:
    // byteOffset: the word's even offset inside the system area; words
    // outside it read 0 and are not written.
    static quint16 read(int byteOffset);
    static void write(int byteOffset, quint16 value);
};
