#pragma once
// The binding to the device's hardware layer library (section HwLibrary of
// ZEB.conf) and to the board I/O blocks of the block program. One global
// instance. Without a bound library every operation answers -1 (getters 0
// or 0.0) and the runtime runs on.

#include <QObject>
#include <QString>

#include <atomic>
#include <vector>

struct HwCardInfo;

class HardwareClient : public QObject
{
    Q_OBJECT

public:
    // Function codes of the board blocks.
    enum Function {
        DigitalGroup0 = 32273,
        DigitalGroup1 = 32274,
        Leds = 32289,
        Relays = 32290,
        FrontKeys = 32291,
        RebootRequest = 32292,
    };

    static HardwareClient *instance();

    // Binds every library of HwLibrary, then calls hwInit; 0, or -1 with a
    // line in the runtime's error list.
    int load();
    bool isBound() const { return m_bound; }

    int setLed(int index, int value);
    int setRelay(int index, int value);
    int setDigital(int group, int index, int value);
    int setDigitalIsOutput(int group, int index, int isOutput);
    int getDigital(int group, int index);
    // Any thread (the display's window calls it).
    void setKeyMask(int mask);
    int ledMask() const;
    void setBoardInputsActive(int flag);
    void sync();
    int readCardInfo(int slot, int *type, int *present, int *extra);
    static bool isValidCardSlot(int slot) { return slot < 5; }
    float boardTemperature();
    // The 11-character build identifier "yyMMdd" + R/S + "hhmm".
    void hardwareInfoText(QString &out);

    void registerBoardBlock(void *instance, int code);
    void clearBoardBlocks();
    void identifyBoardBlocks();
    void configureBoardBlocks();
    void readBoardInputs();
    void writeBoardOutputs();
    // The function code of each board block, in registration order.
    std::vector<int> boardFunctions() const;

signals:
    void appendLogFile(const QString &text);

private:
    HardwareClient() = default;
    void refuse(const QString &log, const QString &error);

    struct Entry {
        void *instance;
        int code;
        int function;
        int reserved[2];
    };
    struct EntryPoints {
        int (*init)() = nullptr;
        int (*setLed)(int, int) = nullptr;
        int (*setDisplayBrightness)(int) = nullptr;
        int (*setRelais)(int, int) = nullptr;
        int (*setDigital)(int, int, int) = nullptr;
        int (*setDigitalIsOutput)(int, int, int) = nullptr;
        int (*getDigital)(int, int) = nullptr;
        int (*getKey)(int) = nullptr;
        void *reboot = nullptr;
        void *sync = nullptr;
        void *keyboardThreadFunc = nullptr;
        int (*readCardInfo)(int, HwCardInfo *) = nullptr;
        int (*readBoardTemp)(float *) = nullptr;
        int (*readLinuxInfoString)(char *) = nullptr;
        int (*readKernelVersion)(char *) = nullptr;
        int (*readRootFileSystemVersion)(char *) = nullptr;
    };

    EntryPoints m_hw;
    bool m_bound = false;
    std::atomic<int> m_keys[4] = {};
    int m_leds[2] = {0, 0};
    int m_boardInputsActive = 0;
    std::vector<Entry> m_blocks;
};
