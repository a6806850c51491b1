/*
 * Follows the application from its splash screen to the welcome screen and checks what start-up
 * leaves behind: the log, the temporary folder, the locale, the window's actions and the
 * front-panel file. The first test has to come first, since it watches the splash and the window
 * appear, and the later ones work with that same started application. Two tests rebuild the shared
 * front-panel file from other pictures, and a scope guard then restores the properties and builds
 * the file again. The last test feeds file names through a property and checks the resulting
 * paths.
 */
#include "apptest.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "qoxsettings.h"
#include "simfrontmodel.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsInTwoSteps();
    void frontPanelFileFromTheEditionPictures();
    void frontPanelFileWithoutTheLedColours();
    void noFrontPanelFileWithoutItsPictures();
    void windowStartsOnTheWelcomeScreen();
    void propertyFilePath_data();
    void propertyFilePath();

private:
    static MainApp *app() { return qobject_cast<MainApp *>(qApp); }
};

namespace {

// Searches the top-level widgets, so the test needs no access to the splash from the application.
// A splash that exists but is hidden counts as none.
QSplashScreen *visibleSplash()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<QSplashScreen *>(top)) {
            if (splash->isVisible())
                return splash;
        }
    }
    return nullptr;
}

// Gives an empty string when the file cannot be opened, so a search for a log line then simply
// fails.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestStartup::startsInTwoSteps()
{
    QVERIFY(app());
    QElapsedTimer clock;
    clock.start();
    // Connected before the event loop runs, so that a model announced at any point from here to
    // the check below is counted.
    QSignalSpy setModel(app(), &MainApp::setModel);

    // What the application shows while its start-up runs.
    qint64 splashAt = -1;
    // Kept in a local variable because the splash may be gone by the time the text is compared.
    // The last text that was not empty wins.
    QString splashMessage;
    bool windowDuringSplash = false;
    QTimer watch;
    // The lambda refers to the locals above. The timer is declared after them and so is destroyed
    // before them, and it fires only while the wait below runs the event loop.
    connect(&watch, &QTimer::timeout, [&]() {
        if (QSplashScreen *splash = visibleSplash()) {
            // Only the first sighting sets the time, and -1 means that no splash has been seen
            // yet.
            if (splashAt < 0)
                splashAt = clock.elapsed();
            if (!splash->message().isEmpty())
                splashMessage = splash->message();
            if (app()->mainWindowUI())
                windowDuringSplash = true;
        }
    });
    watch.start(10);

    QTRY_VERIFY_WITH_TIMEOUT(app()->mainWindowUI() && app()->mainWindowUI()->isVisible(), 15000);
    const qint64 windowAt = clock.elapsed();
    watch.stop();

    QVERIFY2(splashAt >= 0, "no splash was shown");
    QVERIFY(splashAt < 1000);
    // If the window object already existed while the splash was up, the window must still not show
    // until 2000 ms after the splash was first seen.
    QVERIFY(!windowDuringSplash || windowAt - splashAt >= 2000);
    // This lower bound holds in either case. A splash seen at 120 ms and a window at 2040 ms give
    // 1920, which passes here but fails the check above if the window was created during the
    // splash.
    QVERIFY2(windowAt - splashAt >= 1900, qPrintable(QString::number(windowAt - splashAt)));
    QCOMPARE(splashMessage, QStringLiteral("Nimbra Vrx\r\n%1").arg(MainApp::toolVersion()));
    // The window may become visible shortly before the splash closes, so this waits.
    QTRY_VERIFY(!visibleSplash());

    // The steps of init.
    QVERIFY(app()->projectModel());
    // Start-up creates the project model but does not announce it on the bus.
    QCOMPARE(setModel.count(), 0);
    // Qt takes only folders that exist into its plug-in path.
    const QDir plugins(QCoreApplication::applicationDirPath() + QLatin1String("/plugins"));
    // A missing folder passes. An existing one is compared by its canonical path, the form in
    // which Qt keeps its library paths.
    QVERIFY(!plugins.exists()
            || QCoreApplication::libraryPaths().contains(plugins.canonicalPath()));
    // The process id in the name keeps the folder of another running instance from satisfying this
    // check.
    QVERIFY(QFileInfo(QStringLiteral("%1/Quelb-ZEB-%2")
                          .arg(QDir::tempPath())
                          .arg(QCoreApplication::applicationPid()))
                .isDir());
    const QDir logFolder = QFileInfo(QoxSettings().fileName()).absoluteDir();
    // Sorting by time puts the newest file first, so the first entry is the log written most
    // recently.
    const QStringList logs =
        logFolder.entryList({QStringLiteral("ZEB-log.*.txt")}, QDir::Files, QDir::Time);
    QVERIFY(!logs.isEmpty());
    QVERIFY(readAll(logFolder.filePath(logs.first())).contains(QLatin1String("ZEB init")));
    // Lines that the views send over the bus land in the same log.
    app()->slotAppendLogFile(QStringLiteral("probe line from a view"));
    // The file is read afresh right after the call, so the line must already have reached the disk
    // and not wait in a buffer.
    QVERIFY(readAll(logFolder.filePath(logs.first()))
                .contains(QLatin1String("probe line from a view")));

    // No branding pictures given: the built-in ones and the default text.
    QVERIFY(!app()->property("oemWelcomeLogoPixmap").value<QPixmap>().isNull());
    QVERIFY(!app()->property("oemInfoLogoPixmap").value<QPixmap>().isNull());
    QVERIFY(app()->property("oemInfoText").toString().startsWith(QLatin1String("ZEB - ")));

    // Anything but "en", including a setting that was never written, counts as German.
    const bool english =
        QoxSettings().value(QStringLiteral("Settings/Language")).toString() == QLatin1String("en");
    QCOMPARE(QLocale().language(), english ? QLocale::English : QLocale::German);
    // Numbers are written without a thousands separator, as in 1234 and not 1,234 or 1.234.
    QVERIFY(QLocale().numberOptions() & QLocale::OmitGroupSeparator);
}

void TestStartup::frontPanelFileFromTheEditionPictures()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                         + QLatin1String("/SimFrontend.smf");
    QVERIFY(QFileInfo::exists(path));
    SimFrontModel front;
    QVERIFY(front.load(path));
    struct Expected
    {
        const char *name;
        int type;
        int key;
        const char *modifier;
    };
    // A key of 0 or a null modifier means that the value is not compared. Only the four keys have
    // type 1.
    const Expected expected[] = {
        {"Display", 0, 0, nullptr},
        {"KeyLeft", 1, Qt::Key_Left, nullptr},
        {"KeyUp", 1, Qt::Key_Up, nullptr},
        {"KeyDown", 1, Qt::Key_Down, nullptr},
        {"KeyRight", 1, Qt::Key_Right, nullptr},
        {"LedRed", 0, 0, "1.5,0.0,0.0"},
        {"LedGreen", 0, 0, "0.0,1.5,0.0"},
    };
    // Together with the seven names looked up below, this rules out additional regions.
    QCOMPARE(front.regionCount(), 7);
    for (const Expected &e : expected) {
        const int row = front.regionIndex(QLatin1String(e.name));
        QVERIFY2(row >= 0, e.name);
        QCOMPARE(front.regionType(row), e.type);
        if (e.key)
            QCOMPARE(front.regionKey(row), e.key);
        if (e.modifier)
            QCOMPARE(front.regionModifier(row), QLatin1String(e.modifier));
    }
}

namespace {

QString frontPanelFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QLatin1String("/SimFrontend.smf");
}

// Builds the front-panel file from the given pictures, then again from the
// edition's, so that the later tests find the tool's own file.
class FrontPictures
{
public:
    // The old values are saved in the initialisers, before the body overwrites the properties.
    // Nothing is built here, so the test calls buildFrontend itself.
    FrontPictures(MainApp *app, const QString &front, const QString &mask)
        : m_app(app)
        , m_front(app->property("oemSimFrontFile"))
        , m_mask(app->property("oemSimFrontMaskFile"))
    {
        app->setProperty("oemSimFrontFile", front);
        app->setProperty("oemSimFrontMaskFile", mask);
    }
    // Puts the properties back before building, since the build takes its pictures from them. As a
    // destructor it also runs when a failed check leaves the test early.
    ~FrontPictures()
    {
        m_app->setProperty("oemSimFrontFile", m_front);
        m_app->setProperty("oemSimFrontMaskFile", m_mask);
        m_app->buildFrontend();
    }

private:
    MainApp *m_app;
    QVariant m_front;
    QVariant m_mask;
};

} // namespace

void TestStartup::frontPanelFileWithoutTheLedColours()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage front(40, 40, QImage::Format_ARGB32);
    front.fill(Qt::gray);
    QImage mask(40, 40, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    // Display and the four keys, no LEDs.
    const int reds[] = {64, 80, 96, 112, 128};
    // Draws five opaque 4 by 4 patches, each with its own red value, on a transparent mask. They
    // start at x = 0, 8, 16, 24 and 32, so a gap of four columns separates them and the last one
    // ends at 35, inside the 40 pixels.
    for (int i = 0; i < 5; ++i) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                mask.setPixelColor(i * 8 + x, 10 + y, QColor(reds[i], 0, 0, 255));
        }
    }
    const QString frontPath = dir.filePath(QStringLiteral("front.png"));
    const QString maskPath = dir.filePath(QStringLiteral("mask.png"));
    QVERIFY(front.save(frontPath));
    QVERIFY(mask.save(maskPath));

    // Declared after the temporary folder and so destroyed before it: the properties no longer
    // name these pictures when the folder is deleted.
    FrontPictures pictures(app(), frontPath, maskPath);
    app()->buildFrontend();
    SimFrontModel model;
    QVERIFY(model.load(frontPanelFile()));
    // Colours absent from the mask produce no region at all, and looking up such a name gives -1.
    QCOMPARE(model.regionCount(), 5);
    for (const char *name : {"Display", "KeyLeft", "KeyUp", "KeyDown", "KeyRight"})
        QVERIFY2(model.regionIndex(QLatin1String(name)) >= 0, name);
    QCOMPARE(model.regionIndex(QStringLiteral("LedRed")), -1);
    QCOMPARE(model.regionIndex(QStringLiteral("LedGreen")), -1);
    QCOMPARE(model.regionKey(model.regionIndex(QStringLiteral("KeyDown"))), int(Qt::Key_Down));
}

void TestStartup::noFrontPanelFileWithoutItsPictures()
{
    const QString front = QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.png");
    const QString mask = QStringLiteral(ZEB_SOURCE_DIR "/launcher/resources/Frnt.mask.png");
    struct Case
    {
        const char *what;
        QString front;
        QString mask;
    };
    // Two cases leave one name empty, one names a file that does not exist, and one names a file
    // that exists but is source text.
    const Case cases[] = {
        {"no mask named", front, QString()},
        {"no picture named", QString(), mask},
        {"mask missing", front, QStringLiteral("/nonexistent/Frnt.mask.png")},
        {"picture not an image", QStringLiteral(ZEB_SOURCE_DIR "/launcher/main.cpp"), mask},
    };
    {
        // The empty names are only placeholders that each case overwrites. What counts is the
        // saved state: the guard ends with the inner block, so the file is rebuilt before the last
        // check looks for it.
        FrontPictures pictures(app(), QString(), QString());
        for (const Case &c : cases) {
            // Removed before each build, so that a file left from earlier cannot be mistaken for a
            // new one.
            QFile::remove(frontPanelFile());
            app()->setProperty("oemSimFrontFile", c.front);
            app()->setProperty("oemSimFrontMaskFile", c.mask);
            app()->buildFrontend();
            QVERIFY2(!QFileInfo::exists(frontPanelFile()), c.what);
        }
    }
    QVERIFY(QFileInfo::exists(frontPanelFile()));
}

void TestStartup::windowStartsOnTheWelcomeScreen()
{
    MainWindowUI *window = app()->mainWindowUI();
    QTRY_VERIFY(window->isStarted());
    auto action = [window](const char *name) {
        return window->findChild<QAction *>(QLatin1String(name));
    };
    // Waits once more, because the switch to this screen may come after the window reports that it
    // is started.
    QTRY_VERIFY(action("actionProjects")->isChecked());
    for (const char *name : {"actionGraphics", "actionSave", "actionSaveAs", "actionDebug",
                             "actionCut", "actionOnline", "actionSimulation"})
        QVERIFY2(!action(name)->isEnabled(), name);
    for (const char *name : {"actionNew", "actionOpen", "actionProjects"})
        QVERIFY2(action(name)->isEnabled(), name);
    const bool english =
        QoxSettings().value(QStringLiteral("Settings/Language")).toString() == QLatin1String("en");
    // The two language actions must mirror the stored setting, with exactly one of them checked.
    QCOMPARE(action("actionEnglish")->isChecked(), english);
    QCOMPARE(action("actionGerman")->isChecked(), !english);
    QCOMPARE(window->windowTitle(), QStringLiteral("Nimbra Vrx"));
    // The reset of the last run dropped the saved layouts and itself.
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("WindowSettings"));
    QVERIFY(!settings.contains(QStringLiteral("Reset")));
    QVERIFY(!settings.contains(QStringLiteral("MainWindowUI.WindowGeometry")));
    settings.endGroup();
    // No manual names set: the default names, which are not beside the
    // program even where the edition's manuals are built there.
    if (!qEnvironmentVariableIsSet("ZEB_APPHOST_MANUAL_NAMES"))
        QVERIFY(!action("actionManual")->isEnabled());
}

void TestStartup::propertyFilePath_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString dir = QCoreApplication::applicationDirPath();
    QTest::newRow("bare name") << "splash.png" << dir + QLatin1String("/splash.png");
    QTest::newRow("resource") << ":/hmi-zulvak/splash.png" << ":/hmi-zulvak/splash.png";
    QTest::newRow("absolute") << "/opt/art/splash.png" << "/opt/art/splash.png";
    QTest::newRow("relative folder") << "art/splash.png" << "art/splash.png";
    QTest::newRow("backslash") << "art\\splash.png" << "art\\splash.png";
    QTest::newRow("empty") << "" << "";
}

void TestStartup::propertyFilePath()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Each row overwrites the same property, so no value carries over from one row to the next.
    app()->setProperty("testFileProperty", value);
    QCOMPARE(app()->propertyFilePath("testFileProperty"), expected);
}

APP_TEST_CLASS(TestStartup)
#include "tst_startup.moc"
