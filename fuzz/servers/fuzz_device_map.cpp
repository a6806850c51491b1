// The device's register map behind the server core: reads, writes and
// combined requests at input-chosen addresses with input-chosen data, device
// command texts at 400 and display frames at 403 (some with the right guard
// and CRC, so the checks behind them run too). The neighbours are the
// runtime's own (runtime data, user server, program data, security, the
// empty engine), linked from the built SimRuntime; files go to a test folder.
#include "blockengine.h"
#include "devicedatahandler.h"
#include "filestorage.h"
#include "fuzzinput.h"
#include "mempool.h"
#include "modbus2data.h"
#include "modbus2server.h"
#include "modbuscrypt.h"
#include "prog3data.h"
#include "qoxfile_p.h"
#include "runtimedata.h"
#include "userserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Members are built in declaration order, so the data, users and programs exist before the handler
// gets pointers to them, and the handler before the server. Destruction runs the other way round.
// Keep the server last.
struct Device {
    RuntimeData data;
    UserServer users;
    Prog3Data programs;
    DeviceDataHandler handler;
    Modbus2Server server;
    Device()
    {
        handler.setRuntimeData(&data);
        handler.setUserServer(&users);
        handler.setProg3Data(&programs);
        server.addHandler(&handler);
    }
};

// Set once in LLVMFuzzerInitialize and kept for the whole run, so what one input writes is still
// there for the next.
Device *device = nullptr;

// Start addresses around every range's edges.
const int Addresses[] = {0, 245, 246, 247, 248, 249, 250, 299, 300, 368, 369, 399, 400, 401, 402, 403, 404,
                         1023, 1024, 3999, 4000, 15999, 16000, 16998, 16999, 39999, 40000, 59999, 60000, 65535};

// One byte picks the table entry, and its top bit asks for a second byte as an offset of -128 to
// 127. Example: 0x8C is 140, 140 % 30 is 20, entry 20 is 4000, and a second byte of 130 makes it
// 4002. The clamp keeps the sum within a 16-bit address.
int address(FuzzInput &in)
{
    const int pick = in.byte();
    const int base = Addresses[size_t(pick) % (sizeof Addresses / sizeof *Addresses)];
    return pick & 0x80 ? qBound(0, base + (in.byte() - 128), 65535) : base;
}

// High byte first, as Modbus sends registers: 400 becomes 01 90. Bits above the sixteenth are
// dropped.
void put16(QByteArray &out, int value)
{
    out += char(value >> 8 & 0xff);
    out += char(value & 0xff);
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xffff));
}

// Lays the fields out by function code; a code without a branch of its own gets the layout of 23.
// Register counts round down while the byte count does not, so 5 data bytes give 2 registers and a
// byte count of 5.
QByteArray pdu(int fc, int readAddress, int readCount, int writeAddress, const QByteArray &data)
{
    QByteArray out(1, char(fc));
    if (fc == 3 || fc == 4) {
        put16(out, readAddress);
        put16(out, readCount);
    } else if (fc == 6) {
        put16(out, writeAddress);
        // Function 6 carries exactly one register: longer data is cut, shorter data filled with
        // zeros, so 41 becomes 41 00.
        out += data.left(2).leftJustified(2, '\0');
    } else if (fc == 16) {
        put16(out, writeAddress);
        put16(out, data.size() / 2);
        out += char(data.size() & 0xff);
        out += data;
    } else {
        put16(out, readAddress);
        put16(out, readCount);
        put16(out, writeAddress);
        put16(out, data.size() / 2);
        out += char(data.size() & 0xff);
        out += data;
    }
    return out;
}

// Stops the run when an answer breaks the rule below. Raw PDUs in the last case of the input loop
// bypass this check.
void exchange(const QByteArray &request)
{
    Modbus2Data in(request);
    Modbus2Data out;
    const int result = device->server.processRequest(in, out);
    // An answer is never empty, and an exception is two bytes.
    if (out.isEmpty() || (result != 0 && out.size() != 2))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir root;
    // Moves the standard paths to test locations, so it has to come before anything asks for one.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebFuzzDeviceMap"));
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    QFile conf(root.filePath(QStringLiteral("bin/ZEB.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("[Info]\n");
    // Closing flushes the text, so a later reader of the configuration finds the section on disk.
    conf.close();
    QoxFilePrivate::setProgramDirectoryForTests(root.filePath(QStringLiteral("bin")));
    FileStorage::instance()->init(1);
    memPoolInit(nullptr, 0);
    rntmInit();
    RuntimeData::setWaitScale(0);
    device = new Device;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzInput in(bytes, size);
    const quint32 guard = ModbusCrypt::simulationGuard();
    // At most 16 requests per input, fewer when the bytes run out.
    for (int step = 0; step < 16 && !in.atEnd(); ++step) {
        switch (in.byte() % 6) {
        case 0: // a read
            // Counts run from 0 to 126, one step past both ends of the 1 to 125 registers Modbus
            // allows.
            exchange(pdu(in.byte() & 1 ? 3 : 4, address(in), in.byte() % 127, 0, QByteArray()));
            break;
        case 1: { // a write of one or more registers
            const int at = address(in);
            const QByteArray data = in.bytes(in.byte() % 250);
            exchange(pdu(in.byte() & 1 ? 6 : 16, 0, 0, at, data));
            break;
        }
        case 2: { // a combined request
            // Taken into locals one by one, because C++ leaves the evaluation order of call
            // arguments open and the input must decode the same way each time.
            const int readAt = address(in);
            const int writeAt = address(in);
            const int count = in.byte() % 127;
            exchange(pdu(23, readAt, count, writeAt, in.bytes(in.byte() % 244)));
            break;
        }
        case 3: { // a device command with a text
            QByteArray data;
            put16(data, 6300 + in.byte() % 24);
            put16(data, in.word());
            const QByteArray text = in.bytes(in.byte() % 200);
            // The length word is either the true text length or an arbitrary word.
            put16(data, in.byte() & 1 ? text.size() : in.word());
            data += text;
            // Fills up the last register. The length word is already written and keeps the
            // unpadded size.
            if (data.size() % 2)
                data += '\0';
            exchange(pdu(in.byte() & 1 ? 16 : 23, 400, in.byte() % 127, 400, data));
            break;
        }
        case 4: { // a display frame, mostly well formed
            QByteArray data;
            const int kind = in.byte();
            // Example: kind 1 gives 6401, kind 2 gives 6402, and kind 0x14 has both low bits
            // clear, so (20 >> 2) % 8 makes it 6405.
            const int command = kind & 1 ? 6401 : kind & 2 ? 6402 : 6400 + (kind >> 2) % 8;
            // The count covers the values plus two words each for guard and CRC: 1 + 4 for 6401, 3
            // + 4 for 6402.
            const int words = command == 6401 ? 5 : command == 6402 ? 7 : in.byte() % 10;
            put16(data, command);
            put16(data, kind & 0x40 ? in.byte() : words);
            for (int i = 0; i < (command == 6401 ? 1 : command == 6402 ? 3 : words); ++i)
                put16(data, in.byte() & 1 ? in.word() : in.byte() % 330);
            if (command == 6401 || command == 6402) {
                // The guard must go in before the CRC, since frameCrc() is given everything
                // appended so far.
                put32(data, kind & 0x20 ? quint32(in.word()) : guard);
                put32(data, kind & 0x10 ? quint32(in.word()) : DeviceDataHandler::frameCrc(data));
            }
            // With the top bit set, up to 6 extra bytes follow the finished frame, in whole
            // registers.
            data += in.bytes(kind & 0x80 ? in.byte() % 4 * 2 : 0);
            exchange(pdu(16, 0, 0, 403, data));
            break;
        }
        default: { // any PDU
            const QByteArray raw = in.bytes(in.byte() % 260);
            if (raw.isEmpty())
                break;
            Modbus2Data request(raw);
            Modbus2Data response;
            device->server.processRequest(request, response);
            break;
        }
        }
    }
    // Handles events still queued from this input before the next one starts.
    QCoreApplication::processEvents();
    return 0;
}
