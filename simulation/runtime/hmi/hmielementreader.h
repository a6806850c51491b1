#pragma once

#include <QColor>

namespace HmiLib2 {

// Reads the 16-bit value columns of one element of the HMI file one after
// the other; a column past the element reads 0.
class HmiElementReader
{
public:
    HmiElementReader();
    ~HmiElementReader();
    HmiElementReader(const HmiElementReader &) = delete;
    HmiElementReader &operator=(const HmiElementReader &) = delete;

    void reset(int screen, int element);
    int nextWord();
    // High word first.
    int nextLong();
    // Low word first.
    float nextFloat();
    // (alpha << 8 | red), (green << 8 | blue).
    QColor nextColor();

    // The column the next read starts at.
    int column() const;

private:
    struct Private;
    Private *d;
};

} // namespace HmiLib2
