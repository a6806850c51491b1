// The HMI editor as a new user works it, under the real pointer and
// keyboard of a private X server (started through AppHostRun): a screen
// added in the tree, a button dragged from the palette onto the screen, its
// text and place typed into the property table, its output linked to a
// variable of the diagram and its picture imported (ImageMagick's PNG),
// the project saved, closed and opened again. The file is then read apart
// from the tool: by a project model of the test's own, whose element
// compiles to the expected lines, by xmllint and by the python3 reader of
// the HMI part.

#include "apptest.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "hmiblock.h"
#include "hmibuilder.h"
#include "hmielements.h"
#include "hmilibrary.h"
#include "hmiparameter.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "roadinput.h"
#include "viewpointer.h"
#include "zebtest.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QAbstractSpinBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

using namespace RoadInput;

const QString Output = QStringLiteral("variable-dout:outputState");
const QString Picture = QStringLiteral("picture:1");

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

// The value cell of a property of the block the table shows.
QModelIndex valueCell(HmiParameter *table, const QString &key)
{
    const QoxPropertyItemList *list = table->currentBlock()->properties();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->name == key)
            return table->model()->index(row, 1);
    }
    return QModelIndex();
}

// The "..." button the table shows on the current cell of a link.
QPushButton *linkButton(HmiParameter *table)
{
    for (QPushButton *button : table->viewport()->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text() == QLatin1String("..."))
            return button;
    }
    return nullptr;
}

} // namespace

class TestHmiEditorUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    QAction *action(const char *name) const { return window()->findChild<QAction *>(QLatin1String(name)); }
    bool english() const { return action("actionEnglish")->isChecked(); }
    HmiView *hmiView() const { return window()->findChild<HmiView *>(QStringLiteral("hmiView")); }
    // A property typed into its value cell and confirmed with Enter.
    void typeValue(const QString &key, const QString &text);
    // A link's "..." button pressed, the dialog answered by the handler.
    void pressLink(const QString &key, DialogAnswerer &answerer, const QList<DialogAnswerer::DialogHandler> &handlers);
    void showHmiScreen();
    void selectElement();

    HmiParameter *table = nullptr;
    HmiElements *list = nullptr;
    QTemporaryDir folder;
};

void TestHmiEditorUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
    table = window()->findChild<HmiParameter *>();
    list = window()->findChild<HmiElements *>();
    QVERIFY(table && list);
}

void TestHmiEditorUserRoad::typeValue(const QString &key, const QString &text)
{
    const QModelIndex cell = valueCell(table, key);
    QVERIFY2(cell.isValid(), qPrintable(key));
    QVERIFY(click(table, cell, 1, 2));
    // A line for texts, a spin box for numbers.
    QTRY_VERIFY2(qobject_cast<QLineEdit *>(QApplication::focusWidget())
                     || qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget()),
                 qPrintable(key));
    QVERIFY(type(text));
    QVERIFY(keys(QStringLiteral("Return")));
    QTRY_COMPARE(table->currentBlock()->itemValue(key).toString(), text);
}

void TestHmiEditorUserRoad::pressLink(const QString &key, DialogAnswerer &answerer,
                                      const QList<DialogAnswerer::DialogHandler> &handlers)
{
    const QModelIndex cell = valueCell(table, key);
    QVERIFY2(cell.isValid(), qPrintable(key));
    QVERIFY(click(table, cell));
    QTRY_VERIFY2(linkButton(table), qPrintable(key));
    const int before = answerer.dialogs().size();
    for (const DialogAnswerer::DialogHandler &handler : handlers)
        answerer.queueDialog(handler);
    QVERIFY(click(linkButton(table)));
    QTRY_VERIFY(answerer.dialogs().size() > before);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestHmiEditorUserRoad::showHmiScreen()
{
    auto *bar = window()->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    QVERIFY(click(bar->widgetForAction(action("actionScreen"))));
    // The view joins the window while its screen is shown.
    QTRY_VERIFY(hmiView() && hmiView()->isVisible());
    QTRY_VERIFY(table->isVisible());
}

// The element's row in the list, as a user picks it to see its properties.
void TestHmiEditorUserRoad::selectElement()
{
    QTRY_COMPARE(list->elementModel()->rowCount(), 2);
    QVERIFY(click(list, list->elementModel()->index(1, 0)));
    QTRY_VERIFY(table->currentBlock() && table->currentBlock()->typeCode() == 705);
}

void TestHmiEditorUserRoad::road()
{
    DialogAnswerer answerer;
    ProjectModel *model = app()->projectModel();
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->isValid());
    // The diagram's side is a road of its own: its digital HMI output is
    // placed here.
    GraphModelBlock *lamp = addTestBlock(*model, model->rootBlock(), 912, QStringLiteral("Lampe"));
    model->graphModel()->updateVariables(nullptr);

    showHmiScreen();
    if (QTest::currentTestFailed())
        return;
    auto *dock = qobject_cast<QDockWidget *>(table->parentWidget());
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), english() ? QStringLiteral("HMI properties") : QStringLiteral("HMI-Parameter"));
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), english() ? QStringLiteral("Value") : QStringLiteral("Wert"));
    // Room for the button's properties below the list.
    window()->resizeDocks({qobject_cast<QDockWidget *>(list->parentWidget()), dock}, {160, 700}, Qt::Vertical);

    // A screen from the tree's menu.
    auto *tree = window()->findChild<HmiTree *>();
    answerer.queueMenuEntry(translated("HmiTree", "Bildschirm hinzufügen"));
    QVERIFY(click(tree, tree->treeModel()->index(0, 0), 3));
    QTRY_COMPARE(model->hmiModel()->screenList().size(), 1);
    HmiModelBlock *screen = model->hmiModel()->screenList().first();
    HmiView *view = hmiView();
    QTRY_COMPARE(view->currentScreen(), screen);

    // The button dragged from the palette onto the screen.
    auto *palette = window()->findChild<HmiLibrary *>();
    QModelIndex buttonType;
    for (int row = 0; row < palette->libraryModel()->rowCount(); ++row) {
        const QModelIndex index = palette->libraryModel()->index(row, 0);
        if (index.data(Qt::UserRole + 1).toString().section(QLatin1Char(':'), 1, 1) == QLatin1String("705"))
            buttonType = index;
    }
    QVERIFY(buttonType.isValid());
    palette->scrollTo(buttonType);
    const QPoint from = palette->viewport()->mapToGlobal(palette->visualRect(buttonType).center());
    const QPoint to = view->viewport()->mapToGlobal(view->mapFromScene(QPointF(60, 50)));
    QVERIFY(ViewPointer::drag(from, to));
    QTRY_COMPARE(screen->children().size(), 1);
    HmiModelBlock *button = screen->children().first();
    QCOMPARE(button->typeCode(), 705);
    selectElement();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(table->currentBlock(), button);

    typeValue(QStringLiteral("text"), QStringLiteral("Start"));
    if (QTest::currentTestFailed())
        return;
    typeValue(QStringLiteral("x"), QStringLiteral("100"));
    if (QTest::currentTestFailed())
        return;
    typeValue(QStringLiteral("y"), QStringLiteral("80"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(view->scene()->findBlock(button)->pos(), QPointF(100, 80));

    // The output: "Lampe" double-clicked in the variable choice.
    pressLink(Output, answerer, {[](QDialog *dialog) {
        auto *variables = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        const QList<QListWidgetItem *> found = variables->findItems(QStringLiteral("Lampe"), Qt::MatchExactly);
        if (found.size() != 1)
            return int(QDialog::Rejected);
        clickAt(variables->viewport()->mapToGlobal(variables->visualItemRect(found.first()).center()), 1, 2);
        // Closed by the double click, else cancelled.
        const bool closed = QTest::qWaitFor([dialog]() { return !dialog->isVisible(); }, 5000);
        return closed ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answerer.dialogs().last(), QStringLiteral("DialogSelectSource"));
    const QString lampEntry = lamp->uuid.toString() + QStringLiteral(";Lampe");
    QCOMPARE(button->properties()->itemAuxValue(Output).toString(), lampEntry);
    QCOMPARE(button->itemValue(Output).toString(), QStringLiteral("{Lampe}"));

    // The released look's picture, imported from a PNG file.
    const QString png = folder.filePath(QStringLiteral("logo.png"));
    QCOMPARE(QProcess::execute(ZebTest::requireProgram(QStringLiteral("convert")),
                               {"-size", "40x20", "xc:#3080c0", png}),
             0);
    // The file dialog of "Import" is the answerer's; the picture dialog,
    // in front again, comes to the second handler, which presses OK.
    answerer.queueFile(png);
    const auto import = [](QDialog *dialog) {
        click(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonImport")));
        const bool closed = QTest::qWaitFor([dialog]() { return !dialog->isVisible(); }, 15000);
        return closed ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    const auto ok = [](QDialog *dialog) {
        if (dialog->findChild<QTableView *>(QStringLiteral("tableView"))->model()->rowCount() != 2)
            return int(QDialog::Rejected);
        click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
        const bool closed = QTest::qWaitFor([dialog]() { return !dialog->isVisible(); }, 5000);
        return closed ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    pressLink(Picture, answerer, {import, ok});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(answerer.dialogs().last(), QStringLiteral("DialogSelectPicture"));
    QCOMPARE(model->hmiModel()->pictureList().size(), 1);
    const QString pictureKey = model->hmiModel()->pictureList().first()->key;
    QCOMPARE(button->properties()->itemAuxValue(Picture).toString(), pictureKey);
    QCOMPARE(button->itemValue(Picture).toString(), QStringLiteral("{logo}"));
    QVERIFY(window()->fileMenu()->isModified());

    // Saved under a name, closed with a new project, opened again.
    const QString path = folder.filePath(QStringLiteral("bedienung.qtf"));
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
    QTRY_VERIFY2(QFileInfo::exists(path) && !window()->fileMenu()->isModified(), qPrintable(answerer.boxes().join('|')));
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->hmiModel()->screenList().isEmpty());
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(model->hmiModel()->screenList().size(), 1);
    showHmiScreen();
    if (QTest::currentTestFailed())
        return;
    selectElement();
    if (QTest::currentTestFailed())
        return;
    HmiModelBlock *reopened = table->currentBlock();
    QCOMPARE(reopened->itemValue(QStringLiteral("text")).toString(), QStringLiteral("Start"));
    QCOMPARE(reopened->itemValue(QStringLiteral("x")).toInt(), 100);
    QCOMPARE(reopened->itemValue(QStringLiteral("y")).toInt(), 80);
    QCOMPARE(reopened->itemValue(Output).toString(), QStringLiteral("{Lampe}"));
    QCOMPARE(reopened->properties()->itemAuxValue(Output).toString(), lampEntry);
    QCOMPARE(reopened->itemValue(Picture).toString(), QStringLiteral("{logo}"));
    QCOMPARE(reopened->properties()->itemAuxValue(Picture).toString(), pictureKey);
    QCOMPARE(valueCell(table, Output).data().toString(), QStringLiteral("{Lampe}"));
    QVERIFY(!window()->fileMenu()->isModified());
    QCOMPARE(answerer.boxes(), QStringList());

    // The file apart from the tool: the test's own model compiles the
    // button as the device will show it.
    ProjectModel own(static_cast<Simulation *>(nullptr));
    QCOMPARE(own.read(path), 0);
    QCOMPARE(own.hmiModel()->screenList().size(), 1);
    QCOMPARE(own.hmiModel()->screenList().first()->children().size(), 1);
    HmiModelBlock *element = own.hmiModel()->screenList().first()->children().first();
    QVERIFY(element->control());
    QStringList lines;
    element->control()->compile(lines);
    const QString font = element->properties()->itemText(QStringLiteral("font"));
    const QStringList expected{
        "S:100", "S:80", "S:64", "S:32",
        "T:" + font, "T:Start\ttext",
        "C:#ff000000", "C:#ffffffff", "C:#ff000000", "P:" + pictureKey,
        "C:#ff000000", "C:#ffa0a0a4", "C:#ff000000", "P:",
        "S:0",
        "V:", "V:",
        "V:" + lampEntry,
        "H:",
        "S:0"};
    QCOMPARE(lines, expected);

    QCOMPARE(QProcess::execute(ZebTest::requireProgram(QStringLiteral("xmllint")), {"--noout", path}), 0);
    QProcess reader;
    reader.start(ZebTest::systemPython(), {QStringLiteral(ZEB_SOURCE_DIR "/model/tests/hmi_peer.py"), path});
    QVERIFY(reader.waitForFinished(30000));
    const QString read = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QStringList parts = read.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(parts.filter(QRegularExpression("^screen start=1 ")).size(), 1);
    const QStringList elements = parts.filter(QRegularExpression("^element "));
    QCOMPARE(elements.size(), 1);
    QVERIFY2(elements.first().startsWith(QStringLiteral("element 705 ")), qPrintable(read));
    QVERIFY2(elements.first().contains(Output + QStringLiteral("+aux,")), qPrintable(read));
    QVERIFY2(elements.first().contains(Picture + QStringLiteral("+aux,")), qPrintable(read));
    QCOMPARE(parts.filter(QRegularExpression("^picture ")), QStringList{QStringLiteral("picture %1 40x20").arg(pictureKey)});
}

APP_TEST_CLASS(TestHmiEditorUserRoad)
#include "tst_hmieditoruserroad.moc"
