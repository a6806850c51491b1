// The info screen: the shared device texts from a device-information block,
// its pages, titles and page stepping, and the machine number.

#include "hmiautoscreen.h"
#include "hmiconfig.h"
#include "hmidevicetexts.h"
#include "hmiheaderwidget.h"
#include "hmiinfoscreen.h"
#include "hmiinfowidget.h"
#include "hmilistbox.h"
#include "hmipicturebutton.h"
#include "linkedclient.h"
#include "zebtest.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>

#include <sys/stat.h>

using namespace HmiLib2;

namespace {

// Runs the helper script with the system's python and returns its trimmed output, or an empty
// string if it exits with an error. Callers have to notice the empty result themselves.
QString peer(const QStringList &arguments)
{
    int exitCode = 0;
    const QString out = ZebTest::peerOutput(ZebTest::systemPython(),
                                            QStringList{QStringLiteral(HMIINFO_PEER)} + arguments, &exitCode);
    return exitCode == 0 ? out.trimmed() : QString();
}

// A 138-byte block as the device sends it, built by the peer.
QByteArray block(const QString &json)
{
    // If the peer fails, its empty output becomes an empty block. deviceTexts() checks the size
    // for that reason.
    return QByteArray::fromHex(peer({QStringLiteral("block"), json}).toLatin1());
}

// True only if the file opened and took the whole content. It is closed on return, so the data can
// be read straight afterwards.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Packs two bytes into one register, high byte first: 0x18 and 0xa4 give 0x18a4, which is 6308. A
// block of 138 bytes makes 69 words; an odd last byte would be left out. The uchar casts keep
// bytes from 0x80 up from being sign-extended into the high byte.
QVector<int> registerWords(const QByteArray &data)
{
    QVector<int> words;
    for (int i = 0; i + 1 < data.size(); i += 2)
        words << ((uchar(data.at(i)) << 8) | uchar(data.at(i + 1)));
    return words;
}

// The warning that names a machine-id file the screen could not use.
void expectMachineIdWarning(const QString &path)
{
    // Has to be called before the code that warns. Qt Test fails the test if the announced message
    // does not come, so this checks the warning as well as hiding it. The path is escaped because
    // its dots would otherwise match any character.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^### HmiInfoScreen: machine id %1 .*machine number 0$")
                                                .arg(QRegularExpression::escape(path))));
}

// The page number must be valid, as the page is used without a null check. A page without exactly
// one text view gives "<no view>", which matches no expected text.
QString viewText(HmiInfoScreen *screen, int page)
{
    const QList<QTextEdit *> views = screen->page(page)->findChildren<QTextEdit *>();
    return views.size() == 1 ? views.first()->toPlainText() : QStringLiteral("<no view>");
}

} // namespace

// The device texts are shared by the whole process and are fed in two ways: directly through
// updateDeviceInfo(), or by a linked responder that serves the block as registers from 300 on.
// Screens get the texts into their pages with showInfo() and slotTimer(), which the tests call
// themselves so as not to wait for a timer. The configuration is shared too, so a test that
// changes it has to put it back.
class TestHmiInfoScreen : public QObject
{
    Q_OBJECT

    QWidget m_top;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The screen takes the size of its parent; the rectangles expected in frame() follow from
        // these numbers.
        m_top.resize(320, 240);
        QVERIFY(m_dir.isValid());
        // The placeholders stand for the version text and the first interface text and are
        // replaced when page 0 is filled.
        HmiConfig::instance()->infoText = QStringLiteral("Firmware %{VERSION}\n%{INTERFACE1}");
    }

    // Runs before each test function and each data row. An empty block reads as zeros, which means
    // version 0.0.0 and no interfaces, so no row sees the texts of the one before.
    void init()
    {
        HmiInfoScreen::updateDeviceInfo(QByteArray());
    }

    void deviceTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("interfaces");
        QTest::newRow("nothing") << "{}" << "0.0.0" << QStringList();
        // The second address is left out because its first byte is 0, although the other bytes are
        // not.
        QTest::newRow("USB0, one address")
            << R"({"version":[1,2,3,5],"interfaces":[{"name":"USB0","mac":[0,26,43,60,77,94],"ip":[192,168,7,1],"ip2":[0,9,9,9]}]})"
            << "1.2.3.5 Beta" << QStringList{"USB0 (Front) 00:1a:2b:3c:4d:5e\n192.168.7.1"};
        // ETH0 has a second address and shows both with a comma between them; ETH1 has none. The
        // socket in brackets depends on the interface name.
        QTest::newRow("ETH0 and ETH1")
            << R"({"version":[2,10,7,127],"interfaces":[)"
               R"({"name":"ETH0","mac":[171,205,239,1,2,3],"ip":[10,0,0,2],"ip2":[172,16,0,9]},)"
               R"({"name":"ETH1","mac":[255,0,16,160,11,12],"ip":[192,168,100,200]}]})"
            << "2.10 SR27"
            << QStringList{"ETH0 (XC1) ab:cd:ef:01:02:03\n10.0.0.2, 172.16.0.9",
                           "ETH1 (XC2) ff:00:10:a0:0b:0c\n192.168.100.200"};
        QTest::newRow("other name, no socket")
            << R"({"interfaces":[{"name":"WLAN","mac":[1,2,3,4,5,6],"ip":[1,2,3,4]}]})"
            << "0.0.0" << QStringList{"WLAN 01:02:03:04:05:06\n1.2.3.4"};
        // A record without a name is skipped and does not end the list, so USB0 in the third
        // record still appears.
        QTest::newRow("gap keeps record order")
            << R"({"interfaces":[{"name":"ETH0","ip":[1,2,3,4]},{"name":"","ip":[9,9,9,9]},{"name":"USB0","ip":[5,6,7,8]}]})"
            << "0.0.0"
            << QStringList{"ETH0 (XC1) 00:00:00:00:00:00\n1.2.3.4", "USB0 (Front) 00:00:00:00:00:00\n5.6.7.8"};
        // Blanks around a name are trimmed. Four blanks leave nothing, and the record is then
        // treated like one without a name.
        QTest::newRow("blank name gives no text")
            << R"({"interfaces":[{"name":"    ","ip":[1,1,1,1]},{"name":" E1 ","ip":[2,2,2,2]}]})"
            << "0.0.0" << QStringList{"E1 00:00:00:00:00:00\n2.2.2.2"};
        // The name field holds an E, a zero and two more characters. What follows the zero must
        // not show, while the fields behind the name keep their positions.
        QTest::newRow("name stops at a zero byte")
            << R"({"raw_interfaces":"450058310102030405060a0b0c0d00000000"})"
            << "0.0.0" << QStringList{"E 01:02:03:04:05:06\n10.11.12.13"};
        // The name fills its four bytes and has no zero behind it. The next bytes are the letters
        // A to F, so reading on would give "ETH0ABCDEF".
        QTest::newRow("four-letter name does not run on")
            << R"({"interfaces":[{"name":"ETH0","mac":[65,66,67,68,69,70],"ip":[9,8,7,6]}]})"
            << "0.0.0" << QStringList{"ETH0 (XC1) 41:42:43:44:45:46\n9.8.7.6"};
        // Version bytes are signed. A negative fourth byte adds no suffix, just like 0.
        QTest::newRow("negative version bytes") << R"({"version":[-1,-2,-3,-4]})" << "-1.-2.-3"
                                                << QStringList();
    }
    void deviceTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, version);
        QFETCH(QStringList, interfaces);
        const QByteArray data = block(json);
        // Checked first because a failed peer yields an empty block, with which the row "nothing"
        // would pass without testing anything.
        QCOMPARE(data.size(), 138);
        HmiInfoScreen::updateDeviceInfo(data);
        QCOMPARE(deviceVersionText(), version);
        QCOMPARE(deviceInterfaceTexts(), interfaces);
    }

    // A block cut short or too long still gives texts; bytes beyond the end
    // read as zero.
    void damagedBlocks()
    {
        const QByteArray good = block(R"({"version":[3,4,5,0],"interfaces":[{"name":"ETH0","ip":[1,2,3,4]}]})");
        // After 40 bytes the version is there but the interface name is not complete enough to
        // count, so no interface is listed.
        HmiInfoScreen::updateDeviceInfo(good.left(40));
        QCOMPARE(deviceVersionText(), QStringLiteral("3.4.5"));
        QCOMPARE(deviceInterfaceTexts(), QStringList());
        // Five more bytes bring in the whole name, while the address behind it is cut off and
        // reads as 0.0.0.0.
        HmiInfoScreen::updateDeviceInfo(good.left(45));
        QCOMPARE(deviceInterfaceTexts(), QStringList{"ETH0 (XC1) 00:00:00:00:00:00\n0.0.0.0"});
        // The surplus 0xff bytes must not be taken for further interfaces or change the version.
        HmiInfoScreen::updateDeviceInfo(good + QByteArray(100000, '\xff'));
        QCOMPARE(deviceVersionText(), QStringLiteral("3.4.5"));
        QCOMPARE(deviceInterfaceTexts().size(), 1);
    }

    void frame()
    {
        // Created with new because the back button deletes the screen at the end of the test; an
        // object on the stack would be destroyed twice. The guarded pointer becomes null when that
        // happens.
        auto *screen = new HmiInfoScreen(&m_top);
        QPointer<HmiInfoScreen> guard(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("HmiInfoScreen"));
        QCOMPARE(screen->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(screen->pageCount(), 3);
        QCOMPARE(screen->title(), QStringLiteral("Info 1/3"));
        QCOMPARE(screen->headerWidget()->title(), QStringLiteral("Info 1/3"));
        HmiHeaderWidget *header = screen->headerWidget();
        QVERIFY(!header->backButton()->isHidden());
        QVERIFY(!header->prevButton()->isHidden());
        QVERIFY(!header->nextButton()->isHidden());
        QVERIFY(screen->listBox()->isHidden());
        QVERIFY(screen->infoWidget()->isHidden());
        const HmiConfig *config = HmiConfig::instance();
        for (int i = 0; i < 3; ++i) {
            const QList<QTextEdit *> views = screen->page(i)->findChildren<QTextEdit *>();
            QCOMPARE(views.size(), 1);
            QTextEdit *view = views.first();
            // A margin of 4 pixels on the left and right leaves 320 - 2 * 4 = 312 for the width.
            QCOMPARE(view->geometry(), QRect(4, 4, 312, 200));
            QCOMPARE(view->frameShape(), QFrame::NoFrame);
            QVERIFY(view->isReadOnly());
            // A disabled view paints with the Disabled colour group, which is why the colours
            // below are looked up in that group and not in the active one.
            QVERIFY(!view->isEnabled());
            QCOMPARE(view->cursorWidth(), 0);
            QCOMPARE(view->focusPolicy(), Qt::NoFocus);
            QCOMPARE(view->font().family(), config->InfoLine.family());
            QCOMPARE(view->font().pixelSize(), config->InfoLine.pixelSize());
            QCOMPARE(view->font().bold(), config->InfoLine.bold());
            QCOMPARE(view->palette().color(QPalette::Disabled, QPalette::Text), config->StandardText);
            QCOMPARE(view->palette().color(QPalette::Disabled, QPalette::Base), config->Canvas);
        }
        // Back closes and deletes the screen.
        screen->show();
        header->backButton()->click();
        // Waits with the event loop running, since the deletion need not have happened by the time
        // click() returns.
        QTRY_VERIFY(guard.isNull());
    }

    void networkPage()
    {
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        // German is the source language of the texts, so it appears as long as no translator is
        // installed.
        QCOMPARE(viewText(&screen, 1), QStringLiteral("Kein Netzwerk gefunden."));
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/HmiLib2/data/res/HmiLib2_en.qm")));
        QCoreApplication::installTranslator(&english);
        // The translator came after the screen was built. showInfo() has to fetch the text again
        // for the page to change language.
        screen.showInfo();
        QCOMPARE(viewText(&screen, 1), QStringLiteral("No network found."));
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiInfoScreen", "Info"), QStringLiteral("Info"));
        QCOMPARE(QCoreApplication::translate("HmiLib2::HmiInfoScreen", "Base Software"),
                 QStringLiteral("Base Software"));
        // Taken out again because later tests, such as failedRead(), expect the German text.
        QCoreApplication::removeTranslator(&english);

        HmiInfoScreen::updateDeviceInfo(block(
            R"({"interfaces":[{"name":"ETH0","mac":[1,2,3,4,5,6],"ip":[10,0,0,1]},{"name":"USB0","ip":[10,0,1,1]}]})"));
        screen.showInfo();
        // Page 1 ends each interface with a line break. Page 0, checked next, inserts just the
        // first interface and without the trailing break.
        QCOMPARE(viewText(&screen, 1), QStringLiteral("ETH0 (XC1) 01:02:03:04:05:06\n10.0.0.1\n"
                                                      "USB0 (Front) 00:00:00:00:00:00\n10.0.1.1\n"));
        QCOMPARE(viewText(&screen, 0), QStringLiteral("Firmware 0.0.0\nETH0 (XC1) 01:02:03:04:05:06\n10.0.0.1"));
    }

    // Pages 1 and 2 are rich text only when the configuration says so.
    void richText_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("page1");
        QTest::addColumn<QString>("page2");
        QTest::newRow("plain") << false << "<b>Info</b> 0.0.0" << "ETH0 (XC1) 00:00:00:00:00:00\n1.2.3.4\n";
        // As rich text the tags disappear and line breaks count as blanks, so the address follows
        // on the same line and a blank remains at the end.
        QTest::newRow("html") << true << "Info 0.0.0" << "ETH0 (XC1) 00:00:00:00:00:00 1.2.3.4 ";
    }
    void richText()
    {
        QFETCH(bool, html);
        QFETCH(QString, page1);
        QFETCH(QString, page2);
        HmiConfig *config = HmiConfig::instance();
        const QString former = config->infoText;
        config->infoText = QStringLiteral("<b>Info</b> %{VERSION}");
        config->enableHtml = html;
        HmiInfoScreen::updateDeviceInfo(block(R"({"interfaces":[{"name":"ETH0","ip":[1,2,3,4]}]})"));
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        // Put back before the comparisons: a failing QCOMPARE leaves the function at once and
        // would hand the changed configuration to later tests.
        config->infoText = former;
        config->enableHtml = false;
        QCOMPARE(viewText(&screen, 0), page1);
        QCOMPARE(viewText(&screen, 1), page2);
    }

    // A screen that is hidden keeps its pages; the texts are still renewed.
    void hiddenScreenKeepsItsPages()
    {
        LinkedClient linked;
        QVERIFY(linked.open());
        QVERIFY(linked.responder.setWords(300, registerWords(block(R"({"version":[7,0,1,0],"status":2})"))));
        HmiInfoScreen screen(&m_top);
        screen.hide();
        // On a hidden screen the timer still reads the device and renews the shared texts, but
        // page 2 stays empty until the screen is shown.
        screen.slotTimer();
        QCOMPARE(deviceVersionText(), QStringLiteral("7.0.1"));
        QCOMPARE(viewText(&screen, 2), QString());
        screen.showInfo();
        screen.slotTimer();
        // The system status is shown with 65 added, so the 2 in the block appears as 67.
        QVERIFY(viewText(&screen, 2).contains(QStringLiteral("System Status = 67, ")));
    }

    void pageStepping()
    {
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        HmiHeaderWidget *header = screen.headerWidget();
        QCOMPARE(screen.currentPage(), 0);
        // isVisibleTo() asks whether the page would show if the screen did. The test thus works
        // although the top window itself is not shown.
        QVERIFY(screen.page(0)->isVisibleTo(&screen));
        QVERIFY(!screen.page(1)->isVisibleTo(&screen));
        header->nextButton()->click();
        QCOMPARE(screen.currentPage(), 1);
        // The page changes at once, but the header title may follow later, so it is waited for.
        QTRY_COMPARE(header->title(), QStringLiteral("Info 2/3"));
        QVERIFY(screen.page(1)->isVisibleTo(&screen));
        QVERIFY(!screen.page(0)->isVisibleTo(&screen));
        header->prevButton()->click();
        // From page 1 the first click leads to page 0 and the second wraps round to page 2.
        header->prevButton()->click();
        QCOMPARE(screen.currentPage(), 2);
        QTRY_COMPARE(header->title(), QStringLiteral("Info 3/3"));
        header->nextButton()->click();
        QCOMPARE(screen.currentPage(), 0);
        QTRY_COMPARE(header->title(), QStringLiteral("Info 1/3"));
        // Numbers out of range or the current page change nothing.
        screen.setCurrentPage(3);
        screen.setCurrentPage(-2);
        screen.setCurrentPage(0);
        QCOMPARE(screen.currentPage(), 0);
        // Unlike -2, the value -1 is not refused: it steps to the next page, here from 0 to 1.
        screen.setCurrentPage(-1);
        QCOMPARE(screen.currentPage(), 1);
        // Outside 0 to 2 there is no page, and the result is null.
        QVERIFY(!screen.page(3));
        QVERIFY(!screen.page(-1));
    }

    // The info screen is an auto screen: driven through the base alone, its
    // pages step and wrap exactly as a plain auto screen's three pages do,
    // and the title it shows is the one the base keeps.
    void isAnAutoScreen()
    {
        HmiInfoScreen info(&m_top);
        info.showInfo();
        HmiAutoScreen *screen = qobject_cast<HmiAutoScreen *>(&info);
        QVERIFY(screen);
        HmiAutoScreen plain(&m_top);
        // A plain auto screen has to be given its pages, whereas the info screen brings its own
        // three.
        plain.createPages(3);

        // Returns the numbers of the visible pages, so that comparing with a list of one entry
        // also catches two pages showing at the same time.
        const auto pagesOnShow = [](HmiAutoScreen *s) {
            QVector<int> shown;
            for (int i = 0; i < s->pageCount(); ++i) {
                if (s->page(i)->isVisibleTo(s))
                    shown << i;
            }
            return shown;
        };
        QCOMPARE(screen->pageCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(screen->page(i)->objectName(), QStringLiteral("HmiAutoScreen::ClientWidget"));
        // Previous from the first page wraps to the last, next from the
        // last to the first.
        const QVector<bool> steps {false, false, true, true, true, false};
        const QVector<int> expected {2, 1, 2, 0, 1, 0};
        for (int i = 0; i < steps.size(); ++i) {
            for (HmiAutoScreen *s : {screen, &plain}) {
                if (steps.at(i))
                    s->slotNextButtonClicked();
                else
                    s->slotPrevButtonClicked();
            }
            QCOMPARE(screen->currentPage(), expected.at(i));
            QCOMPARE(plain.currentPage(), expected.at(i));
            QCOMPARE(pagesOnShow(screen), QVector<int> {expected.at(i)});
        }
        // The header's own buttons reach the base's stepping too.
        info.headerWidget()->nextButton()->click();
        QCOMPARE(screen->currentPage(), 1);
        QTRY_COMPARE(screen->titleText(), QStringLiteral("Info 2/3"));
        QCOMPARE(info.title(), screen->titleText());
        // A title set through the base must be the one that the info screen and its header return;
        // a second copy kept by either would still say "Info 2/3".
        screen->setTitleText(QStringLiteral("Other"));
        QCOMPARE(info.title(), QStringLiteral("Other"));
        QCOMPARE(info.headerWidget()->title(), QStringLiteral("Other"));
    }

    // The system page from the block the device serves.
    void systemPage_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty slots")
            << R"({"base_software":"V2.01","status":1,"base_memory":1048576,"data_memory":65536})"
            << "Base Software = V2.01\nSystem Status = 66, %1\nSlot CPU = ---\nSlot Base = ---\nSlot A = ---\n"
               "Slot B = ---\nSlot C = ---\nBase Memory = 1048576\nData Memory = 65536";
        // A slot whose first number is 0 counts as empty, even if its other numbers are set. The
        // numbers are unsigned, so 65535 is not shown as -1, and slots B and C show no version
        // although CPU and Base do.
        QTest::newRow("modules")
            << R"({"slots":[[6,3,77],[10,1,0],[0,5,5],[7,65535,0],[65535,2,0]]})"
            << "Base Software = \nSystem Status = 65, %1\nSlot CPU = 6.3 (V1.9)\nSlot Base = 10.1 (V1.00)\n"
               "Slot A = ---\nSlot B = 7.65535\nSlot C = 65535.2\nBase Memory = 0\nData Memory = 0";
        // Status and memory sizes are signed, unlike the slot numbers: -32768 + 65 gives -32703.
        QTest::newRow("signed numbers")
            << R"({"status":-32768,"base_memory":-1,"data_memory":-2147483648})"
            << "Base Software = \nSystem Status = -32703, %1\nSlot CPU = ---\nSlot Base = ---\nSlot A = ---\n"
               "Slot B = ---\nSlot C = ---\nBase Memory = -1\nData Memory = -2147483648";
        // The field holds twelve characters and no closing zero, so the text stops at L. 32767 +
        // 65 gives 32832, which shows that the sum is not cut back to 16 bits.
        QTest::newRow("software text fills its field")
            << R"({"base_software":"ABCDEFGHIJKLMNOP","status":32767})"
            << "Base Software = ABCDEFGHIJKL\nSystem Status = 32832, %1\nSlot CPU = ---\nSlot Base = ---\n"
               "Slot A = ---\nSlot B = ---\nSlot C = ---\nBase Memory = 0\nData Memory = 0";
        QTest::newRow("software text ends at zero")
            << R"({"base_software":"V1\u0000junk"})"
            << "Base Software = V1\nSystem Status = 65, %1\nSlot CPU = ---\nSlot Base = ---\nSlot A = ---\n"
               "Slot B = ---\nSlot C = ---\nBase Memory = 0\nData Memory = 0";
    }
    void systemPage()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        LinkedClient linked;
        QVERIFY(linked.open());
        QVERIFY(linked.responder.setWords(300, registerWords(block(json))));
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        // Called after showInfo() because a screen that is not shown would leave its pages
        // unchanged.
        screen.slotTimer();
        QCOMPARE(viewText(&screen, 2), text.arg(screen.machineNumber()));
    }

    // 251 <- 0 at once; 6308 only before the first read of the screen; the
    // information text shows the device's version and first interface.
    void fromTheDevice()
    {
        LinkedClient linked;
        QVERIFY(linked.open());
        QVERIFY(linked.responder.setWords(
            300, registerWords(block(R"({"version":[4,1,12,0],"interfaces":[{"name":"ETH0","mac":[0,48,222,1,2,3],"ip":[192,168,1,20]}]})"))));
        // Forgets the writes made so far, so that the count below covers just what the screen
        // causes.
        QVERIFY(linked.responder.clear());
        auto *screen = new HmiInfoScreen(&m_top);
        screen->showInfo();
        // The first reading is started by showInfo() itself and its answer arrives later, so the
        // text is waited for without calling slotTimer().
        QTRY_COMPARE(viewText(screen, 0), QStringLiteral("Firmware 4.1.12\nETH0 (XC1) 00:30:de:01:02:03\n192.168.1.20"));
        QCOMPARE(viewText(screen, 1), QStringLiteral("ETH0 (XC1) 00:30:de:01:02:03\n192.168.1.20\n"));
        QCOMPARE(deviceVersionText(), QStringLiteral("4.1.12"));
        // Two further rounds must not add writes: the total below stays at two.
        screen->slotTimer();
        screen->slotTimer();
        const QList<QPair<int, QByteArray>> writes = linked.responder.writes();
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes.at(0).first, 251);
        QCOMPARE(writes.at(0).second, QByteArray(2, '\0'));
        QCOMPARE(writes.at(1).first, 401);
        // 0x18a4 is 6308, the refresh command, followed by a zero word.
        QCOMPARE(writes.at(1).second, hexBytes("18a4 0000"));
        QVERIFY(linked.responder.errors().isEmpty());
        // Deleted before the record is cleared, so that the old screen cannot add writes to those
        // counted for the new one.
        delete screen;

        // A new screen sends the refresh again, once.
        QVERIFY(linked.responder.clear());
        HmiInfoScreen second(&m_top);
        second.slotTimer();
        second.slotTimer();
        QList<QPair<int, QByteArray>> refreshes;
        // Filters on register 401, so writes to other registers do not affect the count of refresh
        // commands.
        for (const auto &write : linked.responder.writes())
            if (write.first == 401)
                refreshes << write;
        QCOMPARE(refreshes.size(), 1);
    }

    // A read that fails leaves nothing of the former device: no interfaces,
    // version 0.0.0.
    void failedRead()
    {
        LinkedClient linked;
        QVERIFY(linked.open());
        QVERIFY(linked.responder.setWords(300, registerWords(block(R"({"version":[1,2,3,0],"interfaces":[{"name":"USB0"}],"status":5})"))));
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        screen.slotTimer();
        QCOMPARE(deviceVersionText(), QStringLiteral("1.2.3"));
        // 012c is 300, the first register of the block, so the next read of the block is answered
        // with an exception. The good read before it makes sure there are old texts that could be
        // left behind.
        QVERIFY(linked.responder.addException(hexBytes("01 03 012c"), 2));
        screen.slotTimer();
        QCOMPARE(deviceVersionText(), QStringLiteral("0.0.0"));
        QCOMPARE(viewText(&screen, 1), QStringLiteral("Kein Netzwerk gefunden."));
        // A status of 0 shows as 65. Had the former status of 5 been kept, it would read 70.
        QVERIFY(viewText(&screen, 2).startsWith(QStringLiteral("Base Software = \nSystem Status = 65, ")));
    }

    // Compared with python's number; a file that holds no id is named in a
    // warning.
    void machineNumber_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("isId");
        QTest::newRow("machine id") << QByteArray("3d1219c7c4c5404aaa1f6d2a48adfda4\n") << true;
        QTest::newRow("upper case") << QByteArray("3D1219C7C4C5404AAA1F6D2A48ADFD7F") << true;
        // Here 0 is a proper number and no warning may be expected; the number alone does not tell
        // a good file from a bad one.
        QTest::newRow("ends in 00") << QByteArray("3d1219c7c4c5404aaa1f6d2a48adfd00\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one digit") << QByteArray("a\n") << false;
        QTest::newRow("not hex") << QByteArray("3d1219c7c4c5404aaa1f6d2a48adfdzz\n") << false;
        // General number parsers may accept a sign, so an id has to be checked digit by digit or
        // by its form.
        QTest::newRow("sign") << QByteArray("abc-f\n") << false;
        QTest::newRow("blank inside") << QByteArray("abc f\n") << false;
        // The length is needed because the content starts with a zero byte; without it the array
        // would be empty and repeat an earlier row.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01", 4) << false;
        // Valid hex digits throughout, but far too many of them for an id.
        QTest::newRow("huge") << QByteArray(1 << 20, 'a') << false;
        QTest::newRow("two lines") << QByteArray("00000000000000000000000000000011\n22\n") << false;
        // A system before its first boot; the word ends in hex digits.
        QTest::newRow("uninitialized") << QByteArray("uninitialized\n") << false;
        QTest::newRow("id after a word") << QByteArray("id 3d1219c7c4c5404aaa1f6d2a48adfda4\n") << false;
    }
    void machineNumber()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, isId);
        const QString path = m_dir.filePath(QStringLiteral("machine-id"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        if (!isId)
            expectMachineIdWarning(path);
        const int number = HmiInfoScreen::machineNumberFromFile(path);
        // Compared as text, so a failed peer, which returns an empty string, cannot pass as the
        // number 0.
        QCOMPARE(QString::number(number), peer({QStringLiteral("machine"), path}));
        if (!isId)
            QCOMPARE(number, 0);
    }

    void machineNumberOddFiles()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing"));
        expectMachineIdWarning(missing);
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(missing), 0);
        // A folder exists as a path but has no content to read, so it is handled like a missing
        // file.
        expectMachineIdWarning(m_dir.path());
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(m_dir.path()), 0);
        const QString link = m_dir.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere")), link));
        expectMachineIdWarning(link);
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(link), 0);
        // Opening a fifo for reading normally blocks until someone writes to it. Nobody does here,
        // so the call has to notice the file type or the test would hang.
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        expectMachineIdWarning(fifo);
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(fifo), 0);
        // This device never reports an end of file, so reading until the end would not finish.
        expectMachineIdWarning(QStringLiteral("/dev/zero"));
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(QStringLiteral("/dev/zero")), 0);
        // A link to a good file is read through.
        const QString good = m_dir.filePath(QStringLiteral("good-id"));
        // The id ends in 7e, and the expected number is 0x7e. No warning is announced for this
        // file.
        QVERIFY(writeFile(good, "0123456789abcdef0123456789abcd7e\n"));
        const QString goodLink = m_dir.filePath(QStringLiteral("good-link"));
        QVERIFY(QFile::link(good, goodLink));
        QCOMPARE(HmiInfoScreen::machineNumberFromFile(goodLink), 0x7e);
    }

    // The screen shows the machine's own number, as python reads it.
    void machineNumberOfThisMachine()
    {
        HmiInfoScreen screen(&m_top);
        screen.showInfo();
        QCOMPARE(QString::number(screen.machineNumber()),
                 peer({QStringLiteral("machine"), QStringLiteral("/etc/machine-id")}));
    }
};

ZEB_TEST_CLASS(TestHmiInfoScreen)

#include "tst_hmiinfoscreen.moc"
