#include "screeninterface.h"
#include "screenmenu.h"
#include "screenonline.h"
#include "screenparameter.h"
#include "qoxsettings.h"
#include "zebtest.h"

#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

// Each screen keeps the main window's arrangement under a key of its own.
class TestScreenAdapter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void hideOfAnInactiveScreenSavesNothing();
    void secondShowRestoresNothing();
    void eachScreenKeepsItsOwnArrangement();
    void screensWithoutPage();

private:
    QTemporaryDir settingsFolder;
    QMainWindow *window = nullptr;
    QToolBar *bar = nullptr;
};

void TestScreenAdapter::initTestCase()
{
    QVERIFY(settingsFolder.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
}

void TestScreenAdapter::init()
{
    QoxSettings().clear();
    window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindowUI"));
    bar = window->addToolBar(QStringLiteral("bar"));
    bar->setObjectName(QStringLiteral("mainToolBar"));
}

void TestScreenAdapter::cleanup()
{
    delete window;
    window = nullptr;
}

void TestScreenAdapter::hideOfAnInactiveScreenSavesNothing()
{
    ScreenMenu menu;
    menu.create(window, nullptr);
    QVERIFY(!menu.isActive());
    bar->setHidden(true);
    menu.hide();
    bar->setHidden(false);
    // Nothing was stored for the screen, so showing it changes nothing.
    menu.show();
    QVERIFY(menu.isActive());
    QVERIFY(!bar->isHidden());
}

void TestScreenAdapter::secondShowRestoresNothing()
{
    ScreenMenu menu;
    menu.create(window, nullptr);
    menu.show();
    bar->setHidden(true);
    menu.hide();
    bar->setHidden(false);
    menu.show();
    QVERIFY(bar->isHidden());
    bar->setHidden(false);
    menu.show();
    QVERIFY(!bar->isHidden());
}

void TestScreenAdapter::eachScreenKeepsItsOwnArrangement()
{
    ScreenMenu menu;
    ScreenOnline online;
    menu.create(window, nullptr);
    online.create(window, nullptr);

    menu.show();
    bar->setHidden(true);
    menu.hide();
    online.show();
    bar->setHidden(false);
    online.hide();

    menu.show();
    QVERIFY(bar->isHidden());
    menu.hide();
    online.show();
    QVERIFY(!bar->isHidden());
    QCOMPARE(menu.windowStateKey(), QStringLiteral("menuView"));
    QCOMPARE(online.windowStateKey(), QStringLiteral("onlineView"));
}

void TestScreenAdapter::screensWithoutPage()
{
    ScreenParameter parameter;
    parameter.create(window, nullptr);
    parameter.show();
    QVERIFY(!parameter.isActive());
    QVERIFY(!parameter.mainView());

    // Without the switch and outside the editions that have it, the
    // interface screen does not exist and cannot be shown.
    ScreenInterface interface;
    interface.create(window, nullptr);
    QVERIFY(!interface.exists());
    interface.show();
    QVERIFY(!interface.isActive());
}

ZEB_TEST_CLASS(TestScreenAdapter)
#include "tst_screenadapter.moc"
