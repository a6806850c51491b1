// The program editor on the whole device: a user screen's button opens the
// program list, touches sent to the display server choose a program, its
// channel list and its editors. The program set comes from a generator file
// of two programs (DeviceScreenRun::downloadPrograms); mbpoll writes the
// program generator's registers through the tool's port as any Modbus
// master does. Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "hmichannelselectwidget.h"
#include "hmiheadereditwidget.h"
#include "hmiheaderwidget.h"
#include "hmilistbox.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "hmiprogramselectwidget.h"
#include "hmisegmenteditwidget.h"
#include "zebtest.h"

#include <QPointer>
#include <QStandardPaths>

using namespace HmiLib2;

namespace {

constexpr int WaitMs = 10000;

// mbpoll writes the values from the register through the device's port;
// its exit code, 0 when the device took them.
int mbpoll(DeviceScreenRun &run, const QStringList &type, int address, const QStringList &values)
{
    int code = -1;
    ZebTest::peerOutput(QStringLiteral("mbpoll"),
                        QStringList{"-m", "tcp", "-p", QString::number(run.devicePort()), "-0", "-a", "1"} + type
                            + QStringList{"-r", QString::number(address), "-1", run.address()} + values,
                        &code);
    return code;
}

} // namespace

class TestProgramEditorEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    void editOnTheDevice()
    {
        DeviceScreenRun run;
        // A program generator runs the programs; the second button (screen
        // output kind 0, target 7) opens the program list.
        QVERIFY(run.start({{27, QStringLiteral("G1")}}, {QStringLiteral("BlocksProg")}, {}, {{0, 7}}));
        QVERIFY(run.downloadPrograms());
        QVERIFY(run.pressButton(1));
        QPointer<HmiProgramSelectWidget> programs;
        QTRY_VERIFY_WITH_TIMEOUT((programs = run.window()->findChild<HmiProgramSelectWidget *>()), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(programs->entryTexts(),
                                  (QStringList{"Programm 1\n\t'Zwei Kanaele'", "Programm 2\n\t'Ein Kanal'"}), WaitMs);

        QVERIFY(run.chooseRow(programs->listBox(), 1));
        QPointer<HmiChannelSelectWidget> channels;
        QTRY_VERIFY_WITH_TIMEOUT((channels = programs->findChild<HmiChannelSelectWidget *>()), WaitMs);
        QCOMPARE(channels->headerWidget()->title(), QStringLiteral("Programm 1"));
        QTRY_COMPARE_WITH_TIMEOUT(channels->entryTexts(),
                                  (QStringList{"Kopfdaten", "Segmentdaten 1\n\tOben", "Segmentdaten 2\n\tUnten"}),
                                  WaitMs);

        // Channel 1 of program 1: global channel 0. A setpoint written by
        // another master shows after the editor's next refreshes.
        QVERIFY(run.chooseRow(channels->listBox(), 1));
        QPointer<HmiSegmentEditWidget> segments;
        QTRY_VERIFY_WITH_TIMEOUT((segments = channels->segmentEditor()), WaitMs);
        QCOMPARE(segments->globalChannel(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(segments->headerWidget()->title(), QStringLiteral("Segmentdaten 1/4"), WaitMs);
        QCOMPARE(segments->rowTexts().value(0), QStringLiteral("Sollwert\n\t%1").arg(segments->numberText(0)));
        QCOMPARE(mbpoll(run, {"-t", "4:float", "-B"}, 42001, {"55.5"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(segments->rowTexts().value(0),
                                  QStringLiteral("Sollwert\n\t%1").arg(segments->numberText(55.5f)), WaitMs);
        // The next segment by the header's button.
        QVERIFY(run.click(segments->headerWidget()->nextButton()));
        QTRY_COMPARE_WITH_TIMEOUT(segments->headerWidget()->title(), QStringLiteral("Segmentdaten 2/4"), WaitMs);
        QCOMPARE(segments->rowTexts().value(0), QStringLiteral("Sollwert\n\t%1").arg(segments->numberText(10)));
        QVERIFY(run.click(segments->headerWidget()->backButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!segments, WaitMs);

        QVERIFY(run.chooseRow(channels->listBox(), 0));
        QPointer<HmiHeaderEditWidget> header;
        QTRY_VERIFY_WITH_TIMEOUT((header = channels->headerEditor()), WaitMs);
        QCOMPARE(header->headerWidget()->title(), QStringLiteral("Kopfdaten Programm  1"));
        QTRY_VERIFY_WITH_TIMEOUT(header->rowTexts().size() >= 7, WaitMs);
        const QString cycles = header->rowTexts().value(0);
        QVERIFY(cycles.startsWith(QStringLiteral("Anzahl Zyklen\n\t")));
        // 121 cycles are refused; a refresh after the next accepted write
        // still shows the old count.
        QVERIFY(mbpoll(run, {}, 41000, {"121"}) != 0);
        QCOMPARE(mbpoll(run, {}, 41003, {"2"}), 0);
        const auto sync = [&header] {
            for (const QString &row : header->rowTexts()) {
                if (row.startsWith(QStringLiteral("Synchron-Modus\n\t")))
                    return row;
            }
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(sync(), QStringLiteral("Synchron-Modus\n\tSegment"), WaitMs);
        QCOMPARE(header->rowTexts().value(0), cycles);

        // A new generator file replaces the programs: the program list
        // takes the channel list and the editor over it away.
        QVERIFY(run.downloadPrograms({11, 21, 31}));
        QTRY_VERIFY_WITH_TIMEOUT(!channels, WaitMs);
        QVERIFY(!header);
        QVERIFY(programs);
    }
};

class TestProgramEditorEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestProgramEditorEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestProgramEditorEndToEnd)
ZEB_TEST_CLASS(TestProgramEditorEndToEndOnXvfb)

#include "tst_programeditorendtoend.moc"
