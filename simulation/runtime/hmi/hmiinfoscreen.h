#pragma once

#include <QByteArray>
#include <QString>

#include "hmiautoscreen.h"

struct DeviceInfo_t;

namespace HmiLib2 {

// The device's system information over the screen on top: the configured
// information text, the network interfaces and the base software, status,
// slot modules and memory, three read-only pages stepped with the header's
// previous and next buttons as any auto screen steps its pages. It also
// rebuilds the shared version and interface texts that the text formatter
// shows, which outlive any screen.
class HmiInfoScreen : public HmiAutoScreen
{
    Q_OBJECT

public:
    explicit HmiInfoScreen(QWidget *parent);
    ~HmiInfoScreen() override;

    // Pages 1 and 2 filled, the machine number read, page 1 selected, shown.
    void showInfo();

    // A device-information block as read from registers 300..368: rebuilds
    // the shared version and interface texts. The window calls it before it
    // builds its base screen, when no info screen need exist.
    static void updateDeviceInfo(const QByteArray &block);
    static void updateDeviceTexts(const DeviceInfo_t &info);

    // The last two hexadecimal digits of the machine id in the file, 0 when
    // it cannot be read or holds anything but hexadecimal digits.
    static int machineNumberFromFile(const QString &path);
    int machineNumber() const;

    // The title on show ("Info 2/3"); the auto screen keeps it.
    QString title() const;

public slots:
    void slotNavigationButtonClicked();
    void slotTimer();

private:
    void createTextPage(QWidget *page);
    void showInfoText();
    void showNetworkPage();
    void showSystemPage();

    class Private;
    Private *d;
};

} // namespace HmiLib2
