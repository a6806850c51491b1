#pragma once

#include "modbus2serverhandler.h"

class UserServer;

// The user-side registers as a handler of their own: block values at
// 1024..3999 through the engine's register map, the user server's images
// from 4000 on.
class UserDataHandler : public Modbus2ServerHandler
{
    Q_OBJECT

public:
    // The engine's register reader (rntmReadRegisters); the runtime hands it.
    using RegisterReader = int (*)(int first, int count, unsigned char *buffer);

    explicit UserDataHandler(QObject *parent = nullptr);
    ~UserDataHandler() override;

    void setUserServer(UserServer *server);
    void setRegisterReader(RegisterReader reader);

    int read(int address, int count, Modbus2Data &response, const Modbus2Context &context) override;
    int write(int address, Modbus2Data &data, const Modbus2Context &context) override;
    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                  Modbus2Data &data, const Modbus2Context &context) override;

private:
    UserServer *m_server = nullptr;
    RegisterReader m_reader = nullptr;
};
