/*
 * Moves programs between two in-memory images: main, which is loaded from the image file, and
 * work, on which the blocks' operations run. applyAll and ApplyProgram bring main into work at
 * once where they can; otherwise they leave a lock or a wanted channel count that prog3Cycle picks
 * up later. Device changes enter work first, then main, and widen a byte span that prog3Cycle
 * writes to the file after a delay. Images, use counts, flags and span share the one store(), so a
 * pending span must be flushed before main is replaced.
 */
#include "prog3dataoperations.h"

#include "blockabi.h"
#include "gprintf.h"
#include "prog3images.h"

using namespace prog3;

// ---- the blocks' operations (work image) ----

int prog3FreePrograms()
{
    int n = 0;
    // Programs and slots are numbered from 1, which leaves 0 free to mean "none" in links and
    // lookups.
    for (int p = 1; p <= Programs; ++p)
        n += !present(store().work, p);
    return n;
}

int prog3FreeChannels() { return freeChannelCount(store().work); }

int prog3FreeSegments()
{
    // A type byte of 0 is the mark of a free segment slot; segmentFree tests the same byte, so
    // this count and the allocation agree.
    int n = 0;
    for (int s = 1; s <= SegmentSlots; ++s)
        n += segmentSlot(store().work, s)[SegType] == 0;
    return n;
}

int prog3UsedPrograms() { return Programs - prog3FreePrograms(); }

int prog3ChannelCount(int program) { return channelCount(store().work, program); }

int prog3SegmentCount(int program, int channel)
{
    return segmentCountOfSlot(store().work, channelSlotAt(store().work, program, channel));
}

int prog3ReadProgramHeader(int program, void *header16)
{
    if (!present(store().work, program) || !header16)
        return 0;
    std::memcpy(header16, header(store().work, program), HeaderSize);
    return 1;
}

int prog3ReadChannel(int program, int channel, void *channel22)
{
    const int slot = channelSlotAt(store().work, program, channel);
    if (!slot || !channel22)
        return 0;
    // The channel data and first-segment link, then the next link: the slot as it is.
    std::memcpy(channel22, channelSlot(store().work, slot), ChannelSize);
    return 1;
}

int prog3ReadSegment(int program, int channel, int segment, void *segment24)
{
    const int slot = segmentSlotAt(store().work, channelSlotAt(store().work, program, channel), segment);
    // Slot 0 is the lookup's "not found"; the caller's buffer is then left untouched.
    if (!slot || !segment24)
        return 0;
    std::memcpy(segment24, segmentSlot(store().work, slot), SegmentSize);
    return 1;
}

// Counts one more user of a work program; while the count is above 0, ApplyProgram will not delete
// the program or rebuild it with another structure. Each successful call needs its prog3DecActive,
// or a locked program stays locked.
int prog3IncActive(int program)
{
    Store &s = store();
    if (!present(s.work, program))
        return 0;
    // The count stops at 9999: from 9998 the call still succeeds, from 9999 it returns 0 and
    // leaves the count as it is.
    if (s.active[program] + 1 >= 10000) {
        s.active[program] = 9999;
        return 0;
    }
    ++s.active[program];
    return 1;
}

int prog3DecActive(int program)
{
    Store &s = store();
    if (!present(s.work, program))
        return 0;
    // A surplus decrement is refused with 0 and the count stays at 0, so it can't go negative and
    // upset the sum in applyAll.
    if (s.active[program] - 1 < 0) {
        s.active[program] = 0;
        return 0;
    }
    --s.active[program];
    return 1;
}

// Only reads the flag; it stays set until prog3TakeChangedFlags clears it.
int prog3ProgramChanged(int program) { return validProgram(program) ? store().changed[program] : 0; }

std::uint32_t prog3StructureChecksum(int program) { return structureChecksum(store().work, program); }

namespace {

// Filled by position, so the order here must match the member order of ProgramOperations.
const ProgramOperations operationsTable = {
    prog3FreePrograms,     prog3FreeChannels,  prog3FreeSegments, prog3UsedPrograms,   prog3ChannelCount,
    prog3SegmentCount,     prog3ReadProgramHeader, prog3ReadChannel, prog3ReadSegment, prog3IncActive,
    prog3DecActive,        prog3ProgramChanged, prog3StructureChecksum};

void bumpChangeCounter() { ++store().changeCounter; }

// A free slot from the remembered position on (slot 1 when that one is
// free again), cyclically; 0 when none is free.
int findFree(int &remembered, int slots, bool (*isFree)(int))
{
    // Starting on the last slot handed out, while that is still occupied, skips the part already
    // filled. Nothing is reserved here: the caller must fill the slot before the next search, or
    // it gets the same one again.
    int slot = remembered >= 1 && remembered <= slots && !isFree(remembered) ? remembered : 1;
    for (int tried = 0; tried < slots; ++tried) {
        if (isFree(slot)) {
            remembered = slot;
            return slot;
        }
        // Steps through 1..slots and wraps: with 3 slots, 2 gives 3 and 3 gives 1.
        slot = slot % slots + 1;
    }
    remembered = slot;
    return 0;
}

// A channel slot counts as taken once its first-segment link is set, a segment slot once its type
// byte is.
bool channelFree(int c) { return i16(channelSlot(store().work, c) + ChFirstSegment) == 0; }
bool segmentFree(int s) { return segmentSlot(store().work, s)[SegType] == 0; }
int getEmptyChannelEntry() { return findFree(store().channelSearch, ChannelSlots, channelFree); }
int getEmptySegmentEntry() { return findFree(store().segmentSearch, SegmentSlots, segmentFree); }

// The work-image location of a header or segment, and the same in the main image.
unsigned char *segmentIn(unsigned char *image, int program, int channel, int segment)
{
    const int slot = segmentSlotAt(image, channelSlotAt(image, program, channel), segment);
    return slot ? segmentSlot(image, slot) : nullptr;
}

// Widens the single pending span, inclusive at both ends and -1 when empty, to cover the changed
// bytes, which must lie in the main image. Changes at 16..31 and 100..123 give 16..123, so the
// unchanged bytes between them are written too. Each call also restarts the delay, so a run of
// changes ends in one write.
void extendSpan(const unsigned char *at, int length)
{
    Store &s = store();
    const int first = int(at - s.main);
    const int last = first + length - 1;
    if (s.spanFirst < 0 || first < s.spanFirst)
        s.spanFirst = first;
    if (s.spanLast < 0 || last > s.spanLast)
        s.spanLast = last;
    s.countdown = 1;
}

void writeBack()
{
    Store &s = store();
    if (s.spanFirst < 0) {
        s.countdown = 0;
        return;
    }
    if (prog3WriteImageFile(s.spanFirst, s.spanLast - s.spanFirst + 1)) {
        s.spanFirst = s.spanLast = -1;
        s.countdown = 0;
    } else {
        // The span stays: the device change must still reach the file.
        s.countdown = 1;
    }
}

// Postpones the apply: prog3Cycle calls ApplyProgram again once the program's active count is 0.
// Until then device changes stay out of the main image.
void lock(int p)
{
    gprintf("Lock program (%d)\n", p);
    store().locked[p] = 1;
}

} // namespace

const ProgramOperations *prog3Operations() { return &operationsTable; }

// ---- apply steps ----

void prog3DeleteProgram(int program)
{
    Store &s = store();
    if (!validProgram(program))
        return;
    int slots[ChannelSlots];
    // Channel slots are collected before anything is cleared, because clearing a channel would cut
    // the chain to the next one.
    const int n = channelSlots(s.work, program, slots);
    for (int i = 0; i < n; ++i) {
        int slot = i16(channelSlot(s.work, slots[i]) + ChFirstSegment);
        // A zeroed slot ends the walk, so a looping chain ends too.
        for (int k = 0; validSegmentLink(slot) && k < SegmentSlots; ++k) {
            unsigned char *seg = segmentSlot(s.work, slot);
            // The next link has to be read before the slot is zeroed, since it is part of the
            // slot.
            slot = u16(seg + SegNext);
            std::memset(seg, 0, SegmentSize);
        }
    }
    for (int i = 0; i < n; ++i)
        std::memset(channelSlot(s.work, slots[i]), 0, ChannelSize);
    std::memset(header(s.work, program), 0, HeaderSize);
    bumpChangeCounter();
}

bool prog3SameStructure(int program) { return validProgram(program) && sameStructure(program); }

// Copies a program from main to work by walking main's chains and taking a free work slot for each
// channel and segment, so the slot numbers may differ between the images. ApplyProgram compares
// the free channels beforehand when it replaces a program of another structure.
void Prog3DataOperations::addProgram(int program)
{
    Store &s = store();
    if (!present(s.main, program))
        return;
    if (present(s.work, program))
        prog3DeleteProgram(program);
    unsigned char *workHeader = header(s.work, program);
    std::memcpy(workHeader, header(s.main, program), HeaderSize);
    // Links in the copies are main-image slot numbers: each starts at 0 and
    // is set as the chain is built, so a copy that stops half-way never
    // points into another program's slots.
    put16(workHeader + HdrFirstChannel, 0);
    int mainChannels[ChannelSlots];
    const int n = channelSlots(s.main, program, mainChannels);
    unsigned char *previousChannel = nullptr;
    for (int i = 0; i < n; ++i) {
        const int slot = getEmptyChannelEntry();
        if (!slot) {
            gprintf("### Prog3DataOperations::addProgram getEmptyChannelEntry returns Null\n");
            return;
        }
        unsigned char *channel = channelSlot(s.work, slot);
        std::memcpy(channel, channelSlot(s.main, mainChannels[i]), ChannelSize);
        put16(channel + ChFirstSegment, 0);
        put16(channel + ChNext, 0);
        // The first channel hangs on the header, each later one on its predecessor; segments are
        // chained the same way below.
        put16(previousChannel ? previousChannel + ChNext : workHeader + HdrFirstChannel, slot);
        previousChannel = channel;

        int mainSegment = i16(channelSlot(s.main, mainChannels[i]) + ChFirstSegment);
        unsigned char *previousSegment = nullptr;
        for (int k = 0; validSegmentLink(mainSegment) && k < SegmentSlots; ++k) {
            const int target = getEmptySegmentEntry();
            if (!target) {
                gprintf("### Prog3DataOperations::addProgram getEmptySegmentEntry returns Null\n");
                return;
            }
            const unsigned char *from = segmentSlot(s.main, mainSegment);
            unsigned char *to = segmentSlot(s.work, target);
            std::memcpy(to, from, SegmentSize);
            put16(to + SegNext, 0);
            put16(previousSegment ? previousSegment + SegNext : channel + ChFirstSegment, target);
            previousSegment = to;
            // Follows main's link, not the copy's, which was just reset to 0.
            mainSegment = u16(from + SegNext);
        }
    }
    s.changed[program] = 1;
    prog3ReloadProgramText(program);
    bumpChangeCounter();
}

// Overwrites the contents in place and keeps the work image's own links, so no slot is allocated,
// freed or moved. That is why ApplyProgram can use it on a running program, provided both
// structures are equal.
void prog3ReplaceProgram(int program)
{
    Store &s = store();
    if (!present(s.main, program) || !present(s.work, program))
        return;
    unsigned char *workHeader = header(s.work, program);
    const std::int16_t firstChannel = i16(workHeader + HdrFirstChannel);
    std::memcpy(workHeader, header(s.main, program), HeaderSize);
    put16(workHeader + HdrFirstChannel, firstChannel);
    int mainChannels[ChannelSlots], workChannels[ChannelSlots];
    const int nm = channelSlots(s.main, program, mainChannels);
    const int nw = channelSlots(s.work, program, workChannels);
    for (int i = 0; i < nm && i < nw; ++i) {
        // Copies only the bytes ahead of the first-segment link; that link and the next link keep
        // their work slot numbers.
        std::memcpy(channelSlot(s.work, workChannels[i]), channelSlot(s.main, mainChannels[i]), ChFirstSegment);
        for (int k = 1; k <= SegmentSlots; ++k) {
            const int from = segmentSlotAt(s.main, mainChannels[i], k);
            const int to = segmentSlotAt(s.work, workChannels[i], k);
            // A lookup of 0 means the end of one of the chains, so only the common length is
            // copied.
            if (!from || !to)
                break;
            unsigned char *target = segmentSlot(s.work, to);
            const std::uint16_t next = u16(target + SegNext);
            std::memcpy(target, segmentSlot(s.main, from), SegmentSize);
            put16(target + SegNext, next);
        }
    }
    s.changed[program] = 1;
    prog3ReloadProgramText(program);
    bumpChangeCounter();
}

void Prog3DataOperations::ApplyProgram(int p)
{
    Store &s = store();
    if (!validProgram(p))
        return;
    const bool inMain = present(s.main, p);
    const bool inWork = present(s.work, p);
    if (!inMain && inWork) {
        gprintf("Main program is not present, work program is present (%d)\n", p);
        // An active program missing from main is kept and locked; when its count reaches 0,
        // prog3Cycle comes back here and it is deleted.
        if (s.active[p] < 1) {
            gprintf("Delete program (%d)\n", p);
            prog3DeleteProgram(p);
        } else {
            gprintf("Program is active (%d)\n", p);
            lock(p);
        }
        return;
    }
    if (inMain && !inWork) {
        gprintf("Main program is present, work program is not present (%d)\n", p);
        gprintf("Add program (%d)\n", p);
        addProgram(p);
        return;
    }
    if (!inMain)
        return;
    gprintf("Main program is present, work program is present (%d)\n", p);
    const bool active = s.active[p] >= 1;
    if (active)
        gprintf("Program is active (%d)\n", p);
    // Equal structure is tested before activity, so new values reach even a running program
    // without a lock.
    if (sameStructure(p)) {
        gprintf("Programs are equal (%d)\n", p);
        gprintf("Replace program (%d)\n", p);
        prog3ReplaceProgram(p);
        return;
    }
    gprintf("Programs are different (%d)\n", p);
    if (active) {
        lock(p);
        return;
    }
    gprintf("Delete and add program (%d)\n", p);
    // Deleting first lets the program's own channels count as free. If it needs 4 and only 3 are
    // free afterwards, 4 goes into needed and the program stays out of work until prog3Cycle finds
    // 4 free.
    prog3DeleteProgram(p);
    const int free = freeChannelCount(s.work);
    const int needed = channelCount(s.main, p);
    if (free >= needed) {
        addProgram(p);
    } else {
        gprintf("ApplyProgram fail, not enough free channels, free = %d, needed = %d\n", free, needed);
        s.needed[p] = std::int16_t(needed);
    }
}

void Prog3DataOperations::applyAll()
{
    Store &s = store();
    int activeSum = 0;
    for (int p = 1; p <= Programs; ++p)
        activeSum += s.active[p];
    // The step by step apply is needed only while some program is in use; otherwise the whole
    // image can be replaced.
    if (prog3UsedPrograms() > 0 && activeSum != 0) {
        for (int p = 1; p <= Programs; ++p)
            ApplyProgram(p);
        return;
    }
    gprintf("Simple copy\n");
    // Links can be copied unchanged here, because work takes over main's slot numbering as a
    // whole. Old locks and waits are settled by the copy and are dropped below.
    std::memcpy(s.work, s.main, Prog3ImageSize);
    for (int p = 1; p <= Programs; ++p) {
        s.locked[p] = 0;
        s.needed[p] = 0;
        if (present(s.work, p))
            s.changed[p] = 1;
    }
    bumpChangeCounter();
    prog3ReloadAllTexts();
}

// ---- runtime side ----

void prog3ClearImages()
{
    Store &s = store();
    // A device change still on its way to the file gets there first: the
    // zeroed main image must never be written back in its place.
    prog3FlushWriteBack();
    std::memset(s.main, 0, Prog3ImageSize);
    std::memset(s.work, 0, Prog3ImageSize);
    std::memset(s.active, 0, sizeof s.active);
    std::memset(s.locked, 0, sizeof s.locked);
    std::memset(s.needed, 0, sizeof s.needed);
    std::memset(s.changed, 0, sizeof s.changed);
}

// Unlike writeBack, this forgets the span even if the write fails, so the old positions can't be
// applied to the next image.
void prog3FlushWriteBack()
{
    Store &s = store();
    if (s.spanFirst >= 0)
        prog3WriteImageFile(s.spanFirst, s.spanLast - s.spanFirst + 1);
    s.spanFirst = s.spanLast = -1;
    s.countdown = 0;
}

void prog3Cycle()
{
    Store &s = store();
    int free = freeChannelCount(s.work);
    for (int p = 1; p <= Programs; ++p) {
        // With the count at 0 ApplyProgram has no reason to lock again, so the lock can be cleared
        // after the call.
        if (s.locked[p] && s.active[p] == 0) {
            Prog3DataOperations::ApplyProgram(p);
            s.locked[p] = 0;
            // The apply may have taken or released channels, so the figure is renewed before any
            // waiting program is compared with it.
            free = freeChannelCount(s.work);
        }
        if (s.needed[p] > 0 && free >= s.needed[p]) {
            gprintf("Apply program %d which now has free space\n", p);
            Prog3DataOperations::ApplyProgram(p);
            s.needed[p] = 0;
            free = freeChannelCount(s.work);
        }
    }
    // A change sets the countdown to 1, so the write comes in the ninth cycle after the last
    // change, when it reaches 10. Zero means nothing is pending and stays zero.
    if (s.countdown != 0 && ++s.countdown > 9)
        writeBack();
}

// Reads and clears all flags in one go: a second call with no change in between returns false.
bool prog3TakeChangedFlags()
{
    Store &s = store();
    bool any = false;
    for (int p = 1; p <= Programs; ++p) {
        any = any || s.changed[p];
        s.changed[p] = 0;
    }
    return any;
}

unsigned prog3ChangeCount() { return store().changeCounter; }

// Maps a zero-based channel position, counted across all work programs in order, to a program and
// its one-based channel. With 3 channels in program 1 and 2 in program 2, position 4 leaves 1
// after the first program and gives program 2, channel 2.
bool prog3ChannelByOrdinal(int n, int *program, int *channel)
{
    if (n < 0 || n >= ChannelSlots)
        return false;
    int slots[ChannelSlots];
    for (int p = 1; p <= Programs; ++p) {
        const int count = channelSlots(store().work, p, slots);
        if (n < count) {
            if (program)
                *program = p;
            if (channel)
                *channel = n + 1;
            return true;
        }
        n -= count;
    }
    return false;
}

// ---- device changes ----

void Prog3DataOperations::writeProgramData(int program, const unsigned char *header16)
{
    Store &s = store();
    if (!present(s.work, program) || !header16)
        return;
    // The first-channel link stays each image's own: the images number
    // their slots independently.
    unsigned char *work = header(s.work, program);
    const std::int16_t workLink = i16(work + HdrFirstChannel);
    std::memcpy(work, header16, HeaderSize);
    put16(work + HdrFirstChannel, workLink);
    s.changed[program] = 1;
    // In a locked program main already differs from what is running, so the change must not be
    // mixed into it or reach the file.
    if (s.locked[program])
        return;
    gprintf("writeProgramData %d\n", program);
    if (!present(s.main, program))
        return;
    unsigned char *main = header(s.main, program);
    const std::int16_t mainLink = i16(main + HdrFirstChannel);
    std::memcpy(main, header16, HeaderSize);
    put16(main + HdrFirstChannel, mainLink);
    extendSpan(main, HeaderSize);
}

void Prog3DataOperations::writeSegmentData(int program, int channel, int segment, const unsigned char *segment24)
{
    Store &s = store();
    unsigned char *work = segmentIn(s.work, program, channel, segment);
    if (!work || !segment24)
        return;
    // The next link stays each image's own, as above.
    const std::uint16_t workNext = u16(work + SegNext);
    std::memcpy(work, segment24, SegmentSize);
    put16(work + SegNext, workNext);
    s.changed[program] = 1;
    if (s.locked[program])
        return;
    gprintf("writeSegmentData %d, %d, %d\n", program, channel, segment);
    // Looked up again by position, as the same segment can sit in another slot of the main image.
    unsigned char *main = segmentIn(s.main, program, channel, segment);
    if (!main)
        return;
    const std::uint16_t mainNext = u16(main + SegNext);
    std::memcpy(main, segment24, SegmentSize);
    put16(main + SegNext, mainNext);
    extendSpan(main, SegmentSize);
}
