/*
 * Serves requests over a local socket with one acceptor thread and one detached thread per
 * connection. The acceptor polls the listener together with a stop pipe and hands a new connection
 * to serve(), which loops over receive, respond() and send until the peer leaves or an error
 * occurs. Callbacks, the connection set and the thread count are shared under one mutex. Stopping
 * ends the acceptor and leaves the connections running; the destructor also shuts these down and
 * waits until the thread count is zero, because the threads use the private object.
 */
#include "jvnmailboxserver.h"

#include "jvnmailboxpath.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A socket file whose server is gone can be replaced; a live one cannot.
bool pathFree(const std::string &path)
{
    // lstat looks at the entry itself, so a link under this name is refused, not followed. A
    // missing entry counts as free; another lstat error does not.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(info.st_mode))
        return false;
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const sockaddr_un address = JvnMailboxPath::socketAddress(path);
    // A successful connect shows that a server is listening. Otherwise the old file has to go,
    // since bind fails on a path that exists.
    const bool live = connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return !live && unlink(path.c_str()) == 0;
}

} // namespace

class JvnMailboxServer::Private
{
public:
    std::wstring name;
    std::string path;
    int requestSize = 0;
    int responseSize = 0;
    // Atomic because isActive() reads it without the mutex.
    std::atomic<int> clients{0};
    int listener = -1;
    int stopPipe[2] = {-1, -1};
    std::thread acceptor;

    // Guards threads, connections, the three callbacks and userData.
    mutable std::mutex mutex;
    std::condition_variable threadsDone;
    int threads = 0;
    std::set<int> connections;
    JvnMailboxByteCallback byteCallback = nullptr;
    JvnMailboxTextCallback textCallback = nullptr;
    JvnMailboxWideCallback wideCallback = nullptr;
    void *userData = nullptr;

    void accept();
    void serve(int connection);
    int respond(unsigned char *request, int length, unsigned char *response);
    void closeListener();
};

void JvnMailboxServer::Private::accept()
{
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The stop pipe is checked first, so a stop wins over a client that is waiting at the same
        // moment.
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++clients;
        {
            // Counted and registered before the thread exists; otherwise the destructor could see
            // zero threads while one is just starting.
            std::lock_guard<std::mutex> lock(mutex);
            ++threads;
            connections.insert(connection);
        }
        try {
            std::thread(&Private::serve, this, connection).detach();
        } catch (const std::system_error &) {
            // Takes back the whole registration. Nobody has to be notified: the destructor joins
            // this acceptor before it waits on the count.
            std::lock_guard<std::mutex> lock(mutex);
            connections.erase(connection);
            close(connection);
            --threads;
            --clients;
        }
    }
}

int JvnMailboxServer::Private::respond(unsigned char *request, int length, unsigned char *response)
{
    JvnMailboxByteCallback onBytes;
    JvnMailboxTextCallback onText;
    JvnMailboxWideCallback onWide;
    void *user;
    {
        // The handlers are copied and then called without the lock, so clients are answered in
        // parallel and a handler may itself call setCallback().
        std::lock_guard<std::mutex> lock(mutex);
        onBytes = byteCallback;
        onText = textCallback;
        onWide = wideCallback;
        user = userData;
    }
    // Texts end at the zero that follows the message, even if the sender
    // left it out.
    request[length] = 0;
    request[length + 1] = 0;
    std::memset(response, 0, size_t(responseSize) + 2);
    // Only one handler answers: bytes go before text, and text before wide. With none set the
    // response length is 0.
    if (onBytes) {
        int responseLength = 0;
        onBytes(user, request, length, response, responseLength);
        // The handler's length is clamped to 0..responseSize, so send() does not read past the
        // buffer.
        return responseLength < 0 ? 0 : (responseLength > responseSize ? responseSize : responseLength);
    }
    if (onText) {
        onText(user, reinterpret_cast<const char *>(request), reinterpret_cast<char *>(response));
        // The zero is sent too if it fits: with a responseSize of 8, "abc" gives 4 bytes, while 8
        // characters give 8 bytes without a zero.
        const int n = int(strnlen(reinterpret_cast<const char *>(response), size_t(responseSize)));
        return n + 1 <= responseSize ? n + 1 : responseSize;
    }
    if (onWide) {
        auto *text = reinterpret_cast<char16_t *>(response);
        onWide(user, reinterpret_cast<const char16_t *>(request), text);
        // Only whole units count: a responseSize of 7 has 3 units, so two characters send 6 bytes
        // with their zero, and three also send 6, without it.
        const int units = responseSize / 2;
        int n = 0;
        while (n < units && text[n])
            ++n;
        return 2 * n + 2 <= 2 * units ? 2 * n + 2 : 2 * units;
    }
    return 0;
}

void JvnMailboxServer::Private::serve(int connection)
{
    // Two spare bytes each, for the zero after a text and for a callback
    // that writes its terminator one unit too far.
    std::vector<unsigned char> request(size_t(requestSize) + 2);
    std::vector<unsigned char> response(size_t(responseSize) + 2);
    for (;;) {
        iovec part{request.data(), size_t(requestSize)};
        msghdr message;
        std::memset(&message, 0, sizeof message);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // Only requestSize bytes are offered, which leaves the two spare bytes free for the zeros
        // that respond() writes behind the message.
        const ssize_t n = recvmsg(connection, &message, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A message larger than the request size ends the connection.
        if (n <= 0 || (message.msg_flags & MSG_TRUNC))
            break;
        const int length = respond(request.data(), int(n), response.data());
        if (send(connection, response.data(), size_t(length), MSG_NOSIGNAL) < 0)
            break;
    }
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that is already closed or reused. Notifying under the lock means the waiter cannot
    // return, and free this object, before notify_all() is done.
    std::lock_guard<std::mutex> lock(mutex);
    connections.erase(connection);
    close(connection);
    --clients;
    --threads;
    threadsDone.notify_all();
}

// May be called repeatedly: each step checks whether its resource is still there. The acceptor
// must be joined before the descriptors are closed, since it polls both.
void JvnMailboxServer::Private::closeListener()
{
    if (acceptor.joinable()) {
        const char stop = 1;
        if (write(stopPipe[1], &stop, 1) < 0) {
            // The pipe is ours and empty: a write cannot fail here.
        }
        acceptor.join();
    }
    if (listener >= 0) {
        close(listener);
        unlink(path.c_str());
        listener = -1;
    }
    for (int &fd : stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

JvnMailboxServer::JvnMailboxServer()
    : d(new Private)
{
}

JvnMailboxServer::~JvnMailboxServer()
{
    d->closeListener();
    std::unique_lock<std::mutex> lock(d->mutex);
    // shutdown() wakes a thread blocked in recvmsg, and that thread closes the descriptor itself.
    // The wait releases the mutex so that the threads can sign off; a handler still running is
    // waited for.
    for (int connection : d->connections)
        shutdown(connection, SHUT_RDWR);
    d->threadsDone.wait(lock, [this] { return d->threads == 0; });
}

int JvnMailboxServer::start(const std::wstring &name, int requestSize, int responseSize)
{
    if (d->acceptor.joinable() || requestSize <= 0 || responseSize <= 0)
        return 0;
    const std::wstring mailbox = std::wstring(L"MailboxServer::") + name;
    const std::string path = JvnMailboxPath::socketPath(mailbox);
    if (path.empty() || !pathFree(path))
        return 0;

    const int listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return 0;
    const sockaddr_un address = JvnMailboxPath::socketAddress(path);
    // The folder is the user's own (0700); the socket is too.
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(listener);
        return 0;
    }
    // The mode is set before listen(), as no client can connect until then.
    if (chmod(path.c_str(), 0600) != 0 || listen(listener, SOMAXCONN) != 0
        || pipe2(d->stopPipe, O_CLOEXEC) != 0) {
        close(listener);
        unlink(path.c_str());
        return 0;
    }
    d->name = mailbox;
    d->path = path;
    d->requestSize = requestSize;
    d->responseSize = responseSize;
    d->clients = 0;
    d->listener = listener;
    try {
        d->acceptor = std::thread(&Private::accept, d.get());
    } catch (const std::system_error &) {
        // With no acceptor to join, this closes the listener and the pipe and removes the socket
        // file.
        d->closeListener();
        return 0;
    }
    return 1;
}

int JvnMailboxServer::stop()
{
    d->closeListener();
    return 1;
}

bool JvnMailboxServer::isActive() const
{
    // Tells whether clients are connected, not whether the mailbox is open: false after start()
    // until the first client, and possibly still true after stop().
    return d->clients > 0;
}

// The three overloads store separate callbacks but share one userData, so the last call decides
// the pointer that the chosen handler gets.
void JvnMailboxServer::setCallback(JvnMailboxByteCallback callback, void *userData)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->byteCallback = callback;
    d->userData = userData;
}

void JvnMailboxServer::setCallback(JvnMailboxTextCallback callback, void *userData)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->textCallback = callback;
    d->userData = userData;
}

void JvnMailboxServer::setCallback(JvnMailboxWideCallback callback, void *userData)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->wideCallback = callback;
    d->userData = userData;
}
