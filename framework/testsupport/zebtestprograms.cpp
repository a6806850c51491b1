/*
 * Helpers that look for free ports, run outside programs and inspect built files for the tests.
 * Most of them start a tool through QProcess, wait with a time limit and turn its output into Qt
 * types. The inspection helpers work together: foreignExports filters what definedExports read
 * from nm. Those two and cataloguePairs report problems through QtTest, so they belong inside a
 * running test function.
 */
#include "zebtest.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <unistd.h>

// Apart from the shared main, so that a program with a main of its own (a
// benchmark) can use these through the test support libraries.

QString ZebTest::systemPython()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return requireProgram(QStringLiteral("python3"));
}

QString ZebTest::requireProgram(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("### program \"%s\" is not installed (scripts/install-deps.sh installs it)",
                 qPrintable(name));
    return path;
}

QString ZebTest::peerOutput(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(requireProgram(program), arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

int ZebTest::freePortBase(const QString &address)
{
    // Below the kernel's range of ephemeral ports (from 32768), so that a
    // client's outgoing connection cannot take one of them later.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // The upper bound is excluded, so the highest base is 27988 and its highest neighbour
        // 27988 + 2010 = 29998, still below 30000.
        const int port = int(QRandomGenerator::global()->bounded(15000, 30000 - 2011));
        // The probe keeps the base port bound while the neighbours are tried. All these sockets
        // close when the attempt ends, so the ports are free at that moment but not reserved.
        QTcpServer probe;
        if (!probe.listen(QHostAddress(address), quint16(port)))
            continue;
        // Every port the device opens from its base 502: 503 (the display),
        // 512 and 513 (ident 2), 2502 and 2512 (the second servers).
        bool free = true;
        QTcpServer others[5];
        const int steps[5] = {1, 10, 11, 2000, 2010};
        // Stops at the first neighbour that is taken; a new base is then drawn, up to 200 times.
        for (int i = 0; i < 5 && free; ++i)
            free = others[i].listen(QHostAddress(address), quint16(port + steps[i]));
        if (free)
            return port;
    }
    return -1;
}

QStringList ZebTest::normalUserCommand()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // The caller's supplementary groups are dropped too, as they could still open files that the
    // user itself may not. The closing "--" keeps the options of the program that follows from
    // being read as setpriv's.
    if (!setpriv.isEmpty())
        return {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral("--")};
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    // runuser takes a user name instead of a number, so here the result depends on the system's
    // entry for nobody.
    if (!runuser.isEmpty())
        return {runuser, QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
    return {};
}

bool ZebTest::handToNormalUser(const QString &folder)
{
    const auto give = [](const QString &path) {
        // lchown: a link is given itself, never what it points to.
        return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };
    bool given = give(folder);
    // Hidden and System bring in dot files, broken links and sockets, which a plain listing leaves
    // out. Links to folders are not followed, so nothing outside the folder changes owner.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    // give() stands left of the && so that it runs for each entry even after one has failed; the
    // result still remembers the failure.
    while (entries.hasNext())
        given = give(entries.next()) && given;
    return given;
}

bool ZebTest::normalUserCanRun(const QString &program)
{
    QStringList command = normalUserCommand();
    // This has to be a program on the path, since a shell's built-in test cannot be started
    // through setpriv or runuser.
    const QString test = QStandardPaths::findExecutable(QStringLiteral("test"));
    // Without a way to change the user, or without test, the answer is false: the caller cannot
    // tell this from a program that is closed to the user.
    if (command.isEmpty() || test.isEmpty())
        return false;
    QProcess process;
    process.start(command.takeFirst(), command + QStringList{test, QStringLiteral("-x"), program});
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

QStringList ZebTest::definedExports(const QString &path)
{
    QProcess nm;
    nm.start(requireProgram(QStringLiteral("nm")), {"-D", "--defined-only", path});
    [&] { // QtTest's checks return from a void function
        QVERIFY(nm.waitForFinished(60000));
        QCOMPARE(nm.exitCode(), 0);
    }();
    // A failed check only leaves the lambda, so the failure is asked for here. A failure from
    // earlier in the same test function also ends the call with an empty list.
    if (QTest::currentTestFailed())
        return {};
    QStringList names;
    // The name is the last field of an nm line: "0000000000001139 T _Z3foov" gives "_Z3foov".
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            names << QString::fromLatin1(line.split(' ').last());
    names.sort();
    return names;
}

QStringList ZebTest::foreignExports(const QString &path, const QStringList &classes)
{
    QStringList foreign;
    for (const QString &name : definedExports(path)) {
        // Mangled C++ names begin with _Z; plain C functions do not and are never reported.
        if (!name.startsWith(QLatin1String("_Z")))
            continue;
        // For the class JvnCore the text looked for is "7JvnCore", as in "_ZN7JvnCoreC1Ev". It may
        // stand anywhere in the name, so a function that merely takes the class as an argument
        // counts as known too.
        bool known = false;
        // Itanium names carry a class name as its length and the name.
        for (const QString &cls : classes)
            known = known || name.contains(QString::number(cls.size()) + cls);
        if (!known)
            foreign << name;
    }
    return foreign;
}

QMap<QString, QString> ZebTest::cataloguePairs(const QString &qmFile)
{
    QMap<QString, QString> pairs;
    // Both files live in this folder, which is removed with them on every return.
    QTemporaryDir dir;
    const QString qm = dir.filePath(QStringLiteral("catalogue.qm"));
    const QString ts = dir.filePath(QStringLiteral("catalogue.ts"));
    QProcess lconvert;
    [&] { // QtTest's checks return from a void function
        // lconvert reads files only: a resource is copied out first.
        QVERIFY2(QFile::copy(qmFile, qm), qPrintable(QStringLiteral("no catalogue %1").arg(qmFile)));
        lconvert.start(requireProgram(QStringLiteral("lconvert")), {"-i", qm, "-o", ts});
        QVERIFY(lconvert.waitForFinished(60000));
        QVERIFY2(lconvert.exitCode() == 0, "lconvert cannot read the catalogue");
    }();
    if (QTest::currentTestFailed())
        return pairs;
    QFile file(ts);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail("lconvert wrote nothing", __FILE__, __LINE__);
        return pairs;
    }
    QXmlStreamReader xml(&file);
    // context and source hold the last values read, because in a .ts file the context's name comes
    // before its messages and each source before its translation. Name "Dialog", source "Open" and
    // translation "Open file" give the key "Dialog|Open".
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString text = xml.readElementText();
            // Entries without a translation are left out. When a context has the same source
            // twice, the later translation replaces the earlier one.
            if (!text.isEmpty())
                pairs.insert(context + QLatin1Char('|') + source, text);
        }
    }
    // An error also makes atEnd() true and so ends the loop; the test fails, but the pairs read
    // until then are still returned.
    if (xml.hasError())
        QTest::qFail(qPrintable(xml.errorString()), __FILE__, __LINE__);
    return pairs;
}
