// BlocksYfmComm in the block test harness: the three fieldbus port blocks'
// layout, init and request answers, and hostile request lengths.

#include "blockharness.h"
#include "signalrig.h"
#include "zebtest.h"

namespace {

const QString libraryPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksYfmComm.so");
constexpr int Pn = 9200, Pb = 9201, Pn2 = 9202;

QByteArray shorts(std::initializer_list<int> values) { return beShorts(values); }

} // namespace

// One harness serves every test: initTestCase loads the library into it once, and a test that
// needs instances then builds its own program through load(). Value class 0 in the harness calls
// is a parameter and 3 an output.
class TestBlocksYfmComm : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // Instances are numbered from 1 in the order of the list, so types[0] becomes instance 1. A
    // failed QVERIFY returns from this helper only, so initAll is then not reached.
    void load(const QVector<int> &types)
    {
        QVERIFY(m_h.layout(types));
        m_h.initAll();
    }

private slots:
    // Qt Test runs this slot first and skips the tests if it fails, so the others can count on a
    // loaded library.
    void initTestCase() { QVERIFY2(m_h.loadLibrary(libraryPath), qPrintable(m_h.errorString())); }

    void library()
    {
        QCOMPARE(m_h.registry().records[0].typeCount, 3);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(definedExports(libraryPath), BlockHarness::libraryExports());
        // The offsets follow from the 16-byte header: conf is 16 + image + 4 and size is chain +
        // 8. For Pn2 that gives 16 + 64 + 4 = 84 and 88 + 8 = 96.
        const struct {
            int type, size, image, params, conf, chain, firstPin;
        } rows[] = {{Pn, 32, 0, 0, 20, 24, 25}, {Pb, 36, 4, 1, 24, 28, 29}, {Pn2, 96, 64, 1, 84, 88, 34}};
        for (const auto &r : rows) {
            const BlockTypeEntry *e = m_h.type(r.type);
            QVERIFY(e);
            QCOMPARE(int(e->instanceSize), r.size);
            QCOMPARE(int(e->imageSize), r.image);
            QCOMPARE(int(e->parameterCount), r.params);
            QCOMPARE(int(e->variableCount) + int(e->inputCount), 0);
            QCOMPARE(int(e->outputCount), 4);
            QCOMPARE(int(e->outputs[0].offset), r.conf);
            QCOMPARE(int(e->outputs[0].flags), 3);
            QCOMPARE(int(e->outputs[3].offset), r.chain);
            QCOMPARE(int(e->outputs[3].flags), 0x17);
            // A parameter takes the block's first text id and pushes the outputs up by one: Pb has
            // 29 for its parameter and 30 to 33 for its outputs.
            const int firstOutputPin = r.firstPin + r.params;
            for (int i = 0; i < 4; ++i)
                QCOMPARE(int(e->outputs[i].textId), firstOutputPin + i);
            if (r.params)
                QCOMPARE(int(e->parameters[0].textId), r.firstPin);
        }
        // 0x14 is a float parameter with no extra flag, so its limits come from a pair; 0x118 is a
        // string (0x18) with the on-change flag (0x100).
        QCOMPARE(int(m_h.type(Pb)->parameters[0].flags), 0x14);
        QCOMPARE(int(m_h.type(Pn2)->parameters[0].flags), 0x118);
    }

    void initAndDefaults()
    {
        // Seven instances make the fourth output tell: it must hold the instance's own number, so
        // a constant or a per-type count would fail.
        load({Pn2, Pb, Pn, Pn, Pn, Pn, Pn});
        QCOMPARE(m_h.value(7, 3, 3), 7.0); // instance 7 → 7.0
        QCOMPARE(m_h.value(2, 3, 3), 2.0);
        QCOMPARE(m_h.value(2, 0, 0), 126.0);
        QCOMPARE(m_h.text(1, 0), QByteArray("zk3120Vrx"));
        // The station address's pair (the runtime's check) refuses 0 and 127.
        const BlockHarness::Limits l = m_h.limits(2, 0, 0);
        QVERIFY(l.valid && !l.fromFunction);
        QCOMPARE(l.min, 1.0);
        QCOMPARE(l.max, 126.0);
        // A new name calls the empty on-change function.
        QVERIFY(m_h.writeText(1, 0, "station-2", BlockHarness::Tool));
        QCOMPARE(m_h.text(1, 0), QByteArray("station-2"));
    }

    void requests_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVector<double>>("outputs"); // conf, valid, run; empty: unchanged 0
        const QByteArray none;
        const QVector<double> zero{0, 0, 0};
        for (int t : {Pn, Pb, Pn2}) {
            const QByteArray name = QByteArray::number(t);
            const int objectClass = t == Pb ? 32003 : 32002;
            QTest::newRow(name + " kind 1") << t << 1 << none << shorts({5}) << zero;
            QTest::newRow(name + " kind 2") << t << 2 << none << shorts({1, objectClass, 0, 0, 1, 4, 0}) << zero;
            // The status rows pin the mapping of each word: the first output is set by 0 and
            // cleared by 1 and -1, the second is set by 1 but not by 2 or -1. A plain non-zero
            // test of the second word would therefore fail.
            QTest::newRow(name + " kind 4: 0, 1, 1") << t << 4 << shorts({0, 1, 1}) << none << QVector<double>{1, 1, 1};
            QTest::newRow(name + " kind 4: 1, 2, 1") << t << 4 << shorts({1, 2, 1}) << none << QVector<double>{0, 0, 1};
            QTest::newRow(name + " kind 4: -1, -1, 0") << t << 4 << shorts({-1, -1, 0}) << none << zero;
            QTest::newRow(name + " kind 5 empty") << t << 5 << none << none << zero;
            QTest::newRow(name + " kind 99") << t << 99 << none << none << zero;
        }
        // Kind 3 answers with the block's one parameter, so Pn, which has none, answers nothing.
        // The name goes out as a length word, its 9 characters and one zero byte that makes the
        // count even, 12 bytes in all.
        QTest::newRow("PORT_PN kind 3 empty") << Pn << 3 << none << none << zero;
        QTest::newRow("PORT_PB kind 3: 126.0") << Pb << 3 << none << QByteArray::fromHex("007e") << zero;
        QTest::newRow("PORT_PN2 kind 3: its name") << Pn2 << 3 << none << shorts({9}) + "zk3120Vrx" + QByteArray(1, '\0')
                                                  << zero;
    }
    void requests()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, answer);
        QFETCH(QVector<double>, outputs);
        load({type});
        const QByteArray a = m_h.request(1, kind, data, kind == 4 ? 0 : 0);
        // A status request is judged by the outputs alone; the loop below also runs for the other
        // kinds, to show that they leave the outputs at 0.
        if (kind != 4)
            QCOMPARE(a, answer);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_h.value(1, 3, i), outputs[i]);
    }

    // The status words stand at the data's start, whatever the length word holds.
    void statusReadFromTheStart()
    {
        load({Pn});
        // Length 6 points just past the first three words. A block that read from there would get
        // 1, 0, 0 and clear both outputs checked below.
        m_h.request(1, 4, shorts({0, 1, 1}) + shorts({1, 0, 0}), 6);
        QCOMPARE(m_h.value(1, 3, 0), 1.0);
        QCOMPARE(m_h.value(1, 3, 2), 1.0);
    }

    void stationAddressAndName_data()
    {
        QTest::addColumn<double>("station");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("pb");
        QTest::addColumn<QByteArray>("pn2");
        QTest::newRow("1 and an empty name") << 1.0 << QByteArray() << shorts({1}) << shorts({0});
        // The explicit size 4 keeps the zero byte, at which a plain C string would end. An even
        // length, such as 0 or 64, gets no padding.
        QTest::newRow("12.9 truncates, odd name padded") << 12.9 << QByteArray("abc") << shorts({12})
                                                          << shorts({3}) + QByteArray("abc\0", 4);
        QTest::newRow("NaN, 63 characters") << double(std::nanf("")) << QByteArray(63, 'x') << shorts({0})
                                            << shorts({63}) + QByteArray(63, 'x') + QByteArray(1, '\0');
        QTest::newRow("1e9 saturates, 64 unterminated") << 1e9 << QByteArray(64, 'y') << shorts({32767})
                                                        << shorts({64}) + QByteArray(64, 'y');
    }
    void stationAddressAndName()
    {
        QFETCH(double, station);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, pb);
        QFETCH(QByteArray, pn2);
        load({Pb, Pn2});
        *reinterpret_cast<float *>(static_cast<char *>(m_h.instance(1)) + 16) = float(station); // raw, past the limits
        char *cell = static_cast<char *>(m_h.instance(2)) + 16;
        // Clearing the whole cell removes the default name's tail and terminates shorter names; 64
        // characters fill the cell and leave no terminator.
        std::memset(cell, 0, BlockStringSize);
        std::memcpy(cell, name.constData(), std::size_t(name.size()));
        QCOMPARE(m_h.request(1, 3, {}), pb);
        QCOMPARE(m_h.request(2, 3, {}), pn2);
    }

    void hostileRequests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        for (int kind : {1, 2, 3, 4, 5})
            for (int length : {-7, -1, 1, 1011, 1015, 1022, 1023, 1024, 5000, INT_MIN, INT_MAX})
                QTest::addRow("kind %d length %d", kind, length) << kind << length;
    }
    void hostileRequests()
    {
        QFETCH(int, kind);
        QFETCH(int, length);
        load({Pn, Pb, Pn2});
        // Instance 3 is the Pn2 block; its name now has no terminator inside the cell, so only the
        // cell size can stop the reading.
        std::memset(static_cast<char *>(m_h.instance(3)) + 16, 'z', BlockStringSize);
        const QByteArray junk(BlockMessageSize, char(0x7f));
        for (int n = 1; n <= 3; ++n) {
            int left = 0;
            m_h.request(n, kind, junk, length, &left);
            // The block may leave a bad length as it was or end within the buffer: 5000 may stay
            // 5000, but must not become 5002.
            QVERIFY2(left == length || (left >= 0 && left <= BlockMessageSize),
                     qPrintable(QStringLiteral("block %1 left %2").arg(n).arg(left)));
        }
    }
};

ZEB_TEST_CLASS(TestBlocksYfmComm)
#include "tst_blocksyfmcomm.moc"
