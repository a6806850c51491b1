// Designed screens on the tool's own simulated device: a new project with an
// AOUT2H of 3.5 feeding an AINPH and two screens goes to "Simulation" by
// "Daten zum Gerät"; the display's screenshot shows the start screen's
// background, a shape, a picture and a four-state display in its fourth
// look; a touch on the button shows the other screen. The loader file
// carries the picture within its digest. Started by tst_ZEBmain with the
// device on ports of its own.

#include "apptest.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "displayroad.h"
#include "hmibuilder.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modbuscrypt.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "shellroad.h"
#include "standardpaths.h"
#include "zebtest.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a program to its end and returns what it printed. Standard error is merged into the output,
// so a tool's error message appears in the compared text and fails the comparison visibly. The
// calls in this file leave code out and judge by the output alone.
QString run(const QString &program, const QStringList &arguments, int *code = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program still running after 20 seconds is killed. The second wait lets it really end
    // before process is destroyed and before its output is read; what it printed until then is
    // still returned.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// The colour of a pixel of a picture file, by ImageMagick, as "r,g,b".
QString pixel(const QString &file, int x, int y)
{
    // "info:" makes convert print the format text instead of writing a picture. The two arg()
    // calls put x and y into all three channel expressions, so 5 and 230 give p{5,230}.r, .g and
    // .b. The channels run from 0 to 1 there and are scaled to 255.
    const QString out = run(QStringLiteral("convert"),
                            {file, "-format", QStringLiteral("%[fx:int(255*p{%1,%2}.r)],%[fx:int(255*p{%1,%2}.g)],"
                                                             "%[fx:int(255*p{%1,%2}.b)]")
                                                  .arg(x)
                                                  .arg(y),
                             "info:"});
    return out.trimmed();
}

QString rgb(const QColor &color)
{
    // Has the same form as the text from pixel(), so a picture's colour and a QColor compare as
    // plain strings, for example "0,160,0" for the start screen.
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

} // namespace

class TestHmiCompilerRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void designedScreensShowOnTheDevice();

private:
    // Finds an action by its object name. The callers use the result unchecked, so a renamed
    // action ends in a null pointer here.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    // Filled in initTestCase(), which QtTest runs before the test slot; until then they hold null
    // and 0.
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
};

void TestHmiCompilerRoad::initTestCase()
{
    SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port);
}

void TestHmiCompilerRoad::designedScreensShowOnTheDevice()
{
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    QVERIFY(model && model->isValid());
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *source = addTestBlock(*model, root, 913, QStringLiteral("A1"), 100, 100);
    source->parameter.value(QStringLiteral("value")).value = QStringLiteral("3.5");
    GraphModelBlock *input = addTestBlock(*model, root, 909, QStringLiteral("H1"), 400, 100);
    addTestLine(source, 4, 0, input, 3, 0);

    // The five colours differ from one another, so a sampled pixel tells which element, or which
    // screen's background, lies there.
    const QColor screen1Color(0, 0, 200), screen2Color(0, 160, 0), shapeColor(220, 0, 0), pictureColor(250, 250, 0),
        look4Color(200, 0, 200);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(pictureColor);
    const QString picture = addTestPicture(*model, image, QStringLiteral("gelb"));
    HmiModelBlock *screen1 = addTestScreen(*model, QStringLiteral("Eins"));
    screen1->setItemValue(QStringLiteral("backgroundColor"), screen1Color);
    HmiModelBlock *screen2 = addTestScreen(*model, QStringLiteral("Zwei"));
    screen2->setItemValue(QStringLiteral("backgroundColor"), screen2Color);
    // The start flag goes to the screen added second, so the first screenshot shows that the
    // device follows the flag and not the order of the screens.
    model->hmiModel()->setStartFlag(screen2);
    // These places fix the points sampled and touched below. The shape spans 10 to 70 by 10 to 50,
    // so 40,30 is its middle, and 120,30 is the picture's. The display begins at 160,10, so 165,15
    // lies just inside its corner. The button spans 10 to 110 by 150 to 200, with its middle at
    // 60,175. 5,230 lies outside every element. Move an element and its point must move too.
    auto place = [](HmiModelBlock *element, int x, int y, int width, int height) {
        element->setItemValue(QStringLiteral("x"), x);
        element->setItemValue(QStringLiteral("y"), y);
        element->setItemValue(QStringLiteral("width"), width);
        element->setItemValue(QStringLiteral("height"), height);
    };
    HmiModelBlock *shape = addTestElement(*model, screen2, 711);
    place(shape, 10, 10, 60, 40);
    shape->setItemValue(QStringLiteral("foreColor1"), shapeColor);
    HmiModelBlock *pictureElement = addTestElement(*model, screen2, 712);
    place(pictureElement, 100, 10, 40, 40);
    setTestAux(pictureElement, QStringLiteral("picture:1"), picture);
    HmiModelBlock *display = addTestElement(*model, screen2, 713);
    place(display, 160, 10, 100, 60);
    display->setItemValue(QStringLiteral("backColor4"), look4Color);
    // The two kinds of link are written differently: a variable is its block's uuid, a semicolon
    // and the name, while a screen is its uuid, a colon and the name.
    setTestAux(display, QStringLiteral("variable-ainp:state"), input->uuid.toString() + QStringLiteral(";H1"));
    HmiModelBlock *button = addTestElement(*model, screen2, 705);
    place(button, 10, 150, 100, 50);
    setTestAux(button, QStringLiteral("screen:"), screen1->uuid.toString() + QStringLiteral(":Eins"));
    app->slotDataChanged(nullptr);

    // "Daten zum Gerät": saved first, then to the simulation.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty text means success; otherwise it says what failed and becomes the test's message.
    // The file name given here returns below as the proposed name of the loader file.
    const QString failed = ShellRoad::dataToSimulation(window, answerer, folder.filePath(QStringLiteral("anzeige.qtf")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    DeviceLink *link = DeviceLink::globalInstance();
    const QString address = link->address();
    QTRY_COMPARE_WITH_TIMEOUT(model->compareDeviceHashValue(1, address, port), 0, 15000);

    // The start screen with the display in its fourth look (3.5 rounds to 4).
    // The display's Modbus server listens on the port after the device's.
    const int displayPort = port + 1;
    const auto shows = [](const QString &picture, int x, int y, const QColor &color) {
        return pixel(picture, x, y) == rgb(color);
    };
    // The picture must show both the background and the fourth look. The predicate only chooses
    // the picture: the comparisons that follow check the points again and, on failure, print the
    // colour found.
    QString shot = DisplayRoad::screenshotShowing(address, displayPort, [&](const QString &picture) {
        return shows(picture, 5, 230, screen2Color) && shows(picture, 165, 15, look4Color);
    });
    QVERIFY2(!shot.isEmpty(), "no screenshot");
    QCOMPARE(pixel(shot, 5, 230), rgb(screen2Color));
    QCOMPARE(pixel(shot, 40, 30), rgb(shapeColor));
    QCOMPARE(pixel(shot, 120, 30), rgb(pictureColor));
    QCOMPARE(pixel(shot, 165, 15), rgb(look4Color));

    // A touch on the button opens screen 1.
    QVERIFY(DisplayRoad::touch(address, displayPort, 60, 175, true));
    // A touch takes two calls at the same point, first pressed and then released.
    QVERIFY(DisplayRoad::touch(address, displayPort, 60, 175, false));
    shot = DisplayRoad::screenshotShowing(address, displayPort,
                                          [&](const QString &picture) { return shows(picture, 5, 230, screen1Color); });
    QCOMPARE(pixel(shot, 5, 230), rgb(screen1Color));
    // This point was red on the other screen. Screen 1 has no elements, so its background here
    // shows that the old screen's shape is gone.
    QCOMPARE(pixel(shot, 40, 30), rgb(screen1Color));

    // "Export Loader-Datei...": proposed in the user's documents under the
    // project's name; its device container holds the picture within the
    // digest.
    answerer->clear();
    const QString documents = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation, true);
    const QString loader = folder.filePath(QStringLiteral("anzeige.qtl"));
    // The answers are queued before the action is triggered. "No" goes to the first message box,
    // and the box with index 1 is then the closing message. value(1) gives an empty text if there
    // is no second box, so the comparison fails without reading past the list.
    answerer->queueButton(QMessageBox::No);
    answerer->queueFile(loader);
    action("actionExportDownloaderFile")->trigger();
    QCOMPARE(answerer->fileProposals(), QStringList{documents + QStringLiteral("/anzeige.qtl")});
    QCOMPARE(answerer->boxes().value(1), QStringLiteral("Export|Export beendet."));
    // Sixteen hexadecimal digits padded with zeros, so a value of 26 would read
    // 0x000000000000001a.
    const QString key = QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0'));
    // This script has to run first: it is given the folder as its last argument, and the next
    // script reads 1.qdf from there.
    const QString out = run(ZebTest::systemPython(),
                            {QStringLiteral(ZEB_SOURCE_DIR "/model/tests/compiler/loader_peer.py"), loader, key,
                             QStringLiteral(ZEB_SOURCE_DIR "/project/Tool/ZEBmain/common/tests"),
                             QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/tests"), folder.path()});
    QCOMPARE(out.trimmed(), QStringLiteral("members 1.qdf"));
    const QString container =
        run(ZebTest::systemPython(), {QStringLiteral(ZEB_SOURCE_DIR "/simulation/runtime/tests/emptyengineering_peer.py"),
                                      folder.filePath(QStringLiteral("1.qdf")), key,
                                      QStringLiteral(ZEB_SOURCE_DIR "/project/Tool/ZEBmain/common/tests")});
    QVERIFY2(container.contains(QStringLiteral("members 0.eng 0.hmi 0.md5 0.prg 0.tnf 1.png"))
                 && container.contains(QStringLiteral("pictures 1\nmd5 ok")),
             qPrintable(container));
    // Leaves no unsaved change standing for what runs next in the same tool.
    window->fileMenu()->setModified(false);
}

APP_TEST_CLASS(TestHmiCompilerRoad)
#include "tst_hmicompilerroad.moc"
