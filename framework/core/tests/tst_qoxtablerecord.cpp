/*
 * Checks a record of variant fields reached by index or by exact name, together with its output to
 * QDataStream and QDebug. Names map to indexes separately from the values, so they outlast clear
 * and setFieldCount. Failed lookups by index or name share one fallback value inside the record.
 * Reads through qAsConst select the const overloads, so both access paths are covered.
 */
#include "qoxtablerecord.h"
#include "zebtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>

#include <climits>

namespace {

// A Qt message handler is a plain function without a context argument, so the captured messages
// need a place outside the test class.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

// Gives the bytes that the stream operator writes for a record, using the default QDataStream
// version, as the expected bytes in dataStream do.
QByteArray streamed(const QoxTableRecord &record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << record;
    return bytes;
}

} // namespace

class TestQoxTableRecord : public QObject
{
    Q_OBJECT

private slots:
    void construction_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("negative") << -2 << 0;
        // INT_MIN has no positive counterpart in int, so it also covers arithmetic that would
        // overflow on it.
        QTest::newRow("most negative") << INT_MIN << 0;
    }

    void construction()
    {
        QFETCH(int, count);
        QFETCH(int, expected);
        QoxTableRecord record(count);
        QCOMPARE(record.fieldCount(), expected);
        // New fields exist but hold invalid variants. The check after the loop reads the first
        // index past the end, which is invalid too.
        for (int i = 0; i < expected; ++i)
            QVERIFY(!record.field(i).isValid());
        QVERIFY(!qAsConst(record).field(expected).isValid());

        QoxTableRecord resized;
        resized.setFieldCount(count);
        QCOMPARE(resized.fieldCount(), expected);
    }

    void outOfRangeIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 3;
        QTest::newRow("beyond") << 5;
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    // Failed lookups hand out the record's one fallback value; a write through
    // it shows in every later failed lookup, never in a field.
    void outOfRangeIndex()
    {
        QFETCH(int, index);
        QoxTableRecord record(3);
        record.setField(0, 1);
        record.setField(1, 2);
        record.setField(2, 3);

        // The call reports true even for a bad index, yet 99 is stored nowhere: the next check
        // shows that the fallback is still invalid.
        QVERIFY(record.setField(index, 99));
        QVERIFY(!qAsConst(record).field(index).isValid());
        QCOMPARE(&record.field(index), &record[-7]);

        record[index] = QStringLiteral("written");
        QCOMPARE(record.field(index).toString(), QStringLiteral("written"));
        // Failed name lookups use the same fallback as failed index lookups, unlike the record
        // list, which keeps the two apart.
        QCOMPARE(record.field(QStringLiteral("unknown")).toString(), QStringLiteral("written"));
        QCOMPARE(qAsConst(record).field(index).toString(), QStringLiteral("written"));
        // Field i was set to i + 1, so the fields must still read 1, 2 and 3 after the writes
        // through the bad index.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(qAsConst(record).field(i).toInt(), i + 1);
    }

    void addField()
    {
        QoxTableRecord record;
        QVERIFY(record.addField(QStringLiteral("a"), 1));
        QCOMPARE(record.fieldCount(), 1);
        QCOMPARE(record.fieldIndex(QStringLiteral("a")), 0);
        QCOMPARE(record.field(QStringLiteral("a")).toInt(), 1);
        QCOMPARE(record[QStringLiteral("a")].toInt(), 1);
        // Names are exact.
        QCOMPARE(record.fieldIndex(QStringLiteral("A")), -1);
        QVERIFY(!record.field(QStringLiteral("A")).isValid());

        QVERIFY(record.addField(QStringLiteral("b"), QStringLiteral("two")));
        QCOMPARE(record.fieldCount(), 2);
        QCOMPARE(record.fieldIndex(QStringLiteral("b")), 1);
        QVERIFY(record.setField(QStringLiteral("b"), 2));
        QCOMPARE(qAsConst(record).field(1).toInt(), 2);
        // "B" is no known name, but the call still returns true; field 1 keeps its 2, so the
        // result does not tell whether a value was stored.
        QVERIFY(record.setField(QStringLiteral("B"), 3));
        QCOMPARE(qAsConst(record).field(1).toInt(), 2);
    }

    void names()
    {
        QoxTableRecord record(2);
        QVERIFY(record.setFieldName(0, QStringLiteral("x")));
        QVERIFY(record.setFieldName(0, QStringLiteral("y")));
        // The name x moves to field 1, while y stays with field 0, which had briefly carried both.
        QVERIFY(record.setFieldName(1, QStringLiteral("x")));
        QCOMPARE(record.fieldIndex(QStringLiteral("x")), 1);
        QCOMPARE(record.fieldIndex(QStringLiteral("y")), 0);

        // Index 2 is just past the two fields. Naming it returns true but records nothing, and the
        // same goes for -1.
        QVERIFY(record.setFieldName(2, QStringLiteral("z")));
        QVERIFY(record.setFieldName(-1, QStringLiteral("z")));
        QCOMPARE(record.fieldIndex(QStringLiteral("z")), -1);
    }

    void setFieldCountDropsValuesKeepsNames()
    {
        QoxTableRecord record;
        record.addField(QStringLiteral("a"), 7);
        record.addField(QStringLiteral("b"), 8);
        // The count is the same as before, but the values 7 and 8 are still replaced by invalid
        // variants. The names keep their indexes, so b can be set by name right away.
        record.setFieldCount(2);
        QCOMPARE(record.fieldCount(), 2);
        QVERIFY(!record.field(0).isValid());
        QVERIFY(!record.field(1).isValid());
        QCOMPARE(record.fieldIndex(QStringLiteral("b")), 1);
        record.setField(QStringLiteral("b"), 9);
        QCOMPARE(qAsConst(record).field(1).toInt(), 9);
    }

    void clearKeepsNamesOnly()
    {
        QoxTableRecord record;
        record.addField(QStringLiteral("a"), 1);
        record.addField(QStringLiteral("b"), 2);
        record.clear();
        QCOMPARE(record.fieldCount(), 0);
        QCOMPARE(record.fieldIndex(QStringLiteral("b")), 1);
        // The name b still leads to index 1, but no field is left there, so the lookup ends at the
        // fallback, the same object as for index -1.
        QCOMPARE(&record.field(QStringLiteral("b")), &record.field(-1));
        QVERIFY(!record.field(QStringLiteral("b")).isValid());
    }

    void copiesAreIndependent()
    {
        QoxTableRecord original;
        original.addField(QStringLiteral("a"), 1);
        QoxTableRecord copy = original;
        copy[0] = 2;
        copy.addField(QStringLiteral("b"), 3);
        QCOMPARE(qAsConst(original).field(0).toInt(), 1);
        QCOMPARE(original.fieldCount(), 1);
        QCOMPARE(original.fieldIndex(QStringLiteral("b")), -1);
        QCOMPARE(qAsConst(copy).field(0).toInt(), 2);
    }

    void dataStream()
    {
        QoxTableRecord record;
        record.addField(QStringLiteral("a"), 5);
        record.addField(QStringLiteral("b"), QStringLiteral("Motor"));

        QByteArray expected;
        {
            QDataStream stream(&expected, QIODevice::WriteOnly);
            // The expected form is just the values in field order, with no count and no names, so
            // a reader has to know how many fields to expect.
            stream << QVariant(5) << QVariant(QStringLiteral("Motor"));
        }
        QCOMPARE(streamed(record), expected);

        // Exactly two variants: reading them leaves nothing over.
        QDataStream in(expected);
        QVariant first;
        QVariant second;
        in >> first >> second;
        QVERIFY(in.atEnd());
        QCOMPARE(first.toInt(), 5);

        // An empty record writes no bytes at all, not even a zero count.
        QCOMPARE(streamed(QoxTableRecord()), QByteArray());
        QCOMPARE(streamed(QoxTableRecord(0)), QByteArray());
        // The copy keeps its names after clear, so the empty output shows that names are not part
        // of the stream.
        QoxTableRecord cleared = record;
        cleared.clear();
        QCOMPARE(streamed(cleared), QByteArray());
    }

    void debugOutput()
    {
        QoxTableRecord record;
        record.addField(QStringLiteral("a"), 5);
        record.addField(QStringLiteral("b"), QStringLiteral("Motor"));

        capturedMessages.clear();
        // The handler applies to the whole process, so the previous one is kept in order to be put
        // back.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        QString spaced;
        QDebug(&spaced) << record;
        QString unspaced;
        QDebug(&unspaced).nospace() << record;
        // The handler goes back before the checks, because a failing QCOMPARE or QVERIFY leaves
        // the slot at once and would leave captureMessage installed for later tests.
        qInstallMessageHandler(previous);

        // Each field is sent as a message of its own through the handler, so two records of two
        // fields give four, in field order.
        QCOMPARE(capturedMessages.size(), 4);
        QVERIFY(capturedMessages.at(0).contains(QLatin1String("5")));
        QVERIFY(capturedMessages.at(1).contains(QLatin1String("Motor")));
        // The values do not reach the QDebug that was passed in. Its string gets a single space
        // when spacing is on and nothing after nospace().
        QCOMPARE(spaced, QStringLiteral(" "));
        QCOMPARE(unspaced, QString());
    }
};

ZEB_TEST_CLASS(TestQoxTableRecord)
#include "tst_qoxtablerecord.moc"
