#pragma once

#include <QByteArray>
#include <QtGlobal>

// Firmware images in the Intel hex and Motorola S-record text formats, and
// the CRC-32 that the bootloader checks an image with. Free functions with
// no state of their own: the caller owns the address windows and buffers.

// One address window of an image, backed by a buffer of end - start + 1
// bytes (the byte of address A lies at A - start).
struct ImageRange
{
    quint32 start = 0;
    quint32 end = 0;             // inclusive
    qint16 fill = -1;            // empty memory; its low byte counts
    quint8 skipFill = 0;         // writer: leave out lines of fill bytes only
    quint8 *buffer = nullptr;    // may be null: the reader then only tracks the range
    quint32 lowest = 0xFFFFFFFF; // reader: lowest address stored, 0xFFFFFFFF for none
    quint32 highest = 0;         // reader: highest address stored, 0 for none
};

// Result bits of the file functions, combined with OR.
enum HexfResult {
    HexfArguments = 1,
    HexfFormatError = 2,
    HexfChecksumError = 4,
    HexfSequenceError = 16,
    HexfOutside = 32,
    HexfOpenError = 64
};

// Record kinds: 0..9 S-record types, and the Intel ones.
enum HexfKind {
    HexfKindIntelAddress = 100, // 02, 04 and 05
    HexfKindIntelData = 101,    // 00
    HexfKindIntelEnd = 108      // 01
};

// A record carries at most this many data bytes; data buffers of the
// parser must hold that many.
constexpr int HexfMaxData = 255;

// The big-endian value of the first n (1..4) hex byte pairs of text; 1 for
// invalid arguments, 2 when the characters are not all hex digits. text is
// NUL-terminated.
int hexfParseField(const char *text, int n, quint32 &value);

// The record checksum of a line's byte pairs after its start code, without
// the last pair when withChecksum is set; the caller uses the low byte.
int hexfChecksum(const char *line, bool withChecksum);

// Parses one NUL-terminated line without its line end. Data records give
// their address (without base), count and bytes (data holds HexfMaxData);
// Intel address records change base. 0, 2 (format) or 4 (checksum). A line
// with an error changes neither base nor the outputs' meaning.
int hexfParseRecord(const char *line, int &kind, quint8 *data, quint32 &address, int &count,
                    quint32 &base);

// One record as text, upper-case hex, without line end. kind is the Intel
// record type when intel is set, else the S-record type (10: 1, 2 or 3 by
// address). 1 when the count does not fit the record.
int hexfFormatRecord(QByteArray &line, quint32 address, const quint8 *data, int count, int kind,
                     bool intel);
// As hexfFormatRecord, but 1 for a kind above 10.
int hexfFormat(QByteArray &line, quint32 address, const quint8 *data, int count, int kind,
               bool intel);

// Reads an image file into the windows. path is in the local 8-bit
// encoding (QFile::encodeName). Gives the result bits and the number of
// data records, of lines with errors and the first such line (1-based,
// 0 for none). Data outside every window sets HexfOutside only when
// reportOutside is set.
int hexfRead(const char *path, int rangeCount, ImageRange *ranges, int &dataRecords,
             int &errorLines, int &firstErrorLine, bool reportOutside);

// Writes the windows as an image file, bytesPerLine (1..250) data bytes per
// line. 0, or HexfArguments / HexfOpenError (also when the file could not
// be written whole).
int hexfWrite(const char *path, int rangeCount, const ImageRange *ranges, int bytesPerLine,
              bool noCount, bool intel);

// The CRC-32 of zlib (IEEE 802.3); 0 for a length of 0 or less.
quint32 crc32Buffer(const void *data, qint64 length);
