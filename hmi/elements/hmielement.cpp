/*
 * Gives the elements their shared reading of items, loading of pictures and painting of previews.
 * A draw sizes the canvas from the items, reads font and colours, paints, and returns a pointer to
 * the canvas member, which the element keeps owning and the next draw overwrites. Pictures take a
 * separate path: loadPicture fills the picture member beforehand, and the draw helpers use what
 * they find there. The empty virtual methods let an element override only what it needs.
 */
#include "hmielement.h"

#include "hmireadimage.h"
#include "hmitextrule.h"
#include "qoxpropertyitemlist.h"

#include <QDebug>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

const wchar_t InfoName[] = L"Rechteck";
const int InfoType = 701;

// 3600 dots per metre, Qt's 91 dpi: the resolution fonts are sized for.
void setCanvasResolution(QImage &image)
{
    // 3600 x 0.0254 is 91.44 dots per inch, so a 10-point font comes out about 12.7 pixels high.
    image.setDotsPerMeterX(3600);
    image.setDotsPerMeterY(3600);
}

} // namespace

HmiElement::HmiElement() = default;

HmiElement::~HmiElement() = default;

void HmiElement::release()
{
    // Valid only for an element made with new, and nothing may touch it afterwards. The attached
    // list and map are not deleted with it.
    delete this;
}

void HmiElement::attach(QoxPropertyItemList *properties, QMap<QString, QString *> *pictures)
{
    // Both pointers are borrowed and must stay valid as long as the element uses them. The reading
    // helpers cope with null for either.
    m_properties = properties;
    m_pictures = pictures;
}

void HmiElement::buildProperties()
{
}

void HmiElement::update()
{
}

void HmiElement::compile(QStringList &)
{
}

int HmiElement::status()
{
    return 1;
}

int HmiElement::info(int *type, wchar_t *name)
{
    if (type)
        *type = InfoType;
    // Copies nine characters, the eight letters and the closing zero, so the caller's buffer needs
    // room for them.
    if (name)
        std::copy(std::begin(InfoName), std::end(InfoName), name);
    return 0;
}

bool HmiElement::prepareCanvas()
{
    // A missing or non-numeric item gives 0 here and is refused below like a damaged size.
    const int width = itemValue(QStringLiteral("width")).toInt();
    const int height = itemValue(QStringLiteral("height")).toInt();
    // A null canvas, not gigabytes allocated and filled for a damaged size.
    if (width <= 0 || height <= 0 || width > MaximumSide || height > MaximumSide) {
        m_canvas = QImage();
        return false;
    }
    m_canvas = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    setCanvasResolution(m_canvas);
    // A new QImage holds uninitialised memory, so without the fill stray pixels would show
    // wherever nothing is painted.
    m_canvas.fill(Qt::transparent);
    // Still null if the allocation failed.
    return !m_canvas.isNull();
}

QFont HmiElement::defaultFont()
{
    return QFont(QStringLiteral("DejaVu Sans"));
}

QVariant HmiElement::itemValue(const QString &key) const
{
    return m_properties ? m_properties->itemValue(key) : QVariant();
}

QString HmiElement::itemString(const QString &key) const
{
    return itemValue(key).toString();
}

QColor HmiElement::itemColor(const QString &key) const
{
    return itemValue(key).value<QColor>();
}

bool HmiElement::readFont(QFont &font, const QString &key) const
{
    const QString description = itemString(key);
    // Empty, it would only make Qt warn at every draw.
    if (description.isEmpty())
        return false;
    // Parsed into a copy, so that a failed read cannot leave the caller's font half changed.
    QFont read = font;
    if (!read.fromString(description))
        return false;
    font = read;
    return true;
}

HmiElement::Look HmiElement::itemLook(int n) const
{
    return itemLook(QString::number(n));
}

HmiElement::Look HmiElement::itemLook(const QString &suffix) const
{
    Look look;
    look.text = itemColor(QLatin1String("textColor") + suffix);
    look.back = itemColor(QLatin1String("backColor") + suffix);
    look.frame = itemColor(QLatin1String("frameColor") + suffix);
    // Only a fully transparent frame is replaced; a half-transparent one is kept. The outline is
    // drawn in any case, so the box has the same size with or without a visible frame.
    if (look.frame.alpha() == 0)
        look.frame = look.back;
    return look;
}

void HmiElement::paintBox(const Look &look, const QPixmap &picture, const QFont &font, int flags,
                          const QString &text, int margin)
{
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height: on a 100 x 40
    // canvas the box is 99 x 39 and its outline ends in the last column and row.
    QRect box = m_canvas.rect().adjusted(0, 0, -1, -1);
    QPainter painter(&m_canvas);
    painter.setPen(look.frame);
    painter.setBrush(QBrush(look.back, Qt::SolidPattern));
    painter.drawRect(box);
    if (!picture.isNull())
        painter.drawPixmap(box, picture);
    // Done after the box and picture are painted, so the margin moves the text alone.
    box.adjust(margin, 0, -margin, 0);
    painter.setPen(look.text);
    painter.setFont(font);
    painter.drawText(box, flags, HmiTextRule::lineBreaks(text));
}

QImage *HmiElement::drawFirstLook(QFont &font, const QString &textKey)
{
    // The result is checked only after the picture, because a loaded picture replaces the canvas
    // and shows even when the element's size was refused.
    const bool painted = prepareCanvas();
    if (!m_picture.isNull()) {
        m_canvas = m_picture.toImage();
        return &m_canvas;
    }
    if (painted) {
        readFont(font, QStringLiteral("font"));
        paintBox(itemLook(1), QPixmap(), font, Qt::AlignCenter, itemString(textKey));
    }
    return &m_canvas;
}

QImage *HmiElement::drawTextBox(QFont &font, const QPixmap &picture, int margin)
{
    return drawAlignedBox(font, itemLook(1), itemString(QStringLiteral("text1")), picture, margin);
}

QImage *HmiElement::drawAlignedBox(QFont &font, const Look &look, const QString &text, const QPixmap &picture,
                                   int margin)
{
    if (!prepareCanvas())
        return &m_canvas;
    // The result is ignored on purpose of the fallback: without a readable description the font
    // passed in is used.
    readFont(font, QStringLiteral("font"));
    paintBox(look, picture, font, HmiTextRule::alignmentFlags(itemValue(QStringLiteral("alignment")).toInt()), text,
             margin);
    return &m_canvas;
}

QImage *HmiElement::drawLabelled(const QString &textColorKey, const QString &textKey, const QColor &background)
{
    const bool painted = prepareCanvas();
    if (!m_picture.isNull()) {
        // At the canvas's resolution, so the text has the same size on a
        // picture as on the colour.
        m_canvas = m_picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Set again because the image taken from the picture replaced the prepared canvas together
        // with its resolution.
        setCanvasResolution(m_canvas);
    } else if (painted) {
        m_canvas.fill(background);
    } else {
        return &m_canvas;
    }
    QPainter painter(&m_canvas);
    painter.setFont(displayFont());
    painter.setPen(itemColor(textColorKey));
    painter.drawText(m_canvas.rect(), Qt::AlignCenter, HmiTextRule::lineBreaks(itemString(textKey)));
    return &m_canvas;
}

QFont HmiElement::displayFont() const
{
    QFont font(QStringLiteral("Courier New"));
    const int size = itemValue(QStringLiteral("textSize")).toInt();
    // QFont would only warn about the size and keep its default.
    if (size > 0)
        font.setPointSize(size);
    return font;
}

HmiElement::PictureLoad HmiElement::loadPicture(const QString &key)
{
    if (!m_pictures)
        return PictureLoad::Unchanged;
    // Two steps lead to the picture: the item's aux value names the map entry, and the entry holds
    // the data. Without a property list the key is empty.
    const QString pictureKey = m_properties ? m_properties->itemAuxValue(key).toString() : QString();
    const auto entry = m_pictures->constFind(pictureKey);
    if (entry == m_pictures->constEnd()) {
        m_picture = QPixmap();
        return PictureLoad::Emptied;
    }
    // An entry may exist with a null pointer, which must not be followed below.
    if (!entry.value())
        return PictureLoad::Unchanged;
    // Whatever the project or the clipboard carried: the size is checked
    // before anything is decoded.
    const QImage image = hmiReadImage(QByteArray::fromBase64(entry.value()->toLatin1()));
    if (image.isNull()) {
        // The first arg call fills %1 and %2 together, the second puts the limit into both places
        // of %3.
        qWarning().noquote() << QStringLiteral("Picture %1 of %2 is no readable image of at most %3 x %3 pixels")
                                    .arg(pictureKey, key)
                                    .arg(HmiImageMaximumSide);
        return PictureLoad::Unreadable;
    }
    m_picture = QPixmap::fromImage(image);
    return PictureLoad::Loaded;
}

void HmiElement::loadPictureOrNone(const QString &key)
{
    // An unchanged result still keeps the earlier picture, for instance when no map is attached.
    if (loadPicture(key) == PictureLoad::Unreadable)
        m_picture = QPixmap();
}
