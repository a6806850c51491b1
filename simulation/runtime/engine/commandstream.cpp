/*
 * Executes a byte stream of engine commands and leaves the answers in one static buffer.
 * rntmCommand cuts the stream into records, gives each payload its own Reader and dispatches on
 * the opcode, either straight to an engine call or to a helper that writes, reads or describes
 * values. Each answer starts at the same offset, so when several records answer, the last one's
 * bytes lie on top. Because all calls share the buffer, a caller must keep a command and the
 * reading of its answer together. Trend requests run apart from this, with a buffer of their own.
 */
#include "commandstream.h"

#include "blockengine_p.h"
#include "blockmessage.h"
#include "blockvalues.h"
#include "registermaps.h"

#include <algorithm>
#include <cstring>

namespace {

BlockEngineState &s = rntmState;

// Not cleared between records or calls: a query that is refused writes nothing, so the bytes of an
// earlier answer are still there.
char response[RntmResponseSize];
char trendAnswer[RntmTrendAnswerSize];
RntmProgramWordsHook programWords = nullptr;
RntmProgramTextHook programText = nullptr;

// Items of the stream through the block codec, each read only after the
// bytes it takes were found inside the data.
struct Reader {
    const char *data;
    int length;
    int position = 0;

    // The sum is formed in long long, so a large size cannot wrap around and pass. The reading
    // methods below do not check for themselves; a caller asks here first or relies on a payload
    // size checked before.
    bool has(long long bytes) const { return bytes >= 0 && position + bytes <= length; }
    int u16()
    {
        int at = 0;
        // The codec counts in its own throwaway offset and position is advanced by hand. The mask
        // removes any sign extension, so the result lies in 0..65535 and can serve as a count or
        // index.
        const int v = msgGetShort(data + position, at) & 0xffff;
        position += 2;
        return v;
    }
    int i16()
    {
        int at = 0;
        const int v = msgGetShort(data + position, at);
        position += 2;
        return v;
    }
    int i32()
    {
        int at = 0;
        const int v = msgGetLong(data + position, at);
        position += 4;
        return v;
    }
    float f32()
    {
        int at = 0;
        const float v = msgGetFloat(data + position, at);
        position += 4;
        return v;
    }
};

// An answer built at byte 3 of the response buffer; the caller checks that
// it fits before anything is written.
struct Answer {
    int position = RntmAnswerOffset;

    // With 2048 bytes and the answer at byte 3, 2045 bytes is the most that fits. The writing
    // methods do not test the limit again.
    static bool fits(long long bytes) { return bytes >= 0 && RntmAnswerOffset + bytes <= RntmResponseSize; }
    void u16(int v)
    {
        int at = 0;
        msgPutShort(response + position, at, v);
        position += 2;
    }
    void i32(int v)
    {
        int at = 0;
        msgPutLong(response + position, at, v);
        position += 4;
    }
    void f32(float v)
    {
        int at = 0;
        msgPutFloat(response + position, at, v);
        position += 4;
    }
    void u8(int v) { response[position++] = char(v); }
    void bytes(const char *p, int n)
    {
        std::memcpy(response + position, p, std::size_t(n));
        position += n;
    }
};

// Bytes the item of a value takes in a write record; string items are sized
// by their length word. 0 for a value that does not exist.
int writeItemSize(int type)
{
    // Types other than float and long travel as one 16-bit word. The 2 for a string covers only
    // its length word, so the caller has to add the text.
    switch (type) {
    case BlockTypeFloat:
    case BlockTypeLong: return 4;
    case -1: return 0;
    default: return 2;
    }
}

// 6110 / 6112: instance, class, first index, then the values. The record is
// walked once to check that its items fill it exactly before any is written,
// so a damaged record changes nothing. Sets *malformed for such a record.
int writeValues(Reader record, bool *malformed)
{
    *malformed = true;
    if (!record.has(6))
        return -1;
    // The has(6) above covers exactly these three words; the items that follow are checked one at
    // a time.
    const int instance = record.u16();
    const int valueClass = record.u16();
    const int first = record.u16();
    const int start = record.position;
    // The index needs no upper limit of its own: past the last value the type is -1, the size
    // becomes 0 and the record is refused.
    for (int index = first; record.position < record.length; ++index) {
        const int type = rntmValueType(instance, valueClass, index);
        int size = writeItemSize(type);
        if (type == BlockTypeString) {
            if (!record.has(2))
                return -1;
            // Peeks at the length word through a copy, so record itself still stands at the item's
            // start. The size counts the length word, the text and a pad byte after an odd length:
            // 5 characters take 2 + 5 + 1 = 8 bytes.
            Reader probe = record;
            const int length = probe.u16();
            size = 2 + length + (length & 1);
        }
        // A size of 0 must be refused here, since the walk would otherwise stay at the same
        // position for good.
        if (size == 0 || !record.has(size))
            return -1;
        record.position += size;
    }
    *malformed = false;
    // Back to the first item for the writing pass. It reads without bounds checks, so each case
    // below must consume exactly the bytes counted for its type in the first pass.
    record.position = start;
    int result = 0;
    for (int index = first; record.position < record.length; ++index) {
        int r = 0;
        switch (rntmValueType(instance, valueClass, index)) {
        case BlockTypeFloat: r = rntmSetFloat(instance, valueClass, index, record.f32()); break;
        case BlockTypeLong: r = rntmSetInt(instance, valueClass, index, record.i32()); break;
        case BlockTypeString: {
            const int length = record.u16();
            // Texts over 255 characters are cut; the value refuses 64 and more.
            char text[256];
            const int kept = std::min(length, 255);
            std::memcpy(text, record.data + record.position, std::size_t(kept));
            text[kept] = 0;
            // Skips the whole text and its pad byte even when only 255 characters were kept, so
            // the next item is read from its true start.
            record.position += length + (length & 1);
            r = rntmSetString(instance, valueClass, index, text);
            break;
        }
        default: r = rntmSetInt(instance, valueClass, index, record.i16()); break;
        }
        // A refused value does not stop the ones after it; the last non-zero code is what the
        // caller gets.
        if (r != 0)
            result = r;
    }
    return result;
}

struct ReadItem {
    int instance, valueClass, index;
};

// 6113: groups of (instance, class, index); the values only. A value that
// does not exist answers a 16-bit 0 so the ones after it keep their places.
void readValues(Reader record)
{
    // Only whole groups of six bytes count: a payload of 14 bytes gives two groups and its last
    // word is ignored.
    const int groups = record.length / 6;
    long long size = 0;
    // Must give the same size as the writing loop below produces for the item, because the fit is
    // decided on this sum alone.
    auto itemSize = [](const ReadItem &item) {
        const int type = rntmValueType(item.instance, item.valueClass, item.index);
        if (type == BlockTypeString) {
            char text[BlockStringSize + 1];
            rntmGetString(item.instance, item.valueClass, item.index, text);
            const int length = int(strnlen(text, BlockStringSize));
            return 2 + length + (length & 1);
        }
        // Turns the 0 of a missing value into 2, the room for its placeholder word.
        return writeItemSize(type) == 4 ? 4 : 2;
    };
    auto itemAt = [&record](int g) {
        Reader r = record;
        r.position = g * 6;
        // Braced initialisation evaluates from left to right, so the three reads keep their order
        // on the wire; as arguments of a function call they would have no fixed order.
        return ReadItem{r.u16(), r.u16(), r.u16()};
    };
    // The total is known before the first byte is written, so an answer that is too long is
    // dropped whole instead of being cut.
    for (int g = 0; g < groups; ++g)
        size += itemSize(itemAt(g));
    if (!Answer::fits(size))
        return;
    Answer a;
    for (int g = 0; g < groups; ++g) {
        const ReadItem item = itemAt(g);
        const int type = rntmValueType(item.instance, item.valueClass, item.index);
        if (type == BlockTypeFloat) {
            float f = 0;
            rntmGetFloat(item.instance, item.valueClass, item.index, &f);
            a.f32(f);
        } else if (type == BlockTypeString) {
            char text[BlockStringSize + 1];
            rntmGetString(item.instance, item.valueClass, item.index, text);
            const int length = int(strnlen(text, BlockStringSize));
            a.u16(length);
            a.bytes(text, length);
            if (length & 1)
                a.u8(0);
        } else {
            int v = 0;
            // For a missing value (type -1) no read is made, v stays 0 and the last branch writes
            // it as the placeholder.
            if (type >= 0)
                rntmGetInt(item.instance, item.valueClass, item.index, &v);
            if (type == BlockTypeLong)
                a.i32(v);
            else
                a.u16(v);
        }
    }
}

// The subtracted 6 and 4 are the header bytes of each answer and the divisors the bytes per entry.
// This gives 254 descriptions, 204 limits and 510 enumeration items.
constexpr int MaxDescriptions = (RntmResponseSize - RntmAnswerOffset - 6) / 8;
constexpr int MaxLimits = (RntmResponseSize - RntmAnswerOffset - 4) / 10;
constexpr int MaxEnumItems = (RntmResponseSize - RntmAnswerOffset - 4) / 4;

void describeValues(int instance, int valueClass, int first, int count)
{
    RntmValueDescription records[MaxDescriptions];
    std::int16_t info[7];
    // The count comes from the stream and can reach 65535, so it has to be compared first:
    // rntmDescribeValues fills the fixed array on the stack.
    if (count > MaxDescriptions || rntmInstanceInfo(instance, info) != 0
        || rntmDescribeValues(instance, valueClass, first, count, records) != 0)
        return;
    Answer a;
    a.u16(6401);
    // Counted in bytes, unlike the length word of a request: 8 for each description plus the word
    // taken from info, so three descriptions give 26.
    a.u16(count * 8 + 2);
    a.u16(info[2]);
    for (int i = 0; i < count; ++i) {
        const RntmValueDescription &r = records[i];
        a.u8(r.attributes);
        a.u8(r.detail);
        a.u16(r.textId);
        // The shift drops the three flag bits and leaves the type code. Every branch writes four
        // bytes, which keeps each entry at the 8 bytes that MaxDescriptions assumes.
        switch (r.attributes >> 3) {
        case RntmDescribeFloat: a.f32(r.value.f); break;
        case RntmDescribeLong: a.i32(r.value.l); break;
        case RntmDescribeString: a.i32(0); break;
        default:
            a.u16(r.value.s.value);
            a.u16(r.value.s.text);
            break;
        }
    }
}

void describeLimits(int instance, int valueClass, int first, int count)
{
    RntmValueLimits records[MaxLimits];
    if (count > MaxLimits || rntmDescribeLimits(instance, valueClass, first, count, records) != 0)
        return;
    Answer a;
    a.u16(6402);
    a.u16(count * 10);
    for (int i = 0; i < count; ++i) {
        a.u16(records[i].code);
        // The code tells which member of the union was filled; both branches write 8 bytes, so an
        // entry is 10 bytes long with its code.
        if (records[i].code == 1) {
            a.f32(records[i].f.min);
            a.f32(records[i].f.max);
        } else {
            a.i32(records[i].l.min);
            a.i32(records[i].l.max);
        }
    }
}

void enumItems(int instance, int valueClass, int index, int count)
{
    BlockEnumItem items[MaxEnumItems];
    if (count > MaxEnumItems || rntmEnumItems(instance, valueClass, index, count, items) != 0)
        return;
    Answer a;
    a.u16(6403);
    a.u16(count * 4);
    for (int i = 0; i < count; ++i) {
        a.u16(items[i].value);
        a.u16(items[i].textId);
    }
}

// Payload bytes of the fixed-size opcodes; -1 for the others.
int fixedSize(int opcode)
{
    // For the opcodes listed here the length word in the stream is not used at all. A new opcode
    // has to be entered here or in rntmCommand's list of variable ones, otherwise it ends the
    // stream.
    switch (opcode) {
    case 6100: case 6101: case 6104: case 6199: case 6405: return 0;
    case 6102: case 6106: case 6111: case 6400: return 2;
    case 6103: case 6107: return 4;
    case 6406: return 6;
    case 6105: case 6401: case 6402: case 6403: case 6404: return 8;
    case 6108: return 14;
    default: return -1;
    }
}

} // namespace

char *rntmResponseBuffer()
{
    return response;
}

char *rntmTrendAnswerBuffer()
{
    return trendAnswer;
}

void rntmSetProgramHooks(RntmProgramWordsHook words, RntmProgramTextHook text)
{
    programWords = words;
    programText = text;
}

int rntmCommand(const char *data, int length)
{
    if (!data || length < 0)
        return -1;
    Reader in{data, length};
    int result = 0;
    bool malformed = false;
    while (in.position < length) {
        if (!in.has(4))
            return -1;
        const int opcode = in.u16();
        const int words = in.u16();
        const int fixed = fixedSize(opcode);
        if (fixed < 0 && opcode != 6110 && opcode != 6112 && opcode != 6113)
            return -1;
        // The length word counts 16-bit words, so 5 means 10 bytes.
        const int bytes = fixed >= 0 ? fixed : words * 2;
        // A record cut short ends the stream; the ones before it took effect.
        if (!in.has(bytes))
            return -1;
        // The payload gets a Reader of its own and the stream moves on at once, so a handler that
        // leaves early or reads less than its payload cannot shift the next record.
        Reader record{in.data + in.position, bytes};
        in.position += bytes;
        switch (opcode) {
        case 6100: break;
        case 6101: rntmReset(); break;
        case 6102: rntmSetCapacity(record.u16()); break;
        case 6103:
            record.u16();
            rntmAddInstance(record.u16());
            break;
        case 6104: rntmAllocateInstances(); break;
        case 6105: {
            // Each field is read in its own declarator, which fixes the order. Only the fourth
            // read may stand in the call, as argument evaluation has no set order.
            const int destination = record.u16(), input = record.u16(), source = record.u16();
            rntmConnect(destination, input, source, record.u16());
            break;
        }
        case 6106: {
            // For map 3 the recorder is switched off before the map is cleared; it takes a 6199
            // record to switch it on again.
            const int map = record.u16();
            if (map == 3)
                rntmSetRecorderActive(0);
            rntmClearMap(map);
            break;
        }
        case 6107: {
            const int map = record.u16();
            rntmCreateMap(map, record.u16());
            break;
        }
        case 6108: {
            const int map = record.u16(), entry = record.u16(), reg = record.u16(), format = record.u16();
            const int instance = record.i16(), valueClass = record.u16(), number = record.u16();
            // Class and number count from 1 in the stream and from 0 in the engine: class 4,
            // number 1 becomes 3 and 0. Without the test a 0 would turn into -1.
            if (valueClass >= 1 && valueClass <= 4 && number >= 1)
                rntmSetMapEntry(map, entry, reg, instance, valueClass - 1, format, number - 1);
            break;
        }
        case 6110:
        case 6112: {
            bool bad = false;
            const int r = writeValues(record, &bad);
            // Damage is remembered and the stream goes on with the next record. A refused value
            // counts only for 6112; for 6110 it is dropped.
            malformed = malformed || bad;
            if (opcode == 6112 && r != 0)
                result = r;
            break;
        }
        case 6111: rntmSelectBlockType(record.u16()); break;
        case 6113: readValues(record); break;
        case 6199: rntmSetRecorderActive(1); break;
        case 6400: {
            std::int16_t info[7];
            if (rntmInstanceInfo(record.u16(), info) != 0)
                break;
            Answer a;
            a.u16(6400);
            a.u16(7);
            for (std::int16_t v : info)
                a.u16(v);
            break;
        }
        case 6401:
        case 6402:
        case 6403:
        case 6404: {
            // 6401 to 6403 pass the class on counted from 1, as the description functions expect.
            // 6404 reads through rntmGetString, which counts from 0, hence the subtraction there.
            const int instance = record.u16(), valueClass = record.u16(), index = record.u16();
            const int count = record.u16();
            if (opcode == 6401)
                describeValues(instance, valueClass, index, count);
            else if (opcode == 6402)
                describeLimits(instance, valueClass, index, count);
            else if (opcode == 6403)
                enumItems(instance, valueClass, index, count);
            else {
                char text[BlockStringSize + 1];
                if (rntmGetString(instance, valueClass - 1, index, text) != 0)
                    break;
                Answer a;
                a.u16(6404);
                a.u16(BlockStringSize);
                a.bytes(text, BlockStringSize);
            }
            break;
        }
        case 6405: {
            std::uint16_t w[2] = {0, 0};
            if (programWords)
                programWords(w);
            Answer a;
            // This answer is the two words alone, without the opcode and length that the others
            // begin with.
            a.u16(w[0]);
            a.u16(w[1]);
            break;
        }
        case 6406: {
            const int x = record.u16(), y = record.u16(), z = record.u16();
            char text[BlockStringSize];
            // The answer sends all 64 bytes whatever the hook wrote, so the rest must be zero and
            // not leftovers of the stack.
            std::memset(text, 0, sizeof text);
            if (programText)
                programText(x, y, z, text);
            Answer a;
            a.u16(6406);
            a.u16(BlockStringSize);
            a.bytes(text, BlockStringSize);
            break;
        }
        }
    }
    // A damaged record outranks a refused value: -1 is returned even if a later 6112 left another
    // result.
    return malformed ? -1 : result;
}

int rntmTrendRequest(const char *data, int length)
{
    if (!data || length < 4)
        return -1;
    Reader in{data, length};
    // The length test above covers this word and the instance number; the further fields of code
    // 102 are checked in its branch.
    const int code = in.u16();
    void *instance = rntmInstance(in.u16(), 99);
    if (!instance)
        return -1;
    // The libraries write from byte 3, where the answer is read back.
    TrendRequest request{trendAnswer + RntmAnswerOffset, 0, 0};
    // The request is offered to every library that exports the function. A code other than 101 and
    // 102 calls none of them and still returns 0.
    if (code == 101) {
        for (const BlockLibraryExports &e : s.libraries.exports)
            if (e.trendInfo)
                e.trendInfo(instance, &request);
    } else if (code == 102) {
        if (!in.has(6))
            return -1;
        request.start = in.i32();
        const int count = in.u16();
        // Checked before the libraries write: 25 samples take 500 of the 509 bytes available, 26
        // would need 520 and are refused.
        if (count * RntmTrendSampleSize > RntmTrendAnswerSize - RntmAnswerOffset)
            return -1;
        request.count = std::uint16_t(count);
        for (const BlockLibraryExports &e : s.libraries.exports)
            if (e.trendData)
                e.trendData(instance, &request);
    }
    return 0;
}
