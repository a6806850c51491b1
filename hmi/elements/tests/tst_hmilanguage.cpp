// The language element as the project model drives it (the element host):
// the flag of the tool's own language, read from the user's settings file
// (written by python3's configparser) at every draw; its placement beside
// and above the text against an independent python3 computation, the
// canvases read by PIL; the default preview. Its items and lines are tested
// with the other elements'.

#include "elementhost.h"
#include "looktestsupport.h"
#include "qoxsettings.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

const QColor Black(0, 0, 0);
const QColor Grey(160, 160, 164);
// In neither flag: everything but the flag shows in it.
const QColor Magenta(255, 0, 255);

QString flagFile(const QString &name)
{
    return QStringLiteral(ZEB_SOURCE_DIR "/project/Tool/ZEBmain/common/res/Flag%1.png").arg(name);
}

QString settingsFile()
{
    return QoxSettings().fileName();
}

// The tool's language setting as the user's INI holds it; a null text
// writes the group without the key.
bool setToolLanguage(const QString &language)
{
    const QString json = language.isNull() ? QStringLiteral("{\"Settings\": {\"Style\": \"Fusion\"}}")
                                           : QStringLiteral("{\"Settings\": {\"Language\": \"%1\"}}").arg(language);
    return HmiLookTest::writeConf(settingsFile(), json);
}

QString peer(const QStringList &arguments)
{
    int exitCode = -1;
    const QString output = ZebTest::peerOutput(
        ZebTest::systemPython(), QStringList{QStringLiteral(LANGUAGE_PEER)} + arguments, &exitCode);
    return exitCode == 0 ? output.trimmed() : QStringLiteral("peer failed");
}

// "x,y,w,h" of what shows of the German flag on a canvas of `size` as the
// peer places it (smooth scaling), or "none".
QString placedFlag(const QSize &size, bool framed, int alignment, bool text, int line)
{
    const QStringList answer =
        peer({QStringLiteral("place"), QString::number(size.width()), QString::number(size.height()),
              QString::number(framed), QString::number(alignment), QString::number(text), QString::number(line),
              flagFile(QStringLiteral("Germany")), QStringLiteral("smooth")})
            .split(QLatin1Char(' '));
    return answer.size() == 4 ? answer.at(1) : QStringLiteral("peer failed");
}

// Where PIL finds what is not magenta.
QString flagBox(const QImage &image)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("canvas.png"));
    if (!image.save(path, "PNG"))
        return QStringLiteral("not saved");
    return peer({QStringLiteral("box"), path, QStringLiteral("255,0,255")});
}

// The height of a line of the element's default font on its canvas.
int lineHeight()
{
    QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
    canvas.setDotsPerMeterX(3600);
    canvas.setDotsPerMeterY(3600);
    return QFontMetrics(QFont(QStringLiteral("DejaVu Sans")), &canvas).height();
}

} // namespace

class TestHmiLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    }

    void cleanup()
    {
        QFile::remove(settingsFile());
    }

    void flagOfTheToolsLanguage()
    {
        // The flag alone, centred in the free rectangle of 62 x 30.
        ElementHost host(714);
        host.set("text1", QString());
        const auto drawn = [&host](const QString &language) {
            if (language == QLatin1String("absent"))
                QFile::remove(settingsFile());
            else if (!setToolLanguage(language))
                return QImage();
            return host.draw();
        };
        const QImage german = drawn(QStringLiteral("de"));
        QVERIFY(!german.isNull());
        // The flag's black and gold stripes above and below the middle.
        QCOMPARE(HmiLookTest::probe(german, {{31, 3}, {31, 28}, {31, 16}}),
                 (QList<QColor>{Black, QColor(255, 206, 0), QColor(221, 0, 0)}));
        const QImage english = drawn(QStringLiteral("en"));
        QVERIFY(english != german);
        // Read at every draw: the same element follows each change.
        QCOMPARE(drawn(QStringLiteral("DE_at")), german);
        QCOMPARE(drawn(QStringLiteral("dE")), german);
        QCOMPARE(drawn(QStringLiteral("absent")), english);
        QCOMPARE(drawn(QString()), english);
        QCOMPARE(drawn(QStringLiteral("fr")), english);
        QCOMPARE(drawn(QStringLiteral("d")), english);
        QCOMPARE(drawn(QStringLiteral("German")), english);
        QCOMPARE(drawn(QStringLiteral("deutsch")), german);
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("text");
        for (const bool framed : {true, false}) {
            const char *frame = framed ? "framed" : "unframed";
            for (const QSize &size : {QSize(64, 32), QSize(160, 60), QSize(30, 80), QSize(47, 32)}) {
                const QByteArray name = QByteArray(frame) + " " + QByteArray::number(size.width()) + "x"
                    + QByteArray::number(size.height());
                QTest::newRow(name + " alignment 1") << size << framed << 1 << true;
                QTest::newRow(name + " alignment 2 without text") << size << framed << 2 << false;
                QTest::newRow(name + " alignment 2 with text") << size << framed << 2 << true;
                QTest::newRow(name + " alignment 3") << size << framed << 3 << true;
                QTest::newRow(name + " alignment 0") << size << framed << 0 << true;
            }
        }
        // A text taller than the free rectangle leaves no room for a flag
        // scaled to that room; a flag scaled to the width of a narrow
        // rectangle needs none.
        QTest::newRow("12 high, alignment 2 with text") << QSize(64, 12) << true << 2 << true;
        QTest::newRow("narrow, 16 high, alignment 2 with text") << QSize(20, 16) << true << 2 << true;
    }

    void placement()
    {
        QFETCH(QSize, size);
        QFETCH(bool, framed);
        QFETCH(int, alignment);
        QFETCH(bool, text);
        QVERIFY(setToolLanguage(QStringLiteral("de")));
        ElementHost host(714);
        host.set("width", size.width());
        host.set("height", size.height());
        host.set("alignment", alignment);
        // Everything but the flag in magenta: the text too, which still
        // takes its place.
        host.set("text1", text ? QStringLiteral("%{LANGUAGE}") : QString());
        host.set("textColor1", Magenta);
        host.set("backColor1", Magenta);
        host.set("frameColor1", framed ? Magenta : QColor(0, 0, 0, 0));
        const QImage image = host.draw();
        QCOMPARE(image.size(), size);
        QCOMPARE(flagBox(image), placedFlag(size, framed, alignment, text, lineHeight()));
    }

    void textBesideAndBelow_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }

    void textBesideAndBelow()
    {
        // Left-aligned text starts 2 pixels right of the flag, right-aligned
        // text ends 2 pixels before it, centred text lies below it; the flag
        // where the python computation puts it.
        QFETCH(int, alignment);
        QVERIFY(setToolLanguage(QStringLiteral("de")));
        ElementHost host(714);
        host.set("width", 160);
        host.set("height", 60);
        host.set("alignment", alignment);
        // Two lines beside the flag, one below it.
        host.set("text1", alignment == 2 ? QStringLiteral("I") : QStringLiteral("I\\nI"));
        host.set("backColor1", Magenta);
        host.set("frameColor1", Magenta);
        const QImage image = host.draw();
        const QStringList place =
            placedFlag(QSize(160, 60), true, alignment, true, lineHeight()).split(QLatin1Char(','));
        QCOMPARE(place.size(), 4);
        const QRect flag(place.at(0).toInt(), place.at(1).toInt(), place.at(2).toInt(), place.at(3).toInt());
        // The text's ink, apart from the flag's black stripe.
        QRect beside;
        if (alignment == 1)
            beside = QRect(QPoint(flag.right() + 1, 1), QPoint(158, 58));
        else if (alignment == 3)
            beside = QRect(QPoint(1, 1), QPoint(flag.left() - 1, 58));
        else
            beside = QRect(QPoint(1, flag.bottom() + 1), QPoint(158, 58));
        const QRect text = HmiLookTest::inkBox(image.copy(beside)).translated(beside.topLeft());
        QVERIFY2(!text.isNull(), "no text");
        const QString where = QStringLiteral("flag %1,%2 %3x%4, text %5 to %6, %7 to %8")
                                  .arg(flag.x())
                                  .arg(flag.y())
                                  .arg(flag.width())
                                  .arg(flag.height())
                                  .arg(text.left())
                                  .arg(text.right())
                                  .arg(text.top())
                                  .arg(text.bottom());
        // An "I" stands a pixel or two off its box's edge.
        if (alignment == 1)
            QVERIFY2(text.left() >= flag.right() + 3 && text.left() <= flag.right() + 5, qPrintable(where));
        else if (alignment == 3)
            QVERIFY2(text.right() <= flag.left() - 3 && text.right() >= flag.left() - 5, qPrintable(where));
        else
            QVERIFY2(qAbs(text.left() + text.right() - 159) <= 3, qPrintable(where));
        if (alignment != 2)
            QVERIFY2(text.height() > lineHeight(), qPrintable(where));
        QCOMPARE(flagBox(image.copy(flag)), QStringLiteral("0,0,%1,%2").arg(flag.width()).arg(flag.height()));
    }

    void defaults()
    {
        // The flag above "%{LANGUAGE}" on grey inside a black frame.
        QVERIFY(setToolLanguage(QStringLiteral("de")));
        ElementHost host(714);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(64, 32));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("language-defaults"), &message), qPrintable(message));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {63, 0}, {63, 31}, {0, 31}, {1, 1}, {62, 30}}),
                 (QList<QColor>{Black, Black, Black, Black, Grey, Grey}));
        // The flag from the top of the free rectangle, the text's ink below
        // it.
        const QStringList flag = placedFlag(QSize(64, 32), true, 2, true, lineHeight()).split(QLatin1Char(','));
        QCOMPARE(flag.size(), 4);
        QCOMPARE(flag.at(1), QStringLiteral("1"));
        const int below = flag.at(3).toInt() + 1;
        const QRect text = HmiLookTest::inkBox(image.copy(1, below, 62, 31 - below));
        QVERIFY2(!text.isNull(), "no text below the flag");
    }
};

ZEB_TEST_CLASS(TestHmiLanguage)

#include "tst_hmilanguage.moc"
