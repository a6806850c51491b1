// Runs the application-hosted tests inside the tool's own application object.
// Arguments: the test class names to run (all when none), then "--" and
// QtTest's options.

#include "apptest.h"
#include "mainapp.h"
#include "mainwindowui.h"

#include <QCoreApplication>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<std::string, AppTest::Factory> &registry()
{
    static std::map<std::string, AppTest::Factory> classes;
    return classes;
}

} // namespace

int AppTest::registerClass(const char *name, Factory factory)
{
    registry()[name] = factory;
    return int(registry().size());
}

QString AppTest::homeFolder()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList classes;
    QStringList testArgs{QString::fromLocal8Bit(argv[0])};
    bool options = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--"))
            options = true;
        else if (options)
            testArgs.append(arg);
        else
            classes.append(arg);
    }

    // The same identity as the launcher gives the tool; no project file.
    QCoreApplication::setApplicationName(QStringLiteral("Nimbra Vrx"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pimrode Zulvak electronics GmbH"));
    QObject *app = createApplication(1, argv);
    if (!app)
        return 2;
    // The edition's front panel, so that start-up builds the front-panel
    // file; the other pictures stay unset and the built-in ones stand in.
    app->setProperty("oemSimFrontFile", QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.png"));
    app->setProperty("oemSimFrontMaskFile",
                     QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.mask.png"));
    // An edition's road runs as that edition's users see the tool.
    if (qEnvironmentVariableIsSet("ZEB_APPHOST_EDITION"))
        app->setProperty("oemToolIdent", QString::fromLocal8Bit(qgetenv("ZEB_APPHOST_EDITION")));
    // The launcher's manual names, where a test asks for them: files beside
    // the program.
    if (qEnvironmentVariableIsSet("ZEB_APPHOST_MANUAL_NAMES")) {
        app->setProperty("oemHelpManualFile", QStringLiteral("Bedienungsanleitung.pdf"));
        app->setProperty("oemHelpManualFileEnglish", QStringLiteral("OperatingInstructions.pdf"));
    }

    int failed = 0;
    // TestStartup sees the start-up, so it always runs first.
    QStringList order;
    for (const auto &entry : registry())
        order.append(QString::fromStdString(entry.first));
    order.removeAll(QStringLiteral("TestStartup"));
    order.prepend(QStringLiteral("TestStartup"));
    for (const QString &name : qAsConst(order)) {
        if (name != QLatin1String("TestStartup") && !classes.isEmpty() && !classes.contains(name))
            continue;
        QObject *test = registry()[name.toStdString()]();
        failed += QTest::qExec(test, testArgs) ? 1 : 0;
        delete test;
    }
    std::printf("%d test classes failed\n", failed);
    std::fflush(stdout);
    // The tool's own way out: closing its window cleans the temporary folder.
    auto *mainApp = qobject_cast<MainApp *>(app);
    if (MainWindowUI *window = mainApp->mainWindowUI()) {
        window->fileMenu()->setModified(false);
        window->close();
        // Outside its event loop Qt does not announce the last window.
        QMetaObject::invokeMethod(mainApp, "onLastWindowClosed");
        QCoreApplication::processEvents();
    }
    std::_Exit(failed ? 1 : 0);
}
