#include "displayroad.h"

#include "apptest.h"
#include "goldenpicture.h"
#include "zebtest.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>

namespace DisplayRoad {

namespace {

// Frames of the key and touch simulation on register 403.
const char *const KeyFrame = "6401";
const char *const TouchFrame = "6402";
const char *const ScreenshotFrame = "6400";
// The display reads its keys once per cycle: a press held for two cycles
// is a short one (a long one starts at ten).
const int KeyHoldCycles = 2;

// The display's window: the tool runs its simulated device in this
// process.
QObject *displayWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("HmiLib2::HmiMainWindow2"))
            return widget;
    }
    return nullptr;
}

// Key mask words, each held for KeyHoldCycles of the display's cycles.
bool holdKeys(const QString &address, int port, const QList<int> &masks)
{
    QObject *window = displayWindow();
    if (!window) {
        qWarning("no display window in the tool");
        return false;
    }
    for (int mask : masks) {
        QSignalSpy cycles(window, SIGNAL(keyCycle()));
        if (!write(address, port, {KeyFrame, "1", QString::number(mask)})
            || !QTest::qWaitFor([&cycles] { return cycles.count() >= KeyHoldCycles; }, 5000))
            return false;
    }
    return true;
}

} // namespace

bool write(const QString &address, int port, const QStringList &words)
{
    int code = -1;
    const QString out = ZebTest::peerOutput(
        QStringLiteral("mbpoll"),
        QStringList{"-m", "tcp", "-p", QString::number(port), "-0", "-r", "403", "-1", address} + words, &code);
    if (code != 0)
        qWarning().noquote() << "mbpoll:" << out;
    return code == 0;
}

QString screenshot(const QString &address, int port)
{
    // The display writes it beside its engineering, somewhere below the
    // user's home: the newest one after the request is the answer.
    const QDateTime asked = QDateTime::currentDateTime().addSecs(-1);
    if (!write(address, port, {ScreenshotFrame, "0"})) {
        // The display's server is back a moment after the device restarted.
        QTest::qWait(200);
        return QString();
    }
    QString found;
    const bool seen = QTest::qWaitFor(
        [&] {
            QDirIterator it(AppTest::homeFolder(), {QStringLiteral("screenshot.png")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (it.fileInfo().lastModified() >= asked && it.fileInfo().size() > 0)
                    found = it.filePath();
            }
            return !found.isEmpty();
        },
        10000);
    if (!seen)
        return QString();
    // Taken once written whole, then moved aside for the next one.
    QTest::qWait(300);
    const QString kept =
        QFileInfo(found).absolutePath() + QStringLiteral("/seen-%1.png").arg(QDateTime::currentMSecsSinceEpoch());
    return QFile::rename(found, kept) ? kept : QString();
}

QString screenshotShowing(const QString &address, int port, const std::function<bool(const QString &)> &shows,
                          int timeoutMs)
{
    QString shot;
    QElapsedTimer waited;
    waited.start();
    do {
        shot = screenshot(address, port);
    } while (!(!shot.isEmpty() && shows(shot)) && waited.elapsed() < timeoutMs);
    return shot;
}

bool showsGolden(const QString &address, int port, const QString &golden, QString *message, int timeoutMs)
{
    QTemporaryDir out;
    out.setAutoRemove(false);
    const QString shot = screenshotShowing(address, port, [&](const QString &picture) {
        return ZebTest::matchesGolden(QImage(picture), golden, out.path(), message);
    }, timeoutMs);
    if (shot.isEmpty()) {
        *message = QStringLiteral("no screenshot of the display");
        return false;
    }
    if (!ZebTest::matchesGolden(QImage(shot), golden, out.path(), message))
        return false;
    out.setAutoRemove(true);
    return true;
}

bool tapKey(const QString &address, int port, int mask)
{
    return holdKeys(address, port, {mask, 0});
}

bool touch(const QString &address, int port, int x, int y, bool down)
{
    return write(address, port,
                 {TouchFrame, "3", QString::number(x), QString::number(y), QString::number(down ? 1 : 0)});
}

} // namespace DisplayRoad
