#pragma once
// ElementsBasic's elements driven as the project model drives them: the
// element made through the plug-in's CreateElement, a property list with the
// host's items ("name", "x", "y", "width", "height") first, a picture map,
// then attach, buildProperties and update; draw and compile on demand;
// release at the end.

#include "hmielement.h"
#include "qoxpropertyitemlist.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

class ElementHost
{
public:
    using CreateElementFunction = IHmiElement *(*)(int type);
    using ElementCountFunction = int (*)();
    using ElementInfoFunction = int (*)(int index, int *type, wchar_t *name);
    using SetLanguageFunction = int (*)(const wchar_t *language);

    // The plug-in's exports, resolved once; null members when it does not
    // load.
    struct Library
    {
        CreateElementFunction createElement = nullptr;
        ElementCountFunction elementCount = nullptr;
        ElementInfoFunction elementInfo = nullptr;
        SetLanguageFunction setLanguage = nullptr;
    };
    static const Library &library();
    static QString libraryPath();

    // How far the host sets the element up.
    enum Setup {
        // Host items, attach, buildProperties, update.
        Built,
        // No host items: attach, buildProperties, update.
        WithoutHostItems,
        // An empty list attached, nothing more: every item is missing.
        AttachedOnly
    };

    explicit ElementHost(int type, Setup setup = Built);
    ~ElementHost();
    ElementHost(const ElementHost &) = delete;
    ElementHost &operator=(const ElementHost &) = delete;

    // Null when the library makes no element of the type.
    HmiElement *element() const;
    QoxPropertyItemList &properties();

    // An item's value or aux value, as the property editor sets it; false
    // without such an item.
    bool set(const QString &key, const QVariant &value);
    bool setAux(const QString &key, const QVariant &value);
    // A picture of the map: key to the Base64 text of an image file; an
    // entry of the key before is replaced.
    void addPicture(const QString &key, const QString &text);
    // An entry of the key that holds no text.
    void addEmptyEntry(const QString &key);
    void removePicture(const QString &key);

    // update() then draw(): a copy of the canvas (null when there is nothing
    // to show).
    QImage draw();
    // compile() into a fresh list.
    QStringList compile();

private:
    QoxPropertyItemList m_properties;
    QMap<QString, QString *> m_pictures;
    QList<QSharedPointer<QString>> m_pictureTexts;
    HmiElement *m_element = nullptr;
};
