#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

class HmiControlLibrary;
class IHmiElement;
class QoxPropertyItemList;
class QStringList;

// One block of the HMI part: the HMI-wide settings, a screen or an element,
// each with its property list. A screen owns its elements, in drawing order
// (the first lies at the back); an element block owns no children (a
// temporary list such as the clipboard's only borrows them). Children change
// only through append, remove and swap; a removed child stays allocated,
// since views may still point at it, until its owner goes.
class HmiModelBlock
{
    Q_DECLARE_TR_FUNCTIONS(HmiModelBlock)

public:
    enum Type_t { Settings = 0, Screen = 1, Element = 2 };

    // The element of the element library behind an element block: it paints
    // and compiles what the block's items say. It ends the element.
    class Control
    {
    public:
        explicit Control(IHmiElement *element);
        ~Control();
        Control(const Control &) = delete;
        Control &operator=(const Control &) = delete;

        // A copy of the element's picture at its "width" x "height"; null
        // when there is nothing to paint (a side not in 1 to 4096).
        QImage draw();
        // The element takes up changed items.
        void updateParameter();
        // Appends the element's HMI text form.
        void compile(QStringList &lines);

    private:
        IHmiElement *m_element;
    };

    // A screen gets a "name" with a "%1" for its number, the background
    // colour and picture, and a new uuid; an element an empty "name" and a
    // new uuid; the settings their items at the defaults of the edition.
    explicit HmiModelBlock(Type_t type);
    ~HmiModelBlock();
    HmiModelBlock(const HmiModelBlock &) = delete;
    HmiModelBlock &operator=(const HmiModelBlock &) = delete;

    Type_t type() const { return m_type; }
    QoxPropertyItemList *properties() const { return m_properties; }

    // An invalid value for a key without item.
    QVariant itemValue(const QString &key) const;
    // Stores the value of an existing item and lets the element take it up.
    void setItemValue(const QString &key, const QVariant &value);

    // Makes a new element block one of `type`: an element from the library,
    // named after its caption, with "x", "y", "width" and "height" and the
    // element's own items. A type the library does not make leaves the
    // block without control and without items beyond "name". False for a
    // block that is no element or has its type already.
    bool setType(HmiControlLibrary *library, int type, QMap<QString, QString *> *pictures);
    int typeCode() const { return m_typeCode; }
    QString typeCaption() const { return m_typeCaption; }
    // Null for screens, settings and elements of a type the library lacks.
    Control *control() const { return m_control; }

    const QList<HmiModelBlock *> &children() const { return m_children; }
    void append(HmiModelBlock *block);
    void remove(HmiModelBlock *block);
    void swap(int i, int j);

    QUuid uuid;
    bool startFlag = false;      // the screen the device shows first
    int screenNumber = 0;        // set by the screen tree
    bool selectAfterPaste = false;
    int sequence = 0;            // position in the screen, by updateSequence
    QMap<QString, QString *> *pictureMap = nullptr; // not owned

private:
    Type_t m_type;
    QoxPropertyItemList *m_properties;
    int m_typeCode = 0;
    QString m_typeCaption;
    Control *m_control = nullptr;
    QList<HmiModelBlock *> m_children;
    // The children once more, so that appending to a large screen (a file
    // read, a paste) asks in constant time whether a block is there.
    QSet<const HmiModelBlock *> m_childSet;
    QList<HmiModelBlock *> m_removed;
};
