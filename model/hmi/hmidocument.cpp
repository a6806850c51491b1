/*
 * Writes the screens, settings, elements and pictures of a project as XML and reads them back into
 * a Content. Reading goes down from readHmi over readScreen and readElement to readItem, which
 * fits each text to the type of the item already in the block's list; the blocks must therefore
 * have their default items before the file's items arrive. The sets of uuids and picture keys last
 * as long as the object, so duplicates are found across all its reads. A reader that fails frees
 * the block it was building and returns false or null up the chain, while the first refusal keeps
 * its line and reason.
 */
#include "hmidocument.h"

#include "hmicontrollibrary.h"
#include "hmimodelblock.h"
#include "hmipictureentry.h"
#include "qoxpropertyitem.h"
#include "qoxpropertyitemlist.h"
#include "qtfxml.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

using QtfXml::writeText;
using QtfXml::xmlSafe;

const QString ItemTag = QStringLiteral("item");
const QString ElementTag = QStringLiteral("element");
const QString ScreenTag = QStringLiteral("screen");
const QString PictureTag = QStringLiteral("picture");

// A value as the file keeps it: exact, in the C locale.
QString valueText(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QVariant::Color:
        return QoxPropertyItem::colorText(value.value<QColor>());
    case QVariant::Font:
        return value.value<QFont>().toString();
    case QVariant::Double:
        // The shortest digits that read back as the same double: 0.1 is written "0.1", not
        // "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

bool isHex(const QString &text)
{
    // A character beyond Latin-1 gives 0 here and so fails the test. An empty text passes, so the
    // caller checks the length itself.
    for (const QChar c : text) {
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return true;
}

// Reads `text` as a value of the type of `model`; false when it is none.
bool parseValue(const QVariant &model, const QString &text, QVariant &value)
{
    bool ok = false;
    switch (model.type()) {
    case QVariant::String:
        value = text;
        return true;
    case QVariant::Bool:
        // Only the two forms valueText writes are taken; "true" or an empty text is refused rather
        // than read as false.
        if (text != QLatin1String("1") && text != QLatin1String("0"))
            return false;
        value = text == QLatin1String("1");
        return true;
    case QVariant::Int:
        value = text.toInt(&ok);
        return ok;
    case QVariant::Double: {
        const double number = text.toDouble(&ok);
        value = number;
        return ok && std::isfinite(number);
    }
    case QVariant::Color:
        // The digits are checked first because toUInt with base 16 would also take a prefix, as in
        // "#0x123456", and its failure is not asked for below.
        if (text.size() != 9 || text.at(0) != QLatin1Char('#') || !isHex(text.mid(1)))
            return false;
        // fromRgba keeps the alpha byte, which comes first: "#80102030" gives alpha 128, red 16,
        // green 32, blue 48.
        value = QColor::fromRgba(text.mid(1).toUInt(nullptr, 16));
        return true;
    case QVariant::Font: {
        // Empty, QFont would only warn; Qt 5 reads Qt 4's description too.
        QFont font;
        if (text.isEmpty() || !font.fromString(text))
            return false;
        value = font;
        return true;
    }
    default:
        // Other types go through QVariant's conversion from text; it returns false where the text
        // does not convert.
        value = text;
        return value.convert(model.userType());
    }
}

void writeItems(QXmlStreamWriter &xml, const QoxPropertyItemList *list)
{
    for (int i = 0; i < list->count(); ++i) {
        const QoxPropertyItem *item = list->item(i);
        // Group headers carry no value.
        if (!item->value.isValid())
            continue;
        xml.writeStartElement(ItemTag);
        xml.writeAttribute(QStringLiteral("key"), xmlSafe(item->name));
        // An aux that is valid but empty is still written, as aux="". The reader tells this from a
        // missing attribute, which makes the aux invalid again.
        if (item->auxValue.isValid())
            xml.writeAttribute(QStringLiteral("aux"), xmlSafe(item->auxValue.toString()));
        writeText(xml, valueText(item->value));
        xml.writeEndElement();
    }
}

void writeElement(QXmlStreamWriter &xml, const HmiModelBlock *element)
{
    xml.writeStartElement(ElementTag);
    xml.writeAttribute(QStringLiteral("uuid"), element->uuid.toString());
    // The type code is written whether or not the element has a control, so a type the present
    // library does not make keeps its code.
    xml.writeAttribute(QStringLiteral("type"), QString::number(element->typeCode()));
    writeItems(xml, element->properties());
    xml.writeEndElement();
}

// Items as the settings block holds them by default (the edition decides
// the screen size).
bool differsFromDefaults(const HmiModelBlock *settings)
{
    // A fresh settings block is the yardstick, so changed defaults need no second list here. Items
    // are compared place by place; a different count already means a difference.
    const HmiModelBlock defaults(HmiModelBlock::Settings);
    const QoxPropertyItemList *list = settings->properties();
    if (list->count() != defaults.properties()->count())
        return true;
    for (int i = 0; i < list->count(); ++i) {
        const QoxPropertyItem *item = list->item(i);
        const QoxPropertyItem *fresh = defaults.properties()->item(i);
        // Values are compared as the text the file would hold, so a difference the file could not
        // show does not count. The validity of aux is compared separately, since an invalid and an
        // empty aux both give an empty text.
        if (item->name != fresh->name || valueText(item->value) != valueText(fresh->value)
            || item->auxValue.isValid() != fresh->auxValue.isValid()
            || item->auxValue.toString() != fresh->auxValue.toString())
            return true;
    }
    return false;
}

} // namespace

void HmiDocument::Content::deleteAll()
{
    // Leaves the struct empty, so a second call does nothing. Content has no destructor that
    // frees: a caller which takes over blocks clears their pointers or lists first, then calls
    // this for the rest.
    delete settings;
    settings = nullptr;
    qDeleteAll(screens);
    screens.clear();
    qDeleteAll(elements);
    elements.clear();
    qDeleteAll(pictures);
    pictures.clear();
}

HmiDocument::HmiDocument(HmiControlLibrary *library, QMap<QString, QString *> *pictures)
    : m_library(library)
    , m_pictures(pictures)
{
}

// Writing ---------------------------------------------------------------------

bool HmiDocument::hasHmi(const Content &content)
{
    // One screen is enough, even with default settings. Without screens, a null settings pointer
    // counts as no HMI.
    return !content.screens.isEmpty() || (content.settings && differsFromDefaults(content.settings));
}

void HmiDocument::writeHmi(QXmlStreamWriter &xml, const Content &content)
{
    xml.writeStartElement(QStringLiteral("hmi"));
    if (content.settings) {
        xml.writeStartElement(QStringLiteral("settings"));
        writeItems(xml, content.settings->properties());
        xml.writeEndElement();
    }
    for (const HmiModelBlock *screen : content.screens) {
        xml.writeStartElement(ScreenTag);
        xml.writeAttribute(QStringLiteral("uuid"), screen->uuid.toString());
        xml.writeAttribute(QStringLiteral("start"), screen->startFlag ? QStringLiteral("1") : QStringLiteral("0"));
        writeItems(xml, screen->properties());
        writeElements(xml, screen->children());
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void HmiDocument::writePictures(QXmlStreamWriter &xml, const QList<HmiPictureEntry *> &pictures)
{
    xml.writeStartElement(QStringLiteral("pictures"));
    for (const HmiPictureEntry *picture : pictures) {
        xml.writeStartElement(PictureTag);
        xml.writeAttribute(QStringLiteral("key"), xmlSafe(picture->key));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(picture->name));
        xml.writeAttribute(QStringLiteral("file"), xmlSafe(picture->fileName));
        xml.writeAttribute(QStringLiteral("width"), QString::number(picture->width));
        xml.writeAttribute(QStringLiteral("height"), QString::number(picture->height));
        xml.writeCharacters(xmlSafe(picture->imageText));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void HmiDocument::writeElements(QXmlStreamWriter &xml, const QList<HmiModelBlock *> &elements)
{
    for (const HmiModelBlock *element : elements)
        writeElement(xml, element);
}

// Reading ---------------------------------------------------------------------

bool HmiDocument::refuse(qint64 line, const QString &element, const QString &reason)
{
    // Only the first refusal is kept. A filled reason is also what hasRefusal tests, so each call
    // must pass a text. The result is always false, which lets a reader refuse and return in one
    // statement.
    if (m_reason.isEmpty()) {
        m_line = line;
        m_element = element;
        m_reason = reason;
    }
    return false;
}

bool HmiDocument::takeUuid(QXmlStreamReader &xml, QUuid &uuid)
{
    const QXmlStreamAttributes a = xml.attributes();
    uuid = QUuid(a.value(QStringLiteral("uuid")).toString());
    // A text that is no uuid gives a null QUuid, just as a missing attribute does, and both get a
    // new one.
    if (uuid.isNull())
        uuid = QUuid::createUuid();
    // Screens and elements share one set, so an element with the uuid of a screen is refused as
    // well, as are two elements on different screens.
    if (m_blockIds.contains(uuid))
        return refuse(xml.lineNumber(), xml.name().toString(),
                      tr("Die UUID %1 kommt zweimal vor.").arg(uuid.toString()));
    m_blockIds.insert(uuid);
    return true;
}

bool HmiDocument::readItem(QXmlStreamReader &xml, HmiModelBlock *block, bool keep)
{
    // Line and attributes are taken now because readElementText moves the reader on to the end
    // tag; a refusal further down then still names the line of the item's start.
    const qint64 line = xml.lineNumber();
    const QXmlStreamAttributes a = xml.attributes();
    const QString key = a.value(QStringLiteral("key")).toString();
    const bool hasAux = a.hasAttribute(QStringLiteral("aux"));
    const QString aux = a.value(QStringLiteral("aux")).toString();
    const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (xml.hasError())
        return false;
    if (key.isEmpty())
        return refuse(line, ItemTag, tr("Der Eintrag hat keinen Schlüssel."));
    QoxPropertyItemList *list = block->properties();
    QoxPropertyItem *item = list->item(key);
    if (!item) {
        // Without keep, a key the list does not know is dropped and the read goes on. With keep it
        // is added as text, then looked up again so that its aux can be set below.
        if (!keep)
            return true;
        list->append(key, key, text, QString());
        item = list->item(key);
    } else if (item->value.isValid()) {
        // parseValue may write its result even when it fails, so it fills a local variable and the
        // item changes only on success.
        QVariant value;
        if (!parseValue(item->value, text, value))
            return refuse(line, ItemTag,
                          tr("Der Wert \"%1\" passt nicht zum Eintrag %2.").arg(text.left(40), key.left(80)));
        item->setValue(value);
    } else {
        // A group header has no value to take.
        return true;
    }
    // An absent attribute clears the aux the item had before. When a key comes twice, the later
    // item replaces value and aux of the earlier one.
    item->setAuxValue(hasAux ? QVariant(aux) : QVariant());
    return true;
}

bool HmiDocument::readSettings(QXmlStreamReader &xml, Content &content)
{
    // The new block starts with its default items, so a key the file leaves out keeps its default.
    // A second <settings> goes into the same block, over the first.
    if (!content.settings)
        content.settings = new HmiModelBlock(HmiModelBlock::Settings);
    while (xml.readNextStartElement()) {
        if (xml.name() != ItemTag) {
            xml.skipCurrentElement();
            continue;
        }
        if (!readItem(xml, content.settings, false))
            return false;
    }
    return !xml.hasError();
}

HmiModelBlock *HmiDocument::readElement(QXmlStreamReader &xml)
{
    const qint64 line = xml.lineNumber();
    const QStringRef typeText = xml.attributes().value(QStringLiteral("type"));
    bool ok = false;
    const int type = typeText.toInt(&ok);
    if (!ok || type < 0) {
        refuse(line, ElementTag,
               tr("Ungültige Zahl \"%1\" im Attribut %2.").arg(typeText.left(40).toString(), QStringLiteral("type")));
        return nullptr;
    }
    QUuid uuid;
    // The uuid is settled before the block is made, so a duplicate leaves nothing to free.
    if (!takeUuid(xml, uuid))
        return nullptr;
    auto element = new HmiModelBlock(HmiModelBlock::Element);
    element->uuid = uuid;
    // This comes before the items: readItem takes the type of each value from the item already in
    // the list, and whether the element has a control decides if unknown keys are kept.
    element->setType(m_library, type, m_pictures);
    const bool keep = !element->control();
    while (xml.readNextStartElement()) {
        if (xml.name() != ItemTag) {
            xml.skipCurrentElement();
            continue;
        }
        if (!readItem(xml, element, keep)) {
            delete element;
            return nullptr;
        }
    }
    if (xml.hasError()) {
        delete element;
        return nullptr;
    }
    // The control is told once, after the last item, instead of after each one.
    if (element->control())
        element->control()->updateParameter();
    return element;
}

HmiModelBlock *HmiDocument::readScreen(QXmlStreamReader &xml)
{
    QUuid uuid;
    if (!takeUuid(xml, uuid))
        return nullptr;
    auto screen = new HmiModelBlock(HmiModelBlock::Screen);
    screen->uuid = uuid;
    // Only "1" makes a start screen; a missing attribute means no. Whether several screens carry
    // the flag is not checked here.
    screen->startFlag = xml.attributes().value(QStringLiteral("start")) == QLatin1String("1");
    screen->pictureMap = m_pictures;
    while (xml.readNextStartElement()) {
        // Both kinds of child report through this flag, so the half-read screen is freed in one
        // place. A null from readElement needs no cleaning up, as that method has freed its own
        // block.
        bool good = true;
        if (xml.name() == ItemTag) {
            good = readItem(xml, screen, false);
        } else if (xml.name() == ElementTag) {
            HmiModelBlock *element = readElement(xml);
            good = element != nullptr;
            if (element)
                screen->append(element);
        } else {
            xml.skipCurrentElement();
        }
        if (!good) {
            delete screen;
            return nullptr;
        }
    }
    if (xml.hasError()) {
        delete screen;
        return nullptr;
    }
    return screen;
}

bool HmiDocument::readHmi(QXmlStreamReader &xml, Content &content)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("settings")) {
            if (!readSettings(xml, content))
                return false;
        } else if (xml.name() == ScreenTag) {
            HmiModelBlock *screen = readScreen(xml);
            if (!screen)
                return false;
            // Only a completely read screen gets here. If a later one fails, the earlier ones stay
            // in the content for the caller.
            content.screens.append(screen);
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

bool HmiDocument::readPictures(QXmlStreamReader &xml, Content &content)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != PictureTag) {
            xml.skipCurrentElement();
            continue;
        }
        const qint64 line = xml.lineNumber();
        const QXmlStreamAttributes a = xml.attributes();
        QString key = a.value(QStringLiteral("key")).toString();
        if (key.isEmpty())
            key = QUuid::createUuid().toString();
        // The picture list (HmiModel::usedList) gives keys as ";"-separated
        // fields.
        if (key.contains(QLatin1Char(';')))
            return refuse(line, PictureTag, tr("Der Bildschlüssel %1 enthält ein \";\".").arg(key.left(80)));
        // The keys must be unique because items refer to pictures by key and the model looks them
        // up by key.
        if (m_pictureKeys.contains(key))
            return refuse(line, PictureTag, tr("Der Bildschlüssel %1 kommt zweimal vor.").arg(key.left(80)));
        m_pictureKeys.insert(key);
        // A missing side stays 0 and is accepted; only an attribute that is present but not a
        // number is refused.
        int sides[2] = {0, 0};
        const QString names[2] = {QStringLiteral("width"), QStringLiteral("height")};
        for (int i = 0; i < 2; ++i) {
            if (!a.hasAttribute(names[i]))
                continue;
            bool ok = false;
            sides[i] = a.value(names[i]).toInt(&ok);
            if (!ok)
                return refuse(line, PictureTag,
                              tr("Ungültige Zahl \"%1\" im Attribut %2.")
                                  .arg(a.value(names[i]).left(40).toString(), names[i]));
        }
        auto picture = new HmiPictureEntry;
        picture->key = key;
        picture->name = a.value(QStringLiteral("name")).toString();
        picture->fileName = a.value(QStringLiteral("file")).toString();
        picture->width = sides[0];
        picture->height = sides[1];
        // The strict decoding below stops at any character outside Base64, so line breaks and
        // blanks around the text are trimmed first.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (xml.hasError()) {
            delete picture;
            return false;
        }
        // As strict as the catalogs: every character Base64, padding right
        // (a character beyond Latin-1 becomes "?", which is none).
        const auto decoded
            = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            delete picture;
            return refuse(line, PictureTag, tr("Das Bild ist nicht Base64-kodiert."));
        }
        // The decoding was only a check: the entry keeps the Base64 text, which writePictures
        // writes out again.
        picture->imageText = text;
        content.pictures.append(picture);
    }
    return !xml.hasError();
}

bool HmiDocument::readElements(QXmlStreamReader &xml, Content &content)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == ElementTag) {
            HmiModelBlock *element = readElement(xml);
            if (!element)
                return false;
            // These elements belong to no screen yet; until the caller takes them over, deleteAll
            // frees them through this list.
            content.elements.append(element);
        } else if (xml.name() == QLatin1String("pictures")) {
            if (!readPictures(xml, content))
                return false;
        } else {
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}
