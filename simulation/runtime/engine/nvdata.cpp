/*
 * Keeps one process-wide image and hands out records from it front to back. Loading takes the
 * image from the file or formats it; allocating moves the used mark, writing stamps a record's CRC
 * and marks the image as changed, and saving seals the header and replaces the file. The path has
 * to be set before loading, since without one neither load nor save touches a file.
 */
#include "nvdata.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

struct NvState {
    QByteArray path;
    unsigned char image[NvImageSize] = {};
    int used = 8;
    int free = NvImageSize - 8;
    bool dirty = false;
};

NvState &nv()
{
    static NvState state;
    return state;
}

std::uint32_t getU32(const unsigned char *p)
{
    // Put together by shifts, so the stored order is little-endian whatever the host's byte order.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void putU32(unsigned char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void clearImage()
{
    NvState &s = nv();
    std::memset(s.image, 0, sizeof s.image);
    s.used = 8;
    s.free = NvImageSize - 8;
}

// The whole file, or false. Only a regular file of exactly the image's size
// that belongs to us is taken; a link is not followed, and a pipe or device
// never blocks the runtime thread.
bool readFile(const QByteArray &path, unsigned char *into)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
              && info.st_size == NvImageSize;
    int done = 0;
    while (ok && done < NvImageSize) {
        const ssize_t got = ::read(fd, into + done, std::size_t(NvImageSize - done));
        // A result of 0 means the file became shorter after fstat; the partly filled buffer is
        // then refused as a whole.
        if (got <= 0)
            ok = false;
        else
            done += int(got);
    }
    ::close(fd);
    return ok;
}

bool inUsedPart(int length, int offset)
{
    // Records start with their 4-byte CRC; a negative offset is never a record.
    return length >= 4 && offset >= 0 && std::int64_t(offset) + length <= nv().used;
}

} // namespace

std::uint32_t nvCrc32(const void *data, int length)
{
    if (length <= 0)
        return 0;
    return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef *>(data), uInt(length)));
}

void nvSetPath(const char *path)
{
    nv().path = path ? QByteArray(path) : QByteArray();
}

void nvLoad()
{
    NvState &s = nv();
    clearImage();
    // The image is the file's again: an earlier change is not saved over it.
    s.dirty = false;
    if (s.path.isEmpty())
        return;
    if (!readFile(s.path, s.image)) {
        nvFormat();
        return;
    }
    const std::uint32_t stored = getU32(s.image + 4);
    // A stored size of 108 checks 104 bytes, 4 to 107, the span nvSave sealed. A size outside 8 to
    // 32768 cannot bound the check, so all 32764 bytes after the CRC are taken.
    const int length = stored >= 8 && stored <= std::uint32_t(NvImageSize) ? int(stored) - 4 : NvImageSize - 4;
    if (nvCrc32(s.image + 4, length) != getU32(s.image))
        nvFormat();
}

void nvFormat()
{
    clearImage();
    nv().dirty = true;
    nvSave();
}

int nvSave()
{
    NvState &s = nv();
    if (!s.dirty)
        return 0;
    // The size goes in first because the header CRC covers it.
    putU32(s.image + 4, std::uint32_t(s.used));
    putU32(s.image, nvCrc32(s.image + 4, s.used - 4));
    if (!s.path.isEmpty()) {
        // The link itself is replaced, never the file it points to.
        struct stat info;
        if (::lstat(s.path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            ::unlink(s.path.constData());
        // A save cut short leaves the previous file whole.
        QSaveFile file(QFile::decodeName(s.path));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(s.image), NvImageSize) != NvImageSize || !file.commit())
            return -1;
    }
    s.dirty = false;
    return 0;
}

int nvAlloc(int length, int *offset)
{
    NvState &s = nv();
    // An empty image has 32760 bytes free: 32759 are granted, 32760 are refused. After a load the
    // used mark is back at 8, so records become reachable again only as they are allocated anew.
    if (length < 0 || length >= s.free) {
        if (offset)
            *offset = -1;
        return 1;
    }
    if (offset)
        *offset = s.used;
    s.used += length;
    s.free -= length;
    return 0;
}

int nvWrite(int length, int offset, void *record)
{
    if (!record || !inUsedPart(length, offset))
        return 2;
    NvState &s = nv();
    auto *bytes = static_cast<unsigned char *>(record);
    const std::uint32_t crc = nvCrc32(bytes + 4, length - 4);
    // The caller's record is changed too: its first four bytes receive the CRC.
    putU32(bytes, crc);
    // The CRC stands for the content: when it equals the stored one, nothing is copied and no save
    // becomes due.
    if (crc != getU32(s.image + offset)) {
        std::memcpy(s.image + offset, bytes, std::size_t(length));
        s.dirty = true;
    }
    return 0;
}

int nvRead(int length, int offset, void *destination)
{
    if (!destination || !inUsedPart(length, offset))
        return 2;
    NvState &s = nv();
    // Checked before the copy, so a mismatch leaves the destination untouched.
    if (nvCrc32(s.image + offset + 4, length - 4) != getU32(s.image + offset))
        return 3;
    std::memcpy(destination, s.image + offset, std::size_t(length));
    return 0;
}

const unsigned char *nvImage() { return nv().image; }
int nvUsedSize() { return nv().used; }
int nvFreeSize() { return nv().free; }
bool nvDirty() { return nv().dirty; }
