/*
 * Drives one control through locking, hiding and a refused login level, and counts the press and
 * release signals at each step. The steps run on the same control and signal spies, so their order
 * matters: a step begins by unlocking and showing the control where the one before left it
 * otherwise. The QTest macros return from guarded() alone, so a failure ends this sequence but not
 * the calling test function.
 */
#include "guardtest.h"

#include "hmicontrolclass.h"
#include "paintcounter.h"

#include <QSignalSpy>
#include <QtTest>

namespace GuardTest {

void guarded(HmiControlClass *control, int level2, const std::function<void(bool, bool)> &cycle,
             LockedPress lockedPress)
{
    QVERIFY(control);
    QCOMPARE(control->objectName(),
             QStringLiteral("HmiControlClass::") + QString::fromLatin1(control->metaObject()->className()));
    QCOMPARE(control->level2(), level2);
    QCOMPARE(control->level(), 0);
    QCOMPARE(control->state(), -1);
    QVERIFY(!control->isLocked());
    QSignalSpy presses(control, &HmiControlClass::controlPressed);
    QSignalSpy releases(control, &HmiControlClass::controlReleased);

    // Locked: a click sets nothing and reports nothing.
    cycle(false, true);
    QVERIFY(control->isLocked());
    QTest::mouseClick(control, Qt::LeftButton);
    QVERIFY(!control->pressed);
    QCOMPARE(presses.count(), 0);
    QCOMPARE(releases.count(), 0);

    // Locked while held.
    cycle(false, false);
    QVERIFY(!control->isLocked());
    QTest::mousePress(control, Qt::LeftButton);
    QVERIFY(control->pressed);
    QCOMPARE(presses.count(), 1);
    cycle(false, true);
    QCOMPARE(control->pressed, lockedPress == KeepsPress);
    QCOMPARE(releases.count(), lockedPress == EndsPress ? 1 : 0);
    // The release that follows, locked, reports nothing.
    QTest::mouseRelease(control, Qt::LeftButton);
    QVERIFY(!control->pressed);
    // The total must not move: a control that ended its press at the lock has already reported its
    // one release, and one that kept it stays silent at 0.
    QCOMPARE(releases.count(), lockedPress == EndsPress ? 1 : 0);

    // Hidden while held: the press ends once; shown again, repainted.
    cycle(false, false);
    // The count so far is 1 or 0 depending on `lockedPress`, so the next check compares against
    // it.
    const int released = releases.count();
    QTest::mousePress(control, Qt::LeftButton);
    PaintCounter paints;
    control->installEventFilter(&paints);
    cycle(true, false);
    QVERIFY(control->isHidden());
    QVERIFY(!control->pressed);
    QCOMPARE(releases.count(), released + 1);
    // Drops the paints made before and during hiding; the repaint comes through the event loop,
    // hence the waiting check below.
    paints.count = 0;
    cycle(false, false);
    QVERIFY(!control->isHidden());
    QTRY_VERIFY(paints.count > 0);
    control->removeEventFilter(&paints);

    // A login level the host refuses: nothing at all.
    bool refuse = true;
    // The answer travels back through the bool reference, which works because the lambda is called
    // directly during the emit.
    const QMetaObject::Connection gate = QObject::connect(
        control, &HmiControlClass::controlCheckLevel2, [&refuse](HmiControlClass *, bool &refused) { refused = refuse; });
    presses.clear();
    releases.clear();
    QTest::mouseClick(control, Qt::LeftButton);
    QVERIFY(!control->pressed);
    QCOMPARE(presses.count(), 0);
    QCOMPARE(releases.count(), 0);
    refuse = false;
    QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(presses.count(), 1);
    QCOMPARE(releases.count(), 1);
    // The lambda refers to the local `refuse`, so the connection must not outlive this function.
    QObject::disconnect(gate);
}

} // namespace GuardTest
