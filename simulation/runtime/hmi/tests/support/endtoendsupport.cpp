/*
 * Starts a whole device from a prepared program folder and talks to it from outside through helper
 * processes. startDevice() writes the configuration, copies the plug-ins, has putScreens() build
 * the engineering with the test's screens and only then starts the runtime. The reading functions
 * share pollRows(), which runs mbpoll once and picks the values out of its printed text. Failures
 * come back as null, false, an empty list or NaN, so a caller has to check each result.
 */
#include "endtoendsupport.h"

#include "filestorage.h"
#include "hmimainwindow2.h"
#include "hmitestfiles.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>

extern "C" ISimRuntime *createSimRuntimeObject();

namespace UserTest {

ISimRuntime *startDevice(const QString &root, const QString &address, int offset, const QString &library,
                         const QJsonArray &records, const QString &engineering, const QStringList &blockLibraries)
{
    const QString bin = root + QStringLiteral("/bin");
    // Entries are numbered from 1 in list order: libraries A and B give the lines "1=A" and "2=B".
    QByteArray blocks;
    for (int i = 0; i < blockLibraries.size(); ++i)
        blocks += QByteArray::number(i + 1) + '=' + blockLibraries.at(i).toLatin1() + '\n';
    if (!writeTestFile(bin + "/ZEB.conf",
                       "[Info]\n[FbLibraries]\n" + blocks + "[Simulation]\nListenAddress=" + address.toLatin1()
                           + "\nPortOffset=" + QByteArray::number(offset) + "\n[HmiLibraries]\n01="
                           + library.toLatin1() + "\n[DebugFeatures]\nKeepSimulationEngineering=true\n")
        || !QDir().mkpath(bin + "/plugins")) {
        qWarning() << "no program folder in" << root;
        return nullptr;
    }
    // QFile::copy does not overwrite, so a library named twice, or a plug-in left in the folder by
    // an earlier run, ends the start here.
    for (const QString &name : blockLibraries + QStringList{library}) {
        const QString plugin = QStringLiteral("/plugins/lib%1.so").arg(name);
        if (!QFile::copy(QStringLiteral(ZEB_BIN_DIR) + plugin, bin + plugin)) {
            qWarning() << "no plug-in" << plugin;
            return nullptr;
        }
    }
    // The engineering holds the screens before the runtime starts.
    FileStorage::instance()->init(1);
    const QString device = FileStorage::instance()->engineeringFile();
    // Holds the copy of the empty engineering until putScreens() has read it; it is deleted when
    // this function returns.
    QTemporaryDir dir;
    QString base = engineering;
    if (base.isEmpty()) {
        base = dir.filePath(QStringLiteral("empty.qdf"));
        // An empty base marks the failed copy, and the check below turns it into the common error
        // return.
        if (!QFile::copy(FileStorage::emptyEngineeringResource(), base))
            base.clear();
    }
    // The order matters: putScreens() runs last, once both paths are known and the folder for its
    // output exists.
    if (device.isEmpty() || base.isEmpty() || !QDir().mkpath(QFileInfo(device).absolutePath())
        || !putScreens(base, device, records)) {
        qWarning() << "no engineering" << device;
        return nullptr;
    }
    ISimRuntime *runtime = createSimRuntimeObject();
    if (runtime->init(1, nullptr, true) != 1) {
        qWarning() << "the runtime did not start";
        return nullptr;
    }
    return runtime;
}

HmiLib2::HmiUserWidget *shownUserScreen(HmiLib2::HmiMainWindow2 *window)
{
    // The cast also gives null when the window shows a screen of another type.
    return window ? qobject_cast<HmiLib2::HmiUserWidget *>(window->userScreen()) : nullptr;
}

bool putScreens(const QString &in, const QString &out, const QJsonArray &records)
{
    QTemporaryDir dir;
    const QJsonObject request{{QStringLiteral("in"), in},
                              {QStringLiteral("out"), out},
                              {QStringLiteral("key"), HmiTest::builtInKeyText()},
                              {QStringLiteral("cryptDir"), QStringLiteral(CRYPT_PEER_DIR)},
                              {QStringLiteral("hmiDir"), QStringLiteral(HMI_PEER_DIR)},
                              {QStringLiteral("records"), records}};
    const QString requestPath = dir.filePath(QStringLiteral("request.json"));
    QFile file(requestPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(request).toJson());
    // Closed before the peer starts, so that the buffered JSON is in the file when the peer reads
    // it.
    file.close();
    QProcess peer;
    peer.start(ZebTest::systemPython(), {QStringLiteral(USERENGINEERING_PEER), requestPath});
    // Waits up to 60 seconds; a peer that could not be started fails here as well. The request's
    // folder outlives the wait because it is local to this function.
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0) {
        qWarning() << peer.readAllStandardError();
        return false;
    }
    return true;
}

namespace {

QStringList pollRows(const QString &address, int port, const QStringList &options)
{
    int code = -1;
    // With -0 mbpoll takes register references from 0, so the numbers go out unshifted; -1 makes
    // it poll once and exit instead of repeating.
    const QString out = runPeer(QStringLiteral("mbpoll"),
                                QStringList{"-m", "tcp", "-p", QString::number(port), "-0", "-1"} + options
                                    + QStringList{address},
                                &code);
    QStringList values;
    // A line such as "[403]: 17" yields 17. Lines without the bracketed register number are
    // skipped, and whatever follows the value after a blank is dropped.
    const QRegularExpression row(QStringLiteral("^\\[(\\d+)\\]:\\s*(\\S+)"));
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line.trimmed());
        if (match.hasMatch())
            values.append(match.captured(2));
    }
    // Rows already parsed are thrown away when mbpoll reports an error, so callers don't get part
    // of a reading.
    return code == 0 ? values : QStringList();
}

} // namespace

QList<int> readWords(const QString &address, int port, int first, int count)
{
    QList<int> words;
    for (const QString &value : pollRows(address, port,
                                         {"-t", "4", "-r", QString::number(first), "-c", QString::number(count)}))
        words.append(value.toInt());
    return words;
}

double readFloat(const QString &address, int port, int first)
{
    const QStringList values = pollRows(address, port, {"-t", "4:float", "-B", "-r", QString::number(first)});
    bool ok = false;
    // value(0) of an empty list is an empty string, which fails the conversion and so ends as NaN
    // too.
    const double value = values.value(0).toDouble(&ok);
    return values.size() == 1 && ok ? value : std::numeric_limits<double>::quiet_NaN();
}

bool touch(const QString &address, int port, int x, int y, bool down)
{
    int code = -1;
    // Values after the address make mbpoll write instead of read. A press at (10, 20) writes 6402,
    // 3, 10, 20, 1 to registers 403 to 407, and its release differs only in the final 0.
    runPeer(QStringLiteral("mbpoll"),
            QStringList{"-m", "tcp", "-p", QString::number(port), "-0", "-r", "403", "-1", address, "6402", "3",
                        QString::number(x), QString::number(y), down ? "1" : "0"},
            &code);
    return code == 0;
}

} // namespace UserTest
