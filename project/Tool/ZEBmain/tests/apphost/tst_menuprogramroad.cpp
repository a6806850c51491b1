// The device menu, the languages and the setpoint programs on the tool's own
// simulated device: a new project without user screens, an AOUT2H of 3.5
// whose "value" a menu level shows, languages de, en and fr, two profiles
// and a PROG1 go to "Simulation" by "Daten zum Gerät"; the device then runs
// the two programs and serves program 1's bands, and its display shows the
// compiled menu: the base screen with the PROG1, the keys' way to the menu
// level's value and the language pad. A project whose menu would pass the
// display's 32767 entries is refused before anything goes, with a word
// saying so. Started by tst_ZEBmain with the device on ports of its own.

#include "apptest.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "displayroad.h"
#include "languagemodel.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "menumodel.h"
#include "modelbuilder.h"
#include "profilemodel.h"
#include "projectmodel.h"
#include "shellroad.h"
#include "zebtest.h"

#include <QAction>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Front keys of the display, bits of the key mask.
const int KeyRight = 1, KeyDown = 2, KeyUp = 4, KeyLeft = 8;

QString golden(const char *name)
{
    return QStringLiteral(ZEB_APPHOST_GOLDEN_DIR "/%1.png").arg(QLatin1String(name));
}

// Holding registers of the device read by mbpoll, one number per register;
// empty when mbpoll failed.
QStringList readDevice(const QString &address, int port, int first, int count)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("mbpoll"), {"-m", "tcp", "-p", QString::number(port), "-0", "-1", "-t", "4:hex",
                                             "-r", QString::number(first), "-c", QString::number(count), address});
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        process.kill();
        return {};
    }
    QStringList values;
    for (const QString &line : QString::fromUtf8(process.readAll()).split('\n')) {
        if (line.startsWith('['))
            values << line.section(':', 1).trimmed();
    }
    return values;
}

} // namespace

class TestMenuProgramRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SHELLROAD_ATTACH_DEVICE_TOOL(app, window, answerer, port); }
    void menuLanguagesAndProgramsReachTheDevice();
    void oversizedMenuIsRefused();

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    // A new project in the tool, the one before dropped unasked; null when
    // none came.
    ProjectModel *newProject()
    {
        window->fileMenu()->setModified(false);
        action("actionNew")->trigger();
        ProjectModel *model = app->projectModel();
        return model && model->isValid() ? model : nullptr;
    }

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
};

void TestMenuProgramRoad::menuLanguagesAndProgramsReachTheDevice()
{
    ProjectModel *model = newProject();
    QVERIFY(model);
    GraphModelBlock *source = addTestBlock(*model, model->rootBlock(), 913, QStringLiteral("A1"), 100, 100);
    source->parameter.value(QStringLiteral("value")).value = QStringLiteral("3.5");
    addTestBlock(*model, model->rootBlock(), 24, QStringLiteral("P1"), 300, 100);
    auto level = new MenuModel::Entry(QString(), QStringLiteral("Ebene"));
    level->children.append(
        new MenuModel::Entry(source->uuid.toString() + QStringLiteral(".p#value.value"), QStringLiteral("Wert")));
    model->menuModel()->root()->children.append(level);
    model->languageModel()->languages = {{"de", "Deutsch", 0, "de"}, {"en", "Englisch", 1, "gb"},
                                         {"fr", "Französisch", 2, "fr"}};
    for (const char *name : {"Programm 1", "Programm 2"}) {
        auto profile = new ProfileModel::Profile;
        profile->name = QString::fromUtf8(name);
        model->profileModel()->appendProfile(profile);
    }
    model->profileModel()->profileList().first()->header[0].value = 1.5;
    app->slotDataChanged(nullptr);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString failed = ShellRoad::dataToSimulation(window, answerer, folder.filePath(QStringLiteral("menue.qtf")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString address = DeviceLink::globalInstance()->address();
    QTRY_COMPARE_WITH_TIMEOUT(model->compareDeviceHashValue(1, address, port), 0, 15000);

    // Two programs; program 1's bands 1.5 and 10 as floats, high word first.
    QStringList count;
    QTRY_VERIFY_WITH_TIMEOUT((count = readDevice(address, port, 59910, 1)).value(0) == QStringLiteral("0x0002"), 15000);
    QCOMPARE(readDevice(address, port, 50000, 4),
             (QStringList{"0x3FC0", "0x0000", "0x4120", "0x0000"}));

    // The display: without user screens its base screen lists the
    // operating screens, the PROG1 and the way to the main menu.
    const int displayPort = port + 1;
    QString message;
    QVERIFY2(DisplayRoad::showsGolden(address, displayPort, golden("menuroad-base"), &message), qPrintable(message));
    // Down to "Hauptmenü", in; down twice to "Anwenderparameter", in; the
    // level, in: its value row shows 3.5.
    for (int key : {KeyDown, KeyRight, KeyDown, KeyDown, KeyRight, KeyRight})
        QVERIFY(DisplayRoad::tapKey(address, displayPort, key));
    QVERIFY2(DisplayRoad::showsGolden(address, displayPort, golden("menuroad-value"), &message), qPrintable(message));
    // Back twice to the main menu, up twice to "Sprache", in: the language
    // pad with the project's three languages.
    for (int key : {KeyLeft, KeyLeft, KeyUp, KeyUp, KeyRight})
        QVERIFY(DisplayRoad::tapKey(address, displayPort, key));
    QVERIFY2(DisplayRoad::showsGolden(address, displayPort, golden("menuroad-languages"), &message),
             qPrintable(message));
    window->fileMenu()->setModified(false);
}

// A menu level of more values than the display's menu takes: "Daten zum
// Gerät" says why and sends nothing.
void TestMenuProgramRoad::oversizedMenuIsRefused()
{
    ProjectModel *model = newProject();
    QVERIFY(model);
    GraphModelBlock *source = addTestBlock(*model, model->rootBlock(), 913, QStringLiteral("A1"), 100, 100);
    model->languageModel()->languages = {{"de", "Deutsch", 0, "de"}, {"en", "Englisch", 1, "gb"}};
    // Beside the values: the main menu (5), the operating screens (2), the
    // parameter page (2), the languages (3), the user parameters (2) and
    // the level's head.
    auto level = new MenuModel::Entry(QString(), QStringLiteral("Ebene"));
    for (int i = 0; i < 32768 - 15; ++i)
        level->children.append(
            new MenuModel::Entry(source->uuid.toString() + QStringLiteral(".p#value.value"), QStringLiteral("Wert")));
    model->menuModel()->root()->children.append(level);
    app->slotDataChanged(nullptr);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    answerer->clear();
    const QString failed = ShellRoad::dataToSimulation(window, answerer, folder.filePath(QStringLiteral("gross.qtf")));
    QVERIFY(!failed.isEmpty());
    QVERIFY2(answerer->boxes().contains(QStringLiteral("Download|Menü: 32768 Einträge, höchstens 32767 gehen.")),
             qPrintable(answerer->boxes().join('\n')));
    // No transfer started: its progress dialog never came.
    QVERIFY2(!answerer->dialogs().contains(QStringLiteral("ProgressDialog")), qPrintable(answerer->dialogs().join(',')));
    answerer->clear();
    window->fileMenu()->setModified(false);
}

APP_TEST_CLASS(TestMenuProgramRoad)
#include "tst_menuprogramroad.moc"
