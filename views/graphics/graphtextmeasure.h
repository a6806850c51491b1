#pragma once

class QFont;
class QString;

// How the block layout measures text: whole pixels of a font at screen
// resolution. The layout asks nothing else of the font, so a test can stand
// in with the widths it wants.
class GraphTextMeasure
{
public:
    virtual ~GraphTextMeasure() = default;

    virtual int width(const QFont &font, const QString &text) const;
    virtual int height(const QFont &font) const;
    virtual int lineSpacing(const QFont &font) const;

    // The measure of the real fonts, used unless a caller sets another.
    static const GraphTextMeasure *screen();
    // Changes whenever the screen's measure may answer differently (fonts
    // added or removed): what was worked out from its widths is stale then.
    static int screenGeneration();
};
