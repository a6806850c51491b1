#pragma once

// Serial port of the Modbus master on termios (a device path such as
// /dev/ttyS0, /dev/ttyUSB0 or a pseudo-terminal).
class JvnSerialPort
{
public:
    // Parity codes 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 1 or 2,
    // any other value one and a half (CSTOPB, which a UART gives as 1.5 with
    // five data bits). Returns the descriptor or -1.
    static int open(const char *device, int baudRate, int parity, int dataBits, int stopBits);
    static void close(int fd);
    // Writes the request (at most 1000 ms), then collects the answer: up to
    // the time-out for the first byte, then until a pause of 5 ms, and never
    // longer than the time-out plus the transmission time of a full 256-byte
    // frame at the port's speed and character format. A time-out gives 0 and
    // length 0; more than capacity bytes, or bytes still coming at that
    // deadline, give -1 and length 0.
    static int exchange(int fd, const unsigned char *request, int length, unsigned char *response,
                        int capacity, int *responseLength, int timeoutMs);
};
