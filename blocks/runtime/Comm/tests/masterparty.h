#pragma once
// A transaction party of the tests in BusMasterExt's place: an extension
// on libmodbus's TCP client. It keeps the master blocks'
// announcements (12 device, 13/14 data with their slot key), reads the
// device descriptions and the record-list offsets at configure, and in
// every readStatus, per device: kind 5 (settings flag, trigger code), the
// trigger code to the triggered writers as run code (kind 4), one Modbus
// request per list entry (reads: cells, then status; writes with a request:
// the cell taken, then the request cleared, then status), and last the
// link's validity to the device (kind 4). RTU devices have no link here.

#include "extensionlibraryinterface.h"

#include <QByteArray>
#include <QVector>

#include <functional>

struct _modbus;

class MasterParty : public ExtensionLibraryInterface
{
public:
    struct Device {
        void *instance = nullptr;
        BlockRequestFunction request = nullptr;
        int number = 0;
        bool tcp = false;
        QByteArray address;
        int port = 0;
        int byteOrder = 0;
        int ident = 0;
        int cycleTime = 0;
        int timeout = 0;
        int delayConnect = 0;
        int portIndex = -1;
        QVector<int> description; // the kind-3 items after the text, as read
        int settingsChanged = 0;
        int triggerCode = -1;
        _modbus *link = nullptr;
    };
    struct Data {
        void *instance = nullptr;
        BlockRequestFunction request = nullptr;
        int number = 0;
        bool write = false;
        int key = 0;
        std::uint32_t list = 0;
        int device = -1; // index into devices()
    };

    MasterParty() = default;
    ~MasterParty() override;

    int clearBlocks() override;
    int registerBlock(void *instance, BlockRequestFunction request, const char *data, int length) override;
    int configure() override;
    int writeOutputs() override;
    int readStatus() override;
    int readInputs() override { return 0; }
    int setMode(int) override { return 0; }
    int stop() override;

    const QVector<Device> &devices() const { return m_devices; }
    const QVector<Data> &data() const { return m_data; }
    // The status a failed transaction leaves: the exception code, or 255.
    static int failureStatus(int error);

private:
    void closeLinks();
    void transact(Device &device, Data &data);
    static int instanceNumber(void *instance);

    QVector<Device> m_devices;
    QVector<Data> m_data;
};
