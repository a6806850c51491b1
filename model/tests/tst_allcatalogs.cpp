/*
 * Loads the full set of core catalogs into one Simulation and checks them through the Description
 * of a model built on it. It then uses a block type limited to one instance to show that paste
 * keeps to the limit.
 */
#include "zebtest.h"

#include "corecatalogs.h"
#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "simulation.h"

class TestAllCatalogs : public QObject
{
    Q_OBJECT

private slots:
    void everyCatalogReadsAndLimitsHold()
    {
        const QStringList names = coreCatalogLibraries();
        // Declared before the model that takes its address, so it is destroyed after it.
        Simulation host;
        QCOMPARE(host.loadTextLibraries(names, QStringLiteral(ZEB_PLUGIN_DIR)), names.size());
        ProjectModel model(&host);
        Description *d = model.description();
        QCOMPARE(d->libraryCount(), names.size());
        // Library indexes must follow the order of the name list.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(d->libraryName(i), names.at(i));
        QVERIFY(d->types().size() > 100);
        for (int type : d->types()) {
            // The type number is the failure message, since the loop alone would not tell which
            // type failed.
            QVERIFY2(!d->typeNameShort(type).isEmpty(), qPrintable(QString::number(type)));
            QVERIFY(d->libraryIndexFromType(type) >= 0);
        }

        // A hardware-bound block may stand once in a project; a paste of a
        // second one is refused.
        QCOMPARE(d->maxInstanceCount(9101), 1);
        QCOMPARE(d->typeNameShort(9101), QString("LED"));
        QCOMPARE(d->infoValue("TableFunctionBlock", "Name", "Type", 9104).toString(), QString("RELAIS"));
        model.create();
        auto led = new GraphModelBlock;
        led->uuid = QUuid::createUuid();
        led->type = 9101;
        led->parent = model.rootBlock();
        model.graphModel()->initParameter(led->parameter, 9101);
        model.rootBlock()->addBlock(led);
        // A temporary parent serves as the selection to copy. The block is then listed under both
        // parents, so the children are cleared before temp goes out of scope, leaving led to the
        // root block.
        GraphModelBlock temp;
        temp.addBlock(led);
        const QString text = model.graphModel()->copy(&temp, model.rootBlock(), false);
        temp.children.clear();
        // The root already holds one 9101, so nothing is pasted, a message is left and the count
        // stays at 1.
        QCOMPARE(model.graphModel()->paste(model.rootBlock(), text), 0);
        QVERIFY(!model.graphModel()->lastMessage().isEmpty());
        QCOMPARE(model.rootBlock()->countChildsByType(9101), 1);
    }
};

ZEB_TEST_CLASS(TestAllCatalogs)
#include "tst_allcatalogs.moc"
