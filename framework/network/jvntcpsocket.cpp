/*
 * Wraps TCP sockets as plain calls on int descriptors, for clients and for a server that reports
 * through a callback. tcpsListen starts a listener thread and waits until that thread has bound
 * its port or failed. The listener hands each accepted socket to serveClient, which claims a slot
 * in clientTable and starts a client thread that receives, runs the callback and finally frees the
 * slot. The table is shared by the servers of all ports and is touched only under
 * clientTableMutex.
 */
#include "jvntcpsocket.h"

#include "jvnthread.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int clientTableSize = 10;
// A receive delivers at most this many bytes, so a peer's 4000-byte message reaches the callback
// in at least three calls.
const int clientBufferSize = 1536;

// A value-initialised entry is a free slot, so releasing one means assigning ClientEntry{}.
struct ClientEntry
{
    bool inUse;
    int port;
    int index;
    int socket;
    TcpsCallback callback;
};

std::mutex clientTableMutex;
ClientEntry clientTable[clientTableSize];

// Shared by tcpsListen and its listener thread through a shared_ptr, so it stays valid whichever
// of them lets go first.
struct ListenStart
{
    int port;
    TcpsCallback callback;
    std::atomic<int> state{0}; // 0 starting, 1 listening, -1 failed
};

// Socket 0 means "none" to the callers, so a descriptor 0 (stdin closed)
// is moved up.
int notZero(int fd)
{
    if (fd != 0)
        return fd;
    // F_DUPFD_CLOEXEC picks the lowest free descriptor from 1 up and keeps close-on-exec set; an
    // incoming -1 has already passed through unchanged.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    close(fd);
    return moved;
}

uint32_t clientThread(void *argument)
{
    const int slot = int(reinterpret_cast<intptr_t>(argument));
    // The entry is copied so that receiving and callbacks run without the lock; a slow callback
    // then holds up only its own client.
    ClientEntry entry;
    {
        std::lock_guard<std::mutex> lock(clientTableMutex);
        entry = clientTable[slot];
    }
    char buffer[clientBufferSize];
    for (;;) {
        const ssize_t n = recv(entry.socket, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection, a negative value an error; both end this
        // client.
        if (n <= 0)
            break;
        if (entry.callback)
            entry.callback(entry.socket, entry.index, buffer, int(n));
    }
    close(entry.socket);
    // The slot is given back only after the close, as the thread's last act.
    std::lock_guard<std::mutex> lock(clientTableMutex);
    clientTable[slot] = ClientEntry{};
    return 0;
}

void serveClient(int socket, int port, TcpsCallback callback)
{
    int slot = -1;
    {
        std::lock_guard<std::mutex> lock(clientTableMutex);
        for (int i = 0; i < clientTableSize && slot < 0; ++i) {
            if (!clientTable[i].inUse) {
                slot = i;
                // Marking the slot under the same lock as the search keeps two listeners from
                // claiming it at once.
                clientTable[i] = ClientEntry{true, port, i, socket, callback};
            }
        }
    }
    // The table has room for ten clients; a further one is refused.
    if (slot < 0) {
        close(socket);
        return;
    }
    // The slot number itself travels in the pointer argument, so there is nothing to free if the
    // thread does not start.
    if (!thrdCreate(clientThread, reinterpret_cast<void *>(intptr_t(slot)))) {
        close(socket);
        std::lock_guard<std::mutex> lock(clientTableMutex);
        clientTable[slot] = ClientEntry{};
    }
}

uint32_t listenerThread(void *argument)
{
    // Takes its own reference, then frees the heap-allocated holder that tcpsListen passed over.
    std::shared_ptr<ListenStart> start(*static_cast<std::shared_ptr<ListenStart> *>(argument));
    delete static_cast<std::shared_ptr<ListenStart> *>(argument);

    const int listener = notZero(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener < 0) {
        start->state = -1;
        return uint32_t(-1);
    }
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(start->port));
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, clientTableSize) != 0) {
        std::fprintf(stderr, "tcpsListen: port %d: %s\n", start->port, std::strerror(errno));
        close(listener);
        start->state = -1;
        return uint32_t(-1);
    }
    const int port = start->port;
    const TcpsCallback callback = start->callback;
    // Set only after listen succeeded, so a 0 from tcpsListen means that clients can already
    // connect.
    start->state = 1;
    start.reset();

    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // These shortages make accept4 fail again at once; the pause keeps the loop from
            // spinning until descriptors or memory are released.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                thrdSleep(10);
            continue;
        }
        serveClient(notZero(client), port, callback);
    }
}

} // namespace

int tcpsInit(void)
{
    return 0;
}

int tcpsConnect(const char *host, int port)
{
    if (!host || port <= 0 || port > 65535)
        return 0;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    char service[16];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo *found = nullptr;
    if (getaddrinfo(host, service, &hints, &found) != 0 || !found)
        return 0;
    int fd = notZero(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd > 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        fd = 0;
    }
    freeaddrinfo(found);
    return fd > 0 ? fd : 0;
}

int tcpsDisconnect(int socket)
{
    if (socket > 0)
        close(socket);
    return 0;
}

int tcpsSend(int socket, const char *bytes, int length)
{
    if (socket <= 0 || !bytes || length < 0)
        return -1;
    // A peer that has gone away gives an error, not SIGPIPE.
    return int(send(socket, bytes, size_t(length), MSG_NOSIGNAL));
}

int tcpsRecv(int socket, char *buffer, int *size, int timeoutMs)
{
    if (!size)
        return -1;
    const int capacity = *size;
    *size = 0;
    if (socket <= 0 || !buffer || capacity <= 0)
        return -1;
    const uint32_t start = thrdTime();
    for (;;) {
        const uint32_t elapsed = thrdTime() - start;
        // With timeoutMs 500 and 120 already elapsed, poll waits 380 more; once the time is used
        // up it gets 0 and only checks for data already there.
        const int left = timeoutMs > int(elapsed) ? timeoutMs - int(elapsed) : 0;
        pollfd readable{socket, POLLIN, 0};
        const int ready = poll(&readable, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t n = recv(socket, buffer, size_t(capacity), 0);
        if (n > 0) {
            *size = int(n);
            return 0;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Closed by the peer or failed: nothing more will come.
        return -1;
    }
}

int tcpsListen(int port, TcpsCallback callback)
{
    if (port <= 0 || port > 65535)
        return -1;
    auto start = std::make_shared<ListenStart>();
    start->port = port;
    start->callback = callback;
    // The thread takes a single raw pointer, so the reference is wrapped on the heap; the thread
    // deletes it, or this function does when no thread starts.
    auto *handOver = new std::shared_ptr<ListenStart>(start);
    if (!thrdCreate(listenerThread, handOver)) {
        delete handOver;
        return -1;
    }
    for (int i = 0; i < 100 && start->state == 0; ++i)
        thrdSleep(10);
    return start->state == 1 ? 0 : -1;
}
