// The data-logger blocks against a stand-in for the data-logger extension
// that exchanges the records with them in the extension's order; Python's
// struct parses every record from the record table, to its exact length.

#include "blockmessage.h"
#include "extensionlibraryinterface.h"
#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace extratest;

namespace {

// Checks the records that five data-logger block types exchange with their extension. Two tests
// attach LoggerExchanger to the harness, so that records pass through registration, configuration
// and the cycle. The others send requests straight to block 1 and, where a record comes back,
// mostly compare its decoded text. Block 1 is the block under test and its source blocks follow
// from number 2; the tests write the sources' outputs directly after initialisation. Harness and
// exchanger are shared by all tests, so init() resets them before each one.
enum Type { LOGFILE = 131, LOGDATA = 132, ALOGDATA = 133, DLOGDATA = 134, LOGFILE2 = 138, GAP = 20, NOT = 61 };
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Input numbers of the data blocks' pins (-1: the type has none).
int analogInput(int type, int k) { return type == LOGDATA ? 9 + k : type == ALOGDATA ? 1 + k : -1; }
int digitalInput(int type, int k) { return type == LOGDATA || type == DLOGDATA ? k : -1; }
// The slot pin splits the numbering: LOGDATA has digital pins at 0..7, the slot at 8 and analog
// pins at 9..16, while ALOGDATA has the slot at 0 and analog pins at 1..8.
int slotInput(int type) { return type == ALOGDATA ? 0 : 8; }
// LOGDATA keeps its filters in parameters 0..7, so its digital names start at 8 and its analog
// names at 16. ALOGDATA has no digital names, which puts its analog names at 8.
int analogNameParameter(int type, int k) { return (type == LOGDATA ? 16 : 8) + k; }
int digitalNameParameter(int type, int k) { return (type == LOGDATA ? 8 : 0) + k; }

// Stands in for the data-logger extension: takes the blocks of classes 10
// and 11 at registration, asks for their configuration at configure, hands
// the control blocks a status record and asks every block for its data
// each cycle.
class LoggerExchanger : public ExtensionLibraryInterface
{
public:
    // One registered block. The instance pointer is borrowed from the harness, so an entry must
    // not outlive the layout it came from; configuration and data hold the last answers.
    struct Block {
        void *instance;
        BlockRequestFunction request;
        int logClass;
        int slot;
        QByteArray configuration;
        QByteArray data;
    };
    std::vector<Block> blocks;
    QByteArray status; // kind 4 for the control blocks, when set

    // Runs one request and returns the bytes the block left in the record. Input bytes must fit
    // the data area, since they are copied at their full size.
    static QByteArray send(const Block &b, int kind, const QByteArray &bytes = {})
    {
        static BlockRequest r;
        // The static record is shared by all calls, so it is cleared first; otherwise bytes of the
        // previous block's answer would still be in it.
        std::memset(&r, 0, sizeof r);
        r.kind = std::uint32_t(kind);
        std::memcpy(r.data, bytes.constData(), std::size_t(bytes.size()));
        r.length = 0; // records are appended, and read, from the start
        b.request(b.instance, &r);
        // The block moves the length word to the end of what it appended. The clamp keeps a wrong
        // length from reading outside the record, and an untouched length of 0 gives an empty
        // answer.
        return QByteArray(r.data, std::clamp<int>(r.length, 0, BlockMessageSize));
    }

    int clearBlocks() override
    {
        blocks.clear();
        return 0;
    }
    // Returns 1 for a block that is taken and 0 for one that is not. The first word of the
    // registration record decides; a record shorter than two bytes counts as class 0 and is
    // refused.
    int registerBlock(void *instance, BlockRequestFunction request, const char *data, int length) override
    {
        int position = 0;
        const int logClass = length >= 2 ? msgGetShort(data, position) : 0;
        if (logClass != 10 && logClass != 11)
            return 0;
        // Class 10 records carry no slot, so theirs stays 0. The unsigned cast keeps slots above
        // 32767 positive, so 65535 does not turn into -1.
        const int slot = logClass == 11 && length >= 4 ? quint16(msgGetShort(data, position)) : 0;
        blocks.push_back({instance, request, logClass, slot, {}, {}});
        return 1;
    }
    int configure() override
    {
        for (Block &b : blocks)
            b.configuration = send(b, BlockRequestConfigure);
        return 0;
    }
    int writeOutputs() override { return 0; }
    int readStatus() override
    {
        // An empty status sends nothing, which lets a test run cycles without a status record
        // reaching the control blocks.
        if (!status.isEmpty())
            for (Block &b : blocks)
                if (b.logClass == 10)
                    send(b, BlockRequestStatus, status);
        return 0;
    }
    int readInputs() override
    {
        for (Block &b : blocks)
            b.data = send(b, BlockRequestData);
        return 0;
    }
    int setMode(int) override { return 0; }
    int stop() override { return 0; }
};

QByteArray words(std::initializer_list<int> values)
{
    // The words are written into a buffer of full message size and then cut to the bytes used, so
    // three values give a six-byte record.
    QByteArray b(BlockMessageSize, 0);
    int position = 0;
    for (int v : values)
        msgPutShort(b.data(), position, v);
    return b.left(position);
}

// LOGFILE2's status record.
QByteArray status2(int reset, int stop, int end, int state, int error, float total = 0, float free = 0,
                   float used = 0, float csv = 0)
{
    // Five words and four floats make 10 + 16 = 26 bytes, the size the cutStatusRecord test relies
    // on.
    QByteArray b(BlockMessageSize, 0);
    int position = 0;
    for (int v : {reset, stop, end, state, error})
        msgPutShort(b.data(), position, v);
    for (float v : {total, free, used, csv})
        msgPutFloat(b.data(), position, v);
    return b.left(position);
}

} // namespace

class TestExtraLogger : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    // A member rather than a local, so its address stays valid from addExtension to
    // removeExtension.
    LoggerExchanger m_exchanger;

    // Starts the record at length 0, so the answer is the bare record. Tests that need another
    // start position call the harness directly.
    QByteArray request(int number, int kind, const QByteArray &bytes = {})
    {
        return m_h.request(number, kind, bytes, 0);
    }
    // The data block (1) with sources (2..) on the named inputs.
    bool dataRig(int type, const QVector<int> &inputs)
    {
        QVector<int> types{type};
        const BlockTypeEntry *e = m_h.type(type);
        // Each input gets a source of matching value type. Input i of the list is fed by block i +
        // 2, so a test drives the third listed input through block 4.
        for (int input : inputs)
            types << (blockValueType(e->inputs[input].flags) == BlockTypeFloat ? GAP : NOT);
        bool ok = m_h.layout(types);
        for (int i = 0; i < inputs.size(); ++i)
            ok = ok && m_h.connect(1, inputs[i], i + 2, 0);
        // Initialisation follows the wiring, so the blocks start with their connections in place.
        // Source outputs must be written after this call.
        m_h.initAll();
        return ok;
    }
    bool controlRig(int type)
    {
        // Inputs 0, 1 and 2 of a control block are fed by blocks 2, 3 and 4.
        const bool ok = m_h.layout({type, NOT, NOT, NOT}) && m_h.connect(1, 0, 2, 0) && m_h.connect(1, 1, 3, 0) &&
                        m_h.connect(1, 2, 4, 0);
        m_h.initAll();
        // Gives all three inputs a known low level, whatever initialisation left in the source
        // outputs; a high expcsv would already count as an export edge.
        for (int source : {2, 3, 4}) // disable, reset, expcsv
            m_h.write(source, BlockClassOutput, 0, 0);
        return ok;
    }
    // The two data records differ in length: LOGFILE2 adds a fourth word for the destination flag,
    // so each type needs its own decoding form.
    QString controlForm(int type) const { return type == LOGFILE ? "logfile5" : "logfile2_5"; }

private slots:
    void initTestCase() { QVERIFY2(loadLibraries(m_h), qPrintable(m_h.errorString())); }
    // Qt Test calls this before every test function and every data row. The cycle time is restored
    // because some tests change it, and the exchanger's list is emptied because its instance
    // pointers belong to an earlier layout.
    void init()
    {
        m_h.systemArea()->cycleTime = 100;
        m_exchanger.status.clear();
        m_exchanger.clearBlocks();
    }

    // slot = instance number; wired to a data block it names the control
    // block at registration, and the extension takes all five.
    void registrationAndSlot()
    {
        QVERIFY(m_h.layout({LOGFILE, LOGDATA, LOGFILE2, ALOGDATA, DLOGDATA}));
        QVERIFY(m_h.connect(2, slotInput(LOGDATA), 1, 3));
        QVERIFY(m_h.connect(4, slotInput(ALOGDATA), 3, 6));
        QVERIFY(m_h.connect(5, slotInput(DLOGDATA), 1, 3));
        m_h.initAll();
        // The output that carries the instance number, per block: 3 on LOGFILE, 6 on LOGFILE2 and
        // 0 on the data blocks.
        const int slotOutput[] = {3, 0, 6, 0, 0};
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(m_h.value(n, BlockClassOutput, slotOutput[n - 1]), double(n));
        m_h.addExtension(&m_exchanger);
        m_h.registerAll();
        // Detached before the comparisons, because a failing QCOMPARE returns from the test at
        // once and would leave the exchanger attached.
        m_h.removeExtension(&m_exchanger);
        QStringList got;
        for (int n = 1; n <= 5; ++n)
            got << QStringLiteral("rec %1 %2")
                       .arg(n == 1 || n == 3 ? "control1" : "data1", QString::fromLatin1(m_h.registration(n).toHex()));
        QCOMPARE(decode(got), (QStringList{"10", "11 1", "10", "11 3", "11 1"}));
        QCOMPARE(int(m_exchanger.blocks.size()), 5);
        // Entries follow block order, so index 3 is block 4, the ALOGDATA wired to the LOGFILE2
        // with instance number 3.
        QCOMPARE(m_exchanger.blocks[3].slot, 3);
        // Re-init names the instance again, whatever was stored.
        m_h.instanceAs<LogfileInstance>(1)->slot = 77.0f;
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassOutput, 3), 1.0);
    }

    // The slot input truncated to a word: NaN 0, negative 0, huge 65535.
    void slotWord_data()
    {
        QTest::addColumn<double>("slot");
        QTest::addColumn<QString>("answer");
        QTest::newRow("3.9") << 3.9 << "11 3";
        QTest::newRow("nan") << NaN << "11 0";
        QTest::newRow("negative") << -1.0 << "11 0";
        QTest::newRow("1e30") << 1e30 << "11 65535";
        // The value saturates instead of wrapping, which would give 70000 - 65536 = 4464.
        QTest::newRow("70000") << 70000.0 << "11 65535";
    }
    void slotWord()
    {
        QFETCH(double, slot);
        QFETCH(QString, answer);
        for (int type : {LOGDATA, ALOGDATA, DLOGDATA}) {
            QVERIFY(dataRig(type, {slotInput(type)}));
            // No cycle runs between this write and the request, so the source block does not
            // recompute its output and the block reads exactly this value.
            m_h.write(2, BlockClassOutput, 0, slot);
            QCOMPARE(record("data1", request(1, BlockRequestRegister)), answer);
        }
    }

    // Kind 3 of the control blocks: cycle time, the parameters, 0 or CsvDest.
    void controlConfiguration_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<QString>("answer");
        QTest::newRow("LOGFILE defaults") << int(LOGFILE) << 100 << "100 0 1 300 |LogFile| |Kommentar:---| 0";
        QTest::newRow("LOGFILE2 defaults") << int(LOGFILE2) << 100 << "100 0 1 300 |LogFile| |Kommentar:---| 0";
        QTest::newRow("LOGFILE set") << int(LOGFILE) << 250 << "250 1 2.5 4000 |Ofen| |Linie 3| 0";
        QTest::newRow("LOGFILE2 set") << int(LOGFILE2) << 250 << "250 1 2.5 4000 |Ofen| |Linie 3| 1";
    }
    void controlConfiguration()
    {
        QFETCH(int, type);
        QFETCH(int, cycle);
        QFETCH(QString, answer);
        QVERIFY(controlRig(type));
        m_h.systemArea()->cycleTime = cycle;
        // A cycle time other than 100 marks the rows that set parameters; the default rows leave
        // them as initialised.
        if (cycle != 100) {
            // LOGFILE2 has its destination in parameter 1, which moves the later ones up by one:
            // 2.5 goes to parameter 1 of LOGFILE but to parameter 2 of LOGFILE2. In the record the
            // destination still comes last.
            const int shift = type == LOGFILE2 ? 1 : 0;
            m_h.write(1, BlockClassParameter, 0, 1);
            m_h.write(1, BlockClassParameter, 1 + shift, 2.5);
            m_h.write(1, BlockClassParameter, 2 + shift, 4000);
            m_h.writeText(1, 3 + shift, "Ofen");
            m_h.writeText(1, 4 + shift, "Linie 3");
            if (type == LOGFILE2)
                m_h.write(1, BlockClassParameter, 1, 1);
        }
        QCOMPARE(record("control3", request(1, BlockRequestConfigure)), answer);
    }

    // The Part's case: X2, X5 and d3 wired.
    void logdataRecords()
    {
        QVERIFY(dataRig(LOGDATA, {analogInput(LOGDATA, 1), analogInput(LOGDATA, 4), digitalInput(LOGDATA, 2)}));
        m_h.write(1, BlockClassParameter, 1, 3); // Filt_X2
        m_h.write(1, BlockClassParameter, 4, 1); // Filt_X5
        // The record opens with the counts, 2 analog and 1 digital, followed by the filters 3 and
        // 1 of the wired analog pins and then the names.
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)), "2 1 3 1 |Name_X2| |Name_X5| |Name_d3|");
        m_h.write(2, BlockClassOutput, 0, 1.5);
        m_h.write(3, BlockClassOutput, 0, -2.25);
        m_h.write(4, BlockClassOutput, 0, 1);
        // The data record holds values without counts, so the decoding form has to state them: two
        // floats, then one digital value.
        QCOMPARE(record("data5:2:1", request(1, BlockRequestData)), "1.5 -2.25 1");
    }

    // Other wirings of the three data blocks; names and values follow the list.
    void dataRecords_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<int>>("analog");  // k of Xk - 1
        QTest::addColumn<QVector<int>>("digital"); // k of dk - 1
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QString>("data");
        QTest::newRow("ALOGDATA X1 X8") << int(ALOGDATA) << QVector<int>{0, 7} << QVector<int>{}
                                        << "2 0 0 0 |Name_X1| |Name_X8|" << "10 17";
        // Digital pins have no filters, so the names follow the counts directly.
        QTest::newRow("DLOGDATA d2 d8") << int(DLOGDATA) << QVector<int>{} << QVector<int>{1, 7}
                                        << "0 2 |Name_d2| |Name_d8|" << "0 1";
        QTest::newRow("LOGDATA none") << int(LOGDATA) << QVector<int>{} << QVector<int>{} << "0 0" << "(empty)";
        QTest::newRow("ALOGDATA none") << int(ALOGDATA) << QVector<int>{} << QVector<int>{} << "0 0" << "(empty)";
        QTest::newRow("LOGDATA all")
            << int(LOGDATA) << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7} << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}
            << "8 8 0 0 0 0 0 0 0 0 |Name_X1| |Name_X2| |Name_X3| |Name_X4| |Name_X5| |Name_X6| |Name_X7| |Name_X8| "
               "|Name_d1| |Name_d2| |Name_d3| |Name_d4| |Name_d5| |Name_d6| |Name_d7| |Name_d8|"
            << "10 11 12 13 14 15 16 17 0 1 0 1 0 1 0 1";
    }
    void dataRecords()
    {
        QFETCH(int, type);
        QFETCH(QVector<int>, analog);
        QFETCH(QVector<int>, digital);
        QFETCH(QString, configuration);
        QFETCH(QString, data);
        QVector<int> inputs;
        for (int k : analog)
            inputs << analogInput(type, k);
        for (int k : digital)
            inputs << digitalInput(type, k);
        QVERIFY(dataRig(type, inputs));
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)), configuration);
        // Each value is 10 plus the pin index, so a value reported from the wrong pin shows: X8
        // has index 7 and must give 17.
        for (int i = 0; i < analog.size(); ++i)
            m_h.write(2 + i, BlockClassOutput, 0, 10 + analog[i]);
        // The digital sources are numbered after the analog ones, in the order in which the inputs
        // were listed.
        for (int i = 0; i < digital.size(); ++i)
            m_h.write(2 + analog.size() + i, BlockClassOutput, 0, i % 2);
        const QString form = QStringLiteral("data5:%1:%2").arg(analog.size()).arg(digital.size());
        QCOMPARE(record(form, request(1, BlockRequestData)), data);
    }

    // Kind 5 reports the list of the last kind 3; before any, nothing.
    void wiringChangeActsAtNextConfigure()
    {
        // Laid out by hand instead of through dataRig, because the second source has to stay
        // unwired until after the first configuration.
        QVERIFY(m_h.layout({LOGDATA, GAP, GAP}));
        QVERIFY(m_h.connect(1, analogInput(LOGDATA, 0), 2, 0));
        m_h.initAll();
        m_h.write(2, BlockClassOutput, 0, 4.0);
        m_h.write(3, BlockClassOutput, 0, 5.0);
        QCOMPARE(request(1, BlockRequestData), QByteArray());
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)), "1 0 0 |Name_X1|");
        QVERIFY(m_h.connect(1, analogInput(LOGDATA, 3), 3, 0));
        // X4 is wired by now, but the block still works from the list built by the first
        // configuration, so only the 4 of X1 appears.
        QCOMPARE(record("data5:1:0", request(1, BlockRequestData)), "4");
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)), "2 0 0 0 |Name_X1| |Name_X4|");
        QCOMPARE(record("data5:2:0", request(1, BlockRequestData)), "4 5");
    }

    // One export request per rising edge of ExportCsv or of expcsv.
    void exportRequests_data()
    {
        QTest::addColumn<QString>("variable"); // ExportCsv per request
        QTest::addColumn<QString>("input");    // expcsv per request
        QTest::addColumn<QString>("words");
        QTest::newRow("ExportCsv held") << "1111" << "0000" << "1000";
        QTest::newRow("ExportCsv again") << "1101" << "0000" << "1001";
        QTest::newRow("expcsv pulse") << "0000" << "0110" << "0100";
        QTest::newRow("expcsv then ExportCsv") << "0100" << "1000" << "1000";
        // The edge is that of both signals combined: 1010 or 0101 gives 1111, a single rise. In
        // the next row 11011 or 10001 gives 11011, which drops once and rises again, hence
        // requests at the first and fourth records.
        QTest::newRow("alternating") << "1010" << "0101" << "1000";
        QTest::newRow("both, again") << "11011" << "10001" << "10010";
    }
    void exportRequests()
    {
        QFETCH(QString, variable);
        QFETCH(QString, input);
        QFETCH(QString, words);
        for (int type : {LOGFILE, LOGFILE2}) {
            // The rig is rebuilt for each type, so every pattern starts with no signal high in the
            // record before.
            QVERIFY(controlRig(type));
            QString got;
            for (int i = 0; i < variable.size(); ++i) {
                m_h.write(1, BlockClassVariable, 0, variable[i].digitValue());
                m_h.write(4, BlockClassOutput, 0, input[i].digitValue());
                // The third word of the data record is the export request; the words before it are
                // reset and disable.
                got += record(controlForm(type), request(1, BlockRequestData)).section(' ', 2, 2);
            }
            QCOMPARE(got, words);
        }
    }

    // reset and disable as words; LOGFILE2's destination flag once per change.
    void controlData()
    {
        for (int type : {LOGFILE, LOGFILE2}) {
            QVERIFY(controlRig(type));
            m_h.write(2, BlockClassOutput, 0, 1); // disable
            // The record puts reset before disable, the reverse of the input order. Taking five
            // characters leaves out LOGFILE2's fourth word, so one expectation fits both types.
            QCOMPARE(record(controlForm(type), request(1, BlockRequestData)).left(5), QStringLiteral("0 1 0"));
            m_h.write(2, BlockClassOutput, 0, 0);
            m_h.write(3, BlockClassOutput, 0, 1); // reset
            QCOMPARE(record(controlForm(type), request(1, BlockRequestData)).left(5), QStringLiteral("1 0 0"));
        }
        // Works on the rig left by the loop's last pass, which is LOGFILE2. Each call sends a data
        // request and thereby uses up a pending flag, so the order of the checks below matters.
        auto flag = [this] { return record("logfile2_5", request(1, BlockRequestData)).section(' ', 3); };
        QCOMPARE(flag(), QStringLiteral("0"));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 1, BlockHarness::Tool));
        QCOMPARE(flag(), QStringLiteral("1"));
        QCOMPARE(flag(), QStringLiteral("0"));
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 1, BlockHarness::Tool)); // the same value
        QCOMPARE(flag(), QStringLiteral("0"));
        // A change from 1 to 0 that would be reported in the next record, were it not for the
        // initialisation that follows.
        QVERIFY(m_h.write(1, BlockClassParameter, 1, 0, BlockHarness::Tool));
        m_h.initAll(); // init clears it
        QCOMPARE(flag(), QStringLiteral("0"));
    }

    // Kind 4 into the outputs and variables.
    void statusRecords()
    {
        QVERIFY(controlRig(LOGFILE));
        request(1, BlockRequestStatus, words({0, 1, 7}));
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 0.0);
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), 1.0);
        // The word 7 arrives as 1, since the output is a logic value.
        QCOMPARE(m_h.value(1, BlockClassOutput, 2), 1.0);
        QVERIFY(controlRig(LOGFILE2));
        // The fractions are exact in binary, so floats compare equal to the double literals below.
        request(1, BlockRequestStatus, status2(1, 0, 1, 2, 1, 1024.5f, 1000.25f, 24.25f, 12.5f));
        const double outputs[] = {1, 0, 1, 0, 1, 0, 1, 12.5};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m_h.value(1, BlockClassOutput, i), outputs[i]);
        // The last float of the record comes back as variable 3, ahead of the other three, and
        // also as output 7.
        const double variables[] = {0, 2, 1, 12.5, 1024.5, 1000.25, 24.25};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(m_h.value(1, BlockClassVariable, i), variables[i]);
        request(1, BlockRequestStatus, status2(0, 0, 0, 3, 7));
        QCOMPARE(m_h.value(1, BlockClassOutput, 4), 0.0); // not ready
        QCOMPARE(m_h.value(1, BlockClassOutput, 5), 1.0); // error
    }

    // csvBusy holds 1000 / cycle time records from the last state 1 (that
    // record included) and 2000 / cycle time records after an export request.
    void busyHold_data()
    {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("afterState1");
        QTest::addColumn<int>("afterRequest");
        QTest::newRow("100 ms") << 100 << 10 << 20;
        QTest::newRow("50 ms") << 50 << 20 << 40;
        // 1000 / 2000 is 0 in whole numbers, so state 1 does not show as busy at all, while 2000 /
        // 2000 holds it for one record.
        QTest::newRow("2000 ms") << 2000 << 0 << 1;
        // A cycle time of 0 cannot be divided by; the expected counts are those of 100 ms.
        QTest::newRow("damaged 0 ms") << 0 << 10 << 20;
    }
    void busyHold()
    {
        QFETCH(int, cycle);
        QFETCH(int, afterState1);
        QFETCH(int, afterRequest);
        QVERIFY(m_h.layout({LOGFILE2}));
        m_h.initAll();
        m_h.systemArea()->cycleTime = cycle;
        m_h.addExtension(&m_exchanger);
        m_h.registerAll();
        // Counts the status records in a row that leave csvBusy set. The first carries the given
        // state and the rest carry 0, so what is counted is the hold and not a repeated state. A
        // hold that does not end is cut off at 100.
        auto busyRecords = [this](int state) {
            int busy = 0;
            for (int i = 0; i < 100; ++i) {
                m_exchanger.status = status2(0, 0, 0, i == 0 ? state : 0, 0);
                m_h.cycle(); // status, then data
                if (m_h.value(1, BlockClassOutput, 3) == 0)
                    break;
                ++busy;
            }
            return busy;
        };
        QCOMPARE(busyRecords(1), afterState1);
        m_h.write(1, BlockClassVariable, 0, 1); // ExportCsv: the next data record requests
        // This cycle delivers its status first and sends the export request afterwards, so the
        // hold starts behind this record and the count begins with the next one.
        m_exchanger.status = status2(0, 0, 0, 0, 0);
        m_h.cycle();
        m_h.write(1, BlockClassVariable, 0, 0);
        QCOMPARE(busyRecords(0), afterRequest);
        // Ready and error while busy and after it.
        m_exchanger.status = status2(0, 0, 0, 2, 0);
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 4), 1.0);
        m_h.removeExtension(&m_exchanger);
    }

    // Sixteen names of 63 characters: cut to 60, so the record is whole.
    void overlongNames_data()
    {
        QTest::addColumn<int>("start");   // the length word the record starts at
        QTest::addColumn<int>("kept");    // characters per name
        QTest::newRow("empty area") << 0 << 60;
        // The 524 bytes left are shared evenly: all sixteen names are shortened to 28 characters,
        // rather than the first ones being whole and the last ones missing.
        QTest::newRow("half used") << 500 << 28;
        // With 52 bytes left the names come back empty, but the counts, the filters and all
        // sixteen name entries are still there.
        QTest::newRow("room for empty names") << 1024 - 52 << 0;
    }
    void overlongNames()
    {
        QFETCH(int, start);
        QFETCH(int, kept);
        QVector<int> inputs;
        for (int k = 0; k < 8; ++k)
            inputs << analogInput(LOGDATA, k) << digitalInput(LOGDATA, k);
        QVERIFY(dataRig(LOGDATA, inputs));
        QStringList expected{"8", "8", "0", "0", "0", "0", "0", "0", "0", "0"};
        QStringList names;
        for (int k = 0; k < 16; ++k) {
            // Two digits and 61 equal letters make 63 characters. The digits and the letter differ
            // for each name, so a swapped or repeated name shows in the comparison.
            const QByteArray name = QByteArray::number(k).rightJustified(2, '0') + QByteArray(61, char('a' + k));
            QVERIFY(m_h.writeText(1, k < 8 ? analogNameParameter(LOGDATA, k) : digitalNameParameter(LOGDATA, k - 8),
                                  name));
            names << QStringLiteral("|%1|").arg(QString::fromLatin1(name.left(kept)));
        }
        int length = 0;
        // A fill byte other than zero makes a write in front of the start position visible.
        const QByteArray area(BlockMessageSize, '\x5a');
        const QByteArray answer = m_h.request(1, BlockRequestConfigure, area, start, &length);
        QVERIFY(length <= BlockMessageSize);
        QCOMPARE(answer.left(start), area.left(start));
        QCOMPARE(record("data3", answer.mid(start)), (expected + names).join(' '));
        // Names that fit are kept whole.
        QVERIFY(m_h.writeText(1, analogNameParameter(LOGDATA, 0), "kurz"));
        for (int k = 1; k < 8; ++k)
            m_h.writeText(1, analogNameParameter(LOGDATA, k), "");
        for (int k = 0; k < 8; ++k)
            m_h.writeText(1, digitalNameParameter(LOGDATA, k), "");
        // Two counts and eight filters take fields 0..9, so fields 10 and 11 are the first two
        // names.
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)).section(' ', 10, 11), QStringLiteral("|kurz| ||"));
    }

    // A name field without its terminator gives 63 characters, no more.
    void unterminatedName()
    {
        QVERIFY(dataRig(ALOGDATA, {analogInput(ALOGDATA, 2)}));
        // Fills the whole field, leaving no zero byte to stop at, so the read has to be bounded by
        // the field size. With a single name the record has room, and no shortening below 63
        // applies.
        std::memset(m_h.instanceAs<AlogdataInstance>(1)->analogName[2], 'Z', BlockStringSize);
        QCOMPARE(record("data3", request(1, BlockRequestConfigure)),
                 QStringLiteral("1 0 0 |%1|").arg(QString(63, 'Z')));
    }

    // Length words with no room or damaged: nothing written, nothing read,
    // no state moved.
    void hostileLengthWords_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        // Five types, four kinds and six lengths make 120 rows. Length 1023 leaves one byte, 1024
        // none, and the others point outside the data area.
        for (int type : {LOGFILE, LOGFILE2, LOGDATA, ALOGDATA, DLOGDATA})
            for (int kind : {1, 3, 4, 5})
                for (int length : {1023, 1024, 1025, -2, INT_MIN, INT_MAX})
                    QTest::newRow(qPrintable(QStringLiteral("%1 kind %2 at %3").arg(type).arg(kind).arg(length)))
                        << type << kind << length;
    }
    void hostileLengthWords()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, length);
        const bool control = type == LOGFILE || type == LOGFILE2;
        QVector<int> inputs;
        if (!control)
            for (int k = 0; k < 8; ++k)
                inputs << (analogInput(type, k) >= 0 ? analogInput(type, k) : digitalInput(type, k));
        QVERIFY(control ? controlRig(type) : dataRig(type, inputs));
        // Builds the pin lists first; without them a data request would answer nothing anyway and
        // the row would prove nothing.
        if (!control)
            request(1, BlockRequestConfigure);
        m_h.write(1, BlockClassVariable, 0, 1); // an export pending (control blocks)
        const int size = m_h.typeOf(1)->instanceSize;
        // A byte copy of the whole instance, taken after the variable is written, so that any
        // later difference comes from the request itself.
        const QByteArray before(static_cast<const char *>(m_h.instance(1)), size);
        int after = 0;
        const QByteArray area(BlockMessageSize, '\x5a');
        const QByteArray answer = m_h.request(1, kind, area, length, &after);
        QCOMPARE(after, length);
        // The answer is as long as the clamped length word: empty for negative values, the whole
        // untouched area for those of 1024 and above.
        QCOMPARE(answer, area.left(std::clamp(length, 0, BlockMessageSize)));
        QCOMPARE(QByteArray(static_cast<const char *>(m_h.instance(1)), size), before);
        if (control) // the pending export still comes
            QCOMPARE(record(controlForm(type), request(1, BlockRequestData)).section(' ', 2, 2), QStringLiteral("1"));
    }

    // A status record that runs past the data area's end is not taken.
    void cutStatusRecord()
    {
        QVERIFY(controlRig(LOGFILE2));
        // Every word reads as 0x0101, which is not zero, so a record that was taken would show in
        // the outputs.
        const QByteArray ones(BlockMessageSize, '\x01');
        m_h.request(1, BlockRequestStatus, ones, BlockMessageSize - 24); // 26 bytes needed
        // Output 6 is 1 because it holds the instance number from initialisation, not because of
        // the record.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m_h.value(1, BlockClassOutput, i), i == 6 ? 1.0 : 0.0);
        // Two bytes earlier the record ends exactly at the end of the area and must be accepted.
        m_h.request(1, BlockRequestStatus, ones, BlockMessageSize - 26);
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 1.0);
    }

    // Damaged private lists end at the first entry outside 0..7.
    void damagedLists()
    {
        QVERIFY(dataRig(LOGDATA, {analogInput(LOGDATA, 7)}));
        m_h.write(2, BlockClassOutput, 0, 3.5);
        LogdataInstance *b = m_h.instanceAs<LogdataInstance>(1);
        // Entry 7 is the wired X8 and 99 ends the list. The zeros after it are valid pin indexes,
        // so a reader that skipped the bad entry would report X1 as well. The -5 ends the digital
        // list before its first value.
        const std::int32_t analog[9] = {7, 99, 0, 0, 0, 0, 0, 0, 0};
        const std::int32_t digital[9] = {-5, 0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(b->analogList, analog, sizeof analog);
        std::memcpy(b->digitalList, digital, sizeof digital);
        QCOMPARE(record("data5:1:0", request(1, BlockRequestData)), "3.5");
        for (std::int32_t &entry : b->analogList)
            entry = 3; // no end marker at all: eight entries at most
        // Eight floats of four bytes each are 32 bytes; the ninth entry is not read as a value,
        // and the digital list is still empty.
        QCOMPARE(request(1, BlockRequestData).size(), 32);
    }
};

ZEB_TEST_CLASS(TestExtraLogger)
#include "tst_extralogger.moc"
