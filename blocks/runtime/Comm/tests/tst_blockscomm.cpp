// BlocksComm (slave side) in the block test harness; the master side is in
// tst_blockscommmaster.cpp. A small user server stand-in drives the blocks
// in the server's order: announce, link the chains by key, describe,
// configure, then kind 4 and kind 5 every cycle.
// Python's struct decodes the images, decimal is the rounding reference and
// zlib checks the retention records.

#include "blockharness.h"
#include "blockscomm.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <zlib.h>

#include <cmath>

namespace {

const QString commPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so");
constexpr int AinpbType = 901; // BlocksVar: a float output the test sets
constexpr int DinpbType = 902; // a byte output
// Lies apart from all expected lengths in the rows of hostileRequests, where even -7 and 5000 are
// real expectations, so a row that only wants a range check cannot be confused with one that wants
// a number.
constexpr int DontCare = -100000;

// Sends one JSON object to the script's standard input and reads a JSON array from its standard
// output. A nonzero exit or 60 seconds without an end gives an empty array, with the script's
// standard error in *error. An empty array can also be a good answer, as in
// roundingAgainstDecimal, so callers that expect rows check the size.
QJsonArray runPeer(const QJsonObject &request, QString *error)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/commpeer.py")});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Closing the channel gives the script its end of file; a script that reads standard input to
    // the end would otherwise wait until the timeout.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// Reads a signed big-endian register. When fewer than two bytes are left it returns -100000, which
// no 16-bit value can equal, so a comparison with a real register value fails instead of reading
// past the end.
int be16(const QByteArray &b, int at)
{
    if (at + 2 > b.size())
        return -100000;
    // The quint8 casts matter where char is signed: 0xd4 would otherwise be extended with ones and
    // overwrite the high byte. Bytes fe d4 give 0xfed4, which as qint16 is -300.
    return qint16(quint16(quint8(b[at])) << 8 | quint8(b[at + 1]));
}

// The counterpart of be16: the low 16 bits of each value, high byte first. {6, 1} becomes 00 06 00
// 01 and -300 becomes fe d4, so expected answers can be written as signed or unsigned numbers.
QByteArray shorts(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
    return b;
}

// Copies the bit pattern and takes it apart with shifts, so the result has its high byte first
// whatever the host's byte order: 1.5f is 0x3fc00000 and gives 3f c0 00 00.
QByteArray floatBytes(float f)
{
    quint32 u;
    std::memcpy(&u, &f, 4);
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(u >> (24 - 8 * i));
    return b;
}

// Widening a float to double is exact, so these values can be compared for equality with what
// Python decodes from the same 32 bits.
QJsonArray jsonFloats(const float *v, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(double(v[i]));
    return a;
}

// What the user server does with the blocks, in its order.
class SlaveServer
{
public:
    // One announced block. Number, code and key come from the registration, objectClass from kind
    // 2 and configuration from kind 3. The offset stays -1 for a block that ends up in no chain,
    // for example one whose slot was taken by a later block.
    struct Block {
        int number = 0;
        int code = 0;
        // Number of the block directly in front of this one in the chain, either the port or
        // another data block; 0 when the slot is open or the code carries no key.
        int key = 0;
        int objectClass = 0;
        int offset = -1; // byte offset in its port's image
        int registers = 0;
        QByteArray configuration;
    };
    // A port and the registers behind it. The areas of the chained blocks lie in the image back to
    // back in chain order, two bytes per register, so a block's place depends on what is linked
    // before it.
    struct Port {
        int number = 0;
        int first = 0;
        QVector<int> chain; // indexes into blocks
        QByteArray image;   // big-endian registers from `first`
    };

    explicit SlaveServer(BlockHarness &h) : m_h(h) {}

    // Needs a finished layout and initAll(), and runs once per object, since blocks and ports are
    // appended without being cleared. Each later step uses the one before: keys make the chains,
    // object classes give the register counts, and these give the offsets at which the kind-3
    // answers go into the image.
    void start()
    {
        m_h.registerAll();
        for (int i = 1; i <= m_h.count(); ++i) {
            const QByteArray r = m_h.registration(i);
            const int code = be16(r, 0);
            Block b;
            b.number = i;
            b.code = code;
            // Codes 5 and 16 to 18 are kept without a key. Codes 6 and 7 are useless without their
            // second word, so a shorter registration is left out, as is any other code.
            if (code == 5 || (code >= 16 && code <= 18)) {
                blocks.append(b);
            } else if ((code == 6 || code == 7) && r.size() >= 4) {
                // The cast undoes be16's sign, so an instance number above 32767 would still match
                // as a key.
                b.key = quint16(be16(r, 2));
                blocks.append(b);
                m_byKey.insert(b.key, blocks.size() - 1); // the later one wins
            }
        }
        for (const Block &b : blocks) {
            if (b.code != 5 && b.code != 18)
                continue;
            Port p;
            p.number = b.number;
            int key = b.number;
            // Each linked block's own number is the key of the next. With instances 2 and 3 both
            // on key 1 and instance 4 on key 3, port 1 finds 3, then 4, and stops because nothing
            // has key 4. The second condition ends the walk if keys form a ring, which would
            // otherwise never finish.
            while (m_byKey.contains(key) && !p.chain.contains(m_byKey.value(key))) {
                p.chain.append(m_byKey.value(key));
                key = blocks[m_byKey.value(key)].number;
            }
            ports.append(p);
        }
        // All blocks are described before the first one is configured, so the blocks see kind 2
        // and kind 3 in two full passes. The second word of the kind-2 answer is the class; an
        // answer too short for it turns into 31072, which matches no class below and so gets no
        // registers.
        for (Block &b : blocks)
            b.objectClass = quint16(be16(m_h.request(b.number, 2, {}, 0), 2));
        for (Block &b : blocks)
            b.configuration = m_h.request(b.number, 3, {}, 0);
        for (Port &p : ports) {
            p.first = be16(block(p.number)->configuration, 0);
            for (int index : p.chain) {
                Block &b = blocks[index];
                const int c = b.objectClass;
                // Classes 32128 and 32132 hold eight floats of two registers each, 32129 and 32133
                // eight 16-bit values, 32130 and 32134 sixteen bits in one register. Any other
                // class takes no room in the image.
                b.registers = c == 32128 || c == 32132 ? 16 : c == 32129 || c == 32133 ? 8 : c == 32130 || c == 32134 ? 1 : 0;
                // Taken before the area is appended, so it is the end of the previous block: the
                // first block sits at 0, and one behind eight floats at 32.
                b.offset = p.image.size();
                p.image.append(QByteArray(2 * b.registers, 0));
                // Only the write classes fill their area from the kind-3 answer, so that a master
                // reading before the first cycle sees the init values. The areas of the read
                // classes stay zero until kind 5.
                if (c >= 32132 && c <= 32134)
                    p.image.replace(b.offset, std::min<int>(b.configuration.size(), 2 * b.registers), b.configuration);
            }
        }
    }

    // The harness cycle comes first, then kind 4 for the whole chain, then kind 5. A master's
    // write therefore reaches the outputs in the kind-4 pass of the next call, while a value that
    // a block puts into its kind-4 answer only comes back to it one call later.
    void cycle()
    {
        m_h.cycle();
        for (Port &p : ports) {
            for (int index : p.chain) {
                const Block &b = blocks[index];
                const QByteArray a = m_h.request(b.number, 4, p.image.mid(b.offset, 2 * b.registers), 0);
                // Both lengths are cut to the block's own registers, so the image keeps its size
                // and a long answer cannot move or overwrite the next block. A shorter answer
                // replaces only as many bytes as it has.
                p.image.replace(b.offset, std::min<int>(a.size(), 2 * b.registers), a.left(2 * b.registers));
            }
            for (int index : p.chain) {
                const Block &b = blocks[index];
                const QByteArray a = m_h.request(b.number, 5, {}, 0);
                // An empty kind-5 answer means there is nothing to publish; the area stays as kind
                // 4 left it.
                if (!a.isEmpty())
                    p.image.replace(b.offset, std::min<int>(a.size(), 2 * b.registers), a.left(2 * b.registers));
            }
        }
    }

    // Returns null for a number that was not kept in start(). The pointer goes into blocks and is
    // good only until that vector changes.
    Block *block(int number)
    {
        for (Block &b : blocks)
            if (b.number == number)
                return &b;
        return nullptr;
    }
    // The image bytes of a chained block (empty when it has no registers).
    QByteArray area(int number)
    {
        // A chain stores indexes, so the distance of the pointer from the start of blocks is what
        // has to be looked up. A block that lost its slot is in no chain and yields an empty
        // array.
        const Block *b = block(number);
        for (const Port &p : ports)
            if (b && b->offset >= 0 && p.chain.contains(int(b - blocks.data())))
                return p.image.mid(b->offset, 2 * b->registers);
        return {};
    }
    // A remote master's write into a block's area.
    void masterWrite(int number, int byteOffset, const QByteArray &bytes)
    {
        // The offset counts bytes, not registers: the third float of a block is at 8. The bytes
        // must fit into the block's area, because anything longer would run into the registers of
        // the next block. The block itself sees the write in the next cycle().
        const Block *b = block(number);
        for (Port &p : ports)
            if (b && p.chain.contains(int(b - blocks.data())))
                p.image.replace(b->offset + byteOffset, bytes.size(), bytes);
    }

    // Holds only blocks whose registration was kept, so an index here is not simply the instance
    // number minus one.
    QVector<Block> blocks;
    QVector<Port> ports;

private:
    BlockHarness &m_h;
    // From a key to the index in blocks. An entry is replaced when a second block announces the
    // same key, which is how the later of two blocks on one slot wins.
    QMap<int, int> m_byKey;
};

} // namespace

// Tests of the port and data blocks, all on one harness. Chain behaviour and the timing between
// master, user and outputs go through SlaveServer; the details of a single block are tested by
// sending it one request kind directly. Each test lays out its own blocks, and instance numbers
// follow the order of the layout list from 1.
class TestBlocksComm : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // Switches the retention store for blocks initialised afterwards. It is off by default, so
    // tests that do not call this see a kept value only in the parameters and the changed word.
    void nvOn(bool on) { m_h.setSystemWord32(32, on ? 1 : 0); }

private slots:
    void initTestCase()
    {
        // The order counts: this library becomes number 0, which structure() and
        // matchesItsCatalog() use to find it. The second library supplies the AINPB and DINPB
        // blocks that act as signal sources.
        QVERIFY2(m_h.loadLibrary(commPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksVar.so"), qPrintable(m_h.errorString()));
    }

    // Runs before each test function and each data row. It clears the record area and starts
    // allocation again, so the first block with retention gets its record at offset 8, the place
    // the tests read and poke. Word 374 is the card number, set to 0 so no card is carried over
    // from a serial port test.
    void init()
    {
        nvOn(false);
        m_h.pokeNv(8, QByteArray(200, 0));
        m_h.restartNvAllocation();
        m_h.setSystemWord16(374, 0);
    }

    // Kind 1 carries the keys the server links by; two blocks on one slot:
    // the later one is linked. Kind 2 describes with the object class.
    void announceDescribeAndLink()
    {
        // Instance 1 is the network port. Instances 2 and 3 are both wired to its slot and compete
        // for it, instance 4 hangs behind 3, 5 is the RTU port and 6 a serial port.
        QVERIFY(m_h.layout({181, 191, 191, 197, 186, 184}));
        QVERIFY(m_h.connect(2, 0, 1, 0));
        QVERIFY(m_h.connect(3, 0, 1, 0));
        QVERIFY(m_h.connect(4, 0, 3, 0));
        m_h.initAll();
        SlaveServer server(m_h);
        server.start();
        QCOMPARE(m_h.registration(1), shorts({5}));
        QCOMPARE(m_h.registration(2), shorts({6, 1}));
        QCOMPARE(m_h.registration(3), shorts({6, 1}));
        QCOMPARE(m_h.registration(4), shorts({7, 3}));
        QCOMPARE(m_h.registration(5), shorts({18}));
        QCOMPARE(m_h.registration(6), shorts({16, 0}));
        QCOMPARE(m_h.value(4, BlockClassOutput, 16), 4.0); // slot = own instance number
        QCOMPARE(m_h.value(6, BlockClassOutput, 1), 6.0);
        QCOMPARE(m_h.request(1, 2, {}, 0), shorts({1, 32001, 0, 0, 1, 4, 0}));
        QCOMPARE(m_h.request(5, 2, {}, 0), shorts({3, 32002, 0, 0, 0, 4, 0}));
        QCOMPARE(m_h.request(6, 2, {}, 0), shorts({3, 32003, 0, 0, 0, 4, 0}));
        const int classes[] = {32001, 32128, 32128, 32134, 32002, 32003};
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(server.block(i)->objectClass, classes[i - 1]);
        QCOMPARE(server.ports.size(), 2);
        QCOMPARE(server.ports[0].first, 4000);
        QCOMPARE(server.ports[0].chain.size(), 2);
        QCOMPARE(server.blocks[server.ports[0].chain[0]].number, 3); // the higher number got the registers
        QCOMPARE(server.block(3)->offset, 0);
        // Instance 3 holds eight floats in 16 registers, so instance 4 starts 32 bytes into the
        // image. Instance 2 lost the slot and was never given an offset.
        QCOMPARE(server.block(4)->offset, 32);
        QCOMPARE(server.block(2)->offset, -1);
        QVERIFY(server.ports[1].chain.isEmpty()); // PORT_RTU: no data block on its slot
        // An unconnected slot reads 0: a key no port carries.
        QVERIFY(m_h.layout({191}));
        m_h.initAll();
        m_h.registerAll();
        QCOMPARE(m_h.registration(1), shorts({6, 0}));
    }

    // One chain with every data block: the images as the master sees them,
    // decoded by Python's struct, and the master's writes reaching the outputs.
    void slaveImagesDecodedByStruct()
    {
        // 1 PORT_ETH, 2 AREAD32, 3 AREAD16, 4 DREAD, 5 AWRITE32, 6 AWRITE16, 7 DWRITE, 8..9 AINPB, 10 DINPB
        QVERIFY(m_h.layout({181, 191, 192, 193, 195, 196, 197, AinpbType, AinpbType, DinpbType}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 4100));
        // The arguments are consumer, input, producer and output. The slot goes in at input 0,
        // except for DREAD, which has it at input 16 behind its bits. The read blocks pass it on
        // at output 0, AWRITE32 and AWRITE16 at output 8 behind their values.
        QVERIFY(m_h.connect(2, 0, 1, 0));
        QVERIFY(m_h.connect(3, 0, 2, 0));
        QVERIFY(m_h.connect(4, 16, 3, 0));
        QVERIFY(m_h.connect(5, 0, 4, 0));
        QVERIFY(m_h.connect(6, 0, 5, 8));
        QVERIFY(m_h.connect(7, 0, 6, 8));
        QVERIFY(m_h.connect(2, 1, 8, 0));
        QVERIFY(m_h.connect(2, 8, 9, 0));
        QVERIFY(m_h.connect(3, 1, 8, 0));
        QVERIFY(m_h.connect(3, 8, 9, 0));
        QVERIFY(m_h.connect(4, 0, 10, 0));
        QVERIFY(m_h.connect(4, 15, 10, 0));
        m_h.write(8, BlockClassOutput, 0, 12.34);
        m_h.write(9, BlockClassOutput, 0, -1e6);
        m_h.write(10, BlockClassOutput, 0, 1);
        // The factors are parameters 0 to 7. Input 1 gives 12.34 * 10 = 123.4, sent as 123.
        QVERIFY(m_h.write(3, BlockClassParameter, 0, 10));
        QVERIFY(m_h.write(3, BlockClassParameter, 7, 0.5));
        const float init32[8] = {1.5f, -2, 0, 0, 0, 0, 0, 999999};
        // Parameter 0 is the store switch, so the init values start at 1.
        for (int i = 0; i < 8; ++i)
            QVERIFY(m_h.write(5, BlockClassParameter, 1 + i, init32[i]));
        QVERIFY(m_h.write(6, BlockClassParameter, 1, 0.5));     // a2
        QVERIFY(m_h.write(6, BlockClassParameter, 9, 100));     // y01InitValue
        QVERIFY(m_h.write(6, BlockClassParameter, 10, -7));     // y02InitValue / 0.5
        QVERIFY(m_h.write(7, BlockClassParameter, 1, 1));       // z01
        QVERIFY(m_h.write(7, BlockClassParameter, 16, 1));      // z16
        m_h.initAll();
        SlaveServer server(m_h);
        server.start();
        QCOMPARE(server.ports.size(), 1);
        QCOMPARE(server.ports[0].first, 4100);
        QCOMPARE(server.ports[0].chain.size(), 6);
        QCOMPARE(server.ports[0].image.size(), 2 * (16 + 8 + 1 + 16 + 8 + 1));
        // Before the first cycle the write blocks' kind-3 answers are the image.
        const QByteArray w32 = server.area(5), w16 = server.area(6), dw = server.area(7);
        server.cycle();
        QString error;
        const QJsonArray d = runPeer(
            {{"decode", QJsonArray{QJsonArray{">8f", QString::fromLatin1(server.area(2).toHex())},
                                   QJsonArray{">8h", QString::fromLatin1(server.area(3).toHex())},
                                   QJsonArray{">H", QString::fromLatin1(server.area(4).toHex())},
                                   QJsonArray{">8f", QString::fromLatin1(w32.toHex())},
                                   QJsonArray{">8h", QString::fromLatin1(w16.toHex())},
                                   QJsonArray{">H", QString::fromLatin1(dw.toHex())}}}},
            &error);
        QVERIFY2(d.size() == 6, qPrintable(error));
        const float x1 = 12.34f, x8 = -1e6f;
        // 12.34 has no exact float form, so the expected value is the float widened again;
        // comparing with the double 12.34 would fail.
        QCOMPARE(d[0].toArray(), (QJsonArray{double(x1), 0, 0, 0, 0, 0, 0, double(x8)}));
        // -1e6 * 0.5 = -500000: its low 16 bits, signed.
        QCOMPARE(d[1].toArray(), (QJsonArray{123, 0, 0, 0, 0, 0, 0, qint16(quint16(-500000 & 0xffff))}));
        // Input n sits in bit n: inputs 0 and 15 are on, which gives 0x0001 | 0x8000.
        QCOMPARE(d[2].toArray(), (QJsonArray{0x8001}));
        QCOMPARE(d[3].toArray(), jsonFloats(init32, 8));
        // The init values are divided by their factors on the way to the master: 100 / 1 = 100 and
        // -7 / 0.5 = -14.
        QCOMPARE(d[4].toArray(), (QJsonArray{100, -14, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(d[5].toArray(), (QJsonArray{0x8001}));

        // The master writes: a float into AWRITE32's value 3, -300 into
        // AWRITE16's value 2 (factor 0.5), bits 0 and 2 into DWRITE.
        server.masterWrite(5, 8, floatBytes(-42.75f));
        server.masterWrite(6, 2, shorts({-300}));
        server.masterWrite(7, 0, shorts({5}));
        server.cycle();
        QCOMPARE(m_h.value(5, BlockClassOutput, 2), -42.75);
        QCOMPARE(m_h.value(5, BlockClassOutput, 0), 1.5);
        // The opposite way multiplies: the master's raw -300 times the factor 0.5 gives -150.
        QCOMPARE(m_h.value(6, BlockClassOutput, 1), -150.0);
        QCOMPARE(m_h.value(6, BlockClassOutput, 0), 100.0);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m_h.value(7, BlockClassOutput, i), i == 0 || i == 2 ? 1.0 : 0.0);
        QCOMPARE(server.area(7), shorts({5})); // DWRITE's answer leaves the image as it is
        QCOMPARE(m_h.value(5, BlockClassParameter, 3), 0.0); // store NO: init values stay
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(5)->changed, std::uint16_t(0));
    }

    // AREAD16's x*a and AWRITE16's y/a: half away from zero, low 16 bits,
    // NaN and infinities defined.
    void scaledValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("AREAD16 12.34 * 10") << 192 << 12.34 << 10.0 << 123;
        QTest::newRow("AREAD16 -12.35 * 10") << 192 << -12.35 << 10.0 << -124;
        QTest::newRow("AREAD16 2.5 tie up") << 192 << 2.5 << 1.0 << 3;
        QTest::newRow("AREAD16 -2.5 tie down") << 192 << -2.5 << 1.0 << -3;
        // Adding 0.5 in float arithmetic and cutting would give 1 here, because the sum rounds up
        // to 1.0f. The row holds the block to true rounding of the product.
        QTest::newRow("AREAD16 just below a half") << 192 << 0.49999997 << 1.0 << 0;
        QTest::newRow("AREAD16 32767.5 wraps") << 192 << 32767.5 << 1.0 << -32768;
        // Values beyond 16 bits are cut, not limited: 40000 - 65536 = -25536, and the negative row
        // wraps to 65536 - 40000 = 25536.
        QTest::newRow("AREAD16 40000 low bits") << 192 << 40000.0 << 1.0 << -25536;
        QTest::newRow("AREAD16 -40000 low bits") << 192 << -40000.0 << 1.0 << 25536;
        // The result is limited to a wider signed integer before the low 16 bits are taken. The
        // largest such integer ends in sixteen ones, which read as -1; the smallest ends in
        // sixteen zeros, which explains the 0 in the next row.
        QTest::newRow("AREAD16 1e30 saturates before the cut") << 192 << 1e30 << 1000.0 << -1;
        QTest::newRow("AREAD16 -1e30") << 192 << -1e30 << 1.0 << 0;
        QTest::newRow("AREAD16 NaN gives 0") << 192 << std::nan("") << 1.0 << 0;
        QTest::newRow("AREAD16 +inf") << 192 << inf << 1.0 << -1;
        QTest::newRow("AWRITE16 123.4 / 10") << 196 << 123.4 << 10.0 << 12;
        QTest::newRow("AWRITE16 -5 / 2 tie") << 196 << -5.0 << 2.0 << -3;
        QTest::newRow("AWRITE16 5 / 2 tie") << 196 << 5.0 << 2.0 << 3;
        // A division by zero is not caught as a special case in the expected values: 5 / 0 is
        // infinity and behaves like the +inf row, while 0 / 0 in the next row is NaN and gives 0.
        QTest::newRow("AWRITE16 factor 0 from a raw write") << 196 << 5.0 << 0.0 << -1;
        QTest::newRow("AWRITE16 0 / 0 is NaN") << 196 << 0.0 << 0.0 << 0;
        QTest::newRow("AWRITE16 NaN") << 196 << std::nan("") << 1.0 << 0;
    }
    void scaledValues()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(double, factor);
        QFETCH(int, expected);
        // AREAD16 takes the value from a connected source and answers with kind 5. AWRITE16 starts
        // from an init value and must give the same rounding in both its kind-3 and kind-4
        // answers.
        if (type == 192) {
            QVERIFY(m_h.layout({192, AinpbType}));
            QVERIFY(m_h.connect(1, 3, 2, 0)); // x3
            QVERIFY(m_h.write(1, BlockClassParameter, 2, factor));
            m_h.write(2, BlockClassOutput, 0, value);
            m_h.initAll();
            const QByteArray a = m_h.request(1, 5, {}, 0);
            QCOMPARE(a.size(), 16);
            // The value under test is the third one, so its register starts at byte 4. Input 3
            // matches it because input 0 is the slot, and parameter 2 is its factor.
            QCOMPARE(be16(a, 4), expected);
        } else {
            QVERIFY(m_h.layout({196}));
            QVERIFY(m_h.write(1, BlockClassParameter, 2, factor));
            QVERIFY(m_h.write(1, BlockClassParameter, 11, value)); // y03InitValue
            m_h.initAll();
            const QByteArray a = m_h.request(1, 3, {}, 0);
            QCOMPARE(a.size(), 16);
            QCOMPARE(be16(a, 4), expected);
            // A user's write of the same init value answers it in the next kind 4.
            QVERIFY(m_h.write(1, BlockClassParameter, 11, value, BlockHarness::Tool));
            // The request carries a zero image, so any other number in the answer must come from
            // the init value the user has just written.
            QCOMPARE(be16(m_h.request(1, 4, QByteArray(16, 0), 0), 4), expected);
        }
    }

    // 1,000 random x*a and y/a values, exact ties among them, against
    // Python's decimal rounding of the float32 result.
    void roundingAgainstDecimal()
    {
        QVERIFY(m_h.layout({192, 196, AinpbType, AinpbType, AinpbType, AinpbType, AinpbType, AinpbType, AinpbType,
                            AinpbType}));
        for (int i = 0; i < 8; ++i)
            QVERIFY(m_h.connect(1, 1 + i, 3 + i, 0));
        m_h.initAll();
        // The fixed seed gives the same cases on each run, so a difference that is found can be
        // repeated.
        QRandomGenerator rng(33);
        QJsonArray cases;
        for (int round = 0; round < 125; ++round) {
            float x[8], a[8];
            for (int i = 0; i < 8; ++i) {
                const int kind = int(rng.bounded(4));
                if (kind == 0) { // a tie: n + 0.5 times 1
                    // At most 30000.5 in size, which a float holds exactly, so both the product
                    // and the quotient with factor 1 are true ties.
                    x[i] = float(int(rng.bounded(60000)) - 30000) + 0.5f;
                    a[i] = 1.0f;
                } else if (kind == 1) { // a tie: an odd number times 0.5
                    // Odd numbers from -59999 to 59999, again exact in float. Times 0.5 they end
                    // in .5; divided by 0.5 they give whole numbers up to 119998, which also
                    // exercises the cut to 16 bits.
                    x[i] = float(2 * (int(rng.bounded(60000)) - 30000) + 1);
                    a[i] = 0.5f;
                } else {
                    x[i] = float(rng.generateDouble() * 80000.0 - 40000.0);
                    // The lower bound keeps the divisor away from zero. Small factors make
                    // quotients of up to 40,000,000 and large ones products of about the same
                    // size, so many cases go far beyond 16 bits.
                    a[i] = float(0.001 + rng.generateDouble() * 999.999);
                    if (kind == 2)
                        a[i] = float(0.001 + rng.generateDouble() * 2.0);
                }
                QVERIFY(m_h.write(1, BlockClassParameter, i, a[i]));
                QVERIFY(m_h.write(2, BlockClassParameter, i, a[i]));
                m_h.write(3 + i, BlockClassOutput, 0, x[i]);
                // AWRITE16's kind 3 divides its present outputs by the factors, so the test puts
                // the values straight into the outputs and needs no new initialisation for each
                // round.
                m_h.write(2, BlockClassOutput, i, x[i]);
            }
            const QByteArray read = m_h.request(1, 5, {}, 0);
            const QByteArray configured = m_h.request(2, 3, {}, 0);
            for (int i = 0; i < 8; ++i) {
                cases.append(QJsonArray{"mul", double(x[i]), double(a[i]), be16(read, 2 * i)});
                cases.append(QJsonArray{"div", double(x[i]), double(a[i]), be16(configured, 2 * i)});
            }
        }
        QCOMPARE(cases.size(), 2000);
        QString error;
        QProcess check;
        const QJsonArray differ = runPeer({{"round", cases}}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(differ.isEmpty(), QJsonDocument(differ).toJson().constData());
    }

    // store = 1: the master's 5.0 reaches y1, the init value and one record.
    void awrite32StoreRetained()
    {
        nvOn(true);
        QVERIFY(m_h.layout({181, 195}));
        QVERIFY(m_h.connect(2, 0, 1, 0));
        QVERIFY(m_h.write(2, BlockClassParameter, 0, 1));
        QVERIFY(m_h.write(2, BlockClassParameter, 8, 2.25)); // y08InitValue
        m_h.initAll();
        SlaveServer server(m_h);
        server.start();
        server.cycle();
        QCOMPARE(m_h.nvImage().mid(8, 40), QByteArray(40, 0)); // nothing differed yet
        server.masterWrite(2, 0, floatBytes(5.0f));
        server.cycle();
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 5.0);
        QCOMPARE(m_h.value(2, BlockClassParameter, 1), 5.0);
        // With the retention store on, the new value goes into the record and the changed word
        // stays 0. Without the store the block sets that word instead, as dwrite() checks.
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(2)->changed, std::uint16_t(0));
        QCOMPARE(m_h.nvUsed(), 8 + 40); // one record
        QString error;
        // A record is 40 bytes: a 4-byte CRC, then instance number and type with two bytes each,
        // then eight floats. The format describes the 36 bytes behind the CRC, little-endian,
        // unlike the big-endian register image.
        const QJsonArray r = runPeer(
            {{"records", QJsonArray{QString::fromLatin1(m_h.nvImage().mid(8, 40).toHex())}}, {"layout", "<hH8f"}},
            &error);
        QVERIFY2(r.size() == 1, qPrintable(error));
        QCOMPARE(r[0].toArray(), (QJsonArray{true, 2, 195, 5.0, 0, 0, 0, 0, 0, 0, 2.25}));

        // The next load restores the init values, and y from them.
        m_h.restartNvAllocation();
        // Laying out the blocks again gives them fresh parameters, and allocation starts over, so
        // the block gets the same place at offset 8. The 5.0 can then only come from the stored
        // record.
        QVERIFY(m_h.layout({181, 195}));
        m_h.initAll();
        QCOMPARE(m_h.value(2, BlockClassParameter, 1), 5.0);
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 5.0);
        QCOMPARE(m_h.value(2, BlockClassOutput, 7), 2.25);

        // A flipped byte: the store answers 3, the record is ignored.
        QByteArray damaged = m_h.nvImage().mid(8, 40);
        // Byte 20 lies in the fourth float, a value no check below looks at. The first value still
        // falls back to 0.0, which shows that a wrong checksum rejects the whole record and not
        // just the damaged part.
        damaged[20] = char(damaged[20] ^ 0x40);
        m_h.pokeNv(8, damaged);
        m_h.restartNvAllocation();
        QVERIFY(m_h.layout({181, 195}));
        m_h.initAll();
        QCOMPARE(m_h.value(2, BlockClassParameter, 1), 0.0);
        // The block keeps its place in the store although the old content was rejected.
        QCOMPARE(m_h.instanceAs<Awrite32Instance>(2)->retention, 8);
    }

    void retentionRecords_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number"); // in the stored record
        QTest::addColumn<int>("storedType");
        QTest::addColumn<bool>("restored");
        // A record is taken over only if its checksum, instance number and type all match; each
        // row that expects false breaks just the number or the type.
        QTest::newRow("AWRITE16 own record") << 196 << 1 << 196 << true;
        QTest::newRow("AWRITE16 AWRITE32's record") << 196 << 1 << 195 << false;
        QTest::newRow("AWRITE16 another instance's record") << 196 << 2 << 196 << false;
        QTest::newRow("DWRITE own record") << 197 << 1 << 197 << true;
        QTest::newRow("DWRITE AWRITE32's record") << 197 << 1 << 195 << false;
    }
    void retentionRecords()
    {
        QFETCH(int, type);
        QFETCH(int, number);
        QFETCH(int, storedType);
        QFETCH(bool, restored);
        nvOn(true);
        QByteArray r(40, 0);
        const quint16 n = quint16(number), t = quint16(storedType);
        std::memcpy(r.data() + 4, &n, 2);
        std::memcpy(r.data() + 6, &t, 2);
        if (type == 196) {
            const float v = 12.0f;
            std::memcpy(r.data() + 8, &v, 4);
        } else {
            const qint16 v = 1;
            // DWRITE keeps its sixteen values as 16-bit numbers from byte 8, so the fourth one is
            // 6 bytes further on. Restored, it shows up as bit 3 of the word, hence the 8 expected
            // below.
            std::memcpy(r.data() + 8 + 2 * 3, &v, 2); // z04
        }
        // Computed last and over the finished 36 bytes, so even the foreign records have a good
        // checksum and can only be refused for their number or type.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(r.constData() + 4), 36));
        std::memcpy(r.data(), &crc, 4);
        m_h.pokeNv(8, r);
        QVERIFY(m_h.layout({type}));
        m_h.initAll();
        if (type == 196) {
            QCOMPARE(m_h.value(1, BlockClassParameter, 9), restored ? 12.0 : 0.0);
            QCOMPARE(m_h.value(1, BlockClassOutput, 0), restored ? 12.0 : 0.0);
        } else {
            QCOMPARE(m_h.value(1, BlockClassParameter, 4), restored ? 1.0 : 0.0);
            QCOMPARE(m_h.value(1, BlockClassOutput, 3), restored ? 1.0 : 0.0);
            QCOMPARE(be16(m_h.request(1, 3, {}, 0), 0), restored ? 8 : 0);
        }
    }

    // A user's 7.0 overrides the master's 3.0 in the next kind-4 answer and
    // reaches y2 the cycle after; a later master write wins again.
    void userOverridesMaster()
    {
        QVERIFY(m_h.layout({181, 195}));
        QVERIFY(m_h.connect(2, 0, 1, 0));
        m_h.initAll();
        SlaveServer server(m_h);
        server.start();
        server.masterWrite(2, 4, floatBytes(3.0f));
        server.cycle();
        QCOMPARE(m_h.value(2, BlockClassOutput, 1), 3.0);
        QVERIFY(m_h.write(2, BlockClassParameter, 2, 7.0, BlockHarness::Tool));
        server.cycle();
        QCOMPARE(server.area(2).mid(4, 4), floatBytes(7.0f));
        QCOMPARE(m_h.value(2, BlockClassOutput, 1), 3.0);
        QCOMPARE(server.area(2).mid(0, 4), floatBytes(0.0f)); // the other values: the image as it was
        // The previous cycle still applied the 3.0 from the image and put 7.0 into its answer.
        // This one delivers the 7.0 to the block, and y2 follows.
        server.cycle();
        QCOMPARE(m_h.value(2, BlockClassOutput, 1), 7.0);
        // The user's value is answered once and not repeated, otherwise it would overwrite this
        // write in the image again.
        server.masterWrite(2, 4, floatBytes(3.0f));
        server.cycle();
        QCOMPARE(m_h.value(2, BlockClassOutput, 1), 3.0);

        // AWRITE16: the init value divided by the factor.
        QVERIFY(m_h.layout({181, 196}));
        QVERIFY(m_h.connect(2, 0, 1, 0));
        QVERIFY(m_h.write(2, BlockClassParameter, 0, 4));
        m_h.initAll();
        SlaveServer s16(m_h);
        s16.start();
        QVERIFY(m_h.write(2, BlockClassParameter, 9, 10.0, BlockHarness::Tool));
        s16.cycle();
        QCOMPARE(s16.area(2).left(2), shorts({3})); // 10 / 4 = 2.5 -> 3
        s16.cycle();
        // The user's 10.0 does not survive the way through a register: 10 / 4 is sent as 3, and 3
        // * 4 comes back as 12.
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 12.0);
    }

    void dwrite()
    {
        QVERIFY(m_h.layout({197}));
        QVERIFY(m_h.write(1, BlockClassParameter, 3, 1)); // z03InitValue
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassOutput, 2), 1.0);
        QCOMPARE(m_h.request(1, 3, {}, 0), shorts({4}));
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(0));

        // store = 1 (no retention store): a new word becomes the init values and sets the changed byte.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1, BlockHarness::Tool));
        // Writing the store parameter resets the word that was last evaluated to 0, so the next
        // word from the master is compared with 0 and not with the init values.
        QCOMPARE(m_h.instanceAs<DwriteInstance>(1)->evaluated, std::uint16_t(0));
        int length = -1;
        // The word 3 sets bits 0 and 1 and clears bit 2, which z03InitValue had set. All sixteen
        // values are taken from the word, so the old init value is overwritten with 0 as well.
        QCOMPARE(m_h.request(1, 4, shorts({3}), 0, &length), shorts({3}));
        QCOMPARE(length, 2);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 1.0);
        QCOMPARE(m_h.value(1, BlockClassOutput, 2), 0.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, 1), 1.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, 2), 1.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, 3), 0.0);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(1));
        // The same word again retains nothing; a change of store compares against 0.
        m_h.instanceAs<BlockInstanceHeader>(1)->changed = 0;
        m_h.request(1, 4, shorts({3}), 0);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(0));
        // The same value is written again, yet the reset of the evaluated word happens anyway: 3
        // differs from 0 once more and is retained a second time.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1, BlockHarness::Tool));
        m_h.request(1, 4, shorts({3}), 0);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(1));
    }

    void serialPortValid_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("valid");
        // With usage 0 or 4 the block's own cycle decides by the card number: in these rows X_C4
        // accepts 3, 4, 5 and 8, and X_C3 accepts 4 and 7. With usage 1 or 2 the cycle leaves
        // valid alone even when the card fits.
        QTest::newRow("X_C4 unused, card 8") << 185 << 0 << 8 << 1;
        QTest::newRow("X_C4 unused, card 6") << 185 << 0 << 6 << 0;
        QTest::newRow("X_C4 unused, card 3") << 185 << 0 << 3 << 1;
        QTest::newRow("X_C4 unused, card 5") << 185 << 0 << 5 << 1;
        QTest::newRow("X_C4 PARVO_VKB, card 4") << 185 << 4 << 4 << 1;
        QTest::newRow("X_C4 master: left to the master side") << 185 << 1 << 8 << 0;
        QTest::newRow("X_C4 slave: left to PORT_RTU") << 185 << 2 << 8 << 0;
        QTest::newRow("X_C3 unused, card 4") << 184 << 0 << 4 << 1;
        QTest::newRow("X_C3 unused, card 7") << 184 << 0 << 7 << 1;
        QTest::newRow("X_C3 unused, card 8") << 184 << 0 << 8 << 0;
        QTest::newRow("X_C3 unused, card 3") << 184 << 0 << 3 << 0;
    }
    void serialPortValid()
    {
        QFETCH(int, type);
        QFETCH(int, usage);
        QFETCH(int, card);
        QFETCH(int, valid);
        QVERIFY(m_h.layout({type}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, usage));
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 0.0);
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), 1.0);
        m_h.setSystemWord16(374, quint16(card));
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), double(valid));
        // Card 6 does not make an X_C4 valid by itself, so a valid that stays 1 shows that the
        // cycle sets the output but does not take it back.
        m_h.setSystemWord16(374, 6); // never reset by the cycle
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), double(valid));
    }

    void serialPortRequests()
    {
        QVERIFY(m_h.layout({185}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 7));
        m_h.initAll();
        m_h.registerAll();
        // The second word of a serial port's registration is its usage, not a key as with the data
        // blocks.
        QCOMPARE(m_h.registration(1), shorts({17, 1}));
        QCOMPARE(m_h.request(1, 2, {}, 0), shorts({3, 32004, 0, 0, 0, 4, 0}));
        // Parameters 1 to 5 in order, without the usage, followed by the port index: 1 for X_C4, 0
        // for X_C3. The 7 was written above, the other four are defaults.
        QCOMPARE(m_h.request(1, 3, {}, 0), shorts({7, 2, 8, 0, 60, 1}));
        // Kind 4 with usage 1: the first item from the start, whatever the length word holds.
        m_h.request(1, 4, shorts({0x0201}), 100);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 1.0);
        m_h.request(1, 4, shorts({0x0100}), -5);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 0.0);
        // Together with the two requests above this shows that valid is the low byte of the first
        // word, copied as it is: 0x0201 gives 1, 0x0100 gives 0 and 0x00ff gives 255 rather than
        // 1.
        m_h.request(1, 4, shorts({0x00ff}), 1024);
        QCOMPARE(m_h.instanceAs<SerialPortInstance>(1)->valid, std::uint8_t(0xff));
        // Other usages leave valid to the cycle.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 0));
        m_h.request(1, 4, shorts({0x0000}), 0);
        QCOMPARE(m_h.instanceAs<SerialPortInstance>(1)->valid, std::uint8_t(0xff));
        // Settings-changed flag: set by a tool write, reported once by kind 5.
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0}));
        // Only a write marked as the user's raises the flag; the plain writes at the start of the
        // test left it at 0.
        QVERIFY(m_h.write(1, BlockClassParameter, 3, 7, BlockHarness::Tool));
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({1}));
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0}));
    }

    void serialPortVisibility_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<bool>("lineHidden");
        QTest::addColumn<bool>("delayHidden");
        // Parameters 1 to 4 are the line settings and 5 is the delay, which is shown for the
        // Modbus master alone.
        QTest::newRow("Unused") << 0 << true << true;
        QTest::newRow("Mod_Master") << 1 << false << false;
        QTest::newRow("Mod_Slave") << 2 << false << true;
        QTest::newRow("PARVO_RTU") << 3 << false << true;
        QTest::newRow("PARVO_VKB") << 4 << true << true;
    }
    void serialPortVisibility()
    {
        QFETCH(int, usage);
        QFETCH(bool, lineHidden);
        QFETCH(bool, delayHidden);
        QVERIFY(m_h.layout({184}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, usage));
        QCOMPARE(m_h.hidden(1, BlockClassParameter, 0), false);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(m_h.hidden(1, BlockClassParameter, i), lineHidden);
        QCOMPARE(m_h.hidden(1, BlockClassParameter, 5), delayHidden);
    }

    // PORT_RTU's kind 3 finds its serial port block behind `port`.
    void portRtuLookup_data()
    {
        QTest::addColumn<int>("producer"); // type behind port; 0 open
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("validAfterCycle");
        QTest::newRow("X_C3 slave, card 4") << 184 << 2 << 4 << 0 << 1;
        QTest::newRow("X_C3 slave, card 3") << 184 << 2 << 3 << 0 << 0;
        QTest::newRow("X_C3 master: none, valid cleared") << 184 << 1 << 4 << -1 << 0;
        QTest::newRow("X_C3 unused: none; its own cycle sets valid") << 184 << 0 << 4 << -1 << 1;
        QTest::newRow("X_C4 slave, card 8") << 185 << 2 << 8 << 1 << 1;
        QTest::newRow("X_C4 slave, card 6") << 185 << 2 << 6 << 1 << 0;
        QTest::newRow("open port") << 0 << 0 << 4 << -1 << -1;
        QTest::newRow("a foreign block's output") << AinpbType << 0 << 4 << -1 << -1;
    }
    void portRtuLookup()
    {
        QFETCH(int, producer);
        QFETCH(int, usage);
        QFETCH(int, card);
        QFETCH(int, index);
        QFETCH(int, validAfterCycle);
        QVERIFY(m_h.layout(producer ? QVector<int>{186, producer} : QVector<int>{186}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 17));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 4200));
        const bool serial = producer == 184 || producer == 185;
        if (producer)
            QVERIFY(m_h.connect(1, 0, 2, serial ? 1 : 0));
        if (serial)
            QVERIFY(m_h.write(2, BlockClassParameter, 0, usage));
        m_h.initAll();
        if (serial)
            m_h.write(2, BlockClassOutput, 0, 1);
        // The answer holds the first register, the index of the serial port and the ident. An
        // index of -1 stands for no usable port: an open input, a foreign block or a serial port
        // that is not set to slave.
        QCOMPARE(m_h.request(1, 3, {}, 0), shorts({4200, index, 17}));
        if (serial && index < 0)
            QCOMPARE(m_h.value(2, BlockClassOutput, 0), 0.0);
        m_h.setSystemWord16(374, quint16(card));
        m_h.instanceAs<PortRtuInstance>(1)->header.changed = 0;
        m_h.cycle();
        // For a slave, the cycle sets valid if the card fits. With nothing connected the layout
        // holds PORT_RTU alone, and the last comparison then reads its own output 0, which is 1.
        if (serial)
            QCOMPARE(m_h.value(2, BlockClassOutput, 0), double(validAfterCycle));
        else
            QCOMPARE(m_h.value(2 <= m_h.count() ? 2 : 1, BlockClassOutput, 0), producer ? 0.0 : 1.0);
        // Ident changes raise the settings flag, reg does not.
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 4300, BlockHarness::Tool));
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 18, BlockHarness::Tool));
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({1}));
    }

    // Requests whose length word or data are damaged: every answer stays
    // inside the data area and no block reads or writes outside it.
    void hostileRequests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lengthWord");
        QTest::addColumn<int>("expectedLength"); // DontCare: within 0..1024
        // The length word tells where the answer starts, and the answer is cut at 1024 in whole
        // registers. At 1000 there is room for 24 of 32 bytes, at 1022 for one register, at 1023
        // for none. A length word below 0 or above 1024 comes back unchanged and nothing is
        // written.
        QTest::newRow("AWRITE32 kind 4 at 1000") << 195 << 4 << 1000 << 1024;
        QTest::newRow("AWRITE32 kind 4 at 1024") << 195 << 4 << 1024 << 1024;
        QTest::newRow("AWRITE32 kind 4 at -7") << 195 << 4 << -7 << -7;
        QTest::newRow("AWRITE32 kind 4 at 5000") << 195 << 4 << 5000 << 5000;
        QTest::newRow("AWRITE16 kind 4 at 1020") << 196 << 4 << 1020 << 1024;
        QTest::newRow("AWRITE16 kind 4 at -1") << 196 << 4 << -1 << -1;
        QTest::newRow("DWRITE kind 4 at 1023") << 197 << 4 << 1023 << 1023;
        QTest::newRow("DWRITE kind 4 at 1022") << 197 << 4 << 1022 << 1024;
        QTest::newRow("AREAD32 kind 5 at 1000") << 191 << 5 << 1000 << 1024;
        QTest::newRow("AREAD16 kind 5 at 1023") << 192 << 5 << 1023 << 1023;
        QTest::newRow("DREAD kind 5 at 1024") << 193 << 5 << 1024 << 1024;
        QTest::newRow("DREAD kind 5 at -3") << 193 << 5 << -3 << -3;
        QTest::newRow("PORT_RTU kind 3 at 1020") << 186 << 3 << 1020 << 1024;
        QTest::newRow("PORT_SERIAL kind 3 at 1016") << 184 << 3 << 1016 << 1016 + 8;
        QTest::newRow("PORT_ETH kind 2 at 1020") << 181 << 2 << 1020 << DontCare;
        QTest::newRow("AREAD32 kind 1 at 1023") << 191 << 1 << 1023 << 1023;
        QTest::newRow("unknown kind 99") << 195 << 99 << 12 << 12;
    }
    void hostileRequests()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, lengthWord);
        QFETCH(int, expectedLength);
        QVERIFY(m_h.layout({type}));
        m_h.initAll();
        if (type == 195 || type == 196) {
            // Gives the block user values to send, so that kind 4 really writes an answer at the
            // place the length word names. The init values start at parameter 1 for AWRITE32 and
            // at 9 for AWRITE16.
            for (int i = 0; i < 8; ++i)
                QVERIFY(m_h.write(1, BlockClassParameter, type == 195 ? 1 + i : 9 + i, 5, BlockHarness::Tool));
        }
        QByteArray data(1024, char(0x7f)); // floats 3.39e38, shorts 32639
        int length = 0;
        m_h.request(1, kind, data, lengthWord, &length);
        if (expectedLength == DontCare)
            QVERIFY(length >= 0 && length <= 1024);
        else
            QCOMPARE(length, expectedLength);
    }

    // NaN from the master with store on is kept once, not on every request.
    void nanFromTheMasterRetainedOnce()
    {
        QVERIFY(m_h.layout({195}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1));
        m_h.initAll();
        // NaN is unequal to itself, so a plain comparison with the last value would see a change
        // on each request and retain it again and again. The other seven floats are zero, equal to
        // the init values.
        const QByteArray nan = floatBytes(std::numeric_limits<float>::quiet_NaN()) + QByteArray(28, 0);
        m_h.request(1, 4, nan, 0);
        QVERIFY(std::isnan(m_h.value(1, BlockClassOutput, 0)));
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(1));
        m_h.instanceAs<BlockInstanceHeader>(1)->changed = 0;
        m_h.request(1, 4, nan, 0);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(0));
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        // The slave types in type order among the library's 23 (the master
        // side's are checked by TestBlocksCommMaster).
        const int order[] = {181, 184, 185, 186, 191, 192, 193, 195, 196, 197};
        // The sizes follow from the parameters: AWRITE32 has a 2-byte store and eight floats, 2 +
        // 32 = 34; AWRITE16 has eight factors and eight init values besides, 64 + 2 = 66; DWRITE
        // has seventeen 2-byte values, 34. Blocks without parameters have 0.
        const int images[] = {2, 12, 12, 4, 0, 32, 0, 34, 66, 34};
        QCOMPARE(m_h.registry().records[0].typeCount, 23);
        int seen = 0;
        for (int i = 0; i < 23; ++i) {
            const BlockTypeEntry &e = m_h.registry().records[0].types[i];
            // The search moves on only when the next expected type turns up, so a missing type or
            // a wrong order leaves seen below 10. The first condition also keeps the index inside
            // the array once all are found.
            if (seen < 10 && e.typeId == order[seen]) {
                QCOMPARE(int(e.imageSize), images[seen]);
                ++seen;
            }
        }
        QCOMPARE(seen, 10);
        const BlockEnumTable *e = m_h.enumTableOf(m_h.type(181));
        QCOMPARE(int(e->starts[20]), 59);
        QCOMPARE(m_h.enumItems(m_h.type(181), 9).at(1).value, std::int16_t(16)); // CommFctWriteFloat
        QCOMPARE(m_h.enumItems(m_h.type(181), 17).at(1).value, std::int16_t(2)); // SerialStopbits
        QVERIFY(m_h.layout({181, 184, 186, 192, 195, 196, 197}));
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), 4000.0);
        const double serialDefaults[] = {0, 3, 2, 8, 0, 60};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(m_h.value(2, BlockClassParameter, i), serialDefaults[i]);
        QCOMPARE(m_h.value(3, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.value(4, BlockClassParameter, 7), 1.0);
        QCOMPARE(m_h.value(6, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.limits(2, BlockClassParameter, 5).max, 600.0);
        QCOMPARE(m_h.limits(3, BlockClassParameter, 0).max, 247.0);
        QCOMPARE(m_h.limits(5, BlockClassParameter, 1).min, -29999.0);
        QCOMPARE(m_h.limits(6, BlockClassParameter, 9).min, -32000.0);
        // The store is off in this test, so the block has no record; -1 marks that, where
        // awrite32StoreRetained sees the offset 8.
        QCOMPARE(m_h.instanceAs<Awrite32Instance>(5)->retention, -1);
        QCOMPARE(m_h.instanceAs<PortRtuInstance>(3)->portIndex, std::int16_t(-1));
    }

    void exportsExactlySix()
    {
        // Compares the complete list, so an additional exported symbol fails the test just like a
        // missing one.
        QCOMPARE(definedExports(commPath), BlockHarness::libraryExports());
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksCommText"), qPrintable(plugin.errorString()));
        // The result is a list of differences between the library's types and the texts of the
        // catalog, so an empty list is the expected outcome.
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }
};

ZEB_TEST_CLASS(TestBlocksComm)
#include "tst_blockscomm.moc"
