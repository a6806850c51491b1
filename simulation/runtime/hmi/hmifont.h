#pragma once

#include <QFont>
#include <QString>

namespace HmiLib2 {

// The font of every display widget. Sizes are points of the device; the
// pixel size follows by a fixed factor, so texts have the same height on
// the 320 x 240 display whatever the PC's resolution.
class HmiFont : public QFont
{
public:
    HmiFont();
    HmiFont(const QString &family, int size, int weight = -1, bool italic = false);

    static int toPixelSize(int size);
    static int toPixelSize(const QFont &font);
};

} // namespace HmiLib2
