#include "fakefieldbusblock.h"

#include "runtimedata.h"

#include <algorithm>
#include <cstring>

void fakeRequest(void *instance, BlockRequest *request)
{
    auto *block = static_cast<FakeBlock *>(instance);
    ++block->calls;
    if (block->lockCheck && !block->lockCheck->isEngineLocked())
        ++block->unlockedCalls;
    switch (request->kind) {
    case 2:
        std::memcpy(request->data, block->descriptor.constData(),
                    size_t(std::min<int>(int(block->descriptor.size()), BlockMessageSize)));
        request->length = block->ownLength ? block->length : int(block->descriptor.size());
        break;
    case 3:
        std::memcpy(request->data, block->parameters.constData(), size_t(block->parameters.size()));
        request->length = int(block->parameters.size());
        break;
    case 5:
        std::memcpy(request->data + request->length, block->output.constData(), size_t(block->output.size()));
        request->length += int(block->output.size());
        break;
    case 4:
        block->input = QByteArray(request->data + request->length, block->inputBytes);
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
        bytes.append(char((v >> 8) & 0xff));
        bytes.append(char(v & 0xff));
    }
    return bytes;
}
