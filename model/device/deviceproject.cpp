/*
 * Builds a project's command streams and packs them, together with its digest, download
 * information and pictures, into one container file. addRecord() appends single records to a
 * stream, and empty() strings such records into a minimal project. write() takes the digest over
 * the plain bytes and enciphers the three streams only as they go into the container. The
 * container grows under a temporary name and takes the target's name once every element has been
 * written.
 */
#include "deviceproject.h"

#include "containerfile.h"
#include "devicelayout.h"
#include "modbuscrypt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

void DeviceProject::addRecord(QByteArray &stream, int opcode, const QList<int> &payload)
{
    auto addWord = [&stream](int word) {
        stream.append(char((word >> 8) & 0xFF));
        stream.append(char(word & 0xFF));
    };
    addWord(opcode);
    // The count is in words, not bytes, and is written even when it is zero: a payload of {0}
    // gives opcode, 1, 0, which is 6 bytes.
    addWord(payload.size());
    for (int word : payload)
        addWord(word);
}

DeviceProject DeviceProject::empty()
{
    using namespace DeviceLayout;
    DeviceProject project;
    addRecord(project.engineering, OpReset);
    addRecord(project.engineering, OpCreatePool, {0});
    addRecord(project.engineering, OpInstancesDone);
    for (int map = 0; map < 4; ++map)
        addRecord(project.engineering, OpCreateMap, {map, MapCapacity[map]});
    addRecord(project.engineering, OpEngineeringEnd);
    addRecord(project.hmi, OpHmiBegin);
    addRecord(project.hmi, OpHmiEnd);
    addRecord(project.program, OpProgramHeader, {0, 0, 0});
    addRecord(project.program, OpProgramEnd);
    return project;
}

QByteArray DeviceProject::digest() const
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(engineering);
    md5.addData(hmi);
    md5.addData(program);
    for (const QByteArray &picture : pictures)
        md5.addData(picture);
    return md5.result();
}

namespace {

bool addElement(ContainerFile &container, const QString &name, const QByteArray &bytes)
{
    if (!container.openElement(name))
        return false;
    // A short write counts as a failure, but the element is still closed before the result is
    // returned.
    const bool written = container.writeElement(bytes) == bytes.size();
    container.closeElement();
    return written;
}

} // namespace

bool DeviceProject::write(const QString &fileName, QString *error) const
{
    // The container writes in place; build it beside the target and move it
    // over only when whole, so a failure never leaves half a file.
    const QString part = fileName + QStringLiteral(".part");
    // Clears what an interrupted earlier run may have left under this name.
    QFile::remove(part);
    ModbusCrypt crypt;
    bool ok;
    {
        ContainerFile container(part);
        // The chain stops at the first element that fails, and ok then keeps the picture loop from
        // starting.
        ok = container.open(QIODevice::WriteOnly)
             && addElement(container, QStringLiteral("0.md5"), digest())
             && addElement(container, QStringLiteral("0.tnf"), toolInfo)
             && addElement(container, QStringLiteral("0.eng"), crypt.encryptToByteArray(engineering))
             && addElement(container, QStringLiteral("0.hmi"), crypt.encryptToByteArray(hmi))
             && addElement(container, QStringLiteral("0.prg"), crypt.encryptToByteArray(program));
        for (int i = 0; ok && i < pictures.size(); ++i)
            ok = addElement(container, QStringLiteral("%1.png").arg(i + 1), pictures.at(i));
        container.close();
    }
    if (ok) {
        // QFile::rename() does not overwrite an existing file, so the old target has to go first.
        QFile::remove(fileName);
        ok = QFile::rename(part, fileName);
    }
    if (!ok) {
        QFile::remove(part);
        if (error)
            *error = QCoreApplication::translate("ProjectModel", "Die Datei %1 kann nicht geschrieben werden.")
                         .arg(fileName);
    }
    return ok;
}
