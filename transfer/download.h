#pragma once

#include <QObject>
#include <QString>

// Transfers between the tool and a device: projects, parameters, firmware.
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
    static void setLastPassword(const QString &password);

    // Firmware updates on the connection chosen in the device link's dialog
    // just before, with the link's own dialogs and messages.
    bool firmwareUpdateVM480(const QString &file);
    bool firmwareUpdateQ5(const QString &file);
    // Other devices take the file under its own name.
    bool firmwareUpdate(const QString &file);
};
