// The program-controller screen on the whole device with the real PROG1:
// an engineering with PROG1 and its two programs made by the program data
// tests' python3 peer, the user screen and the program names put in; the
// operator chooses program 2 and runs it by touches sent to the display
// server, a pymodbus peer reads the block's program number and start
// request through the online map, and the device's screenshot of the
// chosen program is compared with a golden. Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "endtoendsupport.h"
#include "goldenpicture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenprog1.h"
#include "hmienumpad.h"
#include "hmilabel.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmitestfiles.h"
#include "zebtest.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace HmiLib2;

namespace {

constexpr int Prog1Instance = 1;
// The programs' first text: the device's answer [6405] (9) plus 1.
constexpr int TextBase = 10;

QString labelText(HmiAutoScreen *screen, const char *name)
{
    auto *label = screen ? screen->findChild<HmiLabel *>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

double valueOf(DeviceScreenRun &run, const QString &key)
{
    const QList<double> values = run.readValues(Prog1Instance, {key});
    return values.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : values.first();
}

} // namespace

class TestProgramScreensEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_peer;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        ZebTest::requireProgram(QStringLiteral("compare"));
        int code = -1;
        const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                                {QStringLiteral(PROGRAM_PEER), QStringLiteral("qdf"), m_peer.path(),
                                                 HmiTest::builtInKeyText(), QStringLiteral(CRYPT_PEER_DIR)},
                                                &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    void chooseAndRun()
    {
        DeviceScreenRun run;
        QVERIFY(run.start(m_peer.filePath(QStringLiteral("device_maps.qdf")),
                          {{HmiAutoScreenProg1::BlockTypeProg1, Prog1Instance}}, {QStringLiteral("BlocksProg")},
                          {{TextBase + 1, QStringLiteral("Erstes")}, {TextBase + 2, QStringLiteral("Zweites")}}));
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenProg1::BlockTypeProg1);
        QVERIFY(screen);
        QVERIFY(qobject_cast<HmiAutoScreenProg1 *>(screen));
        auto *programBox = screen->findChild<HmiLabel *>(QStringLiteral("programBox"));
        auto *statusBox = screen->findChild<HmiLabel *>(QStringLiteral("statusBox"));
        QTRY_VERIFY_WITH_TIMEOUT(programBox->isClickable(), 5000);
        QCOMPARE(labelText(screen, "statusBox"), QStringLiteral("Reset"));

        QVERIFY(run.click(programBox));
        QPointer<HmiEnumPad> pad;
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiEnumPad *>()), 5000);
        QCOMPARE(pad->count(), 3);
        QCOMPARE(pad->listBox()->itemText(2), QStringLiteral("Zweites"));
        QVERIFY(run.choose(pad, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(run, QStringLiteral("s6s")), 2.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "programBox"), QStringLiteral("Zweites"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(statusBox->isClickable(), 5000);
        // The segment line follows the chosen program on a later cycle.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "segmentLine"), QStringLiteral("Segment 0/1"), 5000);

        // Chosen, not yet running: nothing on the page moves.
        const QImage shot = run.screenshot();
        QVERIFY(!shot.isNull());
        QString message;
        const QString pictures = QDir::current().absoluteFilePath(QStringLiteral("programscreens-pictures"));
        QDir().mkpath(pictures);
        QVERIFY2(ZebTest::matchesGolden(shot, QStringLiteral(PROGRAMSCREENS_GOLDENS "/prog1-device-chosen.png"),
                                        pictures, &message),
                 qPrintable(message));

        QVERIFY(run.click(statusBox));
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiEnumPad *>()), 5000);
        QCOMPARE(pad->listBox()->itemText(0), QStringLiteral("Run"));
        QVERIFY(run.choose(pad, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(run, QStringLiteral("s1s")), 1.0, 10000);
        QCOMPARE(valueOf(run, QStringLiteral("s6s")), 2.0);
    }
};

class TestProgramScreensEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestProgramScreensEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestProgramScreensEndToEnd)
ZEB_TEST_CLASS(TestProgramScreensEndToEndOnXvfb)

#include "tst_programscreensendtoend.moc"
