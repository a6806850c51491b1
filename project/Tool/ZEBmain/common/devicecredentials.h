#pragma once

#include <QString>

// Logins the tool uses on a device. Each has its default compiled in, and the
// section "Security" of the tool configuration (ZEB.conf) may override it.
// The values are secrets: never log or show them.
class DeviceCredentials
{
public:
    // The device's file service ("Security"/"FileServiceUser" and "FileServicePassword").
    static QString fileServiceUser();
    static QString fileServicePassword();
    // The device's other file-service accounts: "ValueRecorder" (its
    // data-logger folder) and "ZEBtmp" ("ValueRecorderPassword" and
    // "TmpPassword"); ten decimal digits each.
    static QString valueRecorderUser(); // "ValueRecorderUser"
    static QString valueRecorderPassword();
    static QString tmpPassword();
    // The FTP server of older devices, for their firmware update
    // ("Security"/"FtpUser", "FtpPassword" and "FtpPort").
    static QString ftpUser();
    static QString ftpPassword();
    static quint16 ftpPort();
    // The device's FTP account for its data-logger folder
    // ("Security"/"DataLoggerFtpUser" and "DataLoggerFtpPassword"; six decimal digits).
    static QString dataLoggerFtpUser();
    static QString dataLoggerFtpPassword();
};
