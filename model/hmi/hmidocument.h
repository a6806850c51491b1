#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

class HmiControlLibrary;
class HmiModelBlock;
class QXmlStreamReader;
class QXmlStreamWriter;
struct HmiPictureEntry;

// The HMI part of the project file and of the screen editor's texts:
//   <hmi><settings><item …/></settings>
//        <screen uuid="{…}" start="1"><item …/><element uuid="{…}" type="703"><item …/></element></screen></hmi>
//   <pictures><picture key="{…}" name="…" file="…" width="…" height="…">Base64 of a PNG</picture></pictures>
// An item is <item key="…" aux="…">value</item>: the key may hold ":", so
// it is no element name; aux is there exactly when the item has one. Values
// in the C locale, colours "#aarrggbb", fonts in Qt's description (either
// Qt's form is read), booleans "1" and "0", read as the type of the item's
// default. Unknown keys are passed over; an element the library does not
// make keeps every item as text and writes it back unchanged.
class HmiDocument
{
    Q_DECLARE_TR_FUNCTIONS(HmiDocument)

public:
    // What is written (pointers borrowed) or what a read made (the caller
    // owns it, deleteAll frees it).
    struct Content
    {
        HmiModelBlock *settings = nullptr;
        QList<HmiModelBlock *> screens;
        QList<HmiModelBlock *> elements; // a clipboard text's
        QList<HmiPictureEntry *> pictures;
        void deleteAll();
    };

    // Elements read are made by `library` (none: all kept as text) and see
    // `pictures`.
    HmiDocument(HmiControlLibrary *library, QMap<QString, QString *> *pictures);

    // A project writes <hmi> only when it has a screen or a setting off its
    // default, so a project without HMI keeps its bytes.
    static bool hasHmi(const Content &content);
    static void writeHmi(QXmlStreamWriter &xml, const Content &content);
    static void writePictures(QXmlStreamWriter &xml, const QList<HmiPictureEntry *> &pictures);
    static void writeElements(QXmlStreamWriter &xml, const QList<HmiModelBlock *> &elements);

    // Each reader stands on its start element and reads to its end: <hmi>,
    // <pictures>, or an element holding <element>s and <pictures> (the
    // clipboard's). A refusal tells its line, element and reason; a reader
    // error only stops the read (its message is the XML reader's). What was
    // read before a refusal stays in the content, for the caller to free.
    bool readHmi(QXmlStreamReader &xml, Content &content);
    bool readPictures(QXmlStreamReader &xml, Content &content);
    bool readElements(QXmlStreamReader &xml, Content &content);

    bool hasRefusal() const { return !m_reason.isEmpty(); }
    qint64 errorLine() const { return m_line; }
    QString errorElement() const { return m_element; }
    QString errorReason() const { return m_reason; }

private:
    bool readSettings(QXmlStreamReader &xml, Content &content);
    HmiModelBlock *readScreen(QXmlStreamReader &xml);
    HmiModelBlock *readElement(QXmlStreamReader &xml);
    // An <item> into the block's list; `keep`: an unknown key becomes a text
    // item (an element without control).
    bool readItem(QXmlStreamReader &xml, HmiModelBlock *block, bool keep);
    // The uuid of a screen or element: absent, a new one; twice, a refusal.
    bool takeUuid(QXmlStreamReader &xml, QUuid &uuid);
    bool refuse(qint64 line, const QString &element, const QString &reason);

    HmiControlLibrary *m_library;
    QMap<QString, QString *> *m_pictures;
    QSet<QUuid> m_blockIds;
    QSet<QString> m_pictureKeys;
    qint64 m_line = 0;
    QString m_element;
    QString m_reason;
};
