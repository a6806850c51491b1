#include "zebtest.h"

#include "help.h"
#include "helplibraries.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>


// Start-up loads the thirteen libraries for the rest of the program, so
// these cases have a program of their own.
class TestBlocksHelpStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Start-up: the application's plug-in folder is the build's.
        QCOMPARE(QCoreApplication::applicationDirPath() + "/plugins", QDir(ZEB_PLUGIN_DIR).absolutePath());
        QVERIFY(Help::installTranslator("en"));
        QCOMPARE(HelpLibraries::loaded(), HelpLibraries::names());
    }
    void cleanup() { Help::installTranslator("de"); }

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
        if (contains.isEmpty()) {
            QCOMPARE(page, QString());
            return;
        }
        QVERIFY2(page.contains(contains), qPrintable(page.left(400)));
        QVERIFY(page.contains(QStringLiteral("<title>%1 - ").arg(block)));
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
        QVERIFY(!QFile::exists(":/BlocksParvoSystemHelp.en/html/ZK4430_Anschlussbild.png"));
        browser.setHtml(page);
        const QVariant picture = browser.loadResource(QTextDocument::ImageResource, QUrl("ZK4430_Anschlussbild.png"));
        QVERIFY(picture.isValid());
        QImage image;
        QVERIFY(image.loadFromData(picture.toByteArray()));
        QVERIFY(!image.isNull());
    }

    void prog2LinksIntoProg1()
    {
        Help::installTranslator("en");
        const QString prog2 = Help::loadFile("Prog", "PROG2");
        const QString prog1 = Help::loadFile("Prog", "PROG1");
        static const QRegularExpression link("href=\"([^\"#]*)#([^\"]+)\"");
        int links = 0;
        for (auto match = link.globalMatch(prog2); match.hasNext(); ++links) {
            const auto m = match.next();
            QCOMPARE(m.captured(1), QString("PROG1.en.html"));
            QVERIFY2(prog1.contains(QStringLiteral("<a name=\"%1\">").arg(m.captured(2))), qPrintable(m.captured(2)));
        }
        QVERIFY(links > 0);
        // Following the link opens PROG1 of the same library.
        QTextBrowser browser;
        browser.setSearchPaths({":/BlocksProgHelp.en/html"});
        browser.setSource(QUrl("PROG2.en.html"));
        browser.setSource(QUrl("PROG1.en.html#mozTocId480421"));
        QVERIFY(browser.toHtml().contains("Start-up behaviour"));
    }
};

ZEB_TEST_CLASS(TestBlocksHelpStartup)
#include "tst_blockshelpstartup.moc"
