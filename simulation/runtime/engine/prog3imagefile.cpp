// Raw access to the image element of the generator file: the main image is
// read whole and written back in place, the container's directory untouched.

#include "prog3images.h"

#include <QFile>

using namespace prog3;

void prog3SetImageFile(const QString &path, qint64 offset, qint64 size)
{
    Store &s = store();
    s.imagePath = path;
    s.imageOffset = offset;
    s.imageSize = size;
    s.imageFileSet = !path.isEmpty();
}

bool prog3ReadImageFile()
{
    Store &s = store();
    if (!s.imageFileSet || s.imageOffset < 0 || s.imageSize != Prog3ImageSize)
        return false;
    QFile file(s.imagePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() - Prog3ImageSize < s.imageOffset
        || !file.seek(s.imageOffset))
        return false;
    // Into a copy first: a short read leaves the main image as it was.
    static Image buffer;
    if (file.read(reinterpret_cast<char *>(buffer), Prog3ImageSize) != Prog3ImageSize)
        return false;
    std::memcpy(s.main, buffer, Prog3ImageSize);
    return true;
}

bool prog3WriteImageFile(int position, int length)
{
    Store &s = store();
    if (position < 0 || length < 0 || position > Prog3ImageSize - 1 || length > Prog3ImageSize - position)
        return false;
    // Only an element that holds an image of this size is ours to write.
    if (!s.imageFileSet || s.imageOffset < 0 || s.imageSize != Prog3ImageSize)
        return false;
    QFile file(s.imagePath);
    // A file no longer long enough for the image is not the one it was read from.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || file.size() - Prog3ImageSize < s.imageOffset
        || !file.seek(s.imageOffset + position))
        return false;
    return file.write(reinterpret_cast<const char *>(s.main) + position, length) == length && file.flush();
}
