/*
 * Looks up type names, limits, pins and table values in a Description, and checks the sequence
 * counter and the debug page of the ProjectModel around it. A typical lookup test builds a model
 * without a simulation, installs the test catalogue and asks by type number. Pins take two steps,
 * identList() for the idents and infoRecord() for a record per ident; pinNames() must give the
 * same names in one call. Installing a translator acts beyond one model, so cleanup() puts German
 * back.
 */
#include "zebtest.h"

#include "debugmodel.h"
#include "description.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "testcatalog.h"

class TestDescription : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Description::installTranslator("de"); }

    void namesAndLimits()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        Description *d = model.description();
        QCOMPARE(d->libraryCount(), 1);
        QCOMPARE(d->typeNameShort(135), QString("ACONST"));
        QCOMPARE(d->typeName(135), QString("Analogkonstante"));
        // The Description fetched earlier stays in use and answers in English without a new
        // catalogue, so names may not be kept across a change of language.
        Description::installTranslator("en");
        QCOMPARE(d->typeName(135), QString("Analog constant"));
        QCOMPARE(d->defaultParameter(135).value("value").name, QString("Value"));
        QCOMPARE(d->typeName(136), QString("dconst")); // no tree node: catalogue title
        QCOMPARE(d->maxInstanceCount(136), 1);
        // 135 is in the catalogue and 4711 is not, yet both give 0. To tell an unknown type apart,
        // libraryIndexFromType() gives -1.
        QCOMPARE(d->maxInstanceCount(135), 0);
        QCOMPARE(d->maxInstanceCount(4711), 0);
        QCOMPARE(d->libraryIndexFromType(200), 0);
        QCOMPARE(d->libraryIndexFromType(4711), -1);
        QCOMPARE(d->libraryName(0), QString("BlocksTest"));
        QCOMPARE(d->databaseFileName(0), QString("Test"));
        QCOMPARE(d->libraryName(1), QString());
        QVERIFY(d->knowsType(953));
        QVERIFY(!d->knowsType(956));
    }

    void pinsThroughRecords()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        Description *d = model.description();
        const QStringList idents = d->identList(200, "input", "float");
        QCOMPARE(idents, (QStringList{"1", "2"}));
        QoxSqlDatabase *db = d->databaseFromType(200);
        QVERIFY(db);
        QStringList names;
        for (const QString &ident : idents)
            names.append(d->infoRecord(db, ident).value("Name").toString());
        QCOMPARE(names, (QStringList{"x", "x2"}));
        // The names in one call, the second time from memory.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(d->pinNames(200, "input", "float"), names);
            QVERIFY(d->pinNames(200, "output", "bool").isEmpty());
            QCOMPARE(d->pinNames(4711, "input", "float"), QStringList());
        }
        // Idents are keys that run on across the pins of a block, not positions within one kind:
        // type 200 has float inputs 1 and 2, bool input 3 and float output 4.
        QCOMPARE(d->identList(200, "input", "bool"), QStringList{"3"});
        QCOMPARE(d->identList(200, "output", "float"), QStringList{"4"});
        QVERIFY(d->identList(200, "output", "bool").isEmpty());
        QVERIFY(!d->infoRecord(db, "999").value("Name").isValid());
        QVERIFY(!d->infoRecord(db, "x; DROP TABLE TableMain").value("Name").isValid());
        QCOMPARE(d->infoRecord(db, "1").value("DataType").toString(), QString("float"));

        // Debug blocks have no catalog and name their pins themselves.
        QCOMPARE(d->databaseFromType(954), nullptr);
        const QStringList bits = d->identList(954, "input", "bool");
        QCOMPARE(bits.size(), 8);
        // A null database is a valid argument here, so callers can pass on what databaseFromType()
        // returned.
        QCOMPARE(d->infoRecord(nullptr, bits.first()).value("Name").toString(), QString("d0"));
        QCOMPARE(d->pinNames(954, "input", "bool").first(), QString("d0"));
        QCOMPARE(d->identList(953, "output", "float"), QStringList{"y"});
        QCOMPARE(d->typeNameShort(951), QString("PROBEA"));
    }

    void pinsWithoutTheCatalogDatabase()
    {
        // A library that hands out its map but no database still names its pins.
        const TestCatalog c = TestCatalog::make();
        Description d;
        // The empty third argument takes the place of the database. addCatalog() still returns 0,
        // and the names x and x2 below have to come from the other arguments.
        QCOMPARE(d.addCatalog("BlocksTest", c.map, QByteArray(), c.textsGerman, c.textsEnglish,
                              c.listGerman, c.listEnglish),
                 0);
        QCOMPARE(d.databaseFromType(200), nullptr);
        QStringList names;
        for (const QString &ident : d.identList(200, "input", "float"))
            names.append(d.infoRecord(d.databaseFromType(200), ident).value("Name").toString());
        QCOMPARE(names, (QStringList{"x", "x2"}));
        QCOMPARE(d.pinNames(200, "input", "float"), names);
    }

    void infoValue_data()
    {
        // A default QVariant in the last column means that nothing may be found. Upper and lower
        // case do not matter in table and column names, as the three spellings of the function
        // block table show.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("as the view asks") << "TableFunctionBlock" << "Name" << "Type" << QVariant(135) << QVariant("ACONST");
        QTest::newRow("lower case") << "tablefunctionblock" << "name" << "type" << QVariant(136) << QVariant("DCONST");
        QTest::newRow("count") << "TableFunctionblock" << "Count" << "Type" << QVariant(136) << QVariant(1);
        QTest::newRow("missing key") << "TableFunctionblock" << "Name" << "Type" << QVariant(4711) << QVariant();
        QTest::newRow("unknown table") << "Nothing" << "Name" << "Type" << QVariant(135) << QVariant();
        QTest::newRow("unknown column") << "TableFunctionblock" << "Secret" << "Type" << QVariant(135) << QVariant();
        QTest::newRow("table with sql") << "TableFunctionblock; DROP TABLE TableMain" << "Name" << "Type"
                                        << QVariant(135) << QVariant();
        // The key counts as a whole: cut down to its leading number 135, it would find ACONST
        // instead of nothing.
        QTest::newRow("key with sql") << "TableFunctionblock" << "Name" << "Type" << QVariant("135 OR 1=1")
                                      << QVariant();
    }

    void infoValue()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, keyColumn);
        QFETCH(QVariant, key);
        QFETCH(QVariant, expected);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        const QVariant value = model.description()->infoValue(table, column, keyColumn, key);
        // Validity is compared first, because an invalid QVariant also turns into an empty string
        // and the text compare could not tell the two apart.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(value.toString(), expected.toString());
        // The catalog is still whole afterwards.
        QCOMPARE(model.description()->infoRecord(model.description()->databaseFromType(200), "1")
                     .value("Name").toString(),
                 QString("x"));
    }

    void brokenCatalogIsRefused()
    {
        Description d;
        // The first map cannot be uncompressed; the second can, but what comes out is no
        // catalogue. Both give -1 and must add no library, so the lookups after them find nothing.
        QCOMPARE(d.addCatalog("X", QByteArray("not compressed"), QByteArray(), {}, {}, {}, {}), -1);
        QCOMPARE(d.addCatalog("X", qCompress(QByteArray("garbage")), QByteArray(), {}, {}, {}, {}), -1);
        QCOMPARE(d.libraryCount(), 0);
        QVERIFY(d.typeName(135).isEmpty());
        QVERIFY(d.defaultParameter(135).isEmpty());
    }

    void sequenceCounter()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        QCOMPARE(model.sequence(), 0);
        model.setSequence(3);
        // Model and Description show the same counter. The click on null that follows leaves it at
        // 3, even though create() has not run yet.
        QCOMPARE(model.description()->sequence(), 3);
        model.slotBlockClicked(nullptr);
        QCOMPARE(model.sequence(), 3);
        model.create();
        // The root page lies on no page: nothing to renumber.
        model.slotBlockClicked(model.rootBlock());
        QCOMPARE(model.sequence(), 3);
        model.clear();
        QCOMPARE(model.sequence(), 0);
    }

    // Blocks a..e run 1..5; the clicked block takes the counter's place.
    void blockClickTakesTheCounterPlace_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("counterAfter");
        // The clicked block is taken out and put in at the counter's place, then the counter moves
        // on by one, but not past the last place. With counter 3 and a clicked, bcde is left and a
        // goes in third: bcade, counter 4. Counter 9 on a page of five acts as 5 and ends there;
        // counter 0 changes nothing.
        QTest::newRow("first place") << 1 << "c" << "cabde" << 2;
        QTest::newRow("moves back") << 3 << "a" << "bcade" << 4;
        QTest::newRow("same place") << 2 << "b" << "abcde" << 3;
        QTest::newRow("last place") << 5 << "b" << "acdeb" << 5;
        QTest::newRow("counter past the page") << 9 << "a" << "bcdea" << 5;
        QTest::newRow("display off") << 0 << "c" << "abcde" << 0;
    }
    void blockClickTakesTheCounterPlace()
    {
        QFETCH(int, counter);
        QFETCH(QString, clicked);
        QFETCH(QString, order);
        QFETCH(int, counterAfter);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *page = model.rootBlock();
        GraphModelBlock *target = nullptr;
        for (const QChar name : QStringLiteral("abcde")) {
            GraphModelBlock *block = addTestBlock(model, page, 135, name);
            if (name == clicked.at(0))
                target = block;
        }
        model.setSequence(counter);
        model.slotBlockClicked(target);
        // Each block writes its letter at place sequence - 1, so the numbers must lie between 1
        // and the number of blocks. Two blocks with the same number would leave a question mark
        // behind and fail the compare.
        QString result(page->children.size(), QLatin1Char('?'));
        for (const GraphModelBlock *block : qAsConst(page->children))
            result[block->sequence - 1] = block->text.at(0);
        QCOMPARE(result, order);
        QCOMPARE(model.sequence(), counterAfter);
    }

    void blockOffItsPageIsNotRenumbered()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *a = addTestBlock(model, model.rootBlock(), 135, "a");
        GraphModelBlock *b = addTestBlock(model, model.rootBlock(), 135, "b");
        // b is off the page but still used below, so the click has to notice that the page no
        // longer holds it: the counter stays at 1 and a keeps number 1.
        model.rootBlock()->removeBlock(b);
        model.setSequence(1);
        model.slotBlockClicked(b);
        QCOMPARE(model.sequence(), 1);
        QCOMPARE(a->sequence, 1);
        QCOMPARE(model.rootBlock()->children.size(), 1);
    }

    // Records are read once per catalog; a catalog read again is asked again.
    void pinRecordsComeFromTheOpenCatalog()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        Description *d = model.description();
        // The idents are plain strings and stay usable after the catalogue is cleared and
        // installed again. The database is fetched anew for each record, since databaseFromType()
        // gives null once the catalogues are cleared.
        const QStringList idents = d->identList(200, "input", "float");
        QCOMPARE(idents.size(), 2);
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(d->infoRecord(d->databaseFromType(200), idents.at(0)).value("Name").toString(), QString("x"));
            QCOMPARE(d->infoRecord(d->databaseFromType(200), idents.at(1)).value("Name").toString(), QString("x2"));
        }
        QCOMPARE(d->infoRecord(d->databaseFromType(200), "999").value("Name").toString(), QString());
        QCOMPARE(d->pinNames(200, "input", "float"), (QStringList{"x", "x2"}));
        d->clearCatalogs();
        QCOMPARE(d->databaseFromType(200), nullptr);
        // The remembered names went with their catalog.
        QVERIFY(d->pinNames(200, "input", "float").isEmpty());
        TestCatalog::install(model);
        QCOMPARE(d->infoRecord(d->databaseFromType(200), idents.at(1)).value("Name").toString(), QString("x2"));
        QCOMPARE(d->pinNames(200, "input", "float"), (QStringList{"x", "x2"}));
    }

    void debugModelFollowsThePage()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        model.create();
        QVERIFY(model.debugModel());
        QCOMPARE(model.debugModel()->page(), nullptr);
        model.debugModel()->updatePage(model.rootBlock());
        QCOMPARE(model.debugModel()->page(), model.rootBlock());
        // clear() has to take the page away from the debug model too, or page() would still point
        // into the project just dropped.
        model.clear();
        QCOMPARE(model.debugModel()->page(), nullptr);
    }
};

ZEB_TEST_CLASS(TestDescription)
#include "tst_description.moc"
