#pragma once

#include "modbuslocalserver.h"

#include <memory>

class HmiServerRuntime;

// The simulated display's way into the runtime (local socket "HmiServer" +
// process id): the state and exchange words at 246..252, the program data's
// registers from 40000, everything else through the runtime data.
class HmiServer : public ModbusLocalServer
{
    Q_OBJECT

public:
    explicit HmiServer(QObject *parent = nullptr);
    ~HmiServer() override;

    // Taken over before listen; the server owns it.
    void setRuntime(std::unique_ptr<HmiServerRuntime> runtime);
    HmiServerRuntime *runtime() const { return m_runtime.get(); }

    int slotRequestRead(int address, int count, ModbusData &answer) override;
    int slotRequestWrite(int address, ModbusData &data) override;
    int slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                             ModbusData &data) override;

    static constexpr int StatusRegister = 246;
    static constexpr int BoardInputsRegister = 247;
    static constexpr int LevelRegister = 249;
    static constexpr int ScreenRegister = 251;
    static constexpr int LanguageRegister = 252;
    static constexpr int FirstProgramRegister = 40000;
    static constexpr int LastProgramRegister = 59998;

private:
    std::unique_ptr<HmiServerRuntime> m_runtime;
};
