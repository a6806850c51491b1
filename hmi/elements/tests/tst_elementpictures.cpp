// The elements' picture loader: the picture item's aux value is the key in
// the picture map, whose entry is the Base64 text of an image file. Pictures
// made by ImageMagick's convert (and a PNG header declaring 60000 x 60000
// by the python3 writer), their texts by coreutils' base64; PIL reads the
// previews. The button and switch keep their picture when an entry does
// not read, the four-state display shows none.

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
        QVERIFY(convert({"-size", "64x64", "gradient:red-blue", "PNG24:" + path("cut.png")}));
        QFile cut(path("cut.png"));
        QVERIFY(cut.resize(cut.size() / 2));
        int exitCode = -1;
        ZebTest::peerOutput(ZebTest::systemPython(), {QStringLiteral(BIGPNG_PEER), "60000", "60000", path("big.png")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        for (const char *name : {"red.png", "wide.gif", "clear.png", "yellow.png", "cut.png", "big.png"}) {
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
        for (const int type : {705, 706, 713}) {
            for (const Case &c : cases) {
                QTest::addRow("%d %s", type, c.name)
                    << type << QString::fromLatin1(c.entry)
                    << QString::fromLatin1(type == 713 ? c.emptying : c.keeping) << c.unreadable;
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
        for (const QString &later : {"picture:2", "picture:3", "picture:4"})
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
            want = {White, Black};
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
