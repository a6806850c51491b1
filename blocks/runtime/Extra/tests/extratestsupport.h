#pragma once
// What the BlocksExtra test classes share: the linked library's exports for
// the harness, the plug-in's paths, and Python's struct as the peer that
// decodes the trend answers and logger records (extrarecords.py).

#include "blockharness.h"
#include "blocksextra.h"

#include <QProcess>
#include <QStringList>

namespace extratest {

inline const QString extraPath() { return QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksExtra.so"); }
inline const QString logicPath() { return QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogic.so"); }
inline const QString linearPath() { return QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so"); }

inline BlockLibraryExports linkedExports()
{
    BlockLibraryExports e;
    e.funcTableSize = extra::typeCount;
    e.funcTable = extra::types;
    e.limitTable = extra::limits;
    e.enumTable = extra::enums;
    e.setZeroAddress = extra::storeZeroAddress;
    e.setSystemAddress = extra::storeSystemAddress;
    return e;
}

// BlocksExtra linked, NOT (a byte source) and GAP (a float source).
inline bool loadLibraries(BlockHarness &h)
{
    return h.addLibrary(linkedExports(), QStringLiteral("BlocksExtra (linked)")) && h.loadLibrary(logicPath()) &&
           h.loadLibrary(linearPath());
}

// One decoded line per request line ("info HEX", "data FIRST HEX",
// "rec FORM HEX"); the script's error output when it fails.
inline QStringList decode(const QStringList &requests)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(ZEB_TEST_DIR "/extrarecords.py")});
    p.waitForStarted();
    for (const QString &r : requests)
        p.write(r.toLatin1() + '\n');
    p.closeWriteChannel();
    p.waitForFinished(60000);
    QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (p.exitCode() != 0 || lines.size() != requests.size())
        lines << QString::fromLatin1(p.readAllStandardError());
    return lines;
}

inline QString decode(const QString &request) { return decode(QStringList{request}).value(0); }

inline QString record(const QString &form, const QByteArray &bytes)
{
    return decode(QStringLiteral("rec %1 %2").arg(form, QString::fromLatin1(bytes.toHex())));
}

} // namespace extratest
