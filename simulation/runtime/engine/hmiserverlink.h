#pragma once

#include "hmiserverruntime.h"

class Prog3Data;
class RuntimeData;

// The display server's view of this runtime: the runtime data's registers
// (which lock themselves), the program data under the engine lock, the
// hardware's board-inputs flag and the system area's shared words.
class HmiServerLink : public HmiServerRuntime
{
public:
    HmiServerLink(RuntimeData *runtimeData, Prog3Data *programData);

    int state() override;
    void setState(int state) override;
    void setBoardInputsActive(int flag) override;
    int read(int address, int count, QByteArray &answer) override;
    int write(int address, const QByteArray &data) override;
    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                  const QByteArray &data) override;
    int readProgramRegisters(int address, int count, QByteArray &answer) override;
    int writeProgramRegisters(int address, const QByteArray &data) override;
    int systemWord(int byteOffset) override;
    void setSystemWord(int byteOffset, int value) override;

private:
    RuntimeData *m_runtimeData;
    Prog3Data *m_programData;
};
