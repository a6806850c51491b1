#pragma once
// Laying instances out and finding them again: the steps the engine and the
// block test harness share.

#include "blockabi.h"

// The instance size rounded up to whole 4-byte cells.
int blockRoundedSize(const BlockTypeEntry &entry);

// Where the parameter block ends: the end of the parameter that ends last.
// The default image spans the whole block, alignment gaps included, while
// the declared image size only sums the parameters' sizes.
int blockParameterEnd(const BlockTypeEntry &entry);

// Zero-fills the instance, writes its header, puts every input cell on the
// zero cell and copies the default image from 16 to the parameter block's end.
void blockLayoutInstance(void *instance, const BlockTypeEntry &entry, std::uint32_t typeReference,
                         std::uint16_t number, std::uint32_t imageOffset);

// The input cell and output value of an instance; null for an index that the
// type does not have.
BlockHandle *blockInputCell(void *instance, const BlockTypeEntry &entry, int input);
void *blockOutputCell(void *instance, const BlockTypeEntry &entry, int output);

// The instance whose memory holds the address: starts[0 .. count-1] ascend
// and each instance runs to the next start, the last to end. Null for any
// address outside them (the zero cell among them).
void *blockFindInstance(char *const *starts, int count, const char *end, const void *address);
