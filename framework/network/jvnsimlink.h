#pragma once

#include <string>

// Simulated Modbus link between processes on one machine: a slave list
// (sisl...) sets up, per slave address, a request and a response channel of
// a named semaphore and a 1024-byte POSIX shared-memory block (mode 0600);
// a master (sima...) writes a request frame as text and waits for the answer.
// The objects are the user's alone: a slave makes them anew (O_EXCL),
// replacing left-overs of its own and refusing another user's, which it
// leaves in place; a master uses only objects that this user owns and no one
// else may open.

extern "C" {
int simaOpen(int *handle);
int simaClose(int handle);
// The response buffer holds JvnSimLink::MaxResponse bytes.
int simaSendMessage(int handle, const unsigned char *frame, int length, unsigned char *response,
                    int *responseLength, int timeoutMs);

void *sislCreate(void);
int sislAddAddress(void *list, int address);
int sislRemoveAddress(void *list, int address);
int sislRemoveAllAddresses(void *list);
void sislDestroy(void *list);
// The buffer holds JvnSimLink::MaxFrame bytes.
int sislGetRequest(void *list, unsigned char *buffer, int *address, int *length);
int sislSetResponse(void *list, const unsigned char *bytes, int length);
}

// Frame text and object names, shared by both sides of the link.
class JvnSimLink
{
public:
    enum {
        BlockSize = 1024,
        MaxFrame = 511, // "#", two characters per byte and the zero fill a block
        MaxResponse = 256, // the response buffer of a master
    };
    enum Channel { RequestEvent, ResponseEvent, RequestShare, ResponseShare };

    // "#" then, per byte, 0x30 + high nibble and 0x30 + low nibble.
    static std::string frameText(const unsigned char *bytes, int length);
    // Decodes at most textSize characters; -1 when the bytes exceed capacity.
    static int decodeFrame(const char *text, int textSize, unsigned char *bytes, int capacity);
    // POSIX name of a channel object, "/Event::SimComRequest.Adr%02d" and so on.
    static std::string objectName(Channel channel, int address);
    // One master exchange with the objects of the address as named (a signed
    // address reaches the twin objects of 128..255).
    static int exchange(int address, const unsigned char *frame, int length,
                        unsigned char *response, int *responseLength, int timeoutMs);
};
