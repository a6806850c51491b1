// The edition's program: names the application, loads the application
// library from the program's own folder, hands it the branding and runs the
// event loop of the whole tool.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QVariant>

#include <memory>

namespace {

const char *const applicationName = "Nimbra Vrx";
const char *const organisationName = "Pimrode Zulvak electronics GmbH";
const char *const libraryFileName = "libZEBmain.so";

typedef QObject *(*CreateApplication)(int argc, char **argv);

// The branding, in the order in which the application expects it set.
const struct
{
    const char *name;
    QVariant value;
} branding[] = {
    {"oemSplashScreenFile", QStringLiteral(":/hmi-zulvak/splash.png")},
    {"oemSplashScreenText", QStringLiteral("{APPNAME} | Version {VERSION}")},
    {"oemSplashScreenTextAlignment", int(Qt::AlignHCenter | Qt::AlignBottom)},
    {"oemSplashScreenTextColor", QStringLiteral("#000000")},
    {"oemWelcomeLogoFile", QStringLiteral(":/hmi-zulvak/logoWelcome.png")},
    {"oemInfoLogoFile", QStringLiteral(":/hmi-zulvak/logoInfo.png")},
    {"oemInfoText", QStringLiteral("<b>Nimbra Vrx</b><br>Pimrode Zulvak electronics GmbH")},
    {"oemSimFrontFile", QStringLiteral(":/hmi-zulvak/Frnt.png")},
    {"oemSimFrontMaskFile", QStringLiteral(":/hmi-zulvak/Frnt.mask.png")},
    {"oemHelpManualFile", QStringLiteral("Bedienungsanleitung.pdf")},
    {"oemHelpManualFileEnglish", QStringLiteral("OperatingInstructions.pdf")},
};

int fail(int &argc, char **argv, const QString &text)
{
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text, QMessageBox::Ok);
    return 1;
}

// The folder of the running program file itself: the command line may name
// the program through a relative path, a link or not at all.
QString programFolder()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QLatin1String(applicationName));
    QCoreApplication::setOrganizationName(QLatin1String(organisationName));

    const QString path =
        QDir::cleanPath(programFolder() + QLatin1Char('/') + QLatin1String(libraryFileName));
    if (!QFileInfo::exists(path))
        return fail(argc, argv, QStringLiteral("Cannot find %1").arg(QLatin1String(libraryFileName)));

    // Never unloaded: the application lives in it until the process ends.
    QLibrary library(path);
    if (!library.load())
        return fail(argc, argv, QStringLiteral("Cannot load %1\n%2")
                                    .arg(QLatin1String(libraryFileName), library.errorString()));

    auto create = reinterpret_cast<CreateApplication>(library.resolve("createApplication"));
    if (!create)
        return fail(argc, argv, QStringLiteral("Cannot resolve createApplication"));

    std::unique_ptr<QObject> app(create(argc, argv));
    if (!app)
        return fail(argc, argv, QStringLiteral("Cannot create main application object"));

    // All set before the loop runs: the application reads them 100 ms in.
    for (const auto &property : branding)
        app->setProperty(property.name, property.value);

    return QCoreApplication::exec();
}
