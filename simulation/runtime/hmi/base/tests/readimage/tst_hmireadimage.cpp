// The bounded picture read: formats named or found in the data, the side
// limit checked on the declared size before decoding, damaged data.

#include "hmireadimage.h"
#include "zebtest.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A static object, so the folder is there before the tests start and goes, with what is in it,
// when the process ends.
QTemporaryDir g_dir;

// The bytes of a picture that convert makes from `source` (e.g. "xc:red").
QByteArray convert(const QString &size, const QString &source, const QString &target)
{
    // Each call writes to the same name. Removing the old file first keeps a run that writes
    // nothing from handing back the previous picture.
    const QString path = g_dir.filePath(QStringLiteral("picture"));
    QFile::remove(path);
    QProcess process;
    // The file name has no extension, so the prefix in `target`, such as "PNG32:", is what chooses
    // the format written.
    process.start(ZebTest::requireProgram(QStringLiteral("convert")),
                  {QStringLiteral("-size"), size, source, target + path});
    // No start, no end within a minute or a failing exit code all give an empty array, which the
    // callers check for.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the peer script with the two sides as arguments and takes its standard output as the
// picture's bytes; empty when the run fails.
QByteArray bigPng(int width, int height)
{
    QProcess process;
    process.start(ZebTest::systemPython(),
                  {QStringLiteral(BIGPNG_PEER), QString::number(width), QString::number(height)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

// Makes its pictures at run time. m_png, the 10 x 10 red one, is made once in initTestCase and
// then serves whole, cut short and under a wrong format name.
class TestHmiReadImage : public QObject
{
    Q_OBJECT

    QByteArray m_png;

private slots:
    void initTestCase()
    {
        QVERIFY(g_dir.isValid());
        m_png = convert(QStringLiteral("10x10"), QStringLiteral("xc:red"), QStringLiteral("PNG32:"));
        QVERIFY(!m_png.isEmpty());
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size"); // invalid: refused

        const QByteArray gif = convert(QStringLiteral("200x50"), QStringLiteral("xc:blue"), QStringLiteral("GIF:"));
        const QByteArray wide = convert(QStringLiteral("4097x1"), QStringLiteral("xc:red"), QStringLiteral("PNG32:"));
        const QByteArray high = convert(QStringLiteral("1x4097"), QStringLiteral("xc:red"), QStringLiteral("PNG32:"));
        const QByteArray largest =
            convert(QStringLiteral("4096x4096"), QStringLiteral("xc:red"), QStringLiteral("PNG32:"));
        // Empty data is refused as well, so without this check a failed convert would let the 4097
        // rows pass for the wrong reason.
        QVERIFY(!gif.isEmpty() && !wide.isEmpty() && !high.isEmpty() && !largest.isEmpty());

        QTest::newRow("PNG named") << m_png << QByteArray("PNG") << QSize(10, 10);
        QTest::newRow("PNG found") << m_png << QByteArray() << QSize(10, 10);
        QTest::newRow("GIF found") << gif << QByteArray() << QSize(200, 50);
        QTest::newRow("GIF read as PNG") << gif << QByteArray("PNG") << QSize();
        // The largest picture accepted. The next two rows are one pixel over on one side and 1
        // pixel on the other, so the limit is per side and not on the number of pixels.
        QTest::newRow("4096 x 4096") << largest << QByteArray() << QSize(4096, 4096);
        QTest::newRow("4097 wide") << wide << QByteArray("PNG") << QSize();
        QTest::newRow("4097 high") << high << QByteArray() << QSize();
        QTest::newRow("truncated PNG") << m_png.left(m_png.size() / 2) << QByteArray() << QSize();
        // The 8 bytes of the PNG signature name the format but carry no header, so there is no
        // size to read.
        QTest::newRow("signature only") << m_png.left(8) << QByteArray("PNG") << QSize();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QSize();
        QTest::newRow("text") << QByteArray("not a picture at all") << QByteArray() << QSize();
        QTest::newRow("unknown format") << m_png << QByteArray("NOSUCHFORMAT") << QSize();
        QTest::newRow("header 0 x 0") << bigPng(0, 0) << QByteArray() << QSize();
    }

    void reads()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        // An empty format column becomes a null pointer, which leaves the format to be found in
        // the data.
        const QImage image = hmiReadImage(data, format.isEmpty() ? nullptr : format.constData());
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid()) {
            QCOMPARE(image.size(), size);
            // The sources are of one colour, so a single pixel shows that real contents were
            // decoded: red for the PNGs, blue for the GIF.
            QVERIFY(image.pixel(0, 0) == QColor(Qt::red).rgb() || image.pixel(0, 0) == QColor(Qt::blue).rgb());
        }
    }

    // A header that claims 60000 x 60000 (14 GB of pixels) in 68 bytes: the
    // reader sees the claimed size, and the read gives no picture. (The 4097
    // rows above show that the claim alone decides.)
    void hugeHeader()
    {
        const QByteArray data = bigPng(60000, 60000);
        QVERIFY(!data.isEmpty());
        QVERIFY(data.size() < 200);
        QByteArray copy = data;
        // QBuffer takes a pointer to an array it may change, hence the copy of the const data.
        QBuffer buffer(&copy);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // Asks the reader for the declared size without decoding, which proves that the refusals
        // below meet the huge claim and not an unreadable header.
        QCOMPARE(QImageReader(&buffer).size(), QSize(60000, 60000));

        QVERIFY(hmiReadImage(data).isNull());
        QVERIFY(hmiReadImage(data, "PNG").isNull());
    }
};

ZEB_TEST_CLASS(TestHmiReadImage)

#include "tst_hmireadimage.moc"
