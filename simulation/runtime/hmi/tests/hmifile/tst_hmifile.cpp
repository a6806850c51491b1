// The HMI file: records written by the python peer, enciphered, in a device
// project container, read back through HmiFile::load and the queries.

#include "hmifile.h"
#include "hmirecords.h"
#include "hmitestfiles.h"
#include "zebtest.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

using namespace HmiTest;

Q_DECLARE_METATYPE(QJsonArray)

namespace {

QJsonObject reset() { return words(6201, {}); }
QJsonObject end() { return words(6299, {}); }

// Puts a length key beside the words, for a record whose stated length disagrees with its payload:
// withLength(end(), 5) is a 6299 that claims five words and has none.
QJsonObject withLength(QJsonObject record, int length)
{
    record.insert(QStringLiteral("length"), length);
    return record;
}

// Builds the plain bytes of one record without the peer: tag, word count and words, each as 16
// bits with the high byte first. record(6202, {4}) gives 18 3a 00 01 00 04. The count is taken
// from the list, so it always agrees with the payload.
QByteArray record(int tag, const QList<int> &values)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint16>(quint16(tag), bytes.data());
    qToBigEndian<quint16>(quint16(values.size()), bytes.data() + 2);
    for (int v : values) {
        char word[2];
        qToBigEndian<quint16>(quint16(v), word);
        bytes.append(word, 2);
    }
    return bytes;
}

// Feeds bare records to the parser without file, key or end record. A 6201 followed by a 6202 is
// expected to answer 0 here, while a load of such a pair without a 6299 answers -1.
int parse(const QByteArray &bytes)
{
    return hmiParseRecord(bytes.constData(), bytes.size());
}

} // namespace

// Each test puts records into the tables by load, parse, hmiParseFile or the create functions, and
// reads them back through free query functions. Those take no file object, so tables outlive the
// HmiFile that filled them and are still there when the next test starts. A test that counts on
// empty tables therefore has to begin with a 6201.
class TestHmiFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the project files, so that a test can hold several at once, as
    // reloadsKeepTheirStorage does with a good and a failing one.
    int m_files = 0;

    // The tail is given as hex digits, so "00" is one byte behind the last record. Extra layout
    // entries such as "key" or "hmi" pass through to the peer, but "out", "records" and "tail" are
    // overwritten here. An empty path is returned when the peer fails.
    QString project(const QJsonArray &records, const QByteArray &tail = QByteArray(),
                    QJsonObject layout = QJsonObject())
    {
        const QString path = m_dir.filePath(QStringLiteral("p%1.qdf").arg(++m_files));
        layout.insert(QStringLiteral("out"), path);
        layout.insert(QStringLiteral("records"), records);
        layout.insert(QStringLiteral("tail"), QString::fromLatin1(tail));
        return writeProject(layout) ? path : QString();
    }

    // The file object is gone on return; the queries that follow read the tables it left behind.
    int load(const QString &path)
    {
        HmiLib2::HmiFile file;
        return file.load(path);
    }

private slots:
    void load_data()
    {
        QTest::addColumn<QJsonArray>("records");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("result");

        // 0xfffe words are 131068 bytes. The rows below turn them into hex behind a header of 1838
        // (6200) and fffe.
        const QByteArray filler(2 * 0xfffe, 'a');
        QTest::newRow("6201 and 6299") << QJsonArray{reset(), end()} << QByteArray() << 0;
        QTest::newRow("no 6299") << QJsonArray{reset(), words(6202, {3})} << QByteArray() << -1;
        QTest::newRow("empty stream") << QJsonArray{} << QByteArray() << -1;
        QTest::newRow("6299 with payload") << QJsonArray{reset(), words(6299, {1, 2, 3})} << QByteArray() << 0;
        // A 6299 ahead of other records is enough for 0. The row does not tell whether the 6202
        // behind it takes effect.
        QTest::newRow("6299 first, then a table") << QJsonArray{end(), reset(), words(6202, {1})} << QByteArray() << 0;
        QTest::newRow("6200 empty") << QJsonArray{reset(), words(6200, {}), end()} << QByteArray() << 0;
        // The payload begins like a 6201 of length 0. Were it read as records, the 9 would follow
        // as an unknown tag and give -1, so 0 shows that a 6200 is skipped by its length.
        QTest::newRow("6200 of 3 words") << QJsonArray{reset(), words(6200, {6201, 0, 9}), end()} << QByteArray() << 0;
        QTest::newRow("6200 of 0xfffe words")
            << QJsonArray{reset(), rawHex("1838fffe" + filler.toHex()), end()} << QByteArray() << 0;
        // Two bytes, one word, are missing. No 6299 is added, because its first bytes would fill
        // the gap.
        QTest::newRow("6200 of 0xfffe words, 2 missing")
            << QJsonArray{reset(), rawHex("1838fffe" + filler.left(filler.size() - 2).toHex())} << QByteArray() << -1;
        // Bytes behind the 6299 count as well: one, three, or the two of a lone 6201 tag without
        // its length each make the load fail.
        QTest::newRow("one trailing byte") << QJsonArray{reset(), end()} << QByteArray("00") << -1;
        QTest::newRow("three trailing bytes") << QJsonArray{reset(), end()} << QByteArray("000102") << -1;
        QTest::newRow("header cut") << QJsonArray{reset(), end()} << QByteArray("1839") << -1;
        QTest::newRow("6299 length past the end") << QJsonArray{reset(), withLength(end(), 5)} << QByteArray() << -1;
        QTest::newRow("unknown tag 6210") << QJsonArray{reset(), words(6210, {}), end()} << QByteArray() << -1;
        QTest::newRow("unknown tag 0") << QJsonArray{reset(), words(0, {}), end()} << QByteArray() << -1;
        // Three of the five fields are there. Reading on regardless would take the two header
        // words of the 6299 for the missing ones.
        QTest::newRow("6203 short of fields") << QJsonArray{reset(), words(6202, {2}), words(6203, {0, 1, 2}), end()}
                                              << QByteArray() << -1;
        QTest::newRow("6203 with a stray word") << QJsonArray{reset(), words(6202, {2}), words(6203, {0, 1, 2, 3, 4, 5}), end()}
                                                << QByteArray() << -1;
        // Together with the row above this pins how a 6203 is read: five fields are used and
        // reading goes on right behind them, whatever the length says. A lone 5 there is no record
        // and fails; 6201, 0 is a complete empty record and passes.
        QTest::newRow("6203 with a whole record inside")
            << QJsonArray{reset(), words(6202, {2}), words(6203, {0, 1, 2, 3, 4, 6201, 0}), end()} << QByteArray() << 0;
        // The text claims 40 bytes and brings 2. The pool has 100, so it is the record that sets
        // the limit here, not the pool.
        QTest::newRow("6205 text passes its record")
            << QJsonArray{reset(), words(6204, {1, 1, 0, 100}), words(6205, {0, 0, 40, 0x4142}), end()} << QByteArray() << -1;
        QTest::newRow("6205 count 0xffff") << QJsonArray{reset(), words(6204, {1, 1, 0, 100}), words(6205, {0, 0, 0xffff}), end()}
                                           << QByteArray() << -1;
        // A 6205 of four words: language 0, index 0, count 3 and a single text word. Three bytes
        // padded to whole words would need two.
        QTest::newRow("6205 odd text without pad")
            << QJsonArray{reset(), words(6204, {1, 1, 0, 100}), rawHex("183d00040000000000034142"), end()}
            << QByteArray() << -1;
        // Lengths 1, 2 and 8 of a 6206 are accepted, as the rows of systemValues show; 3 is not.
        QTest::newRow("6206 length 3") << QJsonArray{reset(), words(6206, {1, 0, 0}), end()} << QByteArray() << -1;
        // A 6209 needs at least two words, the element and its first column, before any value.
        QTest::newRow("6209 length 1") << QJsonArray{reset(), words(6206, {1}), words(6209, {0}), end()} << QByteArray() << -1;
        QTest::newRow("6209 length 0xffff past the end")
            << QJsonArray{reset(), words(6206, {1}), withLength(words(6209, {0, 0}), 0xffff), end()} << QByteArray() << -1;
        // A well-formed record with nowhere to go does not fail the load. The same holds for an
        // index outside its table in the next row.
        QTest::newRow("6209 without table") << QJsonArray{reset(), words(6209, {0, 0, 1}), end()} << QByteArray() << 0;
        QTest::newRow("6203 out of range") << QJsonArray{reset(), words(6202, {1}), words(6203, {9, 1, 2, 3, 4}), end()}
                                           << QByteArray() << 0;
        QTest::newRow("duplicate tables") << QJsonArray{reset(), words(6202, {2}), words(6202, {3}), words(6206, {2}),
                                                        words(6206, {1}), reset(), end()}
                                          << QByteArray() << 0;
        // The last two words are one 32-bit pool size, high half first, here 0xffffffff. The load
        // still has to answer 0, and the test function checks that the tables stay within the
        // budget.
        QTest::newRow("huge text pool") << QJsonArray{reset(), words(6204, {2, 2, 0xffff, 0xffff}), text(0, 0, "x"), end()}
                                        << QByteArray() << 0;
        // One header and 39 elements of 0xffff bytes each: 39 * 65535 = 2555865 bytes, where 2 MiB
        // are 2097152. The 6208 asks for that storage, and the 6209 then writes to an element
        // whether or not it was granted.
        QJsonArray large{reset(), words(6206, {40}), words(6207, {0, 700, 39})};
        for (int i = 1; i < 40; ++i)
            large.append(words(6207, {i, 703, 0xffff}));
        large.append(words(6208, {}));
        large.append(words(6209, {1, 0, 5}));
        large.append(end());
        QTest::newRow("element storage over 2 MiB") << large << QByteArray() << 0;
        QTest::newRow("huge tables") << QJsonArray{reset(), words(6202, {0xffff}), words(6204, {0xffff, 0xffff, 0, 4}),
                                                   words(6206, {0xffff}), words(6208, {}), end()}
                                     << QByteArray() << 0;
    }

    void load()
    {
        QFETCH(QJsonArray, records);
        QFETCH(QByteArray, tail);
        QFETCH(int, result);
        const QString path = project(records, tail);
        QVERIFY(!path.isEmpty());
        HmiLib2::HmiFile file;
        QSignalSpy log(&file, &HmiLib2::HmiFile::appendLogFile);
        QCOMPARE(file.load(path), result);
        // One log entry for each load, with the path in it, also when the load fails.
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("HmiFile::load ") + path);
        QVERIFY(hmiTableBytes() <= HmiTableBudget);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wrong key") << "key";
        QTest::newRow("no 0.hmi") << "member";
        QTest::newRow("not a container") << "plain";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a good file") << "link";
    }

    void unreadableFiles()
    {
        QFETCH(QString, kind);
        const QJsonArray records{reset(), words(6202, {1}), end()};
        QString path;
        if (kind == QLatin1String("key")) {
            path = project(records, QByteArray(), QJsonObject{{QStringLiteral("key"), QStringLiteral("0x1122334455667788")}});
        } else if (kind == QLatin1String("member")) {
            path = project(records, QByteArray(), QJsonObject{{QStringLiteral("hmi"), false}});
        } else if (kind == QLatin1String("plain")) {
            path = m_dir.filePath(QStringLiteral("plain.qdf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // These bytes would parse as records, so the -1 comes from the missing container and
            // not from their content.
            file.write(record(6201, {}) + record(6299, {}));
        } else if (kind == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("missing.qdf"));
        } else if (kind == QLatin1String("folder")) {
            path = m_dir.path();
        } else {
            // A link is read as the file it names: the device project is
            // wherever the runtime's file storage points.
            path = m_dir.filePath(QStringLiteral("link.qdf"));
            QVERIFY(QFile::link(project(records), path));
            QCOMPARE(load(path), 0);
            QVERIFY(hmiMenuEntry(0));
            return;
        }
        QVERIFY(!path.isEmpty());
        // A failed load before the records leaves the tables as they were.
        QCOMPARE(parse(record(6201, {}) + record(6202, {4})), 0);
        QCOMPARE(load(path), -1);
        // Entry 3 exists only in the table of four made by the parse above. The project files here
        // ask for a single entry, so this fails if a load gets as far as replacing the table.
        QVERIFY(hmiMenuEntry(3));
    }

    void systemValues_data()
    {
        QTest::addColumn<QJsonArray>("records");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<uint>>("codes"); // levels 1 to 7
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("timeout");

        const QJsonObject system{words(6207, {0, 799, 20})};
        QTest::newRow("6206 of length 1") << QJsonArray{words(6206, {2})} << 0 << QList<uint>{0, 0, 0, 0, 0, 0, 0} << 0 << 0;
        QTest::newRow("6206 of length 2") << QJsonArray{words(6206, {2, 5})} << 5 << QList<uint>{0, 0, 0, 0, 0, 0, 0} << 0 << 0;
        // Behind the element count and the start screen come three codes of two words each, high
        // half first: 1, 2 gives 0x10002, and 0xffff, 0xfffe gives 0xfffffffe. They belong to
        // levels 1 to 3; levels 4 to 7 come from the 799 element.
        QTest::newRow("6206 of length 8")
            << QJsonArray{words(6206, {2, 1, 0x0001, 0x0002, 0xffff, 0xfffe, 0, 1234})} << 1
            << QList<uint>{0x10002, 0xfffffffe, 1234, 0, 0, 0, 0} << 0 << 0;
        // A 6209 holds the element, the first column and then the values. Columns 0/1 are the
        // halves of the level 4 code, 2/3 of level 5, 4/5 of level 6 and 6/7 of level 7; column 8
        // is the mode and column 9 the timeout.
        QTest::newRow("799 columns 0/1")
            << QJsonArray{words(6206, {1}), system, words(6208, {}), words(6209, {0, 0, 0x1234, 0x5678})} << 0
            << QList<uint>{0, 0, 0, 0x12345678, 0, 0, 0} << 0 << 0;
        QTest::newRow("799 column 1 alone keeps the high half")
            << QJsonArray{words(6206, {1}), system, words(6208, {}), words(6209, {0, 0, 0x1234, 0x5678}),
                          words(6209, {0, 1, 0x9abc})}
            << 0 << QList<uint>{0, 0, 0, 0x12349abc, 0, 0, 0} << 0 << 0;
        // The timeout must come back as 65520 and not as -16, and the level 7 code as 0xffffffff.
        QTest::newRow("799 all columns, unsigned")
            << QJsonArray{words(6206, {1}), system, words(6208, {}),
                          words(6209, {0, 0, 0, 4, 0, 5, 0, 6, 0xffff, 0xffff, 2, 0xfff0})}
            << 0 << QList<uint>{0, 0, 0, 4, 5, 6, 0xffffffff} << 2 << 0xfff0;
        // There is no 6208, so no element storage was asked for, yet columns 8 and 9 must still
        // reach mode and timeout.
        QTest::newRow("799 without storage still sets codes")
            << QJsonArray{words(6206, {1}), system, words(6209, {0, 8, 3, 30})} << 0
            << QList<uint>{0, 0, 0, 0, 0, 0, 0} << 3 << 30;
        QTest::newRow("6206 clears the system values")
            << QJsonArray{words(6206, {1, 0, 0, 1, 0, 2, 0, 3}), system, words(6209, {0, 8, 3, 30}), words(6206, {1})}
            << 0 << QList<uint>{0, 0, 0, 0, 0, 0, 0} << 0 << 0;
    }

    void systemValues()
    {
        QFETCH(QJsonArray, records);
        QFETCH(int, start);
        QFETCH(QList<uint>, codes);
        QFETCH(int, mode);
        QFETCH(int, timeout);
        // The reset keeps the values of the row before out of this one; without the end record the
        // load would answer -1.
        records.prepend(reset());
        records.append(end());
        QCOMPARE(load(project(records)), 0);
        QCOMPARE(hmiStartScreen(), start);
        // The list starts at level 1, so level 4 is codes.at(3). Levels 0 and 8 lie outside and
        // must answer 0.
        for (int level = 1; level <= 7; ++level)
            QCOMPARE(hmiLevelCode(level), codes.at(level - 1));
        QCOMPARE(hmiLevelCode(0), 0u);
        QCOMPARE(hmiLevelCode(8), 0u);
        QCOMPARE(hmiPasswordMode(), mode);
        QCOMPARE(hmiLevelTimeout(), timeout);
    }

    void textsAndMenu()
    {
        const QJsonArray records{
            reset(),
            words(6202, {9}),
            words(6203, {5, 1, 0, 3, 50}),   // three entries follow
            words(6203, {6, 2, 42, 700, 60}), // a link to a screen: skipped
            words(6203, {7, 2, 42, 1, 70}),
            words(6203, {8, 2, 42, 1, 80}),
            words(6203, {12, 2, 43, 1, 90}), // outside the table
            words(6204, {3, 4, 0, 64}),
            text(0, 0, QStringLiteral("Null")),
            text(0, 1, QStringLiteral("Eins")),
            text(1, 1, QStringLiteral("One")),
            text(2, 2, QStringLiteral("Drei\u00e4")),
            text(0, 3, QString(300, QLatin1Char('x'))), // does not fit the pool
            text(3, 0, QStringLiteral("no language 3")),
            text(0, 4, QStringLiteral("no text 4")),
            end()};
        QCOMPARE(load(project(records)), 0);
        QCOMPARE(hmiTextLanguageCount(), 3);
        QCOMPARE(hmiTextCount(), 4);
        // A place inside the table without a text answers an empty string, also when its text was
        // too long for the pool. A language or index outside the table answers "<NULL>".
        QCOMPARE(hmiTextEntry(0, 1), "Eins");
        QCOMPARE(QString::fromUtf8(hmiTextEntry(2, 2)), QStringLiteral("Drei\u00e4"));
        QCOMPARE(hmiTextEntry(1, 0), "");
        QCOMPARE(hmiTextEntry(0, 3), "");
        QCOMPARE(hmiTextEntry(3, 0), "<NULL>");
        QCOMPARE(hmiTextEntry(0, 4), "<NULL>");
        QCOMPARE(hmiTextEntry(-1, 0), "<NULL>");
        // Own text, then the fallback language, then language 0.
        QCOMPARE(hmiTextLookup(1, 1, 2), "One");
        QCOMPARE(hmiTextLookup(2, 1, 1), "One");
        QCOMPARE(hmiTextLookup(2, 0, 1), "Null");
        // Fallback language 7 does not exist; it is passed over and language 0 still supplies the
        // text.
        QCOMPARE(hmiTextLookup(2, 0, 7), "Null");
        QCOMPARE(hmiTextLookup(1, 3, 2), "");
        // The fallback does not help when the language asked for is itself outside the table,
        // although language 0 has a text 1.
        QCOMPARE(hmiTextLookup(3, 1, 0), "<NULL>");
        QCOMPARE(hmiTextLookup(0, 4, 0), "<NULL>");

        QVERIFY(hmiMenuEntry(8));
        QVERIFY(!hmiMenuEntry(9));
        QVERIFY(!hmiMenuEntry(-1));
        QCOMPARE(hmiMenuEntry(6)->link, qint16(700));
        QCOMPARE(hmiMenuEntry(0)->text, quint16(0));
        // Entries 6, 7 and 8 all carry 42. Entry 6 links to 700 and is passed over, and entry 7
        // comes before 8, so the answer is 70.
        QCOMPARE(hmiMenuInstanceText(42), 70);
        QCOMPARE(hmiMenuInstanceText(43), -1);
        // Entry 5 carries a 0 in the same field, but 0 must find nothing.
        QCOMPARE(hmiMenuInstanceText(0), -1);
    }

    void screens()
    {
        // A 6207 gives index, type and size. Type 700 opens a screen, and its size is the number
        // of elements that follow; for the other types it is a size in bytes. So element 0 heads 1
        // and 2, element 3 heads 4, and element 5 claims 6 to 9 although the table ends at 6.
        const QJsonArray records{
            reset(),
            words(6206, {7, 1}),
            words(6207, {0, 700, 2}),
            words(6207, {1, 703, 6}),
            words(6207, {2, 705, 3}),
            words(6207, {3, 700, 1}),
            words(6207, {4, 709, 4}),
            words(6207, {5, 700, 4}), // its elements pass the table
            words(6207, {6, 703, 2}),
            words(6207, {9, 700, 0}), // outside: ignored
            words(6208, {}),
            words(6209, {0, 0, 0xff10, 0x2030, 7, 99}),
            words(6209, {1, 1, 0xffff, 5, 6}),
            words(6209, {2, 0, 1, 2}),
            words(6209, {4, 0, 8}),
            end()};
        QCOMPARE(load(project(records)), 0);
        QCOMPARE(hmiScreenCount(), 3);
        QCOMPARE(hmiStartScreen(), 1);
        QCOMPARE(hmiScreenElementCount(0), 2);
        QCOMPARE(hmiScreenElementCount(1), 1);
        QCOMPARE(hmiScreenElementCount(2), 4);
        QCOMPARE(hmiScreenElementCount(3), -1);
        QCOMPARE(hmiScreenElementCount(-1), -1);
        // Types are counted from the first element behind the header, while hmiScreenValue counts
        // the header as 0. The 703 that is 0 here is therefore element 1 in the value checks
        // below.
        QCOMPARE(hmiScreenElementType(0, 0), 703);
        QCOMPARE(hmiScreenElementType(0, 1), 705);
        QCOMPARE(hmiScreenElementType(0, 2), -1);
        QCOMPARE(hmiScreenElementType(1, 0), 709);
        QCOMPARE(hmiScreenElementType(2, 0), 703);
        // The claimed count of 4 is reported as it stands, so a caller has to expect -1 for
        // elements that the table does not have.
        QCOMPARE(hmiScreenElementType(2, 1), -1);
        // Header colours and picture; a fourth header value is not stored.
        QCOMPARE(hmiScreenValue(0, 0, 0), qint16(0xff10));
        QCOMPARE(hmiScreenValue(0, 0, 1), 0x2030);
        QCOMPARE(hmiScreenValue(0, 0, 2), 7);
        QCOMPARE(hmiScreenValue(0, 0, 3), 0);
        QCOMPARE(hmiScreenValue(0, 1, 0), 0);
        QCOMPARE(hmiScreenValue(0, 1, 1), -1);
        QCOMPARE(hmiScreenValue(0, 1, 2), 5);
        // Size 6 is room for three words, columns 0 to 2. The 6209 starts at column 1, so its
        // third value, 6, falls on column 3 and is dropped.
        QCOMPARE(hmiScreenValue(0, 1, 3), 0);
        // Size 3: one value; the second is outside the storage.
        QCOMPARE(hmiScreenValue(0, 2, 0), 1);
        QCOMPARE(hmiScreenValue(0, 2, 1), 0);
        QCOMPARE(hmiScreenValue(0, 3, 0), 0);
        QCOMPARE(hmiScreenValue(1, 1, 0), 8);
        // Element 4 of the screen headed by 5 would be table index 9, past the last index 6.
        QCOMPARE(hmiScreenValue(2, 4, 0), 0);
        QCOMPARE(hmiScreenValue(5, 0, 0), 0);
    }

    void screenWalkNeedsAHeaderFirst()
    {
        QCOMPARE(load(project({reset(), words(6206, {2}), words(6207, {0, 703, 2}), words(6207, {1, 700, 0}),
                               end()})),
                 0);
        // The one header is counted, but the table starts with a 703, so no screen can be reached
        // by its number.
        QCOMPARE(hmiScreenCount(), 1);
        QCOMPARE(hmiScreenElementCount(0), -1);
        QCOMPARE(hmiScreenValue(0, 0, 0), 0);
    }

    // Reloads and failed retries take no more storage than one load.
    void reloadsKeepTheirStorage()
    {
        const QString good = project({reset(), words(6202, {1000}), words(6204, {2, 1000, 1, 0}), words(6206, {100}),
                                      words(6207, {0, 700, 99}), words(6208, {}), end()});
        // Lacks the 6299, so it fails only after its menu and text tables have been asked for.
        // That is the case where storage could pile up over retries.
        const QString failing = project({reset(), words(6202, {1000}), words(6204, {2, 1000, 1, 0})});
        QCOMPARE(load(good), 0);
        const qint64 bytes = hmiTableBytes();
        // The text pool alone asks for 0x10000 = 65536 bytes, given as the words 1, 0. The check
        // makes sure that the comparison after the loop is not between two empty states.
        QVERIFY(bytes > 65536);
        for (int i = 0; i < 50; ++i) {
            QCOMPARE(load(failing), -1);
            QCOMPARE(load(good), 0);
        }
        QCOMPARE(hmiTableBytes(), bytes);
        QCOMPARE(parse(record(6201, {})), 0);
        QCOMPARE(hmiTableBytes(), 0);
    }

    void budget()
    {
        QCOMPARE(parse(record(6201, {})), 0);
        QCOMPARE(hmiTextCreateTable(1, 1), 0);
        // The 1 by 1 text table already takes a share of the budget, so a pool of the whole budget
        // no longer fits.
        QCOMPARE(hmiTextCreatePool(HmiTableBudget), -1);
        QCOMPARE(hmiTextEntry(0, 0), "<NULL>");
        // Fits, which means the small table takes at most 8 bytes. The text added next shows that
        // the refused pool did not cost the table.
        QCOMPARE(hmiTextCreatePool(HmiTableBudget - 8), 0);
        QCOMPARE(hmiTextAdd(0, 0, "x"), 0);
        QCOMPARE(hmiMenuCreateTable(1), -1); // the pool is full
        QVERIFY(!hmiMenuEntry(0));
        // A new pool replaces the old one and gives its bytes back. That is why the menu table
        // refused above can be created further down.
        QCOMPARE(hmiTextCreatePool(4), 0);
        QCOMPARE(hmiTextAdd(0, 0, "abc"), 0);
        QCOMPARE(hmiTextAdd(0, 0, "d"), -1); // terminator does not fit
        QCOMPARE(hmiTextEntry(0, 0), "abc");
        QCOMPARE(hmiMenuCreateTable(1), 0);
        // A text above 267 bytes is taken while it fits its record and the pool.
        QList<int> longText{0, 0, 300};
        for (int i = 0; i < 150; ++i)
            longText << 0x4142;
        // 300 bytes of text and the terminator need 301. With a pool of 300 the record is still
        // accepted, but the text stays empty.
        QCOMPARE(parse(record(6204, {1, 1, 0, 301}) + record(6205, longText)), 0);
        QCOMPARE(qstrlen(hmiTextEntry(0, 0)), 300u);
        QCOMPARE(parse(record(6204, {1, 1, 0, 300}) + record(6205, longText)), 0);
        QCOMPARE(hmiTextEntry(0, 0), "");
        // No element table exists since the 6201 at the start: storage for it is refused, and
        // setting a value must pass without effect.
        QCOMPARE(hmiElementCreateTable(-1, 0, nullptr), -1);
        QCOMPARE(hmiElementCreateData(), -1);
        hmiElementSetValue(0, 0, 1);
        QCOMPARE(hmiScreenValue(0, 0, 0), 0);
    }

    // Cut, flipped and length-inflated variants of a full file: every one
    // answers 0 or -1 and the tables stay inside their budget.
    void damagedStreams()
    {
        const QString out = m_dir.filePath(QStringLiteral("mutations.bin"));
        QProcess peer;
        // The peer writes all streams into one file in a single run. The count of 100000 is
        // compared again after the loop, so both have to change together.
        peer.start(ZebTest::systemPython(), {QStringLiteral(ZEB_TEST_DIR "/hmi_peer.py"), QStringLiteral("mutate"),
                              QStringLiteral("72"), QStringLiteral("100000"), out});
        QVERIFY(peer.waitForFinished(300000));
        QCOMPARE(peer.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        int streams = 0;
        int loaded = 0;
        // Each stream is preceded by its length as four bytes, high byte first. A length of 10 at
        // position 0 puts the next one at position 14.
        for (int position = 0; position + 4 <= all.size(); ++streams) {
            const int length = int(qFromBigEndian<quint32>(all.constData() + position));
            QVERIFY(length <= all.size() - position - 4);
            // A copy of its own, so a read past the stream is a heap overflow.
            const QByteArray stream = all.mid(position + 4, length);
            const int result = hmiParseFile(stream.constData(), stream.size());
            QVERIFY(result == 0 || result == -1);
            loaded += result == 0;
            QVERIFY(hmiTableBytes() <= HmiTableBudget);
            // The answers do not matter here; the calls only have to get through whatever tables a
            // damaged stream has left.
            hmiScreenValue(0, 1, 2);
            hmiTextLookup(1, 3, 0);
            hmiMenuInstanceText(4);
            position += 4 + length;
        }
        QCOMPARE(streams, 100000);
        // Both outcomes have to occur. If all streams failed or all loaded, the damage would be
        // testing only one side of the parser.
        QVERIFY(loaded > 0);
        QVERIFY(loaded < streams);

        // The unharmed stream, read by the same walk.
        peer.start(ZebTest::systemPython(), {QStringLiteral(ZEB_TEST_DIR "/hmi_peer.py"), QStringLiteral("full"), out});
        QVERIFY(peer.waitForFinished(60000));
        // The file is still open from the first pass, so reading has to go back to the start to
        // get what the peer has now written. This time it is one stream without a length in front.
        QVERIFY(file.seek(0));
        const QByteArray full = file.readAll();
        QCOMPARE(hmiParseFile(full.constData(), full.size()), 0);
        QCOMPARE(hmiScreenCount(), 3);
        // The values fit a 799 element whose columns hold their own numbers: columns 0 and 1 give
        // level 4 the code 1, columns 6 and 7 give level 7 the code 0x60007, and columns 8 and 9
        // are mode and timeout.
        QCOMPARE(hmiLevelCode(4), 1u);
        QCOMPARE(hmiLevelCode(7), 0x60007u);
        QCOMPARE(hmiPasswordMode(), 8);
        QCOMPARE(hmiLevelTimeout(), 9);
        QCOMPARE(hmiScreenValue(0, 1, 3), 40);
        QCOMPARE(hmiTextEntry(1, 2), "Text 1-2Text 1-2Text 1-2");
        QCOMPARE(hmiMenuInstanceText(6), 16);
        QCOMPARE(hmiMenuInstanceText(7), -1);
        QCOMPARE(hmiMenuInstanceText(3), -1);
    }
};

ZEB_TEST_CLASS(TestHmiFile)
#include "tst_hmifile.moc"
