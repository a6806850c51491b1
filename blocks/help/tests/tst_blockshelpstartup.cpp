/*
 * Checks page lookup, picture search, links and the manual's picture copies against libraries that
 * stay loaded until the program ends. initTestCase() runs first and must find the full set loaded,
 * since the later cases read resources without loading anything themselves. The language set by
 * Help::installTranslator() is shared by the whole process: cases that depend on it set it first,
 * and cleanup() puts German back after each one.
 */
#include "zebtest.h"

#include "help.h"
#include "helplibraries.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>


// Start-up loads the thirteen libraries for the rest of the program, so
// these cases have a program of their own.
class TestBlocksHelpStartup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the cases and skips them all if it fails, so none of them runs with
    // a library missing.
    void initTestCase()
    {
        // Start-up: the application's plug-in folder is the build's.
        QCOMPARE(QCoreApplication::applicationDirPath() + "/plugins", QDir(ZEB_PLUGIN_DIR).absolutePath());
        QVERIFY(Help::installTranslator("en"));
        // Compares whole lists, so the libraries must also be loaded in the order of names().
        QCOMPARE(HelpLibraries::loaded(), HelpLibraries::names());
    }
    // Runs after each case and each data row, so a language chosen by one does not reach the next.
    void cleanup() { Help::installTranslator("de"); }

    // An empty last column means that no page may be found. The rows show that the block's case,
    // the library and the language all count: "AINP_A1" is found in Device, but "ainp_a1" is not,
    // nor is "AINP_A1" in Comm.
    void pagesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("contains");
        QTest::newRow("english") << "en" << "Device" << "AINP_A1" << "Function block description";
        QTest::newRow("german") << "de" << "Device" << "AINP_A1" << "Funktionsblockbeschreibung";
        QTest::newRow("programmer in english") << "en" << "Prog" << "PROG1" << "mozToc";
        QTest::newRow("no german programmer") << "de" << "Prog" << "PROG1" << "";
        QTest::newRow("lower case is another block") << "en" << "Device" << "ainp_a1" << "";
        QTest::newRow("other library") << "en" << "Comm" << "AINP_A1" << "";
        QTest::newRow("block of the older module system") << "en" << "ParvoSystem" << "ZK4401_0_1" << "";
        QTest::newRow("newer module system") << "en" << "ParvoSystem" << "ZK4401_0_4" << "ZK4401_Aufbau.png";
        QTest::newRow("port without catalog") << "de" << "YfmComm" << "PORT_PB" << "valid";
    }
    void pagesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, library);
        QFETCH(QString, block);
        QFETCH(QString, contains);
        Help::installTranslator(language);
        const QString page = Help::loadFile(library, block);
        // QCOMPARE treats null and empty strings as equal, so either counts as no page.
        if (contains.isEmpty()) {
            QCOMPARE(page, QString());
            return;
        }
        QVERIFY2(page.contains(contains), qPrintable(page.left(400)));
        QVERIFY(page.contains(QStringLiteral("<title>%1 - ").arg(block)));
        // A page with links must name itself in the chosen language, such as "AINP_A1.en"; a page
        // without ".html" in its text has no such name and passes.
        QVERIFY(page.contains(QStringLiteral("%1.%2").arg(block, language)) || !page.contains(".html"));
    }

    // The help pane searches the page's own language first, then German: an
    // English page finds the German-only picture there.
    void englishPageShowsGermanOnlyPicture()
    {
        Help::installTranslator("en");
        QTextBrowser browser;
        browser.setSearchPaths({":/BlocksParvoSystemHelp.en/html", ":/BlocksParvoSystemHelp.de/html"});
        const QString page = Help::loadFile("ParvoSystem", "ZK4430_0_2");
        QVERIFY(page.contains("src=\"ZK4430_Anschlussbild.png\""));
        // If the English library had this picture, the load below would succeed without the German
        // folder and show nothing about the search order.
        QVERIFY(!QFile::exists(":/BlocksParvoSystemHelp.en/html/ZK4430_Anschlussbild.png"));
        browser.setHtml(page);
        const QVariant picture = browser.loadResource(QTextDocument::ImageResource, QUrl("ZK4430_Anschlussbild.png"));
        QVERIFY(picture.isValid());
        // Decoding the bytes shows that a usable picture was found, not just some file of that
        // name.
        QImage image;
        QVERIFY(image.loadFromData(picture.toByteArray()));
        QVERIFY(!image.isNull());
    }

    void prog2LinksIntoProg1()
    {
        Help::installTranslator("en");
        const QString prog2 = Help::loadFile("Prog", "PROG2");
        const QString prog1 = Help::loadFile("Prog", "PROG1");
        // The first group is the file, the second the anchor: "PROG1.en.html#mozTocId480421"
        // splits at the "#". The file part may be empty, so a link within PROG2 itself is also
        // caught and fails the comparison with PROG1.
        static const QRegularExpression link("href=\"([^\"#]*)#([^\"]+)\"");
        int links = 0;
        for (auto match = link.globalMatch(prog2); match.hasNext(); ++links) {
            const auto m = match.next();
            QCOMPARE(m.captured(1), QString("PROG1.en.html"));
            QVERIFY2(prog1.contains(QStringLiteral("<a name=\"%1\">").arg(m.captured(2))), qPrintable(m.captured(2)));
        }
        // Without this, a PROG2 page with no links would pass, as the loop would check nothing.
        QVERIFY(links > 0);
        // Following the link opens PROG1 of the same library.
        QTextBrowser browser;
        browser.setSearchPaths({":/BlocksProgHelp.en/html"});
        // PROG2 is opened first so that the second address is followed from there, as a click
        // would do.
        browser.setSource(QUrl("PROG2.en.html"));
        browser.setSource(QUrl("PROG1.en.html#mozTocId480421"));
        QVERIFY(browser.toHtml().contains("Start-up behaviour"));
    }

    // The manual's copies of a page's pictures: only bare names of
    // pictures of the library are copied (own language first, then German),
    // each into the library's folder beside the manual; anything else stays.
    void pictureCopiesForTheManual_data()
    {
        // An empty copiedFrom means the source must be left as it is and nothing copied; otherwise
        // it names the library the picture must come from. TREND.png expects the English library,
        // the page's own language.
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("copiedFrom");
        QTest::newRow("own language") << "CALLPG-ExportText-en.png" << "BlocksExtraHelp.en";
        QTest::newRow("shared picture") << "TREND.png" << "BlocksExtraHelp.en";
        QTest::newRow("other language only") << "CALLPG-ExportText-de.png" << "BlocksExtraHelp.de";
        QTest::newRow("missing") << "NONE.png" << "";
        QTest::newRow("parent folder") << "../TREND.png" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("resource path") << ":/BlocksExtraHelp.en/html/TREND.png" << "";
        QTest::newRow("url") << "file:///etc/passwd" << "";
        QTest::newRow("hidden name") << ".TREND.png" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("very long") << QString(5000, 'A') << "";
    }
    void pictureCopiesForTheManual()
    {
        QFETCH(QString, src);
        QFETCH(QString, copiedFrom);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The same source stands in two tags, one with upper-case names, so both spellings must be
        // rewritten and the text around them kept.
        const QString body = QStringLiteral("<p>x</p><IMG alt=\"a\" SRC=\"%1\"><img src=\"%1\">").arg(src);
        const QString result = Help::bodyWithLocalPictures(body, "Extra", "en", folder.path());
        if (copiedFrom.isEmpty()) {
            QCOMPARE(result, body);
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            return;
        }
        // The library's name goes in front, as in "BlocksExtraHelp.en_TREND.png", so pictures of
        // the same name from two libraries get separate files.
        const QString copy = folder.path() + "/" + copiedFrom + "_" + src;
        // The address is fully encoded because it is written into an attribute, where a space or
        // other special character in the folder's path must not appear raw.
        const QString url = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
        QCOMPARE(result, QStringLiteral("<p>x</p><IMG alt=\"a\" SRC=\"%1\"><img src=\"%1\">").arg(url));
        QFile original(":/" + copiedFrom + "/html/" + src);
        QFile copied(copy);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), original.readAll());
    }
};

// The moc output follows the class here too, as it is declared in this .cpp file.
ZEB_TEST_CLASS(TestBlocksHelpStartup)
#include "tst_blockshelpstartup.moc"
