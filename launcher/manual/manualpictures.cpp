// Takes the pictures of the operating instructions from the tool itself:
// the application object and main window of the build, started as the
// launcher starts them, in a home folder of its own (its own settings, log,
// temporary folder and a [Simulation] port offset on free ports, so that a
// build never meets a running tool or a test), on the offscreen platform
// with the DejaVu font and a fixed window size. The example project below is
// drawn into the editor's project model, saved, opened through "Öffnen...",
// sent to the simulation with "Daten zum Gerät" and debugged there.
//
//   ManualPictures --language de|en --out FOLDER
//
// Writes main-window.png, editor.png, communication.png, transfer.png,
// debug.png, simulation.png, screen-editor.png and programs.png into FOLDER; exits with 1 and names the step
// that failed otherwise.

#include "debugmodel.h"
#include "devicelink.h"
#include "dialoganswerer.h"
#include "graphmodelblock.h"
#include "graphview.h"
#include "hmimodel.h"
#include "hmitree.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "profilemodel.h"
#include "profiletree.h"
#include "projectmodel.h"
#include "simfrontdisplay.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simulationwidget.h"
#include "zebtest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char kOrganisation[] = "Pimrode Zulvak electronics GmbH";
const char kApplication[] = "Nimbra Vrx";
// The window size of every picture: wide enough for the docks beside the
// diagram, small enough for a page.
const QSize kWindowSize(1120, 720);

// The tool's own messages, kept out of the build's output unless the
// pictures fail.
QByteArray &toolMessages()
{
    static QByteArray messages;
    return messages;
}

void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    toolMessages() += text.toLocal8Bit() + '\n';
}

// The home folder of this run: the tool's settings in the language asked
// for, the device on free ports; the environment points at it before the
// application object reads any of it.
bool prepareHome(const QTemporaryDir &home, const QString &language, const QString &program)
{
    const QString config = home.filePath(QStringLiteral("config"));
    const QString folder = QStringLiteral("%1/%2/%3").arg(config, QLatin1String(kOrganisation),
                                                          QLatin1String(kApplication));
    if (!QDir().mkpath(folder) || !QDir().mkpath(home.filePath(QStringLiteral("runtime")))
        || !QDir().mkpath(home.filePath(QStringLiteral("tmp"))))
        return false;
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Ports are probed before the application exists: no event loop needed.
    const int base = ZebTest::freePortBase(QStringLiteral("127.0.0.1"));
    if (base < 0)
        return false;
    QFile settings(QStringLiteral("%1/%2.ini").arg(folder, program));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("[Settings]\nLanguage=" + language.toUtf8() + "\n");
    settings.write("[Simulation]\nListenAddress=127.0.0.1\nPortOffset=" + QByteArray::number(base - 502) + "\n");
    settings.close();
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    qputenv("TMPDIR", QFile::encodeName(home.filePath(QStringLiteral("tmp"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

class Pictures
{
public:
    Pictures(const QString &out, const QString &home)
        : folder(out)
        , homeFolder(home)
    {
    }
    int run();

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    bool fail(const char *what) const;
    void settle(int ms = 200) const;
    bool waitFor(const std::function<bool()> &condition, int ms) const;
    bool save(QWidget *widget, const char *name) const;
    void chooseSimulation(const char *picture);
    bool drawExample(const QString &path);
    bool download();

    QString folder;
    QString homeFolder;
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
    bool saved = true;
    GraphModelBlock *probe = nullptr;
};

bool Pictures::fail(const char *what) const
{
    std::fprintf(stderr, "ManualPictures: %s\n", what);
    return false;
}

void Pictures::settle(int ms) const
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (clock.elapsed() < ms);
}

bool Pictures::waitFor(const std::function<bool()> &condition, int ms) const
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Stored without alpha: the PDF keeps such a picture's pixels as they are.
bool Pictures::save(QWidget *widget, const char *name) const
{
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QString path = QDir(folder).filePath(QLatin1String(name));
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "ManualPictures: %s not written\n", qPrintable(path));
        return false;
    }
    std::printf("ManualPictures: %s %dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

// The communication dialog: its picture (when named), then its first entry,
// the simulation in this tool.
void Pictures::chooseSimulation(const char *picture)
{
    answerer->queueDialog([this, picture](QDialog *dialog) {
        auto combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
        for (int row = 0; combo && row < combo->count(); ++row)
            if (combo->itemData(row).toMap().value(QStringLiteral("index")).toInt() == 0)
                combo->setCurrentIndex(row);
        if (picture) {
            settle(100);
            saved = save(dialog, picture) && saved;
        }
        return int(QDialog::Accepted);
    });
}

// The example: a set value A1 scaled by L1 and shown by P1; L1's result
// also goes through the variable "Wert" into the structure block S1, whose
// page limits it, to the display P2.
bool Pictures::drawExample(const QString &path)
{
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    if (!model || !model->isValid())
        return fail("no new project");
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *value = addTestBlock(*model, root, 913, QStringLiteral("A1"), 60, 80);
    value->parameter.value(QStringLiteral("value")).value = QStringLiteral("3.5");
    GraphModelBlock *linear = addTestBlock(*model, root, 7, QStringLiteral("L1"), 260, 80);
    probe = addTestBlock(*model, root, 951, QStringLiteral("P1"), 480, 80);
    addTestLine(value, 4, 0, linear, 3, 0);
    addTestLine(linear, 4, 0, probe, 3, 0);
    GraphModelBlock *source = addTestBlock(*model, root, 905, QStringLiteral("Wert"), 480, 200);
    addTestLine(linear, 4, 0, source, 3, 0);
    GraphModelBlock *sink = addTestBlock(*model, root, 907, QStringLiteral("Wert"), 60, 320);
    sink->uuidSource = source->uuid;
    GraphModelBlock *structure = addTestBlock(*model, root, 10000, QStringLiteral("S1"), 260, 320);
    addTestLine(sink, 4, 0, structure, 3, 0);
    GraphModelBlock *shown = addTestBlock(*model, root, 951, QStringLiteral("P2"), 480, 320);
    addTestLine(structure, 4, 0, shown, 3, 0);
    GraphModelBlock *in = addTestBlock(*model, structure, 901, QStringLiteral("in"), 60, 80);
    GraphModelBlock *scale = addTestBlock(*model, structure, 7, QStringLiteral("L2"), 260, 80);
    GraphModelBlock *out = addTestBlock(*model, structure, 903, QStringLiteral("out"), 480, 80);
    addTestLine(in, 4, 0, scale, 3, 0);
    addTestLine(scale, 4, 0, out, 3, 0);
    if (model->write(path) != 0)
        return fail("the example project was not written");
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    settle();
    answerer->queueFile(path);
    action("actionOpen")->trigger();
    settle();
    if (app->projectModel()->fileName() != path)
        return fail("the example project did not open");
    for (GraphModelBlock *block : app->projectModel()->rootBlock()->children)
        if (block->text == QLatin1String("P1"))
            probe = block;
    return true;
}

// "Daten zum Gerät" to the simulation; the transfer's dialog is taken once
// its OK button comes up.
bool Pictures::download()
{
    QString messages;
    chooseSimulation("communication.png");
    answerer->queueDialog([this, &messages](QDialog *dialog) {
        auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        waitFor([ok] { return !ok || ok->isEnabled(); }, 60000);
        settle(100);
        saved = save(dialog, "transfer.png") && saved;
        if (auto log = dialog->findChild<QWidget *>(QStringLiteral("editMessages")))
            messages = log->property("plainText").toString();
        return int(QDialog::Accepted);
    });
    action("actionDataToDevice")->trigger();
    if (!messages.trimmed().endsWith(QStringLiteral("Erfolgreich abgeschlossen."))
        && !messages.trimmed().endsWith(QStringLiteral("Completed successfully."))) {
        std::fprintf(stderr, "ManualPictures: transfer report: %s\n", qPrintable(messages));
        return fail("the download to the simulation failed");
    }
    return true;
}

int Pictures::run()
{
    app = qobject_cast<MainApp *>(qApp);
    if (!waitFor([this] { return app->mainWindowUI() && app->mainWindowUI()->isStarted(); }, 60000))
        return fail("the tool did not start"), 1;
    window = app->mainWindowUI();
    answerer = new DialogAnswerer;
    window->showNormal();
    window->resize(kWindowSize);
    settle(500);
    if (!save(window, "main-window.png"))
        return 1;
    // The version text the title page names: the tool's own.
    QFile version(QDir(folder).filePath(QStringLiteral("version.txt")));
    if (!version.open(QIODevice::WriteOnly)
        || version.write(app->property("AppVersionText").toString().toUtf8() + "\n") < 0)
        return fail("version.txt not written"), 1;
    version.close();

    const QString project = QDir(homeFolder).filePath(QStringLiteral("Beispiel.qtf"));
    if (!drawExample(project))
        return 1;
    action("actionGraphics")->trigger();
    auto *view = window->findChild<GraphView *>(QStringLiteral("graphicsView"));
    if (!view)
        return fail("no diagram view"), 1;
    view->slotSetPage(app->projectModel()->rootBlock());
    settle(300);
    if (!save(window, "editor.png"))
        return 1;

    if (!download() || !saved)
        return 1;
    // The device restarts with the project: "Debug" once it runs it.
    DeviceLink *link = DeviceLink::globalInstance();
    if (!waitFor([&] { return app->projectModel()->compareDeviceHashValue(1, link->address(), link->port()) == 0; },
                 20000))
        return fail("the simulation does not run the example project"), 1;
    // "Debug": the compare finds the project on the device, the values come.
    chooseSimulation(nullptr);
    action("actionDebug")->trigger();
    if (!action("actionDebug")->isChecked())
        return fail("debugging did not start"), 1;
    DebugModel *debug = app->projectModel()->debugModel();
    if (!waitFor([&] { return probe && debug->value(probe) == 3.5f; }, 20000))
        return fail("the debug display shows no value"), 1;
    settle(600);
    if (!save(window, "debug.png"))
        return 1;
    action("actionDebug")->trigger();
    settle();

    action("actionSimulation")->trigger();
    auto *screen = window->findChild<SimulationWidget *>(QStringLiteral("simulationView"));
    auto *front = screen ? qobject_cast<SimFrontView *>(screen->view()) : nullptr;
    if (!front)
        return fail("no simulation screen"), 1;
    SimFrontModel *panel = front->model();
    auto *display = front->findChild<SimFrontDisplay *>();
    if (!waitFor([&] {
            return panel->regionChecked(panel->regionIndex(QStringLiteral("LedGreen"))) && display
                   && !display->screen().isNull();
        },
                 20000))
        return fail("the simulated device's panel did not come up"), 1;
    settle(600);
    if (!save(window, "simulation.png"))
        return 1;

    // The screen editor with a first screen, added as the tree's menu adds
    // it; the project is not saved again.
    action("actionScreen")->trigger();
    auto *tree = window->findChild<HmiTree *>();
    if (!tree || !QMetaObject::invokeMethod(tree, "slotAddScreen"))
        return fail("no screen editor"), 1;
    if (!waitFor([this] { return app->projectModel()->hmiModel()->screenList().size() == 1; }, 5000))
        return fail("no screen was added"), 1;
    settle(300);
    if (!save(window, "screen-editor.png"))
        return 1;

    // The programs with one program, added as the tree's menu adds it, that
    // rises from 20 to 80 in two minutes; its segments shown.
    action("actionPrograms")->trigger();
    auto *programs = window->findChild<ProfileTree *>();
    if (!programs || !QMetaObject::invokeMethod(programs, "slotAddProfile"))
        return fail("no program screen"), 1;
    ProfileModel *profiles = app->projectModel()->profileModel();
    if (!waitFor([profiles] { return profiles->profileList().size() == 1; }, 5000))
        return fail("no program was added"), 1;
    ProfileModel::Profile *program = profiles->profileList().first();
    ProfileModel::Segment ramp;
    ramp.type = ProfileModel::RampTime;
    ramp.setpoint = 80.0;
    ramp.time = 120.0;
    program->segments.insert(1, ramp);
    program->updateValues();
    QAbstractItemModel *nodes = programs->model();
    const QModelIndex segments = nodes->index(1, 0, nodes->index(0, 0));
    if (!segments.isValid())
        return fail("the program has no segment data"), 1;
    programs->expandAll();
    programs->setCurrentIndex(segments);
    settle(500);
    if (!save(window, "programs.png"))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QString language = QStringLiteral("de");
    QString out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromLocal8Bit(argv[i]);
        if (key == QLatin1String("--language"))
            language = QString::fromLocal8Bit(argv[i + 1]);
        else if (key == QLatin1String("--out"))
            out = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (out.isEmpty() || (language != QLatin1String("de") && language != QLatin1String("en"))) {
        std::fprintf(stderr, "usage: ManualPictures --language de|en --out FOLDER\n");
        return 2;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "ManualPictures: cannot make %s\n", qPrintable(out));
        return 1;
    }
    out = QDir(out).absolutePath();

    QTemporaryDir home;
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (!home.isValid() || !prepareHome(home, language, program)) {
        std::fprintf(stderr, "ManualPictures: no home folder with free ports for the simulated device\n");
        return 1;
    }

    qInstallMessageHandler(keepMessage);
    QCoreApplication::setApplicationName(QLatin1String(kApplication));
    QCoreApplication::setOrganizationName(QLatin1String(kOrganisation));
    QObject *object = createApplication(1, argv);
    if (!object)
        return 1;
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The launcher's branding, the front panel from the edition's sources.
    object->setProperty("oemSimFrontFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.png"));
    object->setProperty("oemSimFrontMaskFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.mask.png"));
    object->setProperty("oemWelcomeLogoFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/logoWelcome.png"));
    object->setProperty("oemInfoLogoFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/logoInfo.png"));
    object->setProperty("oemSplashScreenFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/splash.png"));

    int result = 1;
    QTimer::singleShot(0, [&] {
        result = Pictures(out, home.path()).run();
        auto *mainApp = qobject_cast<MainApp *>(qApp);
        if (MainWindowUI *window = mainApp->mainWindowUI()) {
            window->fileMenu()->setModified(false);
            window->close();
        }
        QMetaObject::invokeMethod(mainApp, "onLastWindowClosed");
        QCoreApplication::processEvents();
        if (result != 0)
            std::fprintf(stderr, "ManualPictures: the tool's messages:\n%s", toolMessages().constData());
        std::fflush(stdout);
        std::fflush(stderr);
        home.remove();
        std::_Exit(result);
    });
    return qobject_cast<QApplication *>(object)->exec();
}
