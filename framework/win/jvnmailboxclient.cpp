/*
 * Client side of a mailbox: it connects to a named server over a Unix socket and exchanges one
 * request message for one response message. connect() comes first, as it sets both the socket and
 * the response size that the commands use as their buffer limit. The text commands wrap the byte
 * command and add terminators. A command that times out leaves the connection open and is counted
 * in m_pending, so that its late answer is not taken for the answer to a later request.
 */
#include "jvnmailboxclient.h"

#include "jvnmailboxpath.h"
#include "jvnthread.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const uint32_t retryMs = 500;

int connectTo(const std::string &path)
{
    // SOCK_SEQPACKET keeps message boundaries, so one receive yields one whole message;
    // SOCK_CLOEXEC keeps the socket out of programs started later.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_un address = JvnMailboxPath::socketAddress(path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An empty message and the end of the connection both read as 0 bytes; the
// hang-up flag tells them apart.
bool peerClosed(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    // The timeout of 0 makes this a question about the present state that never blocks.
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

} // namespace

JvnMailboxClient::JvnMailboxClient() = default;

JvnMailboxClient::~JvnMailboxClient()
{
    disconnect();
}

int JvnMailboxClient::connect(const std::wstring &name, int responseSize, int timeoutMs)
{
    // Closes an earlier connection first, so that its socket does not leak and its pending count
    // does not carry over.
    disconnect();
    m_responseSize = responseSize;
    const std::string path = JvnMailboxPath::socketPath(std::wstring(L"MailboxServer::") + name);
    const uint32_t start = thrdTime();
    for (;;) {
        // The time is checked only before an attempt and the pause is not shortened, so the call
        // can overrun: with 600 ms it tries at about 0 and 500 ms and gives up at about 1000 ms.
        if (int64_t(thrdTime() - start) > timeoutMs)
            return 0;
        // An empty path is not tried, yet the call still runs until its timeout.
        if (!path.empty()) {
            m_socket = connectTo(path);
            if (m_socket >= 0) {
                m_connected = true;
                return 1;
            }
        }
        thrdSleep(retryMs);
    }
}

int JvnMailboxClient::disconnect()
{
    m_connected = false;
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    // Late answers are lost with the socket, so none must be skipped on the next connection.
    m_pending = 0;
    return 1;
}

bool JvnMailboxClient::isConnected() const
{
    // A server that ended or dropped the connection ends it here too.
    return m_connected && m_socket >= 0 && !peerClosed(m_socket);
}

int JvnMailboxClient::command(const unsigned char *request, int requestLength,
                              unsigned char *response, int &responseLength, int timeoutMs)
{
    responseLength = 0;
    // A null request is accepted only with length 0, which sends an empty message.
    if (m_socket < 0 || !response || requestLength < 0 || (requestLength > 0 && !request))
        return 0;
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE; without it SIGPIPE would by default
    // end the process.
    if (send(m_socket, request, size_t(requestLength), MSG_NOSIGNAL) != requestLength) {
        if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN)
            m_connected = false;
        return 0;
    }

    const uint32_t start = thrdTime();
    for (;;) {
        // Computed anew each round, so interruptions and skipped answers do not extend the wait:
        // of 1000 ms, 700 remain after 300. With nothing left, poll still runs once and picks up
        // an answer that is already there.
        const int left = timeoutMs - int(thrdTime() - start);
        pollfd p{m_socket, POLLIN, 0};
        const int ready = poll(&p, 1, left > 0 ? left : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            // The request is out and its answer may still come. After one timeout the next command
            // therefore reads two messages, drops the first and returns the second.
            ++m_pending;
            return 0;
        }
        iovec part{response, size_t(m_responseSize > 0 ? m_responseSize : 0)};
        msghdr message;
        std::memset(&message, 0, sizeof message);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // MSG_DONTWAIT sends a false wake-up back to poll instead of blocking past the timeout.
        // recvmsg is used because its flags tell whether the message was cut.
        const ssize_t n = recvmsg(m_socket, &message, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0 || (n == 0 && peerClosed(m_socket))) {
            m_connected = false;
            return 0;
        }
        // The answer to an earlier command that had given up.
        if (m_pending > 0) {
            // Counted off before the size check, so a late answer that is too large still uses up
            // its place.
            --m_pending;
            continue;
        }
        // A response larger than the buffer is refused rather than cut.
        if (message.msg_flags & MSG_TRUNC)
            return 0;
        responseLength = int(n);
        return 1;
    }
}

int JvnMailboxClient::command(const char *request, char *response, int timeoutMs)
{
    // response must have room for the full response size given to connect(), as its last byte is
    // written below even when the command fails.
    if (!request || !response || m_responseSize <= 0)
        return 0;
    int length = 0;
    // The terminating zero is sent as part of the message.
    const int result = command(reinterpret_cast<const unsigned char *>(request),
                               int(std::strlen(request)) + 1,
                               reinterpret_cast<unsigned char *>(response), length, timeoutMs);
    // Ends the text whatever the server sent; with a size of 64 this is index 63, so an answer
    // that fills the buffer loses its last byte.
    response[m_responseSize - 1] = 0;
    return result;
}

int JvnMailboxClient::command(const char16_t *request, char16_t *response, int timeoutMs)
{
    // At least one UTF-16 unit must fit, or there would be no place for the terminator.
    if (!request || !response || m_responseSize < 2)
        return 0;
    int units = 0;
    while (request[units])
        ++units;
    int length = 0;
    // The length is in bytes and includes the terminator: two units are sent as 6 bytes.
    const int result = command(reinterpret_cast<const unsigned char *>(request), 2 * units + 2,
                               reinterpret_cast<unsigned char *>(response), length, timeoutMs);
    // The last whole UTF-16 unit inside the buffer.
    response[m_responseSize / 2 - 1] = 0;
    return result;
}

bool JvnMailboxClient::findServer(const std::wstring &mailboxName)
{
    const std::wstring prefix(L"MailboxServer::");
    // The caller passes the full name here, while connect() adds the prefix itself.
    if (mailboxName.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string path = JvnMailboxPath::socketPath(mailboxName);
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link to a socket does not count as a server.
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    // A socket file outlives a server that ended without removing it: only
    // one that someone listens on is a server. The probe connection is
    // closed at once, before it sends anything.
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    const sockaddr_un address = JvnMailboxPath::socketAddress(path);
    // On a non-blocking Unix socket EAGAIN means that a listener exists but its queue is full,
    // whereas an abandoned file refuses the connection. errno is read before close(), which could
    // change it.
    const bool live =
        ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        || errno == EAGAIN;
    close(probe);
    return live;
}

int JvnMailboxClient::sizeResponse() const
{
    return m_responseSize;
}
