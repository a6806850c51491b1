#pragma once
// The road a user takes to a device screen on the whole device: a block
// program drawn and compiled by the project model, a user screen with one
// button per block whose screen output names the block's type and instance,
// the runtime started from a program folder of its own on a private
// loopback address and port offset. Touches go to the display server
// (register 403) as the tool sends them; block values come back through the
// device's online map, read by a pymodbus peer. The caller runs under Xvfb
// (ZebTest::runOnXvfb) so that the display's pictures are the real ones.

#include "runtimetestfolders.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class ISimRuntime;

namespace HmiLib2 {
class HmiAutoScreen;
class HmiEnumPad;
class HmiListBox;
class HmiMainWindow2;
class HmiNumPad;
class HmiPictureButton;
} // namespace HmiLib2

class DeviceScreenRun
{
public:
    struct Block
    {
        int type;
        QString name;
        // Parameter values by the block's parameter name, as the model stores them.
        QMap<QString, QString> parameters = {};
    };
    // Output `output` of block `from` drives input `input` of block `to`
    // (blocks by their place in the start list, pins counted from 0 within
    // their kind: float pins, or bool pins when digital).
    struct Link
    {
        int from;
        int output;
        int to;
        int input;
        bool digital = false;
    };

    DeviceScreenRun();
    // Shuts the device down and waits for its display to go.
    ~DeviceScreenRun();
    DeviceScreenRun(const DeviceScreenRun &) = delete;
    DeviceScreenRun &operator=(const DeviceScreenRun &) = delete;

    // Compiles the blocks with the block libraries' descriptions, puts the
    // user screen into the engineering and starts the device with the
    // libraries; false, with a warning, on a failure. `buttons` follow the
    // blocks' on the user screen: (screen-output kind, target) each.
    bool start(const QList<Block> &blocks, const QStringList &libraries, const QList<Link> &links = {},
               const QList<QPair<int, int>> &buttons = {});
    // The same from an engineering made elsewhere (a device project
    // container), with one button for each (block type, instance); `texts`
    // go into the user screen's text table at their indexes, in both
    // languages.
    bool start(const QString &engineering, const QList<QPair<int, int>> &instances, const QStringList &libraries,
               const QMap<int, QString> &texts = {});

    // The device's instance number of the first block of the type, 0 if none.
    int instance(int type) const;
    HmiLib2::HmiMainWindow2 *window() const { return m_window; }
    QString address() const { return m_address; }
    // The device's register map (online map, block values) and the display
    // server (touches, screenshot).
    int devicePort() const { return 502 + m_offset; }
    int displayPort() const { return 503 + m_offset; }

    // Touches the block's button on the user screen and waits for the
    // block's device screen; null when none came within the time-out.
    HmiLib2::HmiAutoScreen *openScreen(int type, int timeoutMs = 10000);
    // Touches the user screen's button of entry `index` of the start list.
    bool pressButton(int index);
    // A touch pressed or released at the centre of a widget of the display.
    bool touch(QWidget *widget, bool down);
    bool click(QWidget *widget) { return touch(widget, true) && touch(widget, false); }
    // Touches the choice pad's row of that value; false when it has none.
    bool choose(HmiLib2::HmiEnumPad *pad, int value);
    // Touches the list's row of that value; false when it has none.
    bool chooseRow(HmiLib2::HmiListBox *list, const QVariant &value);

    // A generator file of programs 1 (two channels) and 2 (one channel),
    // each channel of a start, two timed segments at the channel's setpoint
    // and an end, with the names "Zwei Kanaele" (channels "Oben", "Unten")
    // and "Ein Kanal" ("Mitte"): written by the python3 peers as the file
    // service leaves it and taken by the device command [6317], sent by
    // mbpoll. False, with a warning, on a failure.
    bool downloadPrograms(const QList<double> &setpoints = {10, 20, 30});

    // The block values of the instance by key, through the online map; an
    // empty list on a failure.
    QList<double> readValues(int instance, const QStringList &keys);
    // One of them; NaN on a failure.
    double readValue(int instance, const QString &key);
    // The pad's key with this text, null if it has none.
    static HmiLib2::HmiPictureButton *padKey(HmiLib2::HmiNumPad *pad, const QString &text);
    // The display as the device's screenshot [6400, 0] gives it; null on a
    // failure.
    QImage screenshot();

private:
    RuntimeTestFolders m_folders;
    QTemporaryDir m_dir;
    QString m_address;
    int m_offset = 0;
    QList<QPair<int, int>> m_instances;
    ISimRuntime *m_runtime = nullptr;
    QPointer<HmiLib2::HmiMainWindow2> m_window;
};
