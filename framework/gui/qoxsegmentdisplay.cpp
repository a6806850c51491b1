/*
 * Draws a row of segment digits from one word of bits per digit. Text is encoded by setText
 * through a table for the digit kind, or the words come in directly through setRawData; draw then
 * fills polygon i of a digit with the on colour when bit i is set. The letter orders in bits7 and
 * bits14, the map in bits16From14 and the polygon lists of the buildDigits methods therefore have
 * to agree. Digit 0 is the rightmost. Geometry depends on widget size, digit count and digit kind,
 * and resizeElements recomputes it whenever one of them changes.
 */
#include "qoxsegmentdisplay.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

using Table = std::array<quint16, 256>;

// One character and the letters of the segments it lights; code is its index in a Table.
struct Glyph {
    uint code;
    const char *segments;
};

// Sets bit i for each segment named by letters[i].
quint16 bitsOf(const char *segments, const char *letters)
{
    // A letter's place in the string is its bit number. With the 7-segment order "dcbafeglu", "bc"
    // gives bits 2 and 1, so 0x06. Letters that the order lacks are skipped.
    quint16 bits = 0;
    for (const char *s = segments; *s; ++s)
        if (const char *at = std::strchr(letters, *s))
            bits |= quint16(1u << (at - letters));
    return bits;
}

// Segment letters of the 7/8/9-segment digit: a top, b upper right, c lower right,
// d bottom, e lower left, f upper left, g middle, l lower centre bar, u upper centre bar.
quint16 bits7(const char *segments)
{
    return bitsOf(segments, "dcbafeglu");
}

// Letters of the 14-segment digit: the outer a..f as above, g middle left half,
// G middle right half, h upper-left, j upper-right, k lower-left, n lower-right
// diagonal, i upper and l lower centre bar.
quint16 bits14(const char *segments)
{
    return bitsOf(segments, "dcbafeklnGjihg");
}

// The 16-segment digit splits top and bottom into halves; otherwise it has the
// segments of the 14-segment digit in another bit order.
quint16 bits16From14(quint16 p)
{
    // Entry i holds the 16-segment bits for bit i of the 14-segment word. Bits 0 (bottom) and 3
    // (top) become two halves each, which moves the later bits up. A "7", "abc", is 0x000E there
    // and becomes 0x0004 | 0x0008 | 0x0030 = 0x003C here.
    static const quint16 map[14] = {0x0003, 0x0004, 0x0008, 0x0030, 0x0040, 0x0080, 0x0100,
                                    0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
    quint16 bits = 0;
    for (int i = 0; i < 14; ++i)
        if (p & (1u << i))
            bits |= map[i];
    return bits;
}

// Characters not listed stay 0 and show as a blank digit, as W and X do on seven segments.
const Glyph glyphs7[] = {
    {23, "abcdefg"},
    {'!', "b"}, {'"', "bf"}, {'#', "adg"}, {'%', "beg"}, {'\'', "f"}, {'(', "adef"},
    {')', "abcd"}, {'+', "bcg"}, {',', "c"}, {'-', "g"}, {'/', "beg"},
    {'0', "abcdef"}, {'1', "bc"}, {'2', "abdeg"}, {'3', "abcdg"}, {'4', "bcfg"},
    {'5', "acdfg"}, {'6', "acdefg"}, {'7', "abc"}, {'8', "abcdefg"}, {'9', "abcdfg"},
    {'=', "dg"}, {'?', "abeg"}, {'@', "abcdeg"},
    {'A', "abcefg"}, {'B', "cdefg"}, {'C', "adef"}, {'D', "bcdeg"}, {'E', "adefg"},
    {'F', "aefg"}, {'G', "acdef"}, {'H', "bcefg"}, {'I', "ef"}, {'J', "bcde"}, {'K', "acefg"},
    {'L', "def"}, {'M', "aceg"}, {'N', "abcef"}, {'O', "abcdef"}, {'P', "abefg"},
    {'Q', "abcfg"}, {'R', "eg"}, {'S', "acdfg"}, {'T', "defg"}, {'U', "bcdef"}, {'V', "cde"},
    {'Y', "bcdfg"}, {'Z', "abdeg"},
    {'[', "adef"}, {'\\', "cfg"}, {']', "abcd"}, {'^', "abf"}, {'_', "d"}, {'`', "b"},
    {'a', "abcdeg"}, {'b', "cdefg"}, {'c', "deg"}, {'d', "bcdeg"}, {'e', "abdefg"},
    {'f', "aefg"}, {'g', "abcdfg"}, {'h', "cefg"}, {'i', "c"}, {'j', "bcd"}, {'k', "acefg"},
    {'l', "ef"}, {'m', "aceg"}, {'n', "ceg"}, {'o', "cdeg"}, {'p', "abefg"}, {'q', "abcfg"},
    {'r', "eg"}, {'s', "acdfg"}, {'t', "defg"}, {'u', "cde"}, {'v', "cde"}, {'y', "bcdfg"},
    {'z', "abdeg"}, {'{', "adefg"}, {'|', "ef"}, {'}', "abcdg"}, {'~', "a"},
};

// Where the centre bars let the 8- and 9-segment digits do better.
const Glyph glyphs8[] = {
    {'K', "efgl"}, {'M', "cegl"}, {'W', "bcdefl"}, {'X', "dgl"}, {'Y', "bfgl"},
    {'i', "l"}, {'k', "efgl"}, {'m', "cegl"}, {'w', "cdel"}, {'x', "dgl"},
    {255, "abcdefgl"},
};

// Laid over the 7-segment table and not over glyphs8, so entries both kinds need, such as W or i,
// are repeated here.
const Glyph glyphs9[] = {
    {'K', "efglu"}, {'M', "abcefu"}, {'W', "bcdefl"}, {'X', "adlu"}, {'Y', "bfgl"},
    {'i', "l"}, {'k', "efglu"}, {'m', "cegl"}, {'w', "cdel"}, {'x', "dgl"},
    {'!', "u"}, {'"', "bu"}, {'+', "glu"}, {'I', "lu"}, {'R', "abefgl"}, {'T', "alu"},
    {'V', "efl"}, {'j', "dl"}, {'v', "el"}, {'~', "au"},
    {127, "abcdefglu"}, {175, "a"}, {176, "abfg"}, {255, "abcdefglu"},
};

// This is also the source of the 16-segment table, so a change here shows on both kinds.
const Glyph glyphs14[] = {
    {23, "abcdefghijklnG"}, {24, "ail"}, {25, "dil"}, {26, "gGjn"}, {27, "gGhk"}, {28, "a"},
    {29, "gG"}, {30, "d"}, {31, "adgG"},
    {'!', "i"}, {'"', "bf"}, {'#', "bcdgGil"}, {'$', "acdfgGil"}, {'%', "cfjk"},
    {'&', "adeghjn"}, {'\'', "j"}, {'(', "jn"}, {')', "hk"}, {'*', "gGhijkln"},
    {'+', "gGil"}, {',', "k"}, {'-', "gG"}, {'.', "l"}, {'/', "jk"},
    {'0', "abcdef"}, {'1', "bc"}, {'2', "abdegG"}, {'3', "abcdG"}, {'4', "bcfgG"},
    {'5', "acdfgG"}, {'6', "acdefgG"}, {'7', "abc"}, {'8', "abcdefgG"}, {'9', "abcdfgG"},
    {':', "il"}, {';', "ik"}, {'<', "jn"}, {'=', "dgG"}, {'>', "hk"}, {'?', "abGl"},
    {'@', "abdefGi"},
    {'A', "abcefgG"}, {'B', "abcdGil"}, {'C', "adef"}, {'D', "abcdil"}, {'E', "adefg"},
    {'F', "aefg"}, {'G', "acdefG"}, {'H', "bcefgG"}, {'I', "il"}, {'J', "bcde"},
    {'K', "efgjn"}, {'L', "def"}, {'M', "bcefhj"}, {'N', "bcefhn"}, {'O', "abcdef"},
    {'P', "abefgG"}, {'Q', "abcdefn"}, {'R', "abefgGn"}, {'S', "acdfgG"}, {'T', "ail"},
    {'U', "bcdef"}, {'V', "efjk"}, {'W', "bcefkn"}, {'X', "hjkn"}, {'Y', "hjl"},
    {'Z', "adjk"},
    {'[', "adef"}, {'\\', "hn"}, {']', "abcd"}, {'^', "kn"}, {'_', "d"}, {'`', "h"},
    {'a', "degl"}, {'b', "defgn"}, {'c', "deg"}, {'d', "bcdGk"}, {'e', "degk"},
    {'f', "gGij"}, {'g', "bcdGh"}, {'h', "efgl"}, {'i', "l"}, {'j', "bcd"}, {'k', "iljn"},
    {'l', "ef"}, {'m', "cegGl"}, {'n', "egl"}, {'o', "cdegG"}, {'p', "aefgj"},
    {'q', "abcGh"}, {'r', "eg"}, {'s', "dGn"}, {'t', "defg"}, {'u', "cde"}, {'v', "ek"},
    {'w', "cekn"}, {'x', "hjkn"}, {'y', "bcdGi"}, {'z', "dgk"},
    {'{', "adgjk"}, {'|', "il"}, {'}', "adGhn"}, {'~', "gj"},
};

// The table of a digit kind: its base table with the kind's own glyphs set.
template <size_t N>
Table withGlyphs(Table table, const Glyph (&glyphs)[N], quint16 (*bits)(const char *))
{
    // The table is a copy, so table7() stays as it is while the 8- and 9-segment tables are
    // derived from it. The code is used as an index without a check and must be below 256.
    for (const Glyph &glyph : glyphs)
        table[glyph.code] = bits(glyph.segments);
    return table;
}

const Table &table7()
{
    // Built on first use and kept. The other tables call the one they derive from, so the order of
    // construction takes care of itself.
    static const Table table = withGlyphs(Table{}, glyphs7, bits7);
    return table;
}

const Table &table8()
{
    static const Table table = withGlyphs(table7(), glyphs8, bits7);
    return table;
}

const Table &table9()
{
    static const Table table = withGlyphs(table7(), glyphs9, bits7);
    return table;
}

const Table &table14()
{
    static const Table table = withGlyphs(Table{}, glyphs14, bits14);
    return table;
}

const Table &table16()
{
    static const Table table = [] {
        Table t{};
        const Table &base = table14();
        // Has no glyph list of its own: each 14-segment entry is converted bit by bit.
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = bits16From14(base[i]);
        return t;
    }();
    return table;
}

const Table &tableFor(int segmentCount)
{
    // Unlisted counts fall back to seven segments, as in the switch of resizeElements; a new kind
    // has to be added in both.
    switch (segmentCount) {
    case 8: return table8();
    case 9: return table9();
    case 14: return table14();
    case 16: return table16();
    default: return table7();
    }
}

// Halves round up, as the display's geometry is defined.
int roundHalfUp(double value)
{
    // 2.5 gives 3 and -2.5 gives -2, whereas std::round would move the second away from zero to
    // -3.
    return int(std::floor(value + 0.5));
}

// A segment's stroke less its outline pixel, and the odd width the bars are
// centred with.
int innerStroke(int t)
{
    return t <= 0 ? t : t - 1;
}

// An even stroke is made one narrower, so that a bar has equal halves on both sides of its centre
// line: 6 gives 5, which is 2 pixels to each side of the middle one.
int oddStroke(int t)
{
    return t <= 0 ? t : (t % 2 ? t : t - 1);
}

QPolygon polygon(std::initializer_list<QPoint> points)
{
    return QPolygon(QVector<QPoint>(points));
}

} // namespace

QoxSegmentDisplay::QoxSegmentDisplay(QWidget *parent)
    : QWidget(parent)
{
}

QoxSegmentDisplay::~QoxSegmentDisplay() = default;

// Set the count before the text: setText encodes with the table of the kind in force at that
// moment, and this method rebuilds the polygons but leaves the words alone.
void QoxSegmentDisplay::setSegmentCount(int count)
{
    m_segmentCount = count;
    resizeElements();
    update();
}

void QoxSegmentDisplay::setDigitCount(int count)
{
    // The lower bound keeps the divisions by the digit count in resizeElements valid; the upper
    // one keeps digit indexes within the 32 bits of the point mask.
    m_digitCount = qBound(1, count, 32);
    resizeElements();
    update();
}

// Encodes from the last character to the first, so the text is right-aligned and its end lands on
// digit 0. A point shares the digit of the character before it: in "12.5" the 5 goes to digit 0,
// the point and then the 2 to digit 1, and the 1 to digit 2.
void QoxSegmentDisplay::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Clears all digits, so a shorter text leaves nothing of the longer one before it.
    m_raw.fill(0);
    const Table &table = tableFor(m_segmentCount);
    int position = 0;
    bool afterPoint = false;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(';')) {
            // Two points in a row cannot share a digit. In "1..2" the second one from the right
            // moves on to digit 2, leaving digit 1 with a point alone.
            if (afterPoint)
                ++position;
            if (position < 32)
                m_raw[size_t(position)] |= 0x8000;
            afterPoint = true;
        } else if (c == QLatin1Char(':')) {
            // A colon is dropped and takes up no digit.
            afterPoint = false;
        } else {
            const uint code = c.unicode();
            // Combined with OR because the point bit may already be set. A character above 255 has
            // no glyph but still uses up its digit, which stays blank.
            if (position < 32 && code < 256)
                m_raw[size_t(position)] |= table[code];
            ++position;
            afterPoint = false;
        }
    }
    update();
}

void QoxSegmentDisplay::setRawData(QVector<unsigned long> &bits)
{
    // Entry 0 is the rightmost digit. Surplus entries are ignored, and digits without an entry
    // keep their former bits.
    const int count = qMin(bits.size(), m_digitCount);
    for (int i = 0; i < count; ++i)
        m_raw[size_t(i)] = quint32(bits.at(i));
    update();
}

QVector<unsigned long> QoxSegmentDisplay::rawData() const
{
    QVector<unsigned long> bits(m_digitCount);
    for (int i = 0; i < m_digitCount; ++i)
        bits[i] = m_raw[size_t(i)];
    return bits;
}

// Splits the width into digits, gaps and room for the last point. With 4 digits on 200 pixels, m =
// 200 / 5.249, rounded to 38, and extra is about 12.79, so digits start at 0, 51, 102 and 152. The
// stroke becomes 6, the point 7 wide at offset 41, and the last point ends at 152 + 41 + 7 = 200.
void QoxSegmentDisplay::resizeElements()
{
    const int w = width();
    const int h = height();
    const int n = m_digitCount;
    m_digitHeight = h;
    const int m = roundHalfUp(w / (n + 0.25 + (n - 1) * 0.333));
    m_digitWidth = m;
    const double extra = (w + 0.083 * m - n * m) / n;
    // Positions are counted from the left but stored from the right, so index 0 is the rightmost
    // digit. Multiplying the exact pitch each time keeps rounding errors from adding up.
    for (int i = 0; i < n; ++i)
        m_digitPositions[size_t(n - 1 - i)] = roundHalfUp((extra + m) * i);
    m_dotWidth = roundHalfUp(0.18 * m);
    m_dotHeight = roundHalfUp(0.18 * m);
    m_dotOffset = m + roundHalfUp(0.07 * m);
    m_strokeWidth = roundHalfUp(0.17 * m);

    // The polygons are relative to a digit's left edge, so one set serves all digits.
    m_polygons.clear();
    switch (m_segmentCount) {
    case 8: buildDigits8(); break;
    case 9: buildDigits9(); break;
    case 14: buildDigits14(); break;
    case 16: buildDigits16(); break;
    default: buildDigits7(); break;
    }
}

// The six outer bars and the middle one, with slanted ends that leave a narrow gap between
// neighbours. At half height h2 the left bars stop at h2 - 1 and h2 + 1, so the row between them
// stays free for the pointed end of the middle bar.
QoxSegmentDisplay::Outline QoxSegmentDisplay::outerSegments() const
{
    const int m = m_digitWidth;
    const int H = m_digitHeight;
    const int t = m_strokeWidth;
    const int T1 = innerStroke(t);
    const int T2 = oddStroke(t);
    const int h2 = H / 2;

    Outline o;
    o.bottom = polygon({{m - 2, H - 1}, {1, H - 1}, {T1 + 1, H - 2 - T1}, {m - 3 - T1, H - 2 - T1}});
    o.lowerRight = polygon({{m - 1, H - 2}, {m - 1, h2 + 1}, {m - 2 - T1, h2 + T2 / 2 + 1},
                            {m - 2 - T1, H - 3 - T1}});
    o.upperRight = polygon({{m - 1, 1}, {m - 1, h2 - 1}, {m - 2 - T1, h2 - T2 / 2 - 2},
                            {m - 2 - T1, T1 + 1}});
    o.top = polygon({{1, 0}, {m - 2, 0}, {m - 3 - T1, T1}, {T1 + 1, T1}});
    o.upperLeft = polygon({{0, 1}, {0, h2 - 1}, {T1, h2 - T2 / 2 - 2}, {T1, T1 + 1}});
    o.lowerLeft = polygon({{0, H - 2}, {0, h2 + 1}, {T1, h2 + T2 / 2 + 1}, {T1, H - 3 - T1}});
    // Without a stroke there is no thickness to centre, so the middle bar becomes a flat shape
    // just above h2.
    if (T2 == 0) {
        o.middle = polygon({{1, h2}, {T1 + 1, h2 - 1}, {m - 3 - T1, h2 - 1}, {m - 2, h2},
                            {m - 3 - T1, h2}, {T1 + 1, h2}});
    } else {
        const int upper = h2 - T2 / 2 - 1;
        // With a stroke of 1 the half width is 0 and the lower edge would fall on h2 itself; one
        // more row keeps the bar even above and below.
        const int lower = T2 == 1 ? h2 + T2 / 2 + 1 : h2 + T2 / 2;
        o.middle = polygon({{2, h2}, {T1 + 2, upper}, {m - 4 - T1, upper}, {m - 3, h2},
                            {m - 4 - T1, lower}, {T1 + 2, lower}});
    }
    return o;
}

void QoxSegmentDisplay::buildDigits7()
{
    const Outline o = outerSegments();
    // The order is that of the letters d, c, b, a, f, e, g in bits7, bits 0 to 6.
    m_polygons = {o.bottom, o.lowerRight, o.upperRight, o.top, o.upperLeft, o.lowerLeft, o.middle};
}

void QoxSegmentDisplay::addCentreBars8(bool upper)
{
    const int H = m_digitHeight;
    const int t = m_strokeWidth;
    const int T = innerStroke(t);
    const int T2 = oddStroke(t);
    const int a = T2 / 2;
    const int h2 = H / 2;
    const int w2 = m_digitWidth / 2;
    // Appended as bit 7, letter l; the upper bar follows as bit 8, letter u. Both keep a small
    // distance from the middle bar and from the bottom and top bars.
    m_polygons.append(polygon({{w2 + a, h2 + a + 2}, {w2 + a, H - 4 - T}, {w2 - a, H - 4 - T},
                               {w2 - a, h2 + a + 2}}));
    if (upper)
        m_polygons.append(polygon({{w2 + a, h2 - a - 2}, {w2 + a, T + 2}, {w2 - a, T + 2},
                                   {w2 - a, h2 - a - 2}}));
}

void QoxSegmentDisplay::buildDigits8()
{
    // Has to run first: it replaces the whole list, and the bar must then land at index 7.
    buildDigits7();
    addCentreBars8(false);
}

void QoxSegmentDisplay::buildDigits9()
{
    buildDigits7();
    addCentreBars8(true);
}

// Computes the eight inner segments that meet at the centre and hands them back instead of adding
// them to m_polygons, because the 14- and 16-segment digits put different outer segments before
// them. The output parameters are in bit order, lower left diagonal first.
void QoxSegmentDisplay::addStarSegments(bool sixteen, QPolygon *lowerLeftDiag, QPolygon *lowerBar,
                                        QPolygon *lowerRightDiag, QPolygon *middleRight,
                                        QPolygon *upperRightDiag, QPolygon *upperBar,
                                        QPolygon *upperLeftDiag, QPolygon *middleLeft) const
{
    const int m = m_digitWidth;
    const int H = m_digitHeight;
    const int t = m_strokeWidth;
    const int T = innerStroke(t);
    const int T2 = oddStroke(t);
    const int a = T2 / 2;
    const int h2 = H / 2;
    const int w2 = m / 2;

    QVector<QPoint> lower = {{w2, h2 + 1}, {w2 + a, h2 + 1 + a}, {w2 + a, H - 4 - T}};
    // On the 16-segment digit the bars end in a tip that reaches into the gap between the two
    // halves of the bottom and top.
    if (sixteen)
        lower.append({w2, H - 3});
    lower += {{w2 - a, H - 4 - T}, {w2 - a, h2 + 1 + a}};
    *lowerBar = QPolygon(lower);

    QVector<QPoint> upper = {{w2, h2 - 1}, {w2 + a, h2 - 1 - a}, {w2 + a, T + 2}};
    if (sixteen)
        upper.append({w2, 2});
    upper += {{w2 - a, T + 2}, {w2 - a, h2 - 1 - a}};
    *upperBar = QPolygon(upper);

    *middleLeft = polygon({{2, h2}, {T + 2, h2 + a}, {w2 - a - 1, h2 + a}, {w2 - 1, h2},
                           {w2 - a - 1, h2 - a - 1}, {T + 2, h2 - a - 1}});
    *middleRight = polygon({{m - 3, h2}, {m - 4 - T, h2 + a}, {w2 + a + 1, h2 + a}, {w2 + 1, h2},
                            {w2 + a + 1, h2 - a - 1}, {m - 4 - T, h2 - a - 1}});

    // The diagonal bars keep the stroke width across their slope.
    const double run = w2 - a - T;
    // s is the slope of the diagonal. A digit so narrow that run is 0 would divide by zero, so it
    // gets slope 0 instead.
    const double s = run != 0 ? (h2 - a - T - 1) / run : 0.0;
    // dx and dy are the two parts of the stroke, chosen so that dx² + dy² is about t². With m =
    // 38, H = 80 and t = 6, run is 12 and s is 32 / 12 = 2.67, which gives dx = 2 and dy = 5.
    const int dx = roundHalfUp(std::sqrt(double(t) * t / (1 + s * s)));
    const int dy = roundHalfUp(dx * s);

    *lowerLeftDiag = polygon({{T + 2, H - 5 - T}, {T + 2, H - 5 - T - dy},
                              {w2 - a - 3 - dx, h2 + a + 2}, {w2 - a - 3, h2 + a + 2},
                              {w2 - a - 3, h2 + a + 2 + dy}, {T + 2 + dx, H - 5 - T}});
    *lowerRightDiag = polygon({{m - 5 - T, H - 5 - T}, {m - 5 - T, H - 5 - T - dy},
                               {w2 + a + 2 + dx, h2 + a + 2}, {w2 + a + 2, h2 + a + 2},
                               {w2 + a + 2, h2 + a + 2 + dy}, {m - 5 - T - dx, H - 5 - T}});
    *upperRightDiag = polygon({{w2 + a + 2, h2 - a - 4}, {w2 + a + 2, h2 - a - 4 - dy},
                               {m - 5 - T - dx, T + 2}, {m - 5 - T, T + 2},
                               {m - 5 - T, T + 2 + dy}, {w2 + a + 2 + dx, h2 - a - 4}});
    *upperLeftDiag = polygon({{w2 - a - 3, h2 - a - 4}, {w2 - a - 3, h2 - a - 4 - dy},
                              {T + 2 + dx, T + 2}, {T + 2, T + 2}, {T + 2, T + 2 + dy},
                              {w2 - a - 3 - dx, h2 - a - 4}});
}

void QoxSegmentDisplay::buildDigits14()
{
    const Outline o = outerSegments();
    QPolygon lld, lb, lrd, mr, urd, ub, uld, ml;
    addStarSegments(false, &lld, &lb, &lrd, &mr, &urd, &ub, &uld, &ml);
    // Matches the letters "dcbafeklnGjihg" of bits14: the outer bars are bits 0 to 5, the inner
    // ones bits 6 to 13.
    m_polygons = {o.bottom, o.lowerRight, o.upperRight, o.top, o.upperLeft, o.lowerLeft,
                  lld, lb, lrd, mr, urd, ub, uld, ml};
}

void QoxSegmentDisplay::buildDigits16()
{
    const Outline o = outerSegments();
    QPolygon lld, lb, lrd, mr, urd, ub, uld, ml;
    addStarSegments(true, &lld, &lb, &lrd, &mr, &urd, &ub, &uld, &ml);

    const int m = m_digitWidth;
    const int H = m_digitHeight;
    const int t = m_strokeWidth;
    const int T = innerStroke(t);
    const int T2 = oddStroke(t);
    const int a = T2 / 2;
    const int w2 = m / 2;
    // The halves stop one pixel to each side of the centre w2, and their inner edges stand further
    // apart to leave room for the centre bar's tip.
    const QPolygon bottomLeft = polygon({{1, H - 1}, {w2 - 1, H - 1}, {w2 - a - 2, H - 3 - T},
                                         {T + 1, H - 3 - T}});
    const QPolygon bottomRight = polygon({{w2 + 1, H - 1}, {m - 2, H - 1},
                                          {m - 4 - T, H - 3 - T}, {w2 + a + 1, H - 3 - T}});
    const QPolygon topRight = polygon({{w2 + 1, 0}, {m - 2, 0}, {m - 4 - T, T}, {w2 + a + 1, T}});
    const QPolygon topLeft = polygon({{1, 0}, {w2 - 1, 0}, {w2 - a - 2, T}, {T + 1, T}});

    // Matches the map in bits16From14: the bottom halves are bits 0 and 1, the top halves bits 4
    // and 5 with the right one first, and the inner segments start at bit 8.
    m_polygons = {bottomLeft, bottomRight, o.lowerRight, o.upperRight, topRight, topLeft,
                  o.upperLeft, o.lowerLeft, lld, lb, lrd, mr, urd, ub, uld, ml};
}

void QoxSegmentDisplay::draw(QPainter &painter)
{
    if (rect().isEmpty())
        return;
    painter.fillRect(rect(), m_backgroundColor);
    // The polygons are already reduced for their gaps, so an outline would widen them and close
    // those gaps.
    painter.setPen(Qt::NoPen);
    const QBrush on(m_segmentOnColor);
    const QBrush off(m_segmentOffColor);
    for (int d = 0; d < m_digitCount; ++d) {
        const quint32 bits = m_raw[size_t(d)];
        const int x = m_digitPositions[size_t(d)];
        painter.save();
        painter.translate(x, 0);
        for (int i = 0; i < m_polygons.size(); ++i) {
            // Unlit segments are painted too, in the off colour.
            painter.setBrush(bits & (1u << i) ? on : off);
            painter.drawPolygon(m_polygons.at(i));
        }
        // Undoes the shift to the digit, since the point below is placed in widget coordinates
        // with x added.
        painter.restore();
        // Bit d of the mask decides whether digit d has a point at all; bit 0x8000 of its word,
        // which setText sets for "." or ";", only chooses the colour.
        if (m_dotMask & (1u << d))
            painter.fillRect(QRect(x + m_dotOffset, height() - m_dotHeight, m_dotWidth, m_dotHeight),
                             bits & 0x8000 ? m_segmentOnColor : m_segmentOffColor);
    }
}

void QoxSegmentDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter);
}

void QoxSegmentDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The polygons are in pixels of the widget's size, so they have to be rebuilt before the
    // repaint.
    resizeElements();
    update();
}
