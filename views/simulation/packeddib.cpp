/*
 * Writes an image out as a 40-byte header followed by 24-bit rows, and for a file puts 14 more
 * bytes in front. The multi-byte header fields go through two little-endian writers, so the result
 * does not depend on the host's byte order. An empty array means failure and passes from the
 * packed form to the file form.
 */
#include "packeddib.h"

#include <QImage>
#include <QtEndian>

#include <limits>

namespace {

void put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

void put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

} // namespace

int PackedDib::rowStride(int width)
{
    // Rounds the row's bits up to whole 32-bit words: width 5 gives 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes. The 64-bit product keeps a large width from overflowing.
    return int(((qint64(width) * 24 + 31) / 32) * 4);
}

QByteArray PackedDib::fromImage(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    const int width = image.width();
    const int height = image.height();
    const qint64 stride = rowStride(width);
    const qint64 imageSize = stride * height;
    // A block that a 32-bit size field (and a QByteArray) cannot hold
    // gives nothing, as a failed allocation does.
    if (imageSize + HeaderSize + FileHeaderSize > std::numeric_limits<int>::max())
        return QByteArray();

    // Zero-filled, so the padding after each row needs no writing.
    QByteArray bytes(int(HeaderSize + imageSize), '\0');
    put32(bytes, 0, HeaderSize);
    put32(bytes, 4, quint32(width));
    put32(bytes, 8, quint32(height)); // positive: bottom-up rows
    put16(bytes, 12, 1);
    put16(bytes, 14, 24);
    put32(bytes, 16, 0); // no compression
    put32(bytes, 20, quint32(imageSize));
    put32(bytes, 24, PixelsPerMetre);
    put32(bytes, 28, PixelsPerMetre);
    put32(bytes, 32, 0);
    put32(bytes, 36, 0);

    // No alpha: the display's picture as the screen shows it.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    char *pixels = bytes.data() + HeaderSize;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Image row 0 lands in the last stored row, as the positive height announces.
        char *out = pixels + (qint64(height - 1 - y) * stride);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = char(qBlue(line[x]));
            out[3 * x + 1] = char(qGreen(line[x]));
            out[3 * x + 2] = char(qRed(line[x]));
        }
    }
    return bytes;
}

QByteArray PackedDib::bmpFile(const QImage &image)
{
    const QByteArray dib = fromImage(image);
    if (dib.isEmpty())
        return QByteArray();
    QByteArray bytes(FileHeaderSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, quint32(FileHeaderSize + dib.size()));
    put32(bytes, 10, FileHeaderSize + HeaderSize);
    return bytes + dib;
}
