/*
 * Checks page lookup, tooltips and body extraction of Help, mostly on the blocks ADD, ONLYDE and
 * BROKEN of a help library called Test. Each _data() slot fills a table, and Qt Test runs the slot
 * of the same name once per row, which fetches its values by column name. The language in Help is
 * process-wide, so it is put back to German after every run.
 */
#include "zebtest.h"

#include "help.h"

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well. Tests that set no language, such as
    // damagedPageStillAnswers(), depend on it.
    void cleanup() { Help::installTranslator("de"); }

    void pageByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("contains");
        QTest::newRow("german") << "de" << "ADD" << "Erster";
        QTest::newRow("english") << "en" << "ADD" << "First addend";
        QTest::newRow("english falls back to german") << "en" << "ONLYDE" << "Nur deutsch";
        // "fr" is a valid name without pages, so the lookup fails and falls back; "../en" in the
        // next row is rejected as a name before any lookup. Both must end at the German page.
        QTest::newRow("unknown language reads german") << "fr" << "ADD" << "Erster";
        QTest::newRow("language as a path") << "../en" << "ADD" << "Erster";
        QTest::newRow("missing page") << "en" << "NONE" << "";
        QTest::newRow("case of the name is kept") << "de" << "add" << "";
    }
    void pageByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, block);
        QFETCH(QString, contains);
        QVERIFY(Help::installTranslator(language));
        // The language comes back as it was set, even "../en", for which German pages are read.
        QCOMPARE(Help::language(), language);
        const QString page = Help::loadFile("Test", block);
        // Every string contains the empty one, so an expected miss has to be compared outright or
        // it would pass with any page.
        if (contains.isEmpty())
            QCOMPARE(page, QString());
        else
            QVERIFY2(page.contains(contains), qPrintable(page));
    }

    // A block name alone (the parameter view): its page from the library
    // that has one, in the language, then German; the second name selects
    // nothing. Names stay names.
    void pageByBlockName_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("contains");
        QTest::newRow("german") << "de" << "ADD" << "" << "Erster";
        QTest::newRow("english") << "en" << "ADD" << "" << "First addend";
        QTest::newRow("english falls back to german") << "en" << "ONLYDE" << "" << "Nur deutsch";
        QTest::newRow("a parameter selects nothing further") << "de" << "ADD" << "x" << "Erster";
        // The second name is ignored before it is checked, so even a path there must not stop the
        // page of ADD from being found.
        QTest::newRow("second name as a path is ignored") << "de" << "ADD" << "../secret" << "Erster";
        QTest::newRow("unknown block") << "de" << "SUB" << "" << "";
        QTest::newRow("empty block") << "de" << "" << "" << "";
        QTest::newRow("block as a path") << "de" << "../secret" << "" << "";
        QTest::newRow("resource root") << "de" << ":/secret" << "" << "";
    }
    void pageByBlockName()
    {
        QFETCH(QString, language);
        QFETCH(QString, block);
        QFETCH(QString, second);
        QFETCH(QString, contains);
        Help::installTranslator(language);
        // The block name goes in as the library. No loaded library is called ADD, so loadFile()
        // takes it for a block and searches the libraries.
        const QString page = Help::loadFile(block, second);
        if (contains.isEmpty())
            QCOMPARE(page, QString());
        else
            QVERIFY2(page.contains(contains), qPrintable(page));
    }

    // Names come from project files: none of them may reach another file.
    void namesNeverBecomePaths_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("block");
        QTest::newRow("parent folder") << "Test" << "../../secret";
        QTest::newRow("absolute") << "Test" << "/secret";
        QTest::newRow("resource root") << "Test" << ":/secret";
        QTest::newRow("library with separator") << "Test/../.." << "secret";
        QTest::newRow("empty block") << "Test" << "";
        // ADD does have a page, so this row shows that an empty library name ends the lookup
        // instead of starting a search by block.
        QTest::newRow("empty library") << "" << "ADD";
        QTest::newRow("dot in name") << "Test" << "ADD.de";
        // Without the trailing NUL this would be the valid name ADD; the row fails if the name is
        // cut at the NUL anywhere.
        QTest::newRow("nul") << "Test" << QString("ADD") + QChar(0);
        // Well beyond the 64 characters that a name may have.
        QTest::newRow("very long") << "Test" << QString(5000, 'A');
    }
    void namesNeverBecomePaths()
    {
        QFETCH(QString, library);
        QFETCH(QString, block);
        QCOMPARE(Help::loadFile(library, block), QString());
        // The tooltip takes only a block name. The rows with a bad library carry well-formed block
        // names, and ADD with pin x would rightly give a text, so they are left out.
        if (library == "Test")
            QCOMPARE(Help::loadTooltip(block, "x"), QString());
    }

    void tooltipIsThePinRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("row as plain text") << "de" << "ADD" << "x" << "x: Erster Summand float";
        QTest::newRow("second table") << "de" << "ADD" << "y" << "y: Summe";
        QTest::newRow("english page") << "en" << "ADD" << "x" << "x: First addend";
        QTest::newRow("pin not on the page") << "de" << "ADD" << "z" << "";
        // Rows are matched by the text of their first cell alone, so a heading cell "Name" counts
        // as a pin called Name.
        QTest::newRow("a heading row reads like a pin row") << "de" << "ADD" << "Name" << "Name: Beschreibung";
        QTest::newRow("empty pin") << "de" << "ADD" << "" << "";
        QTest::newRow("unknown block") << "de" << "SUB" << "x" << "";
        QTest::newRow("damaged page") << "de" << "BROKEN" << "q" << "";
    }
    void tooltipIsThePinRow()
    {
        QFETCH(QString, language);
        QFETCH(QString, block);
        QFETCH(QString, pin);
        QFETCH(QString, tooltip);
        Help::installTranslator(language);
        QCOMPARE(Help::loadTooltip(block, pin), tooltip);
    }

    void damagedPageStillAnswers()
    {
        // Unclosed cells and stray bytes: the reader answers, whatever it finds.
        QVERIFY(!Help::loadFile("Test", "BROKEN").isEmpty());
        // The results are dropped on purpose: what a damaged table yields is left open, only that
        // the calls return.
        Help::loadTooltip("BROKEN", "x");
        Help::loadTooltip("BROKEN", "y");
    }

    void bodyOfAPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("body");
        // The index counts to just after the tag: 6 characters of "<html>" and 6 of "<body>" make
        // 12. In the next row the attribute makes the body tag 16 long, hence 22.
        QTest::newRow("plain") << "<html><body>Text</body></html>" << 12 << "Text";
        QTest::newRow("attributes, upper case") << "<HTML><BODY class=\"x\">A<br>B</BODY>" << 22 << "A<br>B";
        QTest::newRow("no body") << "<html><p>Text</p></html>" << -1 << "";
        QTest::newRow("empty") << "" << -1 << "";
        QTest::newRow("tag never closed") << "<html><body class=x" << -1 << "";
        QTest::newRow("body not closed") << "<body>rest" << 6 << "rest";
        QTest::newRow("not a body tag") << "<bodyx>no</bodyx>" << -1 << "";
        // The leading "</body>" takes 7 characters and "<body>" 6, hence 13; the closing tag must
        // be searched for only from there.
        QTest::newRow("end before start") << "</body><body>in</body>" << 13 << "in";
        // The lengths are given because the NUL would otherwise end the literal: 6 for "<body>", 2
        // stray bytes and 7 for "</body>" make 15.
        QTest::newRow("NUL and stray bytes") << QString::fromLatin1("<body>\0\xff</body>", 15) << 6
                                             << QString::fromLatin1("\0\xff", 2);
        QTest::newRow("huge page") << "<body>" + QString(200000, 'x') + "</body>" << 6 << QString(200000, 'x');
    }
    void bodyOfAPage()
    {
        QFETCH(QString, html);
        QFETCH(int, index);
        QFETCH(QString, body);
        QCOMPARE(Help::htmlBodyIndex(html), index);
        QCOMPARE(Help::htmlBody(html), body);
    }

    void basePathIsAFolderOfItsOwn()
    {
        QVERIFY(!Help::basePath().isEmpty());
        // A leading colon would mean the Qt resource tree, which is read-only, while this folder
        // is for writing.
        QVERIFY(!Help::basePath().startsWith(":"));
    }
};

ZEB_TEST_CLASS(TestHelp)
#include "tst_help.moc"
