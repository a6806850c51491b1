#include "jvnserialport.h"

#include "jvnthread.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const int writeTimeoutMs = 1000;
const int endOfFrameMs = 5;
const int chunkSize = 256;

speed_t speedOf(int baudRate)
{
    switch (baudRate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return B0;
    }
}

tcflag_t sizeOf(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

int baudOf(speed_t speed)
{
    static const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200,
                                230400, 460800, 500000, 576000, 921600, 1000000};
    for (const int rate : rates) {
        if (speedOf(rate) == speed)
            return rate;
    }
    return 0;
}

// Milliseconds that a full frame of `bytes` bytes takes on the line as the
// port is set: start bit, data bits, parity bit and stop bits per byte. A
// port whose settings cannot be read counts as the slowest line we open.
int frameTimeMs(int fd, int bytes)
{
    termios tio;
    int baud = 0;
    int bitsPerByte = 11;
    if (tcgetattr(fd, &tio) == 0) {
        baud = baudOf(cfgetispeed(&tio));
        switch (tio.c_cflag & CSIZE) {
        case CS5: bitsPerByte = 5; break;
        case CS6: bitsPerByte = 6; break;
        case CS7: bitsPerByte = 7; break;
        default: bitsPerByte = 8; break;
        }
        bitsPerByte += 1 + ((tio.c_cflag & PARENB) ? 1 : 0) + ((tio.c_cflag & CSTOPB) ? 2 : 1);
    }
    if (baud <= 0)
        baud = 300;
    const long long bits = static_cast<long long>(bytes) * bitsPerByte;
    return int((bits * 1000 + baud - 1) / baud);
}

int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (p.revents & events) ? 1 : 0;
    }
}

} // namespace

int JvnSerialPort::open(const char *device, int baudRate, int parity, int dataBits, int stopBits)
{
    const speed_t speed = speedOf(baudRate);
    if (!device || speed == B0 || parity < 0 || parity > 4 || dataBits < 5 || dataBits > 8)
        return -1;
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio;
    // Exclusive, as the port is opened for one master only.
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    // Binary frames: no line editing, echo or character translation.
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= sizeOf(dataBits) | CLOCAL | CREAD;
    switch (parity) {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (stopBits != 1)
        tio.c_cflag |= CSTOPB;
    // A read returns at once with what has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    // DTR on; a pseudo-terminal has no modem lines, which is fine.
    int dtr = TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &dtr);
    return fd;
}

void JvnSerialPort::close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int JvnSerialPort::exchange(int fd, const unsigned char *request, int length, unsigned char *response,
                            int capacity, int *responseLength, int timeoutMs)
{
    *responseLength = 0;
    tcflush(fd, TCIOFLUSH);

    int written = 0;
    const uint32_t writeStart = thrdTime();
    while (written < length) {
        const int left = writeTimeoutMs - int(thrdTime() - writeStart);
        if (left <= 0 || !waitFor(fd, POLLOUT, left))
            return -1;
        const ssize_t n = write(fd, request + written, size_t(length - written));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return -1;
        written += int(n);
    }

    // The answer must be complete by the time-out plus the time a full
    // frame takes at the line's speed: a line that chatters without the
    // pause that ends a frame does not hold the exchange any longer.
    const int timeout = timeoutMs > 0 ? timeoutMs : 0;
    const uint32_t receiveStart = thrdTime();
    const int limit = timeout + frameTimeMs(fd, chunkSize);
    bool overflow = false;
    bool first = true;
    for (;;) {
        const int left = limit - int(thrdTime() - receiveStart);
        const int pause = first ? timeout : endOfFrameMs;
        const int wait = pause < left ? pause : left;
        if (wait <= 0 && !first) {
            // Still receiving at the deadline: no frame, however it ends.
            *responseLength = 0;
            return -1;
        }
        if (!waitFor(fd, POLLIN, wait > 0 ? wait : 0))
            break;
        unsigned char chunk[chunkSize];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        // Bytes beyond the buffer are read and dropped, so the frame ends
        // at its pause, and the answer counts as failed.
        const int room = capacity - *responseLength;
        const int take = int(n) < room ? int(n) : room;
        for (int i = 0; i < take; ++i)
            response[*responseLength + i] = chunk[i];
        *responseLength += take;
        overflow = overflow || take < int(n);
        first = false;
    }
    if (overflow) {
        *responseLength = 0;
        return -1;
    }
    return 0;
}
