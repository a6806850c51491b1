#pragma once
// What the display's server reaches of the runtime. The runtime gives one
// over its runtime data, program data and hardware; tests give recording
// stubs. Every call comes from the server's thread; statuses are 0 or a
// Modbus exception code.

#include <QByteArray>

class HmiServerRuntime
{
public:
    virtual ~HmiServerRuntime() = default;

    virtual int state() = 0;
    virtual void setState(int state) = 0;
    virtual void setBoardInputsActive(int flag) = 0;
    // The runtime data's registers (device information, block values,
    // command stream).
    virtual int read(int address, int count, QByteArray &answer) = 0;
    virtual int write(int address, const QByteArray &data) = 0;
    virtual int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                          const QByteArray &data) = 0;
    // The program data's registers 40000 and up.
    virtual int readProgramRegisters(int address, int count, QByteArray &answer) = 0;
    virtual int writeProgramRegisters(int address, const QByteArray &data) = 0;
    // The system area's 16-bit words the display shares with the blocks
    // (byte offsets); the engine thread uses them too, so each access is
    // one whole word.
    virtual int systemWord(int byteOffset) = 0;
    virtual void setSystemWord(int byteOffset, int value) = 0;
};
