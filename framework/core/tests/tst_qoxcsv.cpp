/*
 * Writes each table row's bytes to a file in a temporary folder and compares what QoxCsv::read
 * makes of it with the expected rows of fields. The table pins down quoting, line ends, blank
 * lines and UTF-8, and a last test reads a path that was never created.
 */
#include "qoxcsv.h"
#include "zebtest.h"

#include <QFile>
#include <QTemporaryDir>

using Rows = QList<QStringList>;
// Lets QtTest hold the nested list in a table column and fetch it by type.
Q_DECLARE_METATYPE(Rows)

class TestQoxCsv : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("plain") << QByteArray("a,b,c\n1,2,3\n") << Rows{{"a", "b", "c"}, {"1", "2", "3"}};
        QTest::newRow("crlf") << QByteArray("a,b\r\nc,d\r\n") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("quoted comma and quotes")
            << QByteArray("x,\"a, \"\"b\"\"\",z\n") << Rows{{"x", "a, \"b\"", "z"}};
        QTest::newRow("trailing comma") << QByteArray("a,\n") << Rows{{"a", ""}};
        // Blanks before "c" are dropped after the empty lines, while " a" and " b" in the first
        // line keep theirs.
        QTest::newRow("blank lines and indent")
            << QByteArray(" a, b\n\n\n   c,d\n") << Rows{{" a", " b"}, {"c", "d"}};
        QTest::newRow("last line without line end")
            << QByteArray("a,b\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("last quoted field without line end")
            << QByteArray("a\n\"\"") << Rows{{"a"}, {""}};
        QTest::newRow("empty file") << QByteArray() << Rows{};
        // Line ends alone give one row with an empty field; a file of zero bytes gives no row.
        QTest::newRow("only line ends") << QByteArray("\n\n") << Rows{{""}};
        QTest::newRow("quoted field over lines")
            << QByteArray("\"one\ntwo\",x\n") << Rows{{"one\ntwo", "x"}};
        // Quotes in mid-field are dropped, yet still protect the comma between them.
        QTest::newRow("quote inside field") << QByteArray("ab\"c,d\"e\n") << Rows{{"abc,de"}};
        // The literal is split because "e" is a hex digit and would join the escape before it.
        QTest::newRow("utf-8") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e,\xE2\x82\xAC\n")
                               << Rows{{QString::fromUtf8("Größe"), QString::fromUtf8("€")}};
    }

    void read()
    {
        QFETCH(QByteArray, text);
        QFETCH(Rows, rows);
        const QString path = m_dir.filePath("t.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QCOMPARE(QoxCsv::read(path), rows);
    }

    void missingFile()
    {
        QCOMPARE(QoxCsv::read(m_dir.filePath("none.csv")), Rows{});
    }
};

ZEB_TEST_CLASS(TestQoxCsv)
#include "tst_qoxcsv.moc"
