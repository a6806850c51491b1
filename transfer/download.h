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
};
