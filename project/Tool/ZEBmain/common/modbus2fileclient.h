#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Modbus2Client;

// One entry of a device directory listing.
struct Modbus2FileEntry
{
    QString name;
    int size = 0;
    QDateTime lastModified;
    quint16 attributes = 0; // permission bits; bit 15: directory
};

// Volume information as the device reports it.
struct Modbus2VolumeInfo
{
    quint16 word1 = 0;
    quint16 word2 = 0;
    quint32 value1 = 0;
    quint32 value2 = 0;
    quint32 value3 = 0;
};

// File service of a device over an existing Modbus client: every command is
// one function-23 exchange, written at register 498 and answered from
// register 499. Work starts with a two-step login.
class Modbus2FileClient : public QObject
{
    Q_OBJECT

public:
    enum Command {
        CmdLogin = 501,
        CmdLoginProof = 502,
        CmdLogout = 503,
        CmdPutOpen = 504,
        CmdPutWrite = 505,
        CmdPutClose = 506,
        CmdGetOpen = 507,
        CmdGetRead = 508,
        CmdGetClose = 509,
        CmdFileSize = 510,
        CmdListFirst = 512,
        CmdListNext = 513,
        CmdListName = 514,
        CmdChangeDir = 515,
        CmdRemove = 516,
        CmdVolumeInfo = 523
    };
    static constexpr int RequestRegister = 498;
    static constexpr int AnswerRegister = 499;
    static constexpr int MaxFragmentSize = 234;

    explicit Modbus2FileClient(QObject *parent = nullptr);
    ~Modbus2FileClient() override;

    void setModbusClient(Modbus2Client *client);
    void setDeviceAddress(int unit);
    void setFragmentSize(int size);
    int fragmentSize() const;
    bool isLoggedIn() const;

    bool login(const QString &user, const QString &password);
    bool logout();
    bool put(const QString &localFile, const QString &remoteName);
    bool get(const QString &remoteName, const QString &localFile);
    bool fileSize(const QString &remoteName, int &size);
    bool cd(const QString &directory);
    bool remove(const QString &remoteName);
    bool rename(const QString &oldName, const QString &newName);
    bool listFirst(Modbus2FileEntry &entry, const QStringList &filters);
    bool listNext(Modbus2FileEntry &entry);
    bool volumeInfo(Modbus2VolumeInfo &info);

    // Thread-safe: asks a running put or get to stop after its fragment.
    void abort();

    // The password proof of the login: the MD5 digest of the password's
    // UTF-8 bytes up to its first zero byte, each byte as one character.
    static QByteArray passwordProof(const QString &password);

signals:
    void progressStep(int value);

private:
    bool listAnswer(Modbus2FileEntry &entry, int command, const QStringList *filters);

    struct Private;
    std::unique_ptr<Private> d;
};
