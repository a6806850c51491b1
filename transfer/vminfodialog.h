#pragma once

#include "deviceinfo.h"

#include <QDialog>

class QLabel;

// The device information read by Download::uploadInfoModbus, worded as the
// device's own info screen words it.
class VmInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VmInfoDialog(QWidget *parent = nullptr);

    void setOnlineMode(bool online);
    void setVolumeInfo(int pageCount, int pageSize);

    // The text shown for a record; every text field of the device is cut at
    // its field's end and shows only printable characters.
    static QString infoText(const DeviceInfo_t &info);
    static QString networkText(const DeviceInfo_t &info);
    QString text() const;

private:
    void updateText();

    DeviceInfo_t m_info;
    bool m_online = false;
    int m_pageCount = 0;
    int m_pageSize = 0;
    QLabel *m_label = nullptr;
};
