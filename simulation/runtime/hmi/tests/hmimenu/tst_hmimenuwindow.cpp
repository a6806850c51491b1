// The display window's base screen when the HMI file has no user screens:
// the menu tree at root 4 without back, driven by the window's keys; a
// user-screen entry closes it through the window. The HMI file comes from
// the python3 HMI-file writer; the responder plays the runtime.
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiheaderwidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "hmiresponder.h"
#include "hmitestfiles.h"
#include "hmitreewidget.h"
#include "windowtestsupport.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HmiLib2;

namespace {

QStringList g_windowLines;

void collectWindowLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_windowLines << text;
}

// Menu rows (index, type, key, link, text): roots 0..4, root 4's page of
// three nodes, a user screen and a signal.
const QList<QList<int>> MenuRows = {
    {0, 8, 0, 1, 0}, {1, 8, 0, 10, 1}, {2, 8, 0, 10, 2}, {3, 8, 0, 10, 3}, {4, 8, 0, 20, 4},
    {5, 5, 0, 0, 5},
    {10, 8, 0, 1, 10}, {11, 2, 0, 0, 11},
    {20, 8, 0, 5, 20}, {21, 8, 0, 10, 21}, {22, 8, 0, 10, 22}, {23, 8, 0, 10, 23}, {24, 9, 3, 700, 24},
    {25, 2, 0, 0, 25},
};

} // namespace

class TestHmiMenuWindow : public QObject
{
    Q_OBJECT

private:
    HmiResponder m_responder;
    QTemporaryDir m_dir;
    std::unique_ptr<HmiMainWindow2> m_window;

    bool projectFile()
    {
        QJsonArray records;
        records.append(HmiTest::words(6202, {30}));
        for (const QList<int> &row : MenuRows)
            records.append(HmiTest::words(6203, {row.at(0), row.at(1), row.at(2), row.at(3) & 0xffff, row.at(4)}));
        records.append(HmiTest::words(6204, {2, 30, 0, 1024}));
        for (int i = 0; i < 30; ++i)
            records.append(HmiTest::text(0, i, QStringLiteral("T%1").arg(i)));
        records.append(HmiTest::words(6299, {}));
        return HmiTest::writeProject({{QStringLiteral("out"), m_window->dataPath()}, {QStringLiteral("records"), records}});
    }

private slots:
    void initTestCase() { WindowTest::setUp(); }

    void init()
    {
        QVERIFY(m_responder.start());
        m_window.reset(WindowTest::quietWindow());
        m_window->setDataPath(m_dir.filePath(QStringLiteral("device.qdf")));
        m_window->findChild<HmiClient *>()->connectToServer(m_responder.path());
        QVERIFY(m_window->findChild<HmiClient *>()->isConnected());
        QCOMPARE(HmiClient::instance(), m_window->findChild<HmiClient *>());
        QVERIFY(projectFile());
        QVERIFY(m_responder.setWords(246, {6, 0, 0, 0, 0, 0}));
    }

    void cleanup()
    {
        m_window.reset();
        m_responder.stop();
    }

    void baseScreenIsTheMenu()
    {
        for (int i = 0; i < 15; ++i)
            m_window->cycle();
        QPointer<HmiTreeWidget> tree = qobject_cast<HmiTreeWidget *>(m_window->menuScreen());
        QVERIFY(tree);
        QCOMPARE(m_window->topScreen(), tree.data());
        QCOMPARE(tree->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(tree->currentPageIndex(), 20);
        QCOMPARE(tree->headerWidget()->title(), QStringLiteral("T4"));
        QCOMPARE(tree->rowTexts(), QStringList({"T21", "T22", "T23", "T24", "T25"}));
        QVERIFY(!tree->headerWidget()->backButton()->isVisibleTo(tree));

        // The window's keys reach the tree's list: Down moves the selection.
        const int before = tree->listBox()->currentRow();
        m_window->slotKeySim(2);
        m_window->cycle();
        m_window->slotKeySim(0);
        m_window->cycle();
        QVERIFY(tree->listBox()->currentRow() != before);

        // A user-screen entry: the window's debug line, the menu closes.
        g_windowLines.clear();
        QtMessageHandler previous = qInstallMessageHandler(collectWindowLine);
        tree->slotItemClicked(24);
        qInstallMessageHandler(previous);
        QVERIFY2(g_windowLines.filter("HmiMainWindow::slotCallUserScreen").size() == 1,
                 qPrintable(g_windowLines.join('\n')));
        QTRY_VERIFY(tree.isNull());
        QVERIFY(!m_window->menuScreen());
    }
};

ZEB_TEST_CLASS(TestHmiMenuWindow)
#include "tst_hmimenuwindow.moc"
