#pragma once

#include <QByteArray>

class QImage;

// The simulated display as other programs take a picture from the
// clipboard: a packed device-independent bitmap (40-byte header, 24 bits,
// rows bottom-up and padded to 4 bytes, no colour table) and the same
// behind a 14-byte bitmap file header.
class PackedDib
{
public:
    static constexpr int HeaderSize = 40;
    static constexpr int FileHeaderSize = 14;
    static constexpr int PixelsPerMetre = 2953;

    // Empty for a null image or one too large to pack.
    static QByteArray fromImage(const QImage &image);
    static QByteArray bmpFile(const QImage &image);
    static int rowStride(int width);
};
