// The screen view: construction by edition, the model and its first
// screen, element drops, keys, zoom, the main window's clipboard actions,
// and the library's entry.

#include "dialoganswerer.h"
#include "hmifixture.h"
#include "hmipane.h"
#include "zebtest.h"

#include "hmimodel.h"
#include "qoxtranslator.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

// The argument of setScene is read back from the spy with value<HmiScene *>(), which needs the
// pointer type declared to the meta-type system. The macro has to stand at global scope, so the
// declarations come before the unnamed namespace.
Q_DECLARE_METATYPE(HmiModelBlock *)
Q_DECLARE_METATYPE(HmiScene *)

namespace {

// The caller owns the returned object. In these tests it is passed straight to drop(), which
// deletes it.
QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

// Drops the data on the viewport at a scene point, as a drag from the
// palette ends.
bool drop(HmiFixture &f, QMimeData *data, const QPointF &scenePoint)
{
    // The tests think in scene points while events carry viewport positions. The view's transform
    // puts zoom and scrolling in: at zoom 2, scene points 10 apart lie 20 pixels apart.
    const QPointF local = f.view->viewportTransform().map(scenePoint);
    // The enter event takes whole pixels, the drop event below the exact position. A fraction such
    // as the .7 in 12.7 thus reaches the drop handling.
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &enter);
    QDropEvent event(local, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so that a true result can only come from the receiver accepting the
    // drop.
    event.setAccepted(false);
    QApplication::sendEvent(f.view->viewport(), &event);
    // The events just point to the data, so it is freed after both have been handled. Each call
    // therefore needs data of its own.
    delete data;
    return event.isAccepted();
}

// The commands the view itself sent over the bus, each with an empty
// parameter list.
QStringList viewNotes(const QSignalSpy &notes, const HmiView *view)
{
    // A note carries the sender, the command and a parameter list, in that order. Notes from other
    // senders and notes with parameters are left out, so a test can compare the rest with an exact
    // list.
    QStringList commands;
    for (const QList<QVariant> &note : notes) {
        if (note.at(0).value<QObject *>() == view && note.at(2).toList().isEmpty())
            commands << note.at(1).toString();
    }
    return commands;
}

// The position stored in the model, which is not the same as the item's pos() in the scene: after
// a move or a drop the two differ until a key release writes the shown place back.
QPoint modelPosition(const HmiModelBlock *element)
{
    return QPoint(element->itemValue("x").toInt(), element->itemValue("y").toInt());
}

} // namespace

class TestHmiView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The clipboard belongs to the whole system, so text
    // left by one test could otherwise be pasted in the next.
    void init() { QApplication::clipboard()->clear(); }

    // Zoom 2 on the edition's screen: the Q5's stands upright.
    void construction_data()
    {
        QTest::addColumn<QString>("toolIdent");
        QTest::addColumn<QSize>("size");
        QTest::newRow("standard") << QString() << QSize(320, 240);
        QTest::newRow("Q5") << QStringLiteral("ZEB-3372") << QSize(240, 320);
    }

    void construction()
    {
        QFETCH(QString, toolIdent);
        QFETCH(QSize, size);
        // Set before the fixture is built, as the view takes its size during construction.
        qApp->setProperty("oemToolIdent", toolIdent);
        HmiFixture f;
        // An invalid variant removes the property again. This stands before the first check
        // because a failed QCOMPARE leaves the function at once, and the property would then stay
        // on the application for later tests.
        qApp->setProperty("oemToolIdent", QVariant());
        QCOMPARE(f.view->transform(), QTransform::fromScale(2, 2));
        QCOMPARE(f.view->sceneRect(), QRectF(QPointF(0, 0), size));
        QCOMPARE(f.scene()->sceneRect(), QRectF(QPointF(0, 0), size));
        QCOMPARE(f.scene()->screenSize(), size);
        QCOMPARE(f.scene()->backgroundColor(), QColor(24, 24, 24));
        // Half of each side: (160, 120) for 320 by 240, and (120, 160) for the upright screen.
        // Both sides are even, so the whole-number division loses nothing.
        QCOMPARE(f.view->center(), QPointF(size.width() / 2, size.height() / 2));
        QVERIFY(f.view->acceptDrops());
        QCOMPARE(f.view->dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(f.view->renderHints() & QPainter::SmoothPixmapTransform);
        QVERIFY(!f.scene()->screen());
    }

    // A new model opens on its first screen, the first element at the back.
    void modelOpensOnTheFirstScreen()
    {
        HmiFixture f(2);
        HmiModelBlock *back = f.add(0, 0);
        HmiModelBlock *front = f.add(10, 10);
        // Registered before the spy is created, so that the spy can store the signal's argument.
        qRegisterMetaType<HmiScene *>();
        QSignalSpy scenes(f.view, &HmiView::setScene);
        f.setModel();
        QCOMPARE(f.view->currentScreen(), f.screen);
        QCOMPARE(f.scene()->screen(), f.screen);
        QCOMPARE(scenes.size(), 1);
        QCOMPARE(scenes.first().first().value<HmiScene *>(), f.scene());
        // Ascending order lists the lowest item first. The element added first must therefore be
        // at index 0 and the later one above it.
        const QList<QGraphicsItem *> order = f.scene()->items(Qt::AscendingOrder);
        QCOMPARE(order.size(), 2);
        // The cast is unchecked and relies on the scene holding element items and nothing else;
        // the size check above it makes sure that there are exactly the two added ones.
        QCOMPARE(static_cast<HmiBlock *>(order.at(0))->element(), back);
        QCOMPARE(static_cast<HmiBlock *>(order.at(1))->element(), front);

        HmiModelBlock *second = f.model.hmiModel()->screenList().at(1);
        // The second screen has no elements, so an empty scene shows that the first screen's items
        // were taken out.
        f.view->slotSetScreen(second);
        QCOMPARE(f.scene()->screen(), second);
        QVERIFY(f.scene()->items().isEmpty());

        // The project closes: no screen, no items, no scene handed out.
        f.view->slotSetScreen(f.screen);
        // The test went back to the first screen before this, because its two items give the
        // closing something to clear; the second screen's scene was empty already.
        emit HmiFixture::app()->setModel(nullptr);
        QVERIFY(!f.view->currentScreen());
        QVERIFY(!f.scene()->screen());
        QVERIFY(f.scene()->items().isEmpty());
        // Still the one from opening the model: neither changing screens nor closing the project
        // hands the scene out again.
        QCOMPARE(scenes.size(), 1);
    }

    // Before the model frees its screens (an undo, a new or opened
    // project) the view lets go of them: a key release after it touches
    // no element.
    void clearSceneLetsGoOfTheScreen()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(10, 10);
        f.setModel();
        QVERIFY(f.show());
        f.select({a});
        // Saving and loading again stands in for an undo. The model's screens are replaced by it,
        // so a and f.screen are not used after this, and the last checks ask screenList() again.
        f.model.hmiModel()->saveTemp();
        QVERIFY(f.model.hmiModel()->loadTemp());
        emit HmiFixture::app()->clearScene();
        QVERIFY(!f.view->currentScreen());
        QVERIFY(!f.scene()->screen());
        QVERIFY(f.scene()->items().isEmpty());
        // A key release normally writes the shown positions into the elements. Here there is no
        // screen to write to, and the release must pass without effect.
        QTest::keyRelease(f.view, Qt::Key_Z, Qt::ControlModifier);
        f.setModel();
        QCOMPARE(f.view->currentScreen(), f.model.hmiModel()->screenList().first());
        QCOMPARE(f.scene()->items().size(), 1);
    }

    // A project without screens: drops, Paste and arrows change nothing.
    void projectWithoutScreens()
    {
        // Zero screens, so setModel() finds no first screen to open.
        HmiFixture f(0);
        f.setModel();
        QVERIFY(f.show());
        QVERIFY(!f.view->currentScreen());
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        // The same text creates an element in drops(), so the refusal here comes from the missing
        // screen and not from the data.
        QVERIFY(!drop(f, textData(QStringLiteral("ElementsBasic:703:Text")), QPointF(10, 10)));
        // init() has emptied the clipboard, so some text is put there to give Paste something to
        // look at.
        QApplication::clipboard()->setText(QStringLiteral("<qtf version=\"1\"/>"));
        emit f.window.actionPaste_triggered();
        QTest::keyClick(f.view, Qt::Key_Left);
        QTest::keyClick(f.view, Qt::Key_Delete);
        QVERIFY(f.scene()->items().isEmpty());
        QCOMPARE(changes.size(), 0);
    }

    // The column stored is the position in the model right after the drop, and shown is where the
    // item appears. They differ when the drop point would put the element partly outside the
    // screen.
    void drops_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPointF>("shown");
        // Fractions are cut off and not rounded: 12.7 becomes 12 and 30.2 becomes 30.
        QTest::newRow("palette entry") << QStringLiteral("ElementsBasic:703:Text") << QPointF(12.7, 30.2) << true
                                       << QPoint(12, 30) << QPointF(12, 30);
        // The model keeps x = 300 while the item is moved back to 256, which leaves 64 up to the
        // right edge at 320.
        QTest::newRow("near the right edge") << QStringLiteral("ElementsBasic:703:Text") << QPointF(300.5, 100)
                                             << true << QPoint(300, 100) << QPointF(256, 100);
        // Cutting goes towards zero, so -5.5 is stored as -5 and not as -6. The item itself is
        // shown at the edge, x = 0.
        QTest::newRow("left of the screen") << QStringLiteral("ElementsBasic:703:Text") << QPointF(-5.5, 20) << true
                                            << QPoint(-5, 20) << QPointF(0, 20);
        // The field before the colon may be empty; the type number after it is enough to create
        // the element.
        QTest::newRow("type only") << QStringLiteral(":703") << QPointF(40, 40) << true << QPoint(40, 40)
                                   << QPointF(40, 40);
        // Has the colon, but what follows it is not a number, so having two fields is not enough.
        QTest::newRow("two fields that name no type") << QStringLiteral("a:b") << QPointF(10, 10) << false
                                                      << QPoint() << QPointF();
        QTest::newRow("no colon") << QStringLiteral("abc") << QPointF(10, 10) << false << QPoint() << QPointF();
        QTest::newRow("diagram block") << QStringLiteral("{234BBC85-6F7F-47E6-B97F-2D52BA04E12D}#135")
                                       << QPointF(10, 10) << false << QPoint() << QPointF();
        // A well-formed text is not enough either: the number must be a type that can be created,
        // and by the next row also one that is offered.
        QTest::newRow("type the library lacks") << QStringLiteral("ElementsBasic:999:X") << QPointF(10, 10) << false
                                                << QPoint() << QPointF();
        QTest::newRow("type made but not offered") << QStringLiteral("ElementsBasic:701:X") << QPointF(10, 10)
                                                   << false << QPoint() << QPointF();
        QTest::newRow("empty") << QString() << QPointF(10, 10) << false << QPoint() << QPointF();
    }

    // A new element last in the list, selected alone; its stored position
    // is the drop point until positions are written back.
    void drops()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, at);
        QFETCH(bool, created);
        QFETCH(QPoint, stored);
        QFETCH(QPointF, shown);
        HmiFixture f;
        HmiModelBlock *before = f.add(200, 150);
        f.setModel();
        QVERIFY(f.show());
        // Something is selected beforehand, so that the check on the selection can show that the
        // new element replaces it and is not added to it.
        f.item(before)->setSelected(true);
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        QCOMPARE(drop(f, textData(text), at), created);
        // A refused drop must leave the element that was there alone, hence 1 and not 0, and must
        // report no change.
        QCOMPARE(f.screen->children().size(), created ? 2 : 1);
        QCOMPARE(changes.size(), created ? 1 : 0);
        // The checks from here on look at the new element, which the refused rows do not have.
        if (!created)
            return;
        QCOMPARE(changes.first().first().value<QObject *>(), f.view);
        HmiModelBlock *element = f.screen->children().last();
        QCOMPARE(element->typeCode(), 703);
        QCOMPARE(modelPosition(element), stored);
        HmiBlock *item = f.item(element);
        QCOMPARE(item->pos(), shown);
        QCOMPARE(f.scene()->selectedItems(), QList<QGraphicsItem *>{item});
        // Any key release writes the shown place back.
        QTest::keyRelease(f.view, Qt::Key_Shift);
        // For the drop near the right edge this is the moment when the stored x goes from 300 to
        // 256.
        QCOMPARE(modelPosition(element), shown.toPoint());
    }

    // A dropped file is accepted but creates no element: the view passes the path on through
    // fileOpen as a plain local path, without the scheme of the URL.
    void droppedFile()
    {
        HmiFixture f;
        f.setModel();
        QSignalSpy files(f.view, &HmiView::fileOpen);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/projekte/a.qtf"))});
        QVERIFY(drop(f, data, QPointF(10, 10)));
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().first().toString(), QStringLiteral("/projekte/a.qtf"));
        QVERIFY(f.screen->children().isEmpty());
    }

    // Arrows by key code alone, every selected element by one, inside the
    // screen; a move counts as a change, and the release writes it.
    void arrowKeys_data()
    {
        // Keys and modifiers travel as int through the data table and are cast back to the Qt
        // types in arrowKeys(). The rows with Shift and Ctrl expect the same single step as those
        // without.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("delta");
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QPoint(-1, 0);
        QTest::newRow("Shift+Left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QPoint(-1, 0);
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QPoint(1, 0);
        // The scene's y axis points down, so Up is -1 and Down is +1.
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QPoint(0, -1);
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << QPoint(0, 1);
    }

    void arrowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, delta);
        HmiFixture f;
        HmiModelBlock *a = f.add(100, 50);
        HmiModelBlock *b = f.add(20, 150);
        // Not selected, so it must keep its place while the other two move.
        HmiModelBlock *still = f.add(200, 100);
        f.setModel();
        QVERIFY(f.show());
        f.select({a, b});
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        // Press and release are sent apart, since the checks between them look at a state that a
        // full click would hide. For Left the item a is at (99, 50) after the press while the
        // model still holds (100, 50); the release brings the model to (99, 50).
        QTest::keyPress(f.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.item(a)->pos(), QPointF(QPoint(100, 50) + delta));
        QCOMPARE(f.item(b)->pos(), QPointF(QPoint(20, 150) + delta));
        // One key press is one change, although two elements moved.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(modelPosition(a), QPoint(100, 50));
        QTest::keyRelease(f.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(modelPosition(a), QPoint(100, 50) + delta);
        QCOMPARE(modelPosition(b), QPoint(20, 150) + delta);
        QCOMPARE(modelPosition(still), QPoint(200, 100));
    }

    // At the screen's edge nothing moves and nothing counts as changed.
    void arrowAtTheEdge()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0);
        f.setModel();
        QVERIFY(f.show());
        f.select({a});
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        // At (0, 0) both keys point out of the screen, one for each axis. The item may not move,
        // and without a move no change may be reported.
        QTest::keyClick(f.view, Qt::Key_Left);
        QTest::keyClick(f.view, Qt::Key_Up);
        QCOMPARE(f.item(a)->pos(), QPointF(0, 0));
        QCOMPARE(changes.size(), 0);
    }

    // Delete with a selection removes it and tells the panels; with none it
    // keeps the undo point and emits nothing.
    void deleteKey()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        f.setModel();
        QVERIFY(f.show());
        QSignalSpy notes(HmiFixture::app(), &StandInApp::notify);
        QSignalSpy changes(HmiFixture::app(), &StandInApp::dataChanged);
        f.select({a});
        QTest::keyClick(f.view, Qt::Key_Delete);
        QCOMPARE(f.screen->children(), QList<HmiModelBlock *>{b});
        QCOMPARE(changes.size(), 1);
        // The panels learn of the new number of elements through this command. viewNotes lets
        // through just what the view sent itself, so notes from others do not matter here.
        QCOMPARE(viewNotes(notes, f.view), QStringList{"hmiElementCountChanged"});

        notes.clear();
        changes.clear();
        // The only selected element has just been deleted, so this press finds no selection.
        QTest::keyClick(f.view, Qt::Key_Delete);
        QCOMPARE(notes.size(), 0);
        QCOMPARE(changes.size(), 0);
        // The undo point was taken by the first Delete and holds both elements. Had the second
        // press taken one as well, it would hold B alone and the count below would be 1.
        QVERIFY(f.model.hmiModel()->loadTemp());
        QCOMPARE(f.model.hmiModel()->screenList().first()->children().size(), 2);
    }

    void f2RenamesOneSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("name");
        QTest::newRow("one") << 1 << QStringLiteral("Neu");
        QTest::newRow("two") << 2 << QStringLiteral("A");
    }

    void f2RenamesOneSelected()
    {
        QFETCH(int, selected);
        QFETCH(QString, name);
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0, 64, 32, QStringLiteral("A"));
        HmiModelBlock *b = f.add(100, 0, 64, 32, QStringLiteral("B"));
        f.setModel();
        QVERIFY(f.show());
        // Takes the first one or two elements: 1 selects a, 2 selects a and b.
        f.select(QList<HmiModelBlock *>{a, b}.mid(0, selected));
        DialogAnswerer answerer;
        // Queued in both cases. With one element selected " Neu " is trimmed to "Neu"; with two
        // the key renames nothing, so a keeps its name A.
        answerer.queueDialog(typeName(QStringLiteral(" Neu ")));
        QTest::keyClick(f.view, Qt::Key_F2);
        QCOMPARE(a->itemValue("name").toString(), name);
        QCOMPARE(b->itemValue("name").toString(), QStringLiteral("B"));
    }

    // The centre keeps the screen filling the view where it can: limited to
    // the area where no space beyond the screen shows; the screen's middle
    // while the whole screen is in sight.
    void setCenter_data()
    {
        // The column kept tells whether the wanted centre is taken as it is. Where it is false,
        // setCenter() works out the corrected point from the zoom and the visible area.
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("wanted");
        QTest::addColumn<bool>("kept");
        QTest::newRow("inside the allowed area") << 4.0 << QPointF(150, 100) << true;
        QTest::newRow("top-left corner") << 4.0 << QPointF(0, 0) << false;
        QTest::newRow("beyond the bottom-right") << 4.0 << QPointF(500, 400) << false;
        QTest::newRow("whole screen in sight") << 1.0 << QPointF(30, 200) << false;
    }

    void setCenter()
    {
        QFETCH(double, zoom);
        QFETCH(QPointF, wanted);
        QFETCH(bool, kept);
        HmiFixture f;
        f.setModel();
        QVERIFY(f.show());
        // Sets the scale directly and not by keys or wheel, so that the only centring under test
        // is the call that follows.
        f.view->setTransform(QTransform::fromScale(zoom, zoom));
        f.view->setCenter(wanted);
        // The part of the scene that the view covers, in scene units. It shrinks as the zoom
        // grows: a view 400 pixels wide shows about 100 units at zoom 4.
        const QRectF visible = f.view->mapToScene(f.view->rect()).boundingRect();
        // At zoom 4 the centre must stay half the visible size away from each edge. With 100 units
        // visible, x may run from 50 to 270, so a wanted 500 becomes 270 and a wanted 0 becomes
        // 50. At zoom 1 the screen is smaller than the view and such limits would cross, so the
        // middle of 320 by 240 is expected instead.
        const QPointF expected = kept ? wanted
            : zoom == 1.0 ? QPointF(160, 120)
                          : QPointF(qBound(visible.width() / 2, wanted.x(), 320 - visible.width() / 2),
                                    qBound(visible.height() / 2, wanted.y(), 240 - visible.height() / 2));
        QCOMPARE(f.view->center(), expected);
        // What the view shows follows, within a device pixel.
        const QPointF shown = f.view->mapToScene(f.view->viewport()->rect().center());
        // The centre in whole pixels need not fall on the exact scene point, so a difference of up
        // to one unit is allowed; on failure the message gives the point that was shown.
        QVERIFY2(qAbs(shown.x() - expected.x()) <= 1 && qAbs(shown.y() - expected.y()) <= 1,
                 qPrintable(QString("%1, %2").arg(shown.x()).arg(shown.y())));
    }

    // + and - zoom about the view's centre by 1.15 and its inverse.
    void zoomKeys()
    {
        HmiFixture f;
        f.setModel();
        QVERIFY(f.show());
        QTest::keyClick(f.view, Qt::Key_Plus);
        // From the starting zoom of 2 one step gives 2.3.
        QCOMPARE(f.view->transform().m11(), 2 * 1.15);
        QTest::keyClick(f.view, Qt::Key_Minus);
        QTest::keyClick(f.view, Qt::Key_Minus);
        // The first Minus brings 2.3 back to 2, the second goes on to about 1.739. The long factor
        // is 1 / 1.15; the comparison is fuzzy because repeated multiplication leaves rounding
        // errors.
        QVERIFY(qFuzzyCompare(f.view->transform().m22(), 2 * 0.8695652173913044));
    }

    // A wheel step up and one down over a point restore the zoom and keep
    // the point under the mouse.
    void wheelKeepsThePoint()
    {
        HmiFixture f;
        f.setModel();
        QVERIFY(f.show());
        // Near the centre, where the zoomed view can still be centred so.
        const QPointF point(170, 125);
        // The pixel is worked out once, at the starting zoom, and then stays fixed like a resting
        // mouse. The later checks ask whether the scene point still falls on it.
        const QPoint at = f.at(point);
        // Sends one wheel event to the viewport with the pointer at the fixed pixel. 120 is one
        // notch of an ordinary wheel, and the sign gives the direction.
        const auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(at), QPointF(f.view->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.view->viewport(), &event);
        };
        // Maps the scene point back to the viewport at the present zoom. mapFromScene rounds to
        // whole pixels, so one pixel of difference on each axis is allowed.
        const auto pointStays = [&]() {
            const QPoint now = f.view->mapFromScene(point);
            return qAbs(now.x() - at.x()) <= 1 && qAbs(now.y() - at.y()) <= 1;
        };
        wheel(120);
        QVERIFY(pointStays());
        wheel(-120);
        QVERIFY(pointStays());
        QVERIFY(qFuzzyCompare(f.view->transform().m11(), 2.0));
        QVERIFY(qFuzzyCompare(f.view->transform().m22(), 2.0));
        // Below the screen's size the view shows it whole, centred; back
        // above it, the point is under the pointer again.
        wheel(-120);
        // One step below the starting zoom the whole screen fits, so the middle wins over the
        // point under the mouse. That point has moved away from the pointer here, and pointStays()
        // is not asked.
        QCOMPARE(f.view->center(), QPointF(160, 120));
        wheel(120);
        // The first step up returns to the starting zoom and this second one goes above it, where
        // the view has room again to put the point under the pointer.
        wheel(120);
        QVERIFY(pointStays());
    }

    // The main window's actions reach every view: this one acts only while
    // it is shown.
    void clipboardActionsWhileShown()
    {
        HmiFixture f;
        HmiModelBlock *a = f.add(0, 0, 64, 32, QStringLiteral("A"));
        f.setModel();
        f.select({a});
        // Known text that Copy or Cut would replace. It must survive both, as the window has not
        // been shown yet.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        emit f.window.actionCopy_triggered();
        emit f.window.actionCut_triggered();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));
        QCOMPARE(f.screen->children().size(), 1);

        QVERIFY(f.show());
        emit f.window.actionCopy_triggered();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(isElementCopy(copied));
        // The clipboard holds a valid element copy by now, so the hidden window is what keeps this
        // Paste from adding anything.
        f.window.hide();
        emit f.window.actionPaste_triggered();
        QCOMPARE(f.screen->children().size(), 1);

        QVERIFY(f.show());
        // Created after show(), so that each counts just what the one Paste below sends.
        QSignalSpy updates(f.view, &HmiView::updateView);
        QSignalSpy selections(f.view, &HmiView::selectionChanged);
        emit f.window.actionPaste_triggered();
        QCOMPARE(f.screen->children().size(), 2);
        HmiModelBlock *pasted = f.screen->children().last();
        // Pasted elements come up selected, then the marks are gone.
        QCOMPARE(f.scene()->selectedItems(), QList<QGraphicsItem *>{f.item(pasted)});
        // The mark on an element serves to select it after the paste and must be cleared on the
        // original as well as on the copy; one left set could select the element again later.
        QVERIFY(!pasted->selectAfterPaste && !a->selectAfterPaste);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.first().first().value<QObject *>(), f.view);
        QCOMPARE(selections.size(), 1);

        QSignalSpy notes(HmiFixture::app(), &StandInApp::notify);
        emit f.window.actionCut_triggered();
        // Paste left the new element as the only selected one, so Cut removes that one and a
        // stays.
        QCOMPARE(f.screen->children(), QList<HmiModelBlock *>{a});
        QVERIFY(isElementCopy(QApplication::clipboard()->text()));
        QCOMPARE(viewNotes(notes, f.view), QStringList{"hmiElementCountChanged"});
    }
};

// The library's entry: its English catalogue, kept for any other language.
class TestHmiPaneEntry : public QObject
{
    Q_OBJECT

private slots:
    // Translators are installed on the application and not on a view, so this test needs no
    // fixture and looks up a text directly by its context and German source.
    void installTranslator()
    {
        QVERIFY(HmiPane::installTranslator(QStringLiteral("en")));
        QCOMPARE(QCoreApplication::translate("HmiScene", "Umbenennen"), QStringLiteral("Rename"));
        // The call reports success, yet the lookup after it still gives the English text: asking
        // for another language does not take the catalogue out.
        QVERIFY(HmiPane::installTranslator(QStringLiteral("de")));
        QCOMPARE(QCoreApplication::translate("HmiScene", "Umbenennen"), QStringLiteral("Rename"));
        // Goes past the library's entry to the translator itself, and after that the lookup gives
        // the German source text again. This also leaves the application without the English texts
        // for whatever runs afterwards.
        QoxTranslator::install(QStringLiteral("HmiPane"), QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("HmiScene", "Umbenennen"), QStringLiteral("Umbenennen"));
    }
};

ZEB_TEST_CLASS(TestHmiView)
ZEB_TEST_CLASS(TestHmiPaneEntry)
#include "tst_hmiview.moc"
