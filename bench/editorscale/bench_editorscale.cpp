// The diagram editor and the download with one large page, in the running
// tool under Xvfb, as a new user meets them: a generated project of N blocks
// on the root page (a chain of blocks without parameters, each one's float
// output feeding the next one's float input: blocks with parameters each take
// a row of the device's menu, which holds at most 32,767) and a small
// structure page beside them
// is opened through the file menu, the page tree switches to the small page
// and back into the large one, a rubber band selects everything and Delete
// removes it, "Löschen rückgängig machen" brings it back, and "Daten zum
// Gerät" sends the saved project to "Simulation". Each step is timed until
// the window is drawn again and the event loop is free.
//
// The parent runs a child per size and run (1,000, 10,000 and 50,000 blocks,
// or the sizes given as arguments; three runs, or --runs N, the sizes taking
// turns within each run), each with a home folder of its own and the simulated device on free ports, and prints each
// step's median beside the aims: 10,000 blocks open and switch in under 1 s,
// 50,000 in under 5 s; delete all of 50,000 in under 1 s; 10,000 blocks
// download in under 3 s; from 10,000 to 50,000 blocks each step grows at most
// 6 times (the download's size-dependent part at most 5.5 times). The
// download's size-dependent part is its time less that of an empty project,
// sent first in the same child.

#include "description.h"
#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphmodelblock.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "graphview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "zebtest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QPainterPath>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char kChildArgument[] = "--child";
const char kSettingsSubfolder[] = "/Pimrode Zulvak electronics GmbH/Nimbra Vrx";

// Steps in the order of the table, with their aims: the seconds at 10,000
// and at 50,000 blocks (0: none) and the largest 10k -> 50k ratio.
struct Step
{
    const char *key;
    const char *title;
    double aim10k;
    double aim50k;
    double ratio;
};
const Step kSteps[] = {
    {"open", "Open", 1, 5, 6},
    {"switch", "Switch into the page", 1, 5, 6},
    {"delete", "Delete all", 0, 1, 6},
    {"undo", "Undo that delete", 0, 0, 6},
    {"download", "\"Daten zum Gerät\" to \"Simulation\"", 3, 0, 0},
    {"download-size", "  its size-dependent part", 0, 0, 5.5},
};

// ---------------------------------------------------------------- child ---

class Child
{
public:
    explicit Child(int blocks)
        : count(blocks)
    {
    }
    int run();

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    GraphView *view() const { return window->findChild<GraphView *>(QStringLiteral("graphicsView")); }
    GraphScene *scene() const { return view()->scene(); }
    // Drawn and free: the pending events handled, the window painted, and
    // the events that painting posted handled as well.
    void settle() const;
    double timed(const std::function<void()> &work) const;
    bool fail(const char *what) const;
    void report(const char *key, double seconds) const;
    void chooseSimulation();
    bool writeProject(const QString &path, int blocks);
    bool openProject(const QString &path);
    bool selectPage(const QString &text);
    int blockItems() const;
    double download();

    int count;
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    DialogAnswerer *answerer = nullptr;
};

void Child::settle() const
{
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
}

double Child::timed(const std::function<void()> &work) const
{
    QElapsedTimer clock;
    clock.start();
    work();
    settle();
    return clock.nsecsElapsed() / 1e9;
}

bool Child::fail(const char *what) const
{
    std::printf("FAIL %s\n", what);
    std::fflush(stdout);
    return false;
}

void Child::report(const char *key, double seconds) const
{
    std::printf("RESULT %s %.4f\n", key, seconds);
    std::fflush(stdout);
}

// The communication dialog's first entry: the simulation in this tool.
void Child::chooseSimulation()
{
    answerer->queueDialog([](QDialog *dialog) {
        auto combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
        for (int row = 0; combo && row < combo->count(); ++row)
            if (combo->itemData(row).toMap().value(QStringLiteral("index")).toInt() == 0)
                combo->setCurrentIndex(row);
        return int(QDialog::Accepted);
    });
}

// The first catalogue type with a float input and output and no parameter.
int chainType(ProjectModel &model)
{
    const Description *description = model.description();
    for (int type : description->types()) {
        if (description->identList(type, QStringLiteral("input"), QStringLiteral("float")).isEmpty()
            || description->identList(type, QStringLiteral("output"), QStringLiteral("float")).isEmpty())
            continue;
        GraphModelBlock probe;
        model.graphModel()->initParameter(probe.parameter, type);
        bool parameters = false;
        for (const DescriptionEntry &entry : probe.parameter.valueList)
            parameters = parameters || (entry.targetIndex >= 0 && entry.dataType != QLatin1String("header"));
        if (!parameters)
            return type;
    }
    return -1;
}

// N blocks in rows of 40 on the root page, each feeding the next, and a
// structure block with a block of its own: the page the switch leaves to.
bool Child::writeProject(const QString &path, int blocks)
{
    action("actionNew")->trigger();
    ProjectModel *model = app->projectModel();
    if (!model || !model->isValid())
        return fail("no new project");
    const int type = chainType(*model);
    if (type < 0)
        return fail("no block type with a float input and output and no parameter");
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *previous = nullptr;
    for (int i = 0; i < blocks; ++i) {
        GraphModelBlock *block =
            addTestBlock(*model, root, type, QStringLiteral("L%1").arg(i), 100 + (i % 40) * 150, 100 + (i / 40) * 120);
        if (previous)
            addTestLine(previous, 4, 0, block, 3, 0);
        previous = block;
    }
    GraphModelBlock *structure = addTestBlock(*model, root, 10000, QStringLiteral("Klein"), 0, 0);
    addTestBlock(*model, structure, type, QStringLiteral("K1"), 100, 100);
    if (model->write(path) != 0)
        return fail("the generated project was not written");
    // An empty project again: the open below replaces a small one, as a
    // user's first open does.
    window->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    settle();
    return true;
}

bool Child::openProject(const QString &path)
{
    answerer->queueFile(path);
    action("actionOpen")->trigger();
    return app->projectModel()->fileName() == path;
}

// Selects the page of the tree item with the text, as a click does.
bool Child::selectPage(const QString &text)
{
    GraphStructure *tree = window->findChild<GraphStructure *>();
    QStandardItemModel *items = tree ? tree->structureModel() : nullptr;
    if (!items)
        return false;
    const QModelIndexList found =
        items->match(items->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree->setCurrentIndex(found.first());
    return true;
}

int Child::blockItems() const
{
    int blocks = 0;
    for (QGraphicsItem *item : scene()->items())
        blocks += dynamic_cast<GraphBlock *>(item) ? 1 : 0;
    return blocks;
}

// "Daten zum Gerät" to the simulation; the transfer dialog is closed as
// soon as its OK button comes up. Negative when the transfer failed.
double Child::download()
{
    QString messages;
    chooseSimulation();
    answerer->queueDialog([&messages](QDialog *dialog) {
        auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPointer<QPushButton> ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        // An event loop that sleeps while nothing happens: a loop of
        // processEvents would take a core from the transfer's threads.
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (!ok || ok->isEnabled() || waited.elapsed() > 600000)
                loop.quit();
        });
        look.start(5);
        if (ok && !ok->isEnabled())
            loop.exec();
        if (auto log = dialog->findChild<QTextEdit *>(QStringLiteral("editMessages")))
            messages = log->toPlainText();
        else if (auto box = qobject_cast<QMessageBox *>(dialog))
            messages = box->windowTitle() + QStringLiteral(": ") + box->text();
        else
            messages = QStringLiteral("%1 \"%2\"").arg(QLatin1String(dialog->metaObject()->className()), dialog->windowTitle());
        return int(QDialog::Accepted);
    });
    const double seconds = timed([&] { action("actionDataToDevice")->trigger(); });
    if (!messages.trimmed().endsWith(QStringLiteral("Erfolgreich abgeschlossen."))) {
        std::printf("transfer report: %s\n", qPrintable(messages));
        if (!answerer->boxes().isEmpty())
            std::printf("boxes: %s\n", qPrintable(answerer->boxes().join(QLatin1Char('\n'))));
        return -1;
    }
    return seconds;
}

int Child::run()
{
    app = qobject_cast<MainApp *>(qApp);
    QElapsedTimer waited;
    waited.start();
    while (!(app->mainWindowUI() && app->mainWindowUI()->isStarted()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window = app->mainWindowUI();
    if (!window || !window->isStarted())
        return fail("the tool did not start"), 1;
    answerer = new DialogAnswerer;
    window->show();
    action("actionGraphics")->trigger();
    settle();

    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("leer.qtf"));
    const QString large = folder.filePath(QStringLiteral("gross.qtf"));

    // The download of a project without blocks: the fixed part of the
    // transfer (connection, login, pauses, the device's restart).
    if (!writeProject(empty, 0) || !openProject(empty))
        return fail("the empty project did not open"), 1;
    const double fixed = download();
    if (fixed < 0)
        return fail("the empty project's download"), 1;

    if (!writeProject(large, count))
        return 1;
    std::printf("project file: %lld bytes\n", QFileInfo(large).size());
    const int lines = count > 0 ? count - 1 : 0;

    bool opened = false;
    report("open", timed([&] { opened = openProject(large); }));
    if (!opened || blockItems() != count + 1 || scene()->items().size() != count + 1 + lines)
        return fail("the opened page does not show every block and line"), 1;

    if (!selectPage(QStringLiteral("Klein")))
        return fail("no small page in the page tree"), 1;
    settle();
    if (blockItems() != 1)
        return fail("the small page is not shown"), 1;
    bool switched = false;
    report("switch", timed([&] { switched = selectPage(app->projectModel()->rootBlock()->text); }));
    if (!switched || blockItems() != count + 1)
        return fail("the switch back did not show the large page"), 1;

    // A rubber band round everything, then Delete.
    const double selecting = timed([&] {
        QPainterPath everything;
        everything.addRect(scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10));
        scene()->setSelectionArea(everything);
    });
    if (scene()->selectedItems().size() != count + 1 + lines)
        return fail("the rubber band did not select everything"), 1;
    std::printf("select all by rubber band: %.3f s\n", selecting);
    report("delete", timed([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &press);
    }));
    if (!scene()->items().isEmpty() || !app->projectModel()->rootBlock()->children.isEmpty())
        return fail("delete left blocks behind"), 1;

    if (!action("actionUndoDelete")->isEnabled())
        return fail("undo is not offered"), 1;
    report("undo", timed([&] { action("actionUndoDelete")->trigger(); }));
    // The page tree comes back on the root page after the rebuild.
    if (app->projectModel()->rootBlock()->children.size() != count + 1
        || app->projectModel()->rootBlock()->pageLines.size() != lines || blockItems() != count + 1)
        return fail("undo did not bring every block and line back"), 1;

    // Saved first, as the download would ask for it.
    std::printf("save: %.3f s\n", timed([&] { action("actionSave")->trigger(); }));
    if (window->fileMenu()->isModified())
        return fail("the project was not saved"), 1;
    const double sending = download();
    if (sending < 0)
        return fail("the download"), 1;
    report("download", sending);
    report("download-size", sending - fixed);
    std::printf("empty project's download: %.3f s\n", fixed);
    if (!answerer->boxes().isEmpty())
        std::printf("boxes: %s\n", qPrintable(answerer->boxes().join(QLatin1Char('\n'))));

    window->fileMenu()->setModified(false);
    return 0;
}

int childMain(int argc, char **argv, int blocks)
{
    QCoreApplication::setApplicationName(QStringLiteral("Nimbra Vrx"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pimrode Zulvak electronics GmbH"));
    QObject *object = createApplication(1, argv);
    Q_UNUSED(argc);
    if (!object)
        return 2;
    object->setProperty("oemSimFrontFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.png"));
    object->setProperty("oemSimFrontMaskFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.mask.png"));
    int result = 1;
    QTimer::singleShot(0, [&] {
        result = Child(blocks).run();
        auto mainApp = qobject_cast<MainApp *>(qApp);
        if (MainWindowUI *window = mainApp->mainWindowUI()) {
            window->fileMenu()->setModified(false);
            window->close();
        }
        QMetaObject::invokeMethod(mainApp, "onLastWindowClosed");
        QCoreApplication::processEvents();
        std::fflush(stdout);
        std::_Exit(result);
    });
    return qobject_cast<QApplication *>(object)->exec();
}

// --------------------------------------------------------------- parent ---

// One child under its own Xvfb with a home of its own; its RESULT lines.
QMap<QString, double> runChild(int blocks)
{
    QMap<QString, double> results;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString settingsFolder = config + QLatin1String(kSettingsSubfolder);
    QDir().mkpath(settingsFolder);
    const int base = ZebTest::freePortBase(QStringLiteral("127.0.0.1"));
    {
        QFile settings(settingsFolder + QLatin1String("/bench_editorscale.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return results;
        settings.write("[Settings]\nLanguage=de\n");
        settings.write("[Simulation]\nListenAddress=127.0.0.1\nPortOffset=" + QByteArray::number(base - 502) + "\n");
    }
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home.filePath(QStringLiteral("tmp")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-nolisten tcp -screen 0 1280x1024x24"),
                 QCoreApplication::applicationFilePath(), QLatin1String(kChildArgument), QString::number(blocks)});
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "xvfb-run did not start\n");
        return results;
    }
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (child.state() != QProcess::NotRunning && waited.elapsed() < 1800000) {
        child.waitForReadyRead(1000);
        output += child.readAll();
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
    }
    output += child.readAll();
    bool failed = child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "RESULT")
            results.insert(QString::fromLatin1(words.at(1)), words.at(2).toDouble());
        else if (line.startsWith("FAIL") || line.startsWith("select") || line.startsWith("save")
                 || line.startsWith("empty") || line.startsWith("project") || line.startsWith("boxes") || line.startsWith("transfer"))
            std::printf("  %6d blocks: %s\n", blocks, line.constData());
    }
    if (failed) {
        std::printf("%s\n", output.constData());
        results.clear();
    }
    return results;
}

// Each step's median over the runs.
QMap<QString, double> medians(const QList<QMap<QString, double>> &runs)
{
    QMap<QString, double> result;
    for (const Step &step : kSteps) {
        QVector<double> values;
        for (const auto &run : runs)
            values.append(run.value(QLatin1String(step.key)));
        std::sort(values.begin(), values.end());
        result.insert(QLatin1String(step.key), values.isEmpty() ? 0 : values.at(values.size() / 2));
    }
    return result;
}

int parentMain(const QList<int> &sizes, int runs)
{
    // The sizes take turns within each run: a machine whose speed drifts
    // while the runs go on weighs on every size alike, not on the last one.
    QVector<QList<QMap<QString, double>>> results(sizes.size());
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < sizes.size(); ++i) {
            const int size = sizes.at(i);
            std::printf("running %d blocks (%d of %d) ...\n", size, run + 1, runs);
            std::fflush(stdout);
            results[i].append(runChild(size));
            if (results[i].last().isEmpty()) {
                std::fprintf(stderr, "the run of %d blocks failed\n", size);
                return 1;
            }
        }
    }
    QList<QMap<QString, double>> columns;
    for (const auto &sizeResults : qAsConst(results))
        columns.append(medians(sizeResults));
    std::printf("\nmedian of %d run%s:", runs, runs == 1 ? "" : "s");
    const int at10k = sizes.indexOf(10000);
    const int at50k = sizes.indexOf(50000);
    std::printf("\n%-40s", "Operation (s)");
    for (int size : sizes)
        std::printf(" %9d", size);
    std::printf(" %9s   %s\n", "10k->50k", "aim");
    for (const Step &step : kSteps) {
        std::printf("%-40s", step.title);
        for (const auto &column : columns)
            std::printf(" %9.3f", column.value(QLatin1String(step.key)));
        if (at10k >= 0 && at50k >= 0 && columns.at(at10k).value(QLatin1String(step.key)) > 0)
            std::printf(" %8.1fx", columns.at(at50k).value(QLatin1String(step.key))
                                       / columns.at(at10k).value(QLatin1String(step.key)));
        else
            std::printf(" %9s", "-");
        QStringList aims;
        if (step.aim10k > 0)
            aims << QStringLiteral("10k < %1 s").arg(step.aim10k);
        if (step.aim50k > 0)
            aims << QStringLiteral("50k < %1 s").arg(step.aim50k);
        if (step.ratio > 0)
            aims << QStringLiteral("ratio <= %1").arg(step.ratio);
        std::printf("   %s\n", qPrintable(aims.join(QStringLiteral(", "))));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChildArgument) == 0)
        return childMain(argc, argv, std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.append(std::atoi(argv[i]));
    }
    if (sizes.isEmpty())
        sizes = {1000, 10000, 50000};
    return parentMain(sizes, runs);
}
