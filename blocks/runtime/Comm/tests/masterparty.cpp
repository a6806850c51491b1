/*
 * Plays the runtime's part for the master blocks under test, carrying out over libmodbus the
 * transactions their record lists describe. Blocks announce themselves through registerBlock;
 * configure then fetches their settings and ties each data block to a device, and writeOutputs
 * opens the TCP links from those settings. After that, every readStatus call walks the devices and
 * runs their data blocks' lists through transact. The steps build on each other in that order,
 * because list offsets, byte order and links are stored in m_devices and m_data along the way. The
 * record lists and value cells stay inside the block instances and are reached by offset.
 */
#include "masterparty.h"

#include "blockmessage.h"
#include "commmaster.h"

#include <modbus/modbus.h>

#include <cerrno>

namespace {

// The result is sign-extended: bytes FF FE give -2, so a caller that wants 0..65535 has to cast
// back.
int be16(const char *data) { return qint16(quint16(quint8(data[0])) << 8 | quint8(data[1])); }

std::uint16_t swapped(std::uint16_t v) { return std::uint16_t(v << 8 | v >> 8); }

// The four byte orders of CommByteOrder: ABCD, DCBA, BADC, CDAB (A the
// float's most significant byte).
std::uint32_t floatBits(const std::uint16_t *r, int order)
{
    // With bits 0x12345678, order 1 arrives as 7856 3412, order 2 as 3412 7856 and order 3 as 5678
    // 1234. Any other value counts as order 0, 1234 5678.
    switch (order) {
    case 1: return std::uint32_t(swapped(r[1])) << 16 | swapped(r[0]);
    case 2: return std::uint32_t(swapped(r[0])) << 16 | swapped(r[1]);
    case 3: return std::uint32_t(r[1]) << 16 | r[0];
    default: return std::uint32_t(r[0]) << 16 | r[1];
    }
}

// Inverse of floatBits: both switches must change together, or a float written and read back
// through the same device comes out different.
void floatRegisters(std::uint32_t bits, int order, std::uint16_t *r)
{
    const std::uint16_t high = std::uint16_t(bits >> 16), low = std::uint16_t(bits & 0xffff);
    switch (order) {
    case 1: r[0] = swapped(low), r[1] = swapped(high); break;
    case 2: r[0] = swapped(high), r[1] = swapped(low); break;
    case 3: r[0] = low, r[1] = high; break;
    default: r[0] = high, r[1] = low; break;
    }
}

// Runs one request synchronously; the block's answer, if any, is in r when this returns. INT_MIN
// for item means that no item is sent, which leaves 0 and -1 usable as real items.
void send(void *instance, BlockRequestFunction request, int kind, int item, BlockRequest &r)
{
    // Callers reuse one record, so the previous answer has to be wiped first.
    std::memset(&r, 0, sizeof r);
    r.kind = std::uint32_t(kind);
    if (item != INT_MIN) {
        int position = 0;
        msgPutShort(r.data, position, item);
    }
    r.length = 0; // the item stands at the start; the length word says nothing
    request(instance, &r);
}

} // namespace

MasterParty::~MasterParty() { closeLinks(); }

int MasterParty::instanceNumber(void *instance) { return static_cast<BlockInstanceHeader *>(instance)->number; }

int MasterParty::failureStatus(int error)
{
    // libmodbus reports a server's exception as MODBUS_ENOBASE plus the exception code, so illegal
    // data address comes out as 2. Ordinary errno values such as a timeout lie outside this range
    // and become 255.
    if (error > MODBUS_ENOBASE && error < MODBUS_ENOBASE + 20)
        return error - MODBUS_ENOBASE;
    return 255;
}

void MasterParty::closeLinks()
{
    for (Device &d : m_devices) {
        if (d.link) {
            modbus_close(d.link);
            modbus_free(d.link);
            // Nulling the pointer makes a repeated call harmless, as when stop is followed by the
            // destructor.
            d.link = nullptr;
        }
    }
}

int MasterParty::clearBlocks()
{
    // Has to come before the clear, since the device entries hold the only pointers to the open
    // links.
    closeLinks();
    m_devices.clear();
    m_data.clear();
    return 0;
}

// The announcement starts with a 16-bit code; data blocks add their 16-bit key, hence the minimum
// of 4 bytes. Other codes are accepted with 0 and not stored.
int MasterParty::registerBlock(void *instance, BlockRequestFunction request, const char *data, int length)
{
    if (length < 2)
        return -1;
    const int code = be16(data);
    if (code == 12) {
        Device d;
        d.instance = instance;
        d.request = request;
        d.number = instanceNumber(instance);
        m_devices.append(d);
    } else if ((code == 13 || code == 14) && length >= 4) {
        Data d;
        d.instance = instance;
        d.request = request;
        d.number = instanceNumber(instance);
        d.write = code == 14;
        // Undoes the sign extension of be16, so a key is never negative and configure can use -1
        // for "none".
        d.key = quint16(be16(data + 2));
        m_data.append(d);
    }
    return 0;
}

int MasterParty::configure()
{
    static BlockRequest r;
    for (Device &d : m_devices) {
        send(d.instance, d.request, BlockRequestConfigure, INT_MIN, r);
        int p = 0;
        // A leading 0 marks a TCP device, and only then does the address text follow; p moves past
        // each item as it is read.
        d.tcp = msgGetShort(r.data, p) == 0;
        if (d.tcp) {
            char text[256];
            d.address = msgGetText(r.data, p, text, int(sizeof text));
        }
        while (p < r.length)
            d.description.append(msgGetShort(r.data, p));
        const QVector<int> &v = d.description;
        // TCP descriptions need six items and RTU ones five, in different order from the start:
        // port or port index comes first. A shorter description leaves the defaults standing.
        if (d.tcp && v.size() >= 6) {
            d.port = v[0], d.byteOrder = v[1], d.ident = v[2], d.cycleTime = v[3], d.timeout = v[4];
            d.delayConnect = v[5];
        } else if (!d.tcp && v.size() >= 5) {
            d.portIndex = v[0], d.byteOrder = v[1], d.ident = v[2], d.cycleTime = v[3], d.timeout = v[4];
        }
    }
    for (Data &d : m_data) {
        send(d.instance, d.request, BlockRequestConfigure, INT_MIN, r);
        int p = 0;
        d.list = std::uint32_t(msgGetLong(r.data, p));
    }
    // A data block's key is its device's number or that of the data block before it.
    for (Data &d : m_data) {
        int key = d.key;
        // Follows the chain of keys back to a device. With device 10, block 20 keyed 10 and block
        // 30 keyed 20, block 30 first finds block 20, takes its key 10 and then matches the
        // device. The 64 steps end a chain that loops; such a block keeps device -1 and is passed
        // over in readStatus.
        for (int step = 0; step < 64 && d.device < 0; ++step) {
            for (int i = 0; i < m_devices.size(); ++i)
                if (m_devices[i].number == key)
                    d.device = i;
            if (d.device >= 0)
                break;
            int next = -1;
            for (const Data &e : m_data)
                if (e.number == key)
                    next = e.key;
            if (next < 0)
                break;
            key = next;
        }
    }
    return 0;
}

int MasterParty::writeOutputs()
{
    for (Device &d : m_devices) {
        if (!d.tcp)
            continue;
        d.link = modbus_new_tcp(d.address.constData(), d.port);
        if (!d.link)
            continue;
        modbus_set_slave(d.link, d.ident);
        // The timeout is in milliseconds and libmodbus wants seconds and microseconds: 1500
        // becomes 1 and 500000.
        modbus_set_response_timeout(d.link, std::uint32_t(d.timeout / 1000), std::uint32_t(d.timeout % 1000) * 1000);
        if (modbus_connect(d.link) != 0) {
            modbus_free(d.link);
            // A null link is how transact and readStatus recognise a device that did not connect.
            d.link = nullptr;
        }
    }
    return 0;
}

int MasterParty::stop()
{
    closeLinks();
    return 0;
}

void MasterParty::transact(Device &device, Data &data)
{
    char *base = static_cast<char *>(data.instance);
    // The list is a run of 32-bit offsets from the instance's start, ended by a zero entry; a list
    // offset of 0 means there is no list.
    for (std::uint32_t at = data.list; at; at += 4) {
        std::uint32_t entry;
        std::memcpy(&entry, base + at, 4);
        if (!entry)
            break;
        BlockTransactionRecord &r = *masterRecordAt(base, entry);
        char *cell = static_cast<char *>(masterCellAt(base, r.valueOffset));
        const int count = r.valueCount;
        // Width 1 marks float values: a 4-byte cell and two registers each. Other widths use a
        // 2-byte cell and one register.
        const int cellSize = r.width == 1 ? 4 : 2;
        int rc = -1;
        switch (r.function) {
        case 3:
        case 4: {
            // Eight floats take 16 registers. 125 is the protocol's limit for one read; a larger
            // request is not sent and rc stays -1.
            const int registers = r.width == 1 ? 2 * count : count;
            std::uint16_t words[125] = {};
            if (device.link && registers <= 125)
                rc = r.function == 3 ? modbus_read_registers(device.link, r.address, registers, words)
                                     : modbus_read_input_registers(device.link, r.address, registers, words);
            // Cells change only after a complete read, so a failed one leaves the previous values
            // in place.
            if (rc == registers) {
                for (int i = 0; i < count; ++i) {
                    if (r.width == 1) {
                        const std::uint32_t bits = floatBits(words + 2 * i, device.byteOrder);
                        float f;
                        std::memcpy(&f, &bits, 4);
                        masterSetCellFloat(cell + cellSize * i, f);
                    } else {
                        masterSetCell16(cell + cellSize * i, words[i]);
                    }
                }
                rc = 0;
            }
            break;
        }
        case 1:
        case 2: {
            std::uint8_t bits[2000] = {};
            if (device.link && count <= 2000)
                rc = r.function == 1 ? modbus_read_bits(device.link, r.address, count, bits)
                                     : modbus_read_input_bits(device.link, r.address, count, bits);
            if (rc == count) {
                for (int i = 0; i < count; ++i)
                    masterSetCell16(cell + 2 * i, bits[i] ? 1 : 0);
                rc = 0;
            }
            break;
        }
        case 5:
        case 6:
        case 16: {
            if (masterWriteRequest(r) != 1)
                continue; // nothing to send: the status stays
            // Take the cell, then clear the request.
            std::uint16_t words[2];
            if (r.function == 16 && r.width == 1) {
                std::uint32_t bits;
                const float f = masterCellFloat(cell);
                std::memcpy(&bits, &f, 4);
                floatRegisters(bits, device.byteOrder, words);
            } else {
                words[0] = masterCell16(cell);
            }
            // Cleared before sending and also without a link, so a failed write is not repeated
            // until the request is raised again.
            masterSetWriteRequest(r, 0);
            if (!device.link)
                break;
            if (r.function == 16)
                rc = modbus_write_registers(device.link, r.address, r.width == 1 ? 2 : 1, words) > 0 ? 0 : -1;
            else if (r.function == 6)
                rc = modbus_write_register(device.link, r.address, words[0]) == 1 ? 0 : -1;
            else
                rc = modbus_write_bit(device.link, r.address, words[0] ? 1 : 0) == 1 ? 0 : -1;
            break;
        }
        default: break;
        }
        // Comes after the cells are filled, so a status of 0 goes with values that are already
        // there.
        masterSetStatus(r, rc == 0 ? 0 : failureStatus(errno));
    }
}

int MasterParty::readStatus()
{
    static BlockRequest r;
    for (int i = 0; i < m_devices.size(); ++i) {
        Device &d = m_devices[i];
        send(d.instance, d.request, BlockRequestData, INT_MIN, r);
        int p = 0;
        // Both items must be taken out now, because the sends below overwrite the shared record.
        d.settingsChanged = msgGetShort(r.data, p);
        d.triggerCode = msgGetShort(r.data, p);
        for (Data &data : m_data) {
            if (data.device != i)
                continue;
            const std::uint32_t type = static_cast<BlockInstanceHeader *>(data.instance)->typeId;
            // These types get the trigger code before their list is run, so a write request they
            // raise on it goes out in this same pass.
            if (type >= 208 && type <= 210)
                send(data.instance, data.request, BlockRequestStatus, d.triggerCode, r);
            transact(d, data);
        }
        send(d.instance, d.request, BlockRequestStatus, d.link ? 1 : 0, r);
    }
    return 0;
}
