/*
 * Exchanges clipboard text between the diagram scene and xclip, a separate program, in both
 * directions. TestClipboardPeerOnXvfb starts TestClipboardPeer by name on a private X server.
 * There, one test copies a small diagram and has xclip read it back and xmllint parse it; the
 * other lets xclip supply unknown XML, which pasting must ignore.
 */
#include "zebtest.h"

#include "graphblock.h"
#include "graphline.h"
#include "peerprocess.h"
#include "scenefixture.h"

#include "graphmodelblock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

// The system clipboard against xclip on a private X server.
class TestClipboardPeer : public QObject
{
    Q_OBJECT

private slots:
    void copyReachesXclip()
    {
        QVERIFY(ZebTest::onXvfb());
        const QString xclip = ZebTest::requireProgram("xclip");
        const QString xmllint = ZebTest::requireProgram("xmllint");
        SceneFixture f;
        GraphModelBlock *a = f.add(135, "a", 0, 0);
        GraphModelBlock *b = f.add(200, "b", 200, 200);
        f.line(a, 4, 0, b, 3, 0);
        f.show();
        for (QGraphicsItem *item : f.scene.items())
            item->setSelected(true);
        const QString text = f.scene.copySelected(false);
        QVERIFY(!text.isEmpty());

        QByteArray read;
        // On X11 the owner of the selection hands over the data on request, so this process has to
        // go on answering while xclip runs.
        QCOMPARE(PeerProcess::run(xclip, {"-o", "-selection", "clipboard"}, QByteArray(), &read), 0);
        QCOMPARE(QString::fromUtf8(read), text);

        QTemporaryDir dir;
        QFile file(dir.filePath("copy.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(read);
        file.close();
        QCOMPARE(PeerProcess::run(xmllint, {"--noout", file.fileName()}, QByteArray(), nullptr), 0);
    }

    void foreignTextPastesNothing()
    {
        const QString xclip = ZebTest::requireProgram("xclip");
        SceneFixture f;
        f.add(135, "a", 0, 0);
        f.show();
        QCOMPARE(PeerProcess::run(xclip, {"-i", "-selection", "clipboard"}, "<Fremd>nicht von hier</Fremd>", nullptr), 0);
        // The new selection reaches Qt through an event, so the text is polled before pasting.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<Fremd>nicht von hier</Fremd>"));
        f.scene.editPaste();
        // Only the block added above is left on the page.
        QCOMPARE(f.project.root->children.size(), 1);
        QVERIFY(f.project.root->pageLines.isEmpty());
    }
};

// Starts the class above on its own Xvfb.
class TestClipboardPeerOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void xclip() { QVERIFY(ZebTest::runOnXvfb("TestClipboardPeer")); }
};

ZEB_NAMED_TEST_CLASS(TestClipboardPeer)
ZEB_TEST_CLASS(TestClipboardPeerOnXvfb)
#include "tst_clipboardpeer.moc"
