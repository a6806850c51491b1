#pragma once
// The interface through which the project model drives an element of the
// screen editor. Its slot order is fixed: the model calls these through the
// table of a library it loads by name. Nobody deletes an element through
// this interface; release() is the one way to end one.

#include <QMap>
#include <QString>

class QImage;
class QoxPropertyItemList;
class QStringList;

class IHmiElement
{
public:
    // Destroys the element and frees its memory.
    virtual void release() = 0;
    // Remembers the host's property list and picture map (picture key to the
    // Base64 text of an image file); the element owns neither.
    virtual void attach(QoxPropertyItemList *properties, QMap<QString, QString *> *pictures) = 0;
    // Appends the element's own items to the attached list.
    virtual void buildProperties() = 0;
    // Takes up what the element derives from its items.
    virtual void update() = 0;
    // Appends the element's HMI text form; never clears `lines`.
    virtual void compile(QStringList &lines) = 0;
    // Paints the element and returns its canvas, which stays the element's
    // and is valid until the next draw or release. A null image means there
    // is nothing to show.
    virtual QImage *draw() = 0;

protected:
    ~IHmiElement() = default;
};
