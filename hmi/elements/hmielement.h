#pragma once
// The base of every element: it works on the property list and picture map
// its host attaches and keeps nothing of its own but the canvas it paints
// into and a picture for the elements that show one.

#include "ihmielement.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QVariant>

class QFont;

class HmiElement : public IHmiElement
{
public:
    HmiElement();

    void release() override;
    void attach(QoxPropertyItemList *properties, QMap<QString, QString *> *pictures) override;
    void buildProperties() override;
    void update() override;
    void compile(QStringList &lines) override;

    // 1 for every element.
    virtual int status();
    // 701 and "Rechteck" for every element; a null pointer is not written.
    virtual int info(int *type, wchar_t *name);

protected:
    // Declared after status and info: the slot order of the table is fixed.
    virtual ~HmiElement();

    // The canvas for a draw: "width" x "height" of transparent ARGB32 at
    // 3600 dots per metre (Qt's 91 dpi). False, and a null canvas, when a
    // side is not in 1 to MaximumSide: there is nothing to paint then.
    bool prepareCanvas();

    // The default font of an element's "font" item and of its working font:
    // "DejaVu Sans" at the font class's default size and weight.
    static QFont defaultFont();

    // Reading items: an item that is missing reads as an invalid value, an
    // empty text, an invalid colour.
    QVariant itemValue(const QString &key) const;
    QString itemString(const QString &key) const;
    QColor itemColor(const QString &key) const;

    // Rebuilds `font` from the font description of `key` (Qt 5's form or Qt
    // 4's); a description that does not read leaves it as it was.
    bool readFont(QFont &font, const QString &key) const;

    // The colours of look n: "textColor<n>", "backColor<n>" and
    // "frameColor<n>"; a transparent frame is drawn in the background's
    // colour.
    struct Look
    {
        QColor text;
        QColor back;
        QColor frame;
    };
    Look itemLook(int n) const;
    // The same with the keys' common suffix given: "" for an element whose
    // colour keys carry no number.
    Look itemLook(const QString &suffix) const;

    // Paints a preview's box into the prepared canvas: the canvas less one
    // pixel right and bottom (whatever the frame), outlined in the frame
    // colour and filled with the background; `picture`, unless null,
    // stretched over the box; the text on top with the alignment `flags`,
    // `margin` pixels in from the box's left and right.
    void paintBox(const Look &look, const QPixmap &picture, const QFont &font, int flags, const QString &text,
                  int margin = 0);

    // The preview of a button or switch: the loaded picture, which is the
    // whole preview at its own size, or the box of look 1 with the text of
    // `textKey` centred. `font` is rebuilt from the "font" item.
    QImage *drawFirstLook(QFont &font, const QString &textKey);

    // The preview of a text or display: the box of look 1, `picture`
    // stretched over it unless null, the raw text of "text1" with the
    // element's alignment, `margin` pixels in from the box's sides. `font`
    // is rebuilt from the "font" item's description.
    QImage *drawTextBox(QFont &font, const QPixmap &picture, int margin = 0);
    // The same box with the look and text given.
    QImage *drawAlignedBox(QFont &font, const Look &look, const QString &text, const QPixmap &picture = QPixmap(),
                           int margin = 0);

    // The preview of a legacy rectangle: the loaded picture at its own size,
    // else the canvas filled with `background`; on it the text of `textKey`
    // centred in "Courier New" at the "textSize" item's points, in the
    // colour of `textColorKey`.
    QImage *drawLabelled(const QString &textColorKey, const QString &textKey, const QColor &background);

    // The font a display's update sets before the "font" item's description
    // goes over it: "Courier New" at the point size of the "textSize" item,
    // the font's default size when that is 0 or less (as for the missing
    // item).
    QFont displayFont() const;

    // What loadPicture found.
    enum class PictureLoad {
        // No map attached, or an entry without text: the picture stays.
        Unchanged,
        // The map has no entry of the key: the picture is empty.
        Emptied,
        Loaded,
        // The entry holds no image that reads (or one above the size
        // limit), which is named on the warning output: the picture stays,
        // the element decides.
        Unreadable
    };
    // Loads the picture chosen in the picture item `key` (its aux value is
    // the key in the picture map): the entry's Base64 text is decoded and
    // read in the format found in the data.
    PictureLoad loadPicture(const QString &key);
    // loadPicture for the elements that show no picture rather than a stale
    // one: an entry that does not read empties the picture.
    void loadPictureOrNone(const QString &key);

    // Sides of a canvas beyond the screen's (320 x 240) many times over come
    // from a damaged project, not from a design.
    static constexpr int MaximumSide = 4096;

    QoxPropertyItemList *m_properties = nullptr;
    QMap<QString, QString *> *m_pictures = nullptr;
    QImage m_canvas;
    QPixmap m_picture;
};
