#include "jvnsimlink.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int simaMarker = 0x53494d41; // "SIMA"
const uint32_t sislMarker = 0x5349534c; // "SISL"
const int slotCount = 384;
const mode_t ownerOnly = 0600;

// Named objects of this link are this user's alone: owned by us, no access
// for group or others. An object another user owns, or one that others may
// open, is never used: a slave does not adopt it (and leaves it alone), a
// master does not send through it.
bool ownedPrivately(const struct stat &info)
{
    return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Where the system keeps a named semaphore: glibc makes "sem.<name>" in
// /dev/shm for the name "/<name>".
std::string semaphoreFile(const std::string &name)
{
    return "/dev/shm/sem." + name.substr(1);
}

bool semaphoreOwned(const std::string &name)
{
    struct stat info;
    return lstat(semaphoreFile(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ownedPrivately(info);
}

// A semaphore or block of ours is left over from a slave that ended without
// removing its address; anything else of that name belongs to someone else.
bool leftOverOfOurs(const struct stat &info)
{
    return info.st_uid == geteuid();
}

struct SimSlot
{
    sem_t *requestEvent;
    sem_t *responseEvent;
    int requestFd;
    int responseFd;
    char *requestView;
    char *responseView;
};

// The marker comes first, so that a foreign handle is refused by reading
// only its first word.
struct SimSlaveList
{
    uint32_t marker;
    int lastSlot;
    int startSlot;
    int channel; // 0 shared memory; the window channel has no counterpart here
    SimSlot slots[slotCount];
};

SimSlaveList *slaveList(void *handle)
{
    auto *list = static_cast<SimSlaveList *>(handle);
    return list && list->marker == sislMarker ? list : nullptr;
}

int slotOf(int address)
{
    return address >= 0 ? address : 255 - address;
}

char *mapBlock(int fd)
{
    void *view = mmap(nullptr, JvnSimLink::BlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<char *>(view);
}

// An auto-reset event: setting it twice leaves it set once.
void setEvent(sem_t *event)
{
    int value = 0;
    if (sem_getvalue(event, &value) == 0 && value > 0)
        return;
    sem_post(event);
}

void resetEvent(sem_t *event)
{
    while (sem_trywait(event) == 0) {
    }
}

bool waitEvent(sem_t *event, int timeoutMs)
{
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long ms = timeoutMs > 0 ? timeoutMs : 0;
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_clockwait(event, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void writeText(char *view, const std::string &text)
{
    std::memcpy(view, text.c_str(), text.size() + 1);
}

// Closes the slot's objects and removes the names of those it holds: they
// were made by this list (O_EXCL), and nobody else can have replaced them.
// Names the slot does not hold, another user's objects among them, stay.
void closeSlot(SimSlot &slot, int address)
{
    const bool requestShare = slot.requestFd > 0;
    const bool responseShare = slot.responseFd > 0;
    const bool requestEvent = slot.requestEvent != nullptr;
    const bool responseEvent = slot.responseEvent != nullptr;
    if (slot.requestView)
        munmap(slot.requestView, JvnSimLink::BlockSize);
    if (slot.responseView)
        munmap(slot.responseView, JvnSimLink::BlockSize);
    if (requestShare)
        close(slot.requestFd);
    if (responseShare)
        close(slot.responseFd);
    if (requestEvent)
        sem_close(slot.requestEvent);
    if (responseEvent)
        sem_close(slot.responseEvent);
    std::memset(&slot, 0, sizeof slot);
    // Named objects outlive their users here; unlinking them makes a master
    // fail at once, as it does when the slave's objects are gone.
    if (requestEvent)
        sem_unlink(JvnSimLink::objectName(JvnSimLink::RequestEvent, address).c_str());
    if (responseEvent)
        sem_unlink(JvnSimLink::objectName(JvnSimLink::ResponseEvent, address).c_str());
    if (requestShare)
        shm_unlink(JvnSimLink::objectName(JvnSimLink::RequestShare, address).c_str());
    if (responseShare)
        shm_unlink(JvnSimLink::objectName(JvnSimLink::ResponseShare, address).c_str());
}

bool slotOpen(const SimSlot &slot)
{
    return slot.requestEvent || slot.responseEvent || slot.requestView || slot.responseView
        || slot.requestFd > 0 || slot.responseFd > 0;
}

void removeOne(SimSlaveList *list, int address)
{
    SimSlot &slot = list->slots[slotOf(address)];
    if (slotOpen(slot))
        closeSlot(slot, address);
}

// A 1024-byte block made anew for this user only (0600); a block of ours left
// over from a slave that ended is replaced, one of another user refused.
int createBlock(const std::string &name)
{
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly);
    if (fd < 0 && errno == EEXIST) {
        const int old = shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
        struct stat info;
        const bool ours = old >= 0 && fstat(old, &info) == 0 && leftOverOfOurs(info);
        if (old >= 0)
            close(old);
        if (!ours || shm_unlink(name.c_str()) != 0)
            return -1;
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly);
    }
    if (fd < 0)
        return -1;
    // The umask may have taken bits from the owner; the block is ours.
    if (fchmod(fd, ownerOnly) != 0 || ftruncate(fd, JvnSimLink::BlockSize) != 0) {
        close(fd);
        shm_unlink(name.c_str());
        return -1;
    }
    return fd;
}

// An auto-reset event made anew, not signalled, for this user only; as with
// the blocks, a left-over one of ours is replaced and another user's refused.
sem_t *createEvent(const std::string &name)
{
    sem_t *event = sem_open(name.c_str(), O_CREAT | O_EXCL, ownerOnly, 0);
    if (event == SEM_FAILED && errno == EEXIST) {
        struct stat info;
        if (lstat(semaphoreFile(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)
            || !leftOverOfOurs(info) || sem_unlink(name.c_str()) != 0)
            return nullptr;
        event = sem_open(name.c_str(), O_CREAT | O_EXCL, ownerOnly, 0);
    }
    if (event == SEM_FAILED)
        return nullptr;
    chmod(semaphoreFile(name).c_str(), ownerOnly);
    return event;
}

// Like the system, sislAddAddress does not report whether the objects could
// be made: an address whose objects are missing never delivers a request.
// It is all four or none, so that a master fails at once.
void addOne(SimSlaveList *list, int address)
{
    SimSlot &slot = list->slots[slotOf(address)];
    slot.requestFd = createBlock(JvnSimLink::objectName(JvnSimLink::RequestShare, address));
    slot.responseFd = createBlock(JvnSimLink::objectName(JvnSimLink::ResponseShare, address));
    if (slot.requestFd > 0)
        slot.requestView = mapBlock(slot.requestFd);
    if (slot.responseFd > 0)
        slot.responseView = mapBlock(slot.responseFd);
    if (slot.requestView)
        slot.requestView[0] = '\0';
    slot.requestEvent = createEvent(JvnSimLink::objectName(JvnSimLink::RequestEvent, address));
    slot.responseEvent = createEvent(JvnSimLink::objectName(JvnSimLink::ResponseEvent, address));
    if (!slot.requestView || !slot.responseView || !slot.requestEvent || !slot.responseEvent)
        closeSlot(slot, address);
}

int openBlock(const std::string &name)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !ownedPrivately(info)
                    || info.st_size < JvnSimLink::BlockSize)) {
        close(fd);
        return -1;
    }
    return fd;
}

sem_t *openEvent(const std::string &name)
{
    // /dev/shm is sticky: a semaphore file of ours stays ours between the
    // check and the opening.
    if (!semaphoreOwned(name))
        return SEM_FAILED;
    return sem_open(name.c_str(), 0);
}

bool addressInRange(int address)
{
    return address >= -128 && address <= 255;
}

} // namespace

std::string JvnSimLink::frameText(const unsigned char *bytes, int length)
{
    std::string text("#");
    for (int i = 0; bytes && i < length; ++i) {
        text += char(0x30 + (bytes[i] >> 4));
        text += char(0x30 + (bytes[i] & 0x0f));
    }
    return text;
}

int JvnSimLink::decodeFrame(const char *text, int textSize, unsigned char *bytes, int capacity)
{
    if (!text || textSize <= 0)
        return 0;
    int size = int(strnlen(text, size_t(textSize)));
    if (size > 0 && text[0] == '#') {
        ++text;
        --size;
    }
    const int count = size / 2;
    if (count > capacity)
        return -1;
    const auto *chars = reinterpret_cast<const unsigned char *>(text);
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(((chars[2 * i] << 4) + chars[2 * i + 1] - 0x30) & 0xff);
    return count;
}

std::string JvnSimLink::objectName(Channel channel, int address)
{
    static const char *const formats[] = {
        "/Event::SimComRequest.Adr%02d",
        "/Event::SimComResponse.Adr%02d",
        "/Share::SimComRequest.Adr%02d",
        "/Share::SimComResponse.Adr%02d",
    };
    char name[64];
    std::snprintf(name, sizeof name, formats[channel], address);
    return name;
}

int JvnSimLink::exchange(int address, const unsigned char *frame, int length,
                         unsigned char *response, int *responseLength, int timeoutMs)
{
    if (responseLength)
        *responseLength = 0;
    if (!frame || length < 1 || length > MaxFrame || !response || !responseLength)
        return -1;

    // Only objects of this user that no one else may open: a request must
    // not reach, nor an answer come from, whoever made objects of these names.
    const int requestFd = openBlock(objectName(RequestShare, address));
    const int responseFd = openBlock(objectName(ResponseShare, address));
    char *requestView = requestFd >= 0 ? mapBlock(requestFd) : nullptr;
    char *responseView = responseFd >= 0 ? mapBlock(responseFd) : nullptr;
    sem_t *requestEvent = openEvent(objectName(RequestEvent, address));
    sem_t *responseEvent = openEvent(objectName(ResponseEvent, address));

    int result = -1;
    if (requestView && responseView && requestEvent != SEM_FAILED && responseEvent != SEM_FAILED) {
        // A late answer to an earlier request must not pass for this one.
        resetEvent(responseEvent);
        writeText(requestView, frameText(frame, length));
        setEvent(requestEvent);
        if (waitEvent(responseEvent, timeoutMs)) {
            const int count = decodeFrame(responseView, BlockSize, response, MaxResponse);
            if (count >= 0) {
                *responseLength = count;
                result = 0;
            }
        }
    }

    if (requestView)
        munmap(requestView, BlockSize);
    if (responseView)
        munmap(responseView, BlockSize);
    if (requestFd >= 0)
        close(requestFd);
    if (responseFd >= 0)
        close(responseFd);
    if (requestEvent != SEM_FAILED)
        sem_close(requestEvent);
    if (responseEvent != SEM_FAILED)
        sem_close(responseEvent);
    return result;
}

int simaOpen(int *handle)
{
    if (handle)
        *handle = simaMarker;
    return 0;
}

int simaClose(int handle)
{
    return handle == simaMarker ? 0 : -1;
}

int simaSendMessage(int handle, const unsigned char *frame, int length, unsigned char *response,
                    int *responseLength, int timeoutMs)
{
    if (responseLength)
        *responseLength = 0;
    if (handle != simaMarker || !frame || length < 1)
        return -1;
    return JvnSimLink::exchange(frame[0], frame, length, response, responseLength, timeoutMs);
}

void *sislCreate(void)
{
    auto *list = new (std::nothrow) SimSlaveList;
    if (!list)
        return nullptr;
    std::memset(list, 0, sizeof *list);
    list->marker = sislMarker;
    return list;
}

int sislAddAddress(void *handle, int address)
{
    SimSlaveList *list = slaveList(handle);
    if (!list || !addressInRange(address))
        return -1;
    sislRemoveAddress(list, address);
    addOne(list, address);
    if (address >= 128)
        addOne(list, address - 256);
    return 0;
}

int sislRemoveAddress(void *handle, int address)
{
    SimSlaveList *list = slaveList(handle);
    if (!list || !addressInRange(address))
        return -1;
    removeOne(list, address);
    if (address >= 128)
        removeOne(list, address - 256);
    return 0;
}

int sislRemoveAllAddresses(void *handle)
{
    if (!slaveList(handle))
        return 0;
    for (int address = 0; address <= 255; ++address)
        sislRemoveAddress(handle, address);
    return 0;
}

void sislDestroy(void *handle)
{
    SimSlaveList *list = slaveList(handle);
    if (!list)
        return;
    sislRemoveAllAddresses(list);
    list->marker = 0;
    delete list;
}

int sislGetRequest(void *handle, unsigned char *buffer, int *address, int *length)
{
    SimSlaveList *list = slaveList(handle);
    if (!list || !buffer || !address || !length)
        return -1;
    const int start = list->startSlot >= 0 && list->startSlot < slotCount ? list->startSlot : 0;
    for (int i = 0; i < slotCount; ++i) {
        const int slot = (start + i) % slotCount;
        SimSlot &s = list->slots[slot];
        if (!s.requestEvent || !s.requestView || sem_trywait(s.requestEvent) != 0)
            continue;
        char text[JvnSimLink::BlockSize];
        std::memcpy(text, s.requestView, sizeof text);
        s.requestView[0] = '\0';
        // A block filled without its terminator is more than a frame: dropped.
        const int count = JvnSimLink::decodeFrame(text, sizeof text, buffer, JvnSimLink::MaxFrame);
        if (count < 0)
            continue;
        list->channel = 0;
        *length = count;
        *address = slot < 256 ? slot : 511 - slot;
        list->lastSlot = slot;
        list->startSlot = slot;
        return 0;
    }
    return -1;
}

int sislSetResponse(void *handle, const unsigned char *bytes, int length)
{
    SimSlaveList *list = slaveList(handle);
    if (!list || length < 0 || length > JvnSimLink::MaxFrame || (length > 0 && !bytes))
        return -1;
    if (list->lastSlot < 0 || list->lastSlot >= slotCount)
        return -1;
    SimSlot &slot = list->slots[list->lastSlot];
    if (!slot.responseView || !slot.responseEvent)
        return -1;
    writeText(slot.responseView, JvnSimLink::frameText(bytes, length));
    setEvent(slot.responseEvent);
    return 0;
}
