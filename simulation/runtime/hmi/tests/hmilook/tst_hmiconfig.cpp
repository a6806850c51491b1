// Fonts and HMI.conf: sizes, colour and font values, colour groups, the
// watch, hostile files, the button images and the library names.

#include "hmiconfig.h"
#include "hmifont.h"
#include "looktestsupport.h"
#include "qoxfile_p.h"
#include "zebtest.h"

#include <QBitmap>
#include <QFile>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace {

// Tests fonts and the configuration of the display's look against a real HMI.conf in a temporary
// program directory. Most tests write the file, let a fresh HmiConfig read it through init, then
// compare its colours, fonts and images; cleanup removes the file so each test starts without one.
// Messages are checked by swapping Qt's message handler around the load, which collects them in
// this list. Image pixels are mostly read back through an independent reader.
QStringList g_messages;

// Qt keeps 16 bits a channel; a picture holds 8.
QColor n(const QColor &c)
{
    // Colours from darker or lighter can carry finer values than the 8 bits read from a picture,
    // and QColor compares all 16. Going through rgba rounds them to the picture's precision; the
    // result is opaque.
    return QColor(c.rgba());
}

// Messages are only collected, not passed on, so nothing reaches the usual output while this
// handler is installed.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestHmiConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The one path the configuration is read from. It is set once in initTestCase, and what lies
    // there is removed after each test.
    QString m_conf;
    // The handler to put back; null stands for Qt's default one.
    QtMessageHandler m_previous = nullptr;

    // Each call needs its stopCapture before the next one: a second start would store the
    // capturing handler itself as the previous one. The list is emptied here and not in
    // stopCapture, so a test can search it after the load.
    void startCapture()
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    void stopCapture() { qInstallMessageHandler(m_previous); }
    // True if one message since the last startCapture contains the text; the rest of the message
    // does not matter.
    bool logged(const QString &part) const
    {
        for (const QString &m : g_messages)
            if (m.contains(part))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Must come before any HmiConfig is used, so that the tests neither read nor change a
        // configuration beside the real program.
        QoxFilePrivate::setProgramDirectoryForTests(m_dir.path());
        m_conf = m_dir.filePath(QStringLiteral("HMI.conf"));
        QCOMPARE(HmiConfig::configFilePath(), m_conf);
    }
    void cleanupTestCase() { QoxFilePrivate::setProgramDirectoryForTests(QString()); }
    void cleanup()
    {
        // The tests leave a file, a link or a folder at this path. The first call removes a file
        // or a link, the second a folder, which the first cannot remove.
        QFile::remove(m_conf);
        QDir(m_conf).removeRecursively();
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pixels");
        // Positive sizes are points: the pairs fit size * 1.289 with the fraction dropped, so 10
        // gives 12.89 and thus 12, and 1000 gives 1289. Negative sizes are pixels already and only
        // lose their sign: -45 gives 45.
        const int sizes[][2] = {{6, 7},   {7, 9},   {8, 10},  {9, 11},  {10, 12}, {11, 14},  {12, 15},
                                {13, 16}, {14, 18}, {16, 20}, {18, 23}, {20, 25}, {24, 30},  {-45, 45},
                                {0, 0},   {-1, 1},  {1000, 1289}};
        for (const auto &s : sizes)
            QTest::addRow("%d", s[0]) << s[0] << s[1];
        // The scaled value would not fit an int, so the result stays at the largest one.
        QTest::newRow("int max") << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
        // The positive counterpart of the smallest int does not exist as an int, so this too ends
        // at the largest.
        QTest::newRow("int min") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
    }
    void fontSizes()
    {
        QFETCH(int, size);
        QFETCH(int, pixels);
        QCOMPARE(HmiFont::toPixelSize(size), pixels);
        QFont points;
        // QFont accepts only point sizes above 0, so the overload taking a font is checked for
        // these alone.
        if (size > 0)
            points.setPointSize(size);
        if (size > 0)
            QCOMPARE(HmiFont::toPixelSize(points), pixels);
        // Real fonts are built only for sizes QFont can take: 0 is no valid pixel size, and the
        // int limits are left out.
        if (size != 0 && pixels < 10000) {
            const HmiFont font(QStringLiteral("DejaVu Sans"), size, 75);
            QCOMPARE(font.pixelSize(), pixels);
            QCOMPARE(font.weight(), 75);
            QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
            QVERIFY(!font.italic());
        }
    }

    void withoutFile()
    {
        HmiConfig config;
        startCapture();
        config.init();
        stopCapture();
        // The path is expected in quotes, so the message names exactly the file that was looked
        // for.
        QVERIFY(logged(QStringLiteral("HmiConfig::load \"%1\"").arg(m_conf)));
        QCOMPARE(config.HeaderBack, QColor(QRgb(0x546c93)));
        QCOMPARE(config.Header.pixelSize(), 18);
        QCOMPARE(config.Header.weight(), int(QFont::Bold));
        QCOMPARE(config.Header.family(), QStringLiteral("DejaVu"));
        QCOMPARE(config.InfoLine.pixelSize(), 15);
        QCOMPARE(config.infoText, HmiConfig::defaultInfoText());
        QVERIFY(config.infoText.startsWith(QStringLiteral("C-ZEB Version %{VERSION}\n")));
        QVERIFY(config.infoText.endsWith(QStringLiteral("\n\n%{DATETIME}")));
        QVERIFY(!config.enableHtml);
        QVERIFY(!config.isWatching());
        // The header image as PIL sees it.
        const QList<QColor> seen = HmiLookTest::probe(config.headerImage.toImage(), {{0, 0}, {319, 31}});
        // The two probed points are opposite corners of the 320 x 32 image.
        QCOMPARE(seen, (QList<QColor>{QColor(QRgb(0x546c93)), QColor(QRgb(0x546c93))}));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<bool>("warned");
        QTest::newRow("#FF0000") << "#FF0000" << QColor(Qt::red) << false;
        QTest::newRow("list") << "255, 0, 0" << QColor(Qt::red) << false;
        // The first character is dropped whatever it is, so f0000 remains and is read as 0x0f0000.
        QTest::newRow("first character skipped") << "ff0000" << QColor(QRgb(0x0f0000)) << false;
        // Of eight digits the leading 80 is the alpha and is dropped; the colour stays opaque.
        QTest::newRow("alpha ignored") << "#80FF0000" << QColor(Qt::red) << false;
        // In a list of four the alpha comes first and is dropped as well.
        QTest::newRow("list with alpha") << "128, 255, 0, 0" << QColor(Qt::red) << false;
        // Each item keeps its low byte: 300 - 256 = 44, and 511 - 256 = 255.
        QTest::newRow("list items low bytes") << "300, 0, 511" << QColor(44, 0, 255) << false;
        // A value that cannot be read gives black and a warning, not the built-in colour.
        QTest::newRow("no hexadecimal") << "#zz0000" << QColor(Qt::black) << true;
        QTest::newRow("empty") << "" << QColor(Qt::black) << true;
        // Twenty digits do not fit the number they are read into, which counts as unreadable and
        // is not cut to its low digits.
        QTest::newRow("overflow") << "#FFFFFFFFFFFFFFFFFFFF" << QColor(Qt::black) << true;
        QTest::newRow("negative") << "#-1" << QColor(Qt::black) << true;
        QTest::newRow("nan item") << "nan, 0, 0" << QColor(Qt::black) << true;
        // 20001 items; the last three, 1, 1 and 2, make the colour.
        QTest::newRow("huge list") << QString(QStringLiteral("1, ")).repeated(20000) + QStringLiteral("2")
                                   << QColor(1, 1, 2) << false;
    }
    void colours()
    {
        QFETCH(QString, value);
        QFETCH(QColor, expected);
        QFETCH(bool, warned);
        QVERIFY(HmiLookTest::writeConf(
            m_conf, QStringLiteral(R"({"Colors": {"HeaderBack": %1}})").arg(QString::fromUtf8(QJsonValueText(value)))));
        HmiConfig config;
        startCapture();
        config.init();
        stopCapture();
        QCOMPARE(config.HeaderBack, expected);
        QCOMPARE(config.HeaderBack.alpha(), 255);
        // A key the file does not mention keeps its built-in colour, even beside a bad one.
        QCOMPARE(config.HeaderFore, QColor(Qt::white));
        // The warning has to name group and key, and where one is due the path as well, so the
        // user can find the line.
        QCOMPARE(logged(QStringLiteral("[Colors] HeaderBack")), warned);
        if (warned)
            QVERIFY(logged(m_conf));
        // The images follow the colour.
        QCOMPARE(config.headerImage.toImage().pixelColor(5, 5), expected);
        // Pixel (0, 0) lies in the background of the button, so it shows the header colour.
        QCOMPARE(config.backButtonImage.toImage().pixelColor(0, 0), expected);
    }

    void colourGroup()
    {
        // The Colors key under Settings names the group to read. The group called Colors is then
        // left out completely: its HeaderBack does not win, and its Canvas does not fill the gap
        // in Night.
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Settings": {"Colors": "Night"},
            "Night": {"HeaderBack": "#00ff00", "ModalDialogBack": "#010203", "ButtonColor": "#ff0000"},
            "Colors": {"HeaderBack": "#ff0000", "Canvas": "#ff0000"}})")));
        HmiConfig config;
        config.init();
        QCOMPARE(config.HeaderBack, QColor(Qt::green));
        QCOMPARE(config.ModalDialogBack, QColor(QRgb(0x010203)));
        QCOMPARE(config.Canvas, QColor(Qt::white));
        // Only the ten keys of the file are read.
        QCOMPARE(config.ButtonColor, QColor(QRgb(0x358ed5)));
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("weight");
        // 10 points become 12 pixels as in the size table. Weight 50 is Qt's normal and 75 its
        // bold.
        QTest::newRow("Arial,10") << "Arial,10" << "Arial" << 12 << 50;
        QTest::newRow("Arial,10,0") << "Arial,10,0" << "Arial" << 12 << 50;
        QTest::newRow("Arial,10,1") << "Arial,10,1" << "Arial" << 12 << 75;
        // Any number but 0 as third item means bold, and items after it are ignored.
        QTest::newRow("Arial,10,7,x") << "Arial,10,7,x" << "Arial" << 12 << 75;
        // A third item that is no number counts as not bold.
        QTest::newRow("Arial,10,x") << "Arial,10,x" << "Arial" << 12 << 50;
        QTest::newRow("family alone") << "Arial" << "Arial" << 12 << 50;
        QTest::newRow("empty") << "" << "DejaVu Sans" << 12 << 50;
        // An unreadable size falls back to 10 points, but family and weight are still taken from
        // the value.
        QTest::newRow("size no number") << "Arial,big,1" << "Arial" << 12 << 75;
        // A size out of range is treated like an unreadable one and not cut to a limit.
        QTest::newRow("size huge") << "Arial,99999999,1" << "Arial" << 12 << 75;
        // A negative size is in pixels, so it is not scaled.
        QTest::newRow("size negative") << "Arial,-45" << "Arial" << 45 << 50;
        QTest::newRow("size 0") << "Arial,0" << "Arial" << 12 << 50;
        QTest::newRow("size -99999") << "Arial,-99999" << "Arial" << 12 << 50;
        // Still accepted, so the upper limit lies somewhere from here to the huge size above.
        QTest::newRow("size 1000") << "Arial,1000" << "Arial" << 1289 << 50;
    }
    void fonts()
    {
        QFETCH(QString, value);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(int, weight);
        // Through the file (a list) and as a single text.
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Fonts": {"Numpad": %1}})")
                                                   .arg(QString::fromUtf8(QJsonValueText(value)))));
        HmiConfig config;
        config.init();
        for (const HmiFont &font : {config.Numpad, HmiConfig::readFont(QVariant(value))}) {
            QCOMPARE(font.family(), family);
            QCOMPARE(font.pixelSize(), pixels);
            QCOMPARE(font.weight(), weight);
            QVERIFY(!font.italic());
        }
        // Setting one font leaves the others at their defaults.
        QCOMPARE(config.Header.pixelSize(), 18);
    }

    void info()
    {
        // The switch is written as text and has to arrive as a bool.
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Info": {"InfoText": "Zeile <b>eins</b>", "EnableHtml": "true"}})")));
        HmiConfig config;
        config.init();
        QCOMPARE(config.infoText, QStringLiteral("Zeile <b>eins</b>"));
        QVERIFY(config.enableHtml);
    }

    // While watching, a removed colour keeps the colour of the last load and
    // a removed font returns to its default.
    void watch()
    {
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Settings": {"Watch": "true"},
            "Colors": {"HeaderBack": "#ff0000"}, "Fonts": {"Header": "Arial,10"}})")));
        HmiConfig config;
        config.init();
        QVERIFY(config.isWatching());
        QCOMPARE(config.HeaderBack, QColor(Qt::red));
        QCOMPARE(config.Header.pixelSize(), 12);
        // The second version drops HeaderBack and the Header font and adds HeaderFore, so the load
        // has both removals and a change to handle.
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Settings": {"Watch": "true"},
            "Colors": {"HeaderFore": "#00ff00"}})")));
        // The reload comes through the event loop, so this waits for it; the checks below need the
        // second load to have happened.
        QTRY_COMPARE(config.HeaderFore, QColor(Qt::green));
        QCOMPARE(config.HeaderBack, QColor(Qt::red));
        QCOMPARE(config.Header.pixelSize(), 18);
        QCOMPARE(config.Header.family(), QStringLiteral("DejaVu"));
        // Pixel (3, 2) belongs to the button's frame, drawn in HeaderFore, so it proves that the
        // images were built again.
        QCOMPARE(config.backButtonImage.toImage().pixelColor(3, 2), QColor(Qt::green));
        // A broken rewrite keeps the whole previous look.
        QFile::remove(m_conf);
        // A folder in place of the file is something a load refuses.
        QVERIFY(QDir().mkpath(m_conf));
        // Called directly, so the result does not depend on when the watcher reports the change.
        config.load(m_conf);
        QCOMPARE(config.HeaderFore, QColor(Qt::green));
        QCOMPARE(config.Header.pixelSize(), 18);
    }

    void notWatchedWithoutTheKey()
    {
        QVERIFY(HmiLookTest::writeConf(m_conf, QStringLiteral(R"({"Settings": {"Watch": "false"}})")));
        HmiConfig config;
        config.init();
        QVERIFY(!config.isWatching());
    }

    // Damaged and hostile files: refused whole with a message naming the
    // file, the built-in look in force and every image built.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "is no file";
        QTest::newRow("huge") << "huge" << "more than a configuration can hold";
        // An empty message means that only the resulting look is checked for this row, not the
        // log.
        QTest::newRow("unreadable") << "unreadable" << "";
        QTest::newRow("binary") << "binary" << "";
        QTest::newRow("dangling link") << "dangling" << "";
        QTest::newRow("link to a good file") << "link" << "";
        QTest::newRow("duplicate keys") << "duplicate" << "";
        QTest::newRow("truncated") << "truncated" << "";
    }
    void hostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The built-in colour. The kinds whose content can be read replace it below; the others
        // must end with it.
        QColor expected(0x546c93);
        const QString good = m_dir.filePath(QStringLiteral("good.conf"));
        QVERIFY(HmiLookTest::writeConf(good, QStringLiteral(R"({"Colors": {"HeaderBack": "#ff0000"}})")));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(m_conf));
        } else if (kind == QLatin1String("huge")) {
            QFile file(m_conf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Colors]\nHeaderBack=#ff0000\n");
            // The file starts with a valid red and is then stretched to 2 MiB. Because it is
            // refused as a whole, the red must not appear.
            QVERIFY(file.resize(2 * 1024 * 1024));
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(QFile::copy(good, m_conf));
            // Takes away all rights, the owner's included.
            QFile::setPermissions(m_conf, QFileDevice::Permissions());
            // Root reads it anyway.
            if (QFile(m_conf).open(QIODevice::ReadOnly))
                expected = Qt::red;
        } else if (kind == QLatin1String("binary")) {
            QFile file(m_conf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray bytes;
            // The factor is odd, so every 256 bytes contain each byte value once, zero and line
            // ends included. The content is the same in each run, unlike random data.
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7919) & 0xff));
            file.write(bytes);
        } else if (kind == QLatin1String("dangling")) {
            // The link itself exists but its target was never created.
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.conf")), m_conf));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(good, m_conf));
            expected = Qt::red;
        } else if (kind == QLatin1String("duplicate")) {
            QFile file(m_conf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The later of two equal keys wins, so red and not green; a group opened a second time
            // does no harm to the first.
            file.write("[Colors]\nHeaderBack=#00ff00\nHeaderBack=#ff0000\n[Colors]\nHeaderFore=#000000\n");
            expected = Qt::red;
        } else if (kind == QLatin1String("truncated")) {
            QFile file(m_conf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Colors]\nHeaderBack=#ff");
            // The two digits left are read as the number 0xff, which is pure blue.
            expected = QColor(QRgb(0x0000ff));
        }
        HmiConfig config;
        startCapture();
        config.init();
        stopCapture();
        QCOMPARE(config.HeaderBack, expected);
        // The images must have their full size however the load ended.
        QCOMPARE(config.headerImage.size(), QSize(320, 32));
        QCOMPARE(config.backButtonImage.size(), QSize(38, 32));
        QCOMPARE(config.Header.pixelSize(), 18);
        if (!message.isEmpty()) {
            QVERIFY2(logged(message), qPrintable(g_messages.join(QLatin1Char('\n'))));
            QVERIFY(logged(m_conf));
        }
        QFile::setPermissions(m_conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Cannot remove the folder of the first kind; that is left to cleanup.
        QFile::remove(m_conf);
    }

    void images()
    {
        HmiConfig config;
        config.init();
        const struct
        {
            // Refers to the pixmap inside config, so the table must not outlive it.
            const QPixmap &image;
            QSize size;
        } sizes[] = {{config.headerImage, {320, 32}},
                     {config.backButtonImage, {38, 32}},
                     {config.backButtonPressedImage, {38, 32}},
                     {config.backButtonDisabledImage, {38, 32}},
                     {config.prevButtonImage, {38, 32}},
                     {config.prevButtonPressedImage, {38, 32}},
                     {config.nextButtonImage, {38, 32}},
                     {config.nextButtonPressedImage, {38, 32}},
                     {config.scrollUpImage, {48, 32}},
                     {config.scrollUpPressedImage, {48, 32}},
                     {config.scrollDownImage, {48, 32}},
                     {config.scrollDownPressedImage, {48, 32}},
                     {config.menuLineImage, {320, 26}},
                     {config.menuLineSelectedImage, {320, 26}}};
        for (const auto &s : sizes)
            QCOMPARE(s.image.size(), s.size);
        const QColor back = config.HeaderBack;
        const QColor fore = config.HeaderFore;
        // Background, and the frame corner (3, 2) of the header symbols.
        QCOMPARE(HmiLookTest::probe(config.backButtonImage.toImage(), {{0, 0}, {3, 2}, {34, 29}}),
                 (QList<QColor>{back, fore, fore}));
        // The pressed image darkens both colours by the same factor; n brings them to picture
        // precision.
        QCOMPARE(HmiLookTest::probe(config.backButtonPressedImage.toImage(), {{0, 0}, {3, 2}}),
                 (QList<QColor>{n(back.darker(120)), n(fore.darker(120))}));
        // The disabled symbol is a lighter shade of the background and does not use the foreground
        // colour at all.
        QCOMPARE(HmiLookTest::probe(config.backButtonDisabledImage.toImage(), {{0, 0}, {3, 2}}),
                 (QList<QColor>{back, n(back.lighter(150))}));
        QCOMPARE(HmiLookTest::probe(config.nextButtonImage.toImage(), {{3, 2}}), (QList<QColor>{fore}));
        // Scroll symbols: face all round, the arrow's tip and base centred.
        const QColor arrow = config.ScrollButtonArrow;
        const QColor face = config.ScrollButtonFace;
        // The tip is at column 23 of row 9, the base in row 21 runs from column 12 to 34, 11 to
        // each side of the tip. Columns 11 and 35 are already face, which fixes the width exactly.
        QCOMPARE(HmiLookTest::probe(config.scrollUpImage.toImage(), {{0, 0}, {23, 9}, {12, 21}, {34, 21}, {11, 21}, {35, 21}}),
                 (QList<QColor>{face, arrow, arrow, arrow, face, face}));
        // The same arrow upside down: tip in row 21, base in row 9.
        QCOMPARE(HmiLookTest::probe(config.scrollDownImage.toImage(), {{23, 21}, {12, 9}, {34, 9}}),
                 (QList<QColor>{arrow, arrow, arrow}));
        QCOMPARE(HmiLookTest::probe(config.scrollUpPressedImage.toImage(), {{0, 0}, {23, 9}}),
                 (QList<QColor>{n(face.darker(120)), n(arrow.darker(120))}));
        // In column 5 the selection colour reaches from row 1 to row 23. Row 24 is canvas again
        // and row 25, the last, is the separator.
        QCOMPARE(HmiLookTest::probe(config.menuLineSelectedImage.toImage(), {{0, 0}, {5, 1}, {5, 23}, {5, 24}, {5, 25}}),
                 (QList<QColor>{config.Canvas, config.SelectionBack, config.SelectionBack, config.Canvas,
                                config.SeparatorLine}));
        QCOMPARE(HmiLookTest::probe(config.menuLineImage.toImage(), {{5, 5}, {319, 25}}),
                 (QList<QColor>{config.Canvas, config.SeparatorLine}));
    }

    void missingSourceImage()
    {
        // Both start as valid pixmaps, so the null checks show that a missing source clears them
        // and does not leave old content.
        QPixmap normal(5, 5), pressed(5, 5);
        HmiConfig::makeButtonImages(QStringLiteral(":/HmiLib2/images/res/None.png"), Qt::red, Qt::blue, normal,
                                    pressed);
        QVERIFY(normal.isNull());
        QVERIFY(pressed.isNull());
    }

    void colorize()
    {
        QImage source(6, 4, QImage::Format_ARGB32);
        // Transparent pixels must stay so, or the whole rectangle around a symbol would be tinted.
        source.fill(Qt::transparent);
        source.setPixelColor(1, 1, QColor(128, 128, 128));
        source.setPixelColor(2, 1, Qt::black);
        QPixmap image = QPixmap::fromImage(source);
        colorizePixmap(image, QColor(0, 0, 255));
        QCOMPARE(image.size(), QSize(6, 4));
        const QImage out = image.toImage();
        QCOMPARE(out.pixelColor(0, 0).alpha(), 0);
        const QColor grey = out.pixelColor(1, 1);
        QCOMPARE(grey.alpha(), 255);
        // Only the tint is checked, not the exact shade: blue has to outweigh the other two
        // channels.
        QVERIFY2(grey.blue() > grey.red() && grey.blue() > grey.green(), qPrintable(grey.name()));
    }

    void mask()
    {
        QPixmap target(4, 4);
        target.fill(Qt::white);
        QBitmap bits(2, 2);
        // A new bitmap has undefined content, so the bits are cleared before one is set.
        bits.clear();
        {
            QPainter painter(&bits);
            painter.setPen(Qt::color1);
            painter.drawPoint(0, 0);
        }
        // The 2 x 2 mask is stretched over the 4 x 4 target, so each bit covers 2 x 2 pixels.
        paintMask(target, bits, Qt::red);
        const QImage out = target.toImage();
        // The mask's one bit covers the target's top-left quarter.
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(out.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(out.pixelColor(3, 3), QColor(Qt::white));
    }

    void libraryFilePath_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");
        QTest::newRow("abc") << "abc" << "plugins/libabc.so";
        QTest::newRow("abc.dll") << "abc.dll" << "plugins/libabc.so";
        // The name is cut at its first dot, not at the last.
        QTest::newRow("two dots") << "abc.beta.dll" << "plugins/libabc.so";
        // An entry with a folder part gives no path at all; it is not shortened to its last part.
        QTest::newRow("{BUILD}") << "screens/{BUILD}/abc" << "";
        QTest::newRow("sub") << "sub/abc" << "";
        QTest::newRow("absolute") << "/x/y/abc" << "";
        QTest::newRow("drive") << "C:/x/y/abc" << "";
        // Has no slash, so the colon alone must be enough to refuse it.
        QTest::newRow("drive relative") << "C:abc" << "";
        QTest::newRow("backslash up") << "..\\abc" << "";
        QTest::newRow("up") << "../abc" << "";
        QTest::newRow("empty") << "" << "";
        // Nothing is left in front of the dot, so there is no name to build a path from.
        QTest::newRow("dot") << ".dll" << "";
        // C file functions would end the name at the zero character, so it must not pass as a
        // plain abc.
        QTest::newRow("nul") << QStringLiteral("abc") + QChar(0) + QStringLiteral("/x") << "";
    }
    void libraryFilePath()
    {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        // Only the path is compared; no library has to exist in the plugins folder.
        QCOMPARE(HmiConfig::libraryFilePath(entry), file.isEmpty() ? QString() : m_dir.filePath(file));
    }

private:
    // Puts a value in JSON quotes for writeConf. Backslashes are doubled first, since doing it
    // after the quotes would double the ones just added: a"b must become a\"b. Nothing else is
    // escaped, so values must be free of control characters.
    static QByteArray QJsonValueText(const QString &value)
    {
        QString escaped = value;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + escaped.toUtf8() + '"';
    }
};

ZEB_TEST_CLASS(TestHmiConfig)

#include "tst_hmiconfig.moc"
