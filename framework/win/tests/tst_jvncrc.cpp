/*
 * Checks the Modbus CRC against known frames, edge-case lengths and the property that a frame
 * followed by its own CRC gives zero.
 */
#include "zebtest.h"

#include "jvncrc.h"

class TestJvnCrc : public QObject
{
    Q_OBJECT

private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("crc");
        QTest::newRow("read 1 register") << QByteArray::fromHex("010300000001") << 6 << 0x840A;
        // C4 0B go on the wire in this order
        QTest::newRow("read 2 registers") << QByteArray::fromHex("010300000002") << 6 << 0xC40B;
        // Without any input the result is the CRC's start value, 0xFFFF; a negative length is
        // treated the same, even though a byte is there.
        QTest::newRow("empty") << QByteArray() << 0 << 0xFFFF;
        QTest::newRow("negative length") << QByteArray::fromHex("01") << -5 << 0xFFFF;
        // The result has the byte that is sent first in its high half: 7E, then 80.
        QTest::newRow("one byte") << QByteArray::fromHex("01") << 1 << 0x7E80;
    }

    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(int, crc);
        QCOMPARE(int(modbusCrc16(reinterpret_cast<const unsigned char *>(bytes.constData()), length)),
                 crc);
    }

    void frameWithItsCrcChecksToZero()
    {
        QByteArray frame = QByteArray::fromHex("0103040A0B0C0D");
        const unsigned short crc =
            modbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size());
        // High half first is the wire order of this result. With the two bytes swapped, the CRC
        // over the whole frame would not come out as zero.
        frame.append(char(crc >> 8));
        frame.append(char(crc & 0xFF));
        QCOMPARE(int(modbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()),
                                 frame.size())),
                 0);
    }
};

ZEB_TEST_CLASS(TestJvnCrc)
#include "tst_jvncrc.moc"
