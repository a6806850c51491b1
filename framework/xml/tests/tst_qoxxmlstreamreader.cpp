/*
 * Writes small XML documents to a temporary folder and reads them back through the reader. The
 * depth tests turn the token stream into lines of text and compare whole lists, so a wrong,
 * missing or extra token shows up in its place. The other tests step through the tokens by hand to
 * check attributes, malformed input and the reuse of one reader for several files.
 */
#include "zebtest.h"

#include "qoxxmlstreamreader.h"

#include <QTemporaryDir>

class TestQoxXmlStreamReader : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed with the test object. Opening with WriteOnly empties an
    // existing file, so the data rows can reuse one file name.
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // A failed or short write gives a null path; the reader cannot open that, so the caller's
        // QVERIFY reports it.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return QString();
        return path;
    }

    // One line per token that the depth rule speaks of: "S name depth",
    // "E name depth" or "T text depth" (text trimmed, blank text left out).
    static QStringList tokens(QoxXmlStreamReader &reader)
    {
        QStringList out;
        // atEnd also becomes true after an error, so malformed input ends the loop too; callers
        // have to check hasError themselves.
        while (!reader.atEnd()) {
            reader.readNext();
            switch (reader.tokenType()) {
            case QXmlStreamReader::StartElement:
                out << QStringLiteral("S %1 %2").arg(reader.name()).arg(reader.depth());
                break;
            case QXmlStreamReader::EndElement:
                out << QStringLiteral("E %1 %2").arg(reader.name()).arg(reader.depth());
                break;
            case QXmlStreamReader::Characters:
                if (!reader.text().trimmed().isEmpty())
                    out << QStringLiteral("T %1 %2").arg(reader.text().trimmed().toString()).arg(reader.depth());
                break;
            default:
                break;
            }
        }
        return out;
    }

private slots:
    void depthAndQualifiedNames_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("expected");

        // xs:b is the third open element, so its start and its text have depth 3. Its end has 2,
        // as it no longer counts itself.
        QTest::newRow("nested with prefixes")
            << QByteArray("<?xml version=\"1.0\"?>\n"
                          "<root xmlns:xs=\"urn:x\"><xs:a><xs:b>t</xs:b></xs:a><c/></root>")
            << QStringList{"S root 1", "S xs:a 2", "S xs:b 3", "T t 3", "E xs:b 2",
                           "E xs:a 1", "S c 2", "E c 1", "E root 0"};
        // "three" follows the end of s, so it is back at depth 1 like "one".
        QTest::newRow("text between elements counts its parents")
            << QByteArray("<r>one<s>two</s>three</r>")
            << QStringList{"S r 1", "T one 1", "S s 2", "T two 2", "E s 1", "T three 1", "E r 0"};
        QTest::newRow("comments and instructions change nothing")
            << QByteArray("<r><!-- c --><?pi x?><s/></r>")
            << QStringList{"S r 1", "S s 2", "E s 1", "E r 0"};
    }

    void depthAndQualifiedNames()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, expected);
        QoxXmlStreamReader reader;
        QVERIFY(reader.open(writeFile("doc.xml", xml)));
        QCOMPARE(tokens(reader), expected);
        QVERIFY(!reader.hasError());
    }

    void attributes()
    {
        QoxXmlStreamReader reader;
        QVERIFY(reader.open(writeFile("attr.xml",
            "<r xmlns:m=\"urn:m\"><e name=\"t\" m:flag=\"true\" empty=\"\"/></r>")));
        // Stops at the start of e, which comes before its end. If e were never found, atEnd would
        // end the loop and the token check below would fail.
        while (!reader.atEnd() && reader.name() != QLatin1String("e"))
            reader.readNext();
        QCOMPARE(reader.tokenType(), QXmlStreamReader::StartElement);
        QCOMPARE(reader.attributeValue("name"), QString("t"));
        QCOMPARE(reader.attributeValue("m:flag"), QString("true"));
        // An attribute with an empty value must differ from a missing one: empty, but not null.
        QVERIFY(!reader.attributeValue("empty").isNull());
        QVERIFY(reader.attributeValue("empty").isEmpty());
        QVERIFY(reader.attributeValue("missing").isNull());
        QVERIFY(reader.attributes().value("missing").isNull());
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("truncated") << QByteArray("<r><a>1</a><b>2");
        QTest::newRow("mismatched end") << QByteArray("<r><a></b></r>");
        // A document needs a root element, so an empty file is an error and not a document without
        // tokens.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("undeclared prefix") << QByteArray("<xs:r/>");
    }

    void badInput()
    {
        QFETCH(QByteArray, xml);
        QoxXmlStreamReader reader;
        QVERIFY(reader.open(writeFile("bad.xml", xml)));
        // Bounds the loop, so that a reader that never reaches its end fails the test instead of
        // hanging it. The documents here have far fewer than 1000 tokens.
        int guard = 0;
        while (!reader.atEnd() && ++guard < 1000)
            reader.readNext();
        QVERIFY(reader.atEnd());
        QVERIFY(reader.hasError());
    }

    void openAndClose()
    {
        QoxXmlStreamReader reader;
        QVERIFY(!reader.open(m_dir.filePath("missing.xml")));
        QVERIFY(reader.open(writeFile("a.xml", "<a><x/></a>")));
        // The first token is the start of the document, which comes even without an XML
        // declaration; the second is the element a. The reader is thus left at depth 1 for the
        // next open to reset.
        reader.readNext();
        reader.readNext();
        QCOMPARE(reader.name(), QString("a"));
        // A second open starts over on the new file.
        QVERIFY(reader.open(writeFile("b.xml", "<b/>")));
        QCOMPARE(reader.depth(), 0);
        QCOMPARE(tokens(reader), QStringList({"S b 1", "E b 0"}));
        reader.close();
        // Closing a reader that is already closed is allowed and leaves the depth at 0.
        reader.close();
        QCOMPARE(reader.depth(), 0);
    }
};

ZEB_TEST_CLASS(TestQoxXmlStreamReader)
#include "tst_qoxxmlstreamreader.moc"
