/*
 * Loads the picture and mask from the source tree once, builds one shared model from them in
 * initTestCase and lets the other tests examine it. These check the raw pictures, the mask's set
 * of colours, each region's place and look, the light and key behaviour, and a save and load round
 * trip. Qt Test runs the functions in the order of their declaration and skips them all if
 * initTestCase fails, so they can rely on seven finished regions.
 */
#include "simfrontmodel.h"
#include "zebtest.h"

#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

// The edition's own front-panel picture and mask, as the launcher ships them,
// turned into a front-panel model the way the application does at start-up.
class TestFrontPanelPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures();
    void maskHoldsOnlyTheContractColours();
    void regions_data();
    void regions();
    void lightsAndKeys();
    void savedAndLoaded();

private:
    QImage front;
    QImage mask;
    // Shared by all test functions, so a change made in one is still there in the next.
    SimFrontModel model;
};

namespace {

struct RegionSetup
{
    // Red value of the area in the mask; green and blue are 0 and alpha is 255.
    int red;
    const char *name;
    int type;
    int key;
    const char *modifier;
};

// The application's front-panel builder: one region per contract colour.
const RegionSetup Setups[] = {
    {64, "Display", 0, 0, nullptr},
    {80, "KeyLeft", 1, Qt::Key_Left, nullptr},
    {96, "KeyUp", 1, Qt::Key_Up, nullptr},
    {112, "KeyDown", 1, Qt::Key_Down, nullptr},
    {128, "KeyRight", 1, Qt::Key_Right, nullptr},
    {144, "LedRed", 0, 0, "1.5,0.0,0.0"},
    {160, "LedGreen", 0, 0, "0.0,1.5,0.0"},
};

// The macro has to be a string literal, since it is joined with the path when compiling.
QString resource(const char *name)
{
    return QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/") + QLatin1String(name);
}

// Mean colour of the picture's pixels inside a region.
QColor meanColor(const QImage &image, const QRegion &region)
{
    // The rectangles of a QRegion do not overlap, so each pixel counts once. QRect's bottom and
    // right are the last row and column inside, hence the <= in both loops.
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (const QRect &rect : region) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
    }
    // An empty region gives an invalid colour instead of a division by zero.
    return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}

} // namespace

void TestFrontPanelPicture::initTestCase()
{
    front = QImage(resource("Frnt.png"));
    mask = QImage(resource("Frnt.mask.png"));
    QVERIFY(!front.isNull());
    QVERIFY(!mask.isNull());
    model.setMainImage(front);
    model.setMaskImage(mask);
    for (const RegionSetup &setup : Setups) {
        const int row = model.createRegion(QColor(setup.red, 0, 0, 255));
        // Without a region for this colour the row is no use to the setters below, so the setup
        // stops here and names the area.
        QVERIFY2(row >= 0, setup.name);
        model.setRegionName(row, QLatin1String(setup.name));
        // A key of 0 means the area has none, and the model keeps its own default.
        if (setup.key)
            model.setRegionKey(row, setup.key);
        model.setRegionType(row, setup.type);
        if (setup.modifier)
            model.setRegionModifier(row, QLatin1String(setup.modifier));
    }
}

void TestFrontPanelPicture::pictures()
{
    for (const QImage &image : {front, mask}) {
        QCOMPARE(image.size(), QSize(2342, 2342));
        QVERIFY(image.hasAlphaChannel());
    }
    // The corners of the square front are rounded off, so transparent.
    QCOMPARE(qAlpha(front.pixel(0, 0)), 0);
    // 1171 is half of 2342, so this is the middle of the picture, which must be opaque.
    QCOMPARE(qAlpha(front.pixel(1171, 1171)), 255);
}

void TestFrontPanelPicture::maskHoldsOnlyTheContractColours()
{
    // Fixes the pixel layout, since the loop reads each scan line as an array of QRgb.
    const QImage pixels = mask.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[qAlpha(line[x]) == 0 ? 0u : line[x]];
    }
    // Fully transparent pixels were counted under 0 whatever colour bits they carry, so eight
    // values are expected: 0 and the seven area colours, such as 0xFF400000 for red 64. A single
    // softened edge pixel would add a ninth and fail the comparison.
    QList<QRgb> expected{0u};
    for (const RegionSetup &setup : Setups)
        expected.append(qRgba(setup.red, 0, 0, 255));
    // QHash returns its keys in no fixed order, so both lists are sorted before they are compared.
    QList<QRgb> found = counts.keys();
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(found, expected);
}

void TestFrontPanelPicture::regions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");

    // Display: four times 320 x 240; keys in a row below it; the lights at
    // the top right.
    QTest::newRow("display") << "Display" << QRect(531, 420, 1280, 960);
    // The keys are 390 pixels apart from left to left, which leaves gaps of 90. The row runs from
    // 436 to 1905 and so has 436 free pixels on either side.
    QTest::newRow("left key") << "KeyLeft" << QRect(436, 1560, 300, 240);
    QTest::newRow("up key") << "KeyUp" << QRect(826, 1560, 300, 240);
    QTest::newRow("down key") << "KeyDown" << QRect(1216, 1560, 300, 240);
    QTest::newRow("right key") << "KeyRight" << QRect(1606, 1560, 300, 240);
    QTest::newRow("red light") << "LedRed" << QRect(1812, 203, 96, 95);
    QTest::newRow("green light") << "LedGreen" << QRect(1992, 203, 96, 95);
}

void TestFrontPanelPicture::regions()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);

    QCOMPARE(model.regionCount(), 7);
    const int row = model.regionIndex(name);
    QVERIFY(row >= 0);
    QCOMPARE(model.regionRect(row), rect);
    // The centre of the rectangle has to lead back to the same row, as a click there would.
    QCOMPARE(model.regionIndex(rect.center()), row);
    // The element covers the whole bounding rectangle, even where the region itself is smaller.
    QCOMPARE(model.regionElement(row).size(), rect.size());

    // What the picture shows there.
    const QColor seen = meanColor(front, model.region(row));
    // The limits apply to the mean colour over the region, so single bright or dark pixels such as
    // a key's symbol do not decide. Only the display must fill its rectangle completely.
    if (name == "Display") {
        QVERIFY2(seen.lightness() < 60, "the display glass is dark");
        QCOMPARE(model.region(row), QRegion(rect));
    } else if (name.startsWith("Key")) {
        QVERIFY2(seen.lightness() > 150, "the key caps are light");
        QCOMPARE(model.regionType(row), 1);
    } else if (name == "LedRed") {
        QVERIFY(seen.red() > 2 * seen.green() && seen.red() > 2 * seen.blue());
    } else {
        QVERIFY(seen.green() > 2 * seen.red());
    }
    // Regions may not share a pixel, otherwise a point could belong to two rows.
    for (int other = 0; other < model.regionCount(); ++other) {
        if (other != row)
            QVERIFY(!model.region(other).intersects(model.region(row)));
    }
}

void TestFrontPanelPicture::lightsAndKeys()
{
    QCOMPARE(model.regionIndex(int(Qt::Key_Left)), model.regionIndex(QString("KeyLeft")));
    QCOMPARE(model.regionIndex(int(Qt::Key_Right)), model.regionIndex(QString("KeyRight")));

    const int red = model.regionIndex(QString("LedRed"));
    const int green = model.regionIndex(QString("LedGreen"));
    // The value 2 must light the red lamp alone. The following call with 0 switches it off again,
    // so the shared model goes on to the next test with this light unchecked.
    model.slotUpdateSimulationLeds(2);
    QVERIFY(model.regionChecked(red));
    QVERIFY(!model.regionChecked(green));
    model.slotUpdateSimulationLeds(0);
    QVERIFY(!model.regionChecked(red));

    // A lit light's element is a pure red or green copy of the lamp.
    const QImage redLamp = model.regionElement(red).toImage();
    // Samples the middle of the lamp, (47, 47) in a 96 x 95 element. With the factors 1.5, 0 and
    // 0, a red of 134 in the picture gives 201 and just passes, while green and blue must vanish.
    const QColor redCentre = redLamp.pixelColor(redLamp.rect().center());
    QVERIFY(redCentre.red() > 200);
    QCOMPARE(redCentre.green(), 0);
    QCOMPARE(redCentre.blue(), 0);
    const QImage greenLamp = model.regionElement(green).toImage();
    const QColor greenCentre = greenLamp.pixelColor(greenLamp.rect().center());
    QVERIFY(greenCentre.green() > 200);
    QCOMPARE(greenCentre.red(), 0);

    // A pressed key is the darker copy of its cap.
    const int key = model.regionIndex(QString("KeyUp"));
    const QRect rect = model.regionRect(key);
    // Elements start at the top left of their rectangle, so the same offset finds the same spot in
    // the element and, added to that corner, in the front picture.
    const QPoint corner(20, 20);
    const QColor cap = front.pixelColor(rect.topLeft() + corner);
    const QColor pressed = model.regionElement(key).toImage().pixelColor(corner);
    // The keys have no modifier set here, so 0.7 is the model's default. The float constant
    // matters for rounding: 205 times 0.7f is just under 143.5 and gives 143, while the double 0.7
    // would give 144.
    QCOMPARE(pressed.red(), qBound(0, int(std::lround(cap.red() * double(0.7f))), 255));
}

void TestFrontPanelPicture::savedAndLoaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SimFrontend.smf");
    QVERIFY(model.save(path));
    SimFrontModel loaded;
    QVERIFY(loaded.load(path));
    // The new model starts empty, so all it holds comes from the file. Names, regions and keys are
    // compared row by row, which also checks that the row order survives.
    QCOMPARE(loaded.regionCount(), 7);
    for (int row = 0; row < 7; ++row) {
        QCOMPARE(loaded.regionName(row), model.regionName(row));
        QCOMPARE(loaded.region(row), model.region(row));
        QCOMPARE(loaded.regionKey(row), model.regionKey(row));
    }
}

ZEB_TEST_CLASS(TestFrontPanelPicture)
#include "tst_frontpanelpicture.moc"
