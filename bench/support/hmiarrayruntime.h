#pragma once
// The runtime behind HmiServer in the display benchmarks: state 6, each
// register read answers its own address, writes are taken, the system area
// is held here. Header only; a benchmark overrides read() for other values.

#include "blockabi.h"
#include "hmiserverruntime.h"

#include <QByteArray>

#include <cstring>

class HmiArrayRuntime : public HmiServerRuntime
{
public:
    HmiArrayRuntime() { std::memset(&area, 0, sizeof area); }
    int state() override { return 6; }
    void setState(int) override {}
    void setBoardInputsActive(int) override {}
    int read(int address, int count, QByteArray &answer) override
    {
        for (int i = 0; i < count; ++i)
            answer.append(char((address + i) >> 8)).append(char(address + i));
        return 0;
    }
    // Comm entries and every other write are taken.
    int write(int, const QByteArray &) override { return 0; }
    int readWrite(int, int, QByteArray &, int, const QByteArray &) override { return 1; }
    int readProgramRegisters(int, int, QByteArray &) override { return 2; }
    int writeProgramRegisters(int, const QByteArray &) override { return 2; }
    // The answer to a program-text request [6406] through register 401: the
    // registers asked for, `text` from byte 4; 1 (declined) for any other
    // request.
    static int programTextAnswer(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                                 const QByteArray &data, const QByteArray &text)
    {
        if (readAddress != 401 || writeAddress != 401 || data.size() < 2 || quint8(data.at(0)) != 0x19
            || quint8(data.at(1)) != 0x06)
            return 1;
        QByteArray value(2 * readCount, '\0');
        value.replace(4, text.size(), text);
        answer.append(value);
        return 0;
    }
    int systemWord(int byteOffset) override
    {
        quint16 word;
        std::memcpy(&word, reinterpret_cast<const char *>(&area) + byteOffset, 2);
        return word;
    }
    void setSystemWord(int byteOffset, int value) override
    {
        const quint16 word = quint16(value);
        std::memcpy(reinterpret_cast<char *>(&area) + byteOffset, &word, 2);
    }
    BlockSystemArea area;
};
