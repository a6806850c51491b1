// The screen choice on its own: how it splits the targets into key and
// name, the row it presets and what it returns.

#include "zebtest.h"

#include "hmibuilder.h"
#include "hmidialogselectscreen.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// findChild() is const and still returns a pointer through which the list can be changed, so the
// helper serves both reading and choosing. It finds the widget by object name; callers use the
// result unchecked, so the name has to stay "listWidget".
QListWidget *list(const DialogSelectScreen &dialog)
{
    return dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
}

// Chooses the row and presses OK.
void choose(DialogSelectScreen &dialog, int row)
{
    // setCurrentRow() also selects the row in a list with single selection. That matters because
    // OK goes by the selected row, not by the current one.
    list(dialog)->setCurrentRow(row);
    // click() runs the connected slots before it returns, so result(), screenKey and screenText
    // can be read straight afterwards. The dialog need not be shown for this.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// The braces and dashes of the uuid contain no colon, so in an entry built from it the first colon
// found is the one that follows the uuid.
const QString Uuid = QStringLiteral("{0c9a7d3e-1111-4222-8333-444455556666}");

} // namespace

// Each slot builds its own dialogs, so no slot relies on what another left behind. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class TestDialogSelectScreen : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        DialogSelectScreen dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogSelectScreen"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Bildschirm"));
        QCOMPARE(dialog.size(), QSize(233, 259));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // A fresh dialog still sorts its list; setScreenList() has to switch that off, which
        // keepsTheOrderGiven() checks.
        QVERIFY(list(dialog)->isSortingEnabled());
        QVERIFY(dialog.screenKey.isEmpty() && dialog.screenText.isEmpty());
    }

    // The rows keep the order given, "-" first and without key.
    void keepsTheOrderGiven()
    {
        DialogSelectScreen dialog;
        // Neither the keys nor the names are in alphabetical order here, so a sort by either would
        // show: by name, Alpha would come before Zeta.
        dialog.setScreenList({QStringLiteral("{z}:Zeta"), QStringLiteral("{a}:Alpha"), QStringLiteral("{mainmenu}:Hauptmenü")});
        QVERIFY(!list(dialog)->isSortingEnabled());
        QStringList shown;
        for (int i = 0; i < list(dialog)->count(); ++i)
            shown.append(list(dialog)->item(i)->text());
        QCOMPARE(shown, QStringList({"-", "Zeta", "Alpha", "Hauptmenü"}));
        // The data is an invalid QVariant, not an empty string. Read as a string it gives the
        // empty key that finishing() expects for "-".
        QVERIFY(!list(dialog)->item(0)->data(DialogSelectScreen::KeyRole).isValid());
        // Row 0 is taken by "-", so entry n of the list given is found in row n + 1: the third
        // entry is in row 3.
        QCOMPARE(list(dialog)->item(3)->data(DialogSelectScreen::KeyRole).toString(), QStringLiteral("{mainmenu}"));
    }

    // Key before the third colon, name after it; with fewer than three the
    // searches that find nothing start again at 0.
    void keyAndName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("three colons") << QStringLiteral("{g}:Regler:1:Übersicht") << QStringLiteral("{g}:Regler:1")
                                      << QStringLiteral("Übersicht");
        QTest::newRow("a fourth colon is the name's") << QStringLiteral("{g}:Regler:1:Zeit: 10:00")
                                                      << QStringLiteral("{g}:Regler:1")
                                                      << QStringLiteral("Zeit: 10:00");
        // The first search finds the colon at 10, the second, from 11, finds none and gives -1,
        // and the third starts again at 0 and finds 10 once more. The key is therefore the 10
        // characters before it and the name what follows.
        QTest::newRow("one colon") << QStringLiteral("{mainmenu}:Hauptmenü") << QStringLiteral("{mainmenu}")
                                   << QStringLiteral("Hauptmenü");
        // The colons are at 1 and 3 and the third search ends with -1. Taking -1 characters from
        // the left gives the whole text, and so does taking the rest from position 0, so key and
        // name are both the full entry.
        QTest::newRow("two colons") << QStringLiteral("a:b:c") << QStringLiteral("a:b:c") << QStringLiteral("a:b:c");
        QTest::newRow("no colon") << QStringLiteral("Start") << QStringLiteral("Start") << QStringLiteral("Start");
        // The uuid text is 38 characters long, so the colons are at 38, 40 and 42. The cut at 42
        // leaves ":a:b" on the key and only "c" as the name.
        QTest::newRow("screen named with colons") << Uuid + QStringLiteral(":a:b:c")
                                                  << Uuid + QStringLiteral(":a:b") << QStringLiteral("c");
    }

    void keyAndName()
    {
        QFETCH(QString, entry);
        QFETCH(QString, key);
        QFETCH(QString, name);
        DialogSelectScreen dialog;
        // The first entry only takes up row 1, so that the entry under test is in row 2 and is not
        // confused with a default choice.
        dialog.setScreenList({QStringLiteral("{x}:Andere"), entry});
        QCOMPARE(list(dialog)->item(2)->text(), name);
        QCOMPARE(list(dialog)->item(2)->data(DialogSelectScreen::KeyRole).toString(), key);
        choose(dialog, 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.screenKey, key);
        // The returned text is the shown name in braces, while the key is returned just as it was
        // stored with the row.
        QCOMPARE(dialog.screenText, QStringLiteral("{%1}").arg(name));
    }

    // A screen whose name has colons: the key cut at the third colon still
    // finds the screen by the uuid it starts with.
    void keyOfAScreenNamedWithColons()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        HmiModelBlock *screen = addTestScreen(model, QStringLiteral("a:b:c"));
        DialogSelectScreen dialog;
        dialog.setScreenList(model.hmiModel()->existingNames());
        // The new screen is expected in the last row, which holds as long as existingNames() lists
        // it last and the dialog keeps that order.
        choose(dialog, list(dialog)->count() - 1);
        // The key is longer than the screen's uuid, so a plain comparison of the two would fail;
        // findScreen() must still return this very screen.
        QCOMPARE(dialog.screenKey, screen->uuid.toString() + QStringLiteral(":a:b"));
        QCOMPARE(dialog.screenText, QStringLiteral("{c}"));
        QCOMPARE(model.hmiModel()->findScreen(dialog.screenKey), screen);
    }

    void presetRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("known") << QStringLiteral("{b}") << 2;
        // Rows 3 and 4 share the key "{twice}"; the search stops at the first match.
        QTest::newRow("the first of two") << QStringLiteral("{twice}") << 3;
        // A key that no row has falls back to row 0, the "-" row. Pressing OK after that would
        // therefore return the unlinked choice.
        QTest::newRow("unknown") << QStringLiteral("{gone}") << 0;
        QTest::newRow("unlinked") << QString() << 0;
    }

    void presetRow()
    {
        QFETCH(QString, key);
        QFETCH(int, row);
        DialogSelectScreen dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setScreenList({QStringLiteral("{a}:A"), QStringLiteral("{b}:B"), QStringLiteral("{twice}:C"),
                              QStringLiteral("{twice}:D")});
        dialog.setCurrentScreen(key);
        QCOMPARE(list(dialog)->currentRow(), row);
        // Current row and selection are separate things in Qt. Both are checked, since a row that
        // is current but not selected would not be taken by OK.
        QCOMPARE(list(dialog)->selectedItems(), QList<QListWidgetItem *>{list(dialog)->currentItem()});
        QCOMPARE(dialog.focusWidget(), list(dialog));
    }

    // "-" unlinks: "{-}" and no key. Without a selected row OK changes
    // nothing; Cancel neither.
    void finishing()
    {
        DialogSelectScreen none;
        none.setScreenList({QStringLiteral("{a}:A")});
        // The preset selects row 1 first, so that choosing row 0 is a real change.
        none.setCurrentScreen(QStringLiteral("{a}"));
        choose(none, 0);
        QCOMPARE(none.result(), int(QDialog::Accepted));
        QCOMPARE(none.screenText, QStringLiteral("{-}"));
        QCOMPARE(none.screenKey, QString());

        DialogSelectScreen unselected;
        unselected.setScreenList({QStringLiteral("{a}:A")});
        unselected.setCurrentScreen(QStringLiteral("{a}"));
        // This leaves row 1 current and only empties the selection, so the following OK shows that
        // the current row alone does not count.
        list(unselected)->clearSelection();
        unselected.show();
        // The dialog is asked to close as accepted but reports Rejected when no row is selected.
        // It closes all the same, and callers that go by the result leave the link alone.
        unselected.done(QDialog::Accepted);
        QCOMPARE(unselected.result(), int(QDialog::Rejected));
        QVERIFY(!unselected.isVisible());
        QVERIFY(unselected.screenKey.isEmpty() && unselected.screenText.isEmpty());

        DialogSelectScreen cancelled;
        cancelled.setScreenList({QStringLiteral("{a}:A")});
        cancelled.setCurrentScreen(QStringLiteral("{a}"));
        cancelled.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(cancelled.screenKey.isEmpty() && cancelled.screenText.isEmpty());
    }

    void doubleClick()
    {
        DialogSelectScreen dialog;
        dialog.setScreenList({QStringLiteral("{a}:A"), QStringLiteral("{b}:B")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The signal names row 1, but no row has been chosen by a click or a preset. The dialog
        // stays open, so the index that comes with the signal is not enough to finish it.
        emit list(dialog)->doubleClicked(list(dialog)->model()->index(1, 0));
        QVERIFY(dialog.isVisible());

        // visualItemRect() gives viewport coordinates, so the clicks below go to the viewport and
        // not to the list itself.
        const QRect b = list(dialog)->visualItemRect(list(dialog)->item(2));
        QTest::mouseClick(list(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, b.center());
        QTest::mouseDClick(list(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, b.center());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.screenKey, QStringLiteral("{b}"));
        QCOMPARE(dialog.screenText, QStringLiteral("{B}"));
    }
};

ZEB_TEST_CLASS(TestDialogSelectScreen)
#include "tst_dialogselectscreen.moc"
