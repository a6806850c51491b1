#pragma once

// The device's register map as far as the tool uses it.
enum ModbusAddress_t {
    MadrDownloadCommand = 97,  // bootloader commands
    MadrDeviceInfoArea = 300,  // 20 registers of device information
    MadrDeviceCommand = 400,   // command word and its argument
    MadrFlashCommand = 496,    // flash programming mailbox
    MadrFileRequest = 498,     // file service: request
    MadrFileAnswer = 499,      // file service: answer
    MadrRtosInfoArea = 950,    // system information; 958 and 962 are load measurements
    MadrLoadMeasure1 = 958,
    MadrLoadMeasure2 = 962,
    MadrDebugArea = 1024,      // debug values
    MadrOnlineArea = 3072      // online values
};

// Command words of the device command register (MadrDeviceCommand).
enum DeviceRuntimeCommand_t {
    DrcmdReload = 6306,
    DrcmdReboot = 6307,
    DrcmdLoadParameter = 6311,
    DrcmdEngSetActive = 6344,
    DrcmdEngStart = 6349,
    DrcmdEngStop = 6350,
    DrcmdEngChangeActive = 6352,
    DrcmdLoadMeasureDisable = 6356,
    DrcmdLoadMeasureEnable = 6357
};

// Commands of the file service written at MadrFileRequest.
enum FileServiceCommand_t {
    FscmdRemove = 516,
    FscmdBusy = 518,
    FscmdSelectPage = 519,
    FscmdErasePage = 521
};

// Register count of the device information area.
constexpr int DeviceInfoRegisters = 20;
