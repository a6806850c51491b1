#pragma once
// What the device's protocol servers reach besides the block values: the
// state word (register 246), the device information (registers 300 and up)
// and locked access to the engine's value registers and command stream
// (1024 and up, 400-402). Lives in the runtime thread; the register and
// command operations may come from server threads of their own and are
// serialised by one lock, waited for at most 5000 ms.

#include "deviceinfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Modbus2Data;
class QTimer;

class RuntimeData : public QObject
{
    Q_OBJECT

public:
    // One network interface as the operating system names it.
    struct Interface {
        QString name;
        QString hardwareAddress; // "aa:bb:cc:dd:ee:ff"
        QStringList addresses;   // address texts, IPv4 and others
    };

    explicit RuntimeData(QObject *parent = nullptr);
    ~RuntimeData() override;

    void setState(int state);
    int state() const;
    void setEngineeringDigest(const QByteArray &digest);
    QByteArray engineeringDigest() const;

    // 0 done, 1 error.
    int read(int address, int count, Modbus2Data &out);
    int write(int address, const Modbus2Data &in);
    int readWrite(int readAddress, int readCount, Modbus2Data &out, int writeAddress, const Modbus2Data &in);
    // Registers 300 to 368 (bytes past the block read 0); always 0. The
    // caller holds the lock.
    int readDeviceInfo(int address, int count, Modbus2Data &out);

    // The three network records of the device information from a list of
    // interfaces (loopback ones excluded by the caller).
    static void fillInterfaces(DeviceInfo_t &info, const QList<Interface> &interfaces);
    // The machine's interfaces other than loopback.
    static QList<Interface> systemInterfaces();

    // The lock's wait, 5000 ms scaled by percent (tests shorten it).
    static void setWaitScale(int percent);
    static int lockWaitMs();
    // Any of the device's waits (ms) under the same scale.
    static int scaledWaitMs(int ms);

    // Held for as long as the returned object lives (tests of the time-out).
    std::unique_ptr<class QMutexLocker> holdLock();
    // The same lock for callers that decline when it is not had within
    // lockWaitMs(): true when taken, then unlockEngine() gives it back.
    bool tryLockEngine();
    void unlockEngine();
    // Test hook: whether any thread holds the lock at this moment.
    bool isEngineLocked();

    DeviceInfo_t deviceInfo() const;
    QTimer *deviceInfoTimer() const;

    // The retain file N.qrf (flash copy) and N.temp.qrf (working copy) of
    // the block parameters, bound to the engineering by its digest. Runtime
    // thread only. 0 done, -1 the file can't be opened.
    int loadRetainFile();
    int createRetainFile();
    bool retainFlashToTemp();
    bool retainTempToFlash();
    bool retainFlashPending() const;
    int retainCountdown() const;

public slots:
    // Rebuilds the device information; the caller holds the lock (the
    // timer's rebuild takes it itself).
    void deviceInfoCycle();
    // Rewrites one instance's record in the working copy.
    void slotWriteRetainModbus(void *instance);
    // Raw bytes at offset within the working copy's records.
    void on_writeRetain(int offset, const char *data, int length);
    // Once per runtime cycle: the flash copy follows the working copy.
    void retainFlashCycle();

private:
    class Private;
    std::unique_ptr<Private> d;
};
