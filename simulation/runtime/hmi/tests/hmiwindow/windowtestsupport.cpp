/*
 * Gives window tests their own settings location, a window whose cycles do not run by themselves,
 * a reading of a picture file by PIL instead of Qt, and a folder for pictures. The settings path
 * has to be redirected before the settings objects it should affect are created.
 */
#include "windowtestsupport.h"

#include "hmimainwindow2.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace WindowTest {

namespace {
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void setUp()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZebWindowTest"));
    QCoreApplication::setApplicationName(QStringLiteral("Display"));
    // Reaches only INI user-scope QSettings objects created afterwards. The temporary folder
    // behind it lasts until the program exits.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
}

HmiLib2::HmiMainWindow2 *quietWindow(QWidget *parent)
{
    auto *window = new HmiLib2::HmiMainWindow2(parent);
    // A window without a child timer of this name is returned as it is.
    if (auto *timer = window->findChild<QTimer *>(QStringLiteral("HmiCycleTimer")))
        timer->stop();
    return window;
}

QString pilProbe(const QString &file, int x, int y)
{
    const QString script = QStringLiteral(
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "p = im.convert('RGB').getpixel((int(sys.argv[2]), int(sys.argv[3])))\n"
        "print(im.format, im.size[0], im.size[1], '%d,%d,%d' % p)\n");
    return runPeer(ZebTest::systemPython(), {QStringLiteral("-c"), script, file, QString::number(x), QString::number(y)});
}

QString outputDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("hmiwindow-pictures"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace WindowTest
