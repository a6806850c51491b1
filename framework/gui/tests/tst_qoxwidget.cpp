/*
 * Tests the QoxWidget helpers that centre rectangles, search the widget tree and keep window
 * layouts. The layout tests make a round trip: widgets are changed, saved through QoxSettings,
 * changed again and restored, and the stored key names are compared too. They share one settings
 * store, so the fixture first points user-scope INI settings at a temporary directory and then
 * empties the WindowSettings group before each test function and data row.
 */
#include "zebtest.h"

#include "qoxsettings.h"
#include "qoxwidget.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

class TestQoxWidget : public QObject
{
    Q_OBJECT

private:
    // Its destructor removes the directory, so it has to live as long as the test object.
    QTemporaryDir m_config;
    // The organisation name found at the start, put back by cleanupTestCase().
    QString m_organisation;

    // Gives the keys without the group prefix. Callers compare the whole list, so its sorted order
    // matters: ".DialogGeometry" comes before "Owner-dock.DockGeometry".
    static QStringList windowKeys()
    {
        QoxSettings settings;
        settings.beginGroup(QStringLiteral("WindowSettings"));
        return settings.childKeys();
    }

private slots:
    void initTestCase()
    {
        // A failed check leaves this function, and Qt Test then runs none of the tests.
        QVERIFY(m_config.isValid());
        // setPath() affects only settings objects created afterwards, so it has to run before the
        // first QoxSettings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
        m_organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("ZebWidgetOrg"));
    }

    void cleanupTestCase() { QCoreApplication::setOrganizationName(m_organisation); }

    // Without this, keys left by one layout test would turn up in the exact lists that another one
    // compares.
    void init() { QoxSettings().remove(QStringLiteral("WindowSettings")); }

    void centeredRectByAspect_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("square in wide area") << QRect(0, 0, 200, 100) << 1.0 << QRect(50, 0, 100, 100);
        // The aspect is width over height: 200 / 4.0 gives a height of 50, and the remaining 50
        // are split into 25 above and 25 below.
        QTest::newRow("wide in wide area") << QRect(0, 0, 200, 100) << 4.0 << QRect(0, 25, 200, 50);
        QTest::newRow("moved area") << QRect(10, 20, 200, 100) << 1.0 << QRect(60, 20, 100, 100);
        QTest::newRow("exact fit") << QRect(0, 0, 200, 100) << 2.0 << QRect(0, 0, 200, 100);
        // Narrower than the area, so the height decides: 100 * 0.2 = 20 wide, at x = (100 - 20) /
        // 2 = 40.
        QTest::newRow("upright panel 1:5") << QRect(0, 0, 100, 100) << 0.2 << QRect(40, 0, 20, 100);
    }

    void centeredRectByAspect()
    {
        QFETCH(QRect, area);
        QFETCH(double, aspect);
        QFETCH(QRect, expected);
        QCOMPARE(QoxWidget::centeredRect(area, aspect), expected);
        // The same ratio as a size, for example 200 x 1000 for 0.2. The rectangle's corner at 5,5
        // must not influence the result.
        const QSize size(int(aspect * 1000), 1000);
        QCOMPARE(QoxWidget::centeredRect(area, size), expected);
        QCOMPARE(QoxWidget::centeredRect(area, QRect(QPoint(5, 5), size)), expected);
    }

    void centeredRectOfItem_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("item");
        QTest::addColumn<bool>("noEnlarge");
        QTest::addColumn<QRect>("expected");
        // The item grows by the larger factor, 100 / 25 = 4 and not 100 / 50 = 2. The width of 200
        // exceeds the area, yet x is expected as 0, not -50.
        QTest::newRow("small item enlarged to cover")
            << QRect(0, 0, 100, 100) << QRect(0, 0, 50, 25) << false << QRect(0, 0, 200, 100);
        QTest::newRow("small item kept") << QRect(0, 0, 100, 100) << QRect(0, 0, 50, 25) << true
                                         << QRect(25, 37, 50, 25);
        // Scaled by 100 / 400 the height is 25, and the offset (100 - 25) / 2 = 37.5 is expected
        // as 37.
        QTest::newRow("large item shrunk") << QRect(0, 0, 100, 100) << QRect(0, 0, 400, 100) << false
                                           << QRect(0, 37, 100, 25);
        // Unlike in the aspect overloads, the corner 30,40 is not added: the result is relative to
        // the area.
        QTest::newRow("area position ignored") << QRect(30, 40, 100, 100) << QRect(0, 0, 50, 25)
                                               << true << QRect(25, 37, 50, 25);
    }

    void centeredRectOfItem()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, item);
        QFETCH(bool, noEnlarge);
        QFETCH(QRect, expected);
        QCOMPARE(QoxWidget::centeredRect(area, item, noEnlarge), expected);
    }

    // The label sits several levels below the window, under an unnamed widget and an MDI
    // subwindow, so the searches have to pass widgets that do not match.
    void treeSearches()
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("A"));
        auto *area = new QMdiArea;
        window.setCentralWidget(area);
        auto *inner = new QWidget;
        QMdiSubWindow *sub = area->addSubWindow(inner);
        auto *unnamed = new QWidget(inner);
        auto *label = new QLabel(unnamed);
        label->setObjectName(QStringLiteral("B"));

        // Unnamed widgets add neither a part nor a dash to the path; with no name at all the
        // result is empty.
        QCOMPARE(QoxWidget::fullObjectName(label), QStringLiteral("A-B"));
        QCOMPARE(QoxWidget::fullObjectName(unnamed), QStringLiteral("A"));
        QWidget lonely;
        QCOMPARE(QoxWidget::fullObjectName(&lonely), QString());

        QCOMPARE(QoxWidget::parentMainFrame(label), static_cast<QWidget *>(&window));
        // Outside a main window this falls back to the widget itself, whereas parentChildFrame()
        // gives null.
        QCOMPARE(QoxWidget::parentMainFrame(&lonely), &lonely);
        QCOMPARE(QoxWidget::findParentFrame(label, "A"), static_cast<QWidget *>(&window));
        QCOMPARE(QoxWidget::findParentFrame(label, "B"), static_cast<QWidget *>(label));
        QCOMPARE(QoxWidget::findParentFrame(label, "C"), nullptr);
        QCOMPARE(QoxWidget::findParentClass(label, "QMainWindow"), static_cast<QWidget *>(&window));
        // Base classes match as well: QLabel is a QFrame. The search begins at the label, so it
        // ends before the QMdiArea, another QFrame.
        QCOMPARE(QoxWidget::findParentClass(label, "QFrame"), static_cast<QWidget *>(label));
        QCOMPARE(QoxWidget::parentChildFrame(label), static_cast<QWidget *>(sub));
        QCOMPARE(QoxWidget::parentChildFrame(&lonely), nullptr);
        QCOMPARE(QoxWidget::findChildClass(&window, "QLabel"), static_cast<QWidget *>(label));
        QCOMPARE(QoxWidget::findChildClass(&window, "QMdiSubWindow"), static_cast<QWidget *>(sub));
        QCOMPARE(QoxWidget::findChildClass(&window, "QTableView"), nullptr);
        QCOMPARE(QoxWidget::findChildClass(nullptr, "QLabel"), nullptr);

        QCOMPARE(QoxWidget::mainFrame(), &window);
        area->addSubWindow(new QWidget);
        sub->show();
        QoxWidget::closeSubWindows(&window);
        for (QMdiSubWindow *w : area->subWindowList())
            QVERIFY(!w->isVisible());
        QoxWidget::closeSubWindows(&lonely); // no main window: nothing happens
    }

    void mainFrameWithoutMainWindow()
    {
        QWidget top;
        QCOMPARE(QoxWidget::mainFrame(), nullptr);
    }

    void mainWindowStateAndGeometry()
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("MainWindowUI"));
        auto *bar = new QToolBar(QStringLiteral("Tools"));
        bar->setObjectName(QStringLiteral("toolBar"));
        window.addToolBar(bar);
        window.setGeometry(10, 20, 400, 300);

        // With false as last argument both state and geometry are stored, with true the state
        // alone.
        QoxWidget::saveWindowSettings(&window, "graphicsView", false);
        QCOMPARE(windowKeys(), (QStringList{"MainWindowUI.graphicsView.WindowGeometry",
                                            "MainWindowUI.graphicsView.WindowState"}));

        const QByteArray oldGeometry =
            QoxSettings().value("WindowSettings/MainWindowUI.graphicsView.WindowGeometry").toByteArray();
        // Geometry and tool bar both change before the second save, so equal geometry bytes show
        // that the flag kept that entry untouched.
        window.setGeometry(50, 60, 500, 350);
        bar->hide();
        QoxWidget::saveWindowSettings(&window, "graphicsView", true);
        QCOMPARE(QoxSettings().value("WindowSettings/MainWindowUI.graphicsView.WindowGeometry").toByteArray(),
                 oldGeometry);

        QoxWidget::saveWindowSettings(&window, "hmiView", true);
        QVERIFY(windowKeys().contains("MainWindowUI.hmiView.WindowState"));
        QVERIFY(!windowKeys().contains("MainWindowUI.hmiView.WindowGeometry"));

        bar->show();
        // The second save stored the bar as hidden. The size stays at 500 x 350 instead of the
        // stored 400 x 300, because the flag leaves out geometry here too.
        QoxWidget::restoreWindowSettings(&window, "graphicsView", true);
        // isHidden() reads the bar's own flag; isVisible() would be false in any case, as the
        // window is never shown.
        QVERIFY(bar->isHidden());
        QCOMPARE(window.geometry().size(), QSize(500, 350));
    }

    void widgetKindsAndKeys()
    {
        QWidget owner;
        owner.setObjectName(QStringLiteral("Owner"));
        auto *table = new QTableWidget(3, 4, &owner);
        table->setObjectName(QStringLiteral("table"));
        auto *splitter = new QSplitter(&owner);
        splitter->setObjectName(QStringLiteral("split"));
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        auto *dock = new QDockWidget(&owner);
        dock->setObjectName(QStringLiteral("dock"));
        // Without name or parent, its keys start with the dot that follows the empty name.
        QDialog unnamedDialog;
        auto *plain = new QLabel(&owner);
        plain->setObjectName(QStringLiteral("plain"));

        table->horizontalHeader()->resizeSection(1, 77);
        table->setColumnHidden(2, true);
        // The label has no layout to store, so these five calls leave four keys; the suffixed
        // dialog below adds the fifth.
        for (QWidget *w : QList<QWidget *>{table, splitter, dock, &unnamedDialog, plain})
            QoxWidget::saveWindowSettings(w);
        QoxWidget::saveWindowSettings(&unnamedDialog, "second");
        QCOMPARE(windowKeys(), (QStringList{".DialogGeometry", ".second.DialogGeometry",
                                            "Owner-dock.DockGeometry", "Owner-split.Splitter",
                                            "Owner-table.ColumnState"}));

        // Undoes width and hiding, so the checks pass only if restoring brings both back.
        table->horizontalHeader()->resizeSection(1, 20);
        table->setColumnHidden(2, false);
        QoxWidget::restoreWindowSettings(table);
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 77);
        QVERIFY(table->isColumnHidden(2));

        // Never saved: the widget keeps its layout.
        table->setObjectName(QStringLiteral("other"));
        table->horizontalHeader()->resizeSection(1, 50);
        QoxWidget::restoreWindowSettings(table);
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 50);
    }
};

ZEB_TEST_CLASS(TestQoxWidget)
#include "tst_qoxwidget.moc"
