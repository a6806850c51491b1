// The profile screen as a new user works it, under the real pointer and
// keyboard of a private X server (started through AppHostRun): a program
// added from the tree's menu, its end turned into a ramp and the ramp's
// setpoint and time typed into the segment table, the curve following; the
// project saved, closed and opened again with the program and its curve.

#include "apptest.h"
#include "dialoganswerer.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "profilegraph.h"
#include "profilemodel.h"
#include "profiletable.h"
#include "profiletree.h"
#include "projectmodel.h"
#include "qoxfilemenuhandler.h"
#include "qoxstandarditemmodel.h"
#include "roadinput.h"
#include "zebtest.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

namespace {

using namespace RoadInput;

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

QList<double> axesOf(const ProfileGraph *graph)
{
    const QwtScaleDiv x = graph->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv y = graph->axisScaleDiv(QwtPlot::yLeft);
    return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

} // namespace

class TestProfileUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    bool english() const { return window()->findChild<QAction *>("actionEnglish")->isChecked(); }
    QList<ProfileModel::Profile *> profiles() const { return app()->projectModel()->profileModel()->profileList(); }
    void showProfileScreen();
    void chooseSegments();
    // A cell double-clicked, the text typed and confirmed with Enter.
    void typeCell(int row, const QString &column, const QString &text);

    ProfileTree *tree = nullptr;
    ProfileTable *table = nullptr;
    ProfileGraph *graph = nullptr;
    QTemporaryDir folder;
};

void TestProfileUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
    tree = window()->findChild<ProfileTree *>();
    graph = window()->findChild<ProfileGraph *>();
    QVERIFY(tree && graph);
}

void TestProfileUserRoad::showProfileScreen()
{
    auto *bar = window()->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    QVERIFY(click(bar->widgetForAction(window()->findChild<QAction *>("actionPrograms"))));
    // The table joins the window while its screen is shown.
    QTRY_VERIFY((table = window()->findChild<ProfileTable *>(QStringLiteral("profileView"))) && table->isVisible());
    QTRY_VERIFY(tree->isVisible() && graph->isVisible());
}

void TestProfileUserRoad::chooseSegments()
{
    QTRY_COMPARE(tree->treeModel()->rowCount(), 1);
    QVERIFY(click(tree, tree->treeModel()->item(0)->child(1)->index()));
    QTRY_COMPARE(table->nodeType(), 3);
}

void TestProfileUserRoad::typeCell(int row, const QString &column, const QString &text)
{
    QVERIFY(click(table, table->tableModel()->index(row, column), 1, 2));
    QTRY_VERIFY2(qobject_cast<QLineEdit *>(QApplication::focusWidget()), qPrintable(column));
    QVERIFY(type(text));
    QVERIFY(keys(QStringLiteral("Return")));
}

void TestProfileUserRoad::road()
{
    DialogAnswerer answerer;
    ProjectModel *model = app()->projectModel();
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->isValid());
    showProfileScreen();
    if (QTest::currentTestFailed())
        return;
    auto *dock = qobject_cast<QDockWidget *>(tree->parentWidget());
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), english() ? QStringLiteral("Programs") : QStringLiteral("Programme"));

    // A program from the menu on the tree's empty space.
    answerer.queueMenuEntry(QCoreApplication::translate("ProfileTree", "Programm hinzufügen"));
    QVERIFY(clickAt(tree->viewport()->mapToGlobal(QPoint(20, tree->viewport()->height() - 10)), 3));
    QTRY_COMPARE(profiles().size(), 1);
    ProfileModel::Profile *profile = profiles().first();
    QCOMPARE(profile->name, english() ? QStringLiteral("Program 1") : QStringLiteral("Programm 1"));
    QTRY_VERIFY(window()->fileMenu()->isModified());
    chooseSegments();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(table->tableModel()->rowCount(), 2);
    QCOMPARE(axesOf(graph), QList<double>({0, 60, 0, 20}));

    // The end becomes a ramp by time: its list opens on the Type cell,
    // two steps up from the end.
    QVERIFY(click(table, table->tableModel()->index(1, QStringLiteral("Type"))));
    QTRY_VERIFY(qobject_cast<QComboBox *>(QApplication::focusWidget()));
    QVERIFY(keys(QStringLiteral("Up")));
    QVERIFY(keys(QStringLiteral("Up")));
    QTRY_COMPARE(profile->segments.at(1).type, 1);
    QTRY_COMPARE(table->tableModel()->rowCount(), 3);

    typeCell(1, QStringLiteral("Setpoint"), QStringLiteral("80"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(profile->segments.at(1).setpoint, 80.0);
    typeCell(1, QStringLiteral("Time"), QStringLiteral("2:00"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(profile->segments.at(1).time, 120.0);
    // 60 up in two minutes.
    QTRY_COMPARE(table->tableModel()->index(1, QStringLiteral("Gradient")).data().toString(), QStringLiteral("30"));
    QCOMPARE(table->tableModel()->index(1, QStringLiteral("Time")).data().toString(), QStringLiteral("00:02:00"));
    // The curve follows: start, ramp up, end.
    QTRY_COMPARE(axesOf(graph), QList<double>({0, 180, 0, 80}));
    QCOMPARE(graph->curve()->dataSize(), size_t(3));
    QCOMPARE(graph->curve()->sample(2), QPointF(120, 80));

    // Saved under a name, closed with a new project, opened again.
    const QString path = folder.filePath(QStringLiteral("programme.qtf"));
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
    QTRY_VERIFY2(QFileInfo::exists(path) && !window()->fileMenu()->isModified(), qPrintable(answerer.boxes().join('|')));
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(profiles().isEmpty());
    QTRY_COMPARE(tree->treeModel()->rowCount(), 0);
    QCOMPARE(graph->curve()->dataSize(), size_t(0));
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(profiles().size(), 1);
    // An opened project shows its diagram: back to the programs.
    showProfileScreen();
    if (QTest::currentTestFailed())
        return;
    chooseSegments();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(tree->treeModel()->item(0)->text(), profiles().first()->name);
    QCOMPARE(table->tableModel()->rowCount(), 3);
    QCOMPARE(table->tableModel()->index(1, QStringLiteral("Setpoint")).data().toString(), QStringLiteral("80"));
    QTRY_COMPARE(axesOf(graph), QList<double>({0, 180, 0, 80}));
    QCOMPARE(graph->curve()->dataSize(), size_t(3));
    QVERIFY(!window()->fileMenu()->isModified());
    QCOMPARE(answerer.boxes(), QStringList());
    QCOMPARE(QProcess::execute(ZebTest::requireProgram(QStringLiteral("xmllint")), {"--noout", path}), 0);
}

APP_TEST_CLASS(TestProfileUserRoad)
#include "tst_profileuserroad.moc"
