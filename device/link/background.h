#pragma once

#include "modbus2fileclient.h"
#include "threadobject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class DeviceLink;
class QMutex;
class QTimer;

using QIntList = QList<int>;

// The device link's worker: in a thread of its own it polls the debug and
// online areas of the connected device every 300 ms and carries out every
// transfer the facade hands it, reporting through its progress signals and
// ending each request with exactly one done(). It has no transport of its
// own: it connects through its facade and uses the facade's client.
class Background : public ThreadObject
{
    Q_OBJECT

public:
    // The device information block as the worker reads it (registers 300..319).
    struct DeviceInfoBlock
    {
        quint16 words300[4] = {};
        quint32 freeSpace = 0; // KiB
        quint16 words306[12] = {};
        quint8 firmwareBytes[4] = {};
    };

    explicit Background(DeviceLink *link, QObject *parent = nullptr);
    ~Background() override;

    // Every wait of the worker (its steps' pauses, the poll period, the busy
    // wait) is multiplied by this factor; 1 outside tests.
    static void setTimeScale(double scale);
    static double timeScale();

    QList<Modbus2FileEntry> fileEntryList() const;
    quint32 freeSpace() const;

    // Run in the caller's thread, without signals.
    bool directGet(const QString &address, int port, int target, const QString &serverFile,
                   const QString &localFile, int activePage);
    bool directVolumeInfo(const QString &address, int port, int target, Modbus2VolumeInfo &info);

    // Steps that the longer procedures use.
    void pause(int ms);
    void selectPage(int page);
    bool isDeviceBusy();
    void busyWait();
    DeviceInfoBlock readDeviceInfo(bool *ok = nullptr);
    void dumpDeviceInfo(const DeviceInfoBlock &info);

signals:
    void progressRange(int minValue, int maxValue);
    void progressValue(int value);
    void progressText(QString text);
    void progressError(QString text);
    void progressSuccess(QString text);
    void progressSetAutoClose(bool flag);
    void done(bool success);
    // Bytes moved by the running get or put.
    void progressStep(int value);

public slots:
    void run() override;

    void connectToHost(QString address, int port, int target);
    void disconnectFromHost();
    void login(QString username, QString password);
    void logout();
    void put(QString localFileName, QString serverFileName);
    void get(QString serverFileName, QString localFileName, int activePage);
    void put(QString address, int port, int target, QString username, QString password,
             QString localFileName, QString serverFileName, int reload);
    void put(QString address, int port, int target, QString username, QString password,
             QStringList localFileNameList, QStringList serverFileNameList, int reload);
    void get(QString address, int port, int target, QString username, QString password,
             QString serverFileName, QString localFileName, int activePage);
    void get(QString address, int port, int target, QString username, QString password,
             QStringList serverFileNameList, QStringList localFileNameList, int activePage);
    void list(QString address, int port, int target, QString username, QString password,
              QString subdir);

    // Firmware updates: the application through the bootloader, and the
    // FPGA configuration through the file service.
    void putUpdateVM480(QString address, int port, int target, QString filePath);
    void putUpdateQ5(QString address, int port, int target, QString filePath);
    void putUpdateVM480FPGA(QString address, int port, int target, QString filePath);

    // Program pages of a VM480: erase, fill and start one; or erase pages
    // and fetch "device.inf" into filePath.
    void put(QString address, int port, int target, QStringList localFileNameList,
             QStringList serverFileNameList, QIntList removePageList, int activePage);
    void removePagesVM480(QString address, int port, int target, QIntList pageList,
                          QString filePath);
    // A raw image into the device's flash through the mailbox at 496.
    void put(QString address, int port, int target, QByteArray data);
    // Runs an FTP script ("command|argument|..." lines) asynchronously.
    void putFtp(QStringList commandList);

    void setDebugSize(int byteCount);
    void setOnlineSize(int byteCount);
    QByteArray debugData();
    QByteArray onlineData();
    void abort();

private slots:
    void cycle();
    void slotFtpCommandFinished(int id, bool error);
    void slotFtpDone(bool error);
    void slotFtpTimeout();

private:
    bool connectStep(const QString &address, int port, int target);
    // The steps that the file requests share, each with its progress text;
    // a step that fails has failed the request (done(false) emitted).
    bool openStep(const QString &address, int port, int target);
    bool deviceLogin(const QString &address, int port, int target);
    bool fileLogin(const QString &address, int port, int target, const QString &username,
                   const QString &password);
    bool loginWithRetry(const QString &address, int port, int target, const QString &username,
                        const QString &password, bool retry);
    bool loginStep(const QString &address, int port, int target, const QString &username,
                   const QString &password, bool retry);
    bool logoutStep();
    void closeStep();
    void release();
    // Put and get of one file through the file client, run as one sequence
    // in the link's thread.
    bool onLink(const std::function<bool()> &transfer);
    // The file client's progress: held back within onLink (see there).
    void reportStep(int bytes);
    void releaseStep();
    bool sendFile(const QString &localFile, const QString &serverFile);
    bool fetchFile(const QString &serverFile, const QString &localFile);
    // Reads an area of size bytes; the buffer is replaced only while the
    // size (currentSize, read under the mutex) is still the one polled.
    void pollArea(int address, int size, const int &currentSize, QByteArray &buffer);
    QString transferText(int i, int n) const;
    void fail(const QString &text, bool logout, bool release);
    void bootloaderUpdate(const QString &address, int port, int target, const QString &filePath,
                          int deviceType, quint32 bootSize);
    bool bootloaderRequest(const QByteArray &payload);
    bool checkDeviceType(const DeviceInfoBlock &info, int deviceType);
    bool deviceCommand(std::initializer_list<int> request, QByteArray *answer = nullptr);
    void fileServiceRequest(std::initializer_list<int> request);
    bool flashFrame(int command, quint32 address, const QByteArray &payload, int timeout = 1000);
    void endFtpScript();
    void finishFtpScript(bool success);

    struct Private;
    std::unique_ptr<Private> d;
};
