// BlocksComm, Modbus master side, in the block test harness.
//
// The tables walk the data blocks' transaction records as a transaction
// party does: the kind-3 answer gives the record list's offset in the
// instance, each list entry a record's offset, each record its value cell's
// offset. Where a table plays the party it writes cells before statuses and
// takes a write's cell before it clears the request. Python's struct decodes
// the records as bytes at the Part's offsets.
//
// The real peers: a libmodbus TCP server of the test's own, a transaction
// party on libmodbus's client (masterparty.h) that the harness drives as an
// extension, and mbpoll reading the server's registers and coils afterwards.

#include "blockharness.h"
#include "commmaster.h"
#include "descriptionplugin.h"
#include "masterparty.h"
#include "masterserver.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const QString commPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so");
constexpr int Ainpb = 901; // BlocksVar: a float output the test sets
constexpr int Dinpb = 902; // a byte output

// The values are the type ids the library registers, and structure() checks them against its type
// table. The enum is unscoped so a constant can go straight into layout() or a switch, but a QTest
// column declared as int needs the int(...) cast in the rows, because fetching compares the exact
// type. The order of the numbers matters too: visibility_data() tells writers from readers with
// type >= Awrite32, which holds because the read blocks sit at 201 to 203 and the writers from 205
// upwards.
enum Type {
    DeviceTcp = 182,
    DeviceRtu = 183,
    SerialC3 = 184,
    SerialC4 = 185,
    DeviceRtu2 = 187,
    DeviceTcp2 = 188,
    Aread32 = 201,
    Aread16 = 202,
    Dread = 203,
    Awrite32 = 205,
    Awrite16 = 206,
    Dwrite = 207,
    Awrite32T = 208,
    Awrite16T = 209,
    DwriteT = 210,
};

// Parameter indexes of the data blocks (in the library's order).
int codeParameter(int type, int n)
{
    // A fixed head is followed by a repeated group per value. M_AREAD32 has two head parameters,
    // then error mode, code, address, error value and init value: for n = 7 the code is 3 + 35 =
    // 38 and the group ends at 41, the last of 42 parameters. M_DREAD has four head parameters and
    // groups of init value, error value, code and address. Types other than the nine data blocks
    // give -1, which the address helper turns into 0, so the helpers are for data blocks alone.
    switch (type) {
    case Aread32: return 3 + 5 * n;
    case Aread16: return 3 + 6 * n;
    case Dread: return 6 + 4 * n;
    case Awrite32: return 2 * n;
    case Awrite16: return 3 * n;
    case Dwrite: return 3 + 2 * n;
    case Awrite32T: return 2 + 2 * n;
    case Awrite16T: return 2 + 3 * n;
    case DwriteT: return 4 + 2 * n;
    default: return -1;
    }
}
// The address follows the code directly in each of the nine layouts, so one offset serves them
// all. For M_DREAD and k = 15 this gives 6 + 60 + 1 = 67, the last of its 68 parameters.
int addressParameter(int type, int n) { return codeParameter(type, n) + 1; }
int factorParameter(int type, int n) { return codeParameter(type, n) + 2; } // M_AREAD16 and the 16-bit writers
int errModeParameter(int type, int n) { return codeParameter(type, n) - 1; } // M_AREAD32, M_AREAD16
// Here the two analog readers part: M_AREAD16 has a factor between address and error value, which
// makes its group six long and moves the error value one further. For n = 1 the error value is
// parameter 10 in M_AREAD32 and 12 in M_AREAD16. Any type but Aread32 gets the M_AREAD16 formula.
int errValueParameter(int type, int n) { return type == Aread32 ? 5 + 5 * n : 6 + 6 * n; }
int initValueParameter(int type, int n) { return type == Aread32 ? 6 + 5 * n : 7 + 6 * n; }
// M_DREAD has its store switch and M_DWRITE_2 its trigger mode at index 0, so the mode moves to 1
// there; M_DWRITE starts with it. WordCode and WordAddr follow at mode + 1 and mode + 2 in all
// three, which the word-mode tests rely on.
int modeParameter(int type) { return type == Dread || type == DwriteT ? 1 : 0; }
int bitInitParameter(int k) { return 4 + 4 * k; }  // M_DREAD
int bitErrorParameter(int k) { return 5 + 4 * k; } // M_DREAD
// Inputs: the value inputs and the slot.
int valueInput(int type, int n)
{
    // The analog writers have their control inputs in front: the slot at 0 in the plain ones,
    // trigger at 0 and slot at 1 in the triggered ones. So x1 is input 1 of M_AWRITE32 but input 2
    // of M_AWRITE32_2. The digital writers have d1 to d16 first and their control inputs behind,
    // which makes n the index itself.
    switch (type) {
    case Awrite32:
    case Awrite16: return 1 + n;
    case Awrite32T:
    case Awrite16T: return 2 + n;
    default: return n; // M_DWRITE, M_DWRITE_2: d1..d16 first
    }
}
int slotInput(int type)
{
    // The digital writers carry the slot behind their sixteen bits: at 16 in M_DWRITE, and at 17
    // in M_DWRITE_2, where the trigger takes 16. The triggered analog writers have the trigger at
    // 0 and the slot at 1. For the remaining data blocks the slot is input 0.
    switch (type) {
    case Dwrite: return 16;
    case DwriteT: return 17;
    case Awrite32T:
    case Awrite16T: return 1;
    default: return 0;
    }
}
// Meaningful for the three triggered writers alone. For another type it also returns 0, which is
// the slot input of the analog blocks or d1 of M_DWRITE.
int triggerInput(int type) { return type == DwriteT ? 16 : 0; }
int validOutput(int type) { return type == Dread ? 16 : 0; }
bool triggered(int type) { return type == Awrite32T || type == Awrite16T || type == DwriteT; }
bool digital(int type) { return type == Dread || type == Dwrite || type == DwriteT; }
int valueCount(int type) { return digital(type) ? 16 : 8; }

int be16(const QByteArray &b, int at)
{
    // Past the end the result is -100000, a number no 16-bit item can hold, so a missing item
    // cannot pass for a real one in a comparison. The bytes go through quint8 first because char
    // may be signed: without it the low byte 0xFE would spread ones over the high byte. FF FE
    // reads as -2. A negative position is not checked for.
    if (at + 2 > b.size())
        return -100000;
    return qint16(quint16(quint8(b[at])) << 8 | quint8(b[at + 1]));
}

quint32 be32(const QByteArray &b, int at)
{
    // Bytes beyond the end are left out of the shift, so a short array gives a smaller number and
    // no error: 00 00 01 2C is 300, but without its last byte it would be 1. That is why
    // listOffset() looks at the returned length before it uses the result.
    quint32 v = 0;
    for (int i = 0; i < 4 && at + i < b.size(); ++i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

QByteArray shorts(std::initializer_list<int> values)
{
    // Packs the numbers as big-endian 16-bit items, the form the blocks' request answers have.
    // Each value is cut to its low 16 bits, so negative numbers come out in two's complement: -1
    // becomes FF FF and -32000 becomes 83 00.
    QByteArray b;
    for (int v : values)
        b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
    return b;
}

QByteArray textItem(const QByteArray &text)
{
    QByteArray b = shorts({int(text.size())}) + text;
    if (text.size() % 2)
        b.append('\0');
    return b;
}

QJsonArray runPeer(const QJsonObject &request, QString *error)
{
    // Hands one JSON request to the Python script on its standard input and reads one JSON array
    // back. Closing the write channel gives the script its end of input. A timeout of 60 seconds
    // or a non-zero exit code fills the error text from standard error and returns an empty array.
    // Output that is not a JSON array also gives an empty result, but with the error text left as
    // it was, so callers check the size of the result.
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/commpeer.py")});
    peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    peer.closeWriteChannel();
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        *error = QString::fromLocal8Bit(peer.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

// One list entry as the party sees it.
struct Entry {
    // A copy made at the time of walk(), so status and request do not follow the block afterwards:
    // walk again, or use record(), to see later changes. The record and cell numbers are byte
    // offsets from the start of the instance. Width is 1 for a float in two registers, 0 for a
    // 16-bit register and 2 for a bit. The order of the fields matters, since walk() fills the
    // struct from a plain brace list.
    quint32 record = 0;
    int function = 0;
    int address = 0;
    int width = 0;
    quint32 cell = 0;
    int status = 0;
    int request = 0;
    int count = 0;
    int first = 0;
};

// "fc:address:count:first" per entry, blank-separated.
QString describe(const QVector<Entry> &entries)
{
    // The status, request and width stay out of the text, so a row can state the grouping alone.
    // "3:100:2:0 4:104:1:2" means function 3 at address 100 for two values starting with value 0,
    // then function 4 at address 104 for one value, which is value 2. An empty list gives an empty
    // string.
    QStringList parts;
    for (const Entry &e : entries)
        parts << QStringLiteral("%1:%2:%3:%4").arg(e.function).arg(e.address).arg(e.count).arg(e.first);
    return parts.join(QLatin1Char(' '));
}

using Writes = QVector<QPair<int, double>>; // parameter index, value

// Takes the test's party out of the harness before it goes away.
struct PartyGuard {
    // Declare the guard after the party. Locals are destroyed in reverse order, so the guard then
    // runs while the party still exists, also when a failed QCOMPARE leaves the test early.
    // Emptying the layout comes before removing the extension, because a party already taken out
    // would not hear that the blocks are gone.
    BlockHarness &harness;
    MasterParty &party;
    ~PartyGuard()
    {
        harness.layout({}); // clearBlocks: the party closes its links
        harness.removeExtension(&party);
    }
};

} // namespace

class TestBlocksCommMaster : public QObject
{
    Q_OBJECT

private:
    // One harness serves the whole class, with the libraries loaded once. Block layouts and system
    // words survive from one test function to the next; init() resets the retentive memory, and
    // each test that needs blocks lays out its own.
    BlockHarness m_h;

    void nvOn(bool on) { m_h.setSystemWord32(32, on ? 1 : 0); }
    // The start of an instance, from which the record, list and cell offsets count. Blocks are
    // numbered from 1 in the order of the layout() list.
    char *base(int number) { return static_cast<char *>(m_h.instance(number)); }

    // The kind-3 answer of a data block: the u32 offset of its record list.
    quint32 listOffset(int number)
    {
        // The length word goes in as 0, so a complete answer of one 32-bit offset leaves exactly
        // 4. Any other length gives 0, which walk() takes for a block without a list. The offset
        // in the answer is big-endian, unlike the list it points to.
        int length = -1;
        const QByteArray a = m_h.request(number, 3, {}, 0, &length);
        return length == 4 ? be32(a, 0) : 0;
    }

    QVector<Entry> walk(int number)
    {
        // Follows list, record and cell the way the party does. The list entries are 32-bit
        // offsets in the machine's own byte order, hence memcpy and not be32(). The loop has no
        // count: it ends at the first zero offset, so it depends on the zero the block keeps
        // behind its last entry. A list of {120, 176, 0} would give two entries.
        QVector<Entry> entries;
        const quint32 list = listOffset(number);
        if (!list)
            return entries;
        for (quint32 at = list;; at += 4) {
            quint32 offset;
            std::memcpy(&offset, base(number) + at, 4);
            if (!offset)
                break;
            const BlockTransactionRecord &r = *masterRecordAt(base(number), offset);
            entries.append({offset, r.function, r.address, r.width, r.valueOffset, masterStatus(r),
                            masterWriteRequest(r), r.valueCount, r.firstValue});
        }
        return entries;
    }

    BlockTransactionRecord &record(int number, const Entry &e) { return *masterRecordAt(base(number), e.record); }

    // The party's read: the cells first, then the status.
    void completeRead(int number, const Entry &e, int status, const QVector<double> &values = {})
    {
        // The status goes last because it is what tells the block that the cells are ready. Cells
        // are touched for status 0 alone, so a failed read leaves the earlier values in place. A
        // float cell takes 4 bytes and a register or bit cell 2. The cast through int32 takes both
        // signed and unsigned register values: -5 becomes 0xFFFB and 0xA5F0 stays as it is, while
        // a negative double cast directly to an unsigned type would be undefined.
        char *cell = static_cast<char *>(masterCellAt(base(number), e.cell));
        if (status == 0) {
            for (int i = 0; i < values.size(); ++i) {
                if (e.width == 1)
                    masterSetCellFloat(cell + 4 * i, float(values[i]));
                else
                    masterSetCell16(cell + 2 * i, std::uint16_t(std::int32_t(values[i])));
            }
        }
        masterSetStatus(record(number, e), status);
    }

    // The party's write: the cell taken, the request cleared, then the status.
    double takeWrite(int number, const Entry &e, int status)
    {
        // Cell before request is good enough here because the test and the blocks run in one
        // thread; partyInAnotherThread() has to do it the other way round. Register values come
        // back signed, so the word 0x8001 is returned as -32767 and callers compare with
        // double(qint16(0x8001)). Bits also travel in 16-bit cells. A non-zero status plays a
        // write the device refused.
        BlockTransactionRecord &r = record(number, e);
        const void *cell = masterCellAt(base(number), e.cell);
        const double value = e.width == 1 ? double(masterCellFloat(cell)) : double(qint16(masterCell16(cell)));
        masterSetWriteRequest(r, 0);
        masterSetStatus(r, status);
        return value;
    }

    // A data block with its parameters written (engineering writes) and,
    // where listed, its value inputs on AINPB/DINPB blocks behind it.
    void layoutData(int type, const Writes &writes, const QVector<int> &connectedInputs = {})
    {
        // The data block is number 1 and the source for the i-th listed input is block 2 + i. With
        // inputs {0, 2, 15} on M_DWRITE, block 4 feeds d16. Parameters and connections have to be
        // in place before initAll(), since that is when the block builds its records. The QVERIFY
        // macros return from this helper alone; the calling test goes on after a failure.
        QVector<int> types{type};
        for (int i = 0; i < connectedInputs.size(); ++i)
            types << (digital(type) ? Dinpb : Ainpb);
        QVERIFY(m_h.layout(types));
        for (const auto &w : writes)
            QVERIFY(m_h.write(1, BlockClassParameter, w.first, w.second));
        for (int i = 0; i < connectedInputs.size(); ++i)
            QVERIFY(m_h.connect(1, valueInput(type, connectedInputs[i]), 2 + i, 0));
    }

    void setInput(int type, const QVector<int> &connectedInputs, int n, double value)
    {
        // Pass the same input list as to layoutData(), because the position in it gives the source
        // block: for {0, 2, 15} and n = 15 the index is 2 and the block 4. An n that is not listed
        // gives index -1 and source 1, the data block itself, which the check stops. The new value
        // reaches the block under test with the next cycle.
        const int source = 2 + int(connectedInputs.indexOf(n));
        QVERIFY(source >= 2);
        QVERIFY(m_h.write(source, BlockClassOutput, 0, value));
        Q_UNUSED(type);
    }

    double output(int number, int index) { return m_h.value(number, BlockClassOutput, index); }
    // MaskError, the first variable of the data blocks. Bit n stands for value n, except in the
    // word mode of the digital blocks, where the single record uses bit 0.
    int mask(int number) { return int(m_h.value(number, BlockClassVariable, 0)); }

private slots:
    void initTestCase()
    {
        // BlocksComm has to be loaded first. The library tests address it by its position, with
        // checkLibrary(0), registry().records[0] and compareWithCatalog(0).
        QVERIFY2(m_h.loadLibrary(commPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksVar.so"), qPrintable(m_h.errorString()));
    }

    void init()
    {
        // Runs before each test function and each data row. The 400 bytes from offset 8 cover the
        // place where the first retentive records land, and restarting the allocation makes the
        // next layout begin there again. Without both steps a record left by an earlier test could
        // be restored as init values.
        nvOn(false);
        m_h.pokeNv(8, QByteArray(400, 0));
        m_h.restartNvAllocation();
    }

    // ---- records ----

    // Reads are grouped: same code, address step 2 (M_AREAD32) or 1
    // (M_AREAD16, M_DREAD's bits). Every record starts with status 10.
    void readGrouping_data()
    {
        // The expected text has the format of describe(). Mode is -1 for the analog blocks, which
        // have no mode parameter. Codes and addresses may be shorter than the block's value count;
        // the values left out keep code 0 and count as not configured.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode"); // M_DREAD: 0 bit, 1 word (codes[0], addresses[0] are WordCode, WordAddr)
        QTest::addColumn<QVector<int>>("codes");
        QTest::addColumn<QVector<double>>("addresses");
        QTest::addColumn<QString>("entries");
        QTest::newRow("M_AREAD32 100, 102 code 3 and 104 code 4")
            << int(Aread32) << -1 << QVector<int>{3, 3, 4} << QVector<double>{100, 102, 104} << "3:100:2:0 4:104:1:2";
        QTest::newRow("M_AREAD32 eight in a row") << int(Aread32) << -1 << QVector<int>(8, 4)
                                                  << QVector<double>{0, 2, 4, 6, 8, 10, 12, 14} << "4:0:8:0";
        QTest::newRow("M_AREAD32 step 1 is no run")
            << int(Aread32) << -1 << QVector<int>{3, 3} << QVector<double>{100, 101} << "3:100:1:0 3:101:1:1";
        QTest::newRow("M_AREAD32 descending addresses")
            << int(Aread32) << -1 << QVector<int>{3, 3} << QVector<double>{102, 100} << "3:102:1:0 3:100:1:1";
        QTest::newRow("M_AREAD32 the same address twice")
            << int(Aread32) << -1 << QVector<int>{3, 3} << QVector<double>{100, 100} << "3:100:1:0 3:100:1:1";
        // Address 102 would continue the run from 100, but the value between them has code 0. A
        // run therefore needs neighbouring values as well as neighbouring addresses, and the
        // second entry starts at value 2. This lets a party place a run's cells one after another
        // from the first value's cell.
        QTest::newRow("M_AREAD32 a code-0 value breaks the run")
            << int(Aread32) << -1 << QVector<int>{3, 0, 3} << QVector<double>{100, 102, 102} << "3:100:1:0 3:102:1:2";
        // Addresses are cut, not rounded: 100.9 gives 100 and 102.7 gives 102, which are two apart
        // and form one run. Rounded they would be 101 and 103.
        QTest::newRow("M_AREAD32 addresses cut to integers")
            << int(Aread32) << -1 << QVector<int>{3, 3} << QVector<double>{100.9, 102.7} << "3:100:2:0";
        QTest::newRow("M_AREAD32 two runs of two codes")
            << int(Aread32) << -1 << QVector<int>{3, 3, 4, 4} << QVector<double>{0, 2, 2, 4} << "3:0:2:0 4:2:2:2";
        QTest::newRow("M_AREAD32 the last value only")
            << int(Aread32) << -1 << QVector<int>{0, 0, 0, 0, 0, 0, 0, 3}
            << QVector<double>{0, 0, 0, 0, 0, 0, 0, 65535} << "3:65535:1:7";
        QTest::newRow("M_AREAD32 nothing configured: empty list")
            << int(Aread32) << -1 << QVector<int>{} << QVector<double>{} << "";
        QTest::newRow("M_AREAD16 10, 11, 12") << int(Aread16) << -1 << QVector<int>{3, 3, 3}
                                              << QVector<double>{10, 11, 12} << "3:10:3:0";
        QTest::newRow("M_AREAD16 step 2 is no run")
            << int(Aread16) << -1 << QVector<int>{4, 4} << QVector<double>{10, 12} << "4:10:1:0 4:12:1:1";
        QTest::newRow("M_AREAD16 run, gap, run") << int(Aread16) << -1 << QVector<int>{3, 3, 0, 3, 3}
                                                 << QVector<double>{1, 2, 0, 3, 4} << "3:1:2:0 3:3:2:3";
        QTest::newRow("M_AREAD16 nothing configured") << int(Aread16) << -1 << QVector<int>{} << QVector<double>{} << "";
        QVector<double> coils;
        for (int k = 0; k < 16; ++k)
            coils << 20 + k;
        QTest::newRow("M_DREAD bits: sixteen coils") << int(Dread) << 0 << QVector<int>(16, 1) << coils << "1:20:16:0";
        // Two separate reasons split these bits. Between bits 1 and 2 the addresses go on but the
        // function changes from 1 to 2; between bits 3 and 5 an unconfigured bit lies in between.
        // The last entry is bit 5 on its own, "2:5:1:5".
        QTest::newRow("M_DREAD bits: coils and inputs")
            << int(Dread) << 0 << QVector<int>{1, 1, 2, 2, 0, 2} << QVector<double>{0, 1, 2, 3, 0, 5}
            << "1:0:2:0 2:2:2:2 2:5:1:5";
        QTest::newRow("M_DREAD bits: nothing configured") << int(Dread) << 0 << QVector<int>{} << QVector<double>{} << "";
        QTest::newRow("M_DREAD word") << int(Dread) << 1 << QVector<int>{4} << QVector<double>{40} << "4:40:1:0";
        QTest::newRow("M_DREAD word without WordCode: empty list")
            << int(Dread) << 1 << QVector<int>{0} << QVector<double>{40} << "";
    }
    void readGrouping()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(QVector<int>, codes);
        QFETCH(QVector<double>, addresses);
        Writes writes;
        // Word mode fills parameters 1 to 3 of M_DREAD: mode, WordCode and WordAddr. Bit mode has
        // to be written explicitly because the mode parameter defaults to 1. The analog blocks
        // skip it.
        if (mode == 1) {
            writes << qMakePair(1, 1.0) << qMakePair(2, double(codes[0])) << qMakePair(3, addresses[0]);
        } else {
            if (mode == 0)
                writes << qMakePair(1, 0.0);
            for (int n = 0; n < codes.size(); ++n)
                writes << qMakePair(codeParameter(type, n), double(codes[n]))
                       << qMakePair(addressParameter(type, n), addresses[n]);
        }
        layoutData(type, writes);
        m_h.initAll();
        m_h.registerAll();
        // The first word of a block's registration tells the party what kind of block it is: 13
        // for the readers, 14 for the writers and 12 for the device blocks.
        QCOMPARE(be16(m_h.registration(1), 0), 13);
        const QVector<Entry> entries = walk(1);
        QTEST(describe(entries), "entries");

        // Where things lie: records from their field, consecutive, one per
        // value; cells consecutive; the list one longer than the records.
        const int count = valueCount(type);
        const int width = type == Aread32 ? 1 : type == Aread16 ? 0 : mode == 1 ? 0 : 2;
        const int cellSize = type == Aread32 ? 4 : 2;
        quint32 records = 0, list = 0, cells = 0;
        // The offsets come from the C++ structs, so the checks below compare what the block wrote
        // into its records with where its fields really lie. Any field moved in one of the three
        // instance structs is followed automatically here; the 28-byte record size is not.
        switch (type) {
        case Aread32:
            records = offsetof(MasterAread32Instance, records), list = offsetof(MasterAread32Instance, list);
            cells = offsetof(MasterAread32Instance, cells);
            break;
        case Aread16:
            records = offsetof(MasterAread16Instance, records), list = offsetof(MasterAread16Instance, list);
            cells = offsetof(MasterAread16Instance, cells);
            break;
        default:
            records = offsetof(MasterDreadInstance, records), list = offsetof(MasterDreadInstance, list);
            cells = offsetof(MasterDreadInstance, cells);
            break;
        }
        QCOMPARE(listOffset(1), list);
        QCOMPARE(records % 4, 0u);
        for (const Entry &e : entries) {
            // A record's place depends on its value number, not on its position in the list. An
            // M_AREAD32 entry that starts at value 2 lies 56 bytes behind the first record and has
            // its cell 8 bytes behind the first cell, even if it is only the second entry.
            QCOMPARE(e.record, records + quint32(28 * e.first));
            QCOMPARE(e.cell, cells + quint32(cellSize * e.first));
            QCOMPARE(e.width, width);
            QCOMPARE(e.status, 10);
            QCOMPARE(e.request, 0);
        }
        // The list's terminator, and the slot after it, are zero.
        quint32 end;
        // Two zeros are checked: the one right behind the last entry, which ends the party's walk,
        // and the last slot of the array. With every value in an entry of its own both are the
        // same slot; that is why the list has one place more than there are values.
        std::memcpy(&end, base(1) + list + 4 * quint32(entries.size()), 4);
        QCOMPARE(end, 0u);
        std::memcpy(&end, base(1) + list + 4 * quint32(count), 4);
        QCOMPARE(end, 0u);

        // Python's struct on the bytes: the records at the Part's offsets.
        QJsonArray decode;
        // The format string repeats the record byte by byte: function (4 bytes), address (2) and 2
        // of padding, width (4), cell offset (4), status (4), request, count and first value (2
        // each), 2 of padding, 28 in all. Decoding it outside C++ catches a change of layout that
        // offsets taken from the same structs would hide.
        for (int n = 0; n < count; ++n)
            decode.append(QJsonArray{"<iHxxiIihhhxx",
                                     QString::fromLatin1(QByteArray(base(1) + records + 28 * n, 28).toHex())});
        decode.append(QJsonArray{QStringLiteral("<%1I").arg(count + 1),
                                 QString::fromLatin1(QByteArray(base(1) + list, 4 * (count + 1)).toHex())});
        QString error;
        const QJsonArray d = runPeer({{"decode", decode}}, &error);
        QVERIFY2(d.size() == count + 1, qPrintable(error));
        for (int n = 0; n < count; ++n) {
            const QJsonArray r = d[n].toArray();
            QCOMPARE(r[4].toInt(), 10); // status
            QCOMPARE(r[5].toInt(), 0);  // write request
            // Stays null for a value that lies inside a run but does not start it. Such a value
            // still has a full record of its own with count 1; it is just not in the list. In a
            // run of 100 and 102 the first record has count 2 and the second count 1.
            const Entry *e = nullptr;
            for (const Entry &x : entries)
                if (x.first == n)
                    e = &x;
            const bool configured = mode == 1 ? n == 0 && codes[0] != 0 : n < codes.size() && codes[n] != 0;
            // A value without a code has function 0 and cell offset 0, yet still status 10, which
            // was checked above for every record.
            if (!configured) {
                QCOMPARE(r[0].toInt(), 0);
                QCOMPARE(r[3].toInt(), 0);
                continue;
            }
            QCOMPARE(r[0].toInt(), codes[n]);
            QCOMPARE(r[1].toInt(), int(addresses[n]));
            QCOMPARE(r[2].toInt(), width);
            QCOMPARE(quint32(r[3].toDouble()), cells + quint32(cellSize * n));
            QCOMPARE(r[6].toInt(), e ? e->count : 1);
            QCOMPARE(r[7].toInt(), n);
        }
        const QJsonArray listed = d[count].toArray();
        // The list as the script decoded it must hold the entries' record offsets in order and
        // nothing but zeros after them, so no stale offset can lie behind the terminator.
        for (int i = 0; i <= count; ++i)
            QCOMPARE(quint32(listed[i].toDouble()), i < entries.size() ? entries[i].record : 0u);

        // No party: valid stays 0.
        m_h.cycle(2);
        QCOMPARE(output(1, validOutput(type)), 0.0);
    }

    // Writes get one entry per configured, connected value; requests are
    // set at init, except in the triggered writers.
    void writeRecords_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("codes"); // word mode: codes[0] is WordCode
        QTest::addColumn<QVector<int>>("inputs"); // connected value inputs
        QTest::addColumn<QString>("entries");
        const QVector<int> eight{16, 16, 16, 16, 16, 16, 16, 16};
        // The addresses are not in the rows: writeRecords() gives value n the address 100 + 2n in
        // analog blocks and 100 + n in bit mode. Three neighbouring floats still give three
        // entries, whereas a reader would join them into one run.
        QTest::newRow("M_AWRITE32 never grouped") << int(Awrite32) << -1 << QVector<int>{16, 16, 16}
                                                  << QVector<int>{0, 1, 2} << "16:100:1:0 16:102:1:1 16:104:1:2";
        QTest::newRow("M_AWRITE32 an open input gets no record")
            << int(Awrite32) << -1 << QVector<int>{16, 16, 16} << QVector<int>{0, 2} << "16:100:1:0 16:104:1:2";
        QTest::newRow("M_AWRITE32 code 0 gets no record")
            << int(Awrite32) << -1 << QVector<int>{16, 0, 16} << QVector<int>{0, 1, 2} << "16:100:1:0 16:104:1:2";
        QTest::newRow("M_AWRITE32 nothing connected") << int(Awrite32) << -1 << eight << QVector<int>{} << "";
        QTest::newRow("M_AWRITE16 consecutive registers") << int(Awrite16) << -1 << QVector<int>{6, 6}
                                                          << QVector<int>{0, 1} << "6:100:1:0 6:102:1:1";
        QTest::newRow("M_AWRITE32_2") << int(Awrite32T) << -1 << QVector<int>{16, 0, 16} << QVector<int>{0, 1, 2}
                                      << "16:100:1:0 16:104:1:2";
        QTest::newRow("M_AWRITE16_2") << int(Awrite16T) << -1 << QVector<int>{6} << QVector<int>{0} << "6:100:1:0";
        // In word mode one connected input is enough for the single record, whichever input it is:
        // here it is d4. The record still says first value 0, since the whole word is one value.
        QTest::newRow("M_DWRITE word") << int(Dwrite) << 1 << QVector<int>{6} << QVector<int>{3} << "6:100:1:0";
        QTest::newRow("M_DWRITE word, nothing connected") << int(Dwrite) << 1 << QVector<int>{6} << QVector<int>{}
                                                          << "";
        QTest::newRow("M_DWRITE word without WordCode") << int(Dwrite) << 1 << QVector<int>{0} << QVector<int>{0}
                                                        << "";
        // Two different gaps in one row: bit 2 has a code but no connection, and bit 3 is
        // connected but has code 0. Neither gets a record, so two of the four bits remain.
        QTest::newRow("M_DWRITE bits") << int(Dwrite) << 0 << QVector<int>{5, 5, 5, 0} << QVector<int>{0, 1, 3}
                                       << "5:100:1:0 5:101:1:1";
        QTest::newRow("M_DWRITE_2 bits") << int(DwriteT) << 0 << QVector<int>{5, 5} << QVector<int>{0, 1}
                                         << "5:100:1:0 5:101:1:1";
        QTest::newRow("M_DWRITE_2 word") << int(DwriteT) << 1 << QVector<int>{6} << QVector<int>{15} << "6:100:1:0";
    }
    void writeRecords()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(QVector<int>, codes);
        QFETCH(QVector<int>, inputs);
        Writes writes;
        const bool analog32 = type == Awrite32 || type == Awrite32T;
        if (mode >= 0)
            writes << qMakePair(modeParameter(type), double(mode));
        // WordCode and WordAddr lie directly behind the mode parameter, wherever that is:
        // parameters 1 and 2 in M_DWRITE, 2 and 3 in M_DWRITE_2. The word address is 100 in every
        // row.
        if (mode == 1) {
            writes << qMakePair(modeParameter(type) + 1, double(codes[0])) << qMakePair(modeParameter(type) + 2, 100.0);
        } else {
            for (int n = 0; n < codes.size(); ++n)
                writes << qMakePair(codeParameter(type, n), double(codes[n]))
                       << qMakePair(addressParameter(type, n), 100.0 + (digital(type) ? n : 2 * n));
        }
        layoutData(type, writes, inputs);
        m_h.initAll();
        m_h.registerAll();
        QCOMPARE(be16(m_h.registration(1), 0), 14);
        const QVector<Entry> entries = walk(1);
        QTEST(describe(entries), "entries");
        for (const Entry &e : entries) {
            QCOMPARE(e.status, 10);
            // Untriggered writers ask for a write from init on, so the device gets their first
            // values without a change. Triggered writers start with no request and wait for a run
            // code.
            QCOMPARE(e.request, triggered(type) ? 0 : 1);
            QCOMPARE(e.width, analog32 ? 1 : digital(type) && mode == 0 ? 2 : 0);
        }
        // With no party to answer, the records keep status 10, and a cycle must not report the
        // block as valid, also when it has no records at all.
        m_h.cycle();
        QCOMPARE(output(1, 0), 0.0);
    }

    // ---- read cycles ----

    // Scripts: the party's answers per list entry, then a cycle; outputs,
    // MaskError and valid after the last cycle.
    void readCycles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Writes>("writes");
        // A round is one flat list of answers: entry number, status and, for status 0, as many
        // values as the entry covers. readCycles() takes that number from the entry, so nothing
        // marks the end of an answer. {0, 4, 1, 1} is entry 0 failing with 4 and entry 1 failing
        // with 1; {0, 0, 8, 1, 0, 9} is both succeeding with 8 and 9.
        QTest::addColumn<QVector<QVector<double>>>("rounds"); // per round: entry, status, values..., -1 separates
        QTest::addColumn<QVector<double>>("outputs");         // y1..y8
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("valid");
        const auto value = [](int type, int n, int code, double address) {
            return Writes{{codeParameter(type, n), double(code)}, {addressParameter(type, n), address}};
        };
        // Values 1 and 2 form one run and so share entry 0. Value 3 has no code but an error value
        // of 7, which its output shows from init on without a mask bit: unconfigured values do not
        // count as errors.
        Writes two = value(Aread32, 0, 3, 100) + value(Aread32, 1, 3, 102);
        two << qMakePair(errValueParameter(Aread32, 2), 7.0); // unconfigured, ErrValue mode
        QTest::newRow("M_AREAD32 read") << int(Aread32) << two << QVector<QVector<double>>{{0, 0, 1.5, -2.25}}
                                        << QVector<double>{1.5, -2.25, 7, 0, 0, 0, 0, 0} << 0 << 1;
        // After the good read the whole run fails with status 2. Value 1 switches to its error
        // value -1, value 2 has error mode 2 and stays at -2.25, and both set their mask bits: 1 +
        // 2 = 3.
        Writes errors = two;
        errors << qMakePair(errValueParameter(Aread32, 0), -1.0) << qMakePair(errModeParameter(Aread32, 1), 2.0);
        QTest::newRow("M_AREAD32 exception: ErrValue, freeze")
            << int(Aread32) << errors << QVector<QVector<double>>{{0, 0, 1.5, -2.25}, {0, 2}}
            << QVector<double>{-1, -2.25, 7, 0, 0, 0, 0, 0} << 3 << 0;
        // No rounds means no cycle either, so the outputs are those that init left. Value 1 shows
        // its error value 99, and value 2, which freezes, has nothing read to hold and shows its
        // init value 4.5.
        Writes neverRead = two;
        neverRead << qMakePair(errModeParameter(Aread32, 1), 2.0) << qMakePair(initValueParameter(Aread32, 1), 4.5)
                  << qMakePair(errValueParameter(Aread32, 0), 99.0);
        QTest::newRow("M_AREAD32 never read: error value, init value")
            << int(Aread32) << neverRead << QVector<QVector<double>>{} << QVector<double>{99, 4.5, 7, 0, 0, 0, 0, 0}
            << 3 << 0;
        Writes split = value(Aread32, 0, 3, 100) + value(Aread32, 1, 4, 100);
        QTest::newRow("M_AREAD32 one entry of two fails")
            << int(Aread32) << split << QVector<QVector<double>>{{0, 0, 8}, {1, 11}}
            << QVector<double>{8, 0, 0, 0, 0, 0, 0, 0} << 2 << 0;
        QTest::newRow("M_AREAD32 a failure then a success")
            << int(Aread32) << split << QVector<QVector<double>>{{0, 4, 1, 1}, {0, 0, 8, 1, 0, 9}}
            << QVector<double>{8, 9, 0, 0, 0, 0, 0, 0} << 0 << 1;
        QTest::newRow("M_AREAD32 infinities pass")
            << int(Aread32) << two << QVector<QVector<double>>{{0, 0, qInf(), -qInf()}}
            << QVector<double>{qInf(), -qInf(), 7, 0, 0, 0, 0, 0} << 0 << 1;
        // One run of three registers with three factors. The expected 12.3 is computed as 123.0f *
        // 0.1f because the block multiplies floats; the double 12.3 would not be equal. -32768 x
        // 1000 is exact in a float.
        Writes scaled = value(Aread16, 0, 3, 10) + value(Aread16, 1, 3, 11) + value(Aread16, 2, 3, 12);
        scaled << qMakePair(factorParameter(Aread16, 0), 0.1) << qMakePair(factorParameter(Aread16, 1), 2.5)
               << qMakePair(factorParameter(Aread16, 2), 1000.0);
        QTest::newRow("M_AREAD16 123 x 0.1 = 12.3, -5 x 2.5, -32768 x 1000")
            << int(Aread16) << scaled << QVector<QVector<double>>{{0, 0, 123, -5, -32768}}
            << QVector<double>{double(123.0f * 0.1f), -12.5, -32768000, 0, 0, 0, 0, 0} << 0 << 1;
        // Each of the three values reacts in its own way to one failed run. Value 1 shows its
        // default error value 0, value 2 shows -32000 unscaled, and value 3 freezes at 3 x 1000 =
        // 3000. The mask is 1 + 2 + 4 = 7.
        Writes scaledErrors = scaled;
        scaledErrors << qMakePair(errValueParameter(Aread16, 1), -32000.0)
                     << qMakePair(errModeParameter(Aread16, 2), 2.0);
        QTest::newRow("M_AREAD16 exception on the run")
            << int(Aread16) << scaledErrors << QVector<QVector<double>>{{0, 0, 1, 2, 3}, {0, 6}}
            << QVector<double>{0, -32000, 3000, 0, 0, 0, 0, 0} << 7 << 0;
    }
    void readCycles()
    {
        QFETCH(int, type);
        QFETCH(Writes, writes);
        QFETCH(QVector<QVector<double>>, rounds);
        QFETCH(QVector<double>, outputs);
        layoutData(type, writes);
        m_h.initAll();
        m_h.registerAll();
        const QVector<Entry> entries = walk(1);
        // Before any transaction every configured value counts as failed.
        int configured = 0;
        for (const Entry &e : entries)
            for (int k = 0; k < e.count; ++k)
                configured |= 1 << (e.first + k);
        QCOMPARE(mask(1), configured);
        for (const QVector<double> &round : rounds) {
            // The index moves inside the body: past entry number and status first, then over the
            // values while the status is 0 and the entry still wants some. A failed answer takes
            // two numbers of the list, a good one two plus the entry's count. The cycle comes
            // after all answers of the round, so the block sees them together.
            for (int i = 0; i < round.size();) {
                const int entry = int(round[i]);
                const int status = int(round[i + 1]);
                QVector<double> values;
                for (i += 2; status == 0 && values.size() < entries[entry].count; ++i)
                    values << round[i];
                completeRead(1, entries[entry], status, values);
            }
            m_h.cycle();
        }
        for (int n = 0; n < 8; ++n)
            QCOMPARE(output(1, 1 + n), outputs[n]);
        QTEST(mask(1), "mask");
        // The party sets the status of the run's first record alone. The cycle has to copy it to
        // the other records the run covers, 28 bytes apart, and this compares each of them with
        // the first.
        QTEST(int(output(1, 0)), "valid");
        // Every record a run covers carries its entry's status.
        for (const Entry &e : entries)
            for (int k = 1; k < e.count; ++k)
                QCOMPARE(masterStatus(*masterRecordAt(base(1), e.record + 28 * quint32(k))), masterStatus(record(1, e)));
    }

    // M_DREAD: word and bit modes, error values 0, 1, 2.
    void dreadCycles_data()
    {
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<QVector<QVector<int>>>("rounds"); // entry, status, cells...
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("valid");
        Writes word{{1, 1}, {2, 3}, {3, 40}};
        QTest::newRow("word read") << word << QVector<QVector<int>>{{0, 0, 0xA5F0}} << 0xA5F0 << 0 << 1;
        // Bit 0 has error value 1 (ON), bits 4 and 5 have 2 (freeze), the others 0 (OFF). After
        // 0x0030 was read and the next read failed, bits 4 and 5 hold and bit 0 goes on: 0x0031.
        // Without any read the frozen bits keep their init value 0 and 0x0001 is left. The mask is
        // 1 because the word has one record.
        Writes wordErrors = word;
        wordErrors << qMakePair(bitErrorParameter(0), 1.0) << qMakePair(bitErrorParameter(4), 2.0)
                   << qMakePair(bitErrorParameter(5), 2.0);
        QTest::newRow("word fails: every bit's error value")
            << wordErrors << QVector<QVector<int>>{{0, 0, 0x0030}, {0, 2}} << 0x0031 << 1 << 0;
        QTest::newRow("word never read") << wordErrors << QVector<QVector<int>>{} << 0x0001 << 1 << 0;
        // WordCode 0 leaves the block without a record, so nothing can fail and the mask is 0. The
        // bits still take their error values, here bit 15 alone, which gives 0x8000, and valid
        // stays 0.
        Writes noWord{{1, 1}, {2, 0}};
        noWord << qMakePair(bitErrorParameter(15), 1.0);
        QTest::newRow("word mode without a record: mask 0") << noWord << QVector<QVector<int>>{} << 0x8000 << 0 << 0;
        // Three coils at addresses 0, 1 and 2 form one run. Any non-zero cell counts as ON, so the
        // cells 1, 0, 7 set bits 0 and 2; together with the unconfigured bit 7, which is ON
        // through its error value, that makes 0x0085.
        Writes bits{{1, 0}};
        for (int k = 0; k < 3; ++k)
            bits << qMakePair(6 + 4 * k, 1.0) << qMakePair(7 + 4 * k, double(k));
        bits << qMakePair(bitErrorParameter(7), 1.0); // unconfigured bit 8: its error value applies
        QTest::newRow("bits read") << bits << QVector<QVector<int>>{{0, 0, 1, 0, 7}} << 0x0085 << 0 << 1;
        // Bit 0 freezes, bit 1 goes ON and bit 2 goes OFF when the run fails. From 1, 0, 1 this
        // leaves bits 0 and 1, and with bit 7 the state is 0x0083. All three configured bits are
        // in the mask: 7.
        Writes bitErrors = bits;
        bitErrors << qMakePair(bitErrorParameter(0), 2.0) << qMakePair(bitErrorParameter(1), 1.0);
        QTest::newRow("bits fail: freeze, ON, OFF")
            << bitErrors << QVector<QVector<int>>{{0, 0, 1, 0, 1}, {0, 3}} << 0x0083 << 7 << 0;
        // Init values show through freeze alone. Bit 0 is configured but unread, bit 9 has no
        // code; both have init value 1 and error value 2, so both come out ON: 0x0001 + 0x0200 +
        // 0x0080 for bit 7 = 0x0281.
        Writes inits = bits;
        inits << qMakePair(bitInitParameter(0), 1.0) << qMakePair(bitErrorParameter(0), 2.0)
              << qMakePair(bitInitParameter(9), 1.0) << qMakePair(bitErrorParameter(9), 2.0);
        QTest::newRow("bits never read: init values kept by freeze")
            << inits << QVector<QVector<int>>{} << 0x0281 << 7 << 0;
    }
    void dreadCycles()
    {
        QFETCH(Writes, writes);
        QFETCH(QVector<QVector<int>>, rounds);
        QFETCH(int, state);
        layoutData(Dread, writes);
        m_h.initAll();
        m_h.registerAll();
        const QVector<Entry> entries = walk(1);
        for (const QVector<int> &round : rounds) {
            QVector<double> cells;
            for (int i = 2; i < round.size(); ++i)
                cells << round[i];
            completeRead(1, entries[round[0]], round[1], cells);
            m_h.cycle();
        }
        // The sixteen outputs are gathered into one word and compared with the expected state,
        // then the block's own state word is compared with the same number. A block that updates
        // one without the other fails here.
        int z = 0;
        for (int k = 0; k < 16; ++k)
            if (output(1, k) != 0)
                z |= 1 << k;
        QCOMPARE(z, state);
        QCOMPARE(int(m_h.instanceAs<MasterDreadInstance>(1)->state), state);
        QTEST(mask(1), "mask");
        QTEST(int(output(1, 16)), "valid");
    }

    // ---- write cycles ----

    // M_AWRITE16 rounds, M_AWRITE16_2 truncates; both refuse products that
    // are not strictly between -32000 and 32000.
    void scaledWrites_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("cell"); // -100000: out of range, the cell keeps 0
        // The same number stands for "refused" in the cell column. No 16-bit cell can hold it, so
        // it cannot be mistaken for a value that was sent.
        const int out = -100000;
        QTest::newRow("M_AWRITE16 3200.0 x 10 = 32000") << int(Awrite16) << 3200.0 << 10.0 << out;
        QTest::newRow("M_AWRITE16 -3200.0 x 10") << int(Awrite16) << -3200.0 << 10.0 << out;
        // The limit applies to the product before rounding: 3199.99 x 10 is about 31999.9, lies
        // below 32000 and is then rounded up to 32000. The same cell value is refused when the
        // product is exactly 32000, as in the first row.
        QTest::newRow("M_AWRITE16 3199.99 x 10") << int(Awrite16) << 3199.99 << 10.0 << 32000;
        QTest::newRow("M_AWRITE16 2.5 rounds to 3") << int(Awrite16) << 2.5 << 1.0 << 3;
        // Halves are rounded away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. The
        // truncating block gives 2 and -2 for the same inputs.
        QTest::newRow("M_AWRITE16 -2.5 rounds to -3") << int(Awrite16) << -2.5 << 1.0 << -3;
        QTest::newRow("M_AWRITE16 2.4999") << int(Awrite16) << 2.4999 << 1.0 << 2;
        QTest::newRow("M_AWRITE16 1.25 x 2") << int(Awrite16) << 1.25 << 2.0 << 3;
        QTest::newRow("M_AWRITE16 -31999.5") << int(Awrite16) << -31999.5 << 1.0 << -32000;
        QTest::newRow("M_AWRITE16 NaN") << int(Awrite16) << double(NAN) << 1.0 << out;
        QTest::newRow("M_AWRITE16 infinity") << int(Awrite16) << qInf() << 1.0 << out;
        QTest::newRow("M_AWRITE16_2 2.5 truncates to 2") << int(Awrite16T) << 2.5 << 1.0 << 2;
        QTest::newRow("M_AWRITE16_2 -2.5 truncates to -2") << int(Awrite16T) << -2.5 << 1.0 << -2;
        QTest::newRow("M_AWRITE16_2 31999.9") << int(Awrite16T) << 31999.9 << 1.0 << 31999;
        QTest::newRow("M_AWRITE16_2 -0.9") << int(Awrite16T) << -0.9 << 1.0 << 0;
        QTest::newRow("M_AWRITE16_2 3200.0 x 10") << int(Awrite16T) << 3200.0 << 10.0 << out;
    }
    void scaledWrites()
    {
        QFETCH(int, type);
        QFETCH(double, x);
        QFETCH(double, factor);
        QFETCH(int, cell);
        layoutData(type,
                   {{codeParameter(type, 0), 6}, {addressParameter(type, 0), 7}, {factorParameter(type, 0), factor}},
                   {0});
        // The input is set before init, because an untriggered writer takes up its first value and
        // its request without waiting for a change. The triggered writer needs run code 2 as well,
        // and its trigger input is left open, so the trigger mode cannot hold the write back.
        setInput(type, {0}, 0, x);
        m_h.initAll();
        m_h.registerAll();
        if (triggered(type)) // run code 2 with an open trigger: send everything once
            m_h.request(1, 4, shorts({2}), 0);
        m_h.cycle();
        const QVector<Entry> entries = walk(1);
        QCOMPARE(entries.size(), 1);
        const qint16 sent = qint16(masterCell16(masterCellAt(base(1), entries[0].cell)));
        // Out of range, nothing new is sent; the entry never succeeded, so
        // its request stands (untriggered: set at init; triggered: mode 2).
        QCOMPARE(entries[0].request, 1);
        QCOMPARE(int(sent), cell == -100000 ? 0 : cell);
        // The party answers with success even where the value was refused. Valid then still has to
        // be 0 for an out-of-range value, so the output depends on the range check as well as on
        // the record's status.
        takeWrite(1, entries[0], 0);
        m_h.cycle();
        QCOMPARE(output(1, 0), cell == -100000 ? 0.0 : 1.0);
    }

    // Untriggered writers: a change beyond 0.00001 (or any change of a
    // 16-bit value or bit) is sent; a failed write is asked for again.
    void writeCycles()
    {
        // M_AWRITE32: the threshold.
        layoutData(Awrite32, {{0, 16}, {1, 100}, {2, 16}, {3, 102}}, {0, 1});
        setInput(Awrite32, {0, 1}, 0, 1.0);
        m_h.initAll();
        m_h.registerAll();
        QVector<Entry> e = walk(1);
        // Both values are requested since init, input 2 with the 0 it still has. Once both are
        // taken with status 0, the next cycle reports valid 1.
        m_h.cycle();
        QCOMPARE(takeWrite(1, e[0], 0), 1.0);
        QCOMPARE(takeWrite(1, e[1], 0), 0.0); // requested at init with its first value
        m_h.cycle();
        QCOMPARE(output(1, 0), 1.0);
        // 1.000005 is 0.000005 away from the value sent, within the threshold of 0.00001, so no
        // request appears. The following 1.00002 is beyond it and is asked for, while the second
        // value, which did not change, stays quiet.
        setInput(Awrite32, {0, 1}, 0, 1.000005);
        m_h.cycle();
        e = walk(1);
        QCOMPARE(e[0].request, 0);
        setInput(Awrite32, {0, 1}, 0, 1.00002);
        m_h.cycle();
        e = walk(1);
        QCOMPARE(e[0].request, 1);
        QCOMPARE(e[1].request, 0);
        // The party fails: asked for again every cycle, valid 0, mask bit.
        QCOMPARE(takeWrite(1, e[0], 4), double(1.00002f));
        m_h.cycle();
        e = walk(1);
        QCOMPARE(e[0].request, 1);
        QCOMPARE(output(1, 0), 0.0);
        QCOMPARE(mask(1), 1);
        takeWrite(1, e[0], 0);
        m_h.cycle();
        QCOMPARE(walk(1)[0].request, 0);
        QCOMPARE(mask(1), 0);
        QCOMPARE(output(1, 0), 1.0);

        // M_DWRITE word: the connected inputs' word; mask 1 when it fails.
        layoutData(Dwrite, {{0, 1}, {1, 6}, {2, 300}}, {0, 2, 15});
        // Sets d1 and d16 while d3 stays 0, so the word is 0x0001 + 0x8000 = 0x8001. takeWrite()
        // returns it signed, as -32767. When d3 follows, the word becomes 0x8005 while the failed
        // request is still standing; the party then takes the new word, not the old one.
        setInput(Dwrite, {0, 2, 15}, 0, 1);
        setInput(Dwrite, {0, 2, 15}, 15, 1);
        m_h.initAll();
        m_h.registerAll();
        m_h.cycle();
        e = walk(1);
        QCOMPARE(describe(e), QStringLiteral("6:300:1:0"));
        QCOMPARE(takeWrite(1, e[0], 2), double(qint16(0x8001)));
        m_h.cycle();
        QCOMPARE(mask(1), 1);
        QCOMPARE(walk(1)[0].request, 1);
        setInput(Dwrite, {0, 2, 15}, 2, 1);
        m_h.cycle();
        QCOMPARE(takeWrite(1, walk(1)[0], 0), double(qint16(0x8005)));
        m_h.cycle();
        QCOMPARE(mask(1), 0);
        QCOMPARE(output(1, 0), 1.0);

        // M_DWRITE bits: each connected bit on its own.
        layoutData(Dwrite, {{0, 0}, {3, 5}, {4, 10}, {5, 5}, {6, 11}}, {0, 1});
        m_h.initAll();
        m_h.registerAll();
        m_h.cycle();
        e = walk(1);
        QCOMPARE(takeWrite(1, e[0], 0), 0.0);
        QCOMPARE(takeWrite(1, e[1], 0), 0.0);
        setInput(Dwrite, {0, 1}, 1, 1);
        m_h.cycle();
        e = walk(1);
        QCOMPARE(e[0].request, 0);
        QCOMPARE(e[1].request, 1);
        QCOMPARE(takeWrite(1, e[1], 0), 1.0);
    }

    // Triggered writers, step by step: trigger input, run code (kind 4),
    // input value, the party's answer; the request, the cell and the mode
    // after each cycle.
    void triggeredWriters_data()
    {
        QTest::addColumn<int>("triggerMode"); // -1: trigger open
        // per step: trigger, run code (-1 none sent), x, party status (-1: does not serve),
        // expected request, expected cell, expected mode
        QTest::addColumn<QVector<QVector<double>>>("steps");
        using S = QVector<QVector<double>>;
        // Steps are checked after the cycle and before the party serves, so a step's party status
        // shows its effect in the next step. In this row no run code, or run code 0, leaves the
        // block in mode 0: the input changes from 5 to 6 and neither request nor cell follows.
        QTest::newRow("run code 0: nothing is sent") << 1 << S{{1, -1, 5, 0, 0, 0, 0}, {1, 0, 6, 0, 0, 0, 0}};
        // Run code 2 puts the block into mode 2 and forces the first write of 5. Once served, the
        // same 5 is not sent again, but 6 is. Giving run code 2 again in step 4 changes nothing,
        // because the block is in mode 2 already.
        QTest::newRow("StaticHigh set, run code 2: forced, then changes only")
            << 1
            << S{{1, 2, 5, 0, 1, 5, 2}, {1, -1, 5, 0, 0, 5, 2}, {1, -1, 6, 0, 1, 6, 2}, {1, 2, 6, 0, 0, 6, 2}};
        // The party leaves the first request standing. When the trigger drops, the mode becomes 1
        // and the request is withdrawn, while the cell keeps 5 although x moves on to 7. The
        // trigger's return brings mode 2 back and sends 7.
        QTest::newRow("StaticHigh clear: 1 clears, nothing sent")
            << 1 << S{{1, 2, 5, -1, 1, 5, 2}, {0, -1, 6, 0, 0, 5, 1}, {0, -1, 7, 0, 0, 5, 1}, {1, -1, 7, 0, 1, 7, 2}};
        QTest::newRow("StaticLow follows the clear input") << 0 << S{{0, 2, 5, 0, 1, 5, 2}, {1, -1, 6, 0, 0, 5, 1}};
        // Run code 3 sends once and falls back to mode 0 in the same cycle, whatever the trigger
        // input says: here it is 0 under StaticHigh. The change to 6 is ignored until run code 3
        // comes a second time.
        QTest::newRow("run code 3: once, then mode 0")
            << 1 << S{{0, 3, 5, 0, 1, 5, 0}, {0, -1, 6, 0, 0, 5, 0}, {0, 0, 6, 0, 0, 5, 0}, {0, 3, 6, 0, 1, 6, 0}};
        // Run code 2 alone does nothing while the input is 0. The step from 0 to 1 sends one
        // write; an input that stays at 1 does not follow x to 6, and the next edge sends that 6.
        // The mode is 0 after each step because every edge is a shot of its own.
        QTest::newRow("RisingEdge through run code 2: once per edge")
            << 2
            << S{{0, 2, 5, 0, 0, 0, 0}, {1, -1, 5, 0, 1, 5, 0}, {1, -1, 6, 0, 0, 5, 0}, {0, -1, 6, 0, 0, 5, 0},
                 {1, -1, 6, 0, 1, 6, 0}};
        QTest::newRow("FallingEdge through run code 2")
            << 3 << S{{1, 2, 5, 0, 0, 0, 0}, {0, -1, 5, 0, 1, 5, 0}, {0, -1, 7, 0, 0, 5, 0}};
        QTest::newRow("open trigger with run code 2: always") << -1
                                                              << S{{0, 2, 5, 0, 1, 5, 2}, {0, -1, 8, 0, 1, 8, 2}};
        // Run code 1 withdraws a request the party has not served and leaves the cell at 5. The
        // later run code 2 forces a write again, now with the value 6.
        QTest::newRow("run code 1 clears a pending request")
            << 1 << S{{1, 2, 5, -1, 1, 5, 2}, {1, 1, 6, 0, 0, 5, 1}, {1, 2, 6, 0, 1, 6, 2}};
        // The two rows differ in what follows a write that failed with status 9. In mode 2 the
        // request returns with the same value until it succeeds; after a one-shot the mode is 0
        // and the failure is final.
        QTest::newRow("mode 2: a failed write is asked for again")
            << 1 << S{{1, 2, 5, 9, 1, 5, 2}, {1, -1, 5, 0, 1, 5, 2}, {1, -1, 5, 0, 0, 5, 2}};
        QTest::newRow("one shot: a failed write is not asked for again")
            << 1 << S{{1, 3, 5, 9, 1, 5, 0}, {1, -1, 5, 0, 0, 5, 0}};
    }
    void triggeredWriters()
    {
        QFETCH(int, triggerMode);
        QFETCH(QVector<QVector<double>>, steps);
        // 1 M_AWRITE32_2, 2 AINPB on x1, 3 DINPB on trigger
        QVERIFY(m_h.layout({Awrite32T, Ainpb, Dinpb}));
        // Trigger mode -1 in a row means an unconnected trigger input, and the parameter then gets
        // 0. The DINPB block is laid out in any case, so the step loop can write to it without
        // asking whether it is connected.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, std::max(triggerMode, 0)));
        QVERIFY(m_h.write(1, BlockClassParameter, codeParameter(Awrite32T, 0), 16));
        QVERIFY(m_h.connect(1, valueInput(Awrite32T, 0), 2, 0));
        if (triggerMode >= 0)
            QVERIFY(m_h.connect(1, triggerInput(Awrite32T), 3, 0));
        m_h.initAll();
        m_h.registerAll();
        // value(0) gives a default entry if the list is empty, so a missing record does not index
        // out of range here. The last trigger input starts at 255, which is neither of the levels
        // 0 and 1 used in the steps, so no level has been remembered yet.
        const Entry entry = walk(1).value(0);
        QCOMPARE(entry.request, 0);
        QCOMPARE(m_h.instanceAs<MasterAwrite32TrigInstance>(1)->trig.lastInput, std::int16_t(255));
        int i = 0;
        for (const QVector<double> &s : steps) {
            m_h.write(3, BlockClassOutput, 0, s[0]);
            // The run code goes in before the input value and the cycle, as a party would have
            // left it since its last round. Kind 4 has no answer, so the length word 7 has to come
            // back unchanged.
            if (s[1] >= 0) {
                int length = -1;
                m_h.request(1, 4, shorts({int(s[1])}), 7, &length);
                QCOMPARE(length, 7); // untouched
            }
            m_h.write(2, BlockClassOutput, 0, s[2]);
            m_h.cycle();
            const QByteArray where = QByteArray("step ") + QByteArray::number(i++);
            QVERIFY2(masterWriteRequest(record(1, entry)) == int(s[4]), where.constData());
            QVERIFY2(masterCellFloat(masterCellAt(base(1), entry.cell)) == float(s[5]), where.constData());
            QVERIFY2(m_h.instanceAs<MasterAwrite32TrigInstance>(1)->trig.mode == int(s[6]), where.constData());
            // Serving comes last and depends on a standing request, so a row may give status 0 in
            // steps where nothing is asked for without changing the record.
            if (s[3] >= 0 && masterWriteRequest(record(1, entry)) == 1)
                takeWrite(1, entry, int(s[3]));
        }
    }

    // M_DWRITE_2 takes the same send code: a rising edge sends its bits once.
    void triggeredDigital()
    {
        // 1 M_DWRITE_2 (bits 0 and 1 on coils 4, 5), 2 DINPB d1, 3 DINPB trigger
        QVERIFY(m_h.layout({DwriteT, Dinpb, Dinpb}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 2)); // RisingEdge
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 0)); // bit mode
        // Parameters 4 and 5 are code and address of the first bit: function 5 on coil 4. No other
        // bit has a code, so the block has a single record, as the description below shows.
        QVERIFY(m_h.write(1, BlockClassParameter, 4, 5));
        QVERIFY(m_h.write(1, BlockClassParameter, 5, 4));
        QVERIFY(m_h.connect(1, 0, 2, 0));
        QVERIFY(m_h.connect(1, 16, 3, 0));
        m_h.initAll();
        m_h.registerAll();
        const QVector<Entry> e = walk(1);
        QCOMPARE(describe(e), QStringLiteral("5:4:1:0"));
        m_h.request(1, 4, shorts({2}), 0);
        m_h.write(2, BlockClassOutput, 0, 1);
        m_h.cycle();
        QCOMPARE(masterWriteRequest(record(1, e[0])), std::int16_t(0)); // no edge yet
        m_h.write(3, BlockClassOutput, 0, 1);
        m_h.cycle();
        QCOMPARE(takeWrite(1, e[0], 0), 1.0);
        m_h.cycle();
        QCOMPARE(output(1, 0), 1.0);
        // The input changes while the trigger stays at 1. Since the edge has been used up, the
        // change must not be sent.
        m_h.write(2, BlockClassOutput, 0, 0);
        m_h.cycle();
        QCOMPARE(masterWriteRequest(record(1, e[0])), std::int16_t(0)); // mode 0 after the shot
    }

    // ---- device blocks ----

    void deviceAnswers()
    {
        // 1 M_DEVICE_TCP, 2 M_DEVICE_TCP_2, 3 M_DEVICE_RTU, 4 M_DEVICE_RTU_2, 5 PORT_SERIAL_X_C4
        QVERIFY(m_h.layout({DeviceTcp, DeviceTcp2, DeviceRtu, DeviceRtu2, SerialC4}));
        QVERIFY(m_h.write(5, BlockClassParameter, 0, 1)); // Mod_Master
        // On M_DEVICE_RTU_2 the trigger is input 0 and the port input 1. Block 3, the plain RTU
        // device, is left without a port, which gives the -1 in its answer below; block 4 gets
        // index 1 from the X_C4 port.
        QVERIFY(m_h.connect(4, 1, 5, 1));
        QVERIFY(m_h.write(2, BlockClassParameter, 0, 3));
        QVERIFY(m_h.write(3, BlockClassParameter, 1, 247));
        m_h.initAll();
        m_h.registerAll();
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(m_h.registration(i), shorts({12}));
            QCOMPARE(output(i, 1), double(i)); // slot
            QCOMPARE(output(i, 0), 0.0);
        }
        // The answer starts with 0 for TCP or 1 for RTU. After it come the address text or the
        // port index, and then the parameters in their order. TCP_2 gives the same bytes as TCP,
        // even though its trigger mode was set to 3.
        const QByteArray tcp = shorts({0}) + textItem("127.0.0.1") + shorts({502, 0, 1, 1000, 1000, 10, -32000});
        QCOMPARE(m_h.request(1, 3, {}, 0), tcp);
        QCOMPARE(m_h.request(2, 3, {}, 0), tcp); // the trigger mode goes out through kind 5
        QCOMPARE(m_h.request(3, 3, {}, 0), shorts({1, -1, 0, 247, 1000, 1000, 10, -32000}));
        QCOMPARE(m_h.request(4, 3, {}, 0), shorts({1, 1, 0, 1, 1000, 1000, 10, -32000, 1}));
        // Kind 4: the first item's low byte, from the start; the length stays.
        int length = -1;
        // Only the low byte of the item counts: 0x0301 sets output 0 to 1, and 0x0100 sets it to 0
        // although the word is not zero. The length words 40 and -3 come back as sent, because the
        // data is read from the start of the buffer whatever they say.
        m_h.request(1, 4, shorts({0x0301}), 40, &length);
        QCOMPARE(length, 40);
        QCOMPARE(output(1, 0), 1.0);
        m_h.request(1, 4, shorts({0x0100}), -3, &length);
        QCOMPARE(length, -3);
        QCOMPARE(output(1, 0), 0.0);
        m_h.request(3, 4, shorts({1}), 0);
        QCOMPARE(output(3, 0), 1.0);
        // Kind 5: settings flag and trigger code; every starred parameter raises the flag.
        QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0, 2}));
        // Writing a parameter's own value back as a tool is enough to raise the settings flag; no
        // change is needed. The answer to kind 5 also clears it, which is why the second request
        // of each pair reads 0. Parameter 0 is the address text and has to go through setString().
        for (int p = 0; p < 7; ++p) {
            if (p == 0)
                QCOMPARE(m_h.setString(1, 0, "10.0.0.2"), 0);
            else
                QVERIFY(m_h.write(1, BlockClassParameter, p, m_h.value(1, BlockClassParameter, p), BlockHarness::Tool));
            QCOMPARE(m_h.request(1, 5, {}, 0), shorts({1, 2}));
            QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0, 2}));
        }
        for (int p = 0; p < 4; ++p) {
            QVERIFY(m_h.write(3, BlockClassParameter, p, m_h.value(3, BlockClassParameter, p), BlockHarness::Tool));
            QCOMPARE(m_h.request(3, 5, {}, 0), shorts({1, 2}));
        }
        QVERIFY(m_h.write(4, BlockClassParameter, 0, 2, BlockHarness::Tool)); // TriggerMode: no flag
        QCOMPARE(be16(m_h.request(4, 5, {}, 0), 0), 0);
        // TCP_2 has the TCP parameters shifted by one behind its trigger mode, so index 1 + 2 is
        // what index 2 is in M_DEVICE_TCP. The trigger mode itself raises no flag, as the lines
        // above show for RTU_2.
        QVERIFY(m_h.write(2, BlockClassParameter, 1 + 2, 1, BlockHarness::Tool)); // ByteOrder of TCP_2
        QCOMPARE(be16(m_h.request(2, 5, {}, 0), 0), 1);
        // Skips the leading type word and takes 10 bytes: the count, and the 8 characters of the
        // new address, which needs no padding.
        QCOMPARE(m_h.request(1, 3, {}, 0).mid(2, 10), textItem("10.0.0.2"));
        // Cycles do nothing.
        m_h.cycle(3);
        QCOMPARE(output(1, 0), 0.0);
        QCOMPARE(output(3, 0), 1.0);
    }

    // The RTU port index through the producer of `port`.
    void rtuPortIndex_data()
    {
        QTest::addColumn<int>("producer"); // 0: open
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("index");
        // The index says which serial port the device uses: 0 for X_C3 and 1 for X_C4, provided
        // the port's usage is 1. Any other usage, an open input or a producer of another type
        // gives -1. The last row makes sure that the producer's type is checked, not just its
        // first word.
        QTest::newRow("X_C3, Mod_Master") << int(SerialC3) << 1 << 0;
        QTest::newRow("X_C4, Mod_Master") << int(SerialC4) << 1 << 1;
        QTest::newRow("X_C3, Mod_Slave") << int(SerialC3) << 2 << -1;
        QTest::newRow("X_C4, unused") << int(SerialC4) << 0 << -1;
        QTest::newRow("X_C4, PARVO_RTU") << int(SerialC4) << 3 << -1;
        QTest::newRow("open") << 0 << 0 << -1;
        QTest::newRow("another type's output, first parameter 1") << int(Ainpb) << 1 << -1;
    }
    void rtuPortIndex()
    {
        QFETCH(int, producer);
        QFETCH(int, usage);
        QFETCH(int, index);
        for (int type : {int(DeviceRtu), int(DeviceRtu2)}) {
            QVERIFY(m_h.layout(producer ? QVector<int>{type, producer} : QVector<int>{type}));
            if (producer == Ainpb) { // no parameters: the first word of its memory is set instead
                const std::int16_t one = std::int16_t(usage);
                std::memcpy(base(2) + 16, &one, 2);
            } else if (producer) {
                QVERIFY(m_h.write(2, BlockClassParameter, 0, usage));
            }
            // The port is input 0 of M_DEVICE_RTU but input 1 of M_DEVICE_RTU_2, whose trigger
            // comes first. The serial blocks are connected from output 1, the AINPB from its one
            // output.
            if (producer)
                QVERIFY(m_h.connect(1, type == DeviceRtu ? 0 : 1, 2, producer == Ainpb ? 0 : 1));
            m_h.initAll();
            QCOMPARE(be16(m_h.request(1, 3, {}, 0), 2), index);
        }
    }

    // Kind 5 of the triggered devices: the code from the trigger input.
    void deviceTriggerCodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("triggerMode");
        QTest::addColumn<QVector<int>>("inputs"); // before each kind 5; empty: open
        QTest::addColumn<QVector<int>>("codes");
        // Each input value is followed by one kind-5 request. For 0, 1, 1, 1, 0, 1 the code 3
        // appears at the two steps from 0 to 1 and is 0 elsewhere, so a party that asks once per
        // round is told of each edge once.
        QTest::newRow("M_DEVICE_RTU_2 RisingEdge: 3 once")
            << int(DeviceRtu2) << 2 << QVector<int>{0, 1, 1, 1, 0, 1} << QVector<int>{0, 3, 0, 0, 0, 3};
        // An input that is 1 at the very first request counts as an edge and gives 3, so the
        // device sends once after a start with the trigger set.
        QTest::newRow("M_DEVICE_RTU_2 RisingEdge, set from the start")
            << int(DeviceRtu2) << 2 << QVector<int>{1, 1} << QVector<int>{3, 0};
        QTest::newRow("M_DEVICE_RTU_2 FallingEdge")
            << int(DeviceRtu2) << 3 << QVector<int>{1, 0, 0, 1, 0} << QVector<int>{0, 3, 0, 0, 3};
        // The static modes answer by level with no memory: 2 while the trigger is in its active
        // state and 1 otherwise. These are the same numbers the triggered writers take as run
        // codes.
        QTest::newRow("M_DEVICE_RTU_2 StaticHigh") << int(DeviceRtu2) << 1 << QVector<int>{0, 1, 1, 0}
                                                   << QVector<int>{1, 2, 2, 1};
        QTest::newRow("M_DEVICE_RTU_2 StaticLow") << int(DeviceRtu2) << 0 << QVector<int>{0, 1} << QVector<int>{2, 1};
        QTest::newRow("M_DEVICE_RTU_2 open trigger") << int(DeviceRtu2) << 2 << QVector<int>{} << QVector<int>{2, 2};
        QTest::newRow("M_DEVICE_TCP_2 RisingEdge") << int(DeviceTcp2) << 2 << QVector<int>{0, 1, 0, 1}
                                                   << QVector<int>{0, 3, 0, 3};
        QTest::newRow("M_DEVICE_TCP always 2") << int(DeviceTcp) << 0 << QVector<int>{0, 1} << QVector<int>{2, 2};
        QTest::newRow("M_DEVICE_RTU always 2") << int(DeviceRtu) << 0 << QVector<int>{1, 0} << QVector<int>{2, 2};
    }
    void deviceTriggerCodes()
    {
        QFETCH(int, type);
        QFETCH(int, triggerMode);
        QFETCH(QVector<int>, inputs);
        QFETCH(QVector<int>, codes);
        const bool trig = type == DeviceRtu2 || type == DeviceTcp2;
        QVERIFY(m_h.layout({type, Dinpb}));
        if (trig) {
            QVERIFY(m_h.write(1, BlockClassParameter, 0, triggerMode));
            if (!inputs.isEmpty())
                QVERIFY(m_h.connect(1, 0, 2, 0));
        }
        m_h.initAll();
        for (int i = 0; i < codes.size(); ++i) {
            m_h.write(2, BlockClassOutput, 0, inputs.value(i));
            // A cycle runs between setting the input and asking. If cycles remembered the input,
            // the edge would be used up before the request and the code 3 could not appear.
            // Value(i) gives 0 where the row has no inputs, which has no effect on an unconnected
            // trigger.
            m_h.cycle(); // cycles neither read nor remember the input
            QCOMPARE(m_h.request(1, 5, {}, 0), shorts({0, codes[i]}));
        }
    }

    // The address text of the TCP devices.
    void addressTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The stored text is the normalised form of the four numbers, without leading zeros,
        // blanks or signs. An empty entry means that the text is refused.
        QTest::addColumn<QByteArray>("stored"); // empty: refused, the old text stays
        QTest::newRow("plain") << QByteArray("192.168.1.10") << QByteArray("192.168.1.10");
        QTest::newRow("leading zeros") << QByteArray("010.000.000.001") << QByteArray("10.0.0.1");
        QTest::newRow("10.001.002.003") << QByteArray("10.001.002.003") << QByteArray("10.1.2.3");
        QTest::newRow("trailing letter") << QByteArray("10.0.0.1x") << QByteArray();
        QTest::newRow("trailing blank") << QByteArray("10.0.0.1 ") << QByteArray();
        QTest::newRow("fifth part") << QByteArray("1.2.3.4.5") << QByteArray();
        QTest::newRow("three parts") << QByteArray("10.0.0") << QByteArray();
        QTest::newRow("empty part") << QByteArray("10..0.1") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("letters") << QByteArray("a.b.c.d") << QByteArray();
        QTest::newRow("blanks before numbers, as %d") << QByteArray(" 10. 0.\t0.1") << QByteArray("10.0.0.1");
        QTest::newRow("blank before a dot") << QByteArray("10 .0.0.1") << QByteArray();
        QTest::newRow("plus sign") << QByteArray("+10.0.0.1") << QByteArray("10.0.0.1");
        QTest::newRow("minus zero") << QByteArray("-0.0.0.0") << QByteArray("0.0.0.0");
        QTest::newRow("mend: negative") << QByteArray("10.0.0.-1") << QByteArray();
        QTest::newRow("mend: 300") << QByteArray("10.0.0.300") << QByteArray();
        QTest::newRow("mend: 256") << QByteArray("256.0.0.0") << QByteArray();
        QTest::newRow("255.255.255.255") << QByteArray("255.255.255.255") << QByteArray("255.255.255.255");
        QTest::newRow("0255 is 255") << QByteArray("0255.0.0.0") << QByteArray("255.0.0.0");
        QTest::newRow("huge number") << QByteArray("99999999999999999999.0.0.1") << QByteArray();
        QTest::newRow("63 characters") << QByteArray(55, '0') + "10.0.0.1" << QByteArray("10.0.0.1");
        QTest::newRow("64 characters: too long") << QByteArray(56, '0') + "10.0.0.1" << QByteArray();
    }
    void addressTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        for (int type : {int(DeviceTcp), int(DeviceTcp2)}) {
            const int addr = type == DeviceTcp ? 0 : 1;
            QVERIFY(m_h.layout({type}));
            m_h.initAll();
            QCOMPARE(m_h.text(1, addr), QByteArray("127.0.0.1"));
            // A refused text must leave three things alone: the old address, the settings flag and
            // the address in the kind-3 answer. An accepted one must show in all three. The
            // separate text check is tried for texts below 64 characters only, as the 64-character
            // row is about length.
            const int result = m_h.setString(1, addr, text);
            QCOMPARE(result == 0, !stored.isEmpty());
            QCOMPARE(m_h.text(1, addr), stored.isEmpty() ? QByteArray("127.0.0.1") : stored);
            QCOMPARE(be16(m_h.request(1, 5, {}, 0), 0), stored.isEmpty() ? 0 : 1);
            if (stored.isEmpty() && text.size() < 64) // the check alone refuses it too
                QCOMPARE(m_h.checkText(1, addr, text), -1);
            const QByteArray item = textItem(m_h.text(1, addr));
            QCOMPARE(m_h.request(1, 3, {}, 0).mid(2, item.size()), item);
        }
    }

    // Mode switches zero the other mode's codes and addresses.
    void modeSwitches_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("wordCleared");
        QTest::addColumn<bool>("bitsCleared");
        for (int type : {int(Dread), int(Dwrite), int(DwriteT)}) {
            const QByteArray name = type == Dread ? "M_DREAD" : type == Dwrite ? "M_DWRITE" : "M_DWRITE_2";
            QTest::newRow((name + " word to bit").constData()) << type << 1 << 0 << true << false;
            QTest::newRow((name + " bit to word").constData()) << type << 0 << 1 << false << true;
            QTest::newRow((name + " word to word").constData()) << type << 1 << 1 << false << false;
            QTest::newRow((name + " bit to bit").constData()) << type << 0 << 0 << false << false;
        }
    }
    void modeSwitches()
    {
        QFETCH(int, type);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, wordCleared);
        QFETCH(bool, bitsCleared);
        const int mode = modeParameter(type);
        const int wordCode = type == Dread ? 3 : 6;
        const int bitCode = type == Dread ? 1 : 5;
        // Codes and addresses of both modes are filled, after the mode itself. So the tool's write
        // below meets non-zero values on both sides, and whatever it zeroes can be seen, as can
        // anything it ought to have left alone.
        Writes writes{{mode, double(from)}, {mode + 1, double(wordCode)}, {mode + 2, 500}};
        for (int k = 0; k < 16; ++k)
            writes << qMakePair(codeParameter(type, k), double(bitCode)) << qMakePair(addressParameter(type, k), 10.0 + k);
        layoutData(type, writes);
        m_h.initAll();
        QVERIFY(m_h.write(1, BlockClassParameter, mode, to, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, BlockClassParameter, mode + 1), wordCleared ? 0.0 : double(wordCode));
        QCOMPARE(m_h.value(1, BlockClassParameter, mode + 2), wordCleared ? 0.0 : 500.0);
        for (int k = 0; k < 16; ++k) {
            QCOMPARE(m_h.value(1, BlockClassParameter, codeParameter(type, k)), bitsCleared ? 0.0 : double(bitCode));
            QCOMPARE(m_h.value(1, BlockClassParameter, addressParameter(type, k)), bitsCleared ? 0.0 : 10.0 + k);
        }
        // The records stay as init built them until the next load.
        const QString before = describe(walk(1));
        m_h.cycle();
        QCOMPARE(describe(walk(1)), before);
    }

    // Every visibility rule of the Part.
    void visibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<bool>("hidden");
        for (int type : {int(Aread32), int(Aread16), int(Awrite32), int(Awrite16), int(Awrite32T), int(Awrite16T)}) {
            const QByteArray name = QByteArray::number(type);
            // The first and the last value stand for all eight, which also catches a rule tied to
            // the wrong group size: for M_AREAD16 value 8 has its address at parameter 46, and a
            // group of five would look elsewhere.
            for (int n : {0, 7}) {
                const QByteArray v = name + " value " + QByteArray::number(n + 1);
                QTest::newRow(QByteArray(v + " address, code 0").constData()) << type << Writes{} << addressParameter(type, n) << true;
                // The code has to be one the block accepts: 16 for the float writers, 6 for the
                // register writers, 3 for the readers. The comparison type >= Awrite32 works
                // because the read blocks have the lower type ids.
                QTest::newRow(QByteArray(v + " address, code set").constData())
                    << type << Writes{{codeParameter(type, n), type == Awrite32 || type == Awrite32T ? 16.0
                                                              : type >= Awrite32 ? 6.0 : 3.0}}
                    << addressParameter(type, n) << false;
                if (type == Aread16 || type == Awrite16 || type == Awrite16T) {
                    QTest::newRow(QByteArray(v + " factor, code 0").constData()) << type << Writes{} << factorParameter(type, n) << true;
                    QTest::newRow(QByteArray(v + " factor, code set").constData())
                        << type << Writes{{codeParameter(type, n), type == Aread16 ? 4.0 : 6.0}}
                        << factorParameter(type, n) << false;
                }
                if (type == Aread32 || type == Aread16) {
                    QTest::newRow(QByteArray(v + " error value, ErrValue").constData()) << type << Writes{} << errValueParameter(type, n) << false;
                    QTest::newRow(QByteArray(v + " error value, freeze").constData())
                        << type << Writes{{errModeParameter(type, n), 2}} << errValueParameter(type, n) << true;
                    QTest::newRow(QByteArray(v + " init value, ErrValue").constData()) << type << Writes{} << initValueParameter(type, n) << true;
                    QTest::newRow(QByteArray(v + " init value, freeze").constData())
                        << type << Writes{{errModeParameter(type, n), 2}} << initValueParameter(type, n) << false;
                    QTest::newRow(QByteArray(v + " error mode").constData()) << type << Writes{} << errModeParameter(type, n) << false;
                    QTest::newRow(QByteArray(v + " code").constData()) << type << Writes{} << codeParameter(type, n) << false;
                }
            }
        }
        QTest::newRow("M_AREAD32 Reserve") << int(Aread32) << Writes{} << 1 << true;
        QTest::newRow("M_AREAD16 Reserve") << int(Aread16) << Writes{} << 1 << true;
        QTest::newRow("M_AREAD32 store") << int(Aread32) << Writes{} << 0 << false;
        QTest::newRow("M_AWRITE32_2 Reserved") << int(Awrite32T) << Writes{} << 1 << true;
        QTest::newRow("M_AWRITE16_2 Reserved") << int(Awrite16T) << Writes{} << 1 << true;
        QTest::newRow("M_AWRITE32_2 TriggerMode") << int(Awrite32T) << Writes{} << 0 << false;
        // Empty writes mean word mode here, since the mode parameter of all three blocks defaults
        // to 1. Bit mode has to be written as {mode, 0}. WordAddr needs both conditions to be
        // visible, word mode and a code; in bit mode it stays hidden even with a code set.
        for (int type : {int(Dread), int(Dwrite), int(DwriteT)}) {
            const QByteArray name = QByteArray::number(type);
            const int mode = modeParameter(type);
            QTest::newRow(QByteArray(name + " Mode").constData()) << type << Writes{{mode, 0}} << mode << false;
            QTest::newRow(QByteArray(name + " WordCode, word").constData()) << type << Writes{} << mode + 1 << false;
            QTest::newRow(QByteArray(name + " WordCode, bit").constData()) << type << Writes{{mode, 0}} << mode + 1 << true;
            QTest::newRow(QByteArray(name + " WordAddr, word, no code").constData()) << type << Writes{} << mode + 2 << true;
            QTest::newRow(QByteArray(name + " WordAddr, word, code").constData()) << type << Writes{{mode + 1, type == Dread ? 3.0 : 6.0}}
                                                          << mode + 2 << false;
            QTest::newRow(QByteArray(name + " WordAddr, bit, code").constData()) << type << Writes{{mode, 0}, {mode + 1, type == Dread ? 3.0 : 6.0}}
                                                         << mode + 2 << true;
            const double bitCode = type == Dread ? 2 : 5;
            for (int k : {0, 15}) {
                const QByteArray b = name + " bit " + QByteArray::number(k + 1);
                QTest::newRow(QByteArray(b + " code, word").constData()) << type << Writes{{codeParameter(type, k), bitCode}}
                                                 << codeParameter(type, k) << true;
                QTest::newRow(QByteArray(b + " code, bit").constData()) << type << Writes{{mode, 0}} << codeParameter(type, k) << false;
                QTest::newRow(QByteArray(b + " address, word, code").constData()) << type << Writes{{codeParameter(type, k), bitCode}}
                                                          << addressParameter(type, k) << true;
                QTest::newRow(QByteArray(b + " address, bit, no code").constData()) << type << Writes{{mode, 0}} << addressParameter(type, k)
                                                            << true;
                QTest::newRow(QByteArray(b + " address, bit, code").constData())
                    << type << Writes{{mode, 0}, {codeParameter(type, k), bitCode}} << addressParameter(type, k) << false;
                // The init value follows the bit's error value alone: it is shown for 2 (freeze)
                // and hidden for OFF and ON. These rows leave the block in word mode, so the mode
                // has no part in the rule.
                if (type == Dread) {
                    QTest::newRow(QByteArray(b + " init value, error OFF").constData()) << type << Writes{} << bitInitParameter(k) << true;
                    QTest::newRow(QByteArray(b + " init value, error ON").constData()) << type << Writes{{bitErrorParameter(k), 1}}
                                                               << bitInitParameter(k) << true;
                    QTest::newRow(QByteArray(b + " init value, error freeze").constData())
                        << type << Writes{{bitErrorParameter(k), 2}} << bitInitParameter(k) << false;
                    QTest::newRow(QByteArray(b + " error value").constData()) << type << Writes{} << bitErrorParameter(k) << false;
                }
            }
        }
        // The number of rows comes from the loaded library. This works because Qt Test calls
        // initTestCase() before it calls a data function.
        for (int type : {int(DeviceTcp), int(DeviceTcp2), int(DeviceRtu), int(DeviceRtu2)})
            for (int p = 0; p < m_h.type(type)->parameterCount; ++p)
                QTest::newRow((QByteArray::number(type) + " parameter " + QByteArray::number(p)).constData())
                    << type << Writes{} << p << false;
    }
    void visibility()
    {
        QFETCH(int, type);
        QFETCH(Writes, writes);
        QFETCH(int, parameter);
        layoutData(type, writes);
        QTEST(m_h.hidden(1, BlockClassParameter, parameter), "hidden");
        // The test instance answers the same.
        QVERIFY(m_h.selectTestInstance(type));
        for (const auto &w : writes)
            QVERIFY(m_h.write(0, BlockClassParameter, w.first, w.second));
        QTEST(m_h.hidden(0, BlockClassParameter, parameter), "hidden");
    }

    // ---- retention ----

    void readRetention()
    {
        nvOn(true);
        // M_AREAD32 with store: a read value becomes the init value and one record.
        layoutData(Aread32, {{0, 1}, {codeParameter(Aread32, 0), 3}, {errModeParameter(Aread32, 0), 2},
                             {initValueParameter(Aread32, 7), 2.25}, {errModeParameter(Aread32, 7), 2}});
        m_h.initAll();
        m_h.registerAll();
        QCOMPARE(m_h.nvUsed(), 8 + 40);
        // The image stays zero after init, because nothing differs from the init values yet. The
        // record is written when a read makes an output differ, as the read of 5.0 below does.
        QCOMPARE(m_h.nvImage().mid(8, 40), QByteArray(40, 0)); // init and output agree
        completeRead(1, walk(1)[0], 0, {5.0});
        m_h.cycle();
        QCOMPARE(output(1, 1), 5.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, initValueParameter(Aread32, 0)), 5.0);
        // With the store switched on the new init value goes to the retentive memory, so the
        // instance is not marked as changed. The end of this test shows the other way round with
        // the store off.
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(0));
        QString error;
        QJsonArray r = runPeer({{"records", QJsonArray{QString::fromLatin1(m_h.nvImage().mid(8, 40).toHex())}},
                                {"layout", "<hH8f"}},
                               &error);
        QVERIFY2(r.size() == 1, qPrintable(error));
        QCOMPARE(r[0].toArray(), (QJsonArray{true, 1, 201, 5.0, 0, 0, 0, 0, 0, 0, 2.25}));
        // The next load: the record's init values, kept by freeze while nothing is read.
        m_h.restartNvAllocation();
        // This layout leaves out the init value of value 8. The 2.25 checked below can therefore
        // come from the stored record alone, as can the 5.0 of value 1. The mask is 1 since value
        // 1 has a code and has not been read; value 8 has none.
        layoutData(Aread32, {{0, 1}, {codeParameter(Aread32, 0), 3}, {errModeParameter(Aread32, 0), 2},
                             {errModeParameter(Aread32, 7), 2}});
        m_h.initAll();
        QCOMPARE(output(1, 1), 5.0);
        QCOMPARE(output(1, 8), 2.25);
        QCOMPARE(mask(1), 1);

        // M_DREAD: sixteen 16-bit init values.
        m_h.pokeNv(8, QByteArray(40, 0));
        m_h.restartNvAllocation();
        // Bit 2 freezes: the restored init value outlives the failed reads at init.
        Writes bits{{0, 1}, {1, 0}, {6, 1}, {7, 0}, {10, 1}, {11, 1}, {bitErrorParameter(1), 2}};
        layoutData(Dread, bits);
        m_h.initAll();
        const QVector<Entry> e = walk(1);
        completeRead(1, e[0], 0, {0, 1});
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassParameter, bitInitParameter(1)), 1.0);
        r = runPeer({{"records", QJsonArray{QString::fromLatin1(m_h.nvImage().mid(8, 40).toHex())}},
                     {"layout", "<hH16h"}},
                    &error);
        QVERIFY2(r.size() == 1, qPrintable(error));
        QCOMPARE(r[0].toArray(), (QJsonArray{true, 1, 203, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        m_h.restartNvAllocation();
        layoutData(Dread, bits);
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassParameter, bitInitParameter(1)), 1.0);

        // Without the store, the changed byte.
        nvOn(false);
        // The block's own store parameter is still 1, but the system switch is off. The read value
        // still becomes the init value, and now the instance's changed word goes from 0 to 1. With
        // the default factor 1 the register -7 gives -7.
        layoutData(Aread16, {{0, 1}, {codeParameter(Aread16, 0), 3}});
        m_h.initAll();
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(0));
        completeRead(1, walk(1)[0], 0, {-7});
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassParameter, initValueParameter(Aread16, 0)), -7.0);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(1)->changed, std::uint16_t(1));
    }

    // ---- requests the blocks did not expect ----

    void hostileRequests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lengthWord");
        QTest::addColumn<int>("expectedLength");
        // The answer is appended at the length word and the buffer ends at 1024. Items go in whole
        // or not at all. From 1000 the TCP answer of 28 bytes would end at 1028: the type word,
        // the text item and five numbers fit and end at 1024, the last two are dropped. A negative
        // length word is returned as it came.
        QTest::newRow("M_DEVICE_TCP kind 3 at 1000") << int(DeviceTcp) << 3 << 1000 << 1024;
        QTest::newRow("M_DEVICE_TCP kind 3 at -5") << int(DeviceTcp) << 3 << -5 << -5;
        QTest::newRow("M_DEVICE_RTU_2 kind 3 at 1010") << int(DeviceRtu2) << 3 << 1010 << 1024;
        QTest::newRow("M_DEVICE_TCP kind 4 at 5000") << int(DeviceTcp) << 4 << 5000 << 5000;
        QTest::newRow("M_DEVICE_RTU kind 5 at 1023") << int(DeviceRtu) << 5 << 1023 << 1023;
        QTest::newRow("M_DEVICE_TCP_2 kind 5 at 1022") << int(DeviceTcp2) << 5 << 1022 << 1024;
        // The list offset is one 4-byte item, so 1022 leaves too little room and the length stays.
        // From 1020, in the next row but two for M_DREAD, it just fits. Kind 5 at 1022 shows the
        // same for 2-byte items: the flag is written and the code is not.
        QTest::newRow("M_AREAD32 kind 3 at 1022") << int(Aread32) << 3 << 1022 << 1022;
        QTest::newRow("M_DREAD kind 3 at 1020") << int(Dread) << 3 << 1020 << 1024;
        QTest::newRow("M_AWRITE32_2 kind 4 at -1") << int(Awrite32T) << 4 << -1 << -1;
        QTest::newRow("M_DWRITE_2 kind 4 at 1024") << int(DwriteT) << 4 << 1024 << 1024;
        QTest::newRow("M_AWRITE16 kind 1 at 1022") << int(Awrite16) << 1 << 1022 << 1024;
        QTest::newRow("M_AWRITE16 kind 4: nothing") << int(Awrite16) << 4 << 12 << 12;
        QTest::newRow("M_DREAD kind 5: nothing") << int(Dread) << 5 << 12 << 12;
        QTest::newRow("M_AREAD16 kind 99") << int(Aread16) << 99 << 30 << 30;
    }
    void hostileRequests()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, lengthWord);
        QVERIFY(m_h.layout({type}));
        m_h.initAll();
        int length = 0;
        // The buffer is filled with 0x7F bytes so that a block reading a run code or a link state
        // from it gets an unusual number. The cycle afterwards runs the block on whatever state
        // the request has left.
        m_h.request(1, kind, QByteArray(1024, char(0x7f)), lengthWord, &length);
        QTEST(length, "expectedLength");
        m_h.cycle();
    }

    // ---- library ----

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        // The three tables run in parallel by type: id, image size, and the counts of parameters,
        // variables, inputs and outputs. The ids rise, with gaps at 189, 190, 194, 198 to 200 and
        // 204. Adding a type means a new entry at the same position in each table and a new total.
        const int order[] = {181, 182, 183, 184, 185, 186, 187, 188, 191, 192, 193, 195,
                             196, 197, 201, 202, 203, 205, 206, 207, 208, 209, 210};
        const int images[] = {2, 76, 8, 12, 12, 4, 10, 78, 0, 32, 0, 34, 66, 34, 132, 164, 170, 48, 80, 104, 52, 84, 106};
        const int counts[][4] = {{1, 0, 0, 1},   {7, 0, 0, 2},   {4, 0, 1, 2},   {6, 0, 0, 2},   {6, 0, 0, 2},
                                 {2, 0, 1, 1},   {5, 0, 2, 2},   {8, 0, 1, 2},   {0, 0, 9, 1},   {8, 0, 9, 1},
                                 {0, 0, 17, 1},  {9, 0, 1, 9},   {17, 0, 1, 9},  {17, 0, 1, 17}, {42, 1, 1, 10},
                                 {50, 1, 1, 10}, {68, 1, 1, 18}, {16, 1, 9, 2},  {24, 1, 9, 2},  {35, 1, 17, 2},
                                 {18, 1, 10, 2}, {26, 1, 10, 2}, {36, 1, 18, 2}};
        const BlockLibraryRecord &lib = m_h.registry().records[0];
        QCOMPARE(lib.typeCount, 23);
        for (int i = 0; i < 23; ++i) {
            const BlockTypeEntry &e = lib.types[i];
            QCOMPARE(int(e.typeId), order[i]);
            QCOMPARE(int(e.imageSize), images[i]);
            QCOMPARE(int(e.parameterCount), counts[i][0]);
            QCOMPARE(int(e.variableCount), counts[i][1]);
            QCOMPARE(int(e.inputCount), counts[i][2]);
            QCOMPARE(int(e.outputCount), counts[i][3]);
        }
        // The library's instance sizes have to equal the C++ structs, because the other tests
        // reach into instances through these structs and their offsets. The table has the thirteen
        // master types; the other ten types are checked by the counts above.
        const std::pair<int, int> sizes[] = {
            {DeviceTcp, sizeof(MasterDeviceTcpInstance)}, {DeviceRtu, sizeof(MasterDeviceRtuInstance)},
            {DeviceRtu2, sizeof(MasterDeviceRtu2Instance)}, {DeviceTcp2, sizeof(MasterDeviceTcp2Instance)},
            {Aread32, sizeof(MasterAread32Instance)}, {Aread16, sizeof(MasterAread16Instance)},
            {Dread, sizeof(MasterDreadInstance)}, {Awrite32, sizeof(MasterAwrite32Instance)},
            {Awrite16, sizeof(MasterAwrite16Instance)}, {Dwrite, sizeof(MasterDwriteInstance)},
            {Awrite32T, sizeof(MasterAwrite32TrigInstance)}, {Awrite16T, sizeof(MasterAwrite16TrigInstance)},
            {DwriteT, sizeof(MasterDwriteTrigInstance)}};
        for (const auto &s : sizes)
            QCOMPARE(int(m_h.type(s.first)->instanceSize), s.second);

        // Defaults and limits as the Part gives them.
        QVERIFY(m_h.layout({DeviceTcp, DeviceTcp2, DeviceRtu, DeviceRtu2, Aread16, Dread, Awrite16T, DwriteT}));
        QCOMPARE(m_h.text(1, 0), QByteArray("127.0.0.1"));
        QCOMPARE(m_h.text(2, 1), QByteArray("127.0.0.1"));
        // The six numeric TCP defaults follow the address text, so they start at parameter 1 in
        // M_DEVICE_TCP and at 2 in M_DEVICE_TCP_2, where the trigger mode is in front.
        const double tcp[] = {502, 0, 1, 1000, 1000, 10};
        for (int p = 0; p < 6; ++p) {
            QCOMPARE(m_h.value(1, BlockClassParameter, 1 + p), tcp[p]);
            QCOMPARE(m_h.value(2, BlockClassParameter, 2 + p), tcp[p]);
        }
        QCOMPARE(m_h.value(2, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.value(4, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.value(3, BlockClassParameter, 2), 1000.0);
        QCOMPARE(m_h.limits(1, BlockClassParameter, 1).max, 32000.0);
        QCOMPARE(m_h.limits(1, BlockClassParameter, 3).max, 255.0);
        QCOMPARE(m_h.limits(3, BlockClassParameter, 1).max, 247.0);
        QCOMPARE(m_h.limits(1, BlockClassParameter, 4).min, 500.0);
        QCOMPARE(m_h.limits(1, BlockClassParameter, 6).max, 100.0);
        QCOMPARE(m_h.value(5, BlockClassParameter, factorParameter(Aread16, 7)), 1.0);
        QCOMPARE(m_h.limits(5, BlockClassParameter, errValueParameter(Aread16, 0)).min, -32000.0);
        QCOMPARE(m_h.limits(5, BlockClassParameter, addressParameter(Aread16, 0)).max, 65535.0);
        QCOMPARE(m_h.limits(5, BlockClassVariable, 0).max, 9999.0);
        QCOMPARE(m_h.value(6, BlockClassParameter, 1), 1.0);  // Mode word
        QCOMPARE(m_h.value(7, BlockClassParameter, 0), 1.0);  // TriggerMode StaticHigh
        QCOMPARE(m_h.value(7, BlockClassParameter, 1), 1.0);  // Reserved
        QCOMPARE(m_h.value(7, BlockClassParameter, factorParameter(Awrite16T, 7)), 1.0);
        QCOMPARE(m_h.value(8, BlockClassParameter, 1), 1.0);
        // The last bits of M_DREAD lie behind its 170-byte image.
        const BlockValueDescriptor &last = m_h.type(Dread)->parameters[67];
        QCOMPARE(int(last.offset), 216);
        QVERIFY(last.offset > 16 + 170);
        // Enumerations of the master parameters.
        QCOMPARE(m_h.enumItems(m_h.type(Aread32), m_h.type(Aread32)->parameters[3].enumIndex).at(2).value,
                 std::int16_t(4));
        QCOMPARE(m_h.enumItems(m_h.type(Awrite32), m_h.type(Awrite32)->parameters[0].enumIndex).at(1).value,
                 std::int16_t(16));
        QCOMPARE(m_h.enumItems(m_h.type(Dwrite), m_h.type(Dwrite)->parameters[3].enumIndex).at(1).value,
                 std::int16_t(5));
        QCOMPARE(m_h.enumItems(m_h.type(Dread), m_h.type(Dread)->parameters[5].enumIndex).size(), 3);
    }

    void matchesItsCatalog()
    {
        // Loads the texts belonging to this library and lets the harness compare them with the
        // registered types. The result is a list of differences, so a failure names them, and an
        // empty list is the pass.
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksCommText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }

    // A party in a thread of its own works on the records while the blocks
    // cycle: it writes a read's cells, then the status; it takes a write's
    // request (exchanged to 0), then the cell (see masterTakeWriteRequest).
    // Every output is a value the party wrote and every value it takes is
    // one the input had; the last value is not lost. (The sanitizer script
    // runs this under ThreadSanitizer too.)
    void partyInAnotherThread()
    {
        // 1 M_AREAD32 (eight values in one run), 2 M_AWRITE32 (eight records), 3 AINPB on every x
        QVERIFY(m_h.layout({Aread32, Awrite32, Ainpb}));
        for (int n = 0; n < 8; ++n) {
            QVERIFY(m_h.write(1, BlockClassParameter, codeParameter(Aread32, n), 3));
            QVERIFY(m_h.write(1, BlockClassParameter, addressParameter(Aread32, n), 2 * n));
            QVERIFY(m_h.write(2, BlockClassParameter, codeParameter(Awrite32, n), 16));
            QVERIFY(m_h.write(2, BlockClassParameter, addressParameter(Awrite32, n), 2 * n));
            // All eight inputs of the writer hang on the one AINPB, so each record sees the same
            // sequence of values, and one number, last, is enough to check them all at the end.
            QVERIFY(m_h.connect(2, valueInput(Awrite32, n), 3, 0));
        }
        m_h.initAll();
        // The lists are walked once, before the thread starts. The thread then uses the copied
        // offsets and the two base pointers and does not call the harness, which the main thread
        // keeps using for its cycles.
        const QVector<Entry> reads = walk(1);
        const QVector<Entry> writes = walk(2);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(writes.size(), 8);
        char *readBlock = base(1);
        char *writeBlock = base(2);
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        // Filled by the party's thread without a lock. The main thread reads the vectors after
        // join(), which gives it everything the thread has written.
        std::vector<float> taken[8];
        std::thread party([&] {
            for (int k = 1; !stop.load(); ++k) {
                BlockTransactionRecord &r = *masterRecordAt(readBlock, reads[0].record);
                // All eight cells get the round number k, then the status is set. The blocks may
                // run between two cells, so outputs of different rounds can stand side by side;
                // the test therefore asks of each output alone that it is a number the party
                // wrote.
                for (int i = 0; i < 8; ++i)
                    masterSetCellFloat(static_cast<char *>(masterCellAt(readBlock, reads[0].cell)) + 4 * i, float(k));
                masterSetStatus(r, 0);
                for (int i = 0; i < 8; ++i) {
                    // Concurrent with the cycles: the request is taken before the cell.
                    BlockTransactionRecord &w = *masterRecordAt(writeBlock, writes[i].record);
                    // Taking the request first means that a value the block writes afterwards
                    // raises a new request and is picked up in the next round. With the cell read
                    // first, a new value could arrive between reading and clearing, and its
                    // request would be lost with the old one.
                    if (!masterTakeWriteRequest(w))
                        continue;
                    taken[i].push_back(masterCellFloat(masterCellAt(writeBlock, writes[i].cell)));
                    masterSetStatus(w, 0);
                }
                rounds.store(k);
            }
        });
        float last = 0;
        for (int c = 1; c <= 20000; ++c) {
            // The input runs through 0 to 999 and ends at 20000 % 1000 = 0. As the step before is
            // 999, the last value is a real change that the party has to fetch.
            last = float(c % 1000);
            m_h.write(3, BlockClassOutput, 0, last);
            m_h.cycle();
            for (int n = 0; n < 8; ++n) {
                const double y = output(1, 1 + n);
                // The party writes the cells of round k before it stores k in the counter, so an
                // output may be one ahead of the counter, hence the + 1. A torn float would most
                // likely fail one of these conditions, since whole numbers within the range are
                // all the party writes.
                if (y != std::floor(y) || y < 0 || y > rounds.load() + 1)
                    QFAIL(qPrintable(QStringLiteral("y%1 = %2").arg(n + 1).arg(y)));
            }
        }
        // Let the party serve what the last cycle asked for, then stop it.
        const int seen = rounds.load();
        while (rounds.load() < seen + 2)
            std::this_thread::yield();
        stop = true;
        party.join();
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!taken[i].empty());
            for (float v : taken[i])
                QVERIFY(v == std::floor(v) && v >= 0 && v < 1000);
            // Checking the last value taken proves that no final change was dropped, which the
            // range check on the others could not show.
            QCOMPARE(taken[i].back(), last);
        }
        // The party has set its last statuses after the last cycle, so one more cycle is needed
        // before valid and the mask can show them.
        m_h.cycle();
        QCOMPARE(output(1, 0), 1.0);
        QCOMPARE(output(2, 0), 1.0);
        QCOMPARE(mask(2), 0);
    }

    // ---- real peers: a libmodbus server, a party on libmodbus's client, mbpoll ----

    // M_AREAD32 at 100, 102 (code 3) and 104 (code 4): one FC3 of 4 registers
    // and one FC4 of 2; M_AREAD16 at 10, 11, 12: one FC3 of 3.
    void libmodbusReads()
    {
        MasterTestServer server;
        QVERIFY(server.isListening());
        server.setHoldingFloat(100, 1.5f);
        server.setHoldingFloat(102, -2.25f);
        server.setInputFloat(104, 1.0e6f);
        server.setHolding(10, 123);
        // 0xFFFB is -5 as a signed register. With the factor 0.1 the output must be -0.5 and not
        // 6553.1, so the row also covers the sign.
        server.setHolding(11, 0xFFFB);
        server.setHolding(12, 32767);
        // 1 M_DEVICE_TCP, 2 M_AREAD32 on it, 3 M_AREAD16 behind 2
        QVERIFY(m_h.layout({DeviceTcp, Aread32, Aread16}));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, server.port()));
        QVERIFY(m_h.write(1, BlockClassParameter, 5, 500)); // Timeout
        const Writes reads{{codeParameter(Aread32, 0), 3}, {addressParameter(Aread32, 0), 100},
                           {codeParameter(Aread32, 1), 3}, {addressParameter(Aread32, 1), 102},
                           {codeParameter(Aread32, 2), 4}, {addressParameter(Aread32, 2), 104},
                           {errValueParameter(Aread32, 0), -99},
                           {errModeParameter(Aread32, 1), 2}};
        for (const auto &w : reads)
            QVERIFY(m_h.write(2, BlockClassParameter, w.first, w.second));
        for (int n = 0; n < 3; ++n) {
            QVERIFY(m_h.write(3, BlockClassParameter, codeParameter(Aread16, n), 3));
            QVERIFY(m_h.write(3, BlockClassParameter, addressParameter(Aread16, n), 10 + n));
            QVERIFY(m_h.write(3, BlockClassParameter, factorParameter(Aread16, n), 0.1));
        }
        // The reader's slot input takes the device's slot output. M_AREAD16 hangs on output 9 of
        // M_AREAD32, the last of its ten outputs, which passes the slot on. Both data blocks
        // therefore belong to device 0, as the check on the party below shows.
        QVERIFY(m_h.connect(2, 0, 1, 1));
        QVERIFY(m_h.connect(3, 0, 2, 9));
        MasterParty party;
        m_h.addExtension(&party);
        const PartyGuard guard{m_h, party};
        m_h.initAll();
        m_h.registerAll();
        QCOMPARE(party.devices().size(), 1);
        QCOMPARE(party.devices()[0].address, QByteArray("127.0.0.1"));
        QCOMPARE(party.devices()[0].port, server.port());
        QCOMPARE(party.data().size(), 2);
        QCOMPARE(party.data()[1].device, 0); // through the chain
        // The blocks run before the party's round, so the values read in this cycle reach the
        // outputs in the next one. That is why the outputs are checked after a second cycle and
        // why six requests have been made by then.
        m_h.cycle(); // the blocks, then the party's round
        const QVector<MasterTestServer::Request> round{{3, 100, 4, false}, {4, 104, 2, false}, {3, 10, 3, false}};
        QCOMPARE(server.requests(), round);
        m_h.cycle();
        QCOMPARE(output(2, 1), 1.5);
        QCOMPARE(output(2, 2), -2.25);
        QCOMPARE(output(2, 3), 1.0e6);
        QCOMPARE(output(2, 0), 1.0);
        QCOMPARE(mask(2), 0);
        // The expected numbers are computed in float and then widened, as the block does.
        // Comparing with the double 12.3 would fail, so the next line compares as float.
        QCOMPARE(output(3, 1), double(123 * 0.1f));
        QCOMPARE(float(output(3, 1)), 12.3f);
        QCOMPARE(output(3, 2), double(-5 * 0.1f));
        QCOMPARE(output(3, 3), double(32767 * 0.1f));
        QCOMPARE(output(3, 0), 1.0);
        QCOMPARE(output(1, 0), 1.0); // the party's link
        QCOMPARE(server.requests().size(), 6); // one more round, the same three

        // An exception on the FC3 run: value 1 its error value, value 2
        // frozen, mask bits 0 and 1; the FC4 value still read.
        server.clearRequests();
        server.setInputFloat(104, 7.0f);
        // Address 102 lies inside the run that starts at 100, so the request for all four
        // registers fails and both values with it. The first of the two cycles makes the party
        // meet the exception, the second lets the block act on it; the recovery below needs two
        // for the same reason.
        server.failAt(3, 102);
        m_h.cycle(2);
        QCOMPARE(server.requests().value(0), (MasterTestServer::Request{3, 100, 4, true}));
        QCOMPARE(output(2, 1), -99.0);
        QCOMPARE(output(2, 2), -2.25);
        QCOMPARE(output(2, 3), 7.0);
        QCOMPARE(mask(2), 3);
        QCOMPARE(output(2, 0), 0.0);
        QCOMPARE(masterStatus(*masterRecordAt(base(2), walk(2)[0].record)), std::int32_t(2)); // illegal data address
        server.clearFailures();
        m_h.cycle(2);
        QCOMPARE(output(2, 1), 1.5);
        QCOMPARE(mask(2), 0);
        m_h.stop();
    }

    // M_AWRITE16 puts 3 and -3 for +-2.5, M_AWRITE16_2 2 and -2; a failed
    // write goes again the next cycle; M_DWRITE in bit mode writes coils
    // with FC5. mbpoll reads the results from the server on its own.
    void libmodbusWrites()
    {
        const QString mbpoll = ZebTest::requireProgram(QStringLiteral("mbpoll"));
        QVERIFY(!mbpoll.isEmpty());
        MasterTestServer server;
        QVERIFY(server.isListening());
        // 1 M_DEVICE_TCP, 2 M_AWRITE16, 3 M_AWRITE16_2, 4 M_DWRITE, 5 M_AWRITE32,
        // 6 AINPB 2.5, 7 AINPB -2.5, 8 DINPB 1, 9 DINPB 0, 10 AINPB 1.25
        QVERIFY(m_h.layout({DeviceTcp, Awrite16, Awrite16T, Dwrite, Awrite32, Ainpb, Ainpb, Dinpb, Dinpb, Ainpb}));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, server.port()));
        QVERIFY(m_h.write(6, BlockClassOutput, 0, 2.5));
        QVERIFY(m_h.write(7, BlockClassOutput, 0, -2.5));
        QVERIFY(m_h.write(8, BlockClassOutput, 0, 1));
        QVERIFY(m_h.write(10, BlockClassOutput, 0, 1.25));
        // Both writers get the same two inputs, 2.5 and -2.5, at registers 200 and 201 for the
        // rounding block and 210 and 211 for the truncating one. The difference in the server's
        // registers is then due to the block alone.
        for (int type : {int(Awrite16), int(Awrite16T)}) {
            const int b = type == Awrite16 ? 2 : 3;
            for (int n = 0; n < 2; ++n) {
                QVERIFY(m_h.write(b, BlockClassParameter, codeParameter(type, n), 6));
                QVERIFY(m_h.write(b, BlockClassParameter, addressParameter(type, n), (b == 2 ? 200 : 210) + n));
                QVERIFY(m_h.connect(b, valueInput(type, n), 6 + n, 0));
            }
        }
        QVERIFY(m_h.write(4, BlockClassParameter, 0, 0)); // bit mode
        for (int k = 0; k < 3; ++k) {
            QVERIFY(m_h.write(4, BlockClassParameter, codeParameter(Dwrite, k), 5));
            QVERIFY(m_h.write(4, BlockClassParameter, addressParameter(Dwrite, k), 20 + k));
            QVERIFY(m_h.connect(4, valueInput(Dwrite, k), k == 1 ? 9 : 8, 0));
        }
        QVERIFY(m_h.write(5, BlockClassParameter, codeParameter(Awrite32, 0), 16));
        QVERIFY(m_h.write(5, BlockClassParameter, addressParameter(Awrite32, 0), 300));
        QVERIFY(m_h.connect(5, valueInput(Awrite32, 0), 10, 0));
        // The slot goes from block to block: the device feeds block 2, and each writer's output 1
        // feeds the next one's slot input. The party visits the blocks in this order, which fixes
        // the order of the expected requests.
        QVERIFY(m_h.connect(2, slotInput(Awrite16), 1, 1));
        QVERIFY(m_h.connect(3, slotInput(Awrite16T), 2, 1));
        QVERIFY(m_h.connect(4, slotInput(Dwrite), 3, 1));
        QVERIFY(m_h.connect(5, slotInput(Awrite32), 4, 1));
        server.setCoil(21, true); // M_DWRITE's 0 must reach it
        // The write to register 201 fails once: the first round shows it with the failure mark,
        // and the repeat in round 2 succeeds.
        server.failAt(6, 201, 1);
        MasterParty party;
        m_h.addExtension(&party);
        const PartyGuard guard{m_h, party};
        m_h.initAll();
        m_h.registerAll();
        // Round 1: the untriggered writers' first values (requested since
        // init); the triggered writer has no run code yet.
        m_h.cycle();
        // The float goes out as function 16 with two registers, the registers and coils as single
        // writes. The 0 for coil 21 is sent although the block's input has not changed since init,
        // because first values are requested in any case.
        const QVector<MasterTestServer::Request> first{{6, 200, 1, false}, {6, 201, 1, true}, {5, 20, 1, false},
                                                       {5, 21, 1, false},  {5, 22, 1, false}, {16, 300, 2, false}};
        QCOMPARE(server.requests(), first);
        // Round 2: the failed write again; M_AWRITE16_2 forced by run code 2.
        m_h.cycle();
        // The block learns of the failure at the start of this cycle: valid is 0 and the mask is 2
        // for the second value. It raises the request again, and the party serves it later in the
        // same cycle, so the repeat already stands among this round's requests.
        QCOMPARE(output(2, 0), 0.0);
        QCOMPARE(mask(2), 2);
        QCOMPARE(server.requests().mid(6),
                 (QVector<MasterTestServer::Request>{{6, 201, 1, false}, {6, 210, 1, false}, {6, 211, 1, false}}));
        m_h.cycle(2);
        QCOMPARE(server.requests().size(), 9); // nothing changed: nothing sent
        for (int b = 2; b <= 5; ++b)
            QCOMPARE(output(b, 0), 1.0);
        QCOMPARE(mask(2), 0);
        QCOMPARE(server.holding(200), std::uint16_t(3));
        QCOMPARE(server.holding(201), std::uint16_t(0xFFFD));
        QCOMPARE(server.holding(210), std::uint16_t(2));
        QCOMPARE(server.holding(211), std::uint16_t(0xFFFE));
        QVERIFY(server.coil(20) && !server.coil(21) && server.coil(22));

        // mbpoll, a Modbus client of its own, reads what the party wrote.
        const auto poll = [&](const QStringList &args) {
            QProcess p;
            p.start(mbpoll, QStringList{"-m", "tcp", "-p", QString::number(server.port()), "-a", "1", "-0", "-1"}
                                << args << "127.0.0.1");
            if (!p.waitForFinished(15000) || p.exitCode() != 0)
                return QStringList{QStringLiteral("failed: ") + QString::fromLocal8Bit(p.readAllStandardError())};
            QStringList values;
            QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(\\S+)"), QRegularExpression::MultilineOption);
            for (auto it = line.globalMatch(QString::fromLocal8Bit(p.readAllStandardOutput())); it.hasNext();) {
                const auto m = it.next();
                values << m.captured(1) + QLatin1Char('=') + m.captured(2);
            }
            return values;
        };
        QCOMPARE(poll({"-t", "4:hex", "-r", "200", "-c", "2"}), (QStringList{"200=0x0003", "201=0xFFFD"}));
        QCOMPARE(poll({"-t", "4:hex", "-r", "210", "-c", "2"}), (QStringList{"210=0x0002", "211=0xFFFE"}));
        QCOMPARE(poll({"-t", "0", "-r", "20", "-c", "3"}), (QStringList{"20=1", "21=0", "22=1"}));
        // The float is read with -B, the high word first, so the check also covers the order in
        // which the party put the two registers on the wire.
        QCOMPARE(poll({"-t", "4:float", "-B", "-r", "300", "-c", "1"}), (QStringList{"300=1.25"}));

        // A changed input is sent in the next round; the triggered writer
        // follows it too (run code 2 from the device's code 2).
        QVERIFY(m_h.write(6, BlockClassOutput, 0, 7.6));
        server.clearRequests();
        m_h.cycle();
        QCOMPARE(server.requests(), (QVector<MasterTestServer::Request>{{6, 200, 1, false}, {6, 210, 1, false}}));
        QCOMPARE(poll({"-t", "4", "-r", "200", "-c", "1"}), (QStringList{"200=8"}));
        QCOMPARE(poll({"-t", "4", "-r", "210", "-c", "1"}), (QStringList{"210=7"}));
        m_h.stop();
    }
};

ZEB_TEST_CLASS(TestBlocksCommMaster)
#include "tst_blockscommmaster.moc"
