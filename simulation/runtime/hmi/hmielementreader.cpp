/*
 * Walks the columns of one screen element, chosen by reset, and joins its words into longer
 * values; reading moves the column on, so the calls must follow the order of the element's fields.
 */
#include "hmielementreader.h"

#include "hmirecords.h"

#include <climits>
#include <cstring>

namespace HmiLib2 {

struct HmiElementReader::Private
{
    int screen = 0;
    int element = 0;
    int column = 0;
};

HmiElementReader::HmiElementReader()
    : d(new Private)
{
}

HmiElementReader::~HmiElementReader()
{
    delete d;
}

void HmiElementReader::reset(int screen, int element)
{
    d->screen = screen;
    d->element = element;
    d->column = 0;
}

int HmiElementReader::nextWord()
{
    const int value = hmiScreenValue(d->screen, d->element, d->column);
    // A reader driven past INT_MAX columns stays past the element.
    if (d->column < INT_MAX)
        ++d->column;
    return value;
}

int HmiElementReader::nextLong()
{
    // The mask stops a negative word from filling the upper half; words 1 and 2 give 65538.
    const quint32 high = quint32(nextWord()) & 0xFFFFu;
    const quint32 low = quint32(nextWord()) & 0xFFFFu;
    return int(high << 16 | low);
}

float HmiElementReader::nextFloat()
{
    // Here the low word comes first: 0x0000 and then 0x3F80 give 1.0.
    const quint32 low = quint32(nextWord()) & 0xFFFFu;
    const quint32 high = quint32(nextWord()) & 0xFFFFu;
    const quint32 bits = high << 16 | low;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QColor HmiElementReader::nextColor()
{
    const int alphaRed = nextWord() & 0xFFFF;
    const int greenBlue = nextWord() & 0xFFFF;
    // Words 0xFF10 and 0x2030 give red 0x10, green 0x20, blue 0x30 and alpha 0xFF.
    return QColor(alphaRed & 0xFF, greenBlue >> 8, greenBlue & 0xFF, alphaRed >> 8);
}

int HmiElementReader::column() const
{
    return d->column;
}

} // namespace HmiLib2
