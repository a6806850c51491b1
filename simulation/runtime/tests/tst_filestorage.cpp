// The device file storage: paths of an ident, the development layout of the
// configuration, the file operations (with read-only files made by chmod and
// checked with stat and cmp), the library lists and the loop log.

#include "filestorage.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <unistd.h>

namespace {

// Gives the permissions as octal digits, such as "644". Without -L, stat describes a link itself
// and not its target, so pass the target's own path to learn the target's mode.
QString mode(const QString &path)
{
    return runPeer(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), path});
}

void chmod(const QString &how, const QString &path)
{
    int exitCode = -1;
    runPeer(QStringLiteral("chmod"), {how, path}, &exitCode);
    // On failure QCOMPARE returns from this helper only: the test is marked as failed, but the
    // caller runs on.
    QCOMPARE(exitCode, 0);
}

// Call this before the storage is initialised. QtTest swallows one matching warning, and fails the
// test if the warning never comes.
void ignoreMissingConfiguration()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^### no configuration file"));
}

} // namespace

// Every test works on real files below a RuntimeTestFolders root that is made anew for it. Most
// call storage(), which writes bin/ZEB.conf and returns an initialised FileStorage; tests about a
// missing or unusual configuration build their own object instead. Results are then checked from
// outside the class, by reading files back or by running stat and cmp, so an operation's answer
// and its effect on disk are compared separately.
class TestFileStorage : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() and dropped by cleanup(), so no path below its root may be kept from one
    // test or data row to the next.
    std::unique_ptr<RuntimeTestFolders> m_folders;

    // A storage of ident 1 in fresh folders, the program beside its ZEB.conf.
    std::unique_ptr<FileStorage> storage(int ident = 1, const QByteArray &conf = "[Info]\n")
    {
        // The file has to exist before init() runs, or the storage warns about a missing
        // configuration. QVERIFY can't be used here, as it expands to a plain return and this
        // function returns a value; hence qFatal.
        if (!writeTestFile(m_folders->root() + "/bin/ZEB.conf", conf))
            qFatal("cannot write the test's ZEB.conf");
        auto files = std::make_unique<FileStorage>();
        files->init(ident);
        return files;
    }

private slots:
    // QtTest calls this before every test function and again for each data row, so rows can't see
    // each other's files.
    void init()
    {
        m_folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(m_folders->isValid());
    }

    // Runs after a failed test too, so the folders go in either case.
    void cleanup() { m_folders.reset(); }

    void beforeInit()
    {
        // Built directly and not by storage(), because the state before init() is the subject
        // here.
        FileStorage files;
        QCOMPARE(files.ident(), 1);
        QVERIFY(files.dataDir().isEmpty() && files.engineeringFile().isEmpty());
        // No data folder yet: a bare name goes nowhere rather than into "/".
        QCOMPARE(files.resolvePath("1.qdf"), QString());
        // Before init() this is a failure; once there is a data folder, removing a missing file
        // answers 0, as the "missing" row of removeFile_data() shows.
        QCOMPARE(files.removeFile("1.qdf"), -1);
        QVERIFY(FileStorage::instance());
    }

    void paths_data()
    {
        // The names stand in the order of the paths list in paths(), which compares them by index.
        // A new file needs a place at the same position in both rows and in that list.
        QTest::addColumn<int>("ident");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ident 1") << 1
            << QStringList{"1.qdf", "1.cbf", "1.csf", "1.cpf", "1.cyf", "1.qrf", "1.temp.qrf",
                           "1.hrf", "1.prg", "1.cgf", "1.tmp.cgf", "1.cif"};
        QTest::newRow("ident 12") << 12
            << QStringList{"12.qdf", "12.cbf", "12.csf", "12.cpf", "12.cyf", "12.qrf", "12.temp.qrf",
                           "12.hrf", "12.prg", "12.cgf", "12.tmp.cgf", "12.cif"};
    }

    void paths()
    {
        QFETCH(int, ident);
        QFETCH(QStringList, names);
        const auto files = storage(ident);
        QCOMPARE(files->ident(), ident);
        QCOMPARE(files->applicationDir(), m_folders->root() + "/bin");
        QCOMPARE(files->confFile(), m_folders->root() + "/bin/ZEB.conf");
        QVERIFY(QFileInfo(files->dataDir()).isDir());
        QVERIFY(files->dataDir().endsWith("/ZebSimRuntimeTest/tst_SimRuntime"));
        QVERIFY(QFileInfo(files->documentsDir()).isDir());
        QVERIFY(files->documentsDir().endsWith("/ZebSimRuntimeTest/tst_SimRuntime"));
        // Same order as the names column. The loop below runs over the names, so a path added here
        // without a name goes unchecked, and a name without a path would index past the end.
        const QStringList paths{files->engineeringFile(), files->parameterFile(), files->passwordFile(),
                                files->companionFile(), files->reserveFile(), files->retainFile(),
                                files->retainTempFile(), files->nvDataFile(), files->programFile(),
                                files->programContainerFile(), files->programContainerTempFile(),
                                files->deviceSettingsFile()};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(paths[i], files->dataDir() + "/" + names[i]);
    }

    // A development build without a configuration names the tree's file.
    void configurationOfADevelopmentBuild_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("existing"); // "" none
        QTest::addColumn<QString>("expected"); // "" none
        // From work/build-x/release the search goes up two folders and into project/, giving
        // work/project/ZEB.conf. The path is named even though no file is there.
        QTest::newRow("build folder, no file") << "work/build-x/release" << "" << "work/project/ZEB.conf";
        QTest::newRow("build folder, tree's file")
            << "work/build-x/release" << "work/project/ZEB.conf" << "work/project/ZEB.conf";
        // With a file next to the program, that one is named and not the tree's, although the
        // program lies in a build folder.
        QTest::newRow("beside the program") << "work/build-x/release" << "work/build-x/release/ZEB.conf"
                                            << "work/build-x/release/ZEB.conf";
        // Outside a build folder there is no tree to fall back on, so the path stays empty.
        QTest::newRow("installed, no file") << "opt/zeb" << "" << "";
    }

    void configurationOfADevelopmentBuild()
    {
        QFETCH(QString, program);
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        // Has to come before init(), which works out the configuration path from the program's
        // folder.
        m_folders->setProgramFolder(program);
        if (!existing.isEmpty())
            QVERIFY(writeTestFile(m_folders->root() + "/" + existing, "[Info]\n"));
        else
            ignoreMissingConfiguration();
        FileStorage files;
        files.init(1);
        // An empty expectation means an empty path; joined to the root it would name the root
        // folder instead.
        QCOMPARE(files.confFile(), expected.isEmpty() ? QString() : m_folders->root() + "/" + expected);
        QCOMPARE(files.blockLibraryList(), QStringList());
    }

    void tempFileName_data()
    {
        QTest::addColumn<QString>("name");   // "<data>" the data folder
        QTest::addColumn<QString>("expected");
        // The placeholder is needed because QtTest runs the data function before init(), when
        // m_folders and the data folder don't exist yet.
        QTest::newRow("engineering") << "<data>/1.qdf" << "<data>/1.tmp.qdf";
        QTest::newRow("bare name") << "1.qdf" << "<data>/1.tmp.qdf";
        // Only the last dot counts: the suffix goes between "1.temp" and ".qrf".
        QTest::newRow("last dot") << "/x/1.temp.qrf" << "/x/1.temp.tmp.qrf";
        QTest::newRow("no dot") << "/x/file" << "/x/file";
        QTest::newRow("bare name without a dot") << "file" << "<data>/file";
        // The dot of ".local" belongs to a folder, so the name counts as having no dot and comes
        // back unchanged.
        QTest::newRow("dot only in a folder") << "/x/.local/file" << "/x/.local/file";
        // Having a backslash, the name is not bare, so the data folder isn't put in front of it.
        QTest::newRow("backslash counts as a path") << "x\\1.qdf" << "x\\1.tmp.qdf";
    }

    void tempFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const auto files = storage();
        name.replace("<data>", files->dataDir());
        expected.replace("<data>", files->dataDir());
        QCOMPARE(files->tempFileName(name, ".tmp"), expected);
    }

    // Read-only files by chmod a-w; as root the removal works anyway, and the
    // rows still show that the answer and the file agree.
    void removeFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("gone");
        // A file that isn't there is a success: what counts is that the path is free afterwards.
        QTest::newRow("missing") << "missing" << 0 << true;
        QTest::newRow("plain") << "plain" << 0 << true;
        QTest::newRow("read-only") << "read-only" << 0 << true;
        QTest::newRow("link to a read-only file") << "link" << 0 << true;
        QTest::newRow("dangling link") << "dangling" << 0 << true;
        QTest::newRow("folder") << "folder" << -1 << false;
    }

    void removeFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(bool, gone);
        const auto files = storage();
        const QString path = files->engineeringFile();
        const QString outside = m_folders->root() + "/outside.qdf";
        QVERIFY(writeTestFile(outside, "keep"));
        // Read-only in every row, though only the "link" row points to it, so the mode check at
        // the end holds for all rows alike.
        chmod("a-w", outside);
        if (kind == "plain" || kind == "read-only")
            QVERIFY(writeTestFile(path, "x"));
        if (kind == "read-only")
            chmod("a-w", path);
        if (kind == "link")
            QVERIFY(QFile::link(outside, path));
        // The link's target is never created.
        if (kind == "dangling")
            QVERIFY(QFile::link(m_folders->root() + "/nothing", path));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));

        QCOMPARE(files->removeFile("1.qdf"), result);
        // exists() follows links and is false for a dangling one even while the link remains, so
        // isSymLink() is needed to see that the entry itself is gone.
        QCOMPARE(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), gone);
        // A link's target is neither removed nor made writable.
        QCOMPARE(readTestFile(outside), QByteArray("keep"));
        QCOMPARE(mode(outside), QStringLiteral("444"));
    }

    // A name that resolves to a folder (a read-only one in the data folder,
    // or ".." for the data folder's parent) answers -1 and leaves the
    // folder's permissions as they were: only files are made writable.
    void removeFileOfAFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("read-only folder") << "sub";
        QTest::newRow("parent of the data folder") << "..";
    }

    void removeFileOfAFolder()
    {
        QFETCH(QString, name);
        const auto files = storage();
        // cleanPath turns ".." into the real parent folder, so the mode is read and changed on the
        // folder that removeFile() is asked about. mkpath creates "sub" and simply succeeds for
        // the existing parent.
        const QString folder = QDir::cleanPath(files->dataDir() + "/" + name);
        QVERIFY(QDir().mkpath(folder));
        const QString before = mode(folder);
        chmod("a-w", folder);
        // Puts the old mode back on every way out, including a failed comparison, which returns
        // early. A folder left read-only would keep its entries from being deleted in cleanup().
        const auto restore = qScopeGuard([&] { chmod(before, folder); });
        // Read after the chmod, so that it is the read-only mode the later checks expect: 755
        // becomes 555, for example.
        const QString readOnly = mode(folder);

        QCOMPARE(files->removeFile(name), -1);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(mode(folder), readOnly);
        // The source exists, as storage() wrote it, so the -1 comes from the target being a
        // folder.
        QCOMPARE(files->copyFile(files->confFile(), name), -1);
        QCOMPARE(mode(folder), readOnly);
    }

    void copyFile()
    {
        const auto files = storage();
        const QString source = files->dataDir() + "/source.bin";
        QVERIFY(writeTestFile(source, "new"));
        // Sets the mode outright, whatever the umask, because the copy's mode is compared with 644
        // below.
        chmod("644", source);
        QVERIFY(writeTestFile(files->parameterFile(), "old"));
        chmod("a-w", files->parameterFile());
        QCOMPARE(mode(files->parameterFile()), QStringLiteral("444"));

        // Both bare names resolve to the data folder, where 1.cbf is parameterFile(). The target
        // is read-only and must be replaced all the same.
        QCOMPARE(files->copyFile("source.bin", "1.cbf"), 0);
        QCOMPARE(readTestFile(files->parameterFile()), QByteArray("new"));
        // The target takes on the source's 644 and does not keep its own 444.
        QCOMPARE(mode(files->parameterFile()), QStringLiteral("644"));

        // A missing source fails and costs the target nothing.
        QCOMPARE(files->copyFile("missing.bin", "1.cbf"), -1);
        QCOMPARE(readTestFile(files->parameterFile()), QByteArray("new"));
    }

    void renameFile()
    {
        const auto files = storage();
        // Resolves to 1.tmp.qdf in the data folder, the name under which resetDeviceFiles() also
        // leaves its new engineering.
        const QString waiting = files->tempFileName(files->engineeringFile(), ".tmp");
        QVERIFY(writeTestFile(waiting, "delivered"));
        QVERIFY(writeTestFile(files->engineeringFile(), "old"));
        chmod("a-w", files->engineeringFile());
        // The target exists and is read-only, and the rename has to replace it.
        QCOMPARE(files->renameFile(waiting, files->engineeringFile()), 0);
        QCOMPARE(readTestFile(files->engineeringFile()), QByteArray("delivered"));
        QVERIFY(!QFileInfo::exists(waiting));

        // The rename itself failing answers -1, and the target stays.
        QCOMPARE(files->renameFile(waiting, files->engineeringFile()), -1);
        QCOMPARE(readTestFile(files->engineeringFile()), QByteArray("delivered"));
        QVERIFY(writeTestFile(waiting, "x"));
        // Here the source exists and the target's folder doesn't, the reverse of the failure
        // above. The waiting file must survive so that it isn't lost.
        QCOMPARE(files->renameFile(waiting, files->dataDir() + "/no/such/folder/1.qdf"), -1);
        QVERIFY(QFileInfo::exists(waiting));
    }

    void resetDeviceFiles()
    {
        const auto files = storage();
        // All eight files exist before the reset, so the two loops below can tell removed files
        // from kept ones.
        const QStringList all{files->engineeringFile(), files->parameterFile(), files->passwordFile(),
                              files->companionFile(), files->retainFile(), files->retainTempFile(),
                              files->nvDataFile(), files->programFile()};
        for (const QString &path : all)
            QVERIFY(writeTestFile(path, "device"));
        // One of the files to be removed is read-only, which must not stop the reset.
        chmod("a-w", files->retainFile());

        QCOMPARE(files->resetDeviceFiles(), 0);
        for (const QString &path : {files->engineeringFile(), files->companionFile(), files->retainFile(),
                                    files->nvDataFile()})
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        // These four outlive the reset with their content unchanged.
        for (const QString &path : {files->parameterFile(), files->passwordFile(), files->retainTempFile(),
                                    files->programFile()})
            QCOMPARE(readTestFile(path), QByteArray("device"));

        // The reset puts the empty engineering here and not at engineeringFile(), which is gone by
        // now.
        const QString waiting = files->dataDir() + "/1.tmp.qdf";
        const QString resource = m_folders->root() + "/empty.qdf";
        // Written out as an ordinary file, so that cmp can open it.
        QVERIFY(writeTestFile(resource, readTestFile(FileStorage::emptyEngineeringResource())));
        int exitCode = -1;
        runPeer("cmp", {resource, waiting}, &exitCode);
        QCOMPARE(exitCode, 0);
        // The first digit is the owner's, and 6 means readable and writable. The other digits
        // depend on the umask, so they are left out.
        QCOMPARE(mode(waiting).left(1), QStringLiteral("6"));
    }

    void blockLibraryList_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<QStringList>("hmi");

        // The libraries come in key order, 01 before 02, although the file has them reversed; the
        // line starting with a semicolon is skipped.
        QTest::newRow("key order, comments")
            << QByteArray("[FbLibraries]\n02=BlocksVar\n01=BlocksLogic\n;03=BlocksTime\n")
            << QStringList{"BlocksLogic", "BlocksVar"} << QStringList();
        // Keys are compared as text: "01" < "10" < "9" gives C, B, A. By number it would be C, A,
        // B.
        QTest::newRow("hmi keys by character code")
            << QByteArray("[HmiLibraries]\n9=A\n10=B\n01=C\n") << QStringList() << QStringList{"C", "B", "A"};
        QTest::newRow("no group") << QByteArray("[Info]\nVersion=2.0.0\n") << QStringList() << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
        // The later line wins, and the list holds one entry for the key.
        QTest::newRow("duplicate key: one library")
            << QByteArray("[FbLibraries]\n01=BlocksLogic\n01=BlocksVar\n") << QStringList{"BlocksVar"}
            << QStringList();
        QTest::newRow("duplicate group: keys merge")
            << QByteArray("[FbLibraries]\n01=BlocksLogic\n[FbLibraries]\n02=BlocksVar\n")
            << QStringList{"BlocksLogic", "BlocksVar"} << QStringList();
        QTest::newRow("line without a value")
            << QByteArray("[FbLibraries]\n01\n02=BlocksVar\n") << QStringList{"BlocksVar"} << QStringList();
        QTest::newRow("cut off in a group name")
            << QByteArray("[FbLibraries]\n01=BlocksLogic\n[HmiLib") << QStringList{"BlocksLogic"}
            << QStringList();
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once. Nine bytes include the literal's closing zero.
        QTest::newRow("binary garbage")
            << QByteArray("\x00\xff[\x01=\n\x80\x80", 9) << QStringList() << QStringList();
        // The value is 1 << 20 = 1048576 characters long. It has to come back whole, and the key
        // after it must still be found.
        QTest::newRow("huge line")
            << QByteArray("[FbLibraries]\n01=") + QByteArray(1 << 20, 'A') + "\n02=BlocksVar\n"
            << QStringList{QString(1 << 20, 'A'), "BlocksVar"} << QStringList();
    }

    void blockLibraryList()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QStringList, blocks);
        QFETCH(QStringList, hmi);
        const auto files = storage(1, conf);
        QCOMPARE(files->blockLibraryList(), blocks);
        QCOMPARE(files->hmiLibraryList(), hmi);
    }

    // A folder in place of ZEB.conf and a link to it from elsewhere.
    void configurationThatIsNoFile()
    {
        const QString conf = m_folders->root() + "/bin/ZEB.conf";
        // Makes a folder at the very path where the file is expected. storage() can't be used in
        // this test, as it would write a file there.
        QVERIFY(QDir().mkpath(conf));
        FileStorage files;
        files.init(1);
        QCOMPARE(files.blockLibraryList(), QStringList());
        // The folder has to go first, since QFile::link doesn't replace an existing entry.
        QVERIFY(QDir(conf).removeRecursively());
        QVERIFY(writeTestFile(m_folders->root() + "/elsewhere.conf", "[FbLibraries]\n01=BlocksLogic\n"));
        QVERIFY(QFile::link(m_folders->root() + "/elsewhere.conf", conf));
        // The same object is initialised again, so its answer must follow the new configuration
        // and not the first one.
        files.init(1);
        QCOMPARE(files.blockLibraryList(), QStringList{"BlocksLogic"});
    }

    void deviceSettings()
    {
        const auto files = storage();
        // Nothing is stored yet, so the given default comes back.
        QCOMPARE(files->deviceSetting("Settings", "Language", "de").toString(), QStringLiteral("de"));
        files->setDeviceSetting("Settings", "Language", "en");
        files->setDeviceSetting("Settings", "LanguageIndex", 1);
        // The defaults here and in the next line differ from the stored values, so a default can't
        // pass for a value read back.
        QCOMPARE(files->deviceSetting("Settings", "Language", "de").toString(), QStringLiteral("en"));
        QCOMPARE(files->deviceSetting("Settings", "LanguageIndex", 0).toInt(), 1);
        // Read while the storage object is still alive: the setting must have reached the disk by
        // now, not only when the object is destroyed.
        QVERIFY(readTestFile(files->deviceSettingsFile()).contains("Language=en"));
    }

    void appendLoopLog()
    {
        const auto files = storage();
        // The same text twice: both lines must be kept, in a file that the first call creates.
        files->appendLoopLog("cycle over 100 ms");
        files->appendLoopLog("cycle over 100 ms");
        // The whole content is compared, so each call adds exactly its text and one line end, with
        // no time stamp.
        QCOMPARE(readTestFile(files->dataDir() + "/FirmwareLoop.log"),
                 QByteArray("cycle over 100 ms\ncycle over 100 ms\n"));
    }
};

ZEB_TEST_CLASS(TestFileStorage)
#include "tst_filestorage.moc"
