#include "tcpanswer.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

qint64 sendAnswer(int descriptor, const char *head, int headSize, const char *body, int bodySize)
{
    iovec parts[2];
    int count = 0;
    if (headSize > 0)
        parts[count++] = {const_cast<char *>(head), size_t(headSize)};
    if (bodySize > 0)
        parts[count++] = {const_cast<char *>(body), size_t(bodySize)};
    if (count == 0)
        return 0;
    msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = size_t(count);
    ssize_t sent;
    do {
        sent = ::sendmsg(descriptor, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return sent;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}
