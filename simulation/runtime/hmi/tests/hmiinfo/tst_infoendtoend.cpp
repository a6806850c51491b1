// The whole device as the host loads it: the tool's key simulation opens the
// info screen once, on its first page, and the tool's screenshot shows it.

#include "filestorage.h"
#include "goldenpicture.h"
#include "hmiinfoscreen.h"
#include "hmimainwindow2.h"
#include "isimruntime.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

using namespace HmiLib2;

// Runs the whole simulated device in one process and drives it only from outside. The test writes
// ZEB.conf and HMI.conf into a temporary folder tree, creates the runtime through its C factory
// function, then runs mbpoll against the tool port to set keys and ask for a screenshot. The files
// must be in place before init. Effects of a write show up later in the event loop, so the checks
// after it are retried.
extern "C" ISimRuntime *createSimRuntimeObject();

class TestInfoEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        ZebTest::requireProgram(QStringLiteral("compare"));
    }

    void keysOpenTheScreen()
    {
        RuntimeTestFolders folders;
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        // The tool port below is 503 + offset, so the lowest offset accepted here, -501, still
        // gives a valid port, 2.
        QVERIFY(offset > -502);
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              "[Info]\n[Simulation]\nListenAddress=" + address.toLatin1() + "\nPortOffset="
                                  + QByteArray::number(offset) + "\n"));
        // A fixed text: the default one shows the date and time.
        QVERIFY(writeTestFile(folders.root() + "/bin/HMI.conf",
                              "[Info]\nInfoText=Simulated device\\nInformation page\nEnableHtml=false\n"));
        ISimRuntime *runtime = createSimRuntimeObject();
        QCOMPARE(runtime->init(1, nullptr, true), 1);
        // Becomes null when the window is deleted, which the last check after shutdown relies on.
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const int toolPort = 503 + offset;
        const auto infoScreens = [&window] { return window->findChildren<HmiInfoScreen *>(); };

        bool ok = false;
        QString out = mbpollWrite(address, toolPort, {"6401", "1", "9"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_COMPARE(infoScreens().size(), 1);
        // The keys stay pressed for a while, so a screen opened again on every cycle would be
        // counted below.
        QTest::qWait(200);
        out = mbpollWrite(address, toolPort, {"6401", "1", "0"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_COMPARE(window->keyMask(), 0);
        // Three more cycles after the release give a wrong second screen time to appear before the
        // count.
        const int cycles = window->cycleCount();
        QTRY_VERIFY(window->cycleCount() >= cycles + 3);
        QCOMPARE(infoScreens().size(), 1);
        HmiInfoScreen *info = infoScreens().first();
        QCOMPARE(info->currentPage(), 0);

        const QString shot = QFileInfo(FileStorage::instance()->engineeringFile()).absolutePath()
                             + QStringLiteral("/screenshot.png");
        // A picture left from before would satisfy the wait below at once.
        QFile::remove(shot);
        out = mbpollWrite(address, toolPort, {"6400", "0"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        // The file can exist before it is completely written; an image that does not load has no
        // size, so the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(shot) && QImage(shot).size() == QSize(320, 240), 5000);
        QString message;
        const QString pictures = QDir::current().absoluteFilePath(QStringLiteral("hmiinfo-pictures"));
        QDir().mkpath(pictures);
        QVERIFY2(ZebTest::matchesGolden(QImage(shot), QStringLiteral(HMIINFO_GOLDENS "/info-page1.png"), pictures,
                                        &message),
                 qPrintable(message));

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }
};

ZEB_TEST_CLASS(TestInfoEndToEnd)

#include "tst_infoendtoend.moc"
