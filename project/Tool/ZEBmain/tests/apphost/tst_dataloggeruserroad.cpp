// The data logger as a new user meets it, under the real pointer and
// keyboard of a private X server (started through AppHostRun), against the
// simulated device that the tool started itself: the device records its
// cycle times into CycleMeasure.csv (commands 6318 and 6319), the
// "Data-Logger" command opens the viewer, "Daten vom Gerät" with
// "Simulation" chosen lists the file, "Öffnen" shows its "Duration" channel,
// "Speichern" writes the same bytes to the file named in the save dialog,
// and the window's close clears the command's tick.

#include "apptest.h"
#include "dialoganswerer.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "roadinput.h"
#include "shellroad.h"
#include "standardpaths.h"
#include "zebtest.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using namespace RoadInput;

namespace {

// A device command: function 6 (write one register) at address 400, as a
// panel's operator sends it; true when the device echoes it.
bool deviceCommand(int port, quint16 command)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(3000))
        return false;
    const QByteArray request = QByteArray::fromHex("000100000006" "01" "06" "0190")
                               + QByteArray(1, char(command >> 8)) + QByteArray(1, char(command & 0xff));
    socket.write(request);
    QByteArray answer;
    while (answer.size() < request.size() && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.mid(7) == request.mid(7);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dialog that the pointer works must have the keyboard too: nobody else
// gives it on a screen without a window manager.
bool ready(QWidget *dialog)
{
    if (!QTest::qWaitForWindowExposed(dialog))
        return false;
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog);
}

bool closes(QWidget *dialog)
{
    return QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000);
}

// The communication dialog: "Simulation" chosen from the list, OK.
QString chooseSimulationByPointer(QDialog *dialog)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!ready(dialog) || !combo || !buttons)
        return QStringLiteral("no communication dialog");
    const int row = combo->findText(QStringLiteral("Simulation"));
    if (row < 0)
        return QStringLiteral("no Simulation in the list");
    if (!click(combo) || !QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 5000))
        return QStringLiteral("the list did not open");
    click(combo->view(), combo->model()->index(row, combo->modelColumn()));
    if (!QTest::qWaitFor([combo, row] { return combo->currentIndex() == row && !combo->view()->isVisible(); }, 5000))
        return QStringLiteral("Simulation was not chosen: ") + combo->currentText();
    click(buttons->button(QDialogButtonBox::Ok));
    return closes(dialog) ? QString() : QStringLiteral("OK did not close the communication dialog");
}

// The device's listing: CycleMeasure.csv clicked, "Öffnen".
QString openFromListing(QDialog *dialog, QStringList *listed)
{
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    auto *open = dialog->findChild<QPushButton *>(QStringLiteral("buttonOpen"));
    if (!ready(dialog) || !table || !open)
        return QStringLiteral("no listing");
    int row = -1;
    for (int i = 0; i < table->rowCount(); ++i) {
        *listed << table->item(i, 0)->text();
        if (table->item(i, 0)->text() == QLatin1String("CycleMeasure.csv"))
            row = i;
    }
    if (row < 0)
        return QStringLiteral("CycleMeasure.csv is not listed");
    click(table, table->model()->index(row, 0));
    if (!QTest::qWaitFor([table, row] { return table->currentRow() == row; }, 5000))
        return QStringLiteral("the click did not select the file");
    click(open);
    return closes(dialog) ? QString() : QStringLiteral("\"Öffnen\" did not close the listing");
}

// Types `path` into the save dialog's name field and presses Return: empty,
// else what went wrong.
QString typeIntoSaveDialog(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!ready(dialog) || !name) {
        dialog->reject();
        return QStringLiteral("no name field in the save dialog");
    }
    click(name);
    if (!QTest::qWaitFor([name] { return name->hasFocus(); }, 5000)) {
        dialog->reject();
        return QStringLiteral("the name field did not take the keyboard");
    }
    keys(QStringLiteral("ctrl+a"));
    type(path);
    if (!QTest::qWaitFor([&path, name] { return name->text() == path; }, 10000)) {
        const QString typed = name->text();
        dialog->reject();
        return QStringLiteral("typed: ") + typed;
    }
    keys(QStringLiteral("Return"));
    return closes(dialog) ? QString() : QStringLiteral("Return did not close the save dialog");
}

} // namespace

class TestDataLoggerUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainApp *app = nullptr;
    MainWindowUI *window = nullptr;
    int port = 0;
    QTemporaryDir elsewhere;
};

void TestDataLoggerUserRoad::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("a road on the private X server of AppHostRun only");
    QVERIFY(!ZebTest::requireProgram(QStringLiteral("xdotool")).isEmpty());
    QVERIFY(elsewhere.isValid());
    DialogAnswerer *shared = nullptr;
    const QString failed = ShellRoad::attachDeviceTool(this, app, window, shared, port);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The menus are the pointer's here: an answerer would close them.
    delete shared;
    QVERIFY(takeScreen(window));
}

void TestDataLoggerUserRoad::road()
{
    // The device records a few cycles into its data-logger folder.
    QVERIFY(deviceCommand(port, 6318));
    QTest::qWait(500);
    QVERIFY(deviceCommand(port, 6319));

    // "Data-Logger" from the window's menu.
    QAction *dataLogger = window->findChild<QAction *>(QStringLiteral("actionViewValueRecorder"));
    QVERIFY(dataLogger);
    QTRY_VERIFY(dataLogger->isEnabled());
    QMenu *menu = nullptr;
    for (QWidget *shown : dataLogger->associatedWidgets())
        if (auto *candidate = qobject_cast<QMenu *>(shown))
            menu = candidate;
    QVERIFY(menu);
    QMenuBar *bar = window->menuBar();
    QVERIFY(bar->actions().contains(menu->menuAction()));
    QVERIFY(clickAt(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center())));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(clickAt(menu->mapToGlobal(menu->actionGeometry(dataLogger).center())));
    QTRY_VERIFY(dataLogger->isChecked());
    QPointer<QMainWindow> viewer =
        window->findChild<QMainWindow *>(QStringLiteral("DataViewerFrame"), Qt::FindDirectChildrenOnly);
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto *tools = viewer->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(tools);
    auto button = [tools, &viewer](const char *name) {
        return tools->widgetForAction(viewer->findChild<QAction *>(QLatin1String(name)));
    };

    // "Daten vom Gerät", "Simulation", the listing, "Öffnen".
    {
        DialogAnswerer dialogs;
        dialogs.leaveAlone(QStringLiteral("ProgressDialog"));
        QString chosen = QStringLiteral("no communication dialog");
        dialogs.queueDialog([&chosen](QDialog *dialog) {
            chosen = chooseSimulationByPointer(dialog);
            return chosen.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QString opened = QStringLiteral("no listing");
        QStringList listed;
        dialogs.queueDialog([&opened, &listed](QDialog *dialog) {
            opened = openFromListing(dialog, &listed);
            return opened.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QVERIFY(button("actionDataFromDevice"));
        QVERIFY(click(button("actionDataFromDevice")));
        QTRY_VERIFY_WITH_TIMEOUT(chosen != QLatin1String("no communication dialog"), 20000);
        QVERIFY2(chosen.isEmpty(), qPrintable(chosen));
        QTRY_VERIFY_WITH_TIMEOUT(opened != QLatin1String("no listing"), 20000);
        QVERIFY2(opened.isEmpty(), qPrintable(opened + QStringLiteral(": ") + listed.join(QStringLiteral(", "))));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(dialogs.boxes().isEmpty(), qPrintable(dialogs.boxes().join(QLatin1Char('\n'))));
    }
    QTRY_COMPARE(viewer->windowTitle(), QCoreApplication::applicationName() + QStringLiteral(" - CycleMeasure.csv"));
    auto *values = viewer->findChild<QTableWidget *>(QStringLiteral("valueTable"));
    QTRY_COMPARE(values->rowCount(), 1);
    QCOMPARE(values->item(0, 0)->text(), QStringLiteral("Duration"));

    // "Speichern" writes the device's bytes to the file named.
    QAction *save = viewer->findChild<QAction *>(QStringLiteral("actionFileSave"));
    QTRY_VERIFY(save->isEnabled());
    const QString saved = elsewhere.filePath(QStringLiteral("copy.csv"));
    {
        QString failed = QStringLiteral("no save dialog");
        NextFileDialog typing([&failed, &saved](QFileDialog *dialog) { failed = typeIntoSaveDialog(dialog, saved); },
                              50);
        QVERIFY(click(button("actionFileSave")));
        QTRY_VERIFY_WITH_TIMEOUT(!failed.startsWith(QLatin1String("no save dialog")), 15000);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QTRY_VERIFY(QFileInfo::exists(saved));
    const QByteArray bytes = readAll(saved);
    QVERIFY(bytes.startsWith("\"DateTime\";\"Duration\""));
    // The device keeps its recording in the tool's data-logger folder.
    const QString deviceFile = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation)
                               + QStringLiteral("/ValueRecorder/CycleMeasure.csv");
    QCOMPARE(bytes, readAll(deviceFile));

    // The window's close button: without a window manager on this screen
    // nobody draws it, so its request reaches the window as the window
    // system hands it over.
    QCloseEvent request;
    QCoreApplication::sendEvent(viewer->windowHandle(), &request);
    QTRY_VERIFY(!viewer);
    QVERIFY(!dataLogger->isChecked());
}

APP_TEST_CLASS(TestDataLoggerUserRoad)
#include "tst_dataloggeruserroad.moc"
