// The property editor: the table it shows, its refreshes, the link choices
// through the three dialogs, the password check, the rows of the unused
// password system, the cross-reference menu and the signals that tell the
// rest of the editor.

#include "dialoganswerer.h"
#include "hmifixture.h"
#include "hmiparameter.h"
#include "modelbuilder.h"
#include "zebtest.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmimodel.h"
#include "qoxpropertyitemlist.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>

#include <memory>
#include <vector>

namespace {

// Drives the property editor, docked in the fixture's window, through the blocks it shows.
// slotSetBlock() makes a block's property list the table's model; an edited cell or a pressed
// "..." button comes back to the editor, which checks the value or asks through a dialog. A link
// is held twice, as the shown text in the value and as its target in auxValue, and a refresh works
// out the text again from the target. The editor reports by dataChanged and updateView with itself
// as the sender, and the Signals recorder checks their order. Answers for dialogs and menus are
// queued before the step that opens them.
const int Button = 705;
const int Language = 714;
const int RectangleV1 = 701;
// Two links of different kinds. The part after "variable-" decides which block types the source
// dialog offers, as sourceFilter() checks.
const QString Output = QStringLiteral("variable-dout:outputState");
const QString Hidden = QStringLiteral("variable-dinp:hidden");

// The property editor docked beside the HMI view as the shell docks it, a
// button on the screen and variables of the block program to link.
struct ParameterFixture : HmiFixture
{
    ParameterFixture()
    {
        // The window owns the dock and the dock takes over the editor, so the fixture keeps only a
        // plain pointer. The dock is also the parent that hiddenParentIgnoresChanges() hides.
        auto *dock = new QDockWidget(&window);
        parameter = new HmiParameter;
        dock->setWidget(parameter);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        button = addTestElement(model, screen, Button, QStringLiteral("Taste"));
        setModel();
    }
    // The blocks are destroyed before the base fixture's model, so the registry has to let go of
    // them first; otherwise it would be left with pointers to freed blocks.
    ~ParameterFixture() { model.variableModel()->clear(); }

    // A variable block of the diagram, in the registry.
    GraphModelBlock *variable(int type, const QString &name)
    {
        // Owned through unique_ptr, so the address handed to the registry and to the tests stays
        // the same when the vector grows.
        blocks.emplace_back(new GraphModelBlock);
        GraphModelBlock *block = blocks.back().get();
        block->type = type;
        block->uuid = QUuid::createUuid();
        block->text = name;
        model.variableModel()->addBlock(block);
        return block;
    }
    // The form in which a link stores its variable: the identifier, a semicolon and the block's
    // text. The text is the one at the time of linking; a refresh shows the block's current text
    // instead.
    static QString entry(const GraphModelBlock *block) { return block->uuid.toString() + QLatin1Char(';') + block->text; }

    QoxPropertyItem *item(HmiModelBlock *block, const QString &key) const { return block->properties()->item(key); }
    // The list's row of a key as the table shows it.
    int row(HmiModelBlock *block, const QString &key) const
    {
        const QoxPropertyItemList *list = block->properties();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->name == key)
                return i;
        }
        // Says that the block has no such property. Check it before rowHidden(), which would
        // otherwise ask the table about a row that does not exist.
        return -1;
    }
    bool rowHidden(HmiModelBlock *block, const QString &key) const { return parameter->isRowHidden(row(block, key)); }
    // The user's edit of a value cell, as the table's editor hands it over.
    void type(HmiModelBlock *block, const QString &key, const QVariant &value)
    {
        QStandardItem *cell = item(block, key)->valueItem;
        // Takes effect within the call, so the tests can check values and signals on the next
        // line.
        cell->setData(value, Qt::EditRole);
    }
    // The button of a "..." cell pressed.
    void press(HmiModelBlock *block, const QString &key)
    {
        // Emits the list's signal directly instead of clicking. The editor opens its dialog during
        // the emit, so the answer must be queued before press() is called.
        emit block->properties()->itemChanged(item(block, key));
    }

    HmiParameter *parameter;
    HmiModelBlock *button;
    std::vector<std::unique_ptr<GraphModelBlock>> blocks;
};

// The signals of the editor in the order they came.
struct Signals
{
    explicit Signals(HmiParameter *parameter)
    {
        QObject::connect(parameter, &HmiParameter::blockChanged, [this]() { seen << "blockChanged"; });
        // The receivers use the sender to skip their own changes, so the record keeps whether the
        // editor named itself or someone else.
        QObject::connect(parameter, &HmiParameter::dataChanged, [this, parameter](QObject *sender) {
            seen << (sender == parameter ? "dataChanged(this)" : "dataChanged(other)");
        });
        QObject::connect(parameter, &HmiParameter::updateView, [this, parameter](QObject *sender) {
            seen << (sender == parameter ? "updateView(this)" : "updateView(other)");
        });
    }
    QStringList seen;
};

// Handlers for the dialogs: the row whose data (or text) is `wanted`
// chosen, then OK.
DialogAnswerer::DialogHandler chooseRow(const QString &wanted, int role)
{
    return [wanted, role](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        for (int i = 0; i < list->count(); ++i) {
            // Qt::UserRole finds a row by its stored entry, Qt::DisplayRole by its caption. If
            // nothing matches, the row the dialog had chosen itself stays and is accepted.
            if (list->item(i)->data(role).toString() == wanted)
                list->setCurrentRow(i);
        }
        return int(QDialog::Accepted);
    };
}

DialogAnswerer::DialogHandler chooseTableRow(int row)
{
    // In the picture dialog row 0 is the entry that unlinks and the pictures follow from row 1.
    return [row](QDialog *dialog) {
        dialog->findChild<QTableView *>(QStringLiteral("tableView"))->selectRow(row);
        return int(QDialog::Accepted);
    };
}

// Closes the dialog without touching its choice.
DialogAnswerer::DialogHandler cancel()
{
    return [](QDialog *) { return int(QDialog::Rejected); };
}

// Collects the captions in the order the dialog shows them, so the tests can check the sorting as
// well as the content.
QStringList listRows(QDialog *dialog)
{
    QStringList rows;
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

class TestHmiParameter : public QObject
{
    Q_OBJECT

private slots:
    void placeholderWithoutBlock();
    void refreshes();
    void newModelForgetsTheBlock();
    void oneHandlingPerChange();
    void hiddenParentIgnoresChanges();
    void passwords_data();
    void passwords();
    void passwordKeptAfterAnAcceptedOne();
    void sourceChoice_data();
    void sourceChoice();
    void sourceChoiceCancelled();
    void sourceFilter();
    void screenChoice_data();
    void screenChoice();
    void lostTargets();
    void pictureChoice();
    void passwordRows_data();
    void passwordRows();
    void screenSize();
    void contextMenu();
    void listShownBeforeLetsGo();
};

// Only the captions, no menu; the table's look.
void TestHmiParameter::placeholderWithoutBlock()
{
    ParameterFixture f;
    QVERIFY(f.show());
    HmiParameter *p = f.parameter;
    QCOMPARE(p->model(), p->placeholderModel());
    QCOMPARE(p->model()->rowCount(), 0);
    QCOMPARE(p->model()->columnCount(), 2);
    QCOMPARE(p->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(p->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    // Without rows there is no cell to point to, so the index is invalid and its column is -1. One
    // row added for the moment shows that "Value" is column 1, whose caption reads "Wert"; the row
    // is then taken away again.
    QCOMPARE(p->placeholderModel()->index(0, QStringLiteral("Value")).column(), -1);
    p->placeholderModel()->setRowCount(1);
    QCOMPARE(p->placeholderModel()->index(0, QStringLiteral("Value")).column(), 1);
    p->placeholderModel()->setRowCount(0);
    QVERIFY(p->horizontalHeader()->stretchLastSection());
    QVERIFY(p->verticalHeader()->isHidden());
    QCOMPARE(p->verticalHeader()->defaultSectionSize(), 20);
    QVERIFY(qobject_cast<QoxTableViewItemDelegate *>(p->itemDelegate()));

    DialogAnswerer answerer;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), p->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(p->viewport(), &event);
    // Time for a menu that opens later than the event; without the wait the empty list would prove
    // nothing.
    QTest::qWait(60);
    QVERIFY(answerer.menus().isEmpty());
}

// A new block shows at once with its links by name; a refresh of its own
// changes nothing, another's rewrites the links; without block the
// placeholder comes back. The delegates of the bindings do not pile up.
void TestHmiParameter::refreshes()
{
    ParameterFixture f;
    GraphModelBlock *lamp = f.variable(912, QStringLiteral("Lampe"));
    // The link is set before the block is shown, and only as aux, so the text "{Lampe}" must come
    // from the editor's own look at the registry.
    setTestAux(f.button, Output, ParameterFixture::entry(lamp));
    f.parameter->slotSetBlock(f.button);
    QCOMPARE(f.parameter->model(), f.button->properties());
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Lampe}"));
    // The list's columns carry the table's captions, not numbers.
    QCOMPARE(f.parameter->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(f.parameter->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));

    lamp->text = QStringLiteral("Leuchte");
    // The editor is named as the sender, so the old name stays although the variable already has a
    // new one.
    f.parameter->slotUpdateView(f.parameter);
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Lampe}"));
    // The scene as the sender makes it another's refresh, which looks the variable up again and
    // shows the new name.
    f.parameter->slotUpdateParameter(f.scene());
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Leuchte}"));
    // Refreshes by the application's bus.
    lamp->text = QStringLiteral("Licht");
    emit HmiFixture::app()->updateView(nullptr);
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Licht}"));

    for (int i = 0; i < 20; ++i)
        f.parameter->slotUpdateView(nullptr);
    // Deletion put off by deleteLater() happens only when this event is delivered; without it
    // replaced delegates would still be counted. If every refresh left one behind, more than
    // twenty would be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.parameter->findChildren<QoxTableViewItemDelegate *>().size() <= 2);

    f.parameter->slotSetBlock(static_cast<HmiModelBlock *>(nullptr));
    QCOMPARE(f.parameter->model(), f.parameter->placeholderModel());
    QCOMPARE(f.parameter->model()->rowCount(), 0);
    // The table is back to a delegate that belongs to the editor, not one that depends on the
    // block no longer shown.
    QCOMPARE(f.parameter->itemDelegate()->parent(), f.parameter);
}

// Undo, New and Open free the blocks: a project without screens selects
// none anew, and the next refresh shows the placeholder.
void TestHmiParameter::newModelForgetsTheBlock()
{
    ParameterFixture f;
    f.parameter->slotSetBlock(f.button);
    QSignalSpy size(f.parameter, &HmiParameter::screenChanged);
    // The order matters: the editor lets go of the block on this signal, before clear() frees it
    // in the next line.
    emit HmiFixture::app()->clearScene();
    f.model.hmiModel()->clear();
    f.setModel();
    QCOMPARE(f.parameter->currentBlock(), nullptr);
    QCOMPARE(size.count(), 1);
    // Setting the model reports its screen size even without any screen; 320 by 240 is what the
    // cleared settings hold.
    QCOMPARE(size.first(), (QVariantList{320, 240}));
    emit HmiFixture::app()->updateView(nullptr);
    QCOMPARE(f.parameter->model(), f.parameter->placeholderModel());

    // Without a model every refresh is ignored.
    emit HmiFixture::app()->setModel(nullptr);
    // Without a model there is no size to report, so the count stays at the one signal from
    // before.
    QCOMPARE(size.count(), 1);
    // The block is a real one, but without a model it is not shown either.
    f.parameter->slotSetBlock(f.model.hmiModel()->settingsBlock());
    QCOMPARE(f.parameter->model(), f.parameter->placeholderModel());
}

// A block shown twice handles each change once; the items of a block shown
// before are no longer its business.
void TestHmiParameter::oneHandlingPerChange()
{
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *other = addTestElement(f.model, f.screen, Button, QStringLiteral("Zweite"));
    f.parameter->slotSetBlock(other);
    f.parameter->slotSetBlock(f.button);
    // Shown a second time on purpose: if the editor connected to the list again, the edit below
    // would be recorded as four signals instead of two.
    f.parameter->slotSetBlock(f.button);
    Signals seen(f.parameter);
    f.type(f.button, QStringLiteral("text"), QStringLiteral("Start"));
    QCOMPARE(seen.seen, (QStringList{"dataChanged(this)", "updateView(this)"}));
    QCOMPARE(f.button->itemValue(QStringLiteral("text")).toString(), QStringLiteral("Start"));
    seen.seen.clear();
    // The other block's list still exists and takes the value, but the editor must no longer
    // listen to it.
    f.type(other, QStringLiteral("text"), QStringLiteral("Stop"));
    QVERIFY(seen.seen.isEmpty());
}

void TestHmiParameter::hiddenParentIgnoresChanges()
{
    ParameterFixture f;
    QVERIFY(f.show());
    f.parameter->slotSetBlock(f.model.hmiModel()->settingsBlock());
    // Hides the dock around the editor. The letter in "12a" would bring the warning and two
    // signals if the change were handled.
    f.parameter->parentWidget()->hide();
    DialogAnswerer answerer;
    Signals seen(f.parameter);
    f.type(f.model.hmiModel()->settingsBlock(), QStringLiteral("pw1"), QStringLiteral("12a"));
    QTest::qWait(60);
    QVERIFY(answerer.boxes().isEmpty());
    QVERIFY(seen.seen.isEmpty());
}

void TestHmiParameter::passwords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("warned");
    QTest::newRow("letter") << "12a" << "4711" << true;
    QTest::newRow("sign") << "-12" << "4711" << true;
    // These are Arabic-Indic digits, which Unicode counts as digits too; only the characters 0 to
    // 9 are accepted.
    QTest::newRow("other digits") << QString::fromUtf8("١٢") << "4711" << true;
    // An empty text has no wrong character, so it passes and removes the password.
    QTest::newRow("empty") << "" << "" << false;
    // The leading zero must survive, so the password is kept as text and not as a number.
    QTest::newRow("digits") << "0815" << "0815" << false;
}

// Digits only; a wrong character gives back the password the item had; the
// tail runs either way.
void TestHmiParameter::passwords()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, warned);
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *settings = f.model.hmiModel()->settingsBlock();
    // Set before the block is shown, so this is the password the editor has to bring back after a
    // wrong entry.
    settings->setItemValue(QStringLiteral("pw2"), QStringLiteral("4711"));
    f.parameter->slotSetBlock(settings);
    DialogAnswerer answerer;
    Signals seen(f.parameter);
    f.type(settings, QStringLiteral("pw2"), typed);
    QCOMPARE(settings->itemValue(QStringLiteral("pw2")).toString(), kept);
    // The cell has to agree with the stored value, or the table would go on showing the refused
    // text.
    QCOMPARE(f.item(settings, QStringLiteral("pw2"))->valueItem->data(Qt::EditRole).toString(), kept);
    QCOMPARE(answerer.boxes(),
             warned ? QStringList{"Passwort|Das Passwort darf nur aus den Ziffern [0...9] bestehen."} : QStringList());
    // Just one pair of signals, also after a refused entry: writing the old password back into the
    // cell must not count as another edit.
    QCOMPARE(seen.seen, (QStringList{"dataChanged(this)", "updateView(this)"}));
}

void TestHmiParameter::passwordKeptAfterAnAcceptedOne()
{
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *settings = f.model.hmiModel()->settingsBlock();
    f.parameter->slotSetBlock(settings);
    DialogAnswerer answerer;
    f.type(settings, QStringLiteral("pw1"), QStringLiteral("1234"));
    f.type(settings, QStringLiteral("pw1"), QStringLiteral("12x4"));
    // The accepted 1234 has become the password to go back to; the one from when the block was
    // first shown would be wrong here.
    QCOMPARE(settings->itemValue(QStringLiteral("pw1")).toString(), QStringLiteral("1234"));
    QCOMPARE(answerer.boxes().size(), 1);
}

void TestHmiParameter::sourceChoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refreshed");
    QTest::newRow("unlink") << "" << "{-}" << "{-}";
    QTest::newRow("name") << "Temp" << "{Temp}" << "{Temp}";
    // With the identifier in front the entry has five fields. Right after the choice the third
    // field stands in the braces and the kind dinp gives the prefix D#; the refresh then puts the
    // variable's whole text in braces. Without a kind the prefix is left out, and with three
    // fields the second one is shown.
    QTest::newRow("five fields") << "n;X;dinp;e" << "D#{X}" << "{n;X;dinp;e}";
    QTest::newRow("five fields, no kind") << "n;X;;e" << "{X}" << "{n;X;;e}";
    QTest::newRow("three fields") << "a;b" << "{a}" << "{a;b}";
}

// The chosen entry shows in its own form until the next refresh names the
// block; the whole entry is kept; "{-}" unlinks.
void TestHmiParameter::sourceChoice()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, refreshed);
    ParameterFixture f;
    QVERIFY(f.show());
    // Gives the button a link to start from, so that the unlink case has something to take away.
    GraphModelBlock *old = f.variable(912, QStringLiteral("Alt"));
    setTestAux(f.button, Output, ParameterFixture::entry(old));
    // "{-}" is the stored entry of the dialog's row for no variable; for the other cases a
    // variable with the wanted text is registered first.
    const QString chosen = name.isEmpty() ? QStringLiteral("{-}") : ParameterFixture::entry(f.variable(912, name));
    f.parameter->slotSetBlock(f.button);
    DialogAnswerer answerer;
    answerer.queueDialog(chooseRow(chosen, Qt::UserRole));
    Signals seen(f.parameter);
    f.press(f.button, Output);
    QCOMPARE(answerer.dialogs(), QStringList{"DialogSelectSource"});
    // Choosing a variable sends blockChanged ahead of the usual pair; the choice of a screen or a
    // picture sends only the pair.
    QCOMPARE(seen.seen, (QStringList{"blockChanged", "dataChanged(this)", "updateView(this)"}));
    QCOMPARE(f.button->itemValue(Output).toString(), shown);
    const QVariant aux = f.item(f.button, Output)->auxValue;
    // Unlinking a variable leaves an invalid aux, not an empty one. The screen link differs here,
    // see screenChoice().
    QCOMPARE(aux.isValid(), !name.isEmpty());
    if (!name.isEmpty())
        QCOMPARE(aux.toString(), chosen);
    f.parameter->slotUpdateView(nullptr);
    // The refresh reads the variable's text from the registry, so the short form shown after the
    // choice is gone.
    QCOMPARE(f.button->itemValue(Output).toString(), refreshed);
}

void TestHmiParameter::sourceChoiceCancelled()
{
    ParameterFixture f;
    QVERIFY(f.show());
    GraphModelBlock *old = f.variable(912, QStringLiteral("Alt"));
    f.variable(912, QStringLiteral("Neu"));
    setTestAux(f.button, Output, ParameterFixture::entry(old));
    f.parameter->slotSetBlock(f.button);
    DialogAnswerer answerer;
    QString preset;
    answerer.queueDialog([&preset](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // The dialog opens on the variable linked so far; its name is noted before the dialog is
        // rejected.
        preset = list->currentItem()->text();
        list->setCurrentRow(0);
        return int(QDialog::Rejected);
    });
    Signals seen(f.parameter);
    f.press(f.button, Output);
    QCOMPARE(preset, QStringLiteral("Alt"));
    QVERIFY(seen.seen.isEmpty());
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Alt}"));
    QCOMPARE(f.item(f.button, Output)->auxValue.toString(), ParameterFixture::entry(old));
    // The handler is listening again.
    f.type(f.button, QStringLiteral("text"), QStringLiteral("Ein"));
    // The edit is handled, and once only, so the cancelled dialog left the editor neither deaf nor
    // connected twice.
    QCOMPARE(seen.seen, (QStringList{"dataChanged(this)", "updateView(this)"}));
}

// Each kind of link lists the variables of its block types.
void TestHmiParameter::sourceFilter()
{
    ParameterFixture f;
    QVERIFY(f.show());
    f.variable(909, QStringLiteral("ain"));
    f.variable(910, QStringLiteral("din"));
    f.variable(911, QStringLiteral("aout"));
    f.variable(912, QStringLiteral("dout"));
    f.variable(913, QStringLiteral("aout2"));
    f.variable(914, QStringLiteral("dout2"));
    // A type that neither link accepts; it must not turn up in either dialog.
    f.variable(905, QStringLiteral("quelle"));
    f.parameter->slotSetBlock(f.button);
    DialogAnswerer answerer;
    QList<QStringList> offered;
    const auto record = [&offered](QDialog *dialog) {
        offered << listRows(dialog);
        // Rejecting leaves both links as they were, so the handler only looks.
        return int(QDialog::Rejected);
    };
    answerer.queueDialog(record);
    answerer.queueDialog(record);
    f.press(f.button, Output);
    f.press(f.button, Hidden);
    // The output link takes types 912 and 914, the input link only 910. Both lists end with the
    // row that unlinks.
    QCOMPARE(offered, (QList<QStringList>{{"dout", "dout2", "{-}"}, {"din", "{-}"}}));
}

void TestHmiParameter::screenChoice_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("aux");
    QTest::newRow("main menu") << "Hauptmenü" << "{Hauptmenü}" << "{mainmenu}";
    // The identifier of the second screen does not exist yet when the rows are made, so the word
    // "screen" holds its place and the test puts in the real one.
    QTest::newRow("screen") << "Bild 2" << "{Bild 2}" << "screen";
    QTest::newRow("none") << "-" << "{-}" << "";
}

// The targets: screens, then the diagram's device screens, then the menu.
// The main menu's key shows as its caption at once; "-" keeps an empty aux.
void TestHmiParameter::screenChoice()
{
    QFETCH(QString, row);
    QFETCH(QString, shown);
    QFETCH(QString, aux);
    ParameterFixture f;
    HmiModelBlock *second = addTestScreen(f.model, QStringLiteral("Bild 2"));
    // A block of the diagram that counts as a device screen, so "Regler" must be offered between
    // the project's screens and the main menu.
    addTestBlock(f.model, f.model.graphModel()->rootBlock(), 24, QStringLiteral("Regler"));
    QVERIFY(f.show());
    f.parameter->slotSetBlock(f.button);
    DialogAnswerer answerer;
    QStringList offered;
    answerer.queueDialog([&offered, row](QDialog *dialog) {
        offered = listRows(dialog);
        // Notes the offered rows first and then passes the dialog on to the usual handler, which
        // finds the row by its caption.
        return chooseRow(row, Qt::DisplayRole)(dialog);
    });
    Signals seen(f.parameter);
    f.press(f.button, QStringLiteral("screen:"));
    QCOMPARE(offered, (QStringList{"-", "Bild 1", "Bild 2", "Regler", "Hauptmenü"}));
    QCOMPARE(f.button->itemValue(QStringLiteral("screen:")).toString(), shown);
    const QVariant stored = f.item(f.button, QStringLiteral("screen:"))->auxValue;
    // Valid in every case: "-" stores an empty aux here, while an unlinked variable or picture has
    // none at all.
    QVERIFY(stored.isValid());
    QCOMPARE(stored.toString(), aux == QLatin1String("screen") ? second->uuid.toString() : aux);
    QCOMPARE(seen.seen, (QStringList{"dataChanged(this)", "updateView(this)"}));

    // A cancelled choice leaves it as it is.
    answerer.queueDialog(cancel());
    f.press(f.button, QStringLiteral("screen:"));
    QCOMPARE(f.button->itemValue(QStringLiteral("screen:")).toString(), shown);
    QCOMPARE(seen.seen.size(), 2);
}

// A screen that is gone keeps what its link shows, a variable that is gone
// shows "{-}"; both keep their aux. Every key form of a screen link finds
// its screen.
void TestHmiParameter::lostTargets()
{
    ParameterFixture f;
    HmiModelBlock *second = addTestScreen(f.model, QStringLiteral("Bild 2"));
    GraphModelBlock *lamp = f.variable(912, QStringLiteral("Lampe"));
    setTestAux(f.button, Output, ParameterFixture::entry(lamp));
    // The identifier's text is 38 characters with its braces; mid(1, 36) takes them off, and a
    // suffix after a colon is added. The link must find the screen in this form too.
    const QString screenKey = second->uuid.toString().mid(1, 36) + QStringLiteral(":alt");
    setTestAux(f.button, QStringLiteral("screen:"), screenKey);
    f.parameter->slotSetBlock(f.button);
    QCOMPARE(f.button->itemValue(QStringLiteral("screen:")).toString(), QStringLiteral("{Bild 2}"));
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{Lampe}"));

    f.model.hmiModel()->removeScreen(second);
    // Takes the variable out of the registry only; the fixture still owns the block, so
    // entry(lamp) can be used in the check below.
    f.model.variableModel()->removeBlock(lamp);
    f.parameter->slotUpdateView(nullptr);
    QCOMPARE(f.button->itemValue(QStringLiteral("screen:")).toString(), QStringLiteral("{Bild 2}"));
    QCOMPARE(f.button->itemValue(Output).toString(), QStringLiteral("{-}"));
    // Keeping the target means that a lost link is still on record in the project, although the
    // table can no longer name it from the model.
    QCOMPARE(f.item(f.button, QStringLiteral("screen:"))->auxValue.toString(), screenKey);
    QCOMPARE(f.item(f.button, Output)->auxValue.toString(), ParameterFixture::entry(lamp));
}

// A picture row links the picture by key and shows its name; "---"
// unlinks; a cancelled dialog changes nothing.
void TestHmiParameter::pictureChoice()
{
    ParameterFixture f;
    QVERIFY(f.show());
    const QString key = addTestPicture(f.model, QImage(8, 8, QImage::Format_ARGB32), QStringLiteral("Logo"));
    const QString picture = QStringLiteral("picture:1");
    f.parameter->slotSetBlock(f.button);
    DialogAnswerer answerer;
    Signals seen(f.parameter);

    // Row 1 is the only picture of the project, as row 0 is the entry that unlinks.
    answerer.queueDialog(chooseTableRow(1));
    f.press(f.button, picture);
    QCOMPARE(f.button->itemValue(picture).toString(), QStringLiteral("{Logo}"));
    QCOMPARE(f.item(f.button, picture)->auxValue.toString(), key);
    QCOMPARE(seen.seen, (QStringList{"dataChanged(this)", "updateView(this)"}));

    answerer.queueDialog(cancel());
    f.press(f.button, picture);
    // The link of the first choice has to survive the cancelled dialog, and the count of two shows
    // that no signal was sent.
    QCOMPARE(f.item(f.button, picture)->auxValue.toString(), key);
    QCOMPARE(seen.seen.size(), 2);

    answerer.queueDialog(chooseTableRow(0));
    f.press(f.button, picture);
    QCOMPARE(f.button->itemValue(picture).toString(), QStringLiteral("{-}"));
    QVERIFY(!f.item(f.button, picture)->auxValue.isValid());

    // OK without a row for a property without picture leaves it unlinked.
    answerer.queueDialog([](QDialog *dialog) {
        // OK is then pressed with no row selected, which the editor has to take as no picture.
        dialog->findChild<QTableView *>(QStringLiteral("tableView"))->clearSelection();
        return int(QDialog::Accepted);
    });
    f.press(f.button, picture);
    QCOMPARE(f.button->itemValue(picture).toString(), QStringLiteral("{-}"));
    QVERIFY(!f.item(f.button, picture)->auxValue.isValid());
    // One dialog for each press, so none of the queued answers was left over or used for another
    // one.
    QCOMPARE(answerer.dialogs().size(), 4);
}

void TestHmiParameter::passwordRows_data()
{
    // The version column holds the stored value, which counts from 0: 0 is the first password
    // system and 1 the second. A type of 0 stands for the project's settings instead of an
    // element.
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QStringList settingsShown{"pwVersion", "pw1", "pw2", "pw3", "screenWidth"};
    const QStringList fourToSeven{"pw4", "pw5", "pw6", "pw7"};
    QTest::newRow("settings, version 1") << 0 << 0 << settingsShown << (QStringList{"pwTimeout"} + fourToSeven);
    QTest::newRow("settings, version 2") << 1 << 0 << (settingsShown + QStringList{"pwTimeout"}) << fourToSeven;
    QTest::newRow("button, version 1") << 0 << Button << QStringList{"level", "text"} << QStringList{"level2"};
    QTest::newRow("button, version 2") << 1 << Button << QStringList{"level2", "text"} << QStringList{"level"};
    QTest::newRow("language, version 1") << 0 << Language << QStringList{"text1"}
                                         << QStringList{"level2", "headerOutputsLevel2"};
    // This element has its own rows only for the second system, so with version 2 there is nothing
    // to hide.
    QTest::newRow("language, version 2") << 1 << Language << QStringList{"level2", "headerOutputsLevel2"}
                                         << QStringList();
}

// The rows of the password system the project does not use stay hidden,
// after an edit as well.
void TestHmiParameter::passwordRows()
{
    QFETCH(int, version);
    QFETCH(int, type);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *settings = f.model.hmiModel()->settingsBlock();
    // Set before the block is shown, because the rows to hide are chosen by the project's
    // settings, for elements too.
    settings->setItemValue(QStringLiteral("pwVersion"), version);
    HmiModelBlock *block = type ? addTestElement(f.model, f.screen, type) : settings;
    f.parameter->slotSetBlock(block);
    // The first round checks the rows right after the block is shown, the second after the edit at
    // the end of the first.
    for (int round = 0; round < 2; ++round) {
        for (const QString &key : shown) {
            // The row must exist before its state means anything; a misspelt key would otherwise
            // be taken for a visible row.
            QVERIFY2(f.row(block, key) >= 0, qPrintable(key));
            QVERIFY2(!f.rowHidden(block, key), qPrintable(key));
        }
        for (const QString &key : hidden) {
            QVERIFY2(f.row(block, key) >= 0, qPrintable(key));
            QVERIFY2(f.rowHidden(block, key), qPrintable(key));
        }
        // Edits a property that the shown block has: the settings have a screen height, an element
        // has a name.
        if (block == settings)
            f.type(block, QStringLiteral("screenHeight"), 240);
        else
            f.type(block, QStringLiteral("name"), QStringLiteral("geändert"));
    }
}

// The screen size goes to the scene and the view with both values; a new
// model tells its own.
void TestHmiParameter::screenSize()
{
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *settings = f.model.hmiModel()->settingsBlock();
    f.parameter->slotSetBlock(settings);
    QSignalSpy size(f.parameter, &HmiParameter::screenChanged);
    f.type(settings, QStringLiteral("screenWidth"), 480);
    QCOMPARE(size.count(), 1);
    // Only the width was edited, yet the signal carries the height of 240 as well. takeFirst()
    // empties the spy, so each later check sees the signal of its own step.
    QCOMPARE(size.takeFirst(), (QVariantList{480, 240}));
    f.type(settings, QStringLiteral("screenHeight"), 272);
    QCOMPARE(size.takeFirst(), (QVariantList{480, 272}));
    f.setModel();
    // The model is the same one, so the size reported is the edited 480 by 272 and not the
    // default.
    QCOMPARE(size.takeFirst(), (QVariantList{480, 272}));
}

// "Querverweise" on the selected row: not for "{-}", the aux text of a
// link, an empty text for a plain property.
void TestHmiParameter::contextMenu()
{
    ParameterFixture f;
    QVERIFY(f.show());
    GraphModelBlock *lamp = f.variable(912, QStringLiteral("Lampe"));
    setTestAux(f.button, Output, ParameterFixture::entry(lamp));
    f.parameter->slotSetBlock(f.button);
    QSignalSpy chosen(f.parameter, &HmiParameter::selectVariable);
    DialogAnswerer answerer;
    const auto menuOn = [&](const QString &key) {
        // The menu works on the selected row and not on the one under the pointer: the event comes
        // at the same point for each key.
        f.parameter->selectRow(f.row(f.button, key));
        answerer.queueMenuEntry(QStringLiteral("Querverweise"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QCursor::pos());
        QApplication::sendEvent(f.parameter->viewport(), &event);
        // Gives the menu time to open and be answered; for a row that must not have one the wait
        // makes its absence count.
        QTest::qWait(60);
    };
    menuOn(Hidden);
    // The hidden property is not linked and shows "{-}", so there is no variable whose references
    // could be looked up.
    QVERIFY(answerer.menus().isEmpty());
    menuOn(Output);
    QCOMPARE(answerer.menus(), QList<QStringList>{{"Querverweise"}});
    QTRY_COMPARE(chosen.count(), 1);
    // The whole stored entry is passed on, identifier included, and not the shown text "{Lampe}".
    QCOMPARE(chosen.takeFirst().first().toString(), ParameterFixture::entry(lamp));
    menuOn(QStringLiteral("text"));
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.takeFirst().first().toString(), QString());
}

// An element shown before that updates its rows leaves the table's rows
// alone.
void TestHmiParameter::listShownBeforeLetsGo()
{
    ParameterFixture f;
    QVERIFY(f.show());
    HmiModelBlock *rectangle = addTestElement(f.model, f.screen, RectangleV1);
    // The rectangle needs its control, since the late update below is started through it.
    QVERIFY(rectangle->control());
    f.parameter->slotSetBlock(rectangle);
    f.parameter->slotSetBlock(f.button);
    // Row numbers mean different properties in the two lists, so the state of each of the button's
    // rows is noted before the rectangle updates.
    QList<bool> before;
    for (int row = 0; row < f.button->properties()->count(); ++row)
        before << f.parameter->isRowHidden(row);
    // The rectangle works out its own rows again. If the editor still listened, it would show or
    // hide rows by the rectangle's numbers in the button's table.
    rectangle->control()->updateParameter();
    for (int row = 0; row < f.button->properties()->count(); ++row)
        QCOMPARE(f.parameter->isRowHidden(row), before.at(row));
}

ZEB_TEST_CLASS(TestHmiParameter)
#include "tst_hmiparameter.moc"
