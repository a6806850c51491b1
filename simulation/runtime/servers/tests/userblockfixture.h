#pragma once
// Stand-in block instances for the user-side registers: each answers its
// requests from records the test (or the fuzzer) chose.

#include "blockabi.h"

#include <QByteArray>

#include <cstring>
#include <deque>

struct FixtureBlock
{
    BlockInstanceHeader header{}; // first: the instance pointer is the block's
    bool hasFunction = true;
    quint16 dataType = 0;
    QByteArray configure; // kind 3 answer
    QByteArray status;    // kind 4 answer
    QByteArray data;      // kind 5 answer
    int lengthOverride = -1; // the length word left, -1: the answer's size
    QByteArray received;  // the first 64 data bytes of the last kind 4
    int requests[6] = {};
};

inline void fixtureRequest(void *instance, BlockRequest *r)
{
    auto *b = static_cast<FixtureBlock *>(instance);
    if (r->kind < 6)
        ++b->requests[r->kind];
    QByteArray answer;
    switch (r->kind) {
    case BlockRequestDescribe:
        answer = QByteArray(2, 0);
        answer.append(char(b->dataType >> 8)).append(char(b->dataType & 0xFF));
        break;
    case BlockRequestConfigure: answer = b->configure; break;
    case BlockRequestStatus:
        b->received = QByteArray(r->data, 64);
        answer = b->status;
        break;
    case BlockRequestData: answer = b->data; break;
    default: break;
    }
    const int n = qMin(answer.size(), BlockMessageSize);
    std::memcpy(r->data, answer.constData(), size_t(n));
    r->length = b->lengthOverride != -1 ? b->lengthOverride : n;
}

inline BlockRequestFunction fixtureLookup(void *instance)
{
    return static_cast<FixtureBlock *>(instance)->hasFunction ? &fixtureRequest : nullptr;
}

// Blocks keep their addresses while more are added.
class FixtureProgram
{
public:
    FixtureBlock &add(int typeId, int number, quint16 dataType = 0)
    {
        m_blocks.emplace_back();
        FixtureBlock &b = m_blocks.back();
        b.header.typeId = std::uint32_t(typeId);
        b.header.number = std::uint16_t(number);
        b.dataType = dataType;
        return b;
    }
    void clear() { m_blocks.clear(); }

private:
    std::deque<FixtureBlock> m_blocks;
};

inline QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
    return bytes;
}
