/*
 * Checks that translated texts and the language a project model reports follow the installed
 * translator, first in English and then back in German. The lookup goes by the German source text,
 * and the model built under English reports the new index right after the switch.
 */
#include "zebtest.h"

#include "hmimodelblock.h"
#include "menumodel.h"
#include "projectmodel.h"

#include <QCoreApplication>

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function, also after a failed check, so English does not
    // leak into a later test.
    void cleanup() { ProjectModel::installTranslator("de"); }

    void englishForEnglishOnly()
    {
        QVERIFY(ProjectModel::installTranslator("en"));
        QCOMPARE(QCoreApplication::translate("QtfDocument", "Die Datei ist keine Projektdatei."),
                 QString("The file is not a project file."));
        ProjectModel model(static_cast<Simulation *>(nullptr));
        QCOMPARE(model.language(), QString("en"));
        QCOMPARE(model.languageIndex(), 1);
        QVERIFY(model.read("/nonexistent.qtf") != 0);
        QVERIFY(model.errorString().startsWith("The file"));
        QCOMPARE(HmiModelBlock(HmiModelBlock::Screen).itemValue("name").toString(), QString("Screen %1"));
        QCOMPARE(model.menuModel()->existingNames(), QStringList("{mainmenu}:Main menu"));
        QVERIFY(ProjectModel::installTranslator("de"));
        QCOMPARE(model.languageIndex(), 0);
        QCOMPARE(QCoreApplication::translate("QtfDocument", "Die Datei ist keine Projektdatei."),
                 QString("Die Datei ist keine Projektdatei."));
    }
};

ZEB_TEST_CLASS(TestCatalogue)
#include "tst_catalogue.moc"
