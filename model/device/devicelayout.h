#pragma once

// The device's registers and commands as the project model speaks them: the
// one place for the layout the compiler, the debug and the online models
// share. Addresses are holding registers (16 bit, big-endian).
namespace DeviceLayout {

// Run state of the device program; StateStopped means it was halted.
constexpr int StateRegister = 246;
constexpr int StateStopped = 5;

// Device information area, and inside it the digest of the loaded project
// (the "0.md5" member, 16 bytes in 8 registers).
constexpr int InfoArea = 300;
constexpr int InfoAreaLast = 368;
constexpr int InfoRegisters = InfoAreaLast - InfoArea + 1;
constexpr int DigestRegister = 310;
constexpr int DigestRegisters = 8;

// Device command word (with arguments) and the program command stream.
constexpr int CommandRegister = 400;
constexpr int ProgramRegister = 401;

// The register maps the program serves: map 0 the debug values from 1024,
// map 2 the online values from 3072 up to 3999.
constexpr int DebugMap = 0;
constexpr int DisplayMap = 1;
constexpr int OnlineMap = 2;
constexpr int RecorderMap = 3;
constexpr int DebugArea = 1024;
constexpr int OnlineArea = 3072;
constexpr int OnlineAreaLast = 3999;
// Online values are floats of two registers each.
constexpr int OnlineFloatCapacity = (OnlineAreaLast - OnlineArea + 1) / 2;

// Entries of the four maps; the empty engineering creates them so.
constexpr int MapCapacity[4] = {1024, 120, 1024, 60};

// Value formats of a map entry: registers per value.
constexpr int FormatInt16 = 1;
constexpr int FormatFloat = 2;

// Opcodes of the command stream.
enum Opcode {
    OpReset = 6101,
    OpCreatePool = 6102,
    OpAddInstance = 6103,
    OpInstancesDone = 6104,
    OpConnect = 6105,
    OpClearMap = 6106,
    OpCreateMap = 6107,
    OpSetMapEntry = 6108,
    OpInitValues = 6110,
    OpSetValues = 6112,
    OpGetValues = 6113,
    OpEngineeringEnd = 6199,
    OpHmiBegin = 6201,
    OpHmiMenuTable = 6202,
    OpHmiMenuEntry = 6203,
    OpHmiTextTable = 6204,
    OpHmiText = 6205,
    OpHmiElementTable = 6206,
    OpHmiElement = 6207,
    OpHmiElementData = 6208,
    OpHmiElementValues = 6209,
    OpHmiEnd = 6299,
    OpReload = 6306,
    OpProgramHeader = 6502,
    OpProgramEnd = 6506
};

// What the display's tables of the HMI file may take together.
constexpr long long HmiTableBudget = 0x200000;

} // namespace DeviceLayout
