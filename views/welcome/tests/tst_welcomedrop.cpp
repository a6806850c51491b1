// Real file drags onto the start page: a PyQt5 program in a process of its
// own starts the drag, xdotool carries it across the private X server, and
// the page gets it through the desktop's drag protocol.

#include "viewpointer.h"
#include "welcome.h"
#include "zebtest.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Runs on Xvfb only, started by TestWelcomeDrop.
class TestWelcomeDropOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ViewPointer::ready()); }

    void drop_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("local file") << "LOCAL" << true;
        QTest::newRow("web address") << "http://example.org/anlage.qtf" << false;
    }

    void drop()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Anlage 1.qtf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (url == QLatin1String("LOCAL"))
            url = path;

        Welcome page;
        page.setGeometry(300, 100, 600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.acceptDrops());
        QSignalSpy spy(&page, QOverload<const QString &>::of(&Welcome::fileOpen));

        QProcess peer;
        QByteArray said;
        connect(&peer, &QProcess::readyReadStandardOutput, &peer,
                [&peer, &said]() { said += peer.readAllStandardOutput(); });
        peer.start(ZebTest::systemPython(), {QStringLiteral(WELCOME_DRAG_PEER), "20", "100", url});
        QVERIFY2(peer.waitForStarted(), "python3 does not start");
        QTRY_VERIFY_WITH_TIMEOUT(said.contains("ready"), 20000);

        // Pressed in the peer's window, carried step by step with the event
        // loop turning, so that the page answers the drag's messages.
        const QPoint from(80, 140);
        const QPoint to = page.mapToGlobal(QPoint(300, 200));
        QVERIFY(ViewPointer::moveTo(from));
        QVERIFY(ViewPointer::xdotool({"mousedown", "1"}));
        for (int step = 1; step <= 12; ++step) {
            QVERIFY(ViewPointer::moveTo(from + (to - from) * step / 12));
            QTest::qWait(50);
        }
        QTest::qWait(200);
        QVERIFY(ViewPointer::xdotool({"mouseup", "1"}));
        // Taken by the page, whatever it does with it.
        QTRY_VERIFY_WITH_TIMEOUT(said.contains("dropped 1"), 20000);
        // The page fetches the data while the peer still serves it.
        if (opens)
            QTRY_COMPARE(spy.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(peer.state() == QProcess::NotRunning, 20000);
        QCOMPARE(spy.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(spy.first().first().toString(), path);
    }
};

class TestWelcomeDrop : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestWelcomeDropOnXvfb"))); }
};

ZEB_NAMED_TEST_CLASS(TestWelcomeDropOnXvfb)
ZEB_TEST_CLASS(TestWelcomeDrop)
#include "tst_welcomedrop.moc"
