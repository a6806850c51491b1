#include "prog3files.h"

#include "containerfile.h"
#include "filestorage.h"
#include "modbuscrypt.h"
#include "prog3dataoperations.h"
#include "prog3text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions OwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadUser | QFileDevice::WriteUser;

std::atomic<int> s_programCount{0};
std::atomic<int> s_thirdValue{0};

} // namespace

bool prog3PlainOwnFile(const QString &path, const char *what)
{
    const QFileInfo info(path);
    QString why;
    if (info.isSymLink())
        why = QStringLiteral("is a link");
    else if (!info.isFile())
        why = QStringLiteral("is no plain file");
    else if (info.ownerId() != uint(geteuid()))
        why = QStringLiteral("belongs to user %1").arg(info.ownerId());
    if (why.isEmpty())
        return true;
    qDebug().noquote() << QStringLiteral("### %1 %2 %3: not taken").arg(QLatin1String(what), path, why);
    return false;
}

int prog3ExtractProgramFile()
{
    FileStorage *storage = FileStorage::instance();
    const QString target = storage->programFile();
    if (QFile::exists(target))
        return 0;
    // A dangling link in its place would lead the new file elsewhere.
    if (QFileInfo(target).isSymLink())
        QFile::remove(target);
    ContainerFile container(storage->engineeringFile());
    if (!container.open(QIODevice::ReadOnly))
        return -1;
    if (!container.openElement(QStringLiteral("0.prg")))
        return -1;
    const QByteArray cipher = container.readElement();
    container.closeElement();
    container.close();
    ModbusCrypt crypt;
    const QByteArray plain = crypt.decryptToByteArray(cipher);
    // A cipher text that does not decipher leaves no program file, so the
    // next load tries again instead of reading an empty one.
    if (plain.isEmpty() && !cipher.isEmpty()) {
        qDebug().noquote() << QStringLiteral("### 0.prg of %1 does not decipher").arg(storage->engineeringFile());
        return -1;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(plain) != plain.size() || !out.commit())
        return -1;
    return 0;
}

void prog3RemoveProgramFile()
{
    const QString path = FileStorage::instance()->programFile();
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    // A link goes itself; the permissions of what it points at stay.
    if (!info.isSymLink())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    file.remove();
}

bool prog3InstallGeneratorFile()
{
    FileStorage *storage = FileStorage::instance();
    const QString temp = storage->programContainerTempFile();
    const QString target = storage->programContainerFile();
    if (!prog3PlainOwnFile(temp, "transferred generator file"))
        return false;
    {
        ContainerFile container(temp);
        if (!container.open(QIODevice::ReadOnly))
            return false;
        const bool marked = container.openElement(QStringLiteral("0.tst"));
        container.close();
        if (!marked)
            return false;
    }
    // A device change still waiting for the write-back belongs to the old
    // file: written later, it would land in the new file at the old image's
    // place.
    prog3FlushWriteBack();
    // Read and write for the owner only: the file holds the device's programs.
    const QFileInfo old(target);
    if (!old.isSymLink())
        QFile::setPermissions(target, OwnerReadWrite);
    if (old.exists() || old.isSymLink()) {
        if (!QFile::remove(target))
            return false;
    }
    // Nothing is written into the new file before its own image is loaded.
    prog3SetImageFile(QString(), 0, 0);
    if (!QFile::rename(temp, target))
        return false;
    QFile::setPermissions(target, OwnerReadWrite);
    return true;
}

bool prog3FindImageElement(const QString &path, qint64 *offset, qint64 *size)
{
    ContainerFile container(path);
    if (!container.open(QIODevice::ReadOnly))
        return false;
    if (!container.openElement(QStringLiteral("0.prh")))
        return false;
    *offset = container.elementOffset();
    *size = container.elementSize();
    container.closeElement();
    container.close();
    return true;
}

void prog3LoadGeneratorFile()
{
    const QString path = FileStorage::instance()->programContainerFile();
    if (!QFileInfo::exists(path) || !prog3PlainOwnFile(path, "generator file"))
        return;
    qint64 offset = 0;
    qint64 size = 0;
    if (!prog3FindImageElement(path, &offset, &size))
        return;
    prog3SetImageFile(QString::fromLocal8Bit(path.toLocal8Bit()), offset, size);
    if (prog3ReadImageFile())
        Prog3DataOperations::applyAll();
}

bool prog3ReadText(int a, int program, int index, char text[64])
{
    std::memset(text, 0, 64);
    const Prog3Text *texts = Prog3Text::instance();
    QByteArray found;
    if (!texts || !texts->text(a, program, index, found))
        return false;
    std::memcpy(text, found.constData(), size_t(qMin(found.size(), 63)));
    text[63] = 0;
    return true;
}

void prog3StoreProgramWords(int programCount, int thirdValue)
{
    s_programCount = programCount;
    s_thirdValue = thirdValue;
}

void prog3ProgramWords(std::uint16_t words[2])
{
    words[0] = std::uint16_t(s_programCount.load());
    words[1] = std::uint16_t(s_thirdValue.load());
}

int prog3ProgramText(int a, int b, int c, char text[64])
{
    return prog3ReadText(a, b, c, text) ? 0 : -1;
}
