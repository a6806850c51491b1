#include "zebtest.h"

#include "simulation.h"

class TestSimulationHost : public QObject
{
    Q_OBJECT

private slots:
    void hostLoadsConfiguredNamesOnly()
    {
        Simulation host;
        QCOMPARE(host.loadTextLibraries({"BlocksVar", "../BlocksVar", "sub/BlocksVar", "/tmp/BlocksVar",
                                         "NoSuchLibrary"},
                                        QStringLiteral(ZEB_PLUGIN_DIR)),
                 1);
        QCOMPARE(host.databaseCount(), 1);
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
        QCOMPARE(host.getLibraryList(0), german);
        host.setLanguage("en");
        QCOMPARE(host.getLibraryList(0), english);
        QVERIFY(host.getLibraryList(5, 0).isEmpty());
        QVERIFY(host.getLibraryList(0, 2).isEmpty());
        QCOMPARE(host.textList(0, 0).size(), 45);
        QCOMPARE(host.textList(0, 0).first(), QString("NULL"));
        QVERIFY(!host.database(0).isEmpty());
        QVERIFY(!host.database2(0).isEmpty());
        QVERIFY(host.database2(1).isEmpty());
    }
};

ZEB_TEST_CLASS(TestSimulationHost)
#include "tst_simulationhost.moc"
