/*
 * Runs the file helpers of QoxFile and the path rules of QoxFilePrivate against small folder trees
 * built below temporary folders. Most path tests are table driven: a row names the program folder,
 * the files to create and the expected path, and the test puts the temporary root before them. A
 * lookup that finds no file logs a message, which has to be announced to QtTest before the call.
 * Tests that change process-wide state, such as the message handler, the current folder or the
 * program folder, restore it before their first check of the results.
 */
#include "qoxfile.h"
#include "qoxfile_p.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Creates missing parent folders first, so a table can name nested paths such as
// "/work/project/ZEB.conf" without further setup. A short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array for an unreadable file as well as for an empty one, so a caller who must
// tell them apart has to check that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the file's modification time into the past, so that a rewrite shows
// without waiting for the clock.
bool ageFile(const QString &path, const QDateTime &when)
{
    QFile file(path);
    // The time can be set only on an open file, and ReadWrite keeps the content where WriteOnly
    // alone would truncate it.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

QDateTime modified(const QString &path)
{
    // A new QFileInfo for each call avoids returning a time cached before a rewrite.
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// Call this before the lookup, and only if the lookup will log: QtTest fails a test whose
// announced message does not arrive. The text must match exactly, including the quotes around the
// path.
void expectNotFound(const QString &path)
{
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### file not found \"%1\"").arg(path)));
}

} // namespace

class TestQoxFile : public QObject
{
    Q_OBJECT

private slots:
    void readAllText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterFirstByte");
        // The explicit length keeps the bytes behind the zero, where a plain literal would end.
        // Skipping "A" leaves the zero byte next, so the member form reads an empty text.
        QTest::newRow("stops at zero byte") << QByteArray("A\0B", 3) << "A" << "";
        // Here the skipped byte is the zero itself, so the static form reads nothing and the
        // member form reads "AB".
        QTest::newRow("leading zero byte") << QByteArray("\0AB", 3) << "" << "AB";
        QTest::newRow("no zero byte") << QByteArray("ABC\r\nD") << "ABC\r\nD" << "BC\r\nD";
        // The single bytes F6 and DF become "ö" and "ß", so the text is decoded as Latin-1 and not
        // as UTF-8.
        QTest::newRow("latin-1") << QByteArray("Gr\xF6\xDF" "e") << "Größe" << "röße";
        QTest::newRow("empty file") << QByteArray() << "" << "";
    }

    void readAllText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, afterFirstByte);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("text.bin"));
        QVERIFY(writeBytes(path, bytes));
        QCOMPARE(QoxFile::readAllText(path), text);

        // The member form reads what is left of a file the caller opened.
        QoxFile file;
        file.setFileName(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads one byte and discards it. In the empty file this fails, and the expected rest is
        // empty anyway.
        file.getChar(nullptr);
        QCOMPARE(file.readAllText(), afterFirstByte);
        // Nothing is left for a second call, even in the first row, where a "B" follows the zero
        // byte that ended the text.
        QCOMPARE(file.readAllText(), QString());
    }

    void readAllTextFailures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(QoxFile::readAllText(dir.filePath(QStringLiteral("missing"))), QString());
        // A folder and an empty path give the same empty string as a missing file.
        QCOMPARE(QoxFile::readAllText(dir.path()), QString());
        QCOMPARE(QoxFile::readAllText(QString()), QString());

        QoxFile unopened;
        // The read is still attempted on the closed device, so Qt's own warning appears, with an
        // empty file name.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::read (QFile, \"\"): device not open");
        QCOMPARE(unopened.readAllText(), QString());
    }

    void updateFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("[A]\nx=1\n");
        QTest::newRow("umlauts") << QStringLiteral("Größe=1\n");
        QTest::newRow("empty") << QString();
    }

    // updateFile returns false in each case tried here, whether it wrote, found the text unchanged
    // or failed. The tests therefore judge by the file's content and time and not by the result.
    void updateFile()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("conf.txt"));

        QCOMPARE(QoxFile::updateFile(path, text), false);
        // Needed for the empty text, because readBytes would return the same for a file that was
        // never created.
        QVERIFY(QFileInfo::exists(path));
        // Decoding with the local 8-bit encoding ties the umlaut row to the locale the test runs
        // in.
        QCOMPARE(QString::fromLocal8Bit(readBytes(path)), text);

        // The same text again: the file is not touched.
        const QDateTime past = QDateTime::currentDateTime().addDays(-2);
        QVERIFY(ageFile(path, past));
        // The time is read back and not taken from "past", since a file system may store it more
        // coarsely.
        const QDateTime before = modified(path);
        QCOMPARE(QoxFile::updateFile(path, text), false);
        QCOMPARE(modified(path), before);

        // Another text replaces the whole content.
        QCOMPARE(QoxFile::updateFile(path, QStringLiteral("x")), false);
        QVERIFY(modified(path) > before);
        QCOMPARE(readBytes(path), QByteArray("x"));
    }

    void updateFileFailures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString inMissingFolder = dir.filePath(QStringLiteral("missing/conf.txt"));
        QCOMPARE(QoxFile::updateFile(inMissingFolder, QStringLiteral("x")), false);
        // The missing parent folder is not created, unlike in writeBytes.
        QVERIFY(!QFileInfo::exists(inMissingFolder));
        QCOMPARE(QoxFile::updateFile(dir.path(), QStringLiteral("x")), false);
        QVERIFY(QFileInfo(dir.path()).isDir());
        QCOMPARE(QoxFile::updateFile(QString(), QStringLiteral("x")), false);
    }

    void confFilePath_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");

        // An empty name stands for ZEB.conf. The file beside the program wins over one in a
        // project folder.
        QTest::newRow("beside the program")
            << "/bin" << "" << QStringList{"/bin/ZEB.conf", "/project/ZEB.conf"} << "/bin/ZEB.conf";
        // Without any file the result is still the path beside the program, not an empty string.
        QTest::newRow("missing, not a build tree")
            << "/bin" << "" << QStringList() << "/bin/ZEB.conf";
        QTest::newRow("named file")
            << "/bin" << "HMI.conf" << QStringList{"/bin/HMI.conf"} << "/bin/HMI.conf";
        // The folder that begins with "build-" marks a build tree. The path is cut before it and
        // "project" is put in its place: "/work/build-App-Kit-Release/release" leads to
        // "/work/project/ZEB.conf".
        QTest::newRow("build tree")
            << "/work/build-App-Kit-Release/release" << ""
            << QStringList{"/work/project/ZEB.conf"} << "/work/project/ZEB.conf";
        // If the file is in neither place, a build tree answers with the project path, where a
        // plain program folder answers with its own.
        QTest::newRow("build tree, missing")
            << "/work/build-App-Kit-Release/release" << "X.conf" << QStringList()
            << "/work/project/X.conf";
        QTest::newRow("build tree, found beside the program")
            << "/work/build-App/release" << ""
            << QStringList{"/work/build-App/release/ZEB.conf", "/work/project/ZEB.conf"}
            << "/work/build-App/release/ZEB.conf";
        // The planted file lies where a lookup would land if it cut the path at "-build-" in
        // mid-name, so such a match would change the result.
        QTest::newRow("build- inside a folder name is no build tree")
            << "/work/my-build-x/bin" << "" << QStringList{"/work/my/project/ZEB.conf"}
            << "/work/my-build-x/bin/ZEB.conf";
    }

    // The paths of the table are taken below a temporary folder.
    void confFilePath()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, name);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        for (const QString &file : existing)
            QVERIFY(writeBytes(root + file, "x"));
        // A row whose expected file was not created has to log. For the others an announced
        // message would never come and fail the test.
        if (!existing.contains(expected))
            expectNotFound(root + expected);
        QCOMPARE(QoxFilePrivate::confFilePath(root + programDir, name), root + expected);
    }

    // The quiet flag silences only the message; the development name is the
    // development tree's file.
    void confFilePathQuietAndDevelopmentName_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("developmentName");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("logged");

        QTest::newRow("quiet, missing") << "/bin" << true << "" << QStringList() << "/bin/ZEB.conf" << false;
        // Differs from the row above only in the flag: the path is the same, but one message is
        // logged.
        QTest::newRow("not quiet, missing") << "/bin" << false << "" << QStringList() << "/bin/ZEB.conf" << true;
        QTest::newRow("quiet, found") << "/bin" << true << "" << QStringList{"/bin/ZEB.conf"}
                                      << "/bin/ZEB.conf" << false;
        // Both files exist in the project folder, and the development name is preferred to
        // ZEB.conf there.
        QTest::newRow("development name in the tree")
            << "/w/build-x/release" << true << "ZEB.Pnx-Debug.conf"
            << QStringList{"/w/project/ZEB.conf", "/w/project/ZEB.Pnx-Debug.conf"}
            << "/w/project/ZEB.Pnx-Debug.conf" << false;
        // Beside the program the ordinary name is looked for first, so the development name does
        // not come into play.
        QTest::newRow("development name, beside the program wins")
            << "/w/build-x/release" << false << "ZEB.Pnx-Debug.conf"
            << QStringList{"/w/build-x/release/ZEB.conf", "/w/project/ZEB.Pnx-Debug.conf"}
            << "/w/build-x/release/ZEB.conf" << false;
    }

    void confFilePathQuietAndDevelopmentName()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, quiet);
        QFETCH(QString, developmentName);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QFETCH(bool, logged);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        for (const QString &file : existing)
            QVERIFY(writeBytes(root + file, "x"));
        // A lambda without captures is needed to serve as a message handler, so the list is
        // static. It outlives each row and must be cleared.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
        const QString path = QoxFilePrivate::confFilePath(root + programDir, QString(), quiet, developmentName);
        // Restored before the checks, because a failing check returns at once and would leave this
        // handler swallowing QtTest's later output.
        qInstallMessageHandler(old);
        QCOMPARE(path, root + expected);
        QCOMPARE(messages.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY(messages.first().startsWith(QStringLiteral("### file not found")));
    }

    // The one plug-in rule: plain names only, "lib<base>.so" in the folder the
    // caller names.
    void pluginFilePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subName");
        QTest::addColumn<QString>("expected"); // below the plug-in folder; "" refused

        QTest::newRow("plain") << "BlocksLogic" << "" << "libBlocksLogic.so";
        // A sub-name replaces the placeholder where it stands; without a placeholder, as in the
        // next row, it goes to the end.
        QTest::newRow("sub-name placeholder") << "Blocks{SUBNAME}Logic" << "Text" << "libBlocksTextLogic.so";
        QTest::newRow("sub-name appended") << "BlocksVar" << "Text" << "libBlocksVarText.so";
        QTest::newRow("placeholder without sub-name") << "Blocks{SUBNAME}Logic" << "" << "libBlocksLogic.so";
        // Everything from the first dot on is dropped before "lib" and ".so" are added.
        QTest::newRow("base ends at the first dot") << "BlocksLogic.old" << "" << "libBlocksLogic.so";
        // Only {SUBNAME} is replaced; this other placeholder stays in the file name as it is.
        QTest::newRow("build placeholder is no path") << "Lib-{BUILD}" << "" << "libLib-{BUILD}.so";
        // A slash refuses the name even if the path would stay below the plug-in folder.
        QTest::newRow("single relative folder") << "plugins/BlocksLogic" << "" << "";
        QTest::newRow("relative path") << "../x/BlocksTime" << "" << "";
        QTest::newRow("absolute path") << "/lib/BlocksVar" << "" << "";
        QTest::newRow("backslash") << "..\\BlocksVar" << "" << "";
        // The sub-name is held to the same rule, otherwise "/../x" would lead out of the folder
        // through a harmless name.
        QTest::newRow("sub-name with a folder") << "Blocks{SUBNAME}" << "/../x" << "";
        // Joined from parts because a literal would end at the zero character.
        QTest::newRow("NUL") << QString("Blocks") + QChar(0) + "Var" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        // Here and in the next row the first dot is the first character, which leaves an empty
        // base, and the name is refused instead of giving "lib.so".
        QTest::newRow("dot dot") << ".." << "" << "";
        QTest::newRow("only an extension") << ".so" << "" << "";
    }

    void pluginFilePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, subName);
        QFETCH(QString, expected);
        // This folder is not created: the function composes a path and its result does not depend
        // on the file being there.
        const QString folder = QStringLiteral("/opt/zeb/bin/plugins");
        QCOMPARE(QoxFile::pluginFilePath(folder, name, subName),
                 expected.isEmpty() ? QString() : folder + QLatin1Char('/') + expected);
    }

    void releaseLibraryFilePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // "<root>": the program folder's parent

        // A name without a path stays in the program folder and gets no "release" folder.
        QTest::newRow("plain name") << "Lib" << "<root>/bin/libLib.so";
        // A path is taken from the program folder: "../src/Lib" from "<root>/bin" is
        // "<root>/src/Lib". Below that come "release" and the file named after the last part.
        QTest::newRow("relative path") << "../src/Lib" << "<root>/src/Lib/release/libLib.so";
        // Only the file name is cut at the dot; the folder keeps its ".x".
        QTest::newRow("base ends at the first dot") << "../src/Lib.x" << "<root>/src/Lib.x/release/libLib.so";
        QTest::newRow("backslashes") << "..\\src\\Lib" << "<root>/src/Lib/release/libLib.so";
        QTest::newRow("absolute path") << "/opt/Lib" << "/opt/Lib/release/libLib.so";
    }

    void releaseLibraryFilePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        expected.replace(QLatin1String("<root>"), dir.path());
        // The first call runs before the file exists and must log; the second, after writeBytes,
        // must return the same path without an announced message.
        expectNotFound(expected);
        QCOMPARE(QoxFilePrivate::releaseLibraryFilePath(dir.path() + QStringLiteral("/bin"), name), expected);
        // The absolute row points outside the temporary folder, so a dummy file is written instead
        // and only the missing case is tested for it.
        QVERIFY(writeBytes(expected.startsWith(dir.path()) ? expected : dir.filePath("unused"), "x"));
        if (expected.startsWith(dir.path()))
            QCOMPARE(QoxFilePrivate::releaseLibraryFilePath(dir.path() + QStringLiteral("/bin"), name), expected);
    }

    // A test's program folder moves every lookup; empty returns to the real one.
    void programDirectoryForTests()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeBytes(dir.filePath("ZEB.conf"), "x"));
        QoxFilePrivate::setProgramDirectoryForTests(dir.path());
        // Results are kept in locals and the override is withdrawn before the checks. A failing
        // check would otherwise leave later tests with a program folder that no longer exists.
        const QString conf = QoxFile::confFilePath(QString());
        const QString program = QoxFilePrivate::programDirectory();
        QoxFilePrivate::setProgramDirectoryForTests(QString());
        QCOMPARE(conf, dir.filePath("ZEB.conf"));
        QCOMPARE(program, dir.path());
        QCOMPARE(QoxFilePrivate::programDirectory(), QCoreApplication::applicationDirPath());
    }

    // Whatever lies in the current folder: a program folder that is unknown
    // or not absolute finds nothing, so no planted file can be used.
    void pathsNeverFromCurrentFolder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::newRow("unknown program folder") << "";
        QTest::newRow("relative program folder") << "bin";
        QTest::newRow("relative build tree") << "build-App/release";
        QTest::newRow("dot") << ".";
    }

    void pathsNeverFromCurrentFolder()
    {
        QFETCH(QString, programDir);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // These are the places a lookup could reach from the current folder, including
        // "project/ZEB.conf" for the relative build tree.
        for (const char *planted : {"ZEB.conf", "bin/ZEB.conf", "build-App/release/ZEB.conf",
                                    "project/ZEB.conf", "libPlanted.so", "bin/libPlanted.so"})
            QVERIFY(writeBytes(dir.filePath(QLatin1String(planted)), "x"));
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Announced once for each of the two lookups, since an expected message is used up when it
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no program folder"));
        // The folder is passed without the temporary root, unlike in the other table tests, so
        // that it stays relative or empty.
        const QString conf = QoxFilePrivate::confFilePath(programDir, QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("### no program folder"));
        const QString library = QoxFilePrivate::libraryFilePath(programDir, QString(),
                                                                QString(), QStringLiteral("Planted"));
        // Done before the checks, so a failure cannot leave the process in a folder that is about
        // to be deleted.
        QDir::setCurrent(old);
        QCOMPARE(conf, QString());
        QCOMPARE(library, QString());
    }

    void confFilePathOfThisProgram()
    {
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/ZEB.conf");
        QVERIFY(!expected.contains(QLatin1Char('\\')));
        // Whether a ZEB.conf lies beside the test program depends on the build, so both situations
        // are accepted.
        if (!QFileInfo::exists(expected))
            expectNotFound(expected);
        QCOMPARE(QoxFile::confFilePath(QString()), expected);
    }

    void libraryFilePath_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QString>("projectPath");
        QTest::addColumn<QString>("libraryName");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");

        QTest::newRow("named library, missing")
            << "/bin" << "" << "" << "Core" << QStringList() << "/bin/libCore.so";
        // Outside a build tree a given library name decides alone; the project name and path have
        // no effect.
        QTest::newRow("named library, present")
            << "/bin" << "Lib" << "lib/core" << "Core" << QStringList{"/bin/libCore.so"}
            << "/bin/libCore.so";
        // Without a library name the last part of the project path is used, so "framework/core"
        // gives "libcore.so".
        QTest::newRow("name from the project path")
            << "/bin" << "" << "framework/core" << "" << QStringList() << "/bin/libcore.so";
        QTest::newRow("backslashes in the project path")
            << "/bin" << "" << "framework\\core" << "" << QStringList() << "/bin/libcore.so";
        // The project part of the build folder is exchanged and the rest kept:
        // "build-App-Kit-Release" becomes "build-Lib-Kit-Release". The project path, the program
        // folder's last part "release" and the library file follow.
        QTest::newRow("build tree, other project")
            << "/w/build-App-Kit-Release/release" << "Lib" << "framework/core" << ""
            << QStringList{"/w/build-Lib-Kit-Release/framework/core/release/libcore.so"}
            << "/w/build-Lib-Kit-Release/framework/core/release/libcore.so";
        // An empty project name keeps the build folder as it is, here with "App".
        QTest::newRow("build tree, same project")
            << "/w/build-App-Kit-Release/release" << "" << "framework\\core" << "Core"
            << QStringList() << "/w/build-App-Kit-Release/framework/core/release/libCore.so";
        // Only the last part of the program folder, "debug", is carried over; "out" is dropped.
        QTest::newRow("build tree, deeper program folder")
            << "/w/build-App-Kit-Debug/out/debug" << "Lib" << "sub" << "X" << QStringList()
            << "/w/build-Lib-Kit-Debug/sub/debug/libX.so";
        // With nothing behind "build-" there is no kit part to keep, so the folder becomes just
        // "build-Lib".
        QTest::newRow("build folder without parts")
            << "/w/build-/release" << "Lib" << "p" << "X" << QStringList()
            << "/w/build-Lib/p/release/libX.so";
        QTest::newRow("build- inside a folder name is no build tree")
            << "/w/my-build-x/bin" << "Lib" << "p" << "X" << QStringList() << "/w/my-build-x/bin/libX.so";
    }

    void libraryFilePath()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, projectName);
        QFETCH(QString, projectPath);
        QFETCH(QString, libraryName);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        for (const QString &file : existing)
            QVERIFY(writeBytes(root + file, "x"));
        if (!existing.contains(expected))
            expectNotFound(root + expected);
        const QString path =
            QoxFilePrivate::libraryFilePath(root + programDir, projectName, projectPath, libraryName);
        QCOMPARE(path, root + expected);
        QVERIFY(!path.contains(QLatin1Char('\\')));
    }

    // The library of this very build is found beside the test program.
    void libraryFilePathOfThisProgram()
    {
        // The library has to be built into the test program's folder, or this test fails before
        // any lookup.
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/libQoxCore.so");
        QVERIFY(QFileInfo::exists(expected));
        QCOMPARE(QoxFile::libraryFilePath(QString(), QStringLiteral("framework/core"),
                                          QStringLiteral("QoxCore")), expected);
        QCOMPARE(QoxFilePrivate::programDirectory(), QCoreApplication::applicationDirPath());
    }
};

ZEB_TEST_CLASS(TestQoxFile)
#include "tst_qoxfile.moc"
