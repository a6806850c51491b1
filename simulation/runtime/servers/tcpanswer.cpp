/*
 * Turns an answer of up to two parts into one non-blocking system call and maps its outcome to a
 * byte count, 0 or -1.
 */
#include "tcpanswer.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>

namespace {

// A Modbus answer (260 bytes at most) is copied behind its head and goes in
// one send, which costs the kernel less than gathering two parts.
constexpr int JoinLimit = 512;

} // namespace

qint64 sendAnswer(int descriptor, const char *head, int headSize, const char *body, int bodySize)
{
    const int total = headSize + bodySize;
    if (total <= 0)
        return 0;
    char joined[JoinLimit];
    msghdr message {};
    iovec parts[2];
    // A 7-byte head with a 253-byte body makes 260 and is copied; a total of 513 goes out as two
    // gathered parts. A lone part is sent from where it lies, without a copy.
    const bool join = total <= JoinLimit && headSize > 0 && bodySize > 0;
    if (join) {
        std::memcpy(joined, head, size_t(headSize));
        std::memcpy(joined + headSize, body, size_t(bodySize));
    } else {
        int count = 0;
        if (headSize > 0)
            parts[count++] = {const_cast<char *>(head), size_t(headSize)};
        if (bodySize > 0)
            parts[count++] = {const_cast<char *>(body), size_t(bodySize)};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
    }
    ssize_t sent;
    // An interrupted call has sent nothing, so repeating it whole cannot send bytes twice.
    do {
        if (join)
            sent = ::send(descriptor, joined, size_t(total), MSG_NOSIGNAL | MSG_DONTWAIT);
        else if (message.msg_iovlen == 1)
            sent = ::send(descriptor, message.msg_iov[0].iov_base, message.msg_iov[0].iov_len,
                          MSG_NOSIGNAL | MSG_DONTWAIT);
        else
            sent = ::sendmsg(descriptor, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    // The count may end inside the head or the body; the caller keeps the rest.
    if (sent >= 0)
        return sent;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}
