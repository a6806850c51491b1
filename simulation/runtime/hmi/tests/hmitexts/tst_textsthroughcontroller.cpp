// The host's text queries through the HMI controller: one text library for
// the process, loaded from the program's configuration, answering as the
// text-only simulation host did.

#include "filestorage.h"
#include "hmicontroller.h"
#include "qoxfile_p.h"
#include "simulation.h"
#include "textlibrary2.h"
#include "textstestsupport.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// One controller loads the texts from a throwaway program directory and a second one answers the
// queries, so agreement also proves that both share one library. A Simulation that loads the same
// plugins directly supplies the expected values.
class TestTextsThroughController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TextsTest::setUpDisplay();
    }

    void likeTheHost()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("plugins"))));
        const QStringList names{QStringLiteral("BlocksLogic"), QStringLiteral("BlocksVar")};
        for (const QString &name : names) {
            const QString file = QStringLiteral("/lib%1Text.so").arg(name);
            QVERIFY(QFile::link(QStringLiteral(ZEB_PLUGIN_DIR) + file, program.path() + "/plugins" + file));
        }
        QFile conf(program.filePath(QStringLiteral("ZEB.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The third entry has no plugin file behind it. The count of 2 expected later shows that
        // such an entry is skipped without stopping the others.
        conf.write("[FbLibraries]\n01=BlocksLogic\n02=BlocksVar\n03=BlocksNotThere\n");
        conf.close();
        // The directory must be set before init() below, which loads the libraries named in this
        // configuration.
        QoxFilePrivate::setProgramDirectoryForTests(program.path());
        FileStorage::instance()->init(1);

        HmiController first;
        HmiController second;
        QVERIFY(first.textLibrary());
        QCOMPARE(first.textLibrary(), HmiLib2::TextLibrary2::instance());
        QCOMPARE(second.textLibrary(), first.textLibrary());
        first.textLibrary()->unload();
        QCOMPARE(second.textLibraryCount(), 0);
        QCOMPARE(second.text(0, 0, 0), QStringLiteral("???"));

        first.init(1, 0);
        QoxFilePrivate::setProgramDirectoryForTests(QString());
        Simulation host;
        QCOMPARE(host.loadTextLibraries(names, QStringLiteral(ZEB_PLUGIN_DIR)), 2);
        QCOMPARE(second.textLibraryCount(), 2);
        for (int n = 0; n < 2; ++n) {
            for (int language = 0; language < 2; ++language) {
                const QStringList texts = host.textList(n, language);
                for (int id = 0; id < texts.size(); ++id)
                    QCOMPARE(second.text(n, id, language), texts.at(id));
                QCOMPARE(second.cachedLibraryList(n, language), host.getLibraryList(n, language));
            }
            QCOMPARE(second.textDatabase(n), host.database(n));
            QCOMPARE(second.textDatabase2(n), host.database2(n));
            // libraryList() and libraryText() take no language, so they follow the one set here:
            // "EN" has to match the host's language 1 and "de" its language 0.
            second.setLanguage(QStringLiteral("EN"));
            QCOMPARE(second.libraryList(n), host.getLibraryList(n, 1));
            QCOMPARE(second.libraryText(n, 3), host.textList(n, 1).at(3));
            second.setLanguage(QStringLiteral("de"));
            QCOMPARE(second.libraryList(n), host.getLibraryList(n, 0));
        }
        // Two libraries are loaded, so index 2 is the first one out of range.
        QCOMPARE(second.text(2, 0, 0), QStringLiteral("???"));
        QVERIFY(second.textDatabase(2).isEmpty());
        QVERIFY(second.cachedLibraryList(2, 0).isEmpty());
        QStandardPaths::setTestModeEnabled(false);
    }
};

ZEB_TEST_CLASS(TestTextsThroughController)
#include "tst_textsthroughcontroller.moc"
