/*
 * Exercises a list of records that can be reached by position or by a key taken from the first
 * value. Four slots share a fixture in which two keys differ only in case, and the second value
 * tells the records apart. Where two records would look equal, addresses are compared, which
 * proves that both lookups reach the same stored object.
 */
#include "qoxrecordlist.h"
#include "zebtest.h"

#include <climits>

namespace {

QoxRecord recordOf(const QVariant &first, int second)
{
    QoxRecord record;
    record.appendValue(first);
    record.appendValue(second);
    return record;
}

} // namespace

class TestQoxRecordList : public QObject
{
    Q_OBJECT

private:
    QoxRecordList pumpsAndValve() const
    {
        QoxRecordList list;
        list.append(recordOf(QStringLiteral("Pump"), 1));
        list.append(recordOf(QStringLiteral("pump"), 2));
        list.append(recordOf(QStringLiteral("Valve"), 3));
        return list;
    }

private slots:
    void keysIgnoreCaseLaterWins()
    {
        QoxRecordList list = pumpsAndValve();
        QCOMPARE(list.count(), 3);
        QCOMPARE(list[QStringLiteral("PUMP")].value(1).toInt(), 2);
        QCOMPARE(list[QStringLiteral("valve")].value(1).toInt(), 3);
        // Both pump records stay in the list, but the key leads to index 1, the later one.
        QCOMPARE(&list[QStringLiteral("Pump")], &list[1]);
    }

    void failedLookups_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // The fixture holds three records, so 3 is the first index past the end.
        QTest::newRow("count") << 3;
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    // Index and key lookups have fallbacks of their own; writing through one
    // changes neither the other nor a stored record.
    void failedLookups()
    {
        QFETCH(int, index);
        QoxRecordList list = pumpsAndValve();
        QoxRecord &byIndex = list[index];
        QoxRecord &byKey = list[QStringLiteral("motor")];
        QVERIFY(&byIndex != &byKey);
        QCOMPARE(byIndex.count(), 0);
        QCOMPARE(byKey.count(), 0);

        byIndex.appendValue(QStringLiteral("written"));
        // A different bad index finds the value written through byIndex, so the index fallback is
        // shared and not reset between lookups.
        QCOMPARE(list[-5].count(), 1);
        QCOMPARE(list[QStringLiteral("motor")].count(), 0);
        QCOMPARE(list[QStringLiteral("written")].count(), 0);
        QCOMPARE(list.count(), 3);
    }

    void removeAtRebuildsKeys()
    {
        QoxRecordList list = pumpsAndValve();
        // This removes "Pump" with value 1. Valve moves from index 2 to 1, so a key map still
        // holding old positions would fail the address check.
        list.removeAt(0);
        QCOMPARE(list.count(), 2);
        QCOMPARE(&list[QStringLiteral("valve")], &list[1]);
        QCOMPARE(list[QStringLiteral("pump")].value(1).toInt(), 2);

        list.removeAt(0);
        // The last pump record has gone, so the key must fail instead of reaching Valve, now at
        // index 0.
        QCOMPARE(list[QStringLiteral("pump")].count(), 0);
        QCOMPARE(&list[QStringLiteral("valve")], &list[0]);
    }

    void removeAtOutOfRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 3;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    void removeAtOutOfRange()
    {
        QFETCH(int, index);
        QoxRecordList list = pumpsAndValve();
        list.removeAt(index);
        QCOMPARE(list.count(), 3);
        QCOMPARE(&list[QStringLiteral("valve")], &list[2]);
    }

    // The key is the text of the first value; a record without values has the
    // empty key.
    void keysOfOtherValues()
    {
        QoxRecordList list;
        list.append(recordOf(42, 1));
        list.append(QoxRecord());
        QCOMPARE(list[QStringLiteral("42")].value(1).toInt(), 1);
        // A count check could not tell this record from the fallback, as both have no values, so
        // the address is compared.
        QCOMPARE(&list[QString()], &list[1]);

        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list[QString()].count(), 0);
        QCOMPARE(list[QStringLiteral("42")].count(), 0);
    }

    void appendStoresACopy()
    {
        QoxRecord record = recordOf(QStringLiteral("Pump"), 1);
        QoxRecordList list;
        list.append(record);
        record.setValue(1, 9);
        QCOMPARE(list[0].value(1).toInt(), 1);
    }
};

ZEB_TEST_CLASS(TestQoxRecordList)
#include "tst_qoxrecordlist.moc"
