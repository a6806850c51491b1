/*
 * Checks the help pages that GraphHelp builds for single blocks and the HTML manual it exports for
 * a whole catalog. A test calls load() or loadReal() to set up a Simulation with a ProjectModel on
 * top, hands the model to a GraphHelp and compares the HTML, the pictures in the temporary folder
 * and the URLs that would have been opened. Temporary folder, user switches, translators and URL
 * catcher are shared: cleanup() resets switches, catcher and model after each test, while a test
 * that changes the language or the folder puts it back itself.
 */
#include "zebtest.h"

#include "graphhelp.h"
#include "graphicspane.h"
#include "standinapp.h"
#include "testcatalog.h"

#include "corecatalogs.h"
#include "description.h"
#include "help.h"
#include "projectmodel.h"
#include "qoxtranslator.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

const char *const kPluginDir = ZEB_MANUAL_PLUGIN_DIR;
const QString kLibrary = QStringLiteral("BlocksManualTest");

// Takes the URLs that would start the desktop's viewer.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Found by its name "open" through setUrlHandler(), so it must stay a slot that takes one
    // QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// A file that cannot be opened reads as empty. A test that looks for the absence of a text
// therefore also needs a check for some text that must be there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything of the template up to and including its opening body tag, the part that the exported
// manual must begin with.
QString templateHead()
{
    QFile file(QStringLiteral(":/GraphicsPane/data/res/Manual.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    return text.left(Help::htmlBodyIndex(text));
}

QString picturePath(const QString &key)
{
    return ZebCommonLib::tempPath() + QStringLiteral("/%1.png").arg(key);
}

QString imageHtml(const QString &key)
{
    return QStringLiteral("<br><img alt=\"\" align=\"top\" src=\"%1\"><br>")
        .arg(QUrl::fromLocalFile(picturePath(key)).toString(QUrl::FullyEncoded));
}

} // namespace

// The block help pane and the manual export, on the test catalog (135
// ACONST, 136 DCONST, ...) served by a description plug-in whose library
// list each test chooses, with a help library of one page (ACONST, German
// and English, its picture only in the German library).
class TestGraphHelp : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsFolder;
    UrlCatcher catcher;
    // The model is built on a raw pointer to the host. Declared in this order, the model is
    // destroyed first; load(), loadReal() and cleanup() keep to the same order by hand.
    std::unique_ptr<Simulation> host;
    std::unique_ptr<ProjectModel> model;

    // A project whose simulation host serves the test plug-in with the list,
    // then the real description plug-ins named.
    void load(const QStringList &list, const QStringList &realLibraries = {})
    {
        model.reset();
        host.reset();
        // Loads the same file that the host loads below. A process maps a library only once, so
        // the content set here is what the host's plug-in serves; QLibrary does not unload it when
        // it goes out of scope.
        QLibrary plugin(QStringLiteral("%1/lib%2Text.so").arg(kPluginDir, kLibrary));
        QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
        using SetContent = void (*)(const QStringList &, const QByteArray &, const QByteArray &, const QStringList &);
        // The signature is repeated by hand in SetContent and nothing checks it against the
        // plug-in's function; change both together.
        auto setContent = reinterpret_cast<SetContent>(plugin.resolve("setContent"));
        QVERIFY(setContent);
        const TestCatalog catalog = TestCatalog::make();
        setContent(list, catalog.map, catalog.database, catalog.textsGerman);
        host.reset(new Simulation);
        QCOMPARE(host->loadTextLibraries({kLibrary}, QString::fromUtf8(kPluginDir)), 1);
        // The real libraries come second, so their block lists follow the test's own;
        // skippedCategoryEndsWithItsLibrary() depends on that order.
        if (!realLibraries.isEmpty())
            QCOMPARE(host->loadTextLibraries(realLibraries, QStringLiteral(ZEB_PLUGIN_DIR)), realLibraries.size());
        model.reset(new ProjectModel(host.get()));
        model->create();
    }

    void loadReal(const QStringList &libraries)
    {
        model.reset();
        host.reset(new Simulation);
        QCOMPARE(host->loadTextLibraries(libraries, QStringLiteral(ZEB_PLUGIN_DIR)), libraries.size());
        model.reset(new ProjectModel(host.get()));
        model->create();
    }

    static void setSwitches(bool contr, bool profiler)
    {
        ZebCommonLib::setUserValue("Functionality", "EnableContr", contr ? "true" : "false");
        ZebCommonLib::setUserValue("Functionality", "EnableProfiler", profiler ? "true" : "false");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // Has to come before the first setUserValue(): setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QVERIFY(!ZebCommonLib::createTempPath().isEmpty());
        // From here on opening a file URL calls catcher.open() in place of a desktop program, so
        // exportManual() can run unattended.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // The expected texts in this class are German unless a test switches the language.
        Help::installTranslator(QStringLiteral("de"));
    }

    void cleanup()
    {
        catcher.opened.clear();
        // manual() and skippedCategoryEndsWithItsLibrary() switch categories off; without this a
        // later test could find them missing from its manual.
        setSwitches(true, true);
        model.reset();
        host.reset();
    }

    void cleanupTestCase()
    {
        // The handler refers to the catcher member, so it is taken out while that object still
        // exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ZebCommonLib::cleanTempPath();
    }

    void construction()
    {
        GraphHelp help;
        // -1 stands for no page shown yet. It differs from the 0 that a key without a number
        // leaves, see keyShowsEachTypeOnce().
        QCOMPARE(help.shownType(), -1);
        const QString base = Help::basePath();
        QCOMPARE(help.searchPaths(), (QStringList{base, base + "/de", base + "/en"}));
        QCOMPARE(help.blockHelp(QStringLiteral("135")), QString()); // no model yet
        // The application hands the model out.
        load({});
        // The other tests call slotSetModel() themselves; here the signal alone must reach a
        // GraphHelp that was created before the model. The cast needs the test program's
        // application to be a StandInApp.
        emit static_cast<StandInApp *>(qApp)->setModel(model.get());
        QVERIFY(help.blockHelp(QStringLiteral("135")).contains(QStringLiteral("Analoge Konstante.")));
    }

    // Without a temporary folder of our own (here a link in its place)
    // neither pictures nor the manual are written anywhere.
    void foreignTemporaryFolder()
    {
        load({"LOGIC|Logik", "135|ACONST|Analog", "END"});
        const QString folder = ZebCommonLib::tempPath();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        ZebCommonLib::cleanTempPath();
        QVERIFY(QFile::link(elsewhere.path(), folder));
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString page = help.blockHelp(QStringLiteral("135"));
        const QString manual = help.exportManual();
        // Page and manual are already kept in variables, so the link goes away and the real folder
        // comes back under the same name before any check of them can end the test.
        QVERIFY(QFile::remove(folder));
        QCOMPARE(ZebCommonLib::createTempPath(), folder);
        // The page is still built, only its picture has an empty source; the manual is given up
        // altogether.
        QVERIFY(page.contains(QStringLiteral("<img alt=\"\" align=\"top\" src=\"\">")));
        QCOMPARE(manual, QString());
        QVERIFY(catcher.opened.isEmpty());
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A new key of the shown type leaves the page; another type rebuilds it.
    void keyShowsEachTypeOnce()
    {
        load({QStringLiteral("LOGIC|Logik"), QStringLiteral("135|ACONST|Analog"), QStringLiteral("END")});
        GraphHelp help;
        help.slotSetModel(model.get());
        help.slotSetHelp(QStringLiteral("135;4"));
        QCOMPARE(help.shownType(), 135);
        QVERIFY(help.toPlainText().contains(QStringLiteral("Analoge Konstante.")));
        // A marker in place of the page: it survives the second key of type 135 only if nothing is
        // rebuilt.
        help.setPlainText(QStringLiteral("unchanged"));
        help.slotSetHelp(QStringLiteral("135;7"));
        QCOMPARE(help.toPlainText(), QStringLiteral("unchanged"));
        help.slotSetHelp(QStringLiteral("136"));
        QCOMPARE(help.shownType(), 136);
        QVERIFY(help.toPlainText().startsWith(QStringLiteral("DCONST")));
        help.slotSetHelp(QStringLiteral("keine Zahl"));
        QCOMPARE(help.shownType(), 0);
    }

    void page_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The heading shows only the type, 135, while the picture is filed under the whole key,
        // 135;4. "Analog" is the text from the block line in page()'s list.
        const QString headingA = QStringLiteral("<h3 class=\"break\"><a name=\"ACONST\">ACONST (Analog, #135)</a></h3>")
                                 + imageHtml("135;4") + "<br>";
        QTest::newRow("help page: heading after <body>") << "135;4" << headingA;
        // Without a help page the heading has neither anchor nor class, and the translated
        // fallback text stands in for the page. The list has no line for 136, so the name is the
        // catalog's.
        QTest::newRow("no help page") << "136"
                                      << "<h3>DCONST (dconst, #136)</h3>" + imageHtml("136") + "<br>"
                                             + GraphHelp::tr("Hilfetext");
        QTest::newRow("user-block instance") << "10001" << QString();
        QTest::newRow("empty key") << "" << QString();
    }

    void page()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        load({QStringLiteral("LOGIC|Logik"), QStringLiteral("135|ACONST|Analog"), QStringLiteral("END")});
        GraphHelp help;
        help.slotSetModel(model.get());
        // A picture left by an earlier test would otherwise hide that none was drawn now.
        QFile::remove(picturePath(key));
        const QString html = help.blockHelp(key);
        if (key.startsWith("135")) {
            const QString page = Help::loadFile(QStringLiteral("ManualTest"), QStringLiteral("ACONST"));
            // The expected heading goes in right behind the page's opening body tag. The index has
            // to be above 0, or the heading would stand before the page's own head.
            const int index = Help::htmlBodyIndex(page);
            QVERIFY(index > 0);
            QCOMPARE(html, QString(page).insert(index, expected));
        } else {
            QCOMPARE(html, expected);
        }
        if (expected.isEmpty())
            return;
        // The picture is the block item's drawing, cut to its paint rectangle.
        QImage picture(picturePath(key), "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 20 && picture.width() <= 320);
        QVERIFY(picture.height() > 20 && picture.height() <= 240);
        QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::white));
        // Size and a white corner also fit a blank picture, so more than 100 coloured pixels are
        // asked for.
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixelColor(x, y) != QColor(Qt::white);
        }
        QVERIFY(drawn > 100);
        // Drawing for the help shows no sequence numbers and leaves the
        // diagram's setting alone.
        model->description()->setSequence(3);
        // Draws the same key again with a sequence set: the picture must come out pixel for pixel
        // as before, and the 3 must still be there.
        help.blockHelp(key);
        QCOMPARE(model->description()->sequence(), 3);
        QCOMPARE(QImage(picturePath(key), "PNG"), picture);
    }

    // The first block line of the library's own category names the block;
    // without one the catalog's type name stands.
    void typeNames()
    {
        // The library's own category comes second, in other case, and is closed before its two
        // lines; still the first of them counts, although it spells aconst. "Falsch" comes earlier
        // in the list but belongs to another category.
        load({QStringLiteral("OTHER|Andere"), QStringLiteral("135|ACONST|Falsch"), QStringLiteral("END"),
              QStringLiteral("blocksmanualtest|Handbuch"), QStringLiteral("END"),
              QStringLiteral("135|aconst|Erste"), QStringLiteral("135|ACONST|Zweite")});
        GraphHelp help;
        help.slotSetModel(model.get());
        QCOMPARE(help.typeNameTranslated(kLibrary, QStringLiteral("ACONST")), QStringLiteral("Erste"));
        QCOMPARE(help.typeNameTranslated(QStringLiteral("OTHER"), QStringLiteral("ACONST")), QStringLiteral("Falsch"));
        // No line for the block, or no such category, gives an empty string; it is blockHelp()
        // that falls back to the catalog's name.
        QCOMPARE(help.typeNameTranslated(kLibrary, QStringLiteral("DCONST")), QString());
        QCOMPARE(help.typeNameTranslated(QStringLiteral("NONE"), QStringLiteral("ACONST")), QString());
        QVERIFY(help.blockHelp("135").contains(QStringLiteral(">ACONST (Erste, #135)<")));
        QVERIFY(help.blockHelp("136").contains(QStringLiteral(">DCONST (dconst, #136)<")));
        // The manual looks the names up in one pass over the lists, with the same answers.
        const QString manual = QString::fromUtf8(readAll(help.exportManual()));
        QVERIFY(manual.contains(QStringLiteral(">ACONST (Erste, #135)<")));
        QVERIFY(!manual.contains(QStringLiteral("(Zweite, #135)")));
        QVERIFY(!manual.contains(QStringLiteral("(Falsch, #135)")));
    }

    void blockNames()
    {
        load({});
        GraphHelp help;
        help.slotSetModel(model.get());
        // A name can be listed under two kinds: x is both a float and a bool input. The list
        // passed to load() is empty, as these names come from the catalog.
        QCOMPARE(help.blockNames(200, "input", "float"), (QStringList{"x", "x2"}));
        QCOMPARE(help.blockNames(200, "input", "bool"), QStringList{"x"});
        QCOMPARE(help.blockNames(200, "output", "bool"), QStringList());
        QCOMPARE(help.blockNames(10000, "output", "float"), QStringList());
    }

    // In English a picture that only the German help library holds is
    // still found, through the second search path.
    void englishPageFindsGermanPicture()
    {
        load({});
        // The editor keeps its English catalogue for "de"; the tests after
        // this one get back what they had.
        const bool englishBefore = GraphHelp::tr("Hilfetext") != QStringLiteral("Hilfetext");
        Help::installTranslator(QStringLiteral("en"));
        GraphicsPane::installTranslator(QStringLiteral("en"));
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString html = help.blockHelp(QStringLiteral("135"));
        // Switched back before the first check, since a failing QVERIFY returns at once and would
        // leave the later tests in English.
        Help::installTranslator(QStringLiteral("de"));
        GraphicsPane::installTranslator(QStringLiteral("de"));
        if (!englishBefore)
            QoxTranslator::install(QStringLiteral("GraphicsPane"), QStringLiteral("de"));
        QVERIFY(html.contains(QStringLiteral("Analog constant.")));
        QCOMPARE(help.searchPaths(), (QStringList{":/BlocksManualTestHelp.en/html", ":/BlocksManualTestHelp.de/html"}));
        help.setText(html);
        const QByteArray picture = help.loadResource(QTextDocument::ImageResource, QUrl("aconst-bild.png")).toByteArray();
        QCOMPARE(picture, readAll(":/BlocksManualTestHelp.de/html/aconst-bild.png"));
    }

    void manual_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("contr");
        QTest::addColumn<bool>("profiler");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QStringList>("anchors");

        const QString a = "<li><a href=\"#ACONST\">ACONST - Analog</a></li>\r\n";
        const QString d = "<li><a href=\"#DCONST\">DCONST - Digital</a></li>\r\n";
        // Lines with two fields open a category, lines with three are blocks, END closes the
        // category. The first line has four fields and is ignored. EnableContr governs CONTR,
        // EnableProfiler governs prog, and HIDDEN stays out whatever the switches say.
        const QStringList list = {"LIB|Wurzel||",  "CONTR|Regler", "135|ACONST|Analog", "END",
                                  "prog|Programm", "136|DCONST|Digital", "END",  "HIDDEN|System",
                                  "901|AIN|Eingang", "END", "LOGIC|Logik", "136|DCONST|Digital", "END"};
        const QString contr = "<b>CONTR - Regler</b>\r\n<ul>\r\n" + a;
        const QString prog = "<b>prog - Programm</b>\r\n<ul>\r\n" + d;
        const QString logic = "<b>LOGIC - Logik</b>\r\n<ul>\r\n" + d;
        // Stands between two listed categories only; the last one is closed by the end of the
        // contents, see manual().
        const QString next = "</ul><br>\r\n";
        // DCONST is listed twice and gets one page.
        QTest::newRow("all switches on, HIDDEN skipped")
            << list << true << true << contr + next + prog + next + logic << QStringList{"ACONST", "DCONST"};
        QTest::newRow("EnableContr off") << list << false << true << prog + next + logic << QStringList{"DCONST"};
        QTest::newRow("EnableProfiler off") << list << true << false << contr + next + logic
                                            << QStringList{"ACONST", "DCONST"};
        QTest::newRow("both off") << list << false << false << logic << QStringList{"DCONST"};
        // Blocks before any category are listed without a heading or an opening list tag.
        QTest::newRow("no category line") << QStringList{"135|ACONST|Analog", "136|DCONST|Digital"} << true << true
                                          << a + d << QStringList{"ACONST", "DCONST"};
        // The END of a skipped category ends the skipping: 136 is listed again, without a heading
        // since no category is open.
        QTest::newRow("skipped block after its end line") << QStringList{"HIDDEN|System", "135|ACONST|Analog", "END",
                                                                        "136|DCONST|Digital"}
                                                          << true << true << d << QStringList{"DCONST"};
        QTest::newRow("empty list") << QStringList{} << true << true << QString() << QStringList{};
        // Lines of other field counts are no entries; "|" is a category
        // without name.
        QTest::newRow("odd lines") << QStringList{"", "a|b|c|d", "|", "135|ACONST|Analog", "END", "END"} << true << true
                                   << "<b> - </b>\r\n<ul>\r\n" + a << QStringList{"ACONST"};
    }

    void manual()
    {
        QFETCH(QStringList, list);
        QFETCH(bool, contr);
        QFETCH(bool, profiler);
        QFETCH(QString, contents);
        QFETCH(QStringList, anchors);
        load(list);
        setSwitches(contr, profiler);
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString path = help.exportManual();
        QCOMPARE(path, ZebCommonLib::tempPath() + "/Manual.html");
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(path)});

        const QString text = QString::fromUtf8(readAll(path));
        const QString head = templateHead();
        QVERIFY(head.endsWith("<body>"));
        QVERIFY(text.startsWith(head));
        // From here the text is used up from the front: head, contents, pages, closing tags. Any
        // stray output between the parts makes a comparison fail.
        QString rest = text.mid(head.size());
        const QString contentsEnd = "</ul><br><hr><br>\r\n";
        QCOMPARE(rest.left(contents.size() + contentsEnd.size()), contents + contentsEnd);
        rest = rest.mid(contents.size() + contentsEnd.size());
        QVERIFY(rest.endsWith("</body></html>\r\n"));
        rest.chop(QStringLiteral("</body></html>\r\n").size());
        // Splitting an empty string would give one empty page, hence the separate case.
        const QStringList pages = rest.isEmpty() ? QStringList() : rest.split("<br><hr><br>\r\n");
        QCOMPARE(pages.size(), anchors.size());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages.at(i).startsWith(QStringLiteral("<h3 class=\"break\"><a name=\"%1\">").arg(anchors.at(i))),
                     qPrintable(pages.at(i)));
            // If a help page's closing body tag got in, the manual's document would end in its
            // middle.
            QVERIFY(!pages.at(i).contains("</body>", Qt::CaseInsensitive));
        }
        if (anchors.contains("ACONST"))
            QVERIFY(text.contains("Analoge Konstante."));
        QVERIFY(!text.contains("Eingang"));
        QVERIFY(!text.contains("#901)"));
    }

    // A category left without end line ends with its library's list.
    void skippedCategoryEndsWithItsLibrary()
    {
        // CONTR has no END here and is switched off. The skipping must stop where BlocksLogic's
        // list begins, or its categories would be lost as well.
        load({"CONTR|Regler", "135|ACONST|Analog"}, {"BlocksLogic"});
        setSwitches(false, true);
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString text = QString::fromUtf8(readAll(help.exportManual()));
        QVERIFY(!text.contains("ACONST"));
        QVERIFY(text.contains("<b>LOGIC - "));
    }

    // Nothing is opened and "" returned when the manual cannot be written.
    void manualNotWritable()
    {
        load({"LOGIC|Logik", "135|ACONST|Analog", "END"});
        const QString path = ZebCommonLib::tempPath() + "/Manual.html";
        QFile::remove(path);
        // A folder in the file's place makes the writing fail whatever rights the test runs with.
        QVERIFY(QDir().mkpath(path));
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString result = help.exportManual();
        QVERIFY(QDir(path).removeRecursively());
        QCOMPARE(result, QString());
        QVERIFY(catcher.opened.isEmpty());
    }

    // The manual of the core catalogs as html5lib reads it: every contents
    // link has exactly one anchor, every picture is a PNG that pngcheck
    // accepts, and the text ends with the document's end.
    void realCatalogsManualPeer()
    {
        ZebTest::requireProgram(QStringLiteral("pngcheck"));
        loadReal(coreCatalogLibraries());
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString path = help.exportManual();
        QVERIFY(!path.isEmpty());
        QProcess peer;
        // Both channels go into one text that is shown on failure. The pattern below is anchored
        // at both ends, so any warning beside the two counts fails the test too.
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_MANUAL_CHECK), path});
        QVERIFY(peer.waitForFinished(120000));
        const QString output = QString::fromUtf8(peer.readAll()).trimmed();
        QVERIFY2(peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0, qPrintable(output));
        const QRegularExpressionMatch counts =
            QRegularExpression(QStringLiteral("^links=(\\d+) images=(\\d+)$")).match(output);
        QVERIFY2(counts.hasMatch(), qPrintable(output));
        // One picture per block, however many categories list it.
        QSet<QString> blocks;
        const QString text = QString::fromUtf8(readAll(path));
        QRegularExpressionMatchIterator link = QRegularExpression(QStringLiteral("<li><a href=\"#([^\"]+)\">")).globalMatch(text);
        int links = 0;
        // links counts each entry, blocks each name once: a block listed in two categories adds 2
        // to the first and 1 to the second.
        for (; link.hasNext(); ++links)
            blocks.insert(link.next().captured(1));
        QVERIFY(blocks.size() > 50);
        QCOMPARE(counts.captured(1).toInt(), links);
        // The block drawings, one per block, beside the help pages' pictures.
        QCOMPARE(text.count(QStringLiteral("<img alt=\"\" align=\"top\" src=")), blocks.size());
        QVERIFY(counts.captured(2).toInt() > blocks.size());
    }

    // The manual over the block libraries that have help libraries: in
    // English every block it lists has its page; in German the programmer
    // blocks have none (their help is English only) and get the fallback.
    // The pages' pictures are copied beside the manual.
    void helpLibrariesInTheManual_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("fallback");
        QTest::newRow("english") << "en" << QStringList();
        QTest::newRow("german") << "de" << QStringList{"PROG1", "PROG2", "PROG3", "PROG1DATA"};
    }
    void helpLibrariesInTheManual()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, fallback);
        ZebTest::requireProgram(QStringLiteral("pngcheck"));
        loadReal({"BlocksComm", "BlocksDevice", "BlocksExtra", "BlocksContru", "BlocksParvoSystem", "BlocksProg"});
        const bool englishBefore = GraphHelp::tr("Hilfetext") != QStringLiteral("Hilfetext");
        Help::installTranslator(language);
        GraphicsPane::installTranslator(language);
        GraphHelp help;
        help.slotSetModel(model.get());
        const QString path = help.exportManual();
        Help::installTranslator(QStringLiteral("de"));
        GraphicsPane::installTranslator(QStringLiteral("de"));
        if (!englishBefore)
            QoxTranslator::install(QStringLiteral("GraphicsPane"), QStringLiteral("de"));
        QVERIFY(!path.isEmpty());
        const QString text = QString::fromUtf8(readAll(path));

        const QString fallbackText = language == "en" ? QStringLiteral("Help text") : QStringLiteral("Hilfetext");
        // Captures a section's anchor name and all that follows its picture, up to the separator
        // or the document's end. The look-ahead leaves the separator unread, and the dot also
        // matches line breaks, as a page may span several lines.
        const QRegularExpression section(QStringLiteral("<h3 class=\"break\"><a name=\"([^\"]+)\">.*?</h3>"
                                                        "<br><img [^>]*><br><br>(.*?)(?=<br><hr><br>\r\n|</body></html>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
        QStringList withoutPage;
        int sections = 0;
        for (auto it = section.globalMatch(text); it.hasNext(); ++sections) {
            const QRegularExpressionMatch match = it.next();
            // Only a section that consists of nothing but the fallback text counts as having no
            // page.
            if (match.captured(2) == fallbackText)
                withoutPage.append(match.captured(1));
        }
        // Guards the comparison below: if the pattern matched nothing, the English row's empty
        // list would pass.
        QVERIFY(sections > 60);
        QCOMPARE(withoutPage, fallback);

        QProcess peer;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_MANUAL_CHECK), path});
        QVERIFY(peer.waitForFinished(120000));
        const QString output = QString::fromUtf8(peer.readAll()).trimmed();
        QVERIFY2(peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0, qPrintable(output));
        // Copied pictures carry library and language in their file name; either language will do
        // here.
        QVERIFY(QFile::exists(ZebCommonLib::tempPath() + QStringLiteral("/BlocksDeviceHelp.de_BackSlotA.png"))
                || QFile::exists(ZebCommonLib::tempPath() + QStringLiteral("/BlocksDeviceHelp.en_BackSlotA.png")));
        // Nothing in subfolders, which the tool's exit would leave behind.
        QVERIFY(QDir(ZebCommonLib::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
};

// The classes have Q_OBJECT inside a .cpp, so the moc output has to be included here, after them;
// otherwise their meta objects are not linked in.
ZEB_TEST_CLASS(TestGraphHelp)
#include "tst_graphhelp.moc"
