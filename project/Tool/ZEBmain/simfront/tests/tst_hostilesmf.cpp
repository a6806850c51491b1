/*
 * Composes front-panel files in memory with chosen picture and rectangle sizes and checks which of
 * them load() accepts. sizes_data() pairs each file with the expected answer. sizes() writes it to
 * a temporary directory and loads it into a model that already holds a region, so that a refusal
 * can be told from a model that was emptied.
 */
#include "simfrontmodel.h"
#include "zebtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

// Front-panel files whose sizes do not fit their mask: a few hundred bytes
// could otherwise make the first edit allocate gigabytes.
class TestHostileFrontPanelFiles : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
};

namespace {

// The parts of a region's record that the rows vary; frontPanelFile fills in the other fields with
// fixed values.
struct Record
{
    QVector<QRect> region;
    QByteArray element;
    QRect rect;
};

QByteArray png(const QSize &size, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    // A new QImage has undefined pixels, so they are cleared to give the same bytes each time.
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A front-panel file written field by field, as the model writes it.
QByteArray frontPanelFile(const QByteArray &mainPng, const QByteArray &maskPng, const QList<Record> &records)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version determines how Qt types such as QColor are laid out, so it has to match
    // the one used for reading.
    out.setVersion(QDataStream::Qt_4_8);
    out << qint8('S') << qint8('M') << qint8('F') << qint8(1) << qint64(0);
    out << mainPng << maskPng;
    out << qint32(records.size()) << qint32(SimFrontModel::ColumnCount);
    for (const Record &record : records) {
        if (record.region.isEmpty()) {
            out << quint32(0);
        } else {
            // Written by hand in QRegion's stream layout, so the rectangles reach the file exactly
            // as given. The length counts two 32-bit words and 16 bytes per rectangle: 24 for one,
            // 40 for two.
            out << quint32(8 + 16 * record.region.size()) << qint32(10) << quint32(record.region.size());
            for (const QRect &rect : record.region)
                out << rect;
        }
        // From here the fields follow the order of SimFrontModel::Column, beginning with the
        // checked state.
        out << false << record.element << record.rect << QColor(64, 0, 0);
        out << qint32(SimFrontModel::TypeDisplay) << QString() << qint32(0) << QStringLiteral("Display");
    }
    return bytes;
}

} // namespace

void TestHostileFrontPanelFiles::sizes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");

    const QSize maskSize(40, 30);
    const QByteArray mask = png(maskSize);
    const QByteArray main = png(maskSize);
    const QRect display(2, 2, 20, 10);
    const Record good{{display}, png(display.size()), display};

    QTest::newRow("valid") << frontPanelFile(main, mask, {good}) << true;
    QTest::newRow("region filling the mask")
        << frontPanelFile(main, mask, {{{QRect(QPoint(0, 0), maskSize)}, png(maskSize), QRect(QPoint(0, 0), maskSize)}})
        << true;
    QTest::newRow("no pictures, no regions") << frontPanelFile(QByteArray(), QByteArray(), {}) << true;
    // An empty rectangle is fine for an area without pixels, unlike the inverted one further down.
    QTest::newRow("empty region, no element") << frontPanelFile(main, mask, {{{}, QByteArray(), QRect()}}) << true;

    // The reported file: a tiny mask and one region of 46339 x 46339.
    const QRect huge(0, 0, 46339, 46339);
    QTest::newRow("region of 46339 x 46339 on a 1 x 1 mask")
        << frontPanelFile(QByteArray(), png(QSize(1, 1)), {{{huge}, QByteArray(), QRect(0, 0, 1, 1)}}) << false;
    QTest::newRow("region of 46339 x 46339")
        << frontPanelFile(main, mask, {{{huge}, png(display.size()), display}}) << false;
    // Columns 30 to 40 are used, but a mask 40 wide ends at column 39.
    QTest::newRow("region past the right edge")
        << frontPanelFile(main, mask, {{{QRect(30, 0, 11, 5)}, png(QSize(11, 5)), display}}) << false;
    QTest::newRow("region above the top")
        << frontPanelFile(main, mask, {{{QRect(0, -1, 5, 5)}, png(QSize(5, 5)), display}}) << false;
    QTest::newRow("second rectangle outside")
        << frontPanelFile(main, mask, {{{display, QRect(2000, 2000, 3, 3)}, png(display.size()), display}})
        << false;
    QTest::newRow("regions without a mask")
        << frontPanelFile(QByteArray(), QByteArray(), {{{QRect(0, 0, 1, 1)}, QByteArray(), QRect()}}) << false;

    QTest::newRow("rectangle of 46339 x 46339") << frontPanelFile(main, mask, {{{display}, png(display.size()), huge}})
                                                << false;
    QTest::newRow("rectangle one pixel too wide")
        << frontPanelFile(main, mask, {{{display}, png(display.size()), QRect(0, 0, 41, 30)}}) << false;
    // The right edge at 5 lies left of the left edge at 20, which gives a width and height of -14.
    QTest::newRow("inverted rectangle")
        << frontPanelFile(main, mask, {{{display}, png(display.size()), QRect(QPoint(20, 20), QPoint(5, 5))}})
        << false;

    QTest::newRow("element wider than the mask")
        << frontPanelFile(main, mask, {{{display}, png(QSize(41, 30)), display}}) << false;
    // One bit per pixel keeps this very wide picture small in the file.
    QTest::newRow("element of 20000 x 1")
        << frontPanelFile(main, mask, {{{display}, png(QSize(20000, 1), QImage::Format_Mono), display}}) << false;
    QTest::newRow("main picture larger than the mask")
        << frontPanelFile(png(QSize(40, 31)), mask, {good}) << false;
    // There is no main picture and no region, so only the mask's own size can cause the refusal.
    QTest::newRow("mask of 16385 x 1")
        << frontPanelFile(QByteArray(), png(QSize(16385, 1), QImage::Format_Mono), {}) << false;
}

void TestHostileFrontPanelFiles::sizes()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("front.smf"));
    {
        // The inner block closes the file, so its content is completely written before load()
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    SimFrontModel model;
    QImage mask(10, 10, QImage::Format_ARGB32);
    mask.fill(QColor(80, 0, 0));
    model.setMainImage(mask);
    model.setMaskImage(mask);
    model.createRegion(QColor(80, 0, 0));
    // Created after the setup, so it counts only the signals that load() causes.
    QSignalSpy modified(&model, &SimFrontModel::modified);
    QCOMPARE(model.load(path), accepted);
    if (accepted) {
        QCOMPARE(model.documentPath(), path);
        // An edit after loading works on what was read.
        for (int row = 0; row < model.regionCount(); ++row)
            model.updateRegion(row);
        return;
    }
    // Refused: the model stays as it was.
    QCOMPARE(model.regionCount(), 1);
    // The region made from the 10 x 10 mask before loading, which none of the files contain.
    QCOMPARE(model.regionRect(0), QRect(0, 0, 10, 10));
    QCOMPARE(model.maskPixmap().size(), QSize(10, 10));
    QVERIFY(model.documentPath().isNull());
    QCOMPARE(modified.count(), 0);
}

ZEB_TEST_CLASS(TestHostileFrontPanelFiles)
#include "tst_hostilesmf.moc"
