#pragma once
// The display's own Modbus toolkit: cursor functions that read or write one
// big-endian value at a byte pointer and advance it, the request builders for
// function codes 3, 6, 16 and 23 and the check of an answer PDU. The cursor
// functions check no bounds: the caller guarantees that the bytes are there.
// The Modbus CRC is JvnCore's modbusCrc16 (jvncrc.h); the display needs none.

#include <QtGlobal>

// Float byte orders: A is the most significant byte of the IEEE value.
enum HmiFloatOrder { FloatABCD = 0, FloatDCBA = 1, FloatCDAB = 2, FloatBADC = 3 };

int cursorReadByte(const uchar *&cursor);
// Unsigned; callers sign-extend where they need a signed value.
int cursorReadShort(const uchar *&cursor);
qint32 cursorReadLong(const uchar *&cursor);
qint64 cursorReadLongLong(const uchar *&cursor);
// An unknown order reads 0.0 and leaves the cursor.
float cursorReadFloat(const uchar *&cursor, int order);
// A data block of at most 256 bytes into a destination of 257: the bytes and
// a terminating 0. A longer block copies nothing (empty text, length 0) and
// the cursor stays behind its length word.
void cursorReadText(const uchar *&cursor, char *destination);
void cursorReadData(const uchar *&cursor, char *destination, int &length);

void cursorWriteByte(uchar *&cursor, int value);
void cursorWriteShort(uchar *&cursor, int value);
void cursorWriteLong(uchar *&cursor, qint32 value);
// The high word goes first.
void cursorWriteLongLong(uchar *&cursor, qint32 low, qint32 high);
// An unknown order writes nothing.
void cursorWriteFloat(uchar *&cursor, float value, int order);
void cursorWriteText(uchar *&cursor, const char *text);
void cursorWriteData(uchar *&cursor, const void *data, int length);

// Request PDUs from the unit byte on; each answers the bytes written. The
// callers of the two multiple-register builders append the data bytes.
int modbusReadRequest(uchar *buffer, int unit, int address, int count);
int modbusWriteSingleRequest(uchar *buffer, int unit, int address, int value);
int modbusWriteMultipleRequest(uchar *buffer, int unit, int address, int count);
int modbusReadWriteRequest(uchar *buffer, int unit, int readAddress, int readCount, int writeAddress, int writeCount);

// cursor points at the unit byte of an answer of length bytes. On return
// cursor and length describe the answer's data (an exception answer: its
// code, and false), or the cursor is null.
bool modbusCheckResponse(const uchar *&cursor, short &length);
