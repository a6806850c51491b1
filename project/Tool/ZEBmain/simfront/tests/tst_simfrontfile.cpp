/*
 * Saves a small SimFrontModel to disk, inspects or damages the bytes and loads them into another
 * model. fillModel supplies the same three regions to the tests, and layoutOf walks the lengths in
 * a saved file to find the fields that are compared or patched. The damage tests write a spoiled
 * copy over the same path and expect load to refuse it without touching the model. Besides the
 * data, the tests pin down the document state: path, modified flag and number of modified signals
 * after success and after failure.
 */
#include "simfrontmodel.h"
#include "zebtest.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

// Qt Test runs the private slots as tests, and damagedFile once for each row of damagedFile_data.
// There are no members, so no test depends on what another one left behind.
class TestSimFrontFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void headerBytes();
    void headerIsNotChecked();
    void emptyModel();
    void openFailures();
    void writeFailure();
    void damagedFile_data();
    void damagedFile();
    void cutShort();
};

namespace {

// The green patch covers the top left 20 x 15 of the 40 x 30 pixels. The display region spans x 2
// to 21, so it crosses the patch's edge at x = 20 and its element holds both colours.
QImage picture(const QColor &background)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 20, 15), QColor(30, 200, 90));
    return image;
}

// Regions are told apart by colour alone. The two rectangles of red 80 touch and form one region
// in an L shape, so a region of more than one rectangle gets saved too.
QImage mask()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 20, 10), QColor(64, 0, 0));
    painter.fillRect(QRect(25, 2, 4, 4), QColor(80, 0, 0));
    painter.fillRect(QRect(25, 6, 8, 3), QColor(80, 0, 0));
    painter.fillRect(QRect(35, 20, 3, 3), QColor(144, 0, 0));
    return image;
}

// Three regions set up as the application does it.
void fillModel(SimFrontModel &model)
{
    // The pictures must be set first: createRegion looks the colour up in the mask, and its row is
    // -1 when nothing matches.
    model.setMainImage(picture(QColor(220, 221, 222)));
    model.setMaskImage(mask());
    int row = model.createRegion(QColor(64, 0, 0));
    model.setRegionName(row, "Display");
    model.setRegionType(row, SimFrontModel::TypeDisplay);
    row = model.createRegion(QColor(80, 0, 0));
    model.setRegionName(row, "KeyLeft");
    model.setRegionKey(row, Qt::Key_Left);
    model.setRegionType(row, SimFrontModel::TypeButton);
    row = model.createRegion(QColor(144, 0, 0));
    model.setRegionName(row, QString::fromUtf8("LedRöt"));
    model.setRegionType(row, SimFrontModel::TypeDisplay);
    model.setRegionModifier(row, "1.5,0.0,0.0");
    // Checked on purpose, so that roundTrip can show that this state does not survive a file.
    model.setRegionChecked(row, true);
}

// QImage comparison also looks at the pixel format, and a pixmap may hand back another format than
// the one it was made from. Both sides are therefore brought to one format first.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY in here only leaves this helper; the calling test goes on, though it is marked
// as failed. The file is closed on return, so load then sees all the bytes.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Where the fields of a saved file lie, found by walking its lengths.
struct Layout
{
    // Offset of the PNG data itself; its length field lies four bytes before it.
    int mainBytes = 0;
    // Offset of the region count, with the column count four bytes further on.
    int count = 0;
    int firstRecord = 0;
    int elementLength = 0;
    int colourSpec = 0;
    int modifierLength = 0;
};

// Does not check bounds: at + 4 must lie within bytes.
quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Works only on a complete, undamaged file, because each length read decides where the next field
// is looked for. Patches must therefore be applied after the walk.
Layout layoutOf(const QByteArray &bytes)
{
    Layout layout;
    // Skips four bytes of signature and version and the eight bytes of the save time.
    int at = 12;
    layout.mainBytes = at + 4;
    at += 4 + int(bigEndian32(bytes, at));
    at += 4 + int(bigEndian32(bytes, at));
    layout.count = at;
    layout.firstRecord = at + 8;
    at = layout.firstRecord;
    // The region is a length and its data, followed by one byte for the checked flag.
    at += 4 + int(bigEndian32(bytes, at)) + 1;
    layout.elementLength = at;
    // The 16 bytes after the element's PNG are its rectangle, four 32 bit numbers.
    at += 4 + int(bigEndian32(bytes, at)) + 16;
    layout.colourSpec = at;
    // The colour takes 11 bytes and the region type 4, which leads to the modifier's length.
    layout.modifierLength = at + 11 + 4;
    return layout;
}

void put32(QByteArray &bytes, int at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

using Patch = std::function<void(QByteArray &, const Layout &)>;

} // namespace

// Lets a Patch travel through a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(Patch)

void TestSimFrontFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SimFrontend.smf");
    SimFrontModel saved;
    fillModel(saved);
    // Created after fillModel, so that only the signal sent by save is counted.
    QSignalSpy savedSignal(&saved, &SimFrontModel::modified);
    QVERIFY(saved.isModified());
    QVERIFY(saved.save(path));
    QVERIFY(!saved.isModified());
    QCOMPARE(savedSignal.count(), 1);
    QCOMPARE(saved.documentPath(), path);
    QCOMPARE(saved.documentName(), QString("SimFrontend.smf"));

    SimFrontModel loaded;
    QSignalSpy loadedSignal(&loaded, &SimFrontModel::modified);
    QVERIFY(loaded.load(path));
    QCOMPARE(loadedSignal.count(), 1);
    QVERIFY(!loaded.isModified());
    QCOMPARE(loaded.documentPath(), path);
    QCOMPARE(argb(loaded.mainPixmap().toImage()), argb(saved.mainPixmap().toImage()));
    QCOMPARE(argb(loaded.maskPixmap().toImage()), argb(saved.maskPixmap().toImage()));
    QCOMPARE(loaded.regionCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(loaded.region(row), saved.region(row));
        QCOMPARE(loaded.regionRect(row), saved.regionRect(row));
        QCOMPARE(loaded.regionColor(row), saved.regionColor(row));
        QCOMPARE(loaded.regionType(row), saved.regionType(row));
        QCOMPARE(loaded.regionModifier(row), saved.regionModifier(row));
        QCOMPARE(loaded.regionKey(row), saved.regionKey(row));
        QCOMPARE(loaded.regionName(row), saved.regionName(row));
        QCOMPARE(argb(loaded.regionElement(row).toImage()),
                 argb(saved.regionElement(row).toImage()));
        QVERIFY(!loaded.regionChecked(row));
    }
    QCOMPARE(loaded.regionName(2), QString::fromUtf8("LedRöt"));
    // The light lies on the background of red 220: 1.5 x 220 = 330 is clamped to 255, and the
    // factors 0.0 remove green and blue.
    QCOMPARE(loaded.regionElement(2).toImage().pixelColor(1, 1), QColor(255, 0, 0));
    QVERIFY(!loaded.isModified());
}

void TestSimFrontFile::headerBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.smf");
    SimFrontModel model;
    fillModel(model);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(model.save(path));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes.left(4), QByteArray("SMF\x01"));
    const qint64 savedAt = qFromBigEndian<qint64>(bytes.constData() + 4);
    // The save time is in milliseconds and must fall between the two clock readings taken around
    // save.
    QVERIFY(savedAt >= before && savedAt <= after);
    const Layout layout = layoutOf(bytes);
    QCOMPARE(bytes.mid(layout.mainBytes, 8), QByteArray("\x89PNG\r\n\x1a\n"));
    QCOMPARE(bigEndian32(bytes, layout.count), 3u);
    QCOMPARE(bigEndian32(bytes, layout.count + 4), 9u);
    // The display region is one rectangle: 8 + 16 bytes, kind 10, one rect;
    // then the checked flag, always false.
    QCOMPARE(bytes.mid(layout.firstRecord, 29).toHex(),
             QByteArray("00000018" "0000000a" "00000001"
                        "00000002" "00000002" "00000015" "0000000b" "00"));
    // Colour: RGB spec, alpha, red, green, blue times 257, pad.
    QCOMPARE(bytes.mid(layout.colourSpec, 11).toHex(), QByteArray("01" "ffff" "4040" "0000" "0000" "0000"));
}

void TestSimFrontFile::headerIsNotChecked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.smf");
    SimFrontModel model;
    fillModel(model);
    QVERIFY(model.save(path));
    QByteArray bytes = readAll(path);
    // Replaces both the signature and the version byte; load has to accept the file all the same.
    bytes.replace(0, 4, QByteArray("XYZ\x07"));
    writeAll(path, bytes);

    SimFrontModel loaded;
    QVERIFY(loaded.load(path));
    QCOMPARE(loaded.regionCount(), 3);
}

void TestSimFrontFile::emptyModel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.smf");
    SimFrontModel model;
    QVERIFY(model.save(path));

    SimFrontModel loaded;
    // Filled beforehand, so that the zeros and null pixmaps below prove that load replaced the old
    // content.
    fillModel(loaded);
    QVERIFY(loaded.load(path));
    QCOMPARE(loaded.regionCount(), 0);
    QVERIFY(loaded.mainPixmap().isNull());
    QVERIFY(loaded.maskPixmap().isNull());
}

void TestSimFrontFile::openFailures()
{
    QTemporaryDir dir;
    SimFrontModel model;
    fillModel(model);
    QSignalSpy modified(&model, &SimFrontModel::modified);

    QVERIFY(!model.load(dir.filePath("missing.smf")));
    QVERIFY(!model.save(dir.filePath("no/such/folder/a.smf")));
    QCOMPARE(model.regionCount(), 3);
    // A failed load or save must not clear the modified flag, set the path or send a signal.
    QVERIFY(model.isModified());
    QVERIFY(model.documentPath().isNull());
    QCOMPARE(modified.count(), 0);
}

void TestSimFrontFile::writeFailure()
{
    // This device can be opened for writing but reports a full disk on writing, so save must
    // notice errors that come after a successful open.
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    SimFrontModel model;
    fillModel(model);
    QSignalSpy modified(&model, &SimFrontModel::modified);
    QVERIFY(!model.save("/dev/full"));
    QVERIFY(model.isModified());
    QVERIFY(model.documentPath().isNull());
    QCOMPARE(modified.count(), 0);
}

void TestSimFrontFile::damagedFile_data()
{
    QTest::addColumn<Patch>("patch");

    // Builds a patch that overwrites one 32 bit field. It captures by value because the patch runs
    // in damagedFile, long after this function has returned.
    const auto set32 = [](int Layout::*field, int offset, quint32 value) {
        return Patch([=](QByteArray &bytes, const Layout &layout) {
            put32(bytes, layout.*field + offset, value);
        });
    };
    // Read as a signed number this is -1.
    QTest::newRow("negative region count") << set32(&Layout::count, 0, 0xFFFFFFFFu);
    QTest::newRow("huge region count") << set32(&Layout::count, 0, 0x7FFFFFFFu);
    QTest::newRow("one region more") << set32(&Layout::count, 0, 4);
    QTest::newRow("column count 8") << set32(&Layout::count, 4, 8);
    QTest::newRow("column count 10") << set32(&Layout::count, 4, 10);
    QTest::newRow("region size not 8 + 16 n") << set32(&Layout::firstRecord, 0, 25);
    // 0x7FFFFFF8 is still of the form 8 + 16 n, so it passes a check of the shape and has to fail
    // on the bytes that remain.
    QTest::newRow("region size past the end") << set32(&Layout::firstRecord, 0, 0x7FFFFFF8u);
    QTest::newRow("region kind") << set32(&Layout::firstRecord, 4, 11);
    QTest::newRow("region rect count") << set32(&Layout::firstRecord, 8, 2);
    QTest::newRow("element length past the end") << set32(&Layout::elementLength, 0, 0x7FFFFFFFu);
    // The text is stored as UTF-16, two bytes to a unit, so its byte length must be even.
    QTest::newRow("modifier of odd length") << set32(&Layout::modifierLength, 0, 3);
    QTest::newRow("modifier past the end") << set32(&Layout::modifierLength, 0, 0x7FFFFFF0u);
    QTest::newRow("main picture past the end") << set32(&Layout::mainBytes, -4, 0x7FFFFFFFu);
    QTest::newRow("main picture not a PNG") << Patch([](QByteArray &bytes, const Layout &layout) {
        bytes.replace(layout.mainBytes, 8, QByteArray(8, '\0'));
    });
    QTest::newRow("element not a PNG") << Patch([](QByteArray &bytes, const Layout &layout) {
        bytes.replace(layout.elementLength + 4, 8, QByteArray(8, 'x'));
    });
    QTest::newRow("unknown colour spec") << Patch([](QByteArray &bytes, const Layout &layout) {
        bytes[layout.colourSpec] = 9;
    });
}

void TestSimFrontFile::damagedFile()
{
    QFETCH(Patch, patch);

    QTemporaryDir dir;
    const QString path = dir.filePath("a.smf");
    {
        SimFrontModel source;
        fillModel(source);
        QVERIFY(source.save(path));
    }
    QByteArray bytes = readAll(path);
    patch(bytes, layoutOf(bytes));
    writeAll(path, bytes);

    // A refused file leaves the model as it was.
    SimFrontModel model;
    // Differs from the saved model in picture and region count, so a partly applied load would
    // show.
    model.setMainImage(picture(Qt::blue));
    model.setMaskImage(mask());
    model.createRegion(QColor(80, 0, 0));
    QSignalSpy modified(&model, &SimFrontModel::modified);
    QVERIFY(!model.load(path));
    QCOMPARE(model.regionCount(), 1);
    QCOMPARE(model.regionColor(0), QColor(80, 0, 0));
    QVERIFY(!model.mainPixmap().isNull());
    QVERIFY(model.documentPath().isNull());
    QCOMPARE(modified.count(), 0);
}

void TestSimFrontFile::cutShort()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.smf");
    SimFrontModel source;
    fillModel(source);
    QVERIFY(source.save(path));
    const QByteArray bytes = readAll(path);

    SimFrontModel model;
    model.createRegion(QColor(80, 0, 0));
    // Tries every shorter length, including the empty file, so a missing end is caught in
    // whichever field the cut falls.
    for (int size = 0; size < bytes.size(); ++size) {
        writeAll(path, bytes.left(size));
        if (model.load(path))
            QFAIL(qPrintable(QString("a file cut at %1 of %2 bytes was read").arg(size).arg(bytes.size())));
    }
    QVERIFY(model.documentPath().isNull());
    // The same model must still load the whole file after all the refusals.
    writeAll(path, bytes);
    QVERIFY(model.load(path));
    QCOMPARE(model.regionCount(), 3);
}

ZEB_TEST_CLASS(TestSimFrontFile)
#include "tst_simfrontfile.moc"
