#pragma once

#include "devicelinkinfo.h"
#include "modbus2fileclient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Background;
class Modbus2Client;
class ProgressDialog;
class QWidget;

// The one way of the tool to a device or to the simulation. It keeps the
// connection chosen in the communication dialog, sends single register
// requests and device commands itself and hands every long transfer to its
// worker, whose progress it shows in its modal progress dialog.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    // Which transport a target and an address take, and the text it opens.
    struct Route
    {
        bool serial = false;
        QString text;
    };
    static Route route(int target, const QString &address, int port);
    // The TCP ports tried in turn for the dialog's entry: the simulation of
    // this process where it really listens; the external simulation at 512,
    // then 10512 (or 512 plus the configured offset); any other entry port.
    static QList<int> candidatePorts(int index, int port);

    static DeviceLink *globalInstance();
    static bool installTranslator(const QString &language);

    bool communicationDialog(QWidget *parent);
    int index() const;
    int target() const;
    int port() const;
    QString address() const;
    // The connection a caller got from the dialog earlier (the project model
    // is handed target, address and port on each call); the index stays.
    void setConnection(int target, const QString &address, int port);

    // The device's own password, kept in memory only and for the connection
    // it was given on: a device with a password refuses the file service's
    // login until the tool has logged in there on the same link, which the
    // transfers then do with it. The prompt asks the user for it; without
    // one nobody is asked and such a login fails.
    using PasswordPrompt = std::function<bool(QString &password)>;
    void setPasswordPrompt(const PasswordPrompt &prompt);
    // For the connection set now.
    void rememberDevicePassword(const QString &password);
    void rememberDevicePassword(int target, const QString &address, int port, const QString &password);
    // The one remembered, whatever its connection.
    QString rememberedDevicePassword() const;
    // Empty unless remembered for this connection.
    QString devicePasswordFor(int target, const QString &address, int port) const;
    void forgetDevicePassword();
    // Runs the prompt on the facade's thread (from the worker: waiting for
    // it); false when there is none or the user cancelled.
    bool askDevicePassword(QString &password);

    bool connectToDevice();
    bool disconnectFromDevice(bool force);
    Modbus2Client *modbusClient() const;
    ProgressDialog *progressDialog() const;

    bool write(int address, const QByteArray &data);
    bool read(int address, int count, QByteArray &data);
    bool readWrite(int readAddress, int readCount, QByteArray &readData, int writeAddress,
                   QByteArray &writeData);

    bool reboot();
    bool reload();
    bool startVM480();
    bool stopVM480();
    bool startPageVM480(int page);
    bool loadMeasureEnable(bool enable);
    bool resetMeasureVM480();
    bool isBusy();
    bool removeAllFiles();

    bool loadDeviceInfo();
    DeviceLinkInfo *deviceInfo();
    int freeDiskSpace();

    bool connectToDeviceBackground();
    bool disconnectFromDeviceBackground();
    bool login(const QString &user, const QString &password);
    bool logout();
    void setDebugSize(int byteCount);
    void setOnlineSize(int byteCount);
    QByteArray debugData();
    QByteArray onlineData();
    bool put(const QString &localFile, const QString &serverFile, int reload);
    bool put(const QStringList &localFiles, const QStringList &serverFiles, int reload);
    bool get(const QString &serverFile, const QString &localFile, int activePage);
    bool get(const QStringList &serverFiles, const QStringList &localFiles, int activePage);
    bool list();
    QList<Modbus2FileEntry> fileEntryList() const;
    bool putUpdateVM480(const QString &filePath);
    bool putUpdateQ5(const QString &filePath);
    bool put(const QStringList &localFiles, const QStringList &serverFiles,
             const QList<int> &removePages, int activePage);
    bool put(const QByteArray &data);
    bool removePagesVM480(const QList<int> &pages, const QString &filePath);
    bool putFtp(const QStringList &commands);
    bool putUpdateFtp(const QString &localFile, const QString &serverFile);
    bool putUpdate(const QString &localFile, const QString &serverFile);
    // Whether a firmware version text ("1.0.155.0") is at least the other,
    // field by field as numbers; an unreadable text counts as old.
    static bool versionAtLeast(const QString &version, const QString &minimum);
    bool getDirect(const QString &address, int port, int target, const QString &serverFile,
                   const QString &localFile, int activePage);
    bool getVolumeInfo(Modbus2VolumeInfo &info);

    Background *background() const;

signals:
    void signalLogin(QString username, QString password);
    void signalLogout();
    void signalConnect(QString address, int port, int target);
    void signalDisconnect();
    void signalPut(QString localFileName, QString serverFileName);
    void signalGet(QString serverFileName, QString localFileName, int activePage);
    void signalPut(QString address, int port, int target, QString username, QString password,
                   QString localFileName, QString serverFileName, int reload);
    void signalPut(QString address, int port, int target, QString username, QString password,
                   QStringList localFileNameList, QStringList serverFileNameList, int reload);
    void signalPut(QString address, int port, int target, QByteArray data);
    void signalPutFtp(QStringList commandList);
    void signalGet(QString address, int port, int target, QString username, QString password,
                   QString serverFileName, QString localFileName, int activePage);
    void signalGet(QString address, int port, int target, QString username, QString password,
                   QStringList serverFileNameList, QStringList localFileNameList, int activePage);
    void signalList(QString address, int port, int target, QString username, QString password,
                    QString subdir);

public slots:
    void slotDone(bool success);

private:
    explicit DeviceLink(QObject *parent = nullptr);
    ~DeviceLink() override;

    bool deviceCommand(const QList<int> &words);
    bool runWorkerSlot(const char *slot, const QString &filePath);
    // Clears the dialog, hands the request to the worker, runs the dialog
    // and gives the worker's result.
    bool runTransfer(qint64 range, const std::function<void()> &request);
    static void log(const QString &text);

    struct Private;
    std::unique_ptr<Private> d;
};
