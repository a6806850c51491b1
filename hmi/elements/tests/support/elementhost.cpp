/*
 * Loads the plug-in once per process, makes an element through it and takes the element through
 * its life. The constructor attaches the host's own list and map and then builds and updates;
 * set() and setAux() change items in between, and draw() and compile() read the result. The
 * element works on members of the host, so it has to end before they do.
 */
#include "elementhost.h"

#include <QDebug>
#include <QLibrary>

QString ElementHost::libraryPath()
{
    return QStringLiteral(ZEB_PLUGIN_DIR "/libElementsBasic.so");
}

const ElementHost::Library &ElementHost::library()
{
    // Runs at the first call only. A failed load is kept as well: later calls get the same null
    // members and do not try again.
    static const Library entries = [] {
        Library result;
        static QLibrary plugin(libraryPath());
        if (!plugin.load()) {
            qWarning().noquote() << "ElementsBasic:" << plugin.errorString();
            return result;
        }
        result.createElement = reinterpret_cast<CreateElementFunction>(plugin.resolve("CreateElement"));
        result.elementCount = reinterpret_cast<ElementCountFunction>(plugin.resolve("ElementCount"));
        result.elementInfo = reinterpret_cast<ElementInfoFunction>(plugin.resolve("ElementInfo"));
        result.setLanguage = reinterpret_cast<SetLanguageFunction>(plugin.resolve("SetLanguage"));
        return result;
    }();
    return entries;
}

ElementHost::ElementHost(int type, Setup setup)
{
    // The other two set-ups start with an empty list.
    if (setup == Built) {
        m_properties.append("name", "Name", QStringLiteral("element"), "");
        m_properties.append("x", "x", 0, "");
        m_properties.append("y", "y", 0, "");
        m_properties.append("width", "Breite", 64, "");
        m_properties.append("height", "Höhe", 32, "");
    }
    if (!library().createElement)
        return;
    // Every element of the library is an HmiElement.
    m_element = static_cast<HmiElement *>(library().createElement(type));
    if (!m_element)
        return;
    // Has to come before buildProperties(), which appends to the list attached here.
    m_element->attach(&m_properties, &m_pictures);
    if (setup == AttachedOnly)
        return;
    m_element->buildProperties();
    m_element->update();
}

ElementHost::~ElementHost()
{
    // release() stands in for delete, as the interface's destructor is protected. The list and map
    // still exist at this point, since members are destroyed after this body.
    if (m_element)
        m_element->release();
}

HmiElement *ElementHost::element() const
{
    return m_element;
}

QoxPropertyItemList &ElementHost::properties()
{
    return m_properties;
}

bool ElementHost::set(const QString &key, const QVariant &value)
{
    QoxPropertyItem *item = m_properties.item(key);
    if (!item)
        return false;
    item->setValue(value);
    return true;
}

bool ElementHost::setAux(const QString &key, const QVariant &value)
{
    QoxPropertyItem *item = m_properties.item(key);
    if (!item)
        return false;
    item->setAuxValue(value);
    return true;
}

void ElementHost::addPicture(const QString &key, const QString &text)
{
    // The map holds bare pointers, so the text lives in a shared pointer whose target stays put
    // when the list grows. A replaced text is kept until the host ends.
    m_pictureTexts.append(QSharedPointer<QString>::create(text));
    m_pictures.insert(key, m_pictureTexts.last().data());
}

void ElementHost::addEmptyEntry(const QString &key)
{
    // The key is present with a null pointer, which is a different case from a key that is absent.
    m_pictures.insert(key, nullptr);
}

void ElementHost::removePicture(const QString &key)
{
    m_pictures.remove(key);
}

QImage ElementHost::draw()
{
    if (!m_element)
        return QImage();
    // Takes up what set() and setAux() changed since the last draw.
    m_element->update();
    const QImage *canvas = m_element->draw();
    return canvas ? *canvas : QImage();
}

QStringList ElementHost::compile()
{
    QStringList lines;
    if (m_element)
        m_element->compile(lines);
    return lines;
}
