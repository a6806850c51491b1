/*
 * Gives each kind of block its property list and binds an element block to a library object that
 * works from that same list. An element is made in two steps: the constructor gives it a uuid and
 * an empty name, then setType creates the library object and adds the geometry items. From then on
 * setItemValue writes the list and tells the object to take the change up. Children sit in an
 * ordered list and in a set, which append and remove change together.
 */
#include "hmimodelblock.h"

#include "hmicontrollibrary.h"
#include "ihmielement.h"
#include "qoxpropertyitemlist.h"
#include "zebcommonlib.h"

#include <QColor>
#include <QStringList>

HmiModelBlock::Control::Control(IHmiElement *element)
    : m_element(element)
{
}

HmiModelBlock::Control::~Control()
{
    m_element->release();
}

QImage HmiModelBlock::Control::draw()
{
    const QImage *canvas = m_element->draw();
    // A missing canvas becomes a null image, so callers test the image and never a pointer.
    return canvas ? *canvas : QImage();
}

void HmiModelBlock::Control::updateParameter()
{
    m_element->update();
}

void HmiModelBlock::Control::compile(QStringList &lines)
{
    m_element->compile(lines);
}

HmiModelBlock::HmiModelBlock(Type_t type)
    : m_type(type)
    , m_properties(new QoxPropertyItemList)
{
    switch (type) {
    case Screen:
        uuid = QUuid::createUuid();
        m_properties->append(QStringLiteral("name"), tr("Name"), tr("Bildschirm %1"), QString());
        m_properties->append(QStringLiteral("backgroundColor"), tr("Hintergrundfarbe"), QColor(24, 24, 24),
                             QString());
        m_properties->append(QStringLiteral("picture:"), tr("Hintergrundbild"), QStringLiteral("{-}"),
                             QStringLiteral("..."));
        break;
    case Element:
        uuid = QUuid::createUuid();
        m_properties->append(QStringLiteral("name"), tr("Name"), QString(), QString());
        break;
    case Settings: {
        // The Q5 edition's display stands upright.
        const bool upright = ZebCommonLib::isQ5();
        m_properties->append(QStringLiteral("pwVersion"), tr("Passwortversion"), 0,
                             QStringLiteral("0=Version 1;1=Version 2"));
        m_properties->append(QStringLiteral("pwTimeout"), tr("Abmeldung nach (min)"), 5, QString());
        for (int level = 1; level <= 7; ++level)
            m_properties->append(QStringLiteral("pw%1").arg(level), tr("Passwort Ebene %1").arg(level),
                                 QStringLiteral("0"), QString());
        m_properties->append(QStringLiteral("screenWidth"), tr("Bildschirmbreite"), upright ? 240 : 320,
                             QString());
        m_properties->append(QStringLiteral("screenHeight"), tr("Bildschirmhöhe"), upright ? 320 : 240,
                             QString());
        break;
    }
    }
}

HmiModelBlock::~HmiModelBlock()
{
    // Blocks of another type only borrow their children, so deleting them here would free elements
    // a screen still owns.
    if (m_type == Screen) {
        qDeleteAll(m_children);
        qDeleteAll(m_removed);
    }
    // The element was handed the property list by attach, so the control goes first and the list
    // outlives it.
    delete m_control;
    delete m_properties;
}

QVariant HmiModelBlock::itemValue(const QString &key) const
{
    return m_properties->itemValue(key);
}

void HmiModelBlock::setItemValue(const QString &key, const QVariant &value)
{
    QoxPropertyItem *item = m_properties->item(key);
    if (!item)
        return;
    item->setValue(value);
    if (m_control)
        m_control->updateParameter();
}

bool HmiModelBlock::setType(HmiControlLibrary *library, int type, QMap<QString, QString *> *pictures)
{
    if (m_type != Element || m_typeCode != 0)
        return false;
    m_typeCode = type;
    pictureMap = pictures;
    IHmiElement *element = library ? library->createElement(type) : nullptr;
    m_typeCaption = library ? library->caption(type, element) : QString::number(type);
    // Still a success: the block keeps its type code and caption, but has no control and no
    // geometry items.
    if (!element)
        return true;
    m_control = new Control(element);
    // Written to the item directly, because setItemValue would already call update on the element,
    // which has no property list before attach.
    m_properties->item(QStringLiteral("name"))->setValue(m_typeCaption);
    m_properties->append(QStringLiteral("x"), QStringLiteral("X"), 0, QString());
    m_properties->append(QStringLiteral("y"), QStringLiteral("Y"), 0, QString());
    m_properties->append(QStringLiteral("width"), tr("Breite"), 64, QString());
    m_properties->append(QStringLiteral("height"), tr("Höhe"), 32, QString());
    // The order counts: attach hands over the list, buildProperties works on it, and update takes
    // up the finished values.
    element->attach(m_properties, pictures);
    element->buildProperties();
    element->update();
    return true;
}

void HmiModelBlock::append(HmiModelBlock *block)
{
    if (!block || m_childSet.contains(block))
        return;
    m_childSet.insert(block);
    m_children.append(block);
}

void HmiModelBlock::remove(HmiModelBlock *block)
{
    if (!m_childSet.remove(block))
        return;
    m_children.removeOne(block);
    // Only a screen frees children, so only a screen has to remember the removed ones.
    if (m_type == Screen)
        m_removed.append(block);
}

void HmiModelBlock::swap(int i, int j)
{
    // The set holds no order and needs no change; an index outside the list is ignored.
    if (i >= 0 && j >= 0 && i < m_children.size() && j < m_children.size())
        m_children.swapItemsAt(i, j);
}
