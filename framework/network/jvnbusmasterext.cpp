/*
 * Acts as a Modbus master over a serial line, a TCP connection or a simulated link, one at a time.
 * The register calls build address, function code and data in a request buffer; sendMessage()
 * completes it, adds a CRC except on TCP, exchanges it and checks the reply, which lands in a
 * second buffer. Callers can also build a request with the setters and decode the reply with the
 * getters. Both move one shared index, so building, sending and reading have to follow in that
 * order. Integer calls that can fail report it as -1.
 */
#include "jvnbusmasterext.h"

#include "jvncrc.h"
#include "jvnserialport.h"
#include "jvnsimlink.h"
#include "jvntcpsocket.h"
#include "jvnthread.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// One MBAP transaction counter for every master of the process.
std::atomic<uint16_t> transactionCounter{1};

// Transaction number, protocol number and length, two bytes each. The unit address after them
// counts as the first byte of the frame, just as in an RTU request.
const int mbapHeaderSize = 6;
// How many of its own transactions a master recognises when their replies
// come late.
const int recentTransactions = 32;
const int tcpReceiveSize = 262;
// Largest request: an RTU frame of 256 bytes with its CRC.
const int maxRequest = 254;
// Register limits of the protocol (and of the 256-byte buffers).
const int maxReadRegisters = 125;
// Function 16 has 7 bytes before its data, so 123 registers make 7 + 246 = 253 bytes, within
// maxRequest.
const int maxWriteRegisters = 123;
// Function 23 has 11 bytes before its data: 11 + 242 = 253.
const int maxReadWriteRegisters = 121;

// The CRC itself, low byte in the low bits (modbusCrc16 gives it swapped).
unsigned int crc16(const unsigned char *bytes, int length)
{
    // A swapped 0x3412 becomes 0x1234. Zero stays zero, which the check of a received frame in
    // sendMessage() relies on.
    const unsigned int swapped = modbusCrc16(bytes, length);
    return ((swapped & 0xff) << 8) | (swapped >> 8);
}

// Copying the bytes gives the bit pattern without the aliasing violation of a pointer cast.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Drops what has arrived on the socket before a request: a late or doubled
// reply to an earlier request, or a frame nobody asked for, would otherwise
// be taken for the answer to this one, and every later exchange would stay
// one reply behind. Only the bytes there at the start are dropped, so a
// peer that keeps sending cannot hold the request back.
void drainSocket(int socket)
{
    int pending = 0;
    if (ioctl(socket, FIONREAD, &pending) != 0)
        return;
    char sink[512];
    while (pending > 0) {
        const size_t part = size_t(pending) < sizeof sink ? size_t(pending) : sizeof sink;
        // MSG_DONTWAIT keeps this from blocking when fewer bytes are there than announced. An
        // error or a closed connection just ends the draining.
        const ssize_t n = recv(socket, sink, part, MSG_DONTWAIT);
        if (n <= 0)
            return;
        pending -= int(n);
    }
}

bool fits(int index, int size)
{
    // With 256-byte buffers a word still fits at index 254, but not at 255.
    return index >= 0 && index + size <= JvnBusMasterExt::BufferSize;
}

} // namespace

class JvnBusMasterExt::Private
{
public:
    // A file descriptor, a socket or a simulator handle, depending on kind. A serial descriptor
    // may be 0, so linked() tests kind and not this value.
    int handle = 0;
    // In the unit of thrdTime(), against which tcpExchange() measures it.
    int timeout = 1000;
    int kind = NoLink;
    // Number of valid bytes in response; after a successful sendMessage() the CRC is no longer
    // counted.
    int length = 0;
    // Write position in request while building, read position in response afterwards. A getter
    // called halfway through building would leave a gap in the request.
    int index = 0;
    // With 1 the low byte of a float goes first, with any other value the high byte: 1.0f is 00 00
    // 80 3F or 3F 80 00 00 on the wire.
    int floatOrder = 0;
    unsigned char request[BufferSize] = {};
    unsigned char response[BufferSize] = {};
    JvnMessageCallback callback = nullptr;
    void *userData = nullptr;
    // The transaction numbers of this master's latest exchanges on its link.
    uint16_t sent[recentTransactions] = {};
    int sentNext = 0;
    int sentCount = 0;

    // The table is a ring: once it holds 32 numbers, the next one overwrites the oldest.
    void rememberSent(uint16_t transaction)
    {
        sent[sentNext] = transaction;
        sentNext = (sentNext + 1) % recentTransactions;
        if (sentCount < recentTransactions)
            ++sentCount;
    }

    // The number of the running exchange is in the table as well, so tcpExchange() must compare
    // with that one first, or it would pass over the awaited reply as stale.
    bool sentEarlier(uint16_t transaction) const
    {
        for (int i = 0; i < sentCount; ++i) {
            if (sent[i] == transaction)
                return true;
        }
        return false;
    }

    bool linked() const { return kind != NoLink; }

    // Starts the request over and drops whatever was built before. sendMessage() relies on the
    // function code being at offset 1.
    void begin(int address, int function)
    {
        index = 0;
        setByte(request, index, address);
        setByte(request, index, function);
    }

    void word(int value) { setWord(request, index, value); }

    // A read reply that carries exactly the expected data: function code,
    // byte count and length agree; an exception reply is an error here.
    bool replyCarries(int function, int byteCount) const
    {
        // Two registers mean a byteCount of 4, so 7 bytes must be there. An exception reply to
        // function 3 carries 0x83 and fails the second test.
        return length >= 3 + byteCount && response[1] == function && response[2] == byteCount;
    }

    int tcpExchange(const unsigned char *frame, int frameLength, unsigned char *reply,
                    int *replyLength);
};

JvnBusMasterExt::JvnBusMasterExt()
    : d(new Private)
{
}

JvnBusMasterExt::~JvnBusMasterExt() = default;

int JvnBusMasterExt::open(int comPort, int baudRate, int parity, int dataBits, int stopBits)
{
    // Ports count from 1, so port 1 is /dev/ttyS0. A bad number also closes the present link, just
    // as a failed open does in the overloads below.
    if (comPort < 1) {
        close();
        return -1;
    }
    char device[32];
    std::snprintf(device, sizeof device, "/dev/ttyS%d", comPort - 1);
    return open(device, baudRate, parity, dataBits, stopBits);
}

int JvnBusMasterExt::open(const char *device, int baudRate, int parity, int dataBits, int stopBits)
{
    // Closing first means that a failed open leaves no link at all, not the old one.
    close();
    const int fd = JvnSerialPort::open(device, baudRate, parity, dataBits, stopBits);
    if (fd < 0)
        return -1;
    d->handle = fd;
    d->kind = SerialLink;
    return 0;
}

int JvnBusMasterExt::open(const char *host, int port)
{
    close();
    if (tcpsInit() != 0)
        return -1;
    const int socket = tcpsConnect(host, port);
    // Here 0 means failure, whereas for a serial descriptor only negative values do.
    if (!socket)
        return -1;
    d->handle = socket;
    d->kind = TcpLink;
    d->sentCount = 0;
    transactionCounter = 1;
    return 0;
}

int JvnBusMasterExt::open()
{
    close();
    simaOpen(&d->handle);
    d->kind = SimulatedLink;
    return 0;
}

// Returns -1 if no link was open. Resetting kind keeps a repeated call from closing a handle
// twice. The last response stays in the buffer, but the getters refuse to read it without a link.
int JvnBusMasterExt::close()
{
    int result = 0;
    switch (d->kind) {
    case SerialLink: JvnSerialPort::close(d->handle); break;
    case TcpLink: tcpsDisconnect(d->handle); break;
    case SimulatedLink: simaClose(d->handle); break;
    default: result = -1; break;
    }
    d->kind = NoLink;
    d->handle = 0;
    return result;
}

int JvnBusMasterExt::Private::tcpExchange(const unsigned char *frame, int frameLength,
                                          unsigned char *reply, int *replyLength)
{
    // The length goes out in one byte with the high byte fixed at 0, so 255 is the limit.
    if (frameLength > 255)
        return -1;
    const uint16_t transaction = transactionCounter.fetch_add(1);
    // Whatever this exchange ends in, a reply to it that comes later is
    // stale.
    rememberSent(transaction);
    // A 6-byte read request sent as transaction 258 starts with 01 02 00 00 00 06 and is 12 bytes
    // long in all.
    unsigned char out[mbapHeaderSize + BufferSize];
    out[0] = static_cast<unsigned char>(transaction >> 8);
    out[1] = static_cast<unsigned char>(transaction);
    out[2] = 0;
    out[3] = 0;
    out[4] = 0;
    out[5] = static_cast<unsigned char>(frameLength);
    std::memcpy(out + mbapHeaderSize, frame, size_t(frameLength));
    const int outLength = mbapHeaderSize + frameLength;
    // This has to come before the send; afterwards it could throw away the awaited reply.
    drainSocket(handle);
    if (callback)
        callback(out, outLength, nullptr, 0, userData);
    if (tcpsSend(handle, reinterpret_cast<const char *>(out), outLength) != outLength)
        return -1;

    // The reply must come within the time-out. Frames of transactions this
    // master has finished (a doubled reply that arrives late) are passed
    // over on the way; any other frame ends the exchange with -1.
    const uint32_t start = thrdTime();
    // What is carried over between receives is less than one frame, at most 260 bytes, so another
    // 262 fit into these 524.
    unsigned char in[2 * tcpReceiveSize];
    int held = 0;
    for (;;) {
        // The unsigned difference stays right when thrdTime() wraps around. With a time-out of
        // 1000 and 300 gone, the next receive gets 700, so stale frames cannot stretch the total.
        const uint32_t elapsed = thrdTime() - start;
        if (elapsed >= uint32_t(timeout))
            return -1;
        const int pieceStart = held;
        int received = tcpReceiveSize;
        if (tcpsRecv(handle, reinterpret_cast<char *>(in + held), &received,
                     timeout - int(elapsed)) != 0)
            return -1;
        // The callback sees each piece as it arrives, stale frames included.
        if (callback)
            callback(nullptr, 0, in + held, received, userData);
        held += received;

        // Walks through the frames held. If an 11-byte stale reply and the 9-byte answer arrive
        // together, held is 20: the first pass moves pos to 11, the second finds its own number,
        // sees that 11 + 9 = 20 and copies 3 bytes.
        int pos = 0;
        while (held - pos >= mbapHeaderSize) {
            const unsigned char *frame = in + pos;
            if (frame[4] != 0 || frame[5] == 0)
                return -1;
            const int frameLength = mbapHeaderSize + frame[5];
            const uint16_t echoed = uint16_t((frame[0] << 8) | frame[1]);
            if (echoed == transaction) {
                // The reply comes in one piece and ends what was received.
                if (pos < pieceStart || pos + frameLength != held)
                    return -1;
                // At most 255 bytes, which a reply buffer of BufferSize holds.
                std::memcpy(reply, frame + mbapHeaderSize, frame[5]);
                *replyLength = frame[5];
                return 0;
            }
            if (!sentEarlier(echoed))
                return -1;
            if (pos + frameLength > held)
                break;
            pos += frameLength;
        }
        // A stale frame not yet whole waits for its rest at the front.
        held -= pos;
        // The two ranges can overlap, hence memmove and not memcpy.
        std::memmove(in, in + pos, size_t(held));
    }
}

// Sends the bytes as they stand: on a serial or simulated link the caller supplies the CRC and
// finds one in the reply, on TCP there is none. response needs room for BufferSize bytes. The
// length is zeroed first, so a refused call leaves it at 0.
int JvnBusMasterExt::sendMessage(const unsigned char *request, int requestLength,
                                 unsigned char *response, int *responseLength)
{
    if (responseLength)
        *responseLength = 0;
    if (!d->linked() || !request || requestLength < 1 || !response || !responseLength)
        return -1;
    switch (d->kind) {
    case SerialLink:
        return JvnSerialPort::exchange(d->handle, request, requestLength, response, BufferSize,
                                       responseLength, d->timeout);
    case TcpLink:
        return d->tcpExchange(request, requestLength, response, responseLength);
    default:
        return simaSendMessage(d->handle, request, requestLength, response, responseLength,
                               d->timeout);
    }
}

// A result of 0 means that a reply came and passed the frame checks; it may still be an exception
// reply, which the overloads that return values reject through replyCarries(). After a reply to
// function 3 or 23 the index has moved, so the request must be built anew before it is sent again.
int JvnBusMasterExt::sendMessage()
{
    if (!d->linked() || d->index < 2 || d->index > maxRequest)
        return -1;
    const int function = d->request[1];
    // Derives register count and byte count from what was really appended, replacing the values
    // put there earlier. Three words after a function 16 header give an index of 13 and data = 6,
    // so offsets 4 to 6 become 0, 3 and 6. For function 23 the same fields are at 8 to 10. The
    // data must be whole words, since data / 2 drops an odd byte.
    if (function == 16 || function == 23) {
        const int fixed = function == 16 ? 7 : 11;
        const int data = d->index - fixed;
        if (data <= 0)
            return -1;
        d->request[fixed - 3] = 0;
        d->request[fixed - 2] = static_cast<unsigned char>(data / 2);
        d->request[fixed - 1] = static_cast<unsigned char>(data % 256);
    }
    int requestLength = d->index;
    const bool rtu = d->kind != TcpLink;
    if (rtu) {
        // The CRC goes out low byte first. It is written behind d->index without moving it, so it
        // never counts as request data.
        const unsigned int crc = crc16(d->request, requestLength);
        d->request[requestLength++] = static_cast<unsigned char>(crc);
        d->request[requestLength++] = static_cast<unsigned char>(crc >> 8);
    }
    int received = 0;
    const int result = sendMessage(d->request, requestLength, d->response, &received);
    d->length = received;
    if (result != 0)
        return -1;
    // The CRC taken over a frame together with its own CRC is 0, so one call checks the whole
    // reply.
    if (rtu) {
        // Address, function code and CRC at the least.
        if (d->length < 4 || crc16(d->response, d->length) != 0)
            return -1;
        d->length -= 2;
    } else if (d->length < 2) {
        return -1;
    }
    // Offset 3 is the first data byte, after address, function code and byte count, so the getters
    // can start at once.
    if (d->response[1] == 3 || d->response[1] == 23)
        d->index = 3;
    return 0;
}

void JvnBusMasterExt::setMessageCallback(JvnMessageCallback callback, void *userData)
{
    d->callback = callback;
    d->userData = userData;
}

// Lets the getters decode a reply obtained elsewhere, given without its CRC. Bytes beyond
// BufferSize are cut off; null or a negative length gives an empty reply. The getters still need
// an open link.
void JvnBusMasterExt::setResponseData(const unsigned char *bytes, int length)
{
    const int count = !bytes || length < 0 ? 0 : (length > BufferSize ? BufferSize : length);
    if (count)
        std::memcpy(d->response, bytes, size_t(count));
    d->length = count;
    d->index = 3;
}

int JvnBusMasterExt::length() const
{
    return d->length;
}

int JvnBusMasterExt::index() const
{
    return d->index;
}

// This is the live buffer, not a copy: the next exchange overwrites it.
unsigned char *JvnBusMasterExt::buffer()
{
    return d->response;
}

unsigned char *JvnBusMasterExt::responseData()
{
    return d->response + 3;
}

// Moves the position for setters and getters alike. BufferSize itself is accepted as the end
// position, where nothing more fits.
int JvnBusMasterExt::resetData(int index)
{
    if (!d->linked() || index < 0 || index > BufferSize)
        return -1;
    d->index = index;
    return 0;
}

// The public setters check link and room, then call the static overload, which checks neither and
// advances the index through its reference.
int JvnBusMasterExt::setByte(int value)
{
    return d->linked() && fits(d->index, 1) ? setByte(d->request, d->index, value) : -1;
}

int JvnBusMasterExt::setWord(int value)
{
    return d->linked() && fits(d->index, 2) ? setWord(d->request, d->index, value) : -1;
}

int JvnBusMasterExt::setLong(int value)
{
    return d->linked() && fits(d->index, 4) ? setLong(d->request, d->index, value) : -1;
}

int JvnBusMasterExt::setFloat(float value)
{
    return d->linked() && fits(d->index, 4) ? setFloat(d->request, d->index, value, d->floatOrder)
                                            : -1;
}

int JvnBusMasterExt::setText(const char *text)
{
    if (!d->linked() || !text)
        return -1;
    const int n = int(strnlen(text, BufferSize));
    // Counts the length word and the padding too: "abc" takes 2 + 3 + 1 = 6 bytes. Text that
    // reaches BufferSize is refused here, before the static overload runs strlen() on it.
    if (!fits(d->index, 2 + n + (n & 1)))
        return -1;
    return setText(d->request, d->index, text);
}

// The public getters check against the buffer size, not the reply length, so callers compare
// index() with length() themselves. Values are signed: a stored 0xFF reads as -1, the same as a
// refusal.
int JvnBusMasterExt::getByte()
{
    if (!d->linked() || !fits(d->index, 1))
        return -1;
    return getByte(d->response, d->index++);
}

int JvnBusMasterExt::getShort()
{
    if (!d->linked() || !fits(d->index, 2))
        return -1;
    const int value = getShort(d->response, d->index);
    d->index += 2;
    return value;
}

int JvnBusMasterExt::getLong()
{
    if (!d->linked() || !fits(d->index, 4))
        return -1;
    const int value = getLong(d->response, d->index);
    d->index += 4;
    return value;
}

float JvnBusMasterExt::getFloat()
{
    if (!d->linked() || !fits(d->index, 4))
        return -1.0f;
    const float value = getFloat(d->response, d->index, d->floatOrder);
    d->index += 4;
    return value;
}

// The result is terminated whenever text is not null and size is positive, and is empty if there
// is no link or no room for the length word.
char *JvnBusMasterExt::getText(char *text, int size)
{
    if (!text || size <= 0)
        return text;
    text[0] = '\0';
    if (!d->linked() || !fits(d->index, 2))
        return text;
    const int announced = (d->response[d->index] << 8) | d->response[d->index + 1];
    d->index += 2;
    // The wire gives the length: keep the copy inside the response and
    // inside the caller's buffer.
    const int available = d->length > d->index ? d->length - d->index : 0;
    int n = announced < available ? announced : available;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(text, d->response + d->index, size_t(n));
    text[n] = '\0';
    // Skips the whole announced text with its padding, even if less was copied: for 5 announced
    // bytes and a size of 4, 3 are copied and the index moves by 6. The limit below keeps a huge
    // announced length from carrying the index out of the buffer.
    d->index += announced + (announced & 1);
    if (d->index > BufferSize)
        d->index = BufferSize;
    return text;
}

int JvnBusMasterExt::setByte(unsigned char *buffer, int &index, int value)
{
    buffer[index++] = static_cast<unsigned char>(value);
    return 0;
}

int JvnBusMasterExt::setWord(unsigned char *buffer, int &index, int value)
{
    buffer[index++] = static_cast<unsigned char>(value >> 8);
    buffer[index++] = static_cast<unsigned char>(value);
    return 0;
}

int JvnBusMasterExt::setLong(unsigned char *buffer, int &index, int value)
{
    // Unsigned, so that the shifts are well defined for negative values too.
    const uint32_t v = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        buffer[index++] = static_cast<unsigned char>(v >> shift);
    return 0;
}

int JvnBusMasterExt::setFloat(unsigned char *buffer, int &index, float value, int order)
{
    const uint32_t bits = floatBits(value);
    for (int i = 0; i < 4; ++i) {
        // Order 1 shifts by 0, 8, 16, 24 and any other order by 24, 16, 8, 0; getFloat() uses the
        // same formula, so the two undo each other.
        const int shift = order == 1 ? 8 * i : 24 - 8 * i;
        buffer[index++] = static_cast<unsigned char>(bits >> shift);
    }
    return 0;
}

// Writes a length word, the characters without terminator, and a zero byte if the length is odd,
// so that whatever follows starts on a register boundary. The length word holds the unpadded
// length.
int JvnBusMasterExt::setText(unsigned char *buffer, int &index, const char *text)
{
    const int n = int(std::strlen(text));
    setWord(buffer, index, n);
    std::memcpy(buffer + index, text, size_t(n));
    index += n;
    if (n & 1)
        buffer[index++] = 0;
    return 0;
}

int JvnBusMasterExt::getByte(const unsigned char *buffer, int position)
{
    return int8_t(buffer[position]);
}

int JvnBusMasterExt::getShort(const unsigned char *buffer, int position)
{
    // The cast to 16 bits restores the sign: FF FE reads as -2.
    return int16_t((buffer[position] << 8) | buffer[position + 1]);
}

int JvnBusMasterExt::getLong(const unsigned char *buffer, int position)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | buffer[position + i];
    return int32_t(v);
}

float JvnBusMasterExt::getFloat(const unsigned char *buffer, int position, int order)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = order == 1 ? 8 * i : 24 - 8 * i;
        bits |= uint32_t(buffer[position + i]) << shift;
    }
    return bitsFloat(bits);
}

// Swaps the two low bytes and drops the rest: 0x1234 gives 0x3412.
unsigned int JvnBusMasterExt::wordValue(int value)
{
    return ((unsigned(value) & 0xff) << 8) | ((unsigned(value) >> 8) & 0xff);
}

// Leaves the reply in the response buffer for the getters. At the limit of 125 registers it takes
// 3 + 250 bytes and a CRC of 2, which still fits.
int JvnBusMasterExt::readMultiple(int address, int start, int count)
{
    if (!d->linked() || count < 1 || count > maxReadRegisters)
        return -1;
    d->begin(address, 3);
    d->word(start);
    d->word(count);
    return sendMessage();
}

int JvnBusMasterExt::readMultiple(int address, int start, short *values, int count)
{
    // The null test comes first, so nothing is sent without a destination. values is written only
    // after the reply has proved complete.
    if (!values || readMultiple(address, start, count) != 0 || !d->replyCarries(3, 2 * count))
        return -1;
    for (int i = 0; i < count; ++i)
        values[i] = short(getShort(d->response, 3 + 2 * i));
    return 0;
}

int JvnBusMasterExt::readMultiple(int address, int start, float *values, int count)
{
    // A float takes two registers, so 62 is the limit. The range is checked before count is
    // doubled, which keeps 2 * count from overflowing.
    if (!values || count < 1 || count > maxReadRegisters / 2
        || readMultiple(address, start, 2 * count) != 0
        || !d->replyCarries(3, 4 * count))
        return -1;
    for (int i = 0; i < count; ++i)
        values[i] = getFloat(d->response, 3 + 4 * i, d->floatOrder);
    return 0;
}

int JvnBusMasterExt::writeSingle(int address, int reg, short value)
{
    if (!d->linked())
        return -1;
    d->begin(address, 6);
    d->word(reg);
    d->word(value);
    return sendMessage();
}

int JvnBusMasterExt::writeMultiple(int address, int start, const unsigned char *bytes, int byteLength)
{
    if (!d->linked() || !bytes || byteLength < 1 || byteLength > 2 * maxWriteRegisters)
        return -1;
    d->begin(address, 16);
    d->word(start);
    d->word((byteLength + 1) / 2);
    // For an odd length this value is provisional: 5 bytes are padded to 6 below, and
    // sendMessage() then sets the byte count to 6 to match the 3 registers.
    d->request[d->index++] = static_cast<unsigned char>(byteLength);
    std::memcpy(d->request + d->index, bytes, size_t(byteLength));
    d->index += byteLength;
    // Registers are whole words: an odd length is padded with a zero byte.
    if (byteLength & 1)
        d->request[d->index++] = 0;
    return sendMessage();
}

int JvnBusMasterExt::writeMultiple(int address, int start, const short *values, int count)
{
    if (!d->linked() || !values || count < 1 || count > maxWriteRegisters)
        return -1;
    d->begin(address, 16);
    d->word(start);
    d->word(count);
    // At most 246, so it fits into the single byte.
    d->request[d->index++] = static_cast<unsigned char>(2 * count);
    for (int i = 0; i < count; ++i)
        d->word(values[i]);
    return sendMessage();
}

int JvnBusMasterExt::writeMultiple(int address, int start, const float *values, int count)
{
    // Two registers each allow 61 floats: 122 registers or 244 data bytes.
    if (!d->linked() || !values || count < 1 || count > maxWriteRegisters / 2)
        return -1;
    d->begin(address, 16);
    d->word(start);
    d->word(2 * count);
    d->request[d->index++] = static_cast<unsigned char>(4 * count);
    for (int i = 0; i < count; ++i)
        setFloat(d->request, d->index, values[i], d->floatOrder);
    return sendMessage();
}

// Only begins a request: the caller appends whole words with the setters and then calls
// sendMessage(). The counts written here are placeholders that it replaces; without any data it
// refuses to send.
int JvnBusMasterExt::writeMultiple(int address, int start)
{
    if (!d->linked())
        return -1;
    d->begin(address, 16);
    d->word(start);
    d->word(1);
    d->request[d->index++] = 2;
    return 0;
}

// Begins a function 23 request in the same way; the data to write is appended by the caller.
// readCount goes out as given, so its range is up to the caller.
int JvnBusMasterExt::readWriteMultiple(int address, int readStart, int readCount, int writeStart)
{
    if (!d->linked())
        return -1;
    d->begin(address, 23);
    d->word(readStart);
    d->word(readCount);
    d->word(writeStart);
    d->word(1);
    d->request[d->index++] = 2;
    return 0;
}

// Writes and reads in one exchange. The two limits differ because the written data shares the
// request with an 11-byte header, while the data read follows only 3 bytes in the reply.
int JvnBusMasterExt::readWriteMultiple(int address, int readStart, short *readValues, int readCount,
                                       int writeStart, const short *writeValues, int writeCount)
{
    if (!d->linked() || !readValues || !writeValues || readCount < 1
        || readCount > maxReadRegisters || writeCount < 1 || writeCount > maxReadWriteRegisters)
        return -1;
    d->begin(address, 23);
    d->word(readStart);
    d->word(readCount);
    d->word(writeStart);
    d->word(writeCount);
    d->request[d->index++] = static_cast<unsigned char>(2 * writeCount);
    for (int i = 0; i < writeCount; ++i)
        d->word(writeValues[i]);
    if (sendMessage() != 0 || !d->replyCarries(23, 2 * readCount))
        return -1;
    for (int i = 0; i < readCount; ++i)
        readValues[i] = short(getShort(d->response, 3 + 2 * i));
    return 0;
}

int JvnBusMasterExt::readWriteMultiple(int address, int readStart, float *readValues, int readCount,
                                       int writeStart, const float *writeValues, int writeCount)
{
    // In floats the limits are 62 to read and 60 to write; 60 make 11 + 240 = 251 request bytes.
    if (!d->linked() || !readValues || !writeValues || readCount < 1
        || readCount > maxReadRegisters / 2 || writeCount < 1
        || writeCount > maxReadWriteRegisters / 2)
        return -1;
    d->begin(address, 23);
    d->word(readStart);
    d->word(2 * readCount);
    d->word(writeStart);
    d->word(2 * writeCount);
    d->request[d->index++] = static_cast<unsigned char>(4 * writeCount);
    for (int i = 0; i < writeCount; ++i)
        setFloat(d->request, d->index, writeValues[i], d->floatOrder);
    // An exception or short reply ends here, before readValues is touched.
    if (sendMessage() != 0 || !d->replyCarries(23, 4 * readCount))
        return -1;
    for (int i = 0; i < readCount; ++i)
        readValues[i] = getFloat(d->response, 3 + 4 * i, d->floatOrder);
    return 0;
}
