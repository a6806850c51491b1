#pragma once
// The block message codec: big-endian items in a request's 1024-byte data
// area, read and written at a position the caller owns (in a request, its
// length word). Every operation checks against the 1024 bytes: a put that
// does not fit keeps the position and returns -1; a get that does not fit
// yields 0 (an empty text), keeps the position and touches nothing outside.

#include "blockabi.h"

int msgGetByte(const char *buffer, int &position);
int msgGetShort(const char *buffer, int &position);
int msgGetLong(const char *buffer, int &position);
// The second entry of msgGetLong, for byte buffers.
int msgGetLong(const unsigned char *buffer, int &position);
float msgGetFloat(const char *buffer, int &position);
// Copies at most size - 1 bytes of the text, terminates it and steps over
// the whole item; returns destination.
char *msgGetText(const char *buffer, int &position, char *destination, int size);

int msgPutByte(char *buffer, int &position, int value);
int msgPutShort(char *buffer, int &position, int value);
int msgPutLong(char *buffer, int &position, int value);
int msgAppendLong(char *buffer, int &position, int value);
int msgPutFloat(char *buffer, int &position, float value);
int msgPutText(char *buffer, int &position, const char *text);

// Request builders: items appended at the request's length word.
void msgPutAddressHeader(BlockRequest *request, int a, int b, const char *addressText, const char *name);
void msgPutHeader2(BlockRequest *request, int a, int b, int c, int d, const char *name);
void msgPutHeader3(BlockRequest *request, int a, int b, int c, int d, const char *name);
void msgPutNamedItem(BlockRequest *request, int code, const char *name);

// The same builders under the names the controller libraries use.
inline void reqNetModule(BlockRequest *r, int a, int b, const char *address, const char *name)
{
    msgPutAddressHeader(r, a, b, address, name);
}
inline void reqModule2(BlockRequest *r, int a, int b, int c, int d, const char *name)
{
    msgPutHeader2(r, a, b, c, d, name);
}
inline void reqModule3(BlockRequest *r, int a, int b, int c, int d, const char *name)
{
    msgPutHeader3(r, a, b, c, d, name);
}
inline void reqChannel(BlockRequest *r, int code, const char *name) { msgPutNamedItem(r, code, name); }

// The four numbers of a dotted address text as "%d.%d.%d.%d" reads them;
// numbers the text does not give keep 127, 0, 0 and 1.
void msgParseAddress(const char *text, int numbers[4]);
