// The screen scene: the screen's background, filling and refreshing the
// items from the model, writing positions back after mouse work, rename,
// delete with its undo point, and the clipboard.

#include "dialoganswerer.h"
#include "hmifixture.h"
#include "zebtest.h"

#include "hmimodel.h"
#include "qoxpropertyitemlist.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QSignalSpy>

// Checks the scene that shows one screen of a HMI model, mostly without real pointer input. A test
// fills an HmiFixture with elements, calls setModel() so that the scene builds its items, acts on
// the scene or sends events to the view, and compares the model's values with the items and the
// signals sent. Model values changed after setModel() reach the items through slotUpdateView();
// item positions go the other way through storePositions() or a mouse release. The clipboard is
// the one state that outlives a fixture, so it is emptied before every test.
Q_DECLARE_METATYPE(HmiModelBlock *)

namespace {

// The names come in the order of children(), so a comparison checks the elements' order on the
// screen as well as their presence.
QStringList names(const HmiModelBlock *screen)
{
    QStringList result;
    for (const HmiModelBlock *element : screen->children())
        result.append(element->itemValue(QStringLiteral("name")).toString());
    return result;
}

// Every signal of the scene, in the order emitted: "name(argument)".
struct SceneSignals : QObject
{
    // Each connection has this object as its context, so it ends with the spy. Tests declare the
    // spy after the fixture and usually after setModel(), which keeps the signals of the set-up
    // out of the log.
    explicit SceneSignals(HmiScene *scene)
    {
        // Looks at the signal's argument, not at its emitter. Null is told apart from the scene
        // because slotUpdateView() treats them differently: it passes over an update that carries
        // the scene itself and carries out one that carries null.
        const auto sender = [scene](QObject *s) {
            return s == scene ? QStringLiteral("scene") : s ? QStringLiteral("other") : QStringLiteral("null");
        };
        connect(scene, &HmiScene::updateView, this, [=](QObject *s) { log << "updateView(" + sender(s) + ")"; });
        connect(scene, &HmiScene::updateParameter, this,
                [=](QObject *s) { log << "updateParameter(" + sender(s) + ")"; });
        connect(scene, &HmiScene::dataChanged, this, [=](QObject *s) { log << "dataChanged(" + sender(s) + ")"; });
        // Only the number of parameters is logged, not their values: a notification without any
        // ends in ",0)".
        connect(scene, &HmiScene::notify, this,
                [=](QObject *s, QString command, QVariantList p) {
                    log << QStringLiteral("notify(%1,%2,%3)").arg(sender(s), command).arg(p.size());
                });
        // Judged by type, not by identity. A null argument also logs as "other", as qobject_cast
        // returns null for it.
        connect(scene, &HmiScene::enableUndoDelete, this, [=](QObject *s) {
            log << (qobject_cast<HmiModel *>(s) ? QStringLiteral("enableUndoDelete(hmi)")
                                                : QStringLiteral("enableUndoDelete(other)"));
        });
        connect(scene, &HmiScene::blockChanged, this, [=]() { log << QStringLiteral("blockChanged"); });
    }
    // Without the selection notes, which come with every selection change.
    QStringList edits() const
    {
        // Filters a copy; log itself keeps the selection notes, so a test that compares log
        // directly also demands that the selection stayed quiet.
        QStringList result;
        for (const QString &entry : log) {
            if (!entry.contains(QLatin1String("hmiSelectionChanged")))
                result << entry;
        }
        return result;
    }
    QStringList log;
};

} // namespace

// Element values, auxiliary entries and paste marks are set before setModel(), because that is
// when the scene reads them. A later change to the model needs slotUpdateView() before the items
// show it.
class TestHmiScene : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so no copied elements are left
    // over from one to the next.
    void init() { QApplication::clipboard()->clear(); }

    // The screen's colour (stored, or a text that names one) and its
    // picture looked up in the picture map.
    void background_data()
    {
        QTest::addColumn<QVariant>("colour");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("pictureKey");
        QTest::addColumn<QColor>("expectedColour");
        QTest::addColumn<bool>("expectedPicture");
        QTest::newRow("colour and picture") << QVariant(QColor(0, 0, 200)) << true << QString() << QColor(0, 0, 200)
                                            << true;
        QTest::newRow("colour as text") << QVariant(QStringLiteral("#00ff00")) << false << QString()
                                        << QColor(0, 255, 0) << false;
        // The text names no colour, so an invalid QColor is expected rather than a default such as
        // white.
        QTest::newRow("no colour") << QVariant(QStringLiteral("kein")) << false << QString() << QColor() << false;
        // A well-formed key without an entry yields a null picture, and the colour is still
        // loaded.
        QTest::newRow("key not in the map") << QVariant(QColor(1, 2, 3)) << false
                                            << QStringLiteral("{00000000-0000-0000-0000-000000000001}")
                                            << QColor(1, 2, 3) << false;
    }

    void background()
    {
        QFETCH(QVariant, colour);
        QFETCH(bool, withPicture);
        QFETCH(QString, pictureKey);
        QFETCH(QColor, expectedColour);
        QFETCH(bool, expectedPicture);
        HmiFixture f;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // A row either adds a real picture and uses the key it was stored under, or passes its own
        // key on unchanged.
        const QString key = withPicture ? addTestPicture(f.model, picture, QStringLiteral("rot")) : pictureKey;
        f.screen->setItemValue(QStringLiteral("backgroundColor"), colour);
        setTestAux(f.screen, QStringLiteral("picture:"), key);
        f.setModel();
        QCOMPARE(f.scene()->screen(), f.screen);
        QCOMPARE(f.scene()->backgroundColor(), expectedColour);
        QCOMPARE(!f.scene()->backgroundPicture().isNull(), expectedPicture);
        if (expectedPicture)
            QCOMPARE(f.scene()->backgroundPicture().size(), QSize(40, 30));
    }

    // A null screen leaves colour and picture as they were; slotUpdateView
    // loads them again.
    void backgroundFollowsTheScreen()
    {
        HmiFixture f;
        f.screen->setItemValue(QStringLiteral("backgroundColor"), QColor(9, 9, 9));
        f.setModel();
        f.scene()->setScreen(nullptr);
        QCOMPARE(f.scene()->backgroundColor(), QColor(9, 9, 9));
        f.scene()->setScreen(f.screen);
        f.screen->setItemValue(QStringLiteral("backgroundColor"), QColor(7, 7, 7));
        // An update carrying the scene itself is skipped, so the old 9, 9, 9 stays although the
        // model already holds 7, 7, 7. The same call with null then loads it.
        f.scene()->slotUpdateView(f.scene());
        QCOMPARE(f.scene()->backgroundColor(), QColor(9, 9, 9));
        f.scene()->slotUpdateView(nullptr);
        QCOMPARE(f.scene()->backgroundColor(), QColor(7, 7, 7));
    }

    // An item per element at its place, selected when pasted; the model's
    // values brought in again by slotUpdateView, unless the scene sent it.
    void itemsFollowTheModel()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(20, 30);
        HmiModelBlock *b = f.add(300, 10, 40, 20);
        // Marked before setModel(), since the mark is read when the item is made.
        b->selectAfterPaste = true;
        f.setModel();
        QCOMPARE(f.item(a)->pos(), QPointF(20, 30));
        QVERIFY(!f.item(a)->isSelected());
        // Kept on the screen; the model keeps its value.
        QCOMPARE(f.item(b)->pos(), QPointF(280, 10));
        QCOMPARE(b->itemValue("x").toInt(), 300);
        QVERIFY(f.item(b)->isSelected());

        a->setItemValue(QStringLiteral("x"), 40);
        a->setItemValue(QStringLiteral("width"), 100);
        a->setItemValue(QStringLiteral("height"), 50);
        // Nothing moves here: the scene counts as the sender, so the item stays at x 20 until the
        // call with null brings in 40.
        f.scene()->slotUpdateView(f.scene());
        QCOMPARE(f.item(a)->pos(), QPointF(20, 30));
        f.scene()->slotUpdateView(nullptr);
        QCOMPARE(f.item(a)->pos(), QPointF(40, 30));
        QCOMPARE(f.item(a)->rect(), QRectF(0, 0, 100, 50));
        // The rendered image has to follow the new size too, not just the item's rectangle.
        QCOMPARE(f.item(a)->image().size(), QSize(100, 50));
    }

    // Every item's whole position goes into its element, each list's signal
    // blocking as it was; the property editor hears of it once.
    void storePositions()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0);
        HmiModelBlock *b = f.add(0, 0);
        f.setModel();
        f.item(a)->setPos(12.4, 7);
        // The item stops at the screen's edge: 320 - 64 gives x 256. The y of 200 fits, as 240 -
        // 32 allows up to 208.
        f.item(b)->setPos(300, 200);
        // One list blocked and one not, so that both states are seen to be restored. Unblocking
        // every list after the write would fail for b, leaving them blocked would fail for a.
        b->properties()->blockSignals(true);
        SceneSignals spy(f.scene());
        f.scene()->storePositions();
        // Two items were written, yet a single updateParameter is expected, and no dataChanged:
        // storing alone does not report an edit.
        QCOMPARE(spy.log, QStringList{"updateParameter(scene)"});
        QCOMPARE(QPoint(a->itemValue("x").toInt(), a->itemValue("y").toInt()), QPoint(12, 7));
        QCOMPARE(QPoint(b->itemValue("x").toInt(), b->itemValue("y").toInt()), QPoint(256, 200));
        QVERIFY(!a->properties()->signalsBlocked());
        QVERIFY(b->properties()->signalsBlocked());
    }

    // Each move with the left button held counts as a change; the release
    // writes all positions back, even after a click that moved nothing.
    void mouseWork()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(100, 50);
        // The item is held at 320 - 64 = 256 while the model still says 300; the first release
        // brings the two together.
        HmiModelBlock *b = f.add(300, 10);
        f.setModel();
        QVERIFY(f.show());
        SceneSignals spy(f.scene());
        // A move without a button must not count as an edit.
        f.mouse(QEvent::MouseMove, QPointF(120, 60), Qt::NoButton, Qt::NoButton);
        QCOMPARE(spy.edits(), QStringList());
        f.press(QPointF(120, 60));
        f.move(QPointF(121, 61));
        f.move(QPointF(125, 64));
        QCOMPARE(spy.edits(), (QStringList{"dataChanged(scene)", "dataChanged(scene)"}));
        spy.log.clear();
        f.release(QPointF(125, 64));
        QCOMPARE(spy.edits(), (QStringList{"updateParameter(scene)", "dataChanged(scene)"}));
        // The pointer went from 120, 60 to 125, 64, so a moves by 5, 4: from 100, 50 to 105, 54.
        QCOMPARE(QPoint(a->itemValue("x").toInt(), a->itemValue("y").toInt()), QPoint(105, 54));
        // b's drop point beyond the edge is now where its item stands.
        QCOMPARE(b->itemValue("x").toInt(), 256);

        // Puts the model out of step with b's item again. The click at 10, 200 hits no element,
        // and the release must still write 256 over the 290.
        b->setItemValue(QStringLiteral("x"), 290);
        spy.log.clear();
        f.press(QPointF(10, 200));
        f.release(QPointF(10, 200));
        QCOMPARE(spy.edits(), (QStringList{"updateParameter(scene)", "dataChanged(scene)"}));
        QCOMPARE(b->itemValue("x").toInt(), 256);
    }

    // Only an element has the rename menu.
    void contextMenu_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("menu");
        // The element covers 100 to 164 across and 50 to 82 down, so 110, 60 lies on it.
        QTest::newRow("on an element") << QPointF(110, 60) << true;
        QTest::newRow("on empty screen space") << QPointF(20, 200) << false;
    }

    void contextMenu()
    {
        QFETCH(QPointF, at);
        QFETCH(bool, menu);
        HmiFixture f;
        HmiModelBlock *element = f.add(100, 50, 64, 32, QStringLiteral("Alt"));
        f.setModel();
        QVERIFY(f.show());
        DialogAnswerer answerer;
        // Both answers are queued before the event is sent, so they are ready when the menu and
        // then the dialog open.
        answerer.queueMenuEntry(QStringLiteral("Umbenennen"));
        answerer.queueDialog(typeName(QStringLiteral("Neu")));
        const QPoint local = f.at(at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, f.view->viewport()->mapToGlobal(local));
        // Sent to the viewport, so the request takes the view's own way to the scene; the event
        // needs the local as well as the global position.
        QApplication::sendEvent(f.view->viewport(), &event);
        if (menu) {
            QTRY_COMPARE(answerer.menus(), QList<QStringList>{QStringList{"Umbenennen"}});
            QTRY_COMPARE(element->itemValue("name").toString(), QStringLiteral("Neu"));
        } else {
            // There is no result to wait for here, so a fixed time passes in which a menu opened
            // late would still be noticed.
            QTest::qWait(100);
            QCOMPARE(answerer.menus(), QList<QStringList>());
            QCOMPARE(element->itemValue("name").toString(), QStringLiteral("Alt"));
        }
    }

    // The name as typed, trimmed; another element's name is fine; a cancel
    // changes nothing.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around") << QStringLiteral("  Neu  ") << QStringLiteral("Neu");
        QTest::newRow("another element's name") << QStringLiteral("B") << QStringLiteral("B");
        // Trimming leaves nothing, which counts as a cancel: the old name stays.
        QTest::newRow("blanks only: cancelled") << QStringLiteral("   ") << QStringLiteral("A");
    }

    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0, 64, 32, QStringLiteral("A"));
        f.add(100, 0, 64, 32, QStringLiteral("B"));
        f.setModel();
        DialogAnswerer answerer;
        answerer.queueDialog(typeName(typed));
        SceneSignals spy(f.scene());
        // True means that the dialog was shown for an element with an item, not that the name
        // changed: the blank row returns true as well.
        QVERIFY(f.scene()->renameElement(a));
        QCOMPARE(answerer.dialogs(), QStringList{"DialogRename"});
        QCOMPARE(a->itemValue("name").toString(), stored);
        // The stored name "A" stands for the cancelled case, in which no signal at all may come. A
        // new row that stores "A" would be taken for a cancel.
        if (stored == QLatin1String("A"))
            QCOMPARE(spy.log, QStringList());
        else
            QCOMPARE(spy.log, (QStringList{"dataChanged(scene)", "updateView(null)",
                                           "notify(scene,hmiElementCountChanged,0)", "blockChanged"}));
    }

    // F2's rename asks only for one selected element.
    void renameSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("asked");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("two") << 2 << false;
    }

    void renameSelected()
    {
        QFETCH(int, selected);
        QFETCH(bool, asked);
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        f.setModel();
        // mid() takes the first elements of the list: 0 gives none, 1 gives a, 2 gives both.
        f.select(QList<HmiModelBlock *>{a, b}.mid(0, selected));
        DialogAnswerer answerer;
        // With none or two selected this answer stays unused, and the dialog count of 0 shows it.
        answerer.queueDialog(typeName(QStringLiteral("X")));
        f.scene()->renameSelected();
        QCOMPARE(answerer.dialogs().size(), asked ? 1 : 0);
        QCOMPARE(names(f.screen), asked ? QStringList({"X", "B"}) : QStringList({"A", "B"}));
    }

    void renameElementWithoutItem()
    {
        HmiFixture f(2);
        f.setModel();
        // Added to the second screen while the scene shows the first, so the element exists in the
        // model but has no item. Like null it is refused with false, before any dialog.
        HmiModelBlock *elsewhere = addTestElement(f.model, f.model.hmiModel()->screenList().at(1), HmiFixture::Text);
        DialogAnswerer answerer;
        QVERIFY(!f.scene()->renameElement(nullptr));
        QVERIFY(!f.scene()->renameElement(elsewhere));
        QCOMPARE(answerer.dialogs(), QStringList());
    }

    // Delete takes the undo point, then removes; one with nothing selected
    // leaves the last undo point alone and says nothing.
    void deleteAndUndo()
    {
        HmiFixture f;
        f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        HmiModelBlock *c = f.add(200, 0, 64, 32, QStringLiteral("C"));
        f.setModel();
        f.select({b, c});
        SceneSignals spy(f.scene());
        f.scene()->deleteSelected();
        QCOMPARE(names(f.screen), QStringList{"A"});
        // Counts all items of the scene, so the two deleted ones must be gone from it and not
        // merely from the model.
        QCOMPARE(f.scene()->items().size(), 1);
        // Here updateView carries the scene, whereas a rename sends null.
        QCOMPARE(spy.edits(), (QStringList{"dataChanged(scene)", "updateView(scene)", "enableUndoDelete(hmi)",
                                           "blockChanged"}));
        spy.log.clear();
        f.scene()->clearSelection();
        // Must not take a new undo point: that would store the screen with only A, and the load
        // below could no longer bring back B and C.
        f.scene()->deleteSelected();
        // Compares the whole log, so selection notes are ruled out too. The selected items went
        // with the first delete, which leaves clearSelection() nothing to change.
        QCOMPARE(spy.log, QStringList());

        QVERIFY(f.model.hmiModel()->loadTemp());
        // Reads the screen from the model again instead of using pointers kept from before the
        // load. The elements return in their old order.
        QCOMPARE(names(f.model.hmiModel()->screenList().first()), (QStringList{"A", "B", "C"}));
    }

    // Copy lists the selection in the screen's order; paste appends it with
    // the pasted elements marked; a text that is no copy pastes nothing.
    void copyAndPaste()
    {
        HmiFixture f(2);
        f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        HmiModelBlock *c = f.add(200, 0, 64, 32, QStringLiteral("C"));
        f.setModel();
        // Selected back to front.
        f.item(c)->setSelected(true);
        // C was selected before B, but the paste must give B, C: the screen's order counts, not
        // that of the selection.
        f.item(b)->setSelected(true);
        SceneSignals spy(f.scene());
        f.scene()->copy();
        QVERIFY(isElementCopy(QApplication::clipboard()->text()));
        QCOMPARE(spy.edits(), QStringList());

        HmiModelBlock *second = f.model.hmiModel()->screenList().at(1);
        // The paste goes to the screen now shown, here the second. Switching may send signals of
        // its own, so the log is cleared afterwards.
        f.view->slotSetScreen(second);
        spy.log.clear();
        f.scene()->paste();
        QCOMPARE(names(second), (QStringList{"B", "C"}));
        QVERIFY(second->children().at(0)->selectAfterPaste && second->children().at(1)->selectAfterPaste);
        // The original is still in the model, so the pasted element needs a uuid of its own.
        QVERIFY(second->children().at(0)->uuid != b->uuid);
        QCOMPARE(spy.edits(), QStringList{"dataChanged(scene)"});

        // The first text opens like markup but is not closed. Each must leave both elements in
        // place and report no edit.
        for (const QString &text : {QStringLiteral("<qtf version=\"1\"><hmi>"), QStringLiteral("Text"), QString()}) {
            QApplication::clipboard()->setText(text);
            spy.log.clear();
            f.scene()->paste();
            QCOMPARE(names(second), (QStringList{"B", "C"}));
            QCOMPARE(spy.edits(), QStringList());
        }
    }

    void cut()
    {
        HmiFixture f;
        f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        f.setModel();
        f.select({b});
        SceneSignals spy(f.scene());
        // Works as a copy followed by a delete, so it also takes an undo point.
        f.scene()->cut();
        QCOMPARE(names(f.screen), QStringList{"A"});
        QVERIFY(QApplication::clipboard()->text().contains(QLatin1String("B")));
        QVERIFY(spy.edits().contains("enableUndoDelete(hmi)"));
        f.scene()->paste();
        // The cut element comes back under its own name, appended at the end.
        QCOMPARE(names(f.screen), (QStringList{"A", "B"}));
    }

    // Without a screen there is nothing to act on.
    void noScreen()
    {
        HmiFixture f(0);
        f.setModel();
        QVERIFY(!f.scene()->screen());
        // A known text that copy() and cut() must leave alone; clearing the clipboard would count
        // as a failure too.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        SceneSignals spy(f.scene());
        f.scene()->copy();
        f.scene()->cut();
        f.scene()->paste();
        f.scene()->deleteSelected();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));
        // None of the four calls may send anything, not even a selection note.
        QCOMPARE(spy.log, QStringList());
    }
};

ZEB_TEST_CLASS(TestHmiScene)
#include "tst_hmiscene.moc"
