#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ModbusData;
class QFile;

// The older file service without login: function 23 requests with read
// address 0x1F0 and write addresses 0x1F1..0x1F8 open, read, write, size,
// delete and rename files below one root folder. The owning server forwards
// its read/write requests; all its clients share the one open file.
class ModbusFileServer : public QObject
{
    Q_OBJECT

public:
    // The root is the per-user data folder.
    explicit ModbusFileServer(QObject *parent = nullptr);
    ModbusFileServer(const QString &root, QObject *parent);
    ~ModbusFileServer() override;

    QString root() const { return m_root; }

    static bool isFileRequest(int readAddress, int writeAddress);
    // 1 (answer untouched) outside the file addresses; else 0 with the
    // operation's status word and results in the answer, which is made
    // exactly readCount * 2 bytes long.
    int handleRequest(int readAddress, int readCount, ModbusData &answer, int writeAddress, ModbusData &data);

    // The absolute path a name stands for below the root; empty when it is
    // refused (outside the root, through a link leading out, a password file).
    QString resolve(const QString &name) const;

private:
    int openForWriting(ModbusData &data);
    int openForReading(ModbusData &data, ModbusData &answer);
    int read(ModbusData &data, ModbusData &answer);
    int write(ModbusData &data);
    int size(ModbusData &data, ModbusData &answer);
    int remove(ModbusData &data);
    int rename(ModbusData &data);
    void closeFile();

    QString m_root;
    std::unique_ptr<QFile> m_file;
};
