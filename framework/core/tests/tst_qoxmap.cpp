/*
 * Exercises QoxMap as a list of entries that can be reached by index or by name, ignoring case.
 * Most tests start from the same two entries and check that reads, writes and removals keep the
 * list and its name lookup in step. Failed access by a bad index or an unknown name must return
 * empty results and change nothing. Tests for bad indexes share one table.
 */
#include "qoxmap.h"
#include "zebtest.h"

#include <climits>

namespace {

// The entries have the values 1 and 2, so value(i) is i + 1, which a later test relies on. The
// last two arguments are the editable flag and whether a name already present is appended all the
// same.
QoxMap twoEntries()
{
    QoxMap map;
    map.append(QStringLiteral("a"), QStringLiteral("Text A"), 1, QStringLiteral("int"),
               QStringLiteral("0..10"), false, false);
    map.append(QStringLiteral("b"), QStringLiteral("Text B"), 2, QStringLiteral("real"),
               QStringLiteral("0..1"), true, false);
    return map;
}

} // namespace

class TestQoxMap : public QObject
{
    Q_OBJECT

private slots:
    void entries()
    {
        const QoxMap map = twoEntries();
        QCOMPARE(map.count(), 2);
        QCOMPARE(map.name(1), QStringLiteral("b"));
        QCOMPARE(map.text(QStringLiteral("B")), QStringLiteral("Text B"));
        QCOMPARE(map.value(QStringLiteral("A")).toInt(), 1);
        QCOMPARE(map.type(0), QStringLiteral("int"));
        QCOMPARE(map.range(QStringLiteral("b")), QStringLiteral("0..1"));
        QCOMPARE(map.editable(QStringLiteral("b")), true);
        QCOMPARE(map.editable(0), false);
        // append takes no data, so an entry starts with the integer 0 and not with an invalid
        // value. The type is checked separately because comparing QVariants can convert between
        // number types.
        QCOMPARE(map.data(1), QVariant(int(0)));
        QCOMPARE(map.data(1).type(), QVariant::Int);
    }

    void failedReads_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // With two entries the index 2 is the first one past the end.
        QTest::newRow("count") << 2;
        QTest::newRow("5") << 5;
        // The extreme values would expose arithmetic done on the index before its range is
        // checked.
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    void failedReads()
    {
        QFETCH(int, index);
        const QoxMap map = twoEntries();
        QCOMPARE(map.name(index), QString());
        QCOMPARE(map.text(index), QString());
        QCOMPARE(map.type(index), QString());
        QCOMPARE(map.range(index), QString());
        QVERIFY(!map.value(index).isValid());
        QVERIFY(!map.data(index).isValid());
        // False is also what an entry that is not editable returns, so this result alone does not
        // show a failed lookup.
        QCOMPARE(map.editable(index), false);

        const QString missing = QStringLiteral("missing");
        QCOMPARE(map.listIndex(missing), -1);
        QCOMPARE(map.text(missing), QString());
        QCOMPARE(map.type(missing), QString());
        QCOMPARE(map.range(missing), QString());
        QVERIFY(!map.value(missing).isValid());
        QVERIFY(!map.data(missing).isValid());
        QCOMPARE(map.editable(missing), false);
    }

    void failedWritesChangeNothing()
    {
        QFETCH(int, index);
        QoxMap map = twoEntries();
        map.setText(index, QStringLiteral("x"));
        map.setValue(index, 9);
        map.setData(index, 9);
        map.setEditable(index, true);
        const QString missing = QStringLiteral("missing");
        map.setText(missing, QStringLiteral("x"));
        map.setValue(missing, 9);
        map.setData(missing, 9);
        map.setEditable(missing, true);

        // Writing to an unknown name must not add an entry for it.
        QCOMPARE(map.count(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(map.text(i) != QStringLiteral("x"));
            QCOMPARE(map.value(i).toInt(), i + 1);
            QCOMPARE(map.data(i).toInt(), 0);
        }
        // Only entry 0 can show a stray write of true, as entry 1 is editable from the start.
        QCOMPARE(map.editable(0), false);
        QCOMPARE(map.listIndex(missing), -1);
    }

    void failedWritesChangeNothing_data()
    {
        failedReads_data();
    }

    void setters()
    {
        QoxMap map = twoEntries();
        map.setText(0, QStringLiteral("New A"));
        // A value may change its type, here from a number to a text.
        map.setValue(QStringLiteral("B"), QStringLiteral("two"));
        map.setData(QStringLiteral("a"), 7);
        map.setEditable(1, false);
        map.setEditable(QStringLiteral("A"), true);
        QCOMPARE(map.text(QStringLiteral("a")), QStringLiteral("New A"));
        QCOMPARE(map.value(1).toString(), QStringLiteral("two"));
        QCOMPARE(map.data(0).toInt(), 7);
        QCOMPARE(map.editable(1), false);
        QCOMPARE(map.editable(0), true);
    }

    void appendKnownName()
    {
        QoxMap map;
        map.append(QStringLiteral("Gain"), QStringLiteral("first"), 1, QString(), QString(), true, false);
        // "GAIN" equals "Gain" when case is ignored, so the whole call is dropped: text, value and
        // flag stay those of the first.
        map.append(QStringLiteral("GAIN"), QStringLiteral("second"), 2, QString(), QString(), false, false);
        QCOMPARE(map.count(), 1);
        QCOMPARE(map.text(0), QStringLiteral("first"));
        QCOMPARE(map.value(QStringLiteral("gain")).toInt(), 1);
        QCOMPARE(map.editable(0), true);

        // Forced in, the name exists twice. Lookup by either spelling now finds the newer entry 1,
        // and the older one is reachable only by its index.
        map.append(QStringLiteral("GAIN"), QStringLiteral("second"), 2, QString(), QString(), false, true);
        QCOMPARE(map.count(), 2);
        QCOMPARE(map.listIndex(QStringLiteral("gain")), 1);
        QCOMPARE(map.name(0), QStringLiteral("Gain"));
        QCOMPARE(map.name(1), QStringLiteral("GAIN"));
        QCOMPARE(map.text(QStringLiteral("Gain")), QStringLiteral("second"));
    }

    void removeAtRebuildsNames()
    {
        QoxMap map = twoEntries();
        // Entry "b" moves from index 1 to 0, so the name lookup has to follow the shift.
        map.removeAt(0);
        QCOMPARE(map.count(), 1);
        QCOMPARE(map.listIndex(QStringLiteral("b")), 0);
        QCOMPARE(map.listIndex(QStringLiteral("a")), -1);
        QCOMPARE(map.editable(0), true);
        QCOMPARE(map.type(0), QStringLiteral("real"));
        QCOMPARE(map.range(0), QStringLiteral("0..1"));
        QCOMPARE(map.text(0), QStringLiteral("Text B"));

        // A name forced onto a later entry keeps resolving to the last one.
        QoxMap forced;
        forced.append(QStringLiteral("g"), QStringLiteral("1"), 1, QString(), QString(), false, false);
        forced.append(QStringLiteral("x"), QStringLiteral("2"), 2, QString(), QString(), false, false);
        forced.append(QStringLiteral("G"), QStringLiteral("3"), 3, QString(), QString(), false, true);
        // Before this the entries are g, x, G and the name leads to index 2. Removing x moves G to
        // 1.
        forced.removeAt(1);
        QCOMPARE(forced.listIndex(QStringLiteral("g")), 1);
        // With G gone the name must fall back to the older entry at 0 and not be lost.
        forced.removeAt(1);
        QCOMPARE(forced.listIndex(QStringLiteral("g")), 0);
        QCOMPARE(forced.text(QStringLiteral("g")), QStringLiteral("1"));
    }

    void removeAtOutOfRange()
    {
        QFETCH(int, index);
        QoxMap map = twoEntries();
        map.removeAt(index);
        QCOMPARE(map.count(), 2);
        QCOMPARE(map.listIndex(QStringLiteral("b")), 1);
    }

    void removeAtOutOfRange_data()
    {
        failedReads_data();
    }

    void clearThenAppend()
    {
        QoxMap map = twoEntries();
        // Set so that data surviving clear() would show in the entry appended later, which must
        // start at 0 again.
        map.setData(0, 5);
        map.clear();
        QCOMPARE(map.count(), 0);
        QCOMPARE(map.listIndex(QStringLiteral("a")), -1);
        map.append(QStringLiteral("b"), QString(), QVariant(), QString(), QString(), false, false);
        QCOMPARE(map.count(), 1);
        QCOMPARE(map.listIndex(QStringLiteral("b")), 0);
        QCOMPARE(map.data(0), QVariant(int(0)));
    }
};

ZEB_TEST_CLASS(TestQoxMap)
#include "tst_qoxmap.moc"
