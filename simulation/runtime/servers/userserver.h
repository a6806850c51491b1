#pragma once

#include "blockabi.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

// The registers 4000..15999 that the program's communication blocks offer to
// masters: slave blocks with chains of data blocks become register images,
// exchanged with the blocks every cycle, and a serial slave asks for an RTU
// port. Runs in the runtime thread.
class UserServer : public QObject
{
    Q_OBJECT

public:
    // Finds a block type's request function; the runtime hands the engine's.
    using RequestLookup = BlockRequestFunction (*)(void *instance);

    explicit UserServer(QObject *parent = nullptr);
    ~UserServer() override;

    void setRequestLookup(RequestLookup lookup);

    void clear();
    void registerBlock(void *instance, int code, int key);
    void linkBlocks();
    void setupRegisters();
    // Asks for port slot 0 or 1 to be (re)opened with its blocks' settings.
    void configurePort(int slot);
    void updateBlocks();
    void updateRegisters();

    // Plain register bytes, high byte first. 0 when served, 2 otherwise.
    int readRegisters(int address, int count, QByteArray &out);
    int writeRegisters(int address, const QByteArray &data);
    // Every register of address .. address + count - 1 lies in a data block
    // of the slave's chain that masters may write.
    bool isWritable(int slave, int address, int count) const;

    // The program's arguments as the port names are taken from them; tests
    // set their own (QtTest reads the real ones as test names).
    static void setProgramArguments(const QStringList &arguments);
    static QStringList programArguments();
    // "COM2" or the value of a /port3= argument for port 0, "COM4" or
    // /port4= for port 1, empty for others.
    static QString portName(int port);
    static QString settingsText(const QString &name, int baud, int parity, int dataBits, int stop);

    // What setup made of the blocks; for tests and diagnostics.
    int blockCount() const;
    int slaveCount() const;
    int slaveStart(int slave) const;
    int slaveRegisterCount(int slave) const;
    QByteArray slaveImage(int slave) const;
    bool isPortOpen(int slot) const;
    bool hasPortConflict(int slot) const;

signals:
    void openRtuPort(int portNumber, QString connectionString, int deviceAddress);
    void closeRtuPort(int portNumber);

private:
    class Private;
    std::unique_ptr<Private> d;
};
