/*
 * Pins down how a stored block comment becomes display text. commentText() decodes the stored
 * escapes; markupToHtml() then rewrites its argument in place and returns whether the result is to
 * be taken as HTML. Two data-driven tests cover the functions separately, and the last one chains
 * them and has xmllint parse the outcome.
 */
#include "zebtest.h"

#include "graphblock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestBlockMarkup : public QObject
{
    Q_OBJECT

private slots:
    void markupToHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("isHtml");
        QTest::newRow("all fixed tags")
            << "[/b][/big][/color][/i][/u][b][big][br][color:blue][color:green][color:red][i][u]"
            << "</b></big></font></i></u><b><big><br><font color=\"#0000CC\"><font color=\"#00CC00\">"
               "<font color=\"#CC0000\"><i><u>"
            << true;
        QTest::newRow("every occurrence") << "[b]a[/b] [b]b[/b]" << "<b>a</b> <b>b</b>" << true;
        // A line feed turns into <br> only in text that counts as HTML; the next row has no tag
        // and keeps it.
        QTest::newRow("bold and a line break") << "[b]Wort[/b]\nzwei" << "<b>Wort</b><br>zwei" << true;
        QTest::newRow("plain keeps its line feeds") << "eins\nzwei" << "eins\nzwei" << false;
        QTest::newRow("tags are case-sensitive") << "[B]x[/B]" << "[B]x[/B]" << false;
        QTest::newRow("hex colour with colon") << "[color:#CC0000]rot[/color]"
                                               << "<font color=\"#CC0000\">rot</font>" << true;
        // Without the colon the tag is still replaced, but it does not make the text count as
        // HTML.
        QTest::newRow("hex colour without colon") << "[color#cc0000]rot"
                                                  << "<font color=\"#cc0000\">rot" << false;
        // The number of digits is not checked: "#1" and "#2" both pass as colours.
        QTest::newRow("two hex colours") << "[color:#1][color#2][b]"
                                         << "<font color=\"#1\"><font color=\"#2\"><b>" << true;
        // The incomplete tag stays as typed; the result is true because of the [b].
        QTest::newRow("nothing after the colon") << "[color:]x[b]" << "[color:]x<b>" << true;
        // A name other than blue, green or red stays as typed, while the closing tag is converted
        // and alone makes the result true.
        QTest::newRow("colour name") << "[color:pink]x[/color]" << "[color:pink]x</font>" << true;
        QTest::newRow("not hex digits") << "[color:#CCZZ00]x" << "[color:#CCZZ00]x" << false;
        // The user's own <, > and & are escaped, but the <i> made from a tag is not, so escaping
        // has to come before tag replacement.
        QTest::newRow("own markup escaped with tags") << "a<b>&c[i]" << "a&lt;b&gt;&amp;c<i>" << true;
        // Text without tags is not escaped, so a caller must heed the return value and show it as
        // plain text.
        QTest::newRow("plain text unchanged") << "a<b>&c" << "a<b>&c" << false;
    }
    void markupToHtml()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(bool, isHtml);
        // This call changes text, so the comparison with html has to follow it.
        QCOMPARE(GraphBlock::markupToHtml(text), isHtml);
        QCOMPARE(text, html);
    }

    void commentText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line break and hash") << "a#x000Db#x0023c" << "a\nb#c";
        // Decoding the hash first would turn this into "#x000D" and then into a line break; the
        // expected result keeps those characters.
        QTest::newRow("line breaks first") << "#x0023x000D" << "#x000D";
        QTest::newRow("nothing to decode") << "a # b" << "a # b";
    }
    void commentText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(GraphBlock::commentText(stored), shown);
    }

    // A comment cannot bring its own elements into the document.
    void htmlHoldsOnlyTheMarkupElements()
    {
        const QString xmllint = ZebTest::requireProgram("xmllint");
        // Mixes foreign elements with one line break, one bold part and one colour, which are the
        // only three that may become elements.
        QString text = GraphBlock::commentText(
            "<img src=\"secret.png\"><a href=\"file:///etc/passwd\">hier</a>#x000D"
            "[b]x[/b][color:#CC0000]y[/color]<script>alert(1)</script>");
        QVERIFY(GraphBlock::markupToHtml(text));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("comment.html");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The comment is the body of the document that shows it.
        file.write("<html><body>" + text.toUtf8() + "</body></html>");
        file.close();

        auto query = [&](const QString &xpath) {
            QProcess process;
            process.start(xmllint, {"--html", "--xpath", xpath, path});
            // QVERIFY and QCOMPARE return without a value, which a lambda returning QString cannot
            // do, hence the inner lambdas. A failed check leaves only the inner one, and the query
            // carries on.
            [&] { QVERIFY(process.waitForFinished(10000)); }();
            [&] { QCOMPARE(process.exitCode(), 0); }();
            const QByteArray errors = process.readAllStandardError();
            // Anything the parser prints to its error output fails the test.
            [&] { QVERIFY2(errors.isEmpty(), errors.constData()); }();
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };
        QCOMPARE(query("count(//body//*)"), QString("3"));
                // The weights keep the counts apart: one b, one font and one br give 1 + 10 + 100
                // = 111.
                QCOMPARE(query("count(//body//b) + 10 * count(//body//font) + 100 * count(//body//br)"),
                 QString("111"));
        QCOMPARE(query("count(//img | //a | //script)"), QString("0"));
        // The foreign tag is still there as readable characters, because string() returns the text
        // with its entities decoded.
        QVERIFY(query("string(//body)").contains("<img src=\"secret.png\">"));
    }
};

ZEB_TEST_CLASS(TestBlockMarkup)
#include "tst_blockmarkup.moc"
