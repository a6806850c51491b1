/*
 * Loads the built help libraries with QLibrary and compares what appears in their resource folders
 * with expected tables. The resource tree belongs to the whole process, so the cases share it: a
 * case loads a library, lists or reads its pages through the helpers at the top, and unloads it
 * before the next row looks. The damage case instead puts a bad file in a temporary folder and
 * passes it to HelpLibraries, whose list of loaded libraries must stay as it was. The export case
 * works on file paths and loads nothing through QLibrary itself.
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

namespace {

// The library's full name is the root of its resources, so two loaded libraries do not mix their
// files: "BlocksCommHelp.de" gives ":/BlocksCommHelp.de/html".
QString folderOf(const QString &library)
{
    return QStringLiteral(":/%1/html").arg(library);
}

// Sorting by name gives lists that can be compared element by element. A folder that does not
// exist gives an empty list, and a file that matches two filters is listed once.
QStringList entries(const QString &library, const QStringList &filter)
{
    return QDir(folderOf(library)).entryList(filter, QDir::Files, QDir::Name);
}

// A file that cannot be opened gives a null string, which the callers see as a page without the
// text they look for.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The thirteen libraries as plug-ins: what each holds while it is loaded.
class TestBlocksHelpLibrary : public QObject
{
    Q_OBJECT

private slots:
    // A row gives the exact number of pages, then of pictures. ParvoSystem has 15 pictures in
    // German and 12 in English; the three extra ones are named in
    // languagesHoldTheSamePages_data(). A page or picture added to a library needs its count
    // changed here.
    void libraryHoldsItsPagesWhileLoaded_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("pictures");
        QTest::newRow("Comm de") << "BlocksCommHelp.de" << 23 << 14;
        QTest::newRow("Comm en") << "BlocksCommHelp.en" << 23 << 14;
        QTest::newRow("Device de") << "BlocksDeviceHelp.de" << 40 << 18;
        QTest::newRow("Device en") << "BlocksDeviceHelp.en" << 40 << 18;
        QTest::newRow("Extra de") << "BlocksExtraHelp.de" << 19 << 29;
        QTest::newRow("Extra en") << "BlocksExtraHelp.en" << 19 << 29;
        QTest::newRow("Contru de") << "BlocksContruHelp.de" << 5 << 26;
        QTest::newRow("Contru en") << "BlocksContruHelp.en" << 5 << 26;
        QTest::newRow("ParvoSystem de") << "BlocksParvoSystemHelp.de" << 22 << 15;
        QTest::newRow("ParvoSystem en") << "BlocksParvoSystemHelp.en" << 22 << 12;
        QTest::newRow("Prog en") << "BlocksProgHelp.en" << 4 << 15;
        QTest::newRow("YfmComm de") << "BlocksYfmCommHelp.de" << 3 << 5;
        QTest::newRow("YfmComm en") << "BlocksYfmCommHelp.en" << 3 << 5;
    }
    // The folder is checked as absent, then filled, then absent again, which ties the resources to
    // the time the library is loaded.
    void libraryHoldsItsPagesWhileLoaded()
    {
        QFETCH(QString, library);
        QFETCH(int, pages);
        QFETCH(int, pictures);
        QVERIFY(HelpLibraries::names().contains(library));
        // Without this check, resources left over from an earlier load could satisfy the counts
        // below.
        QVERIFY(!QDir(folderOf(library)).exists());

        QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(library));
        QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
        // The lookup is by plain name, which works because the function is exported with C
        // linkage. A missing symbol gives a null pointer, so it is checked before the call.
        auto init = reinterpret_cast<void (*)()>(plugin.resolve("initHelpLib"));
        QVERIFY(init);
        init();
        // Takes everything after the first dot: "BlocksCommHelp.de" gives "de", and each page must
        // then end in ".de.html".
        const QString language = library.section('.', 1);
        QCOMPARE(QDir(QStringLiteral(":/%1").arg(library)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"html"});
        const QStringList html = entries(library, {"*.html"});
        QCOMPARE(html.size(), pages);
        for (const QString &page : html)
            QVERIFY2(page.endsWith("." + language + ".html"), qPrintable(page));
        QCOMPARE(entries(library, {"*.png", "*.PNG"}).size(), pictures);
        // Counts entries of any kind, folders included, so a stray file or subfolder fails even
        // when both counts above are right. For Comm that is 23 + 14 = 37.
        QCOMPARE(QDir(folderOf(library)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 pages + pictures);

        // QLibrary really unloads when the last user of the library lets go, so a true result also
        // shows that nothing else in the process holds it.
        QVERIFY(plugin.unload());
        QVERIFY(!QDir(folderOf(library)).exists());
    }

    void deviceAinpPageOnlyWhileLoaded()
    {
        const QString page = ":/BlocksDeviceHelp.en/html/AINP_A1.en.html";
        QLibrary plugin(ZEB_PLUGIN_DIR "/libBlocksDeviceHelp.en.so");
        QVERIFY(plugin.load());
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("AINP_A1"));
        // Closed before the unload, because an open resource file may still point into the
        // library's own data.
        file.close();
        QVERIFY(plugin.unload());
        QVERIFY(!QFile(page).open(QIODevice::ReadOnly));
    }

    // Both languages of a block library hold the same pages; the pictures
    // differ only by the language pictures of Extra and the German-only
    // ones of ParvoSystem.
    void languagesHoldTheSamePages_data()
    {
        // The two lists must be in name order, since they are compared with lists built from
        // sorted folder entries. Empty lists demand the same pictures in both languages.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("onlyGerman");
        QTest::addColumn<QStringList>("onlyEnglish");
        QTest::newRow("Comm") << "Comm" << QStringList() << QStringList();
        QTest::newRow("Device") << "Device" << QStringList() << QStringList();
        QTest::newRow("Extra") << "Extra"
                               << QStringList{"CALLPG-ExportText-de.png", "CALPG-ExportText-List-de.png"}
                               << QStringList{"CALLPG-ExportText-en.png", "CALPG-ExportText-List-en.png"};
        QTest::newRow("Contru") << "Contru" << QStringList() << QStringList();
        QTest::newRow("ParvoSystem") << "ParvoSystem"
                                     << QStringList{"ZK4426_Beispiel_Messumformer_Anschluss.png",
                                                    "ZK4430_Anschlussbild.png", "ZK4432_Anschlussbild.png"}
                                     << QStringList();
        QTest::newRow("YfmComm") << "YfmComm" << QStringList() << QStringList();
    }
    // Both libraries are loaded at once, which works because their resource roots differ. The
    // pages are compared as whole lists, the pictures as the difference in each direction.
    void languagesHoldTheSamePages()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, onlyGerman);
        QFETCH(QStringList, onlyEnglish);
        const QString de = QStringLiteral("Blocks%1Help.de").arg(name);
        const QString en = QStringLiteral("Blocks%1Help.en").arg(name);
        QLibrary german(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(de));
        QLibrary english(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(en));
        QVERIFY(german.load());
        QVERIFY(english.load());
        QStringList dePages = entries(de, {"*.html"});
        QStringList enPages = entries(en, {"*.html"});
        // With the endings removed, "AINP_A1.de.html" and "AINP_A1.en.html" both become "AINP_A1".
        // The lists were sorted with their endings on, but both endings start with a dot, so the
        // order is the same in both languages.
        dePages.replaceInStrings(".de.html", "");
        enPages.replaceInStrings(".en.html", "");
        QCOMPARE(dePages, enPages);
        const QStringList dePictures = entries(de, {"*.png", "*.PNG"});
        const QStringList enPictures = entries(en, {"*.png", "*.PNG"});
        QStringList extraGerman, extraEnglish;
        // The comparison is case-sensitive, so names ending in ".PNG" and ".png" count as
        // different pictures. The differences keep the sorted order of the lists they come from.
        for (const QString &picture : dePictures)
            if (!enPictures.contains(picture))
                extraGerman.append(picture);
        for (const QString &picture : enPictures)
            if (!dePictures.contains(picture))
                extraEnglish.append(picture);
        QCOMPARE(extraGerman, onlyGerman);
        QCOMPARE(extraEnglish, onlyEnglish);
        german.unload();
        english.unload();
    }

    // A row lists, in name order, the blocks whose page is a placeholder. An empty list demands
    // that the library has none, so filling in a placeholder page means taking its block out of
    // the row.
    void placeholdersHoldOneLineBreak_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QStringList>("blocks");
        QTest::newRow("Device de") << "BlocksDeviceHelp.de" << QStringList{"FRONT_USB", "SYSTEM"};
        QTest::newRow("Device en") << "BlocksDeviceHelp.en" << QStringList{"FRONT_USB", "SYSTEM"};
        QTest::newRow("Extra de") << "BlocksExtraHelp.de" << QStringList{"LOGDATA", "STATUS", "SYSTEM", "TEST"};
        QTest::newRow("Extra en") << "BlocksExtraHelp.en" << QStringList{"LOGDATA", "STATUS", "SYSTEM", "TEST"};
        QTest::newRow("Contru de") << "BlocksContruHelp.de" << QStringList{"FASTPWM"};
        QTest::newRow("Contru en") << "BlocksContruHelp.en" << QStringList{"FASTPWM"};
        QTest::newRow("YfmComm de") << "BlocksYfmCommHelp.de" << QStringList{"PORT_PN2"};
        QTest::newRow("YfmComm en") << "BlocksYfmCommHelp.en" << QStringList{"PORT_PN2"};
        QTest::newRow("ParvoSystem de") << "BlocksParvoSystemHelp.de" << QStringList();
        QTest::newRow("ParvoSystem en") << "BlocksParvoSystemHelp.en" << QStringList{"ZK4432_0_1"};
        QTest::newRow("Comm en") << "BlocksCommHelp.en" << QStringList();
        QTest::newRow("Prog en") << "BlocksProgHelp.en" << QStringList();
    }
    // A page counts as a placeholder when its body, without surrounding white space, is exactly
    // one "<br>"; any further text or tag takes it out of the list.
    void placeholdersHoldOneLineBreak()
    {
        QFETCH(QString, library);
        QFETCH(QStringList, blocks);
        QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(library));
        QVERIFY(plugin.load());
        QStringList empty;
        // The block is the part before the first dot: "FRONT_USB.de.html" gives "FRONT_USB".
        for (const QString &page : entries(library, {"*.html"}))
            if (Help::htmlBody(read(folderOf(library) + "/" + page)).trimmed() == "<br>")
                empty.append(page.section('.', 0, 0));
        QCOMPARE(empty, blocks);
        plugin.unload();
    }

    // Two pictures whose names differ only in the extension's case are two
    // resources, and each page gets the one it names.
    void extensionTwinsAreTwoPictures_data()
    {
        // upperPage is the page that uses the ".PNG" picture, lowerPage the one that uses ".png".
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("upperPage");
        QTest::addColumn<QString>("lowerPage");
        QTest::newRow("Contru") << "BlocksContruHelp.en" << "Pid-Parallel-Blockschaltbild" << "CONTRU" << "CONTRU2";
        QTest::newRow("Prog") << "BlocksProgHelp.en" << "Fb_PROG1-Bandbreite" << "PROG1" << "PROG2";
    }
    void extensionTwinsAreTwoPictures()
    {
        QFETCH(QString, library);
        QFETCH(QString, base);
        QFETCH(QString, upperPage);
        QFETCH(QString, lowerPage);
        QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(library));
        QVERIFY(plugin.load());
        const QString folder = folderOf(library);
        QVERIFY(QFile::exists(folder + "/" + base + ".PNG"));
        QVERIFY(QFile::exists(folder + "/" + base + ".png"));
        const QString upper = read(folder + "/" + upperPage + ".en.html");
        const QString lower = read(folder + "/" + lowerPage + ".en.html");
        // Each page is checked for the spelling it must have and against the other one, so a page
        // that names both twins, or the wrong one, fails.
        QVERIFY(upper.contains("src=\"" + base + ".PNG\""));
        QVERIFY(!upper.contains("src=\"" + base + ".png\""));
        QVERIFY(lower.contains("src=\"" + base + ".png\""));
        QVERIFY(!lower.contains("src=\"" + base + ".PNG\""));
        plugin.unload();
    }

    // Damaged files in the plug-in folder are reported, each naming its
    // file, and leave nothing loaded.
    void damagedFilesAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text") << "text";
        QTest::newRow("truncated library") << "truncated";
        QTest::newRow("huge text file") << "huge";
        QTest::newRow("folder") << "folder";
        QTest::newRow("library without initHelpLib") << "foreign";
        QTest::newRow("link to a missing file") << "dangling";
        QTest::newRow("relative path") << "relative";
    }
    // First the bad file is tried alone through loadFile(), then its whole folder through load().
    // Both must report it and leave the list of loaded libraries alone.
    void damagedFilesAreReported()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file must carry the exact name the loader looks for, or load() below would find it
        // missing instead of damaged.
        const QString path = HelpLibraries::filePath(dir.path(), "BlocksCommHelp.de");
        QCOMPARE(path, dir.path() + "/libBlocksCommHelp.de.so");
        QFile real(ZEB_PLUGIN_DIR "/libBlocksCommHelp.de.so");
        QVERIFY(real.open(QIODevice::ReadOnly));
        QFile file(path);
        // "empty" opens the file and writes nothing, "truncated" keeps the first 4096 bytes of the
        // real library, and "huge" writes 64 << 20 = 67108864 bytes. "missing" and "relative"
        // match no branch and leave the folder empty.
        if (kind == "empty" || kind == "text" || kind == "truncated" || kind == "huge") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "text")
                file.write("not a library\n");
            if (kind == "truncated")
                file.write(real.read(4096));
            if (kind == "huge")
                file.write(QByteArray(64 << 20, 'x'));
            file.close();
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
        } else if (kind == "foreign") {
            // A description plug-in under a help library's name.
            QVERIFY(QFile::copy(ZEB_PLUGIN_DIR "/libBlocksCommText.so", path));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(dir.path() + "/gone.so", path));
        }
        // The relative case passes the bare file name, and the error must then name that and not
        // the full path.
        const QString tried = kind == "relative" ? QString("libBlocksCommHelp.de.so") : path;
        const QString error = HelpLibraries::loadFile(tried);
        QVERIFY2(error.contains(tried), qPrintable(error));
        // The copied plug-in is a real library, so its error must name the function it lacks.
        if (kind == "foreign")
            QVERIFY(error.contains("initHelpLib"));

        // The whole folder: thirteen lines, one per library, and no page
        // of the damaged file in the process.
        const QStringList before = HelpLibraries::loaded();
        const QStringList errors = HelpLibraries::load(dir.path());
        // Libraries loaded earlier in the process get no line: 13 names with none loaded give 13
        // errors, with one loaded 12.
        QCOMPARE(errors.size(), HelpLibraries::names().size() - before.size());
        for (const QString &line : errors)
            QVERIFY2(line.startsWith("help library Blocks") && line.contains(dir.path()), qPrintable(line));
        QCOMPARE(HelpLibraries::loaded(), before);
        // The pages may be there only if the library was already loaded before this row.
        QVERIFY(!QDir(":/BlocksCommHelp.de").exists() || before.contains("BlocksCommHelp.de"));
    }

    // initHelpLib is all a library shows.
    void onlyExportIsInitHelpLib()
    {
        // The whole list is compared, so a further exported symbol fails just as a missing
        // initHelpLib does.
        for (const QString &library : HelpLibraries::names())
            QCOMPARE(ZebTest::definedExports(QStringLiteral(ZEB_PLUGIN_DIR "/lib%1.so").arg(library)),
                     QStringList{"initHelpLib"});
    }
};

// The class is declared in a .cpp file, so the moc output is included after it for its Q_OBJECT
// code to be compiled.
ZEB_TEST_CLASS(TestBlocksHelpLibrary)
#include "tst_blockshelp.moc"
