/*
 * Turns writes to one register into signals that drive the simulated display, and passes combined
 * requests at the file addresses to a file service owned as a child object. A command is checked
 * completely before its signal is emitted, and anything that does not fit answers 1.
 */
#include "hmitoolserver.h"

#include "modbusdata.h"
#include "modbusfileserver.h"

HmiToolServer::HmiToolServer(QObject *parent)
    : ModbusTcpServer(parent)
    , m_fileServer(new ModbusFileServer(this))
{
}

HmiToolServer::HmiToolServer(const QString &root, QObject *parent)
    : ModbusTcpServer(parent)
    , m_fileServer(new ModbusFileServer(root, this))
{
}

// The file server is a child: it goes with the server, after its thread.
HmiToolServer::~HmiToolServer() = default;

void HmiToolServer::connectDisplay(QObject *window)
{
    if (!window)
        return;
    // These connections are matched by text at run time, so renaming a slot or changing its
    // parameters still compiles but breaks the link.
    connect(this, SIGNAL(screenshot()), window, SLOT(slotScreenshot()), Qt::QueuedConnection);
    connect(this, SIGNAL(mouseSim(bool,int,int)), window, SLOT(slotMouseSim(bool,int,int)), Qt::QueuedConnection);
    connect(this, SIGNAL(keySim(int)), window, SLOT(slotKeySim(int)), Qt::QueuedConnection);
}

int HmiToolServer::on_newConnection()
{
    return 0;
}

int HmiToolServer::on_disconnected()
{
    return 0;
}

int HmiToolServer::slotRequestRead(int, int, ModbusData &)
{
    // Nothing to read here: the answer is the function code and 0 bytes.
    return 0;
}

int HmiToolServer::slotRequestWrite(int address, ModbusData &data)
{
    if (address != SimulationRegister || data.size() < 4)
        return 1;
    const int command = data.getShort(0) & 0xffff;
    const int count = data.getShort(2) & 0xffff;
    // The count must match the size exactly. A mouse command is 6402, 3, x, y, down: five words,
    // and 3 * 2 + 4 = 10 bytes.
    if (data.size() != count * 2 + 4)
        return 1;
    // Words are signed 16-bit values.
    const auto word = [&data](int n) { return int(qint16(data.getShort(4 + 2 * n))); };
    if (command == ScreenshotCommand && count == 0) {
        emit screenshot();
        return 0;
    }
    if (command == MouseCommand && count == 3) {
        // The request carries x, y, down, but the signal takes down first.
        emit mouseSim(word(2) != 0, word(0), word(1));
        return 0;
    }
    if (command == KeyCommand && count == 1) {
        emit keySim(word(0));
        return 0;
    }
    return 1;
}

int HmiToolServer::slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                                        ModbusData &data)
{
    if (!ModbusFileServer::isFileRequest(readAddress, writeAddress))
        return -1;
    return m_fileServer->handleRequest(readAddress, readCount, answer, writeAddress, data);
}
