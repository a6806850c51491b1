#pragma once

#include "deviceinfo.h"

#include <QObject>
#include <QString>

// Transfers between the tool and a device: projects, parameters, firmware,
// the device information and the device password.
class Download : public QObject
{
    Q_OBJECT

public:
    explicit Download(QObject *parent = nullptr);

    // Installs the English catalogue for "en".
    static bool installTranslator(const QString &language);
    // Forgets the device password remembered from earlier transfers.
    static void resetLastPassword();
    static QString lastPassword();
    // Remembers it for the connection the device link is set to.
    static void setLastPassword(const QString &password);
    // Asks for the device's password (the password dialog's check form);
    // false when the user cancelled. The device link asks through it when a
    // device refuses a transfer's login.
    static bool askDevicePassword(QString &password);

    // Firmware updates on the connection chosen in the device link's dialog
    // just before, with the link's own dialogs and messages.
    bool firmwareUpdateVM480(const QString &file);
    bool firmwareUpdateQ5(const QString &file);
    // Other devices take the file under its own name.
    bool firmwareUpdate(const QString &file);

    // Reads the device information (registers 300..368) and the storage
    // volume of the file service; true when the information was read (a
    // device without the volume query gives page count and size 0).
    bool uploadInfoModbus(int target, const QString &address, int port);
    int getPageCount() const { return m_pageCount; }
    int getPageSize() const { return m_pageSize; }
    // The information of the last successful uploadInfoModbus (all zero
    // before), which the info dialog shows.
    static DeviceInfo_t lastDeviceInfo();

    // Sets the device's password on the connection given; before that the
    // tool proves itself (6301) and logs in with the old password when one
    // is given (6303). An empty password removes the protection. 0 when the
    // device took it; -1 no connection or no challenge; -2 the proof was
    // refused; -3 the old password was refused; -4 the new one was refused.
    static int setDevicePassword(int target, const QString &address, int port,
                                 const QString &oldPassword, const QString &newPassword);

private:
    int m_pageCount = 0;
    int m_pageSize = 0;
};
