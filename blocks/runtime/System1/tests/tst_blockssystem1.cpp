// BlocksSystem1: BlocksSystem's layouts for type ids 9995 to 9999 with no
// behaviour, no hardware layer and the short zone and mode lists.

#include "blockharness.h"
#include "blockssystem.h"
#include "descriptionplugin.h"
#include "signalrig.h"
#include "zebtest.h"

namespace {
const QString system1Path = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksSystem1.so");
// The ids are consecutive, which lets structure() loop from Display to EEPTest.
enum { Display = 9995, EthPortB = 9996, EthPortA = 9997, TZtest = 9998, EEPTest = 9999 };
}

class TestBlocksSystem1 : public QObject
{
    Q_OBJECT

private:
    // One harness serves all test functions. The library stays loaded between them, and the
    // functions that need blocks build their own layout first.
    BlockHarness m_h;

private slots:
    // Qt Test runs this before the other slots and skips them all if it fails, so they can rely on
    // a loaded library.
    void initTestCase() { QVERIFY2(m_h.loadLibrary(system1Path), qPrintable(m_h.errorString())); }

    void structure()
    {
        QCOMPARE(m_h.registry().records[0].typeCount, 5);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        // The id just below the range must be unknown, which shows that the lookup does not simply
        // accept any number.
        QVERIFY(!m_h.type(9994));
        for (int type = Display; type <= EEPTest; ++type) {
            const BlockTypeEntry *e = m_h.type(type);
            QVERIFY(e);
            // None of the three function flags may be set, because this library's limit table has
            // null pointers where those functions would be listed.
            for (int i = 0; i < e->parameterCount; ++i)
                QCOMPARE(e->parameters[i].flags & (BlockFlagLimitFunction | BlockFlagOnChange | BlockFlagVisibility), 0);
        }
        // Two enums of 2 bytes and three texts of 64 make 196; below, one enum and four texts make
        // 2 + 4 * 64 = 258.
        QCOMPARE(m_h.type(TZtest)->imageSize, 196u);
        QCOMPARE(m_h.type(EthPortA)->imageSize, 258u);
        QCOMPARE(m_h.type(EthPortA)->instanceSize, std::uint16_t(sizeof(EthPortInstance)));
        QCOMPARE(m_h.type(EEPTest)->instanceSize, std::uint16_t(sizeof(CardInfoInstance)));
        // The second argument is the list number: 2 for the zones and 1 for the modes, as laid out
        // by the library's enum starts.
        const QVector<BlockEnumItem> zones = m_h.enumItems(m_h.type(TZtest), 2);
        QCOMPARE(zones.size(), 4);
        QCOMPARE(zones[3].value, std::int16_t(3));
        QCOMPARE(zones[3].textId, std::int16_t(16));
        const QVector<BlockEnumItem> modes = m_h.enumItems(m_h.type(TZtest), 1);
        QCOMPARE(modes.size(), 2);
        QCOMPARE(modes[1].textId, std::int16_t(4));
    }

    void defaults()
    {
        // Blocks are numbered from 1 in the order given here, so 2 is EthPortB, 3 is EthPortA and
        // 4 is TZtest in the checks below.
        QVERIFY(m_h.layout({Display, EthPortB, EthPortA, TZtest}));
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), 100.0);
        QCOMPARE(m_h.value(2, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.text(2, 1), QByteArray("192.168.1.18"));
        QCOMPARE(m_h.value(3, BlockClassParameter, 0), 0.0);
        QCOMPARE(m_h.text(3, 1), QByteArray("192.168.1.17"));
        QCOMPARE(m_h.text(3, 4), QByteArray("0.0.0.0"));
        QCOMPARE(m_h.value(4, BlockClassParameter, 0), 2.0);
        QCOMPARE(m_h.value(4, BlockClassParameter, 1), 0.0);
        QCOMPARE(m_h.text(4, 2), QByteArray("08.12.2014"));
        QCOMPARE(m_h.text(4, 3), QByteArray("12:00"));
        QCOMPARE(m_h.text(4, 4), QByteArray("pool.ntp.org"));
    }

    // Init, cycle and tool writes leave everything as it was.
    void nothingHappens()
    {
        QVERIFY(m_h.layout({Display, EthPortB, EthPortA, TZtest, EEPTest}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1));
        // A text that is no address must be kept unchanged, since no function of the block looks
        // at it.
        QVERIFY(m_h.writeText(2, 1, "not an address"));
        m_h.initAll();
        m_h.cycle(12);
        QVERIFY(m_h.writeText(2, 1, "still not", BlockHarness::Tool));
        QVERIFY(m_h.write(4, BlockClassParameter, 1, 1, BlockHarness::Tool));
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), 1.0);
        QCOMPARE(m_h.text(2, 1), QByteArray("still not"));
        QCOMPARE(m_h.text(4, 2), QByteArray("08.12.2014")); // no clock text
        // Block 5 is the card block; its five outputs must still be 0 after twelve cycles, as no
        // cycle function writes them.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_h.value(5, BlockClassOutput, i), 0.0);
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 0.0);
        QVERIFY(!m_h.hidden(2, BlockClassParameter, 1));
        // The request function is empty, so a registration run must leave an empty text for each
        // of the five blocks.
        m_h.registerAll();
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void matchesTheSystemCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksSystemText"), qPrintable(plugin.errorString()));
        // The comparison returns a list of differences, so an empty list means that the layouts
        // agree.
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }

    void exportsAndNoHardwareLayer()
    {
        QCOMPARE(definedExports(system1Path), BlockHarness::libraryExports());
        QProcess readelf;
        // readelf -d prints the dynamic section, which names the shared libraries the plugin is
        // linked against. A link to the hardware layer would show up there by name.
        readelf.start(ZebTest::requireProgram(QStringLiteral("readelf")), {"-d", system1Path});
        QVERIFY(readelf.waitForFinished(60000));
        QVERIFY(!readelf.readAllStandardOutput().contains("libHardware"));
    }
};

ZEB_TEST_CLASS(TestBlocksSystem1)
#include "tst_blockssystem1.moc"
