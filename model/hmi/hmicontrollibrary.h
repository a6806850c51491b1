#pragma once

#include <QList>
#include <QPair>
#include <QString>

class IHmiElement;
class QLibrary;

// The screen editor's element library (ElementsBasic), loaded by name from a
// plug-in folder as the simulation finds its plug-ins. It lists the element
// types the library offers and makes elements by type code. Without the
// library there are no types and no elements; blocks keep their items.
class HmiControlLibrary
{
public:
    HmiControlLibrary();
    ~HmiControlLibrary();
    HmiControlLibrary(const HmiControlLibrary &) = delete;
    HmiControlLibrary &operator=(const HmiControlLibrary &) = delete;

    // "<program folder>/plugins".
    static QString defaultFolder();

    // Loads the library from `folder` and sets the language of its captions
    // ("de" German, anything else English). False, with one log line, when it
    // is missing or lacks an entry point. Elements made by a library loaded
    // before stay valid: a library is never unloaded.
    bool load(const QString &folder, const QString &language);
    bool isLoaded() const { return m_createElement != nullptr; }

    // The offered types in the library's order.
    int count() const { return m_types.size(); }
    int type(int index) const;
    QString name(int index) const;
    QString libraryName() const;

    // A new element of `type`, not yet attached; null without the library or
    // for a type it does not make. The caller ends it with release().
    IHmiElement *createElement(int type) const;
    // The type caption of an element: its name in the list, else what the
    // element tells of itself (the types made but not offered).
    QString caption(int type, IHmiElement *element) const;

private:
    using CreateElementFunction = IHmiElement *(*)(int type);

    QLibrary *m_library = nullptr;
    CreateElementFunction m_createElement = nullptr;
    QList<QPair<int, QString>> m_types;
};
