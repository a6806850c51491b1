/*
 * Checks the conversion between DeviceInfo_t and the block of Modbus registers that carries it, in
 * both directions. Every test starts from sampleInfo(), whose values make a wrong offset or byte
 * order visible. Single registers are compared first, then a full round trip, then blocks that are
 * too short, empty or too long.
 */
#include "deviceinfo.h"
#include "modbus2data.h"
#include "zebcommonlib.h"
#include "zebtest.h"

#include <cstring>

namespace {

DeviceInfo_t sampleInfo()
{
    DeviceInfo_t info;
    // Clears padding bytes along with the fields, which matters because roundTrip() compares whole
    // structures with memcmp. Fields not set below are zero.
    std::memset(&info, 0, sizeof info);
    info.deviceType = 0x1234;
    info.ident1 = 0xFFFF;
    info.ident2 = 2;
    info.ident3 = 3;
    // This is 0x8000, which sets just the top bit of the low word: register 304 holds 0 and
    // register 305 holds 0x8000.
    info.freeSpace = 32768;
    info.firmwareState = 0x00070001;
    info.hardwareFlags = 3;
    for (int i = 0; i < 16; ++i)
        info.identBytes[i] = quint8(0xA0 + i);
    const quint8 version[4] = {2, 0, 0, 0};
    std::memcpy(info.firmwareVersion, version, 4);
    std::memcpy(info.interfaces[0].name, "ETH0", 4);
    const quint8 mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::memcpy(info.interfaces[0].mac, mac, 6);
    const quint8 ip[4] = {192, 168, 1, 10};
    std::memcpy(info.interfaces[0].ip, ip, 4);
    std::memcpy(info.interfaces[2].name, "USB0", 4);
    std::strcpy(info.osVersion, "4.19.0");
    // As a 16-bit two's complement word this is 0xFFFB, the value expected in register 353.
    info.boardTemperature = -5;
    // Gives each card word its own value. Slot 4, word 2 holds 4 * 16 + 2 = 66 and lands in
    // register 354 + 4 * 3 + 2 = 368, the last one.
    for (int slot = 0; slot < 5; ++slot)
        for (int w = 0; w < 3; ++w)
            info.cards[slot][w] = quint16(slot * 16 + w);
    return info;
}

} // namespace

class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    // Register number (300 + offset / 2) and the word it holds.
    void registers_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("word");
        QTest::newRow("device type") << 300 << 0x1234;
        QTest::newRow("ident 1") << 301 << 0xFFFF;
        QTest::newRow("free space high") << 304 << 0;
        QTest::newRow("free space low") << 305 << 0x8000;
        QTest::newRow("firmware status") << 306 << 0x0007;
        QTest::newRow("hardware flags") << 308 << 3;
        QTest::newRow("ident bytes") << 310 << 0xA0A1;
        QTest::newRow("version major") << 318 << 0x0200;
        QTest::newRow("version build") << 319 << 0x0000;
        // Text goes two characters to a register, the first in the high byte.
        QTest::newRow("eth0 name") << 320 << int('E' << 8 | 'T');
        QTest::newRow("eth0 mac") << 322 << 0x001A;
        QTest::newRow("eth0 ip") << 325 << (192 << 8 | 168);
        // This is interface 2, at 320 + 2 * 9, so each interface takes 9 registers.
        QTest::newRow("usb0 name") << 338 << int('U' << 8 | 'S');
        QTest::newRow("os version") << 347 << int('4' << 8 | '.');
        QTest::newRow("temperature") << 353 << 0xFFFB;
        QTest::newRow("card 0 type") << 354 << 0;
        QTest::newRow("card 4 last") << 368 << (4 * 16 + 2);
    }

    void registers()
    {
        QFETCH(int, reg);
        QFETCH(int, word);
        Modbus2Data block(ZebCommonLib::deviceInfoToModbus(sampleInfo()));
        // 138 bytes are 69 registers, 300 to 368.
        QCOMPARE(block.size(), 138);
        // Register 353 is read at byte 106. The casts compare bit patterns, so a signed result for
        // 0xFFFB still matches.
        QCOMPARE(quint16(block.getShort((reg - 300) * 2)), quint16(word));
    }

    void roundTrip()
    {
        const DeviceInfo_t info = sampleInfo();
        const DeviceInfo_t back = ZebCommonLib::deviceInfoFromModbus(ZebCommonLib::deviceInfoToModbus(info));
        QCOMPARE(std::memcmp(&info, &back, sizeof info), 0);
    }

    // The device link reads only registers 300..319: the rest is zero.
    void shortInput()
    {
        const QByteArray block = ZebCommonLib::deviceInfoToModbus(sampleInfo());
        // 40 bytes are 20 registers. The version in register 318 is still inside, while the first
        // interface name at 320 is already cut off.
        const DeviceInfo_t first = ZebCommonLib::deviceInfoFromModbus(block.left(40));
        QCOMPARE(first.deviceType, quint16(0x1234));
        QCOMPARE(first.freeSpace, quint32(32768));
        QCOMPARE(int(first.firmwareVersion[0]), 2);
        QCOMPARE(int(first.interfaces[0].name[0]), 0);
        QCOMPARE(first.boardTemperature, qint16(0));
        QCOMPARE(first.cards[4][2], quint16(0));

        // The cut falls inside a register: the ident bytes start at byte 20, so 25 bytes still
        // carry elements 0 to 4 and element 5 stays zero.
        const DeviceInfo_t cut = ZebCommonLib::deviceInfoFromModbus(block.left(25));
        QCOMPARE(int(cut.identBytes[4]), 0xA4);
        QCOMPARE(int(cut.identBytes[5]), 0);
        const DeviceInfo_t none = ZebCommonLib::deviceInfoFromModbus(QByteArray());
        QCOMPARE(none.deviceType, quint16(0));
        // More than the block: the rest is ignored.
        const DeviceInfo_t longer = ZebCommonLib::deviceInfoFromModbus(block + QByteArray(10, 'x'));
        QCOMPARE(longer.cards[4][2], quint16(66));
    }
};

ZEB_TEST_CLASS(TestDeviceInfo)
#include "tst_deviceinfo.moc"
