// The data-logger blocks: two control blocks and three data blocks whose
// work is done in the records they exchange with the data-logger extension
// (classes 10 and 11). Every record is checked against the room left in the
// request first and then written whole, or not at all; a received record is
// read only when it lies wholly inside the data area.

#include "blockconvert.h"
#include "blockmessage.h"
#include "blocksextra.h"
#include "extrafunctions.h"

#include <algorithm>
#include <cstring>

namespace extra {

namespace {

constexpr int ClassLoggerControl = 10;
constexpr int ClassLoggerData = 11;
constexpr int DefaultCycleTime = 100;
constexpr int MaxNameLength = BlockStringSize - 1;
constexpr int ListEnd = -1;

template <typename T>
T *as(void *p)
{
    return static_cast<T *>(p);
}

// Bytes left behind the length word; -1 for a damaged word.
int room(const BlockRequest *r)
{
    return r->length < 0 || r->length > BlockMessageSize ? -1 : BlockMessageSize - r->length;
}

bool fits(const BlockRequest *r, int bytes) { return room(r) >= bytes; }

// The items of a received record: whole inside the data area, or none.
bool readable(const BlockRequest *r, int bytes) { return fits(r, bytes); }

int cycleTime()
{
    const int cycle = blockSystemArea->cycleTime;
    return cycle > 0 ? cycle : DefaultCycleTime;
}

// A 64-byte field need not hold its terminator.
int fieldLength(const char *field) { return int(strnlen(field, MaxNameLength)); }

int textItemSize(int length) { return 2 + length + (length & 1); }

// The text item of a field, cut to at most `limit` characters.
void putField(BlockRequest *r, const char *field, int limit)
{
    char text[BlockStringSize];
    const int n = std::min(fieldLength(field), limit);
    std::memcpy(text, field, std::size_t(n));
    text[n] = 0;
    msgPutText(r->data, r->length, text);
}

void putWord(BlockRequest *r, int value) { msgPutShort(r->data, r->length, value); }

std::uint8_t flag(int word) { return word != 0 ? 1 : 0; }

// ---- control blocks ----

struct Control {
    std::int16_t *endMode;
    float *sample;
    float *memSize;
    char *fileName;
    char *comment;
    std::int16_t *exportCsv;
    BlockHandle disable, reset, expcsv;
    std::uint8_t *resetOut, *stop, *end;
    std::uint16_t *exportLatch;
};

Control control(LogfileInstance *b)
{
    return {&b->endMode,   &b->sample, &b->memSize, b->fileName, b->comment,  &b->exportCsv, b->disable,
            b->reset,      b->expcsv,  &b->resetOut, &b->stop,   &b->end,     &b->exportLatch};
}

Control control(Logfile2Instance *b)
{
    return {&b->endMode,   &b->sample, &b->memSize, b->fileName, b->comment,  &b->exportCsv, b->disable,
            b->reset,      b->expcsv,  &b->resetOut, &b->stop,   &b->end,     &b->exportLatch};
}

void putConfiguration(BlockRequest *r, const Control &c, int lastWord)
{
    const int bytes = 4 + 2 + 4 + 4 + textItemSize(fieldLength(c.fileName)) +
                      textItemSize(fieldLength(c.comment)) + 2;
    if (!fits(r, bytes))
        return;
    msgPutFloat(r->data, r->length, float(blockSystemArea->cycleTime));
    putWord(r, *c.endMode);
    msgPutFloat(r->data, r->length, *c.sample);
    msgPutFloat(r->data, r->length, *c.memSize);
    putField(r, c.fileName, MaxNameLength);
    putField(r, c.comment, MaxNameLength);
    putWord(r, lastWord);
}

void takeStopState(BlockRequest *r, const Control &c)
{
    *c.resetOut = flag(msgGetShort(r->data, r->length));
    *c.stop = flag(msgGetShort(r->data, r->length));
    *c.end = flag(msgGetShort(r->data, r->length));
}

// One export request per rising edge of either trigger.
int exportRequest(const Control &c)
{
    const bool input = inputBool(c.expcsv);
    const int word = *c.exportLatch == 0 && (input || *c.exportCsv == 1) ? 1 : 0;
    *c.exportLatch = input || *c.exportCsv != 0 ? 1 : 0;
    return word;
}

void putInputs(BlockRequest *r, const Control &c, int exportWord)
{
    putWord(r, inputBool(c.reset) ? 1 : 0);
    putWord(r, inputBool(c.disable) ? 1 : 0);
    putWord(r, exportWord);
}

// ---- data blocks ----

struct DataLists {
    const BlockHandle *x = nullptr; // analog inputs, or none
    const std::int16_t *filter = nullptr;
    const char (*analogName)[BlockStringSize] = nullptr;
    std::int32_t *analogList = nullptr;
    const BlockHandle *d = nullptr; // digital inputs, or none
    const char (*digitalName)[BlockStringSize] = nullptr;
    std::int32_t *digitalList = nullptr;
};

DataLists lists(LogdataInstance *b)
{
    return {b->x, b->filter, b->analogName, b->analogList, b->d, b->digitalName, b->digitalList};
}
DataLists lists(AlogdataInstance *b)
{
    return {b->x, b->filter, b->analogName, b->analogList, nullptr, nullptr, nullptr};
}
DataLists lists(DlogdataInstance *b) { return {nullptr, nullptr, nullptr, nullptr, b->d, b->digitalName, b->digitalList}; }

void clearList(std::int32_t *list)
{
    if (list)
        for (int k = 0; k <= LoggerInputs; ++k)
            list[k] = ListEnd;
}

// The connected inputs in order, ended by -1.
void buildList(std::int32_t list[LoggerInputs + 1], const BlockHandle *inputs)
{
    int n = 0;
    if (inputs)
        for (int k = 0; k < LoggerInputs; ++k)
            if (connected(inputs[k]))
                list[n++] = k;
    while (n <= LoggerInputs)
        list[n++] = ListEnd;
}

// The listed input numbers; an entry outside 0..7 ends the list, so damaged
// private state never indexes past the inputs.
int listed(const std::int32_t *list, int out[LoggerInputs])
{
    int n = 0;
    if (list)
        while (n < LoggerInputs && list[n] >= 0 && list[n] < LoggerInputs) {
            out[n] = list[n];
            ++n;
        }
    return n;
}

void putDataConfiguration(BlockRequest *r, const DataLists &l)
{
    std::int32_t analogList[LoggerInputs + 1], digitalList[LoggerInputs + 1];
    buildList(analogList, l.x);
    buildList(digitalList, l.d);
    int analog[LoggerInputs], digital[LoggerInputs];
    const int nA = listed(analogList, analog);
    const int nD = listed(digitalList, digital);
    // Names cut to one common length, only when the record would not fit
    // otherwise: a whole, readable record rather than one cut in the middle.
    const int fixed = 4 + 2 * nA;
    auto size = [&](int limit) {
        int bytes = fixed;
        for (int i = 0; i < nA; ++i)
            bytes += textItemSize(std::min(fieldLength(l.analogName[analog[i]]), limit));
        for (int i = 0; i < nD; ++i)
            bytes += textItemSize(std::min(fieldLength(l.digitalName[digital[i]]), limit));
        return bytes;
    };
    const int space = room(r);
    int limit = MaxNameLength;
    while (limit >= 0 && size(limit) > space)
        --limit;
    if (limit < 0)
        return; // not even empty names fit: the extension keeps the old lists, and so do we
    // The lists change only with a record that tells the extension so.
    if (l.analogList)
        std::memcpy(l.analogList, analogList, sizeof analogList);
    if (l.digitalList)
        std::memcpy(l.digitalList, digitalList, sizeof digitalList);
    putWord(r, nA);
    putWord(r, nD);
    for (int i = 0; i < nA; ++i)
        putWord(r, l.filter[analog[i]]);
    for (int i = 0; i < nA; ++i)
        putField(r, l.analogName[analog[i]], limit);
    for (int i = 0; i < nD; ++i)
        putField(r, l.digitalName[digital[i]], limit);
}

void putDataValues(BlockRequest *r, const DataLists &l)
{
    int analog[LoggerInputs], digital[LoggerInputs];
    const int nA = listed(l.analogList, analog);
    const int nD = listed(l.digitalList, digital);
    if (!fits(r, 4 * nA + 2 * nD))
        return;
    for (int i = 0; i < nA; ++i)
        msgPutFloat(r->data, r->length, inputFloat(l.x[analog[i]]));
    for (int i = 0; i < nD; ++i)
        putWord(r, inputBool(l.d[digital[i]]) ? 1 : 0);
}

// The slot input as the extension reads it: truncated, NaN as 0, saturated.
int slotWord(BlockHandle slot) { return blockFloatToInt<std::uint16_t>(inputFloat(slot)); }

void dataRequest(BlockRequest *r, const DataLists &l, BlockHandle slot)
{
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 4)) {
            putWord(r, ClassLoggerData);
            putWord(r, slotWord(slot));
        }
        break;
    case BlockRequestConfigure: putDataConfiguration(r, l); break;
    case BlockRequestData: putDataValues(r, l); break;
    default: break;
    }
}

} // namespace

// ---- LOGFILE ----

void logfileInit(void *p)
{
    LogfileInstance *b = as<LogfileInstance>(p);
    b->slot = float(b->header.number);
    b->exportLatch = 0;
}

void logfileRequest(void *p, BlockRequest *r)
{
    LogfileInstance *b = as<LogfileInstance>(p);
    const Control c = control(b);
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            putWord(r, ClassLoggerControl);
        break;
    case BlockRequestConfigure: putConfiguration(r, c, 0); break;
    case BlockRequestStatus:
        if (readable(r, 6))
            takeStopState(r, c);
        break;
    case BlockRequestData:
        // Checked before the latch moves, so a request that finds no room
        // loses no export.
        if (fits(r, 6))
            putInputs(r, c, exportRequest(c));
        break;
    default: break;
    }
}

// ---- LOGFILE2 ----

void logfile2Init(void *p)
{
    Logfile2Instance *b = as<Logfile2Instance>(p);
    b->slot = float(b->header.number);
    b->exportLatch = 0;
    b->destChanged = 0;
    b->busyHold = 0;
}

void logfile2DestinationChanged(void *p, const void *old)
{
    Logfile2Instance *b = as<Logfile2Instance>(p);
    std::int16_t before;
    std::memcpy(&before, old, sizeof before);
    if (b->csvDest != before)
        b->destChanged = 1;
}

namespace {

void logfile2Status(BlockRequest *r, Logfile2Instance *b)
{
    if (!readable(r, 5 * 2 + 4 * 4))
        return;
    takeStopState(r, control(b));
    const int state = msgGetShort(r->data, r->length);
    b->csvState = std::int16_t(state);
    b->csvError = std::int16_t(msgGetShort(r->data, r->length));
    b->diskSizeTotal = msgGetFloat(r->data, r->length);
    b->diskSizeFree = msgGetFloat(r->data, r->length);
    b->diskSizeUsed = msgGetFloat(r->data, r->length);
    b->csvSize = b->csvSizeOut = msgGetFloat(r->data, r->length);
    if (state == 1) // converting
        b->busyHold = std::int16_t(1000 / cycleTime());
    if (b->busyHold > 0) {
        --b->busyHold;
        b->csvBusy = 1;
        b->csvReady = 0;
        b->csvErrorOut = state == 3;
    } else {
        b->csvBusy = 0;
        b->csvReady = state == 2;
        b->csvErrorOut = state == 3;
    }
}

} // namespace

void logfile2Request(void *p, BlockRequest *r)
{
    Logfile2Instance *b = as<Logfile2Instance>(p);
    const Control c = control(b);
    switch (r->kind) {
    case BlockRequestRegister:
        if (fits(r, 2))
            putWord(r, ClassLoggerControl);
        break;
    case BlockRequestConfigure: putConfiguration(r, c, b->csvDest); break;
    case BlockRequestStatus: logfile2Status(r, b); break;
    case BlockRequestData: {
        if (!fits(r, 8))
            break;
        const int word = exportRequest(c);
        if (word)
            b->busyHold = std::int16_t(2000 / cycleTime());
        putInputs(r, c, word);
        putWord(r, b->destChanged);
        b->destChanged = 0;
        break;
    }
    default: break;
    }
}

// ---- LOGDATA, ALOGDATA, DLOGDATA ----

void logdataInit(void *p)
{
    LogdataInstance *b = as<LogdataInstance>(p);
    b->slotOut = float(b->header.number);
    clearList(b->analogList);
    clearList(b->digitalList);
}

void alogdataInit(void *p)
{
    AlogdataInstance *b = as<AlogdataInstance>(p);
    b->slotOut = float(b->header.number);
    clearList(b->analogList);
}

void dlogdataInit(void *p)
{
    DlogdataInstance *b = as<DlogdataInstance>(p);
    b->slotOut = float(b->header.number);
    clearList(b->digitalList);
}

void logdataRequest(void *p, BlockRequest *r) { dataRequest(r, lists(as<LogdataInstance>(p)), as<LogdataInstance>(p)->slot); }
void alogdataRequest(void *p, BlockRequest *r)
{
    dataRequest(r, lists(as<AlogdataInstance>(p)), as<AlogdataInstance>(p)->slot);
}
void dlogdataRequest(void *p, BlockRequest *r)
{
    dataRequest(r, lists(as<DlogdataInstance>(p)), as<DlogdataInstance>(p)->slot);
}

} // namespace extra
