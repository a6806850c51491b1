// The page frame: page base geometry, close on back, the page's number and
// time texts, the header and the info line (pixels and goldens).

#include "hmibasewidget.h"
#include "hmiconfig.h"
#include "hmiheaderwidget.h"
#include "hmiinfowidget.h"
#include "hmikeystate.h"
#include "hmilanguage.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "looktestsupport.h"
#include "pagestestsupport.h"
#include "zebtest.h"

#include <QLocale>
#include <QPointer>
#include <QSignalSpy>

#include <limits>

using namespace HmiLib2;

namespace {

// QColor(QRgb) sets the alpha to 255. Comparing colours includes the alpha, so a configured colour
// that is partly transparent would never equal an opaque pixel without this.
QColor opaque(const QColor &c)
{
    return QColor(c.rgb());
}

} // namespace

class TestHmiBaseWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    // Runs after each function and each data row, also when a check failed, so a row in English
    // can't change the number texts of the next one.
    void cleanup()
    {
        HmiLanguage::instance()->applyTranslator(0);
    }

    void geometry_data()
    {
        // -1 leaves setInfoVisible() uncalled, which is a state of its own.
        QTest::addColumn<int>("infoVisible");
        QTest::addColumn<QRect>("list");
        // The list starts at 72 as if the info line were there, although it is hidden. Only an
        // explicit setInfoVisible(false), in the next row, moves the list up to 32.
        QTest::newRow("after construction") << -1 << QRect(0, 72, 320, 168);
        QTest::newRow("info hidden") << 0 << QRect(0, 32, 320, 208);
        QTest::newRow("info shown") << 1 << QRect(0, 72, 320, 168);
    }
    void geometry()
    {
        QFETCH(int, infoVisible);
        QFETCH(QRect, list);
        QWidget window;
        window.resize(320, 240);
        HmiBaseWidget page(&window);
        if (infoVisible >= 0)
            page.setInfoVisible(infoVisible == 1);
        QCOMPARE(page.geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(page.headerWidget()->geometry(), QRect(0, 0, 320, 32));
        // 41 rows from 32 end with row 72, which is also the list's first row when it starts at
        // 72. The two overlap by one row.
        QCOMPARE(page.infoWidget()->geometry(), QRect(0, 32, 320, 41));
        // isHidden() reads the widget's own flag, so it works although the window is never shown.
        QCOMPARE(page.infoWidget()->isHidden(), infoVisible != 1);
        QCOMPARE(page.listBox()->geometry(), list);
        QVERIFY(!page.listBox()->isHidden());
        QVERIFY(!page.headerWidget()->backButton()->isHidden());
        QCOMPARE(page.clientRect(), QRect(0, 32, 320, 208));
        QCOMPARE(page.clientSize(), QSize(320, 208));

        // The page keeps its size when the parent changes it.
        window.resize(640, 480);
        QCOMPARE(page.size(), QSize(320, 240));
    }

    void emptyBandWithoutInfoLine()
    {
        QWidget window;
        window.resize(320, 240);
        // setInfoVisible() isn't called here, so the list stays at 72 and the 40 rows between it
        // and the header belong to nobody.
        HmiBaseWidget page(&window);
        page.listBox()->addItem(QStringLiteral("Eins"), 1, 1);
        const QImage image = HmiLookTest::picture(&page);
        const QColor canvas = opaque(HmiConfig::instance()->Canvas);
        // Rows 32 to 71: Canvas alone across the whole width; the PIL peer
        // reads the first and last of them.
        for (int y = 32; y <= 71; ++y)
            for (int x = 0; x < 320; ++x)
                QCOMPARE(image.pixelColor(x, y), canvas);
        for (const QColor &c : HmiLookTest::probe(image, {QPoint(0, 32), QPoint(319, 71), QPoint(160, 50)}))
            QCOMPARE(c, canvas);
        // The list's first separator is its row 40.
        QCOMPARE(image.pixelColor(10, 72 + 40), opaque(HmiConfig::instance()->SeparatorLine));
    }

    void infoLineShownCoversItsLastRow()
    {
        QWidget window;
        window.resize(320, 240);
        HmiBaseWidget page(&window);
        // The info line starts at 32, so its own rows 38 to 40 are the page's rows 70 to 72.
        page.setInfoVisible(true);
        const QImage image = HmiLookTest::picture(&page);
        const QColor line = opaque(HmiConfig::instance()->SeparatorLine);
        // Of the info line's three separator rows (70, 71, 72) the list box
        // covers 72.
        QCOMPARE(image.pixelColor(5, 70), line);
        QCOMPARE(image.pixelColor(5, 71), line);
        QCOMPARE(image.pixelColor(5, 72), opaque(HmiConfig::instance()->Canvas));
    }

    void clientFollowsTheHeaderHeight()
    {
        QWidget window;
        window.resize(320, 240);
        HmiBaseWidget page(&window);
        // A hidden header still takes up its height: the client area begins at 32 as before.
        page.setHeaderVisible(false);
        QCOMPARE(page.clientRect(), QRect(0, 32, 320, 208));
        // The client area is worked out from the header's present height: 240 - 40 leaves 200.
        page.headerWidget()->resize(320, 40);
        QCOMPARE(page.clientRect(), QRect(0, 40, 320, 200));
        QCOMPARE(page.clientSize(), QSize(320, 200));
        // This call lays out the list again, and it picks up the new header height: top 40, height
        // 200.
        page.setInfoVisible(false);
        QCOMPARE(page.listBox()->geometry(), QRect(0, 40, 320, 200));
    }

    void back_data()
    {
        QTest::addColumn<bool>("closeOnBack");
        QTest::newRow("close on back") << true;
        QTest::newRow("signal only") << false;
    }
    void back()
    {
        QFETCH(bool, closeOnBack);
        QWidget window;
        window.resize(320, 240);
        // The QPointer shows whether the click deleted the page, without touching the page itself.
        QPointer<HmiBaseWidget> page = new HmiBaseWidget(&window);
        page->setCloseOnBack(closeOnBack);
        QSignalSpy backs(page.data(), &HmiBaseWidget::backButtonClicked);
        page->headerWidget()->backButton()->click();
        // No event loop runs here, so the page's deferred delete has to be carried out by hand
        // before the check.
        PagesTest::deleteLater();
        QCOMPARE(page.isNull(), closeOnBack);
        // Closing replaces the signal: a page that closes on back doesn't emit
        // backButtonClicked(). Whoever waits for the signal has to switch closing off.
        QCOMPARE(backs.count(), closeOnBack ? 0 : 1);
        if (!closeOnBack) {
            page->headerWidget()->backButton()->click();
            QCOMPARE(backs.count(), 2);
        }
    }

    void prevAndNext()
    {
        QWidget window;
        HmiBaseWidget page(&window);
        page.setPrevButtonVisible(true);
        page.setNextButtonVisible(true);
        QSignalSpy prevs(&page, &HmiBaseWidget::prevButtonClicked);
        QSignalSpy nexts(&page, &HmiBaseWidget::nextButtonClicked);
        page.headerWidget()->prevButton()->click();
        page.headerWidget()->nextButton()->click();
        // Next is clicked twice and prev once, so swapped connections would show in the counts.
        page.headerWidget()->nextButton()->click();
        QCOMPARE(prevs.count(), 1);
        QCOMPARE(nexts.count(), 2);
    }

    void openChildAndWindow()
    {
        QWidget window;
        window.resize(320, 240);
        HmiBaseWidget page(&window);
        QVERIFY(!page.hasOpenChild());
        // An ordinary widget isn't an open child.
        auto *plain = new QWidget(&page);
        QVERIFY(!page.hasOpenChild());
        // The pad is a grandchild of the page. It counts all the same, so the search goes through
        // plain widgets in between.
        auto *pad = new HmiBaseWidget(plain);
        QVERIFY(page.hasOpenChild());
        QVERIFY(!pad->hasOpenChild());
        // No display window among the ancestors.
        QVERIFY(!page.mainWindow());
        QVERIFY(!pad->mainWindow());
        HmiBaseWidget alone(nullptr);
        QVERIFY(!alone.mainWindow());
        // After the delete the answer is false again, without any notice to the page.
        delete pad;
        QVERIFY(!page.hasOpenChild());
    }

    void onTheDisplayWindow()
    {
        // Keys come from the window's cycle: pages connect its keyCycle().
        auto *window = new HmiMainWindow2;
        auto *screen = new HmiBaseWidget(window);
        auto *holder = new QWidget(screen);
        // The pad reaches the window through a plain widget and another page, so mainWindow()
        // climbs more than one level.
        auto *pad = new HmiBaseWidget(holder);
        QCOMPARE(screen->mainWindow(), window);
        QCOMPARE(pad->mainWindow(), window);
        QCOMPARE(screen->geometry(), QRect(0, 0, 320, 240));
        connect(window, &HmiMainWindow2::keyCycle, screen->headerWidget(), &HmiHeaderWidget::slotKeyCycle);
        QSignalSpy backs(screen, &HmiBaseWidget::backButtonClicked);
        // With closing on, the back key would close the page and the signal counted below wouldn't
        // come.
        screen->setCloseOnBack(false);
        delete holder;
        // The key state is shared by the whole program. Resetting it keeps a key left down by
        // another test from spoiling the press below.
        hmiKeyReset();
        // A press and a release: a cycle with mask 8, then one with 0. hmiKeyCycle() comes before
        // each keyCycle() signal because the header's slot reads the state it sets. The two cycles
        // together make one click.
        hmiKeyCycle(8);
        emit window->keyCycle();
        hmiKeyCycle(0);
        emit window->keyCycle();
        QCOMPARE(backs.count(), 1);
        delete window;
    }

    void secondsToText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "00:00:00";
        // 3725 = 1 * 3600 + 2 * 60 + 5.
        QTest::newRow("3725") << 3725 << "01:02:05";
        QTest::newRow("360000, not wrapped") << 360000 << "100:00:00";
        // Integer division rounds towards zero, so hours, minutes and seconds each carry the
        // minus: -3661 gives -1, -1 and -1. There is no single sign in front.
        QTest::newRow("-3661") << -3661 << "-1:-1:-1";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("86399") << 86399 << "23:59:59";
        // 596523 * 3600 = 2147482800; the remaining 847 are 14 minutes and 7 seconds.
        QTest::newRow("int max") << std::numeric_limits<int>::max() << "596523:14:07";
        // The remainder is -848, so -14 and -8. The value can't be negated within an int, so a
        // version that first takes the absolute value would break here.
        QTest::newRow("int min") << std::numeric_limits<int>::min() << "-596523:-14:-8";
    }
    void secondsToText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        // The text needs no parent window, so the page is made without one.
        HmiBaseWidget page(nullptr);
        QCOMPARE(page.secondsToText(seconds), text);
    }

    void numberText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        // A whole number gets one decimal, so that it can be told from an integer.
        QTest::newRow("5 German") << 5.0f << 0 << "5,0";
        QTest::newRow("5 English") << 5.0f << 1 << "5.0";
        QTest::newRow("2.5 German") << 2.5f << 0 << "2,5";
        QTest::newRow("2.5 English") << 2.5f << 1 << "2.5";
        // Six significant digits are kept, and from a million on the exponent form is used:
        // 1234567 becomes 1,23457e+06.
        QTest::newRow("1234567 German") << 1234567.0f << 0 << "1,23457e+06";
        QTest::newRow("1234567 English") << 1234567.0f << 1 << "1.23457e+06";
        // German would group this as 1.000; the page leaves the group separator out.
        QTest::newRow("1000 without group separator") << 1000.0f << 0 << "1000,0";
        QTest::newRow("-0.5") << -0.5f << 0 << "-0,5";
        QTest::newRow("0") << 0.0f << 1 << "0.0";
        // No decimal point after an exponent or on a value that is no number.
        QTest::newRow("1e6 German") << 1000000.0f << 0 << "1e+06";
        QTest::newRow("inf English") << std::numeric_limits<float>::infinity() << 1 << "inf";
    }
    void numberText()
    {
        QFETCH(float, value);
        QFETCH(int, language);
        QFETCH(QString, text);
        QWidget window;
        // Made before the language changes, so the test shows an existing page following the
        // signal.
        HmiBaseWidget page(&window);
        // The page follows the language's locale when the language signals.
        HmiLanguage::instance()->applyTranslator(language);
        emit HmiLanguage::instance()->updateLocale();
        QCOMPARE(page.numberText(value), text);
    }

    void localeOnlyOnUpdate()
    {
        QWidget window;
        HmiBaseWidget page(&window);
        QCOMPARE(page.numberText(5), QStringLiteral("5,0"));
        HmiLanguage::instance()->applyTranslator(1);
        // applyTranslator() changes the default locale, but the page keeps its own copy until its
        // slot runs; the text is still German here.
        QCOMPARE(page.numberText(5), QStringLiteral("5,0"));
        page.slotUpdateLocale();
        QCOMPARE(page.numberText(5), QStringLiteral("5.0"));
        // A page made now takes the default locale at once.
        HmiBaseWidget later(&window);
        QCOMPARE(later.numberText(2.5), QStringLiteral("2.5"));
    }

    void timeTextToSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        // The number of parts decides the unit: a single number is seconds.
        QTest::newRow("90") << "90" << 90;
        // Two parts are hours and minutes, not minutes and seconds: 3600 + 1800 = 5400.
        QTest::newRow("1:30") << "1:30" << 5400;
        QTest::newRow("1:02:03") << "1:02:03" << 3723;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a:b:c") << "a:b:c" << 0;
        QTest::newRow("further parts ignored") << "1:02:03:04" << 3723;
        QTest::newRow("empty hours") << ":30" << 1800;
        // A part that is no number counts as 0 and the others still count: 1 * 3600 + 0 + 3 =
        // 3603.
        QTest::newRow("one part no number") << "1:x:3" << 3603;
        QTest::newRow("negative") << "-1:00:00" << -3600;
        // 9999999 * 3600 is about 3.6e10. The sum is held at the int's limit instead of wrapping
        // round.
        QTest::newRow("hours beyond int") << "9999999:0:0" << std::numeric_limits<int>::max();
        QTest::newRow("hours below int") << "-9999999:0:0" << std::numeric_limits<int>::min();
        // Here the part itself doesn't fit an int, so it counts as no number and gives 0, unlike
        // the hours above, whose product is limited.
        QTest::newRow("number beyond int") << "99999999999" << 0;
    }
    void timeTextToSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QCOMPARE(HmiBaseWidget::timeTextToSeconds(text), seconds);
    }
};

class TestHmiHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    void construction()
    {
        QWidget page;
        HmiHeaderWidget header(&page);
        QCOMPARE(header.objectName(), QStringLiteral("hmiHeaderWidget"));
        QCOMPARE(header.geometry(), QRect(0, 0, 320, 32));
        QCOMPARE(header.backButton()->geometry(), QRect(0, 0, 38, 32));
        // The right-hand buttons are placed from the right edge: 320 - 2 * 38 = 244 for prev, 320
        // - 38 = 282 for next.
        QCOMPARE(header.prevButton()->geometry(), QRect(244, 0, 38, 32));
        QCOMPARE(header.nextButton()->geometry(), QRect(282, 0, 38, 32));
        QCOMPARE(header.backButton()->objectName(), QStringLiteral("backButton"));
        QCOMPARE(header.prevButton()->objectName(), QStringLiteral("prevButton"));
        QCOMPARE(header.nextButton()->objectName(), QStringLiteral("nextButton"));
        QVERIFY(header.backButton()->isHidden());
        QVERIFY(header.prevButton()->isHidden());
        QVERIFY(header.nextButton()->isHidden());
        QCOMPARE(header.titleAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        header.setTitleAlignment(Qt::AlignLeft);
        // The caller gives only the horizontal part; vertical centring is added to it.
        QCOMPARE(header.titleAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        header.setTitle(QStringLiteral("Menü"));
        QCOMPARE(header.windowTitle(), QStringLiteral("Menü"));
    }

    // A title wider than the header: where its ink may lie, painted without
    // the buttons.
    void titleArea_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        const int centre = Qt::AlignHCenter;
        QTest::newRow("no buttons") << false << false << false << centre << 0 << 319;
        // For a centred title each visible right-hand button takes 38 columns: 319 - 38 = 281 with
        // one, 243 with both. Which of the two is visible makes no difference.
        QTest::newRow("back and prev") << true << true << false << centre << 38 << 281;
        QTest::newRow("all three") << true << true << true << centre << 38 << 243;
        QTest::newRow("next only") << false << false << true << centre << 0 << 281;
        // A left-aligned title ignores the buttons and keeps 5 columns free at each side: 5 to
        // 314.
        QTest::newRow("left, all three") << true << true << true << int(Qt::AlignLeft) << 5 << 314;
        QTest::newRow("left, none") << false << false << false << int(Qt::AlignLeft) << 5 << 314;
    }
    void titleArea()
    {
        QFETCH(bool, back);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        QFETCH(int, alignment);
        QFETCH(int, left);
        QFETCH(int, right);
        QWidget page;
        HmiHeaderWidget header(&page);
        header.setBackButtonVisible(back);
        header.setPrevButtonVisible(prev);
        header.setNextButtonVisible(next);
        header.setTitleAlignment(alignment);
        // Sixty letters are wider than the header, so the ink is cut at both ends and shows where
        // the area ends.
        header.setTitle(QString(60, QLatin1Char('M')));
        const auto ink = PagesTest::inkColumns(PagesTest::pictureWithoutChildren(&header),
                                               opaque(HmiConfig::instance()->HeaderBack));
        // The cut letters needn't have ink in the very first or last column, so a few columns
        // inwards are allowed, but none outwards.
        QVERIFY2(ink.first >= left && ink.first <= left + 3, qPrintable(QString::number(ink.first)));
        QVERIFY2(ink.second <= right && ink.second >= right - 4, qPrintable(QString::number(ink.second)));
    }

    void valueText()
    {
        QWidget page;
        HmiHeaderWidget header(&page);
        header.setBackButtonVisible(true);
        const QColor back = opaque(HmiConfig::instance()->HeaderBack);

        // Empty: the title as without one.
        header.setTitle(QStringLiteral("Sollwert"));
        const QImage plain = PagesTest::pictureWithoutChildren(&header);
        header.setValueText(QString());
        // The whole picture is compared, so an empty value may not even shift the title.
        QCOMPARE(PagesTest::pictureWithoutChildren(&header), plain);

        // Longer than the title area: it covers the whole title line.
        const QString longValue = QString(40, QLatin1Char('8'));
        header.setValueText(longValue);
        // Taken with the title still set. The same value painted without a title must look
        // identical, which shows that nothing of the title comes through.
        const QImage covered = PagesTest::pictureWithoutChildren(&header);
        header.setTitle(QString());
        QCOMPARE(covered, PagesTest::pictureWithoutChildren(&header));

        // Short: right-aligned at the title area's right edge, the title
        // untouched left of two spaces and the text.
        header.setTitle(QString(60, QLatin1Char('M')));
        header.setValueText(QStringLiteral("12"));
        const QImage image = PagesTest::pictureWithoutChildren(&header);
        // The two spaces in front are part of the measured width, because the value also clears
        // that gap in the title.
        const int w = QFontMetrics(HmiConfig::instance()->Header).horizontalAdvance(QStringLiteral("  12"));
        // The slice is exactly as wide as the value's text and ends just before column 319. Its
        // first column must be free, as the gap belongs there, and its ink must reach the right
        // end.
        const auto ink = PagesTest::inkColumns(image.copy(319 - w, 0, w, 32), back);
        QVERIFY(ink.first > 0);
        QVERIFY(ink.second >= w - 3);
        const auto title = PagesTest::inkColumns(image.copy(0, 0, 319 - w, 32), back);
        // The title starts behind the back button's 38 columns and runs up to a few columns before
        // the value, so the value cuts it without moving it.
        QVERIFY(title.first >= 38 && title.first <= 41);
        QVERIFY(title.second >= 319 - w - 6);
    }

    void golden_data()
    {
        // The name selects both the setup below and the golden picture it is compared with.
        QTest::addColumn<QString>("name");
        QTest::newRow("header") << "header";
        QTest::newRow("header-value") << "header-value";
        QTest::newRow("header-left") << "header-left";
    }
    void golden()
    {
        QFETCH(QString, name);
        QWidget page;
        page.resize(320, 240);
        HmiHeaderWidget header(&page);
        header.setTitle(QStringLiteral("Regler 1"));
        header.setBackButtonVisible(true);
        header.setPrevButtonVisible(true);
        header.setNextButtonVisible(true);
        if (name == QLatin1String("header-value"))
            header.setValueText(QStringLiteral("12,5"));
        if (name == QLatin1String("header-left")) {
            header.setTitleAlignment(Qt::AlignLeft);
            // The back button is disabled only in this case, so its golden also holds the disabled
            // look.
            header.setBackButtonEnabled(false);
        }
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&header), name, &message), qPrintable(message));
    }
};

class TestHmiInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PagesTest::setUpDisplay();
    }

    void lines_data()
    {
        QTest::addColumn<QString>("subText");
        QTest::addColumn<QString>("golden");
        QTest::newRow("text alone") << "" << "info-line";
        QTest::newRow("with sub text") << "Programm 3" << "info-line-sub";
    }
    void lines()
    {
        QFETCH(QString, subText);
        QFETCH(QString, golden);
        QWidget page;
        HmiInfoWidget info(&page);
        QCOMPARE(info.geometry(), QRect(0, 32, 320, 41));
        info.setText(QStringLiteral("Programmauswahl"));
        info.setSubText(subText);
        const QImage image = HmiLookTest::picture(&info);
        const HmiConfig *config = HmiConfig::instance();
        // The last three of the info line's 41 rows are the separator; row 37 above them must
        // still be background.
        for (int y = 38; y <= 40; ++y)
            QCOMPARE(image.pixelColor(160, y), opaque(config->SeparatorLine));
        QCOMPARE(image.pixelColor(160, 37), opaque(config->Canvas));
        // Where the text's ink lies: centred alone, at the top with a sub
        // text (whose ink is at the bottom).
        int top = -1, bottom = -1;
        // The scan stops above the separator, which would otherwise count as ink.
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 150; ++x)
                if (image.pixelColor(x, y) != opaque(config->Canvas)) {
                    // Rows are visited from the top, so the first hit fixes top, while bottom
                    // moves on with each later one.
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        if (subText.isEmpty()) {
            // The sum of both rows is twice the middle: 34 plus or minus 6 puts the middle of the
            // ink between rows 14 and 20.
            QVERIFY2(qAbs((top + bottom) - 34) <= 6, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
        } else {
            // Without any ink both values stay at -1 and the bottom condition fails, so an empty
            // picture can't pass.
            QVERIFY2(top <= 5 && bottom >= 26, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
        }
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(image, golden, &message), qPrintable(message));
    }
};

ZEB_TEST_CLASS(TestHmiBaseWidget)
ZEB_TEST_CLASS(TestHmiHeader)
ZEB_TEST_CLASS(TestHmiInfo)

#include "tst_hmiframe.moc"
