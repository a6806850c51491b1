/*
 * Exercises QoxRecord, a row of values with names that ignore case, and its text form of one line
 * of names and one of values. Names can come from setValueNames, which also fixes what toString
 * writes, or from appendValue, which only makes a value findable. The tests follow values through
 * setting, clearing, copying and a round trip through text, and check what failed lookups return.
 * Names and values are counted separately, so their numbers can differ.
 */
#include "qoxrecord.h"
#include "zebtest.h"

#include <climits>

class TestQoxRecord : public QObject
{
    Q_OBJECT

private slots:
    void namesIgnoreCase()
    {
        QoxRecord record;
        QVERIFY(record.appendValue(QStringLiteral("Speed"), 10));
        QVERIFY(!record.appendValue(QStringLiteral("SPEED"), 20));
        QCOMPARE(record.count(), 1);
        QCOMPARE(record.value(QStringLiteral("speed")).toInt(), 10);
        QCOMPARE(record.indexOf(QStringLiteral("sPeEd")), 0);

        // With one argument the text is the value and not a name, as value(1) shows below.
        QVERIFY(record.appendValue(QStringLiteral("unnamed")));
        QVERIFY(record.appendValue(QVariant()));
        QCOMPARE(record.count(), 3);
        QCOMPARE(record.value(1).toString(), QStringLiteral("unnamed"));

        QVERIFY(record.setValue(QStringLiteral("SPEED"), 30));
        QCOMPARE(record[QStringLiteral("Speed")].toInt(), 30);
    }

    void failedLookups_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 2;
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    // A missing name reads as an invalid value with empty text; a write through
    // the fallback changes what later failed lookups return, never a value.
    void failedLookups()
    {
        QFETCH(int, index);
        QoxRecord record;
        record.appendValue(QStringLiteral("a"), 1);
        record.appendValue(QStringLiteral("b"), 2);

        QVERIFY(!record.value(index).isValid());
        QVERIFY(!record.value(QStringLiteral("Name")).isValid());
        QCOMPARE(record.value(QStringLiteral("Name")).toString(), QString());
        // Failed lookups return a reference to one shared fallback value, whether by index or by
        // name.
        QCOMPARE(&record.value(index), &record.value(QStringLiteral("Name")));
        QVERIFY(!record.setValue(index, 5));
        QVERIFY(!record.setValue(QStringLiteral("missing"), 5));
        QVERIFY(!record.objectValue(index));

        // The operator returns a writable reference even for a bad index, so 42 lands in the
        // fallback and the two real values stay 1 and 2.
        record[index] = 42;
        QCOMPARE(record.value(QStringLiteral("other")).toInt(), 42);
        QCOMPARE(record[QStringLiteral("x")].toInt(), 42);
        QCOMPARE(record.count(), 2);
        QCOMPARE(record.value(0).toInt(), 1);
        QCOMPARE(record.value(1).toInt(), 2);
    }

    void setValueNames()
    {
        QoxRecord record;
        record.appendValue(QStringLiteral("old"), 1);
        // "A" repeats "a", so three names yield two values. The written form still has three
        // columns, the last always empty.
        QVERIFY(record.setValueNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A")}));
        QCOMPARE(record.count(), 2);
        QCOMPARE(record.indexOf(QStringLiteral("old")), -1);
        QCOMPARE(record.indexOf(QStringLiteral("B")), 1);
        QVERIFY(!record.value(0).isValid());
        QCOMPARE(record.toString(), QStringLiteral("a,b,A\n,,\n"));

        record.setValue(0, 7);
        // Setting the same names again still discards the values, so the 7 is gone.
        QVERIFY(record.setValueNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A")}));
        QCOMPARE(record.count(), 2);
        QVERIFY(!record.value(0).isValid());
        QVERIFY(!record.value(1).isValid());
    }

    // Values added with a name are found by it but are not written.
    void appendedNamesAreNotWritten()
    {
        QoxRecord record;
        record.setValueNames({QStringLiteral("Id")});
        record.setValue(0, 1);
        record.appendValue(QStringLiteral("Extra"), 2);
        QCOMPARE(record.value(QStringLiteral("extra")).toInt(), 2);
        QCOMPARE(record.toString(), QStringLiteral("Id\n1\n"));
    }

    void clearKeepsNames()
    {
        QoxRecord record;
        record.setValueNames({QStringLiteral("x"), QStringLiteral("y")});
        record.setValue(1, 5);
        record.clear();
        QCOMPARE(record.count(), 0);
        // The name keeps its index 1 although no values are left, so reading it falls outside the
        // values and gives an invalid one.
        QCOMPARE(record.indexOf(QStringLiteral("y")), 1);
        QVERIFY(!record.value(QStringLiteral("y")).isValid());
        QCOMPARE(record.toString(), QStringLiteral("x,y\n,\n"));
    }

    void toStringWritesNamesThenValues()
    {
        QoxRecord record;
        record.setValueNames({QStringLiteral("Id"), QStringLiteral("Name")});
        record.setValue(QStringLiteral("id"), 5);
        record.setValue(QStringLiteral("NAME"), QStringLiteral("Motor"));
        QCOMPARE(record.toString(), QStringLiteral("Id,Name\n5,Motor\n"));

        const QoxRecord back = QoxRecord::fromString(record.toString());
        // The text form carries no types: the number 5 comes back as the text "5".
        QCOMPARE(back.value(0).type(), QVariant::String);
        QCOMPARE(back.value(QStringLiteral("Id")).toString(), QStringLiteral("5"));
        QCOMPARE(back.toString(), record.toString());

        // Even without names or values both line ends are written.
        QCOMPARE(QoxRecord().toString(), QStringLiteral("\n\n"));
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<QString>("written");

        const QVariant invalid;
        // A valid value with empty text, as opposed to the invalid one above. Both are written as
        // an empty part.
        const QVariant emptyText = QVariant(QString(""));
        // The second value is created but stays invalid, so the count is 2 and the line is written
        // with its comma.
        QTest::newRow("second value missing")
            << "x,y\n1" << 2 << "x" << QVariant("1") << invalid << "x,y\n1,\n";
        QTest::newRow("crlf")
            << "Id,Name\r\n5,Motor\r\n" << 2 << "Id" << QVariant("5") << QVariant("Motor")
            << "Id,Name\n5,Motor\n";
        // A carriage return is removed only as part of a line end and otherwise belongs to the
        // name.
        QTest::newRow("lone carriage return stays")
            << "a\rb,c\n1" << 2 << "a\rb" << QVariant("1") << invalid << "a\rb,c\n1,\n";
        // Splitting an empty text still gives one part, hence one value with an empty name.
        QTest::newRow("empty text: one unnamed value")
            << "" << 1 << "" << emptyText << invalid << "\n\n";
        // The empty second line likewise gives one empty part for "a", and none is left for "b".
        QTest::newRow("no second line: first value empty text")
            << "a,b\n" << 2 << "a" << emptyText << invalid << "a,b\n,\n";
        QTest::newRow("surplus values and lines ignored")
            << "a,b\n1,2,3\n4,5\n" << 2 << "a" << QVariant("1") << QVariant("2") << "a,b\n1,2\n";
        // The second name repeats the first, so the 2 is dropped and not moved to another value,
        // yet the column is written.
        QTest::newRow("repeated name gets no value")
            << "a,A\n1,2" << 1 << "a" << QVariant("1") << invalid << "a,A\n1,\n";
        // An empty name is a name too and is found at index 0.
        QTest::newRow("empty parts kept")
            << ",b\n,2" << 2 << "" << emptyText << QVariant("2") << ",b\n,2\n";
    }

    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstName);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QString, written);

        const QoxRecord record = QoxRecord::fromString(text);
        QCOMPARE(record.count(), count);
        QCOMPARE(record.indexOf(firstName), 0);
        // An invalid value also converts to empty text, so only this check tells it from an empty
        // one.
        QCOMPARE(record.value(0).isValid(), first.isValid());
        QCOMPARE(record.value(0).toString(), first.toString());
        QCOMPARE(record.value(1).isValid(), second.isValid());
        QCOMPARE(record.value(1).toString(), second.toString());
        QCOMPARE(record.toString(), written);
    }

    void objectValues()
    {
        QObject object;
        QoxRecord record;
        record.setValueNames({QStringLiteral("owner"), QStringLiteral("text")});
        QVERIFY(record.setValue(0, &object));
        QCOMPARE(record.objectValue(0), &object);
        QCOMPARE(record.objectValue(QStringLiteral("OWNER")), &object);
        // The pointer is held as a number, so the record neither owns the object nor notices its
        // deletion.
        QCOMPARE(record.value(0).type(), QVariant::LongLong);

        // Storing a null pointer succeeds, but objectValue then returns the same null as for a
        // failed lookup.
        QVERIFY(record.setValue(QStringLiteral("text"), static_cast<const QObject *>(nullptr)));
        QVERIFY(!record.objectValue(1));
        QVERIFY(!record.setValue(2, &object));
        QVERIFY(!record.setValue(QStringLiteral("missing"), &object));
        QVERIFY(!record.objectValue(2));
        QVERIFY(!record.objectValue(QStringLiteral("missing")));
    }

    void copiesAreIndependent()
    {
        QoxRecord original;
        original.appendValue(QStringLiteral("a"), 1);
        QoxRecord copy = original;
        copy[0] = 2;
        // The value and the new name must both stay in the copy, so the name lookup must not be
        // shared either.
        copy.appendValue(QStringLiteral("b"), 3);
        QCOMPARE(original.value(0).toInt(), 1);
        QCOMPARE(original.indexOf(QStringLiteral("b")), -1);
    }
};

ZEB_TEST_CLASS(TestQoxRecord)
#include "tst_qoxrecord.moc"
