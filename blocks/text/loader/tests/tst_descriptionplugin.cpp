// The loading rule for description plug-ins named in the configuration.

#include "descriptionplugin.h"
#include "zebtest.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

// Checks which plug-in names are turned into a path, and that a load succeeds only for a library
// in the given folder that has the six exports. Each test uses its own DescriptionPlugin, so no
// load state passes between them, and the wording of errorString() tells at which step a load
// stopped.
class TestDescriptionPlugin : public QObject
{
    Q_OBJECT

private slots:
    void pluginFilePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain name") << "BlocksVarText" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("relative path") << "../plugins/BlocksVarText" << false;
        QTest::newRow("absolute path") << "/tmp/BlocksVarText" << false;
        QTest::newRow("sub folder") << "sub/BlocksVarText" << false;
        QTest::newRow("backslash") << "..\\BlocksVarText" << false;
        // The QChar puts the NUL inside the string; in a plain literal the text would end at it
        // and "Var" would be lost.
        QTest::newRow("NUL") << QString("Blocks") + QChar(0) + "Var" << false;
    }

    void pluginFilePath()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString path = DescriptionPlugin::pluginFilePath("/opt/zeb/plugins", name);
        // An accepted name gets "lib" in front and ".so" behind it, whether or not such a file
        // exists.
        QCOMPARE(path, accepted ? "/opt/zeb/plugins/lib" + name + ".so" : QString());
        DescriptionPlugin plugin;
        if (!accepted) {
            // Uses the real plug-in folder, so the failure comes from the name. The word "refused"
            // tells it from the message for a missing file.
            QVERIFY(!plugin.load(ZEB_PLUGIN_DIR, name));
            QVERIFY(plugin.errorString().contains("refused"));
        }
    }

    void loadsFromThePluginFolder()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksVarText"), qPrintable(plugin.errorString()));
        QVERIFY(plugin.isLoaded());
        QCOMPARE(plugin.type(), 1);
        QString text;
        QCOMPARE(plugin.text(0, &text), 0);
        QCOMPARE(text, QStringLiteral("NULL"));
    }

    void loadsOnlyFromThePluginFolder()
    {
        // The plug-in exists, but not in the folder given: nothing is searched.
        QTemporaryDir empty;
        DescriptionPlugin plugin;
        QVERIFY(!plugin.load(empty.path(), "BlocksVarText"));
        QVERIFY(!plugin.isLoaded());
        // The message holds the full path tried, which shows that the search ended in the empty
        // folder.
        QVERIFY(plugin.errorString().contains(empty.path()));
    }

    void needsAllSixExports()
    {
        // A loadable library without the exports is not a description plug-in.
        QTemporaryDir dir;
        const QString source = QLibraryInfo::location(QLibraryInfo::LibrariesPath) + "/libQt5Concurrent.so.5";
        if (!QFile::exists(source))
            QSKIP("no library without the exports at hand");
        // The copy is named by the plug-in rule, "NoExports" to "libNoExports.so", so that load()
        // finds it and gets as far as looking up the exports.
        QVERIFY(QFile::copy(source, dir.filePath("libNoExports.so")));
        DescriptionPlugin plugin;
        QVERIFY(!plugin.load(dir.path(), "NoExports"));
        QVERIFY(!plugin.isLoaded());
        QVERIFY2(plugin.errorString().contains("export"), qPrintable(plugin.errorString()));
    }
};

ZEB_TEST_CLASS(TestDescriptionPlugin)
#include "tst_descriptionplugin.moc"
