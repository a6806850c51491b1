// The device menu, the languages and the setpoint programs on the tool's own
// simulated device: a new project without user screens, an AOUT2H of 3.5
// whose "value" a menu level shows, languages de, en and fr, two profiles
// and a PROG1 go to "Simulation" by "Daten zum Gerät"; the device then runs
// the two programs and serves program 1's bands. Started by tst_ZEBmain with
// the device on ports of its own.

#include "apptest.h"
#include "devicelink.h"
#include "dialoganswerer.h"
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

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    int port = 0;
};

void TestMenuProgramRoad::menuLanguagesAndProgramsReachTheDevice()
{
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    QVERIFY(model && model->isValid());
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
    window->fileMenu()->setModified(false);
}

APP_TEST_CLASS(TestMenuProgramRoad)
#include "tst_menuprogramroad.moc"
