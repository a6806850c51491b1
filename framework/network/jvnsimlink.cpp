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

void closeSlot(SimSlot &slot)
{
    if (slot.requestView)
        munmap(slot.requestView, JvnSimLink::BlockSize);
    if (slot.responseView)
        munmap(slot.responseView, JvnSimLink::BlockSize);
    if (slot.requestFd > 0)
        close(slot.requestFd);
    if (slot.responseFd > 0)
        close(slot.responseFd);
    if (slot.requestEvent)
        sem_close(slot.requestEvent);
    if (slot.responseEvent)
        sem_close(slot.responseEvent);
    std::memset(&slot, 0, sizeof slot);
}

bool slotOpen(const SimSlot &slot)
{
    return slot.requestEvent || slot.responseEvent || slot.requestView || slot.responseView
        || slot.requestFd > 0 || slot.responseFd > 0;
}

void removeOne(SimSlaveList *list, int address)
{
    SimSlot &slot = list->slots[slotOf(address)];
    if (!slotOpen(slot))
        return;
    closeSlot(slot);
    // Named objects outlive their users here; unlinking them makes a master
    // fail at once, as it does when the slave's objects are gone.
    sem_unlink(JvnSimLink::objectName(JvnSimLink::RequestEvent, address).c_str());
    sem_unlink(JvnSimLink::objectName(JvnSimLink::ResponseEvent, address).c_str());
    shm_unlink(JvnSimLink::objectName(JvnSimLink::RequestShare, address).c_str());
    shm_unlink(JvnSimLink::objectName(JvnSimLink::ResponseShare, address).c_str());
}

int createBlock(const std::string &name)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, ownerOnly);
    if (fd < 0)
        return -1;
    if (fchmod(fd, ownerOnly) != 0 || ftruncate(fd, JvnSimLink::BlockSize) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Like the system, nothing checks here whether an object could be made: an
// address whose objects are missing never delivers a request.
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
    slot.requestEvent = sem_open(JvnSimLink::objectName(JvnSimLink::RequestEvent, address).c_str(),
                                 O_CREAT, ownerOnly, 0);
    slot.responseEvent = sem_open(JvnSimLink::objectName(JvnSimLink::ResponseEvent, address).c_str(),
                                  O_CREAT, ownerOnly, 0);
    if (slot.requestEvent == SEM_FAILED)
        slot.requestEvent = nullptr;
    if (slot.responseEvent == SEM_FAILED)
        slot.responseEvent = nullptr;
    // Left over from a slave that ended without removing its addresses.
    if (slot.requestEvent)
        resetEvent(slot.requestEvent);
    if (slot.responseEvent)
        resetEvent(slot.responseEvent);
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

    int requestFd = shm_open(objectName(RequestShare, address).c_str(), O_RDWR | O_CLOEXEC, 0);
    int responseFd = shm_open(objectName(ResponseShare, address).c_str(), O_RDWR | O_CLOEXEC, 0);
    char *requestView = requestFd >= 0 ? mapBlock(requestFd) : nullptr;
    char *responseView = responseFd >= 0 ? mapBlock(responseFd) : nullptr;
    sem_t *requestEvent = sem_open(objectName(RequestEvent, address).c_str(), 0);
    sem_t *responseEvent = sem_open(objectName(ResponseEvent, address).c_str(), 0);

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
