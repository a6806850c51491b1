/*
 * Loads the BlocksVar description library from ZEB_PLUGIN_DIR and checks what Description reports
 * for it: type names, pins, parameter defaults and their German and English texts. A second test
 * writes a project with a type 991 block to a file, reads it into another model and compares the
 * parameters. Both tests set up the Simulation first, because ProjectModel takes it as its source
 * of libraries. The language is set through a static call and so outlives a single test.
 */
#include <QDir>
#include <QFile>
#include "zebtest.h"

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "simulation.h"

class TestRealCatalogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, even a failed one. The first test ends in
    // English and the second expects the German name "Breite", so without the reset the outcome
    // would depend on the order.
    void cleanup() { Description::installTranslator("de"); }

    void descriptionOfTheVariableBlocks()
    {
        Simulation host;
        host.loadTextLibraries({"BlocksVar"}, QStringLiteral(ZEB_PLUGIN_DIR));
        ProjectModel model(&host);
        Description *d = model.description();
        QCOMPARE(d->libraryCount(), 1);
        QCOMPARE(d->typeNameShort(10000), QString("STRUCT"));
        QCOMPARE(d->typeName(905), QString("Analoge Variable (Quelle)"));
        QCOMPARE(d->typeName(913), QString("Analoger HMI-Ausgang 2")); // no tree node
        QCOMPARE(d->infoValue("TableFunctionBlock", "Name", "Type", 905).toString(), QString("AOUTC"));
        QCOMPARE(d->infoValue("TableFunctionBlock", "name", "Type", 991).toString(), QString("COMMENT"));
        QCOMPARE(d->maxInstanceCount(905), 0);
        QCOMPARE(d->databaseFileName(0), QString("Var"));

        auto pinNames = [d](int type, const char *direction, const char *kind) {
            QStringList names;
            for (const QString &ident : d->identList(type, direction, kind))
                names.append(d->infoRecord(d->databaseFromType(type), ident).value("Name").toString());
            return names;
        };
        QCOMPARE(pinNames(905, "input", "float"), QStringList{"x"});
        QCOMPARE(pinNames(906, "input", "bool"), QStringList{"x"});
        QCOMPARE(pinNames(911, "output", "float"), QStringList{"y"});
        QVERIFY(pinNames(911, "output", "bool").isEmpty());
        QVERIFY(pinNames(991, "input", "float").isEmpty());

        const Qox_Map<DescriptionEntry> comment = d->defaultParameter(991);
        // Comparing string lists is sensitive to order, so this pins down the sequence of the
        // parameters as well as their names.
        QCOMPARE(comment.keys(), (QStringList{"width", "height", "text"}));
        QCOMPARE(comment.value("width").value.toString(), QString("240"));
        QCOMPARE(comment.value("width").name, QString("Breite"));
        const Qox_Map<DescriptionEntry> output = d->defaultParameter(911);
        QCOMPARE(output.value("value").range, QString("-30000;999999"));
        QCOMPARE(output.value("value").decimals, 3);
        QVERIFY(output.value("value").canOff);
        // For an enumeration the range holds value=text pairs instead of a minimum and maximum.
        // The numbers stay the same in every language, the texts do not: in English this becomes
        // "0=no;1=yes".
        QCOMPARE(output.value("store").range, QString("0=nein;1=ja"));
        QCOMPARE(output.value("store").targetIndex, 1);
        // The same Description is asked again without reloading the library, so its texts have to
        // follow the language set at the time of the call.
        Description::installTranslator("en");
        QCOMPARE(d->typeName(905), QString("Analog variable (source)"));
        QCOMPARE(d->defaultParameter(991).value("width").name, QString("Width"));
        QCOMPARE(d->defaultParameter(911).value("store").range, QString("0=no;1=yes"));
    }

    void blocksOfACatalogSurviveTheFile()
    {
        Simulation host;
        host.loadTextLibraries({"BlocksVar"}, QStringLiteral(ZEB_PLUGIN_DIR));
        ProjectModel model(&host);
        model.create();
        auto comment = new GraphModelBlock;
        comment->uuid = QUuid::createUuid();
        comment->type = 991;
        comment->parent = model.rootBlock();
        model.graphModel()->initParameter(comment->parameter, 991);
        comment->parameter.value("text").value = QStringLiteral("Hallo <Welt> & \"so\"");
        model.rootBlock()->addBlock(comment);
        // The process id keeps test runs going on at the same time from sharing one file.
        const QString path = QDir::temp().filePath(QStringLiteral("zeb-real-%1.qtf").arg(QCoreApplication::applicationPid()));
        QCOMPARE(model.write(path), 0);
        ProjectModel other(&host);
        QCOMPARE(other.read(path), 0);
        // Removed before the checks below, since a failed check leaves the function at once.
        QFile::remove(path);
        const GraphModelBlock *back = other.rootBlock()->children.first();
        QVERIFY(back->errorMessage.isEmpty());
        QCOMPARE(back->parameter.value("text").value.toString(), QString("Hallo <Welt> & \"so\""));
        QCOMPARE(back->parameter.value("width").value.toString(), QString("240"));
        QCOMPARE(back->parameter.value("width").name, QString("Breite"));
    }
};

ZEB_TEST_CLASS(TestRealCatalogs)
#include "tst_realcatalogs.moc"
