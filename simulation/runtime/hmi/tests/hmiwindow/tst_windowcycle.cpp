// The display cycle: the pictures shown while no screen can be built, the
// count that holds the screens back after a restart, the info screen on the
// keys 0 and 3.

#include "goldenpicture.h"
#include "hmibasewidget.h"
#include "hmiheaderwidget.h"
#include "hmiinfoscreen.h"
#include "hmimainwindow2.h"
#include "windowtestsupport.h"
#include "zebtest.h"

#include <QSignalSpy>

using HmiLib2::HmiMainWindow2;

class TestHmiWindowCycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::setUp(); }

    // Unconnected: the test picture for 14 cycles, then the connection
    // picture; a reloaded program starts the count again.
    void countAndPictures()
    {
        auto *window = WindowTest::quietWindow();
        QSignalSpy pictures(window, &HmiMainWindow2::cycleDone);
        QString message;
        for (int i = 0; i < 14; ++i)
            window->cycle();
        QCOMPARE(window->cycleCount(), 14);
        QCOMPARE(pictures.size(), 14);
        QVERIFY2(ZebTest::matchesGolden(pictures.last().at(0).value<QPixmap>().toImage(),
                                        QStringLiteral(HMI_PICTURES "/TestScreen.png"), WindowTest::outputDir(),
                                        &message),
                 qPrintable(message));
        window->cycle();
        QVERIFY2(ZebTest::matchesGolden(pictures.last().at(0).value<QPixmap>().toImage(),
                                        QStringLiteral(HMI_PICTURES "/Connection 320.png"), WindowTest::outputDir(),
                                        &message),
                 qPrintable(message));
        window->slotReloadProg3();
        QCOMPARE(window->cycleCount(), 0);
        window->cycle();
        QVERIFY2(ZebTest::matchesGolden(pictures.last().at(0).value<QPixmap>().toImage(),
                                        QStringLiteral(HMI_PICTURES "/TestScreen.png"), WindowTest::outputDir(),
                                        &message),
                 qPrintable(message));
        delete window;
    }

    // The cycle emits keyCycle before anything else reads the keys.
    void keyCycleFirst()
    {
        auto *window = WindowTest::quietWindow();
        QStringList order;
        connect(window, &HmiMainWindow2::keyCycle, this, [&] { order << "keys"; });
        connect(window, &HmiMainWindow2::cycleDone, this, [&] { order << "picture"; });
        window->cycle();
        window->cycle();
        QCOMPARE(order, (QStringList{"keys", "picture", "keys", "picture"}));
        delete window;
    }

    // Keys 0 and 3 together: one info screen over the top screen while
    // held; a new press while it is on top opens none.
    void infoScreen()
    {
        auto *window = WindowTest::quietWindow();
        auto *page = new HmiLib2::HmiBaseWidget(window);
        auto infoScreens = [page] { return page->findChildren<HmiLib2::HmiInfoScreen *>().size(); };
        QCOMPARE(window->topScreen(), page);
        window->slotKeySim(Qt::Key_Right, true);
        window->cycle();
        QCOMPARE(infoScreens(), 0);
        window->slotKeySim(Qt::Key_Left, true);
        window->cycle();
        QCOMPARE(infoScreens(), 1);
        for (int i = 0; i < 5; ++i)
            window->cycle();
        QCOMPARE(infoScreens(), 1);
        // A third key: the mask is no longer 9, and back to 9 is a new edge.
        window->slotKeySim(Qt::Key_Up, true);
        window->cycle();
        window->slotKeySim(Qt::Key_Up, false);
        window->cycle();
        QCOMPARE(window->topScreen()->metaObject()->className(), "HmiLib2::HmiInfoScreen");
        QCOMPARE(infoScreens(), 1);
        delete window;
    }

    // A screen shown later covers an older one: the newest shown screen is
    // the top, so an info screen opened over the bare window does not stay
    // the top once the base screen covers it.
    void topScreenIsTheNewest()
    {
        auto *window = WindowTest::quietWindow();
        window->show();
        window->slotKeySim(Qt::Key_Right, true);
        window->slotKeySim(Qt::Key_Left, true);
        window->cycle();
        auto *first = window->findChild<HmiLib2::HmiInfoScreen *>();
        QVERIFY(first);
        QCOMPARE(window->topScreen(), first);
        auto *base = new HmiLib2::HmiBaseWidget(window);
        base->show();
        QCOMPARE(window->topScreen(), base);
        // Right + Left again: a new info screen over the base screen.
        window->slotKeySim(Qt::Key_Right, false);
        window->slotKeySim(Qt::Key_Left, false);
        window->cycle();
        window->slotKeySim(Qt::Key_Right, true);
        window->slotKeySim(Qt::Key_Left, true);
        window->cycle();
        QCOMPARE(base->findChildren<HmiLib2::HmiInfoScreen *>().size(), 1);
        first->raise();
        QCOMPARE(window->topScreen(), first);
        first->hide();
        QCOMPARE(window->topScreen()->parentWidget(), base);
        delete window;
    }

    // The header's keys through the window's cycle: a Left tap goes back, a
    // 2 s hold goes to the previous page once and not back.
    void headerKeys()
    {
        auto *window = WindowTest::quietWindow();
        auto *page = new HmiLib2::HmiBaseWidget(window);
        page->setGeometry(0, 0, 320, 240);
        page->setBackButtonVisible(true);
        page->setPrevButtonVisible(true);
        connect(window, &HmiMainWindow2::keyCycle, page->headerWidget(), &HmiLib2::HmiHeaderWidget::slotKeyCycle);
        QSignalSpy back(page->headerWidget(), &HmiLib2::HmiHeaderWidget::backButtonClicked);
        QSignalSpy previous(page->headerWidget(), &HmiLib2::HmiHeaderWidget::prevButtonClicked);
        window->slotKeySim(8);
        window->cycle();
        window->slotKeySim(0);
        window->cycle();
        QCOMPARE(back.size(), 1);
        QCOMPARE(previous.size(), 0);
        window->slotKeySim(8);
        for (int i = 0; i < 20; ++i)
            window->cycle();
        window->slotKeySim(0);
        window->cycle();
        QCOMPARE(back.size(), 1);
        QCOMPARE(previous.size(), 1);
        delete window;
    }
};

ZEB_TEST_CLASS(TestHmiWindowCycle)
#include "tst_windowcycle.moc"
