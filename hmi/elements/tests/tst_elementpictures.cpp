// The elements' picture loader: the picture item's aux value is the key in
// the picture map, whose entry is the Base64 text of an image file. Pictures
// made by ImageMagick's convert (and a PNG header declaring 60000 x 60000
// by the python3 writer), their texts by coreutils' base64; PIL reads the
// previews. The button and switch keep their picture when an entry does
// not read; the four-state display, the picture element and the legacy
// rectangles show none.

#include "elementhost.h"
#include "looktestsupport.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The Base64 texts of the test pictures, by name.
QMap<QString, QString> &pictureTexts()
{
    static QMap<QString, QString> texts;
    return texts;
}

QString base64Of(const QString &path)
{
    int exitCode = -1;
    const QString text = ZebTest::peerOutput(ZebTest::requireProgram(QStringLiteral("base64")),
                                             {QStringLiteral("-w"), QStringLiteral("0"), path}, &exitCode);
    return exitCode == 0 ? text.trimmed() : QString();
}

bool convert(const QStringList &arguments)
{
    return QProcess::execute(ZebTest::requireProgram(QStringLiteral("convert")), arguments) == 0;
}

const QString PictureKey = QStringLiteral("{7e3f0c52-picture}");

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor LightGrey(192, 192, 192);

} // namespace

class TestElementPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
        QVERIFY(m_folder.isValid());
        const auto path = [this](const char *name) { return m_folder.filePath(QLatin1String(name)); };
        QVERIFY(convert({"-size", "10x10", "xc:red", "PNG24:" + path("red.png")}));
        QVERIFY(convert({"-size", "200x50", "xc:blue", "GIF:" + path("wide.gif")}));
        QVERIFY(convert({"-size", "20x10", "xc:none", "PNG32:" + path("clear.png")}));
        QVERIFY(convert({"-size", "200x100", "xc:yellow", "PNG24:" + path("yellow.png")}));
        QVERIFY(convert({"-size", "40x40", "xc:yellow", "PNG24:" + path("square.png")}));
        QVERIFY(convert({"-size", "64x64", "gradient:red-blue", "PNG24:" + path("cut.png")}));
        QFile cut(path("cut.png"));
        QVERIFY(cut.resize(cut.size() / 2));
        int exitCode = -1;
        ZebTest::peerOutput(ZebTest::systemPython(), {QStringLiteral(BIGPNG_PEER), "60000", "60000", path("big.png")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        for (const char *name : {"red.png", "wide.gif", "clear.png", "yellow.png", "square.png", "cut.png", "big.png"}) {
            const QString text = base64Of(path(name));
            QVERIFY2(!text.isEmpty(), name);
            pictureTexts().insert(QString::fromLatin1(name), text);
        }
        pictureTexts().insert(QStringLiteral("not Base64"), QStringLiteral("*** kein Bild! ***"));
    }

    // Each element first shows a red 10 x 10 picture under the key; then
    // the entry changes and the next update takes it up.
    void entries_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry"); // a picture's name, or how the map changes
        QTest::addColumn<QString>("shows"); // "red" as before, "none", "blue" or "clear"
        QTest::addColumn<bool>("unreadable");

        struct Case
        {
            const char *name;
            const char *entry;
            const char *keeping;  // button and switch
            const char *emptying; // four-state display
            bool unreadable;
        };
        const Case cases[] = {
            {"no map", "no map", "red", "red", false},
            {"key missing", "removed", "none", "none", false},
            {"entry without text", "no text", "red", "red", false},
            {"not Base64", "not Base64", "red", "none", true},
            {"truncated PNG", "cut.png", "red", "none", true},
            {"PNG declaring 60000 x 60000", "big.png", "red", "none", true},
            {"200 x 50 GIF", "wide.gif", "blue", "blue", false},
            {"transparent PNG", "clear.png", "clear", "clear", false},
        };
        for (const int type : {705, 706, 713, 712}) {
            for (const Case &c : cases) {
                QTest::addRow("%d %s", type, c.name)
                    << type << QString::fromLatin1(c.entry)
                    << QString::fromLatin1(type == 705 || type == 706 ? c.keeping : c.emptying) << c.unreadable;
            }
        }
    }

    void entries()
    {
        QFETCH(int, type);
        QFETCH(QString, entry);
        QFETCH(QString, shows);
        QFETCH(bool, unreadable);
        ElementHost host(type);
        host.addPicture(PictureKey, pictureTexts().value("red.png"));
        host.setAux("picture:1", PictureKey);
        QVERIFY(shown(type, host.draw(), QStringLiteral("red")));

        if (entry == QLatin1String("no map"))
            host.element()->attach(&host.properties(), nullptr);
        else if (entry == QLatin1String("removed"))
            host.removePicture(PictureKey);
        else if (entry == QLatin1String("no text"))
            host.addEmptyEntry(PictureKey);
        else
            host.addPicture(PictureKey, pictureTexts().value(entry));
        ZebTest::MessageLog log;
        QVERIFY(shown(type, host.draw(), shows));
        // An entry that does not read is named.
        QCOMPARE(log.messages(), unreadable ? QStringList{"Picture " + PictureKey
                                                          + " of picture:1 is no readable image of at most 4096 x "
                                                            "4096 pixels"}
                                            : QStringList());
    }

    void noPictureChosen_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("705") << 705;
        QTest::newRow("706") << 706;
        QTest::newRow("713") << 713;
        QTest::newRow("712") << 712;
    }

    void noPictureChosen()
    {
        QFETCH(int, type);
        ElementHost host(type);
        host.addPicture(PictureKey, pictureTexts().value("red.png"));
        host.setAux("picture:1", PictureKey);
        QVERIFY(shown(type, host.draw(), QStringLiteral("red")));
        // Choosing none again (the editor's "{-}" with an empty key) shows
        // the box.
        host.setAux("picture:1", QVariant());
        QVERIFY(shown(type, host.draw(), QStringLiteral("none")));
        // The later looks' pictures never show.
        for (const char *later : {"picture:2", "picture:3", "picture:4"})
            host.setAux(later, PictureKey);
        QVERIFY(shown(type, host.draw(), QStringLiteral("none")));
    }

    void squeezedUnderTheText()
    {
        // A 200 x 100 picture on a 64 x 32 four-state display fills the
        // rectangle 0 to 62 by 0 to 30 (over the frame's top and left
        // lines); column 63 and row 31 stay the frame; the template is
        // drawn on top.
        ElementHost host(713);
        host.addPicture(PictureKey, pictureTexts().value("yellow.png"));
        host.setAux("picture:1", PictureKey);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(64, 32));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {62, 0}, {0, 30}, {62, 30}, {63, 0}, {63, 31}, {0, 31}, {62, 31}}),
                 (QList<QColor>{Yellow, Yellow, Yellow, Yellow, Black, Black, Black, Black}));
        const QRect ink = HmiLookTest::inkBox(image.copy(0, 0, 63, 31));
        QVERIFY2(!ink.isNull(), "no text over the picture");
        QVERIFY2(qAbs(ink.left() + ink.right() - 62) <= 2, qPrintable(QString::number(ink.left())));

        // With a transparent frame the picture covers the same rectangle
        // and the background the rest.
        host.set("frameColor1", QColor(0, 0, 0, 0));
        host.set("backColor1", QColor(0, 128, 0));
        QCOMPARE(HmiLookTest::probe(host.draw(), {{62, 30}, {63, 0}, {0, 31}}),
                 (QList<QColor>{Yellow, QColor(0, 128, 0), QColor(0, 128, 0)}));
    }

    void pictureElementAtItsOwnSize()
    {
        // A 200 x 100 picture on a 64 x 32 element: the canvas is the
        // picture; the element's size does not scale it.
        ElementHost host(712);
        host.addPicture(PictureKey, pictureTexts().value("yellow.png"));
        host.setAux("picture:1", PictureKey);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(200, 100));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {199, 99}}), (QList<QColor>{Yellow, Yellow}));
        // Only picture 2: light grey.
        host.setAux("picture:1", QVariant());
        host.setAux("picture:2", PictureKey);
        QCOMPARE(host.draw().size(), QSize(64, 32));
        QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}}), QList<QColor>{LightGrey});
    }

    void legacyRectangles_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("701") << 701;
        QTest::newRow("702") << 702;
    }

    void legacyRectangles()
    {
        // The picture at its own size under the centred text; without one,
        // or with one that does not read, the background colour.
        QFETCH(int, type);
        const bool v1 = type == 701;
        const QString fixedPicture = v1 ? QStringLiteral("picture:") : QStringLiteral("picture:1");
        ElementHost host(type);
        host.set("width", 100);
        host.set("height", 50);
        host.addPicture(PictureKey, pictureTexts().value("square.png"));
        host.addPicture(QStringLiteral("{red}"), pictureTexts().value("red.png"));
        host.addPicture(QStringLiteral("{broken}"), pictureTexts().value("cut.png"));
        host.setAux(fixedPicture, PictureKey);
        QImage image = host.draw();
        QCOMPARE(image.size(), QSize(40, 40));
        // At the canvas's resolution, so the text keeps its size.
        QCOMPARE(image.dotsPerMeterX(), 3600);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {39, 39}}), (QList<QColor>{Yellow, Yellow}));
        const QRect ink = HmiLookTest::inkBox(image);
        QVERIFY2(!ink.isNull(), "no text");
        QVERIFY2(qAbs(ink.left() + ink.right() - 39) <= 2, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() + ink.bottom() - 39) <= 3, qPrintable(QString::number(ink.top())));

        // Only the first set's picture, or the fixed one, shows.
        host.setAux(fixedPicture, QVariant());
        host.setAux("picture:2", QStringLiteral("{red}"));
        image = host.draw();
        QCOMPARE(image.size(), QSize(100, 50));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {99, 49}}), (QList<QColor>{White, White}));
        if (v1) {
            // With a list of pictures, its first entry shows.
            host.setAux("picture:1", QStringLiteral("{red}"));
            QCOMPARE(host.draw().size(), QSize(100, 50));
            host.set("pictureSelect", 2);
            QCOMPARE(host.draw().size(), QSize(10, 10));
            host.set("pictureSelect", 1);
            QCOMPARE(host.draw().size(), QSize(100, 50));
        }
        ZebTest::MessageLog log;
        host.setAux(fixedPicture, QStringLiteral("{broken}"));
        QCOMPARE(host.draw().size(), QSize(100, 50));
        QCOMPARE(log.messages().size(), 1);
    }

private:
    // Whether the preview shows `what`: the red or blue picture, the
    // transparent one or none (the default box).
    static bool shown(int type, const QImage &image, const QString &what)
    {
        QList<QColor> seen;
        QList<QColor> want;
        QSize size(64, 32);
        if (type == 713) {
            // Stretched over the box under the text; a transparent
            // picture lets the box show.
            seen = HmiLookTest::probe(image, {{2, 2}, {61, 29}, {63, 31}});
            const QColor fill = what == QLatin1String("red") ? Red : what == QLatin1String("blue") ? Blue : White;
            want = {fill, fill, Black};
        } else if (what == QLatin1String("none")) {
            seen = HmiLookTest::probe(image, {{2, 2}, {63, 31}});
            // The picture element's canvas is light grey without one.
            want = type == 712 ? QList<QColor>{LightGrey, LightGrey} : QList<QColor>{White, Black};
        } else {
            // The picture is the whole preview, at its own size.
            const bool clear = what == QLatin1String("clear");
            size = what == QLatin1String("red") ? QSize(10, 10) : clear ? QSize(20, 10) : QSize(200, 50);
            seen = HmiLookTest::probe(image, {{0, 0}, {size.width() - 1, size.height() - 1}});
            const QColor fill = clear ? QColor(0, 0, 0, 0) : what == QLatin1String("red") ? Red : Blue;
            want = {fill, fill};
        }
        if (image.size() == size && seen == want)
            return true;
        QStringList colours;
        for (const QColor &colour : seen)
            colours << colour.name(QColor::HexArgb);
        qWarning().noquote() << "shows" << image.width() << "x" << image.height() << colours.join(QLatin1Char(' '))
                             << "for" << what;
        return false;
    }

    QTemporaryDir m_folder;
};

ZEB_TEST_CLASS(TestElementPictures)

#include "tst_elementpictures.moc"
