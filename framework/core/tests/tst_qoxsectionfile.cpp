/*
 * Checks a text store made of named sections, each opened by a line that starts with a bracket.
 * Most parsing and writing rules are tested in memory through readText and writtenText, while the
 * file tests work on raw bytes so that line ends and byte order marks stay visible. Reading trims
 * lines and drops blank ones; writing puts out the header, the text and one blank line for each
 * section. Names are listed sorted, but sections are written in the order they were created.
 */
#include "qoxsectionfile.h"
#include "zebtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

namespace {

// QTextStream needs a pointer to a modifiable string, so the text is copied into a local that
// outlives the stream. The optional count receives what read returned.
QoxSectionFile readText(const QString &text, int *count = nullptr)
{
    QString input = text;
    QTextStream stream(&input, QIODevice::ReadOnly);
    QoxSectionFile file;
    const int n = file.read(stream);
    if (count)
        *count = n;
    return file;
}

QString writtenText(const QoxSectionFile &file)
{
    QString output;
    QTextStream stream(&output, QIODevice::WriteOnly);
    file.write(stream);
    stream.flush();
    return output;
}

// A short write counts as a failure too. The QFile closes when it goes out of scope, so the bytes
// are in the file before the caller opens the path again.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller should
// compare with content it expects to be there.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestQoxSectionFile : public QObject
{
    Q_OBJECT

private slots:
    void readTrimsAndDrops()
    {
        int count = 0;
        // "junk" comes before any header and is dropped, " x " loses its blanks, and the empty
        // line before y disappears, which leaves "x\ny\n" for A.
        const QoxSectionFile file =
            readText(QStringLiteral("junk\n[A]\n x \n\ny\n[B]\n"), &count);
        QCOMPARE(count, 2);
        QCOMPARE(file.sectionNames(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(file.section(QStringLiteral("A")), QStringLiteral("x\ny\n"));
        QCOMPARE(file.section(QStringLiteral("B")), QString());
        QCOMPARE(writtenText(file), QStringLiteral("[A]\nx\ny\n\n[B]\n\n"));
    }

    void headers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("written");

        // The first and last characters are cut without checking the last one, so "[abc" yields
        // "ab" and the c is lost.
        QTest::newRow("no closing bracket")
            << "[abc\nv" << QStringList{"ab"} << "v\n" << "[ab]\nv\n\n";
        // An empty name is still a section: it is counted, listed and written back as "[]".
        QTest::newRow("bracket only")
            << "[\nv" << QStringList{""} << "v\n" << "[]\nv\n\n";
        QTest::newRow("blanks inside stay, outside go")
            << "  [ a b ]  \n\tv\t" << QStringList{" a b "} << "v\n" << "[ a b ]\nv\n\n";
        // The second [A] discards "old" but keeps A's place ahead of B in the written text.
        QTest::newRow("repeated header starts anew")
            << "[A]\nold\n[B]\nb\n[A]\nnew" << QStringList{"A", "B"} << "new\n"
            << "[A]\nnew\n\n[B]\nb\n\n";
        // A leading bracket is enough to start a section. Cutting both ends of "[x] = 1" leaves
        // "x] = ", so such a line does not survive a round trip as body text.
        QTest::newRow("body line with bracket is a header")
            << "[A]\n[x] = 1" << QStringList{"A", "x] = "} << "" << "[A]\n\n[x] = ]\n\n";
        QTest::newRow("crlf")
            << "[A]\r\nx\r\n\r\n" << QStringList{"A"} << "x\n" << "[A]\nx\n\n";
        // Upper case sorts before lower case, so the first name is B and firstText is "2\n",
        // although b was created first.
        QTest::newRow("names are exact")
            << "[b]\n1\n[B]\n2" << QStringList{"B", "b"} << "2\n" << "[b]\n1\n\n[B]\n2\n\n";
        QTest::newRow("nothing but junk")
            << "junk\n\n  more" << QStringList() << "" << "";
        QTest::newRow("empty") << "" << QStringList() << "" << "";
    }

    void headers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QString, firstText);
        QFETCH(QString, written);

        // Starting at -1 keeps the rows that expect 0 from passing on the initial value.
        int count = -1;
        const QoxSectionFile file = readText(text, &count);
        // The count is of distinct sections: the row with a repeated header has three header lines
        // but expects 2.
        QCOMPARE(count, names.size());
        QCOMPARE(file.sectionNames(), names);
        // Rows without sections have no first name, and calling first() on an empty list is not
        // allowed.
        if (!names.isEmpty())
            QCOMPARE(file.section(names.first()), firstText);
        QCOMPARE(writtenText(file), written);
    }

    // sectionNames sorts; writing follows the order of creation.
    void creationOrder()
    {
        QoxSectionFile file;
        file.setSection(QStringLiteral("b"), QStringLiteral("2\n"));
        file.setSection(QStringLiteral("a"), QStringLiteral("1\n"));
        // Setting b again replaces its text but leaves it in first place, ahead of a.
        file.setSection(QStringLiteral("b"), QStringLiteral("3\n"));
        QCOMPARE(file.sectionNames(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(writtenText(file), QStringLiteral("[b]\n3\n\n[a]\n1\n\n"));

        file.clear();
        QCOMPARE(file.sectionNames(), QStringList());
        QCOMPARE(writtenText(file), QString());
    }

    void sectionPtr()
    {
        QoxSectionFile file = readText(QStringLiteral("[A]\nx"));
        // With false the call only looks up and gives null for an unknown name; "a" does not match
        // "A". The name list checked below shows that neither these calls nor section() created
        // anything.
        QVERIFY(!file.sectionPtr(QStringLiteral("N"), false));
        QVERIFY(!file.sectionPtr(QStringLiteral("a"), false));
        QCOMPARE(file.section(QStringLiteral("N")), QString());
        QCOMPARE(file.sectionNames(), QStringList{QStringLiteral("A")});

        // The pointer leads to the stored text itself, so appending through it changes the
        // section. Text added this way must bring its own line end.
        QString *existing = file.sectionPtr(QStringLiteral("A"), false);
        QVERIFY(existing);
        existing->append(QStringLiteral("y\n"));
        QCOMPARE(file.section(QStringLiteral("A")), QStringLiteral("x\ny\n"));

        QString *created = file.sectionPtr(QStringLiteral("N"), true);
        QVERIFY(created);
        QCOMPARE(*created, QString());
        *created = QStringLiteral("z\n");
        // Asking again with true returns the existing text instead of a new empty one, so "z\n" is
        // kept.
        QCOMPARE(file.sectionPtr(QStringLiteral("N"), true), created);
        QCOMPARE(writtenText(file), QStringLiteral("[A]\nx\ny\n\n[N]\nz\n\n"));
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sections.txt"));
        QVERIFY(writeBytes(path, "junk\r\n[A]\r\n  x  \r\n\r\ny\r\n[B]\r\n"));

        QoxSectionFile file;
        QCOMPARE(file.read(path), 2);
        QCOMPARE(file.section(QStringLiteral("A")), QStringLiteral("x\ny\n"));
        file.setSection(QStringLiteral("C"), QStringLiteral("Größe\n"));

        const QString copy = dir.filePath(QStringLiteral("copy.txt"));
        QVERIFY(file.write(copy));
        const QByteArray written = readBytes(copy);
        // The comparison stops before the text of C, so the encoding of its non-ASCII letters is
        // tested by reading the copy back.
        QVERIFY(written.startsWith("[A]\nx\ny\n\n[B]\n\n[C]\n"));
        QVERIFY(!written.startsWith("\xEF\xBB\xBF"));

        QoxSectionFile back;
        QCOMPARE(back.read(copy), 3);
        QCOMPARE(back.section(QStringLiteral("C")), QStringLiteral("Größe\n"));
        QCOMPARE(writtenText(back), writtenText(file));

        // An existing file is replaced, not appended to.
        QoxSectionFile single;
        // The new content is shorter than the old, so any bytes left over from the first write
        // would show in the exact comparison.
        single.setSection(QStringLiteral("S"), QString());
        QVERIFY(single.write(copy));
        QCOMPARE(readBytes(copy), QByteArray("[S]\n\n"));
    }

    void byteOrderMarkSelectsEncoding()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("utf16.txt"));
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
        QVERIFY(utf16);
        const QByteArray bytes = utf16->fromUnicode(QStringLiteral("[Ä]\nµ\n"));
        // The encoder has to put the byte order mark in front; without it the file would not test
        // how the mark is detected.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QVERIFY(writeBytes(path, bytes));

        QoxSectionFile file;
        QCOMPARE(file.read(path), 1);
        QCOMPARE(file.section(QStringLiteral("Ä")), QStringLiteral("µ\n"));
    }

    void readFailureKeepsSections_data()
    {
        // The temporary directory does not exist yet when the rows are built, so "<dir>" stands in
        // for it and the test slot replaces it.
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("<dir>/missing.txt");
        QTest::newRow("directory") << QStringLiteral("<dir>");
        QTest::newRow("empty name") << QString();
    }

    void readFailureKeepsSections()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = QString(path).replace(QLatin1String("<dir>"), dir.path());

        QoxSectionFile file;
        file.setSection(QStringLiteral("keep"), QStringLiteral("1\n"));
        QCOMPARE(file.read(target), 0);
        QCOMPARE(file.sectionNames(), QStringList{QStringLiteral("keep")});
        QCOMPARE(file.section(QStringLiteral("keep")), QStringLiteral("1\n"));
    }

    // A write that fails must say so, also when the failure shows only once
    // the bytes go out (a full disk).
    void writeFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent-folder/x.txt");
        QTest::newRow("directory") << QStringLiteral("/tmp");
        QTest::newRow("empty name") << QString();
        QTest::newRow("full device") << QStringLiteral("/dev/full");
    }

    void writeFailure()
    {
        QFETCH(QString, path);
        // The device does not exist on every platform. QSKIP leaves out just this row, and the
        // others still run.
        if (path == QLatin1String("/dev/full") && !QFile::exists(path))
            QSKIP("/dev/full is not available");
        QoxSectionFile file;
        file.setSection(QStringLiteral("A"), QStringLiteral("x\n"));
        QVERIFY(!file.write(path));
    }
};

ZEB_TEST_CLASS(TestQoxSectionFile)
#include "tst_qoxsectionfile.moc"
