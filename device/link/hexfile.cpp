/*
 * Turns hex text into memory windows and back. Reading cuts the file into lines, parses each into
 * a record and copies its bytes into the first window that holds the record whole, while a
 * per-file state gathers error bits, counters and the Intel base address. Writing walks the
 * windows in order, formats a record for each line that is not left out and collects the text in a
 * buffer before it reaches the file. Parser and formatter share one checksum rule per format,
 * picked by the start character when parsing and by a flag when formatting.
 */
#include "hexfile.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The longest legal record is an Intel one with 255 data bytes, 2 * 255 + 11 = 521 characters, so
// a valid record without padding fits in one piece.
constexpr int PieceLength = 1023; // longer lines are parsed in pieces

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// n byte pairs from text into bytes; false at the first character that is
// no hex digit (the terminating NUL included, so it never reads past it).
bool parseBytes(const char *text, int n, quint8 *bytes)
{
    for (int i = 0; i < n; ++i) {
        // The first digit is checked before the second is read: when the NUL stands at 2 * i, the
        // character after it may lie outside the string.
        const int hi = hexDigit(text[2 * i]);
        if (hi < 0)
            return false;
        const int lo = hexDigit(text[2 * i + 1]);
        if (lo < 0)
            return false;
        bytes[i] = quint8((hi << 4) | lo);
    }
    return true;
}

const char HexUpper[] = "0123456789ABCDEF";

// Fills the digits from the right, so the low nibble ends up last and bits above the asked width
// are dropped: 0x1A3 with 2 digits gives "A3". The local buffer limits digits to 8.
void appendHex(QByteArray &line, quint32 value, int digits)
{
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = HexUpper[value & 0xF];
        value >>= 4;
    }
    line.append(text, digits);
}

// Closes the file on every early return. It drops the result of fclose, which is why hexfWrite
// takes the file out of the pointer and closes it itself.
struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The reader's state between the lines of one file.
struct ReadState
{
    int rangeCount = 0;
    ImageRange *ranges = nullptr;
    bool reportOutside = false;
    // Changed by Intel address records and added to the address of later data; it stays 0 in a
    // file made of S-records alone.
    quint32 base = 0;
    bool headerSeen = false;
    bool endSeen = false;
    int result = 0;
    int dataRecords = 0;
    int errorLines = 0;
    // Also set by data outside the windows, which does not count as an error line, so it can be
    // non-zero while errorLines is 0.
    int firstErrorLine = 0;
    // The line counted last, so that a second error on it is not counted again.
    int lastErrorLine = 0;

    void markError(int code, int lineNo)
    {
        result |= code;
        // Pieces of one long line count as one error line.
        if (lastErrorLine != lineNo) {
            ++errorLines;
            lastErrorLine = lineNo;
        }
        if (firstErrorLine == 0)
            firstErrorLine = lineNo;
    }

    // Copies a record only when one window holds it from first to last byte. A record that
    // straddles a border is not split but treated as outside, and where windows overlap the first
    // in the array gets the data.
    void store(quint64 address, const quint8 *data, int count, int lineNo)
    {
        if (count <= 0)
            return;
        // 64 bits: a record near the top of the address space must not wrap.
        const quint64 last = address + quint64(count) - 1;
        for (int i = 0; i < rangeCount; ++i) {
            ImageRange &r = ranges[i];
            // With a window 0x1000..0x10FF, 16 bytes at 0x10F0 end at 0x10FF and fit; at 0x10F1
            // they end at 0x1100 and do not.
            if (r.start <= address && last <= r.end) {
                if (r.buffer)
                    std::memcpy(r.buffer + (address - r.start), data, size_t(count));
                if (address < r.lowest)
                    r.lowest = quint32(address);
                if (last > r.highest)
                    r.highest = quint32(last);
                return;
            }
        }
        if (reportOutside) {
            result |= HexfOutside;
            if (firstErrorLine == 0)
                firstErrorLine = lineNo;
        }
    }

    // Handles one line or one piece of a long line. It writes a NUL behind the trimmed text, so
    // the buffer must have room for length + 1 characters.
    void line(char *text, int length, int lineNo)
    {
        while (length > 0) {
            const char c = text[length - 1];
            if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
                break;
            --length;
        }
        if (length == 0)
            return;
        // A NUL inside would hide the rest of the line from the parser.
        if (std::memchr(text, 0, size_t(length))) {
            markError(HexfFormatError, lineNo);
            return;
        }
        text[length] = 0;

        int kind = 0;
        quint8 data[HexfMaxData];
        quint32 address = 0;
        int count = 0;
        const int e = hexfParseRecord(text, kind, data, address, count, base);
        if (e) {
            markError(e, lineNo);
            return;
        }
        switch (kind) {
        case 0:
            // A second header is reported, but reading goes on with the state unchanged.
            if (headerSeen)
                markError(HexfSequenceError, lineNo);
            headerSeen = true;
            break;
        case 1:
        case 2:
        case 3:
        case HexfKindIntelData:
            // Out of order, yet the data is kept.
            if (kind <= 3 && (endSeen || !headerSeen))
                markError(HexfSequenceError, lineNo);
            ++dataRecords;
            // The sum is formed in 64 bits, since base plus a 16-bit offset may pass 0xFFFFFFFF.
            store(quint64(base) + address, data, count, lineNo);
            break;
        case 8:
            if (endSeen || !headerSeen)
                markError(HexfSequenceError, lineNo);
            endSeen = true;
            break;
        // Unlike the S8 case this asks for no header, because Intel files have none.
        case HexfKindIntelEnd:
            if (endSeen)
                markError(HexfSequenceError, lineNo);
            endSeen = true;
            break;
        default:
            break;
        }
    }
};

} // namespace

// Leaves value untouched on failure. Bytes are shifted in from the left: "1234" with n = 2 gives
// 0x12, then 0x1234.
int hexfParseField(const char *text, int n, quint32 &value)
{
    if (!text || n < 1 || n > 4)
        return HexfArguments;
    quint8 bytes[4];
    if (!parseBytes(text, n, bytes))
        return HexfFormatError;
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | bytes[i];
    value = v;
    return 0;
}

// Intel takes the two's complement of the byte sum, S-records the one's complement. For
// ":00000001FF" the four pairs before the checksum add up to 1, and 0x100 - 1 gives 0xFF. A pair
// that is not hex adds nothing, so callers check the digits first.
int hexfChecksum(const char *line, bool withChecksum)
{
    if (!line || !*line)
        return 0;
    const bool intel = line[0] == ':';
    const int startLength = intel ? 1 : 2;
    const int length = int(std::strlen(line));
    if (length < startLength)
        return 0;
    int pairs = (length - startLength) / 2;
    if (withChecksum)
        --pairs;
    unsigned sum = 0;
    for (int i = 0; i < pairs; ++i) {
        quint8 byte = 0;
        if (parseBytes(line + startLength + 2 * i, 1, &byte))
            sum += byte;
    }
    return intel ? int((0x100 - (sum & 0xFF)) & 0xFF) : int(~sum & 0xFF);
}

// The length byte is read first, then the line must have exactly the length it implies; that
// bounds what is written to bytes and data. Outputs and base are set after the checksum matched,
// and address and count are set for data records alone, so the caller must look at kind first.
int hexfParseRecord(const char *line, int &kind, quint8 *data, quint32 &address, int &count,
                    quint32 &base)
{
    if (!line || !data)
        return HexfFormatError;
    const int length = int(std::strlen(line));
    quint8 bytes[HexfMaxData + 5];

    if (line[0] == ':') {
        // 11 characters are the shortest record: the colon, then length, two address bytes, type
        // and checksum as pairs.
        if (length < 11 || !parseBytes(line + 1, 1, bytes))
            return HexfFormatError;
        const int n = bytes[0];
        if (length != 2 * n + 11 || !parseBytes(line + 1, n + 5, bytes))
            return HexfFormatError;
        const int type = bytes[3];
        // The address records must carry exactly their field.
        const bool known = type == 0 || type == 1 || (type == 2 && n == 2) || (type == 4 && n == 2)
            || (type == 5 && n == 4);
        if (!known)
            return HexfFormatError;
        if (bytes[n + 4] != hexfChecksum(line, true))
            return HexfChecksumError;
        switch (type) {
        case 0:
            kind = HexfKindIntelData;
            address = quint32(bytes[1] << 8 | bytes[2]);
            count = n;
            std::memcpy(data, bytes + 4, size_t(n));
            break;
        case 1:
            kind = HexfKindIntelEnd;
            break;
        case 2:
            kind = HexfKindIntelAddress;
            // A segment counts in units of 16 bytes: field 0x1000 gives base 0x10000.
            base = quint32(bytes[4] << 8 | bytes[5]) * 16;
            break;
        case 4:
            kind = HexfKindIntelAddress;
            // The field holds the upper 16 address bits: ":020000040800F2" sets base to
            // 0x08000000.
            base = quint32(bytes[4] << 8 | bytes[5]) << 16;
            break;
        // Type 5 is accepted as an address record but leaves base as it is.
        default:
            kind = HexfKindIntelAddress;
            break;
        }
        return 0;
    }

    if (line[0] == 'S' || line[0] == 's') {
        if (length < 4)
            return HexfFormatError;
        const int type = line[1] - '0';
        if (type < 0 || type > 9 || !parseBytes(line + 2, 1, bytes))
            return HexfFormatError;
        const int n = bytes[0];
        if (length != 2 * n + 4 || !parseBytes(line + 4, n, bytes))
            return HexfFormatError;
        // S1, S2 and S3 carry 2, 3 and 4 address bytes.
        const int addressBytes = type + 1;
        // The length byte counts address, data and checksum. Without this test a short data record
        // would give a negative count for the copy below.
        if (n < 1 || (type >= 1 && type <= 3 && n < addressBytes + 1))
            return HexfFormatError;
        if (bytes[n - 1] != hexfChecksum(line, true))
            return HexfChecksumError;
        kind = type;
        if (type >= 1 && type <= 3) {
            quint32 a = 0;
            for (int i = 0; i < addressBytes; ++i)
                a = (a << 8) | bytes[i];
            address = a;
            // In "S1051000AABB85" n is 5; less 2 address bytes and the checksum, 2 data bytes
            // remain.
            count = n - addressBytes - 1;
            std::memcpy(data, bytes + addressBytes, size_t(count));
        }
        return 0;
    }
    return HexfFormatError;
}

// Builds the text and the byte sum side by side, then appends the checksum. The line is cleared
// first, so an error leaves it empty.
int hexfFormatRecord(QByteArray &line, quint32 address, const quint8 *data, int count, int kind,
                     bool intel)
{
    line.clear();
    if (count < 0 || (count > 0 && !data))
        return HexfArguments;
    unsigned sum = 0;
    if (intel) {
        // The caller splits addresses with the address records.
        if (count > 255 || kind < 0 || kind > 255 || address > 0xFFFF)
            return HexfArguments;
        line.reserve(11 + 2 * count);
        line.append(':');
        appendHex(line, quint32(count), 2);
        appendHex(line, address, 4);
        appendHex(line, quint32(kind), 2);
        sum = unsigned(count) + (address >> 8) + (address & 0xFF) + unsigned(kind);
    } else {
        int type = kind;
        // Picks the shortest type that holds the address: 0x1234 takes S1, 0x12345 takes S2,
        // 0x1000000 takes S3.
        if (kind == 10)
            type = address > 0xFFFFFF ? 3 : ((address & 0xFF0000) ? 2 : 1);
        if (type < 0 || type > 9)
            return HexfArguments;
        line.reserve(12 + 2 * count);
        line.append('S');
        line.append(char('0' + type));
        if (type >= 1 && type <= 3) {
            // An address wider than the type would break the record.
            const int addressBytes = type + 1;
            // The length byte covers count, type + 1 address bytes and the checksum and must stay
            // within 255: S3 allows 250 data bytes, S1 252. Testing addressBytes < 4 first avoids
            // a shift by 32 bits, which is undefined for a 32-bit value.
            if (count > 253 - type || (addressBytes < 4 && (address >> (8 * addressBytes)) != 0))
                return HexfArguments;
            appendHex(line, quint32(count + type + 2), 2);
            appendHex(line, address, 2 * addressBytes);
            sum = unsigned(count + type + 2);
            for (int i = 0; i < addressBytes; ++i)
                sum += (address >> (8 * i)) & 0xFF;
        } else {
            // These types get no address field, so the address argument is ignored and the length
            // byte is count + 1.
            if (count > 254)
                return HexfArguments;
            appendHex(line, quint32(count + 1), 2);
            sum = unsigned(count + 1);
        }
    }
    for (int i = 0; i < count; ++i) {
        appendHex(line, data[i], 2);
        sum += data[i];
    }
    appendHex(line, intel ? ((0x100 - (sum & 0xFF)) & 0xFF) : (~sum & 0xFF), 2);
    return 0;
}

int hexfFormat(QByteArray &line, quint32 address, const quint8 *data, int count, int kind, bool intel)
{
    if (kind > 10) {
        line.clear();
        return HexfArguments;
    }
    return hexfFormatRecord(line, address, data, count, kind, intel);
}

// The counters are zeroed before the argument check, so they are defined on every return. Bad
// lines do not stop the reading; their error bits add up in the result.
int hexfRead(const char *path, int rangeCount, ImageRange *ranges, int &dataRecords,
             int &errorLines, int &firstErrorLine, bool reportOutside)
{
    dataRecords = 0;
    errorLines = 0;
    firstErrorLine = 0;
    if (!path || !*path || rangeCount < 1 || !ranges)
        return HexfArguments;
    FilePtr file(std::fopen(path, "rb"));
    if (!file)
        return HexfOpenError;
    // Start values from which the first stored record sets both limits. Bytes already in the
    // buffers are left as they are, so the caller fills them beforehand.
    for (int i = 0; i < rangeCount; ++i) {
        ranges[i].lowest = 0xFFFFFFFF;
        ranges[i].highest = 0;
    }

    ReadState state;
    state.rangeCount = rangeCount;
    state.ranges = ranges;
    state.reportOutside = reportOutside;

    // Lines are numbered as they are in the file, also after a long one.
    char piece[PieceLength + 1];
    // Carries an unfinished line from one chunk into the next; both it and lineNo must live
    // outside the read loop.
    int length = 0;
    int lineNo = 1;
    std::unique_ptr<char[]> chunk(new char[1 << 16]);
    size_t got;
    while ((got = std::fread(chunk.get(), 1, 1 << 16, file.get())) > 0) {
        const char *p = chunk.get();
        const char *end = p + got;
        while (p < end) {
            const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *segmentEnd = newline ? newline : end;
            while (p < segmentEnd) {
                // A full piece is handed on when more characters of the same line follow. lineNo
                // stays the same, so markError counts the pieces as one line.
                if (length == PieceLength) {
                    state.line(piece, length, lineNo);
                    length = 0;
                }
                const int take = int(qMin<qint64>(segmentEnd - p, PieceLength - length));
                std::memcpy(piece + length, p, size_t(take));
                length += take;
                p += take;
            }
            if (newline) {
                state.line(piece, length, lineNo);
                length = 0;
                ++lineNo;
                p = newline + 1;
            }
        }
    }
    // A file that breaks off while read (a folder, a failing disk) is one
    // that cannot be read.
    if (std::ferror(file.get()))
        state.result |= HexfOpenError;
    else if (length > 0)
        state.line(piece, length, lineNo);

    dataRecords = state.dataRecords;
    errorLines = state.errorLines;
    firstErrorLine = state.firstErrorLine;
    return state.result;
}

int hexfWrite(const char *path, int rangeCount, const ImageRange *ranges, int bytesPerLine,
              bool noCount, bool intel)
{
    // The upper limit of 250 is what an S3 record can carry, so formatting a data line cannot fail
    // on its count.
    if (!path || !*path || rangeCount < 1 || !ranges || bytesPerLine < 1 || bytesPerLine > 250)
        return HexfArguments;
    bool wide = false;
    for (int i = 0; i < rangeCount; ++i) {
        if (ranges[i].end < ranges[i].start)
            return HexfArguments;
        wide = wide || ranges[i].end > 0xFFFFFF;
    }
    // Opening with "wb" empties an existing file, so the arguments are checked before this.
    FilePtr file(std::fopen(path, "wb"));
    if (!file)
        return HexfOpenError;

    QByteArray out;
    QByteArray record;
    bool written = true;
    auto flush = [&] {
        // The write comes before the test of written: after one failure later blocks are still
        // tried, yet the flag stays false.
        written = std::fwrite(out.constData(), 1, size_t(out.size()), file.get()) == size_t(out.size())
            && written;
        out.clear();
    };
    auto emitLine = [&] {
        out.append(record);
        out.append('\n');
        if (out.size() > (1 << 16))
            flush();
    };

    // The empty S0 header, which the reader expects before S-record data.
    if (!intel)
        out.append("S0030000FC\n");
    // S2 holds 24 address bits; a window above them takes S3.
    const int dataKind = wide ? 3 : 2;
    qint64 dataLines = 0;
    for (int i = 0; i < rangeCount; ++i) {
        const ImageRange &r = ranges[i];
        if (!r.buffer)
            continue;
        const quint8 fillByte = quint8(r.fill & 0xFF);
        const qint64 total = qint64(r.end) - qint64(r.start) + 1;
        // No upper half is written yet; -1 matches no real one, so each window starts with its own
        // address record, even at address 0.
        qint64 upperWritten = -1;
        for (qint64 offset = 0; offset < total;) {
            const quint64 address = quint64(r.start) + quint64(offset);
            qint64 n = qMin<qint64>(bytesPerLine, total - offset);
            // An Intel data record never crosses a 64 KiB boundary.
            if (intel)
                n = qMin<qint64>(n, 0x10000 - qint64(address & 0xFFFF));
            const quint8 *bytes = r.buffer + offset;
            // Advanced before the fill test, so that continue goes on to the next line instead of
            // repeating this one.
            offset += n;
            if (r.skipFill) {
                bool allFill = true;
                for (qint64 k = 0; k < n && allFill; ++k)
                    allFill = bytes[k] == fillByte;
                // A line left out gives no address record either and is not counted in dataLines.
                if (allFill)
                    continue;
            }
            if (intel) {
                const qint64 upper = qint64(address >> 16);
                if (upper != upperWritten) {
                    quint8 field[2];
                    int type;
                    if (address < 0x100000) {
                        // Segment record: address bits 16..19 times 0x1000.
                        const quint32 segment = quint32(upper & 0xF) * 0x1000;
                        field[0] = quint8(segment >> 8);
                        field[1] = quint8(segment);
                        type = 2;
                    } else {
                        field[0] = quint8(upper >> 8);
                        field[1] = quint8(upper);
                        type = 4;
                    }
                    hexfFormatRecord(record, 0, field, 2, type, true);
                    emitLine();
                    upperWritten = upper;
                }
                hexfFormatRecord(record, quint32(address & 0xFFFF), bytes, int(n), 0, true);
            } else {
                hexfFormatRecord(record, quint32(address), bytes, int(n), dataKind, false);
            }
            emitLine();
            ++dataLines;
        }
    }

    if (intel) {
        out.append(":00000001FF\n");
    } else {
        if (!noCount) {
            // Above 16 bits the count takes the 24-bit record.
            const quint32 c = quint32(qMin<qint64>(dataLines, 0xFFFFFF));
            // For 300 data lines the field is 01 2C in an S5 record; from 65536 lines on, S6 takes
            // three bytes.
            if (c <= 0xFFFF) {
                const quint8 field[2] = {quint8(c >> 8), quint8(c)};
                hexfFormatRecord(record, 0, field, 2, 5, false);
            } else {
                const quint8 field[3] = {quint8(c >> 16), quint8(c >> 8), quint8(c)};
                hexfFormatRecord(record, 0, field, 3, 6, false);
            }
            emitLine();
        }
        // The end record matches the data records: S7 closes S3 data, S8 closes S2 data.
        out.append(wide ? "S70500000000FA\n" : "S804000000FB\n");
    }
    // Hands the rest to stdio. Its own buffer may reach the disk as late as fclose, so both
    // results decide about success.
    flush();
    // A file that could not be written whole (a full disk) is no success.
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? 0 : HexfOpenError;
}

quint32 crc32Buffer(const void *data, qint64 length)
{
    if (!data || length <= 0)
        return 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef *p = static_cast<const Bytef *>(data);
    while (length > 0) {
        // zlib takes the length as a 32-bit uInt, so longer data goes in blocks of 1 GiB, with the
        // running value passed on from block to block.
        const uInt n = uInt(qMin<qint64>(length, 1 << 30));
        crc = crc32(crc, p, n);
        p += n;
        length -= n;
    }
    return quint32(crc);
}
