// The display cycle against the python responder that plays the runtime:
// the device states, the login time-out, the USB prompts, the screens and
// the language the device asks for.

#include "goldenpicture.h"
#include "hmibasewidget.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmilanguage.h"
#include "hmimainwindow2.h"
#include "hmiresponder.h"
#include "hmitestfiles.h"
#include "hmiusbconfirmwidget.h"
#include "windowtestsupport.h"
#include "zebtest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using HmiLib2::HmiMainWindow2;

namespace {

// A window linked to a fresh responder whose status words the test sets.
struct Rig
{
    HmiResponder responder;
    QTemporaryDir dir;
    std::unique_ptr<HmiMainWindow2> window;

    bool open()
    {
        if (!responder.start())
            return false;
        window.reset(WindowTest::quietWindow());
        window->setDataPath(dir.filePath(QStringLiteral("device.qdf")));
        window->findChild<HmiLib2::HmiClient *>()->connectToServer(responder.path());
        // The request functions reach the runtime through the process's one
        // client: this window's, since no other window lives.
        if (HmiLib2::HmiClient::instance() != window->findChild<HmiLib2::HmiClient *>()
            || HmiLib2::HmiDataClient::instance() != window->findChild<HmiLib2::HmiDataClient *>()) {
            qWarning() << "another display's client:" << HmiLib2::HmiClient::instance()->parent();
            return false;
        }
        return window->findChild<HmiLib2::HmiClient *>()->isConnected();
    }
    // Status words 246..251: state, 0, base level, current level, 0, language.
    bool status(int state, int base = 0, int current = 0, int language = 0)
    {
        return responder.setWords(246, {state, 0, base, current, 0, language});
    }
    void cycles(int n)
    {
        for (int i = 0; i < n; ++i)
            window->cycle();
    }
    // Values written to a register since the last clear.
    QList<QByteArray> writesTo(int address)
    {
        QList<QByteArray> out;
        for (const auto &write : responder.writes())
            if (write.first == address)
                out << write.second;
        return out;
    }
    // An HMI file of nothing but its end record, or without it (damaged).
    bool projectFile(bool complete = true)
    {
        QJsonArray records;
        if (complete)
            records.append(HmiTest::words(6299, {}));
        return HmiTest::writeProject({{QStringLiteral("out"), window->dataPath()}, {QStringLiteral("records"), records}});
    }
};

QByteArray word(int value) { return QByteArray(1, char(value >> 8)) + char(value & 0xff); }

// The window's own background, without the screens on it.
QImage background(QWidget *window)
{
    QImage image(window->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class TestHmiWindowRuntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::setUp(); }

    void cleanup()
    {
        HmiMainWindow2::setMenuScreenFactory(nullptr);
        HmiMainWindow2::setUserScreenFactory(nullptr);
    }

    // Time-out 0 minutes (no HMI file): a raised level drops to the base
    // (249) in the first cycle without a key, not while one is held.
    void loginTimeout()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.status(6, 1, 3));
        rig.window->slotKeySim(2);
        rig.window->cycle();
        QCOMPARE(rig.writesTo(249), QList<QByteArray>());
        rig.window->slotKeySim(0);
        QTest::qWait(2);
        rig.window->cycle();
        QCOMPARE(rig.writesTo(249), QList<QByteArray>{word(1)});
    }

    // 134 (restarted) writes 6; 5 and 134 close the screens and start the
    // count again: the test picture shows until 15 cycles after 6, then the
    // base screen is built.
    void restartStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("stopped") << 5;
        QTest::newRow("restarted") << 134;
    }

    void restartStates()
    {
        QFETCH(int, state);
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.projectFile());
        int built = 0;
        HmiMainWindow2::setMenuScreenFactory([&built](HmiMainWindow2 *window, int) {
            ++built;
            return new HmiLib2::HmiBaseWidget(window);
        });
        QVERIFY(rig.status(6));
        rig.cycles(15);
        QVERIFY(rig.window->menuScreen());
        QCOMPARE(built, 1);
        QPointer<QWidget> first = rig.window->menuScreen();

        QVERIFY(rig.status(state));
        QVERIFY(rig.responder.clear());
        rig.window->cycle();
        QCOMPARE(rig.window->cycleCount(), 0);
        QVERIFY(!rig.window->menuScreen());
        QTRY_VERIFY(!first);
        if (state == 134)
            QCOMPARE(rig.writesTo(246), QList<QByteArray>{word(6)});
        else
            QCOMPARE(rig.writesTo(246), QList<QByteArray>());

        QVERIFY(rig.status(6));
        QSignalSpy pictures(rig.window.get(), &HmiMainWindow2::cycleDone);
        rig.cycles(14);
        QVERIFY(!rig.window->menuScreen());
        QString message;
        QVERIFY2(ZebTest::matchesGolden(pictures.last().at(0).value<QPixmap>().toImage(),
                                        QStringLiteral(HMI_PICTURES "/TestScreen.png"), WindowTest::outputDir(),
                                        &message),
                 qPrintable(message));
        rig.window->cycle();
        QVERIFY(rig.window->menuScreen());
        QCOMPARE(built, 2);
        QCOMPARE(rig.window->menuScreen()->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(rig.window->topScreen(), rig.window->menuScreen());
    }

    // A damaged HMI file shows nothing and is tried again every cycle.
    void damagedFile()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.projectFile(false));
        int built = 0;
        HmiMainWindow2::setMenuScreenFactory([&built](HmiMainWindow2 *window, int) {
            ++built;
            return new HmiLib2::HmiBaseWidget(window);
        });
        QVERIFY(rig.status(6));
        rig.cycles(15);
        QVERIFY(!rig.window->menuScreen());
        QVERIFY(rig.projectFile(true));
        rig.window->cycle();
        QVERIFY(rig.window->menuScreen());
        QCOMPARE(built, 1);
    }

    // The user screens come first when the HMI file has some.
    void userScreenFirst()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.projectFile());
        QList<int> shown;
        HmiMainWindow2::setUserScreenFactory([&shown](HmiMainWindow2 *window, int screen) {
            shown << screen;
            return new HmiLib2::HmiBaseWidget(window);
        });
        HmiMainWindow2::setMenuScreenFactory([](HmiMainWindow2 *, int) -> QWidget * {
            qFatal("no menu while user screens exist");
            return nullptr;
        });
        QVERIFY(rig.status(6));
        QVERIFY(rig.responder.clear());
        rig.cycles(15);
        QVERIFY(rig.window->userScreen());
        QCOMPARE(shown, QList<int>{1});
        // The user screen on top: the board inputs (247) are switched on.
        rig.window->cycle();
        QVERIFY(rig.writesTo(247).contains(word(1)));
        // A user screen asked for from elsewhere replaces it.
        QPointer<QWidget> first = rig.window->userScreen();
        rig.window->slotCallUserScreen(QVariant(4));
        QCOMPARE(shown, (QList<int>{1, 4}));
        QTRY_VERIFY(!first);
    }

    // The HMI area is read in every running cycle, whatever screen shows,
    // and screenCycle follows; not while stopped.
    void areaEveryRunningCycle()
    {
        Rig rig;
        QVERIFY(rig.open());
        auto *data = rig.window->findChild<HmiLib2::HmiDataClient *>();
        QCOMPARE(data->addCommEntry(3, 2, 2, 5), 0);
        QSignalSpy screenCycles(rig.window.get(), &HmiMainWindow2::screenCycle);
        QVERIFY(rig.status(6));
        QVERIFY(rig.responder.clear());
        rig.cycles(3);
        auto areaReads = [&rig] {
            int n = 0;
            for (const QByteArray &frame : rig.responder.frames())
                n += frame.startsWith(QByteArray::fromHex("010308000002"));
            return n;
        };
        QCOMPARE(areaReads(), 3);
        QCOMPARE(screenCycles.size(), 3);
        QVERIFY(rig.status(5));
        QVERIFY(rig.responder.clear());
        rig.cycles(2);
        QCOMPARE(areaReads(), 0);
        QCOMPARE(screenCycles.size(), 3);
    }

    // 7 asks about a firmware on a grey background; the cycles only hand
    // pictures on while the runtime stays in 7..10; yes writes 9, no 10.
    void usbPrompt_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("yes");
        QTest::newRow("firmware yes") << 7 << true;
        QTest::newRow("firmware no") << 7 << false;
        QTest::newRow("project yes") << 8 << true;
    }

    void usbPrompt()
    {
        QFETCH(int, state);
        QFETCH(bool, yes);
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.status(6));
        rig.cycles(15);
        QVERIFY(rig.status(state));
        rig.window->cycle();
        auto *prompt = rig.window->findChild<HmiLib2::HmiUsbConfirmWidget *>();
        QVERIFY(prompt);
        QCOMPARE(rig.window->usbConfirm(), prompt);
        QCOMPARE(prompt->kind(), state == 7 ? 1 : 0);
        QCOMPARE(prompt->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(rig.window->usbPhase(), state == 7 ? 1 : 2);
        QString grey;
        QVERIFY2(ZebTest::matchesGolden(background(rig.window.get()), QStringLiteral(HMIWINDOW_GOLDENS "/usb-background.png"),
                                        WindowTest::outputDir(), &grey),
                 qPrintable(grey));

        QSignalSpy keys(rig.window.get(), &HmiMainWindow2::keyCycle);
        QSignalSpy pictures(rig.window.get(), &HmiMainWindow2::cycleDone);
        QSignalSpy screenCycles(rig.window.get(), &HmiMainWindow2::screenCycle);
        rig.cycles(3);
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(screenCycles.size(), 0);

        QVERIFY(rig.responder.clear());
        QMetaObject::invokeMethod(prompt, "done", Q_ARG(bool, yes));
        QCOMPARE(rig.writesTo(246), QList<QByteArray>{word(yes ? 9 : 10)});
        QVERIFY(!rig.window->usbConfirm());

        // The runtime leaves 7..10: the phase ends, the count starts again.
        QVERIFY(rig.status(6));
        if (state == 8) {
            // The project is taken over: two pictures, then 2000 ms in which
            // a cycle that comes returns at once.
            QSignalSpy before(rig.window.get(), &HmiMainWindow2::cycleDone);
            QTimer::singleShot(200, rig.window.get(), &HmiMainWindow2::cycle);
            const int keysBefore = keys.size();
            QElapsedTimer clock;
            clock.start();
            rig.window->cycle();
            QVERIFY(clock.elapsed() >= 1900);
            QCOMPARE(keys.size(), keysBefore + 1);
            QCOMPARE(before.size(), 3);
        } else {
            rig.window->cycle();
        }
        QCOMPARE(rig.window->usbPhase(), 0);
        QCOMPARE(rig.window->cycleCount(), 0);
        QVERIFY(background(rig.window.get()).pixelColor(160, 120) != QColor(64, 64, 64));
    }

    // The runtime leaves 7 or 8 without an answer: the prompt goes with the
    // phase, and neither a late tap nor its count-down writes 246 into the
    // running device.
    void usbLeftUnanswered_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("firmware") << 7;
        QTest::newRow("project") << 8;
    }

    void usbLeftUnanswered()
    {
        QFETCH(int, state);
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.status(6));
        rig.cycles(15);
        QVERIFY(rig.status(state));
        rig.window->cycle();
        QPointer<HmiLib2::HmiUsbConfirmWidget> prompt = rig.window->findChild<HmiLib2::HmiUsbConfirmWidget *>();
        QVERIFY(prompt);
        QVERIFY(rig.status(6));
        QVERIFY(rig.responder.clear());
        rig.window->cycle();
        QCOMPARE(rig.window->usbPhase(), 0);
        QVERIFY(!rig.window->usbConfirm());
        // Its last tick may still come before it is gone.
        if (prompt) {
            for (int tick = 0; tick < 31; ++tick)
                QMetaObject::invokeMethod(prompt, "cycle");
        }
        QTRY_VERIFY(!prompt);
        QCOMPARE(rig.writesTo(246), QList<QByteArray>());
    }

    // Lost link: from the 15th cycle the connection picture and no screens.
    void connectionLost()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.projectFile());
        HmiMainWindow2::setMenuScreenFactory(
            [](HmiMainWindow2 *window, int) { return new HmiLib2::HmiBaseWidget(window); });
        QVERIFY(rig.status(6));
        rig.cycles(15);
        QVERIFY(rig.window->menuScreen());
        rig.responder.stop();
        auto *client = rig.window->findChild<HmiLib2::HmiClient *>();
        QTRY_VERIFY(!client->isConnected());
        rig.window->cycle();
        QVERIFY(!rig.window->menuScreen());
        QString message;
        QVERIFY2(ZebTest::matchesGolden(background(rig.window.get()), QStringLiteral(HMI_PICTURES "/Connection 320.png"),
                                        WindowTest::outputDir(), &message),
                 qPrintable(message));
    }

    // start switches the board inputs on (247 <- 1); the language's locale
    // change reaches the window queued and reports the row in force + 1
    // (no language menu: row -1, so 0).
    void startAndLocale()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.responder.clear());
        rig.window->start();
        QCOMPARE(rig.writesTo(247), QList<QByteArray>{word(1)});
        auto *language = rig.window->findChild<HmiLib2::HmiLanguage *>();
        emit language->updateLocale();
        QCOMPARE(rig.writesTo(252).size(), 0);
        QTRY_COMPARE(rig.writesTo(252), QList<QByteArray>{word(0)});
    }

    // The device asks for a language row the display cannot take: the
    // display reports the one in force (252); a row asked for once is not
    // asked again.
    void languageRequest()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(rig.status(6, 0, 0, 9));
        QVERIFY(rig.responder.clear());
        rig.window->cycle();
        QCOMPARE(rig.writesTo(252).size(), 1);
        rig.window->cycle();
        QCOMPARE(rig.writesTo(252).size(), 1);
    }
};

ZEB_TEST_CLASS(TestHmiWindowRuntime)
#include "tst_windowruntime.moc"
