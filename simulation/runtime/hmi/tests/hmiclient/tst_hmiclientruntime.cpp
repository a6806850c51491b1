// The display's client against the real display server on the runtime's
// data: an engine with two instances of the values fixture (type 920), comm
// table 1 of 120 entries. The expected bytes and values are those of the
// command-stream peer's tables (commandstream_peer.py, struct only).

#include "hmidataclient.h"
#include "hmirequests.h"
#include "hmiruntimerig.h"
#include "runtimedata.h"
#include "zebtest.h"

using namespace HmiLib2;

namespace {

// Parameter indexes of the fixture type.
enum { Mode, ModeOff, Level, Wide, WideOff, Toggle, Small, Limited, Tiny, Big, Name, Second };

} // namespace

// The two tests read and write through m_rig.data() and the free hmi functions, which reach the
// same runtime: a value written by key shows up in the next cyclic read.
class TestHmiClientRuntime : public QObject
{
    Q_OBJECT

private:
    HmiRuntimeRig m_rig;

private slots:
    // Qt Test calls this before each test, so both begin on a newly started rig.
    void init()
    {
        m_rig.start();
    }

    // Runs after a failed test as well, since a failing QCOMPARE only returns from the test
    // function.
    void cleanup()
    {
        m_rig.stop();
    }

    void commEntriesFollowTheBlock()
    {
        m_rig.runtimeData()->setState(6);
        QCOMPARE(m_rig.data()->readStatus(), 6);
        QVERIFY(m_rig.data()->clearAllCommEntries());
        QCOMPARE(m_rig.data()->addCommEntry(1, 1, 2, Level), 0);
        QCOMPARE(m_rig.data()->addCommEntry(1, 1, 1, Small), 1);
        QVERIFY(m_rig.data()->addKeyCommEntry(1, QStringLiteral("p9l")));
        // The cyclic read gives a float for each entry in the order added, key entries included;
        // keyValue then converts by the key's last letter, so p9l yields the integer 9.
        QCOMPARE(m_rig.data()->readCommEntries(), (QList<QVariant>{QVariant(50.0f), QVariant(3.0f), QVariant(9.0f)}));
        QCOMPARE(m_rig.data()->keyValue(1, QStringLiteral("p9l")), QVariant(9));

        // The number in a key is the index in the enum above: p2f is Level, p6s is Small and p10t
        // is Name.
        QVERIFY(hmiWriteValue(1, QStringLiteral("p2f"), 12.5));
        QVERIFY(hmiWriteValue(1, QStringLiteral("p6s"), -7));
        QCOMPARE(m_rig.data()->readCommEntries(), (QList<QVariant>{QVariant(12.5f), QVariant(-7.0f), QVariant(9.0f)}));
        QVariant value;
        QVERIFY(hmiReadValue(1, QStringLiteral("p2f"), value));
        QCOMPARE(value, QVariant(12.5f));
        QVERIFY(hmiReadValue(1, QStringLiteral("p10t"), value));
        QCOMPARE(value, QVariant(QStringLiteral("unit")));
        // Refused by the block: out of its range.
        QVERIFY(!hmiWriteValue(1, QStringLiteral("p2f"), 1000));
        QVERIFY(m_rig.data()->writeEntryValue(0, 20.0));
        QCOMPARE(m_rig.data()->readCommEntries().value(0), QVariant(20.0f));
    }

    void blockDescriptions()
    {
        short words[7] = {};
        QVERIFY(hmiReadBlockInfo(1, words));
        // The words begin with the block number 1 and the type 920; the 12 equals the number of
        // enum entries.
        QCOMPARE(QList<short>(words, words + 7), (QList<short>{1, 920, 0, 12, 2, 2, 2}));

        HmiValueInfo infos[3];
        QVERIFY(hmiReadValueInfos(1, 1, 0, 3, infos));
        // The type sits above the low three bits of typeFlags: 4 << 3 is type 4, and the low bits
        // carry separate flags, such as the 2 in the next entry.
        QCOMPARE(infos[0].typeFlags, quint8(4 << 3));
        QCOMPARE(infos[0].attribute, quint8(3));
        QCOMPARE(infos[0].textId, qint16(1));
        QCOMPARE(infos[0].value.w[0], qint16(1));
        QCOMPARE(infos[0].value.w[1], qint16(101));
        QCOMPARE(infos[1].typeFlags, quint8(4 << 3 | 2));
        QCOMPARE(infos[1].value.w[1], qint16(200));
        QCOMPARE(infos[2].type(), 1);
        QCOMPARE(infos[2].textId, qint16(3));
        QCOMPARE(infos[2].value.f, 50.0f);

        HmiValueRange range;
        QVERIFY(hmiReadValueRange(1, 1, Level, range));
        QCOMPARE(range.type, qint16(1));
        // These limits are why the write of 1000 to p2f is refused in the other test.
        QCOMPARE(range.minimum.f, 0.0f);
        QCOMPARE(range.maximum.f, 100.0f);

        HmiEnumEntry items[3];
        QVERIFY(hmiReadEnumEntries(1, 1, Mode, 3, items));
        QCOMPARE(items[2].value, qint16(32767));
        QCOMPARE(items[2].textId, qint16(102));

        char text[64];
        QVERIFY(hmiReadValueText(1, 1, Name, text));
        QCOMPARE(QByteArray(text), QByteArray("unit"));

        QByteArray info;
        QVERIFY(hmiReadDeviceInfo(info, true));
        // 138 bytes are 69 registers of two bytes.
        QCOMPARE(info.size(), 138);
    }
};

ZEB_TEST_CLASS(TestHmiClientRuntime)
#include "tst_hmiclientruntime.moc"
