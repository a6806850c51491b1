#pragma once

#include <memory>

// Sees every TCP frame: the request (response null) and then the response
// (request null).
typedef void (*JvnMessageCallback)(const unsigned char *request, int requestLength,
                                   const unsigned char *response, int responseLength,
                                   void *userData);

// Blocking Modbus master for one slave at a time over a serial port (RTU),
// TCP (MBAP) or the simulated link between processes. Requests are built and
// responses read with a cursor; results are 0 for success and -1 for failure.
class JvnBusMasterExt
{
public:
    enum { BufferSize = 256 };
    enum LinkKind { NoLink = 0, SerialLink = 1, TcpLink = 2, SimulatedLink = 3 };

    JvnBusMasterExt();
    ~JvnBusMasterExt();
    JvnBusMasterExt(const JvnBusMasterExt &) = delete;
    JvnBusMasterExt &operator=(const JvnBusMasterExt &) = delete;

    // Serial port by number: COMn is /dev/ttyS(n-1).
    int open(int comPort, int baudRate, int parity, int dataBits, int stopBits);
    // Serial port by device path.
    int open(const char *device, int baudRate, int parity, int dataBits, int stopBits);
    int open(const char *host, int port);
    int open();
    int close();

    // Raw exchange over the link; the response buffer holds BufferSize bytes.
    int sendMessage(const unsigned char *request, int requestLength, unsigned char *response,
                    int *responseLength);
    // Completes the built request, exchanges it, checks the response and
    // places the read cursor.
    int sendMessage();
    void setMessageCallback(JvnMessageCallback callback, void *userData);
    void setResponseData(const unsigned char *bytes, int length);

    int length() const;
    int index() const;
    unsigned char *buffer();
    unsigned char *responseData();
    int resetData(int index);

    int setByte(int value);
    int setWord(int value);
    int setLong(int value);
    int setFloat(float value);
    int setText(const char *text);
    int getByte();
    int getShort();
    int getLong();
    float getFloat();
    // At most size - 1 characters and a zero; the text never reaches past
    // the response.
    char *getText(char *text, int size = BufferSize);

    static int setByte(unsigned char *buffer, int &index, int value);
    static int setWord(unsigned char *buffer, int &index, int value);
    static int setLong(unsigned char *buffer, int &index, int value);
    static int setFloat(unsigned char *buffer, int &index, float value, int order);
    static int setText(unsigned char *buffer, int &index, const char *text);
    static int getByte(const unsigned char *buffer, int position);
    static int getShort(const unsigned char *buffer, int position);
    static int getLong(const unsigned char *buffer, int position);
    static float getFloat(const unsigned char *buffer, int position, int order);
    static unsigned int wordValue(int value);

    int readMultiple(int address, int start, int count);
    int readMultiple(int address, int start, short *values, int count);
    int readMultiple(int address, int start, float *values, int count);
    int writeSingle(int address, int reg, short value);
    int writeMultiple(int address, int start, const unsigned char *bytes, int byteLength);
    int writeMultiple(int address, int start, const short *values, int count);
    int writeMultiple(int address, int start, const float *values, int count);
    int writeMultiple(int address, int start);
    int readWriteMultiple(int address, int readStart, int readCount, int writeStart);
    int readWriteMultiple(int address, int readStart, short *readValues, int readCount,
                          int writeStart, const short *writeValues, int writeCount);
    int readWriteMultiple(int address, int readStart, float *readValues, int readCount,
                          int writeStart, const float *writeValues, int writeCount);

private:
    class Private;
    std::unique_ptr<Private> d;
};
