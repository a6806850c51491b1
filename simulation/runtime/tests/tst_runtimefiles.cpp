// The runtime's own file helpers: record search, image recolouring, the
// library lookup's debug line and the settings folder.

#include "imagecolor.h"
#include "qoxsettings.h"
#include "recordsearch.h"
#include "runtimefiles.h"
#include "zebtest.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cstdint>
#include <vector>

namespace {

// Records of six bytes, as the engine's register maps: key, then two words.
struct MapRecord
{
    std::uint16_t key;
    std::uint16_t a;
    std::uint16_t b;
};
// The tests pass the record size as the search's stride, once as a plain 6, so padding in the
// struct would put the keys at the wrong offsets.
static_assert(sizeof(MapRecord) == 6, "register map records are 6 bytes");

} // namespace

// Some slots have the same name as the function they test, so those calls need the leading :: to
// reach the global function instead of the slot itself.
class TestRuntimeFiles : public QObject
{
    Q_OBJECT

private slots:
    void findRecordByKey_data()
    {
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index"); // -1: not found

        // The keys ascend in every table here. The rows cover the first, middle and last record, a
        // gap between keys, and keys below and above the range.
        const QVector<int> four{3, 7, 9, 12};
        QTest::newRow("9 in 3 7 9 12") << four << 9 << 2;
        QTest::newRow("3 in 3 7 9 12") << four << 3 << 0;
        QTest::newRow("7 in 3 7 9 12") << four << 7 << 1;
        QTest::newRow("12 in 3 7 9 12") << four << 12 << 3;
        QTest::newRow("8 missing") << four << 8 << -1;
        QTest::newRow("0 missing") << four << 0 << -1;
        QTest::newRow("above the last") << four << 13 << -1;
        QTest::newRow("empty table") << QVector<int>{} << 3 << -1;
        QTest::newRow("one record, found") << QVector<int>{5} << 5 << 0;
        QTest::newRow("one record, missing") << QVector<int>{5} << 4 << -1;
        QTest::newRow("odd count") << QVector<int>{1, 2, 3, 4, 5} << 5 << 4;
        // 65535 is the largest value the 16-bit key can hold.
        QTest::newRow("largest key") << QVector<int>{1, 65535} << 65535 << 1;
    }

    // The table lies at the end of a guarded buffer: a read past the count
    // would meet the guard records' key, which is never found.
    void findRecordByKey()
    {
        QFETCH(QVector<int>, keys);
        QFETCH(int, key);
        QFETCH(int, index);
        // Every record starts as a guard with the searched key, and the table then overwrites all
        // but two at each end. For key 8 in 3 7 9 12, records 0, 1, 6 and 7 hold 8, so a search
        // that strays outside returns a guard instead of null and the test fails.
        std::vector<MapRecord> buffer(keys.size() + 4, MapRecord{std::uint16_t(key), 0xEEEE, 0xEEEE});
        for (int i = 0; i < keys.size(); ++i)
            buffer[i + 2] = MapRecord{std::uint16_t(keys[i]), std::uint16_t(i), 0};
        const MapRecord *table = buffer.data() + 2;
        const void *found = ::findRecordByKey(std::uint16_t(key), table, std::uint16_t(keys.size()),
                                              sizeof(MapRecord));
        if (index < 0)
            QVERIFY(!found);
        else
            QCOMPARE(static_cast<const MapRecord *>(found), table + index);
    }

    void findRecordByKeyRefusesUnusableTables()
    {
        const MapRecord record{4, 0, 0};
        QVERIFY(!::findRecordByKey(4, nullptr, 1, 6));
        // A record of one byte cannot hold the two-byte key, so it is refused. The next line finds
        // the same record with size 6, which shows that the size was the reason.
        QVERIFY(!::findRecordByKey(4, &record, 1, 1));
        QVERIFY(::findRecordByKey(4, &record, 1, 6));
    }

    void replaceImageColor_data()
    {
        QTest::addColumn<QColor>("to");
        QTest::addColumn<bool>("sourceHasFrom");
        QTest::newRow("to red") << QColor(Qt::red) << true;
        // A target with alpha 0 shows that the alpha value is written too, not just the colour.
        QTest::newRow("to transparent") << QColor(0, 0, 0, 0) << true;
        QTest::newRow("to transparent, colour absent") << QColor(0, 0, 0, 0) << false;
        QTest::newRow("to red, colour absent") << QColor(Qt::red) << false;
    }

    void replaceImageColor()
    {
        QFETCH(QColor, to);
        QFETCH(bool, sourceHasFrom);
        const QColor from(Qt::blue);
        QImage source(3, 2, QImage::Format_RGB32);
        source.fill(Qt::green);
        // A pixel that is neither the background nor the searched colour, to show that other
        // colours pass through unchanged.
        source.setPixel(0, 0, QColor(10, 20, 30).rgb());
        if (sourceHasFrom) {
            source.setPixel(1, 0, from.rgb());
            source.setPixel(2, 1, from.rgb());
        }
        const QImage result = ::replaceImageColor(source, from, to);
        QCOMPARE(result.size(), source.size());
        // The format is ARGB32 even when no pixel was replaced, although the RGB32 source has no
        // alpha channel of its own.
        QCOMPARE(result.format(), QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                // pixel() gives RGB32 pixels an alpha of 255, so the opaque blue of from.rgba()
                // matches exactly. With the colour present, only (1,0) and (2,1) are expected to
                // change.
                const QRgb in = source.pixel(x, y);
                const QRgb expected = in == from.rgba() ? to.rgba() : in;
                QCOMPARE(result.pixel(x, y), expected);
            }
    }

    void libraryFilePathIsLogged()
    {
        // Expected messages must be announced before the call that logs them; Qt Test fails the
        // test when one does not arrive.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### file not found"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^libraryFilePath \".*/libNoSuchLibrary\\.so\"$"));
        // The returned path is not looked at: the test is about the two debug lines, the second
        // with the name extended to libNoSuchLibrary.so.
        RuntimeFiles::libraryFilePath(QString(), QStringLiteral("nowhere"), QStringLiteral("NoSuchLibrary"));
    }

    void userSettingsDirHoldsTheSettingsFile()
    {
        const QString folder = RuntimeFiles::userSettingsDir();
        QVERIFY(QFileInfo(folder).isAbsolute());
        // Compared with the place the settings object really uses, so the two cannot drift apart
        // unnoticed.
        QCOMPARE(QFileInfo(QoxSettings().fileName()).absolutePath(), folder);
    }
};

ZEB_TEST_CLASS(TestRuntimeFiles)
#include "tst_runtimefiles.moc"
