#pragma once
// The field server's side of the simulated cards and remote I/O modules:
// the fieldbus client describes its modules here and exchanges their values
// every 100 ms; the simulation screen shows the two tables. Lives in the GUI
// thread, which is where every request is handled.

#include <QByteArray>
#include <QObject>
#include <QString>

class FieldbusSimulationData;
class ModbusLocalServer;
class ModbusServer;
class TableItemModel;

class FieldbusSimRuntime : public QObject
{
    Q_OBJECT

public:
    // One request of the field server, as its server decoded it.
    struct Request
    {
        enum Kind { Read, Write, ReadWrite };
        Kind kind = Read;
        int readAddress = 0;
        int readCount = 0;
        int writeAddress = 0;
        QByteArray writeData;
    };
    // Status 0 is success, anything else goes back as that exception code.
    struct Answer
    {
        int status = 0;
        QByteArray data;
    };

    enum Register {
        DescriptionRegister = 0xA100,
        ConfigurationRegister = 0xB000,
        ParameterRegister = 0xB100,
        GroupConfigurationRegister = 0xBE00,
        InputRegister = 0xC000,
        OutputRegister = 0xE800
    };

    explicit FieldbusSimRuntime(QObject *parent = nullptr);
    ~FieldbusSimRuntime() override;

    // Creates the module model and its tables and listens on the field
    // server's name (once).
    void start();
    // Ends the field server, whose socket file goes with it (the device's
    // normal end); the tables stay.
    void stop();
    // The field server (threaded mode); null before start and after stop.
    ModbusLocalServer *server() const;
    // "ZK207_FieldServer#" and the process id; empty before start.
    QString serverName() const;

    TableItemModel *boardTable() const;
    TableItemModel *fieldbusTable() const;
    FieldbusSimulationData *simulationData() const;

    // Everything a request does, for the unit it was sent to; each of the
    // server's request slots answers exactly once with its result.
    Answer handleRequest(int unit, const Request &request);

signals:
    void configChanged();
    void appendLogFile(const QString &text);

public slots:
    void slotConfigChanged();
    // The field server's requests, answered through it exactly once.
    void slotRequestRead(ModbusServer *sender, int readAddress, int readCount);
    void slotRequestWrite(ModbusServer *sender, int writeAddress, QByteArray writeArray);
    void slotRequestReadWrite(ModbusServer *sender, int readAddress, int readCount, int writeAddress,
                              QByteArray writeArray);

private:
    struct Private;
    Private *d = nullptr;
};
