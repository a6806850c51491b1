/*
 * Plays a block type for the tests: fakeRequest answers a record from the FakeBlock behind the
 * instance pointer. Kinds 2 and 3 write from the record's start and set its length; kinds 5 and 4
 * work at the running length and advance it, so that several blocks can share one record.
 */
#include "fakefieldbusblock.h"

#include "runtimedata.h"

#include <algorithm>
#include <cstring>

namespace {

// What of n bytes fits in the record at position at (none at a position
// outside it): the block writes and reads only inside; the length it
// reports is its own business.
size_t fitting(int at, int n)
{
    if (at < 0 || at > BlockMessageSize || n <= 0)
        return 0;
    // With n = 4, position BlockMessageSize - 1 gives 1 and BlockMessageSize itself gives 0.
    return size_t(std::min(n, BlockMessageSize - at));
}

} // namespace

void fakeRequest(void *instance, BlockRequest *request)
{
    auto *block = static_cast<FakeBlock *>(instance);
    ++block->calls;
    if (block->lockCheck && !block->lockCheck->isEngineLocked())
        ++block->unlockedCalls;
    switch (request->kind) {
    case 2:
        std::memcpy(request->data, block->descriptor.constData(), fitting(0, int(block->descriptor.size())));
        request->length = block->ownLength ? block->length : int(block->descriptor.size());
        break;
    case 3:
        std::memcpy(request->data, block->parameters.constData(), fitting(0, int(block->parameters.size())));
        request->length = int(block->parameters.size());
        break;
    case 5:
        if (const size_t n = fitting(request->length, int(block->output.size())))
            std::memcpy(request->data + request->length, block->output.constData(), n);
        // Advances by the full size even when the copy was cut or left out, so an overrun shows in
        // the length.
        request->length += int(block->output.size());
        break;
    case 4:
        block->input.clear();
        if (const size_t n = fitting(request->length, block->inputBytes))
            block->input = QByteArray(request->data + request->length, int(n));
        request->length += block->inputBytes;
        break;
    default:
        break;
    }
}

BlockRequestFunction fakeLookup(void *instance)
{
    return static_cast<FakeBlock *>(instance)->header.typeId ? &fakeRequest : nullptr;
}

QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) {
        // Keeps the low 16 bits: 0xab1f becomes ab 1f.
        bytes.append(char((v >> 8) & 0xff));
        bytes.append(char(v & 0xff));
    }
    return bytes;
}
