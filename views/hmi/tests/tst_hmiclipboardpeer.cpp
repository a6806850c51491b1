// The editor's clipboard against xclip on a private X server.

#include "hmifixture.h"
#include "peerprocess.h"
#include "zebtest.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

namespace {

// Returns what PeerProcess::run() gives, which the callers compare with 0. A null output is passed
// when nothing is to be read back.
int xclip(const QStringList &arguments, const QByteArray &input, QByteArray *output)
{
    return PeerProcess::run(ZebTest::requireProgram(QStringLiteral("xclip")), arguments, input, output);
}

} // namespace

class TestHmiClipboardPeer : public QObject
{
    Q_OBJECT

private slots:
    void copyReachesXclip()
    {
        QVERIFY(ZebTest::onXvfb());
        HmiFixture f;
        HmiModelBlock *a = f.add(10, 10, 64, 32, QStringLiteral("Kessel"));
        f.setModel();
        QVERIFY(f.show());
        f.select({a});
        emit f.window.actionCopy_triggered();
        QByteArray read;
        // On X11 the owner of the clipboard hands over its text on request, so this process has to
        // go on handling events while xclip waits for it.
        QCOMPARE(xclip({"-o", "-selection", "clipboard"}, QByteArray(), &read), 0);
        QVERIFY(isElementCopy(QString::fromUtf8(read)));
        QVERIFY(read.contains("Kessel"));
        QCOMPARE(QString::fromUtf8(read), QApplication::clipboard()->text());
    }

    // A text of 20 MiB and one that is no copy of elements: nothing pasted,
    // nothing changed.
    void foreignTextsPasteNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QByteArray big("<qtf version=\"1\"><hmi>");
        // The 20,971,520 filler bytes stand inside complete tags, so unlike the malformed text
        // this one is not cut short.
        big.append(QByteArray(20 * 1024 * 1024, 'x'));
        big.append("</hmi></qtf>");
        QTest::newRow("20 MiB") << big;
        QTest::newRow("malformed") << QByteArray("<qtf version=\"1\"><hmi><element type=\"703\"");
        QTest::newRow("other program's text") << QByteArray("<Fremd>nicht von hier</Fremd>");
    }

    void foreignTextsPasteNothing()
    {
        QFETCH(QByteArray, text);
        HmiFixture f;
        f.add(10, 10);
        f.setModel();
        QVERIFY(f.show());
        QCOMPARE(xclip({"-i", "-selection", "clipboard"}, text, nullptr), 0);
        // The new owner is noticed only through later events, hence the waiting. The texts are
        // plain ASCII, so the number of characters equals the number of bytes.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text().size(), text.size(), 20000);
        // The spy starts after the elements were added and the text has arrived, so it counts only
        // what the paste changes.
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        emit f.window.actionPaste_triggered();
        // The one child is the element added above; a paste that worked would make it more.
        QCOMPARE(f.screen->children().size(), 1);
        QCOMPARE(changes.size(), 0);
    }
};

class TestHmiClipboardPeerOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    // The name is passed as a string and must match the class registered below, or the peer tests
    // are not found.
    void xclip() { QVERIFY(ZebTest::runOnXvfb("TestHmiClipboardPeer")); }
};

ZEB_NAMED_TEST_CLASS(TestHmiClipboardPeer)
ZEB_TEST_CLASS(TestHmiClipboardPeerOnXvfb)
#include "tst_hmiclipboardpeer.moc"
