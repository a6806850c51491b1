#include "hmifont.h"

#include <limits>

namespace HmiLib2 {

HmiFont::HmiFont() = default;

HmiFont::HmiFont(const QString &family, int size, int weight, bool italic)
    : QFont(family, -1, weight, italic)
{
    const int pixels = toPixelSize(size);
    // Qt refuses a pixel size of 0 with a warning; the font keeps its own.
    if (pixels > 0)
        setPixelSize(pixels);
}

int HmiFont::toPixelSize(int size)
{
    // Sizes come from user screens and HMI.conf: the extremes must not
    // overflow, they are held at the largest pixel size.
    if (size < 0)
        return size == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -size;
    const double pixels = size * 165.0 / 128.0;
    return pixels >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(pixels);
}

int HmiFont::toPixelSize(const QFont &font)
{
    return toPixelSize(font.pointSize());
}

} // namespace HmiLib2
