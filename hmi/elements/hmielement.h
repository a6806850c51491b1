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

    // Reading items: an item that is missing reads as an invalid value, an
    // empty text, an invalid colour.
    QVariant itemValue(const QString &key) const;
    QString itemString(const QString &key) const;
    QColor itemColor(const QString &key) const;

    // Rebuilds `font` from the font description of `key` (Qt 5's form or Qt
    // 4's); a description that does not read leaves it as it was.
    bool readFont(QFont &font, const QString &key) const;

    // The text drawing shared with the controls: alignment 1 left, 2
    // centred, 3 right, each vertically centred, any other value vertically
    // centred only; a backslash followed by "n" is a line break.
    static int alignmentFlags(int alignment);
    static QString lineBreaks(QString text);

    // Sides of a canvas beyond the screen's (320 x 240) many times over come
    // from a damaged project, not from a design.
    static constexpr int MaximumSide = 4096;

    QoxPropertyItemList *m_properties = nullptr;
    QMap<QString, QString *> *m_pictures = nullptr;
    QImage m_canvas;
    QPixmap m_picture;
};
