// The tool worked as a new user works it, under the real pointer and
// keyboard: one private Xvfb for all its user roads, each road a class of
// the tool's own test program, in German and in English.

#include "apphostrun.h"
#include "zebtest.h"

#include <QtTest>

// Runs on Xvfb only, started by TestUserRoadsOnXvfb.
class TestUserRoads : public QObject
{
    Q_OBJECT

private slots:
    void hmiEditor_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("English") << "en";
    }

    // A screen added, a button dropped, its text, place, output and
    // picture set, the project saved and opened again.
    void hmiEditor()
    {
        QFETCH(QString, language);
        QVERIFY(AppHostRun::run(QStringLiteral("TestHmiEditorUserRoad"), language));
    }

    void menuEditor_data() { hmiEditor_data(); }

    // A level made, a value dragged onto it and renamed, the project saved
    // and opened again; the entry selects its value in the tree.
    void menuEditor()
    {
        QFETCH(QString, language);
        QVERIFY(AppHostRun::run(QStringLiteral("TestMenuEditorUserRoad"), language));
    }

    void interfaceTable_data() { hmiEditor_data(); }

    // As a user of the edition with the interface screen: three values
    // dragged onto the table, the second made an int, the addresses
    // adjusted, a row selecting its value, saved and opened again.
    void interfaceTable()
    {
        QFETCH(QString, language);
        qputenv("ZEB_APPHOST_EDITION", "ZEB-3372");
        const bool passed = AppHostRun::run(QStringLiteral("TestInterfaceUserRoad"), language);
        qunsetenv("ZEB_APPHOST_EDITION");
        QVERIFY(passed);
    }

    void profiles_data() { hmiEditor_data(); }

    // A program added, a ramp's setpoint and time typed, the curve
    // following, the project saved and opened again.
    void profiles()
    {
        QFETCH(QString, language);
        QVERIFY(AppHostRun::run(QStringLiteral("TestProfileUserRoad"), language));
    }

    // A user block's parameter chosen in the dialog, named and kept
    // through save and open.
    void parameterSelection_data() { hmiEditor_data(); }
    void parameterSelection()
    {
        QFETCH(QString, language);
        QVERIFY(AppHostRun::run(QStringLiteral("TestParameterUserRoad"), language));
    }

    void welcomeAndInfo_data() { hmiEditor_data(); }

    // The start page's logo, version and links, the project's name typed
    // on the information page and proposed at the save, the saved file
    // opened from the start page's list.
    void welcomeAndInfo()
    {
        QFETCH(QString, language);
        QVERIFY(AppHostRun::run(QStringLiteral("TestWelcomeInfoUserRoad"), language));
    }
};

class TestUserRoadsOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestUserRoads"))); }
};

ZEB_NAMED_TEST_CLASS(TestUserRoads)
ZEB_TEST_CLASS(TestUserRoadsOnXvfb)
#include "tst_userroads.moc"
