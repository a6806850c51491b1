// Labels, picture buttons, the message box, the check box, the alarm line
// and the cycle divider: pixels (PIL and goldens), signals and focus.

#include "hmialarmstate.h"
#include "hmicheckbox.h"
#include "hmiconfig.h"
#include "hmicycledivider.h"
#include "hmifont.h"
#include "hmilabel.h"
#include "hmimessagebox.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>

using namespace HmiLib2;

namespace {

// A screen that counts the touches that reach it.
class Screen : public QWidget
{
public:
    // The overlay tests read colours through this widget, so it fills itself with plain white.
    // messageBoxOk relies on that for its expected dimmed value of 159.
    explicit Screen(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    int presses = 0;
    int releases = 0;

protected:
    // The base handler is not called, so the event stays accepted and ends here. A child that
    // ignores a press passes it up to this parent, and that is how the counters show a touch
    // leaking through an overlay.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// Makes a configured colour comparable with pixelColor(). The QRgb constructor of QColor drops the
// alpha and yields an opaque 8-bit RGB colour, so 0x80ff0000 becomes plain red. Without this,
// equality could fail on the colour spec alone.
QColor n(const QColor &c)
{
    return QColor(c.rgba());
}

// Scans column by column from fromX and returns the x of the leftmost reddish pixel. Black (red 0)
// fails the first test and white (green 255) the second, so a black frame and a white background
// do not count as ink. Faint antialiased edges on white keep a green of 100 or more and are
// skipped too.
int firstInk(const QImage &image, int fromX)
{
    for (int x = fromX; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y).red() > 100 && image.pixelColor(x, y).green() < 100)
                return x;
    // Callers have to rule out -1 themselves; labelIndent does so with its lower bound of 3.
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus _data fills the
// table whose rows that test runs through. The tests build their own widgets, so none depends on
// what an earlier one left behind.
class TestHmiWidgets : public QObject
{
    Q_OBJECT

private slots:
    void labelFrames_data()
    {
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QColor>("clickFrame");
        QTest::addColumn<QColor>("corner");
        // No frame: the background reaches the corner.
        QTest::newRow("plain") << false << QColor(Qt::red) << QColor(Qt::transparent) << QColor(Qt::red);
        // A transparent click frame replaces the red frame instead of falling back to it, so the
        // blue background shows in the corner.
        QTest::newRow("clickable, transparent click frame") << true << QColor(Qt::red) << QColor(Qt::transparent)
                                                            << QColor(Qt::blue);
        QTest::newRow("clickable, green click frame") << true << QColor(Qt::red) << QColor(Qt::green)
                                                      << QColor(Qt::green);
        // The green click frame must stay without effect here, because the label is not clickable.
        QTest::newRow("no frame") << false << QColor(Qt::transparent) << QColor(Qt::green) << QColor(Qt::blue);
    }
    void labelFrames()
    {
        QFETCH(bool, clickable);
        QFETCH(QColor, frame);
        QFETCH(QColor, clickFrame);
        QFETCH(QColor, corner);
        HmiLabel label;
        label.resize(40, 20);
        label.setBackgroundColor(Qt::blue);
        label.setFrameColor(frame);
        label.setClickFrameColor(clickFrame);
        label.setClickable(clickable);
        // No frame width is set, so these two points also pin the default of one pixel: (0, 0) is
        // the frame, if there is one, and (1, 1) is background in every row. value() returns an
        // invalid colour for a short list, which fails the comparison instead of asserting.
        const QList<QColor> seen = HmiLookTest::probe(HmiLookTest::picture(&label), {{0, 0}, {1, 1}});
        QCOMPARE(seen.value(0), corner);
        QCOMPARE(seen.value(1), QColor(Qt::blue));
    }

    // A half-transparent frame still takes its width off the background.
    void labelPartialAlphaFrame()
    {
        HmiLabel label;
        label.resize(40, 20);
        label.setBackgroundColor(Qt::blue);
        label.setFrameColor(QColor(255, 0, 0, 128));
        label.setFrameWidth(3);
        const QImage image = HmiLookTest::picture(&label);
        // A width of 3 covers the pixels 0 to 2, so (3, 3) is the first background pixel and (2,
        // 2) the last one of the frame.
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::blue));
        // The alpha of 128 must come through unchanged. Blue painted underneath would have made
        // this pixel opaque and mixed the colours.
        QCOMPARE(image.pixelColor(2, 2), QColor(255, 0, 0, 128));
    }

    // The default indent −1 moves a left-aligned text one pixel outward.
    void labelIndent()
    {
        // Builds a fresh label for each indent, so that nothing but the indent differs between the
        // measurements. Frame, text and background have colours that firstInk can tell apart, and
        // the upright strokes of the letters give a clear left edge.
        const auto ink = [](int indent) {
            HmiLabel label;
            label.resize(80, 20);
            label.setFont(HmiFont(QStringLiteral("DejaVu Sans"), 12));
            label.setFrameColor(Qt::black);
            label.setFrameWidth(4);
            label.setTextColor(Qt::red);
            label.setBackgroundColor(Qt::white);
            label.setAlignment(Qt::AlignLeft);
            label.setIndent(indent);
            label.setText(QStringLiteral("IIII"));
            return firstInk(HmiLookTest::picture(&label), 0);
        };
        const int atDefault = ink(-1);
        // The frame covers the columns 0 to 3, and one pixel outward from its inner edge is column
        // 3. The bound also catches the -1 of a picture without ink.
        QVERIFY(atDefault >= 3);
        QCOMPARE(ink(0), atDefault + 1);
        // The shift equals the difference of the indents: 5 - (-1) = 6. With the default ink at
        // column 4, indent 0 has to give 5 and indent 5 has to give 10.
        QCOMPARE(ink(5), atDefault + 6);
    }

    // One spy covers both phases: the first click must leave the count at 0, so the 1 after
    // setClickable(true) can come from the second click alone.
    void labelClicks()
    {
        HmiLabel label;
        QSignalSpy clicked(&label, &HmiLabel::clicked);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        label.setClickable(true);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // Each name serves twice: it selects the branch in labelGoldens and is the name handed to the
    // golden comparison. Renaming a row means changing both.
    void labelGoldens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("label-centred") << "label-centred";
        QTest::newRow("label-wrapped") << "label-wrapped";
        QTest::newRow("label-right") << "label-right";
    }
    void labelGoldens()
    {
        QFETCH(QString, name);
        HmiLabel label;
        label.resize(120, 40);
        label.setFont(HmiFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
        label.setTextColor(HmiConfig::instance()->StandardText);
        label.setBackgroundColor(Qt::white);
        label.setFrameColor(HmiConfig::instance()->ValueFrame);
        label.setText(QStringLiteral("Wert 12,5 bar"));
        // The name label-centred matches neither branch, so that picture shows the label with its
        // default alignment, wrapping and indent.
        if (name == QLatin1String("label-wrapped")) {
            label.setWordWrap(true);
            label.setText(QStringLiteral("Ein längerer Text über zwei Zeilen"));
        } else if (name == QLatin1String("label-right")) {
            label.setAlignment(Qt::AlignRight);
            label.setIndent(4);
        }
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&label), name, &message), qPrintable(message));
    }

    // Without images: a frame along the border, inside black alpha 32 while
    // down and nothing otherwise.
    void buttonWithoutImages()
    {
        HmiPictureButton button;
        QCOMPARE(button.objectName(), QStringLiteral("hmiPictureButton"));
        button.resize(30, 20);
        // Three corners and one inner point. In a 30 x 20 button (29, 19) is the last pixel, so a
        // frame drawn one pixel too large would miss it.
        const QList<QPoint> points{{0, 0}, {29, 19}, {29, 0}, {5, 5}};
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(&button), points),
                 (QList<QColor>{Qt::black, Qt::black, Qt::black, QColor(0, 0, 0, 0)}));
        button.setDown(true);
        const QList<QColor> down = HmiLookTest::probe(HmiLookTest::picture(&button), points);
        QCOMPARE(down.value(3), QColor(0, 0, 0, 32));
        button.setDown(false);
        // The disabled state has a frame colour of its own, black by default. Setting the normal
        // frame to red must therefore change nothing until setDisabledFrameColor is called.
        button.setEnabled(false);
        button.setFrameColor(Qt::red);
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(&button), {{0, 0}}), (QList<QColor>{Qt::black}));
        button.setDisabledFrameColor(Qt::green);
        QCOMPARE(HmiLookTest::probe(HmiLookTest::picture(&button), {{0, 0}}), (QList<QColor>{Qt::green}));
    }

    void buttonImages()
    {
        QPixmap released(10, 10), pressed(10, 10), disabled(10, 10);
        released.fill(Qt::red);
        pressed.fill(Qt::green);
        disabled.fill(Qt::blue);
        HmiPictureButton button;
        button.resize(40, 30);
        button.setPixmap(released);
        // This is the size of the image as given, not of the 40 x 30 button it is stretched to.
        QCOMPARE(button.pixmapSize(), QSize(10, 10));
        button.setPressedPixmap(pressed);
        // Scaled to the size, aspect ignored.
        QCOMPARE(HmiLookTest::picture(&button).pixelColor(39, 29), QColor(Qt::red));
        // The far corner is what shows the stretching: with the aspect kept, a square image would
        // cover 30 x 30 of the 40 x 30 button and could not reach both (0, 0) and (39, 29).
        button.setDown(true);
        QCOMPARE(HmiLookTest::picture(&button).pixelColor(39, 29), QColor(Qt::green));
        button.setDown(false);
        // Disabled without a disabled image: the released image, disabled text colour.
        button.setEnabled(false);
        button.setText(QStringLiteral("XXXXXX"));
        button.setFont(HmiFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        button.setDisabledTextColor(Qt::yellow);
        button.setTextColor(Qt::black);
        const QImage off = HmiLookTest::picture(&button);
        QCOMPARE(off.pixelColor(0, 0), QColor(Qt::red));
        // Counts exact matches, so blended edge pixels of the glyphs fall in neither sum. Large
        // bold letters leave enough fully covered pixels to pass the threshold of 10, while a
        // single black one would mean that the normal text colour was used.
        int yellow = 0, black = 0;
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x) {
                yellow += off.pixelColor(x, y) == QColor(Qt::yellow);
                black += off.pixelColor(x, y) == QColor(Qt::black);
            }
        QVERIFY(yellow > 10);
        QCOMPARE(black, 0);
        button.setDisabledPixmap(disabled);
        QCOMPARE(HmiLookTest::picture(&button).pixelColor(0, 0), QColor(Qt::blue));
        // Shrinking the button after it has been painted checks that the image still reaches the
        // new last pixel, (19, 9).
        button.resize(20, 10);
        QCOMPARE(HmiLookTest::picture(&button).pixelColor(19, 9), QColor(Qt::blue));
    }

    // A press on the transparent corner of a round image still counts, and
    // both signals carry the button's own text.
    void buttonCorner_data()
    {
        QTest::addColumn<QString>("text");
        // The null string tells buttonCorner to leave setText uncalled, so this row covers a
        // button that never had a text.
        QTest::newRow("no text") << QString();
        QTest::newRow("text") << QStringLiteral("Start");
    }
    void buttonCorner()
    {
        QFETCH(QString, text);
        QPixmap round(40, 40);
        // A new pixmap has undefined content, so it is cleared before the disc is drawn.
        round.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the button.
            QPainter painter(&round);
            painter.setBrush(Qt::red);
            painter.drawEllipse(0, 0, 39, 39);
        }
        HmiPictureButton button;
        button.resize(40, 40);
        button.setPixmap(round);
        if (!text.isNull())
            button.setText(text);
        QSignalSpy pressed(&button, &HmiPictureButton::buttonPressed);
        QSignalSpy released(&button, &HmiPictureButton::buttonReleased);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // Both points lie outside the disc but inside the 40 x 40 rectangle. The centre is about
        // (19.5, 19.5) and the radius 19.5, while (1, 1) is some 26 pixels away and (39, 0) some
        // 27. As the release is still within the button, clicked() has to follow too.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(button.isDown());
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed.at(0).at(0).toString(), text.isNull() ? QString() : text);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(39, 0));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.at(0).at(0).toString(), text.isNull() ? QString() : text);
    }

    void buttonFocus_data()
    {
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("screenGetsFocus");
        // The object name of the button's parent decides the outcome: below a client area of this
        // name the focus goes to the screen, below any other parent tested here it goes to that
        // parent.
        QTest::newRow("client area") << "HmiAutoScreen::ClientWidget" << true;
        QTest::newRow("plain parent") << "panel" << false;
    }
    void buttonFocus()
    {
        QFETCH(QString, clientName);
        QFETCH(bool, screenGetsFocus);
        Screen screen;
        screen.resize(320, 240);
        auto *client = new QWidget(&screen);
        client->setObjectName(clientName);
        client->setFocusPolicy(Qt::StrongFocus);
        client->setGeometry(0, 32, 320, 208);
        auto *button = new HmiPictureButton(client);
        button->setGeometry(10, 10, 50, 30);
        auto *other = new QWidget(&screen);
        other->setFocusPolicy(Qt::StrongFocus);
        screen.show();
        QApplication::setActiveWindow(&screen);
        // Focus can be observed only in the active window, as QApplication::focusWidget() reports
        // nothing for an inactive one.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Parks the focus on a third widget, so that the click has to move it and neither possible
        // target can hold it by chance.
        other->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget *expected = screenGetsFocus ? static_cast<QWidget *>(&screen) : client;
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    void tinted_data()
    {
        QTest::addColumn<bool>("withGrey");
        QTest::newRow("without light grey") << false;
        QTest::newRow("with light grey") << true;
    }
    // Builds the expected picture by hand: white becomes transparent, the other pixels go through
    // colorizePixmap in blue, and light grey ends as flat green. In the row without light grey the
    // green must not turn up anywhere.
    void tinted()
    {
        QFETCH(bool, withGrey);
        QImage source(8, 4, QImage::Format_ARGB32);
        source.fill(Qt::white);
        source.setPixelColor(1, 1, QColor(128, 128, 128));
        source.setPixelColor(2, 1, Qt::black);
        if (withGrey)
            source.setPixelColor(3, 1, QColor(QRgb(0xc0c0c0)));
        const QPixmap result = tintedButtonPixmap(QPixmap::fromImage(source), Qt::blue, Qt::green);
        QCOMPARE(result.size(), QSize(8, 4));
        // Only the colourized copy: the same as tinting the non-white pixels.
        QImage copy(source.size(), QImage::Format_ARGB32);
        copy.fill(Qt::transparent);
        copy.setPixelColor(1, 1, QColor(128, 128, 128));
        copy.setPixelColor(2, 1, Qt::black);
        if (withGrey)
            copy.setPixelColor(3, 1, QColor(QRgb(0xc0c0c0)));
        QPixmap expected = QPixmap::fromImage(copy);
        colorizePixmap(expected, Qt::blue);
        // Pixmaps may come back in another pixel format, and QImage equality takes the format into
        // account, so both sides are converted to ARGB32.
        QImage want = expected.toImage().convertToFormat(QImage::Format_ARGB32);
        // Set after the colourizing, because the replacement colour must appear as given and not
        // tinted.
        if (withGrey)
            want.setPixelColor(3, 1, Qt::green);
        QCOMPARE(result.toImage().convertToFormat(QImage::Format_ARGB32), want);
        // Checks the rule for white directly, without going through the hand-made copy.
        QCOMPARE(result.toImage().pixelColor(0, 0).alpha(), 0);
    }

    void messageBoxOk()
    {
        Screen screen;
        screen.resize(320, 240);
        // The box deletes itself once it is answered, so it must live on the heap, and the
        // QPointer shows when it is gone. Until then the screen owns it as its parent.
        QPointer<HmiMessageBox> box = new HmiMessageBox(&screen);
        QCOMPARE(box->objectName(), QStringLiteral("HmiMessageBox"));
        box->setMode(1);
        box->setText(QStringLiteral("Element\nist gesperrt."));
        box->show();
        // A child counts as visible only when its ancestors are shown, so this has to come before
        // the isVisible() checks below.
        screen.show();
        QCOMPARE(box->geometry(), QRect(0, 0, 320, 240));
        auto *ok = box->findChild<HmiPictureButton *>(QStringLiteral("buttonOk"));
        QVERIFY(ok && ok->isVisible());
        // The layout is centred: 110 + 100 / 2 = 160 is half of 320. The label below ends at 55 +
        // 75 = 130, ten pixels above the button's top at 140.
        QCOMPARE(ok->geometry(), QRect(110, 140, 100, 45));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(!box->findChild<HmiPictureButton *>(QStringLiteral("buttonYes"))->isVisible());
        QVERIFY(!box->findChild<HmiPictureButton *>(QStringLiteral("buttonNo"))->isVisible());
        auto *label = box->findChild<HmiLabel *>();
        QCOMPARE(label->geometry(), QRect(30, 55, 260, 75));

        // The dimmed area and the frame take touches; the screen sees none.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        // The first point lies in the dimmed area, this one inside the frame. If the box ignored
        // either click, it would travel up to the screen and be counted there.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(screen.presses + screen.releases, 0);

        // Over white: dimmed to 159 outside the 260 x 160 frame at (30, 40).
        const QImage image = HmiLookTest::picture(&screen);
        const HmiConfig *config = HmiConfig::instance();
        // The points step across the edges. (29, 39) and (290, 200) are just outside, (30, 40) and
        // (289, 199) the first and last pixels inside, since 30 + 260 - 1 = 289 and 40 + 160 - 1 =
        // 199. Inward, the border runs from 30 to 34, one lighter line lies at 35 and the
        // background starts at 36; 283 is its mirror on the far side, 289 - 6.
        QCOMPARE(HmiLookTest::probe(image, {{5, 5}, {29, 39}, {290, 200}, {30, 40}, {289, 199}, {34, 44}, {35, 45}, {36, 46}, {283, 193}}),
                 (QList<QColor>{QColor(159, 159, 159), QColor(159, 159, 159), QColor(159, 159, 159),
                                n(config->DialogBorder), n(config->DialogBorder), n(config->DialogBorder),
                                n(config->DialogBorderLight), n(config->DialogBack), n(config->DialogBack)}));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("messagebox-ok"), &message), qPrintable(message));

        QSignalSpy finished(box.data(), &HmiMessageBox::finished);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        // The deletion comes later through the event loop, so the test polls for it.
        QTRY_VERIFY(box.isNull());
    }

    void messageBoxAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("result");
        QTest::newRow("Ja") << 0 << "buttonYes" << 0 << 1;
        QTest::newRow("Nein") << 0 << "buttonNo" << 0 << 0;
        // An empty button name means that nobody answers; the time-out then has to finish the box
        // with 0, the same result as Nein.
        QTest::newRow("time-out") << 0 << "" << 50 << 0;
        QTest::newRow("no buttons, time-out") << 7 << "" << 50 << 0;
        // The timer is still pending when the click comes, so this row shows whether it is dropped
        // after an answer.
        QTest::newRow("Ja before the time-out") << 0 << "buttonYes" << 100 << 1;
    }
    void messageBoxAnswers()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, timeout);
        QFETCH(int, result);
        Screen screen;
        screen.resize(320, 240);
        QPointer<HmiMessageBox> box = new HmiMessageBox(&screen);
        box->setMode(mode);
        box->setTimeout(timeout);
        box->setText(QStringLiteral("Wirklich?"));
        screen.show();
        box->show();
        const QStringList names{QStringLiteral("buttonYes"), QStringLiteral("buttonNo"), QStringLiteral("buttonOk")};
        for (const QString &name : names) {
            // Mode 0 shows Yes and No, mode 1 OK alone, and another mode such as 7 no button at
            // all.
            const bool shown = mode == 0 ? name != QLatin1String("buttonOk") : mode == 1 && name == names[2];
            QCOMPARE(box->findChild<HmiPictureButton *>(name)->isVisible(), shown);
        }
        QSignalSpy finished(box.data(), &HmiMessageBox::finished);
        if (!button.isEmpty())
            QTest::mouseClick(box->findChild<HmiPictureButton *>(button), Qt::LeftButton);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QTRY_VERIFY(box.isNull());
        // A late time-out answers nothing more.
        QTest::qWait(timeout + 20);
        QCOMPARE(finished.count(), 1);
    }

    void messageBoxFont()
    {
        QWidget screen;
        screen.resize(320, 240);
        auto *box = new HmiMessageBox(&screen);
        box->setText(QStringLiteral("a"));
        // The pointer is taken before the font size changes and read afterwards, so the box has to
        // keep the same label and still send new text to it.
        auto *label = box->findChild<HmiLabel *>();
        QVERIFY(label);
        box->setFontSize(14);
        box->setText(QStringLiteral("b"));
        QCOMPARE(label->text(), QStringLiteral("b"));
    }

    // 120 x 30: box 30, inset 2, mark 30, font 15 px, text from x = 30.
    void checkBox()
    {
        HmiCheckBox box;
        box.resize(120, 30);
        box.setText(QStringLiteral("Pumpe"));
        QImage image = HmiLookTest::picture(&box);
        // Width 120 and height 30 give a square of the smaller side, 30, and the font is half of
        // that, 15.
        QCOMPARE(box.markSize(), QSize(30, 30));
        QCOMPARE(box.textFont().pixelSize(), 15);
        QCOMPARE(box.textFont().family(), QStringLiteral("DejaVu Sans"));
        const QColor back = n(HmiConfig::instance()->ValueBack);
        // Walks down the diagonal of the square: a border of two pixels at 0 and 1, the background
        // from 2 to 27, and the border again at 28 and 29. Nothing is checked yet, so no mark
        // hides the background.
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {1, 1}, {2, 2}, {27, 27}, {28, 28}, {29, 29}}),
                 (QList<QColor>{QColor(QRgb(0x215582)), QColor(QRgb(0x215582)), back, back, QColor(QRgb(0x215582)), QColor(QRgb(0x215582))}));
        // No ink of the text left of the mark's width (plus the space).
        int ink = -1;
        // The widget paints nothing behind the text, so any alpha above 0 is ink. The outer
        // condition stops the search after the first hit; without ink the value stays -1 and the
        // check below fails.
        for (int x = 30; x < image.width() && ink < 0; ++x)
            for (int y = 0; y < 30; ++y)
                if (image.pixelColor(x, y).alpha() > 0) {
                    ink = x;
                    break;
                }
        QVERIFY(ink > 30);
        QString message;
        box.setCheckState(2);
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&box), QStringLiteral("checkbox-checked"), &message),
                 qPrintable(message));
        box.setEnabled(false);
        image = HmiLookTest::picture(&box);
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}}), (QList<QColor>{n(HmiConfig::instance()->ValueFrame)}));
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("checkbox-disabled"), &message), qPrintable(message));
    }

    void checkBoxTaps()
    {
        HmiCheckBox box;
        box.resize(120, 30);
        QSignalSpy changed(&box, &HmiCheckBox::stateChanged);
        box.setCheckState(2);
        // Setting the state from code stays silent; just the taps below emit stateChanged. A
        // caller can therefore write a value back without setting off a loop.
        QCOMPARE(changed.count(), 0);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(changed.at(1).at(0).toInt(), 2);
        QCOMPARE(box.checkState(), 2);
        // From a value outside 0 and 2 the next tap leads to 0, just as it does from 2.
        box.setCheckState(5);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(changed.at(2).at(0).toInt(), 0);
        box.setEnabled(false);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(changed.count(), 3);
    }

    void checkBoxSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mark");
        // The mark follows the smaller side: 30 x 120 gives 30, 100 x 0 gives 0.
        QTest::newRow("tall") << QSize(30, 120) << 30;
        QTest::newRow("no height") << QSize(100, 0) << 0;
        QTest::newRow("one pixel") << QSize(1, 1) << 1;
    }
    void checkBoxSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, mark);
        HmiCheckBox box;
        box.resize(size);
        box.setCheckState(2);
        HmiLookTest::picture(&box);
        // At height 0 no mark size is required; that row checks just that painting gets through.
        // The second picture below repeats the paint with everything from the first already set
        // up.
        if (mark > 0)
            QCOMPARE(box.markSize(), QSize(mark, mark));
        HmiLookTest::picture(&box);
    }

    void alarmText()
    {
        HmiAlarmState alarm;
        QCOMPARE(alarm.objectName(), QStringLiteral("HmiAutoScreen::"));
        // After C++ escaping the input holds a backslash and an n, and later two backslashes and
        // an n. Each backslash directly before an n turns into a line break together with it. A
        // doubled backslash is no escape, so the first of the two remains in the text.
        alarm.setText(QStringLiteral("Druck\\nzu hoch\\\\n"));
        QCOMPARE(alarm.text(), QStringLiteral("Druck\nzu hoch\\\n"));
    }

    void alarmAcknowledge_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("emitted");
        QTest::newRow("state 1, yes") << 1 << "buttonYes" << true;
        QTest::newRow("state 1, no") << 1 << "buttonNo" << false;
        QTest::newRow("state 0") << 0 << "" << false;
        QTest::newRow("state 2") << 2 << "" << false;
        QTest::newRow("state 3") << 3 << "" << false;
    }
    void alarmAcknowledge()
    {
        QFETCH(int, state);
        QFETCH(QString, answer);
        QFETCH(bool, emitted);
        Screen screen;
        screen.resize(320, 240);
        auto *alarm = new HmiAlarmState(&screen);
        alarm->setGeometry(0, 40, 320, 40);
        // The index has to come back as the argument of quitAlarm. 17 differs from the states in
        // the table, so a mix-up of the two would show.
        alarm->setIndex(17);
        alarm->setState(state);
        screen.show();
        QSignalSpy quit(alarm, &HmiAlarmState::quitAlarm);
        QTest::mouseClick(alarm, Qt::LeftButton);
        auto *box = screen.findChild<HmiMessageBox *>();
        // Outside state 1 a tap must neither open the question nor emit anything, so there is
        // nothing to answer.
        if (answer.isEmpty()) {
            QVERIFY(!box);
            QCOMPARE(quit.count(), 0);
            return;
        }
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->findChild<HmiLabel *>()->text(), QStringLiteral("Quittieren?"));
        QTest::mouseClick(box->findChild<HmiPictureButton *>(answer), Qt::LeftButton);
        QCOMPARE(quit.count(), emitted ? 1 : 0);
        if (emitted)
            QCOMPARE(quit.at(0).at(0).toInt(), 17);
    }

    void alarmGolden()
    {
        // The alarm line receives just the address of this pixmap. Declared first, it is destroyed
        // last and stays valid for as long as the widget lives.
        QPixmap state(28, 28);
        state.fill(Qt::red);
        HmiAlarmState alarm;
        alarm.resize(320, 40);
        alarm.setText(QStringLiteral("Druck zu hoch"));
        alarm.setStatePixmap(&state);
        const QImage image = HmiLookTest::picture(&alarm);
        // The image ends nine pixels before the right edge, so its first column is 320 - 28 - 9 =
        // 283 and 311 is the first one behind it. Row 6 is its top row when centred: (40 - 28) /
        // 2.
        QCOMPARE(image.pixelColor(320 - 28 - 9, 6), QColor(Qt::red));
        QCOMPARE(image.pixelColor(320 - 9, 6), n(HmiConfig::instance()->ValueBack));
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, QStringLiteral("alarm-line"), &message), qPrintable(message));
    }

    void divider_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("ticks");
        QTest::newRow("100/300") << 100 << 300 << "001001001";
        QTest::newRow("1/1") << 1 << 1 << "111";
        QTest::newRow("2/3") << 2 << 3 << "011011";
        QTest::newRow("0/1") << 0 << 1 << "000";
        // Adding a remainder to the largest int would overflow, so this row guards the arithmetic;
        // with period 1 each call has to tick.
        QTest::newRow("huge step") << std::numeric_limits<int>::max() << 1 << "1111";
    }
    void divider()
    {
        QFETCH(int, step);
        QFETCH(int, period);
        QFETCH(QString, ticks);
        HmiCycleDivider divider;
        divider.setStep(step);
        divider.setPeriod(period);
        QString got;
        // Each character stands for one call, so the length of the string sets the number of
        // calls. The patterns match a sum that keeps its remainder: with 2/3 it goes 2 (no tick),
        // 4 (tick, 1 left), 3 (tick, 0 left) and starts again, which gives 011011.
        for (int i = 0; i < ticks.size(); ++i)
            got += divider.tick() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, ticks);
    }
};

// The class is declared in a source file, so its moc output is included after it, where the full
// declaration is known.
ZEB_TEST_CLASS(TestHmiWidgets)

#include "tst_hmiwidgets.moc"
