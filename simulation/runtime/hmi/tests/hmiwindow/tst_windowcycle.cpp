// The display cycle: the pictures shown while no screen can be built, the
// count that holds the screens back after a restart, the info screen on the
// keys 0 and 3.

#include "goldenpicture.h"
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
};

ZEB_TEST_CLASS(TestHmiWindowCycle)
#include "tst_windowcycle.moc"
