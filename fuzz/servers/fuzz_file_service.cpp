// Command streams through the file service in a temporary root, on three
// connections, after a login through the real cipher when the first byte
// asks for it. Every answer must be twice its read count long, and nothing
// outside the root may change.
#include "fileservicetestsupport.h"

#include "modbus2data.h"
#include "zebcommonlib.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// The tool configuration is not read here: the built-in key keeps its default.
QString ZebCommonLib::confString(const QString &, const QString &, const QString &defaultValue, bool)
{
    return defaultValue;
}

namespace {

QString g_top;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The root with a file, a folder and links in and out; outside it a secret.
void resetRoot()
{
    QDir(g_top + QStringLiteral("/root")).removeRecursively();
    QDir().mkpath(g_top + QStringLiteral("/root/sub"));
    writeFile(g_top + QStringLiteral("/root/a.txt"), QByteArray(300, 'a'));
    writeFile(g_top + QStringLiteral("/root/sub/b.bin"), "b");
    QFile::link(g_top + QStringLiteral("/outside/secret"), g_top + QStringLiteral("/root/out"));
    QFile::link(g_top + QStringLiteral("/outside"), g_top + QStringLiteral("/root/outdir"));
    QFile::link(g_top + QStringLiteral("/root/a.txt"), g_top + QStringLiteral("/root/in"));
}

void checkOutside()
{
    QFile secret(g_top + QStringLiteral("/outside/secret"));
    if (!secret.open(QIODevice::ReadOnly) || secret.readAll() != "secret"
        || QDir(g_top + QStringLiteral("/outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 1
        || QDir(g_top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/fuzz_file_service-XXXXXX";
    g_top = QString::fromLocal8Bit(mkdtemp(pattern));
    QDir().mkpath(g_top + QStringLiteral("/outside"));
    writeFile(g_top + QStringLiteral("/outside/secret"), "secret");
    resetRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    static int inputs = 0;
    if (++inputs % 200 == 0)
        resetRoot();
    FileServiceSession s;
    s.server.addUser(QStringLiteral("ZEB"), QStringLiteral("1207436981"), g_top + QStringLiteral("/root"));
    const Modbus2Context contexts[] = {{1}, {2}, {3}};
    if (bytes[0] & 1)
        s.login(contexts[0], QStringLiteral("ZEB"), QStringLiteral("1207436981"));
    if (bytes[0] & 2)
        s.server.setLoginEnabled(false);
    // [connection and read count][length][that many request bytes] ...
    size_t at = 1;
    while (at + 2 <= size) {
        const int selector = bytes[at];
        const int length = bytes[at + 1];
        at += 2;
        const int n = int(qMin<size_t>(size_t(length), size - at));
        const Modbus2Context &context = contexts[(selector >> 7) & 1 ? 1 : 0];
        if (selector == 0xFF) {
            s.server.connectionClosed(context);
            continue;
        }
        const int readCount = 1 + (selector & 0x7F) % 125;
        Modbus2Data request(reinterpret_cast<const char *>(bytes) + at, n);
        at += size_t(n);
        Modbus2Data response;
        const int result = s.server.readWrite(499, readCount, response, 498, request, context);
        if (result == 0 ? response.size() != 2 * readCount : !request.isEmpty())
            std::abort();
    }
    checkOutside();
    return 0;
}
