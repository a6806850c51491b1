/*
 * Round-trips a front-panel file between SimFrontModel and a Python script run as a child process.
 * In one direction the model saves a file, the script reads it and prints what it found as JSON,
 * and that is compared with the model. In the other the script writes a file from two PNG pictures
 * and the model loads it, to be compared with fixed values. Both tests share the two drawing
 * helpers and the interpreter path, which QtTest has set up beforehand through initTestCase.
 */
#include "simfrontmodel.h"
#include "zebtest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

// Front-panel files exchanged with a PyQt5 reader and writer: the same
// bytes must mean the same to a second implementation of the stream format.
class TestSmfPeer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void peerReadsOurFile();
    void weReadPeerFile();

private:
    // True when the process ended normally with exit code 0. On a timeout `output` is left as it
    // was.
    bool runPeer(const QStringList &arguments, QByteArray *output = nullptr);

    QString python;
};

namespace {

QImage picture(const QColor &color)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Three colours make three areas. The middle one, red 80, is two touching rectangles: columns 10
// to 12 of rows 2 to 9, and columns 13 to 17 of rows 7 to 9. This L shape tests a region that
// differs from its bounding rectangle.
QImage mask()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; without this fill the space between the areas would
    // hold random colours.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 6, 4), QColor(64, 0, 0));
    painter.fillRect(QRect(10, 2, 3, 8), QColor(80, 0, 0));
    painter.fillRect(QRect(13, 7, 5, 3), QColor(80, 0, 0));
    painter.fillRect(QRect(30, 20, 4, 4), QColor(160, 0, 0));
    return image;
}

QJsonArray rectArray(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

// A failure here makes QtTest skip the test functions, so a missing interpreter or module is
// reported once and by its cause.
void TestSmfPeer::initTestCase()
{
    // Debian's interpreter: PyQt5 comes with it, not with any other python.
    python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        QFAIL("/usr/bin/python3 is missing (scripts/install-deps.sh installs it)");
    QVERIFY(runPeer({"-c", "import PyQt5.QtGui"}));
}

bool TestSmfPeer::runPeer(const QStringList &arguments, QByteArray *output)
{
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    peer.setProcessEnvironment(environment);
    QStringList all = arguments;
    // The list must not be empty, as first() needs an element. Inline code after "-c" is passed on
    // unchanged, while {"read", path} becomes {script, "read", path}.
    if (all.first() != "-c")
        all.prepend(QStringLiteral(ZEB_TEST_DIR "/smf_peer.py"));
    peer.start(python, all);
    // Also false when the process could not start. A hung one is killed and then waited for, so
    // that the QProcess is not destroyed while its child still runs.
    if (!peer.waitForFinished(60000)) {
        peer.kill();
        peer.waitForFinished();
        return false;
    }
    // Read before the exit check, so a caller gets the output of a failed run too.
    if (output)
        *output = peer.readAllStandardOutput();
    const QByteArray errors = peer.readAllStandardError();
    // The exit code means nothing after a crash, so the exit status has to be tested as well.
    if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        qWarning("### peer failed: %s", errors.constData());
        return false;
    }
    return true;
}

void TestSmfPeer::peerReadsOurFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SimFrontend.smf");
    SimFrontModel model;
    model.setMainImage(picture(QColor(200, 210, 220)));
    model.setMaskImage(mask());
    int row = model.createRegion(QColor(64, 0, 0));
    model.setRegionName(row, "Display");
    model.setRegionType(row, SimFrontModel::TypeDisplay);
    // This region's type and modifier are not set here, so the loop below compares whatever the
    // model holds for them.
    row = model.createRegion(QColor(80, 0, 0));
    model.setRegionName(row, "KeyLeft");
    model.setRegionKey(row, Qt::Key_Left);
    row = model.createRegion(QColor(160, 0, 0));
    model.setRegionName(row, QString::fromUtf8("LedGrün"));
    model.setRegionModifier(row, "0.0,1.5,0.0");
    model.setRegionType(row, SimFrontModel::TypeDisplay);
    // Taken before saving, so the time stored in the file can't be earlier than this.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(model.save(path));

    QByteArray output;
    QVERIFY(runPeer({"read", path}, &output));
    const QJsonObject file = QJsonDocument::fromJson(output).object();
    QCOMPARE(file.value("magic").toArray(), (QJsonArray{83, 77, 70, 1}));
    QVERIFY(qint64(file.value("savedAt").toDouble()) >= before);
    QCOMPARE(file.value("main").toArray(), (QJsonArray{40, 30}));
    QCOMPARE(file.value("mask").toArray(), (QJsonArray{40, 30}));
    QCOMPARE(file.value("count").toInt(), 3);
    QCOMPARE(file.value("columns").toInt(), 9);
    QCOMPARE(file.value("status").toInt(), 0);
    QVERIFY(file.value("atEnd").toBool());

    const QJsonArray records = file.value("records").toArray();
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        const QJsonObject region = record.value("region").toObject();
        QCOMPARE(region.value("kind").toInt(), 10);
        // The rectangles are united before the comparison: the covered area counts, not the order
        // in which they were stored.
        QRegion rebuilt;
        for (const QJsonValue &rect : region.value("rects").toArray()) {
            const QJsonArray r = rect.toArray();
            rebuilt += QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
        }
        QCOMPARE(rebuilt, model.region(i));
        // 8 bytes plus 16 for each rectangle, which is four 32-bit numbers: one rectangle gives
        // 24, two give 40.
        QCOMPARE(region.value("size").toInt(), 8 + 16 * region.value("rects").toArray().size());
        QCOMPARE(record.value("checked").toBool(), false);
        const QSize element = model.regionRect(i).size();
        QCOMPARE(record.value("element").toArray(), (QJsonArray{element.width(), element.height()}));
        QCOMPARE(record.value("rect").toArray(), rectArray(model.regionRect(i)));
        const QJsonObject color = record.value("color").toObject();
        QCOMPARE(color.value("spec").toInt(), 1);
        QCOMPARE(color.value("alpha").toInt(), 65535);
        // QColor stretches 8-bit channels to 16 bits by the factor 257, so that 255 becomes 65535;
        // red 64 is stored as 16448.
        QCOMPARE(color.value("red").toInt(), model.regionColor(i).red() * 257);
        QCOMPARE(color.value("green").toInt(), 0);
        QCOMPARE(color.value("blue").toInt(), 0);
        QCOMPARE(color.value("pad").toInt(), 0);
        QCOMPARE(record.value("type").toInt(), model.regionType(i));
        QCOMPARE(record.value("modifier").toString(), model.regionModifier(i));
        QCOMPARE(record.value("key").toInt(), model.regionKey(i));
        QCOMPARE(record.value("name").toString(), model.regionName(i));
    }
    // The loop compares the file with the model's own answers; these two lines compare it with the
    // constants set above, so an error shared by model and file would still show.
    QCOMPARE(records.at(1).toObject().value("key").toInt(), int(Qt::Key_Left));
    QCOMPARE(records.at(2).toObject().value("name").toString(), QString::fromUtf8("LedGrün"));
}

void TestSmfPeer::weReadPeerFile()
{
    QTemporaryDir dir;
    const QString mainPath = dir.filePath("main.png");
    const QString maskPath = dir.filePath("mask.png");
    // PNG is lossless, so the exact colours reach the script and can be compared after loading.
    QVERIFY(picture(QColor(100, 120, 140)).save(mainPath));
    QVERIFY(mask().save(maskPath));
    const QString path = dir.filePath("peer.smf");
    QVERIFY(runPeer({"write", path, mainPath, maskPath}));

    SimFrontModel model;
    QVERIFY(model.load(path));
    QVERIFY(!model.isModified());
    QCOMPARE(model.mainPixmap().size(), QSize(40, 30));
    QCOMPARE(model.maskPixmap().toImage().pixelColor(3, 3), QColor(64, 0, 0));
    // The mask has three coloured areas but two regions are expected: the regions must come from
    // the file's records and not from a new scan of the mask.
    QCOMPARE(model.regionCount(), 2);

    QCOMPARE(model.region(0), QRegion(2, 2, 6, 4));
    QCOMPARE(model.regionRect(0), QRect(2, 2, 6, 4));
    QCOMPARE(model.regionColor(0), QColor(64, 0, 0));
    QCOMPARE(model.regionType(0), int(SimFrontModel::TypeDisplay));
    QCOMPARE(model.regionModifier(0), QString("0.7,0.7,0.7"));
    QCOMPARE(model.regionKey(0), 0);
    QCOMPARE(model.regionName(0), QString("Display"));

    QCOMPARE(model.region(1), QRegion(10, 2, 3, 8).united(QRect(13, 7, 5, 3)));
    // The L shape spans columns 10 to 17 and rows 2 to 9, hence 8 by 8.
    QCOMPARE(model.regionRect(1), QRect(10, 2, 8, 8));
    QCOMPARE(model.regionColor(1), QColor(80, 0, 0));
    QCOMPARE(model.regionType(1), int(SimFrontModel::TypeButton));
    QCOMPARE(model.regionModifier(1), QString("0.5,0.5,0.5"));
    QCOMPARE(model.regionKey(1), int(Qt::Key_Left));
    QCOMPARE(model.regionName(1), QString("KeyLeft"));
    // The element is taken from the file as it stands, not recomputed.
    QCOMPARE(model.regionElement(1).size(), QSize(8, 8));
    // Pixel (7, 0) of the element is point (17, 2) of the panel: inside the bounding rectangle but
    // outside both rectangles of the region, and it still has the main picture's colour.
    QCOMPARE(model.regionElement(1).toImage().pixelColor(7, 0), QColor(100, 120, 140));
    QVERIFY(!model.regionChecked(1));
    // The casts pick the overload: a QString looks up the name, an int the key.
    QCOMPARE(model.regionIndex(QString("KeyLeft")), 1);
    QCOMPARE(model.regionIndex(int(Qt::Key_Left)), 1);
}

ZEB_TEST_CLASS(TestSmfPeer)
#include "tst_smfpeer.moc"
