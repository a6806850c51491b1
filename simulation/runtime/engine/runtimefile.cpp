/*
 * Checks an engineering container without running it, or feeds its records, and those of a
 * parameter file, to the engine. The deciphered bytes are a chain of records: an opcode, a payload
 * length in 16-bit words, then the payload. check walks that chain by itself and hands nothing to
 * the engine; load and loadParameter pass the bytes to executeCommands, which sends records to
 * rntmCommand in file order. load does not call check, so a caller that wants the block types
 * verified has to run check first.
 */
#include "runtimefile.h"

#include "blockengine.h"
#include "commandstream.h"
#include "containerfile.h"
#include "errormessages.h"
#include "mempool.h"
#include "modbuscrypt.h"
#include "runtimelog.h"

#include <QFile>
#include <QtDebug>

namespace {

constexpr int EndMarker = 6199;
// Instances of this type take no value records at load.
constexpr int SkippedValueType = 899;

// High byte first: 0x18 0x37 reads as 6199. The quint8 casts keep bytes above 0x7f from turning
// negative, and the caller makes sure that pos + 1 lies within data.
int u16At(const QByteArray &data, int pos)
{
    return (quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1));
}

// The end of the record at pos, -1 when its payload runs past the data.
int recordEnd(const QByteArray &data, int pos)
{
    // The length counts words after the 4-byte header: a count of 3 at position 0 ends at 10, so 9
    // bytes of data give -1. Callers check beforehand that the header itself is there.
    const int end = pos + 4 + 2 * u16At(data, pos + 2);
    return end <= data.size() ? end : -1;
}

// A member that this file reads and that the directory names twice makes
// the container ambiguous: it is refused as a whole.
bool hasDuplicateMember(const ContainerFile &file)
{
    QStringList seen;
    for (int i = 0; i < file.elementCount(); ++i) {
        const QString name = file.elementName(i);
        if (name != QLatin1String("0.md5") && name != QLatin1String("0.tnf") && name != QLatin1String("0.eng"))
            continue;
        if (seen.contains(name))
            return true;
        seen.append(name);
    }
    return false;
}

} // namespace

RuntimeFile::RuntimeFile(QObject *parent)
    : QObject(parent)
{
    RuntimeLog::connectAppendLogFile(this);
}

void RuntimeFile::log(const QString &text)
{
    emit appendLogFile(text);
}

QByteArray RuntimeFile::digest() const
{
    return m_digest;
}

QMap<QString, QVariant> RuntimeFile::values() const
{
    return m_values;
}

int RuntimeFile::check(const QString &path, const QList<int> &typeIds)
{
    ContainerFile file(path);
    if (!file.open(QIODevice::ReadOnly) || hasDuplicateMember(file)) {
        log(QStringLiteral("### file open error"));
        return -1;
    }
    if (!file.openElement(QStringLiteral("0.md5"))) {
        log(QStringLiteral("### file contents error (md5)"));
        return -1;
    }
    file.closeElement();
    if (!file.openElement(QStringLiteral("0.eng"))) {
        log(QStringLiteral("### file contents error (eng)"));
        return -1;
    }
    const QByteArray cipher = file.readElement();
    file.closeElement();
    file.close();
    ModbusCrypt crypt;
    const QByteArray data = crypt.decryptToByteArray(cipher);
    if (data.isEmpty()) {
        log(QStringLiteral("### file contents error (crypt)"));
        return -1;
    }
    int pos = 0;
    // One to three stray bytes can't hold a header; they end the walk and lead to the length
    // error.
    while (data.size() - pos >= 4) {
        const int opcode = u16At(data, pos);
        // A record whose payload runs past the data is never read.
        const int end = recordEnd(data, pos);
        if (end < 0)
            break;
        if ((opcode >= 6100 && opcode <= 6102) || (opcode >= 6104 && opcode <= 6110)) {
            pos = end;
        } else if (opcode == 6103) {
            // The type is the second payload word, so 4 + 4 bytes are needed; a shorter record
            // gets -1, a value that u16At can't return.
            const int type = end - pos >= 8 ? u16At(data, pos + 6) : -1;
            if (!typeIds.contains(type)) {
                const QString text = QStringLiteral("ENG contents error: unknown type %1").arg(type);
                log(QStringLiteral("### ") + text);
                ErrorMessages::instance()->append(text);
                return -1;
            }
            pos = end;
        } else if (opcode == EndMarker) {
            // Bytes after the marker fail the check, even if they would form valid records.
            if (end == data.size())
                return 0;
            break;
        } else {
            log(QStringLiteral("### file contents error (command)"));
            return -1;
        }
    }
    log(QStringLiteral("### file length error"));
    return -1;
}

int RuntimeFile::load(const QString &path)
{
    log(QStringLiteral("RuntimeFile::load ") + path);
    ContainerFile file(path);
    if (!file.open(QIODevice::ReadOnly) || hasDuplicateMember(file)) {
        log(QStringLiteral("### file open error"));
        return -1;
    }
    if (!file.openElement(QStringLiteral("0.md5"))) {
        log(QStringLiteral("### file contents error"));
        return -1;
    }
    m_digest = file.readElement();
    file.closeElement();
    if (file.openElement(QStringLiteral("0.tnf"))) {
        const QString text = QString::fromUtf8(file.readElement());
        file.closeElement();
        const QStringList parts = text.split(QLatin1Char('|'));
        for (const QString &part : parts) {
            // Only the first equals sign divides: "a=b=c" stores "b=c" under "a". Parts without
            // one are dropped, and a repeated key keeps its last value.
            const int equals = part.indexOf(QLatin1Char('='));
            if (equals >= 0)
                m_values.insert(part.left(equals), part.mid(equals + 1));
        }
    }
    if (!file.openElement(QStringLiteral("0.eng"))) {
        log(QStringLiteral("### file contents error"));
        return -1;
    }
    const QByteArray cipher = file.readElement();
    file.closeElement();
    file.close();
    ModbusCrypt crypt;
    const int result = executeCommands(crypt.decryptToByteArray(cipher));
    qDebug() << "RuntimeFile::load freeSize" << memPoolFree();
    return result;
}

int RuntimeFile::loadParameter(const QString &path)
{
    log(QStringLiteral("RuntimeFile::loadParameter ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("### file open error"));
        return -1;
    }
    const QByteArray cipher = file.readAll();
    file.close();
    ModbusCrypt crypt;
    return executeCommands(crypt.decryptToByteArray(cipher));
}

// Runs records as it meets them and takes nothing back: when one fails, those before it have
// already reached the engine.
int RuntimeFile::executeCommands(const QByteArray &data)
{
    if (data.size() <= 3) {
        log(QStringLiteral("### file length error"));
        return -1;
    }
    int record = 1;
    int pos = 0;
    bool endSeen = false;
    while (data.size() - pos >= 4) {
        const int opcode = u16At(data, pos);
        const int end = recordEnd(data, pos);
        // The engine never gets a record that runs past the data.
        if (end < 0)
            break;
        bool run = true;
        if (opcode == 6100) {
            run = false;
        } else if (opcode == EndMarker) {
            // Also run: the end marker switches the value recorder on.
            endSeen = true;
        } else if (opcode == 6110 && end - pos >= 6) {
            // The first payload word names the instance. The record is held back when rntmInstance
            // finds that instance under type 899; instance 0 is not looked up.
            const int instance = u16At(data, pos + 4);
            run = instance == 0 || rntmInstance(instance, SkippedValueType) == nullptr;
        }
        if (run && rntmCommand(data.constData() + pos, end - pos) != 0) {
            log(QStringLiteral("### file command error ") + QString::number(record));
            return -1;
        }
        // Skipped records count as well, so the number in the error line is the place in the file,
        // starting at 1.
        ++record;
        pos = end;
    }
    // The walk goes on past an end marker; what counts is that one was met and that no byte is
    // left over.
    if (pos == data.size() && endSeen)
        return 0;
    log(QStringLiteral("### file length error"));
    return -1;
}
