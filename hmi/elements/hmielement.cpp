#include "hmielement.h"

#include "qoxpropertyitemlist.h"

#include <QFont>

#include <algorithm>
#include <iterator>

namespace {

const wchar_t InfoName[] = L"Rechteck";
const int InfoType = 701;

} // namespace

HmiElement::HmiElement() = default;

HmiElement::~HmiElement() = default;

void HmiElement::release()
{
    delete this;
}

void HmiElement::attach(QoxPropertyItemList *properties, QMap<QString, QString *> *pictures)
{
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
    if (name)
        std::copy(std::begin(InfoName), std::end(InfoName), name);
    return 0;
}

bool HmiElement::prepareCanvas()
{
    const int width = itemValue(QStringLiteral("width")).toInt();
    const int height = itemValue(QStringLiteral("height")).toInt();
    // A null canvas, not gigabytes allocated and filled for a damaged size.
    if (width <= 0 || height <= 0 || width > MaximumSide || height > MaximumSide) {
        m_canvas = QImage();
        return false;
    }
    m_canvas = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_canvas.setDotsPerMeterX(3600);
    m_canvas.setDotsPerMeterY(3600);
    m_canvas.fill(Qt::transparent);
    return !m_canvas.isNull();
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
    QFont read = font;
    if (!read.fromString(description))
        return false;
    font = read;
    return true;
}

int HmiElement::alignmentFlags(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignVCenter;
    }
}

QString HmiElement::lineBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}
