// The panels under the real pointer and keyboard on a private X server: a
// type dragged from the palette onto the view, a press below the palette's
// rows, the tree's menus and its F2.

#include "dialoganswerer.h"
#include "hmipanelsfixture.h"
#include "viewpointer.h"
#include "zebtest.h"

#include <QGuiApplication>

namespace {

QPoint globalCenter(QAbstractItemView *view, const QModelIndex &index)
{
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

bool click(const QPoint &at, int button)
{
    return ViewPointer::moveTo(at) && ViewPointer::xdotool({"click", QString::number(button)});
}

} // namespace

// Runs on Xvfb only, started by TestHmiPanelsPointerOnXvfb.
class TestHmiPanelsPointer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ViewPointer::ready());
    }

    // The element comes where the pointer let go, of the type in the drag
    // text, selected in the scene and in the list.
    void dragATypeOntoTheView()
    {
        HmiPanelsFixture f;
        f.setModel();
        QVERIFY(f.show());
        const QModelIndex button = f.typeRow(705);
        QVERIFY(button.isValid());
        QCOMPARE(button.data().toString(), QStringLiteral("Taster"));
        const QPointF target(150, 100);
        const QPoint to = f.view->viewport()->mapToGlobal(f.at(target));
        QVERIFY(ViewPointer::drag(globalCenter(f.library, button), to));
        QTRY_COMPARE(f.screen->children().size(), 1);
        HmiModelBlock *element = f.screen->children().first();
        QCOMPARE(element->typeCode(), 705);
        QVERIFY(qAbs(element->itemValue("x").toInt() - 150) <= 1);
        QVERIFY(qAbs(element->itemValue("y").toInt() - 100) <= 1);
        QCOMPARE(f.elements->elementModel()->rowCount(), 2);
        QCOMPARE(f.elements->selectedRowNumbers(), QList<int>{1});
    }

    // A press below the last row and a move onto the view drag nothing.
    void pressBelowTheRows()
    {
        HmiPanelsFixture f;
        f.setModel();
        f.tree->parentWidget()->hide();
        QVERIFY(f.show());
        f.window.activateWindow();
        f.view->setFocus();
        QTRY_VERIFY(f.view->hasFocus());
        const QPoint below(5, f.library->viewport()->height() - 3);
        QVERIFY(!f.library->indexAt(below).isValid());
        const QPoint from = f.library->viewport()->mapToGlobal(below);
        QVERIFY(ViewPointer::drag(from, f.view->viewport()->mapToGlobal(f.at(QPointF(150, 100)))));
        // The press took the focus, the release ended the gesture.
        QTRY_VERIFY(f.library->hasFocus());
        QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
        QVERIFY(f.library->dragText().isEmpty());
        QVERIFY(f.screen->children().isEmpty());
    }

    void treeMenus()
    {
        HmiPanelsFixture f(2);
        f.setModel();
        QVERIFY(f.show());
        DialogAnswerer answerer;
        QVERIFY(click(globalCenter(f.tree, f.screenRow(1)), 3));
        QTRY_COMPARE(answerer.menus().size(), 1);
        QVERIFY(click(globalCenter(f.tree, f.folderRow()), 3));
        QTRY_COMPARE(answerer.menus().size(), 2);
        QCOMPARE(answerer.menus(),
                 (QList<QStringList>{{"Startbildschirm", "Umbennen", "Löschen"}, {"Bildschirm hinzufügen"}}));
    }

    void treeF2Renames()
    {
        HmiPanelsFixture f(2);
        f.setModel();
        QVERIFY(f.show());
        f.window.activateWindow();
        f.tree->setFocus();
        QTRY_VERIFY(f.tree->hasFocus());
        DialogAnswerer answerer;
        answerer.queueDialog(typeName(QStringLiteral("Haupt")));
        QVERIFY(ViewPointer::xdotool({"key", "--clearmodifiers", "F2"}));
        QTRY_COMPARE(f.screen->itemValue("name").toString(), QStringLiteral("Haupt"));
        QCOMPARE(answerer.dialogs(), QStringList{"DialogRename"});
        QCOMPARE(f.screenRow(0).data().toString(), QStringLiteral("Haupt (Startbildschirm)"));
    }
};

class TestHmiPanelsPointerOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void realPointer() { QVERIFY(ZebTest::runOnXvfb("TestHmiPanelsPointer")); }
};

ZEB_NAMED_TEST_CLASS(TestHmiPanelsPointer)
ZEB_TEST_CLASS(TestHmiPanelsPointerOnXvfb)
#include "tst_hmipanelspointer.moc"
