/*
 * Checks how the simulation host loads block catalogs from the plug-in folder and serves them by
 * index and language. Each test row builds its own host and loads real plug-ins; the expected
 * texts and counts are therefore tied to those libraries' content. No device is started, so the
 * error list holds catalog errors alone.
 */
#include "zebtest.h"

#include "simulation.h"

class TestSimulationHost : public QObject
{
    Q_OBJECT

private slots:
    void hostLoadsConfiguredNamesOnly()
    {
        Simulation host;
        // Names with a path part must not load, even where the last part is a valid library; of
        // the five, the plain BlocksVar alone counts.
        QCOMPARE(host.loadTextLibraries({"BlocksVar", "../BlocksVar", "sub/BlocksVar", "/tmp/BlocksVar",
                                         "NoSuchLibrary"},
                                        QStringLiteral(ZEB_PLUGIN_DIR)),
                 1);
        QCOMPARE(host.databaseCount(), 1);
        // Errors keep the order of the names: 0 is the first refused path, 3 the missing library.
        QCOMPARE(host.errorMessages().size(), 4);
        // Each failure names the catalog and the reason, for the tool's log.
        QCOMPARE(host.errorMessages().at(0),
                 QString("block catalog ../BlocksVar not loaded: refused plug-in name \"../BlocksVarText\""));
        QCOMPARE(host.errorMessages().at(3),
                 QString("block catalog NoSuchLibrary not loaded: no plug-in " ZEB_PLUGIN_DIR
                         "/libNoSuchLibraryText.so"));
        QCOMPARE(host.libraryName(0), QString("BlocksVar"));

        const QStringList german = host.getLibraryList(0, 0);
        const QStringList english = host.getLibraryList(0, 1);
        QCOMPARE(german.size(), 21);
        QCOMPARE(english.size(), 21);
        QCOMPARE(german.first(), QString("LIB|BlocksVar||"));
        QCOMPARE(german.at(2), QString("10000|STRUCT|Strukturblock"));
        QCOMPARE(english.at(2), QString("10000|STRUCT|Structure block"));
        // Without a language argument the host's current language decides, German until
        // setLanguage is called.
        QCOMPARE(host.getLibraryList(0), german);
        host.setLanguage("en");
        QCOMPARE(host.getLibraryList(0), english);
        QVERIFY(host.getLibraryList(5, 0).isEmpty());
        QVERIFY(host.getLibraryList(0, 2).isEmpty());
        // Texts are read from id 0 until the plug-in reports no more, so 45 means ids 0 to 44.
        QCOMPARE(host.textList(0, 0).size(), 45);
        QCOMPARE(host.textList(0, 0).first(), QString("NULL"));
        QVERIFY(!host.database(0).isEmpty());
        QVERIFY(!host.database2(0).isEmpty());
        // With one library loaded, index 1 is the first past the end and gives empty bytes.
        QVERIFY(host.database2(1).isEmpty());
    }

    // The libraries share the application's catalogues: a title that one
    // library leaves German (System's device group) reads as the other
    // translates it, in whichever order the configuration names them.
    void sharedTitlesInBothLanguages_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Device first") << QStringList{"BlocksDevice", "BlocksSystem"};
        // Here System makes its texts before Device's catalogue is in place on the first pass; the
        // host's second pass gives it the translated title.
        QTest::newRow("System first") << QStringList{"BlocksSystem", "BlocksDevice"};
    }

    void sharedTitlesInBothLanguages()
    {
        QFETCH(QStringList, names);
        Simulation host;
        QCOMPARE(host.loadTextLibraries(names, QStringLiteral(ZEB_PLUGIN_DIR)), 2);
        const int system = names.indexOf("BlocksSystem");
        // Both libraries load and keep the order of the names, so list positions serve as library
        // indexes: System at 1 puts Device at 0.
        const int device = 1 - system;
        QCOMPARE(host.libraryName(system), QString("BlocksSystem"));
        for (const int library : {system, device}) {
            QVERIFY2(host.getLibraryList(library, 1).contains("DEVICE|Device functions"),
                     qPrintable(host.getLibraryList(library, 1).join('\n')));
            QVERIFY(host.getLibraryList(library, 0).contains(QString::fromUtf8("DEVICE|Gerätefunktionen")));
            QVERIFY(!host.getLibraryList(library, 1).contains(QString::fromUtf8("DEVICE|Gerätefunktionen")));
        }
        // German stays the active language.
        QCOMPARE(host.getLibraryList(system), host.getLibraryList(system, 0));
        // Both lists were stored at load; switching the language only changes which one is
        // returned.
        host.setLanguage("en");
        QCOMPARE(host.getLibraryList(system), host.getLibraryList(system, 1));
    }
};

ZEB_TEST_CLASS(TestSimulationHost)
#include "tst_simulationhost.moc"
