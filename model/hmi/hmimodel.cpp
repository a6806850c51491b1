/*
 * Owns the screens, settings and pictures of a project and carries them between the XML documents
 * and the editor. Elements find their picture data through m_pictureMap, which holds pointers into
 * the picture entries, so a change to the pictures is followed by updatePictureMap and, for newly
 * read elements, by refreshElements. Loading, restoring a snapshot and pasting all read into a
 * Content first and then take its blocks over, emptying its lists so that nothing is freed twice.
 * Links to pictures and variables sit in the aux value of items with a certain name prefix, and
 * the methods for copying, counting and clearing links search for these.
 */
#include "hmimodel.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "hmicontrollibrary.h"
#include "hmimodelblock.h"
#include "hmipictureentry.h"
#include "hmireadimage.h"
#include "qoxpropertyitem.h"
#include "qoxpropertyitemlist.h"
#include "qtfdocument.h"

#include <QBuffer>
#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Far beyond any clipboard text of a screen, pictures included.
const int MaxPasteBytes = 16 * 1024 * 1024;
const QString NameKey = QStringLiteral("name");
const QString PicturePrefix = QStringLiteral("picture:");
const QString VariablePrefix = QStringLiteral("variable-");

QString nameOf(const HmiModelBlock *block)
{
    return block->itemValue(NameKey).toString();
}

// A field of a tab-separated reference text stays one field.
QString oneField(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The uuid goes before the name. A text that is a uuid but matches no block is still tried as a
// name, and of several blocks with the same name the first in the list is returned.
HmiModelBlock *findIn(const QList<HmiModelBlock *> &blocks, const QString &text)
{
    const QUuid id(text);
    if (!id.isNull()) {
        for (HmiModelBlock *block : blocks) {
            if (block->uuid == id)
                return block;
        }
    }
    for (HmiModelBlock *block : blocks) {
        if (nameOf(block) == text)
            return block;
    }
    return nullptr;
}

// The variable block a link names: its entry text begins with the uuid.
QUuid linkedVariable(const QoxPropertyItem *item)
{
    // A null uuid stands for no link. From an aux of the form "{uuid};more" only the part before
    // the first ";" is read.
    if (!item->name.startsWith(VariablePrefix) || !item->auxValue.isValid())
        return QUuid();
    return QUuid(item->auxValue.toString().section(QLatin1Char(';'), 0, 0));
}

} // namespace

HmiModel::HmiModel(QObject *parent)
    : QObject(parent)
    , m_library(new HmiControlLibrary)
    , m_settings(new HmiModelBlock(HmiModelBlock::Settings))
{
}

HmiModel::~HmiModel()
{
    // The screens with their elements go first and the library object last, so no element outlives
    // the library object it was made through.
    deleteContent();
    delete m_settings;
    delete m_library;
}

void HmiModel::deleteContent()
{
    qDeleteAll(m_screens);
    m_screens.clear();
    qDeleteAll(m_removedScreens);
    m_removedScreens.clear();
    qDeleteAll(m_pictures);
    m_pictures.clear();
    m_pictureMap.clear();
}

void HmiModel::appendScreen(HmiModelBlock *screen)
{
    if (!screen || m_screens.contains(screen))
        return;
    // The screen gets the address of the map, not a copy, so pictures added later are seen through
    // it too.
    screen->pictureMap = &m_pictureMap;
    m_screens.append(screen);
}

void HmiModel::removeScreen(HmiModelBlock *screen)
{
    // The screen is not deleted but set aside, so pointers to it stay valid until the next clear,
    // load or restored snapshot frees it.
    if (m_screens.removeOne(screen))
        m_removedScreens.append(screen);
}

void HmiModel::clear()
{
    deleteContent();
    delete m_settings;
    m_settings = new HmiModelBlock(HmiModelBlock::Settings);
    // An old snapshot must not bring back screens of the project just cleared; with m_temp empty,
    // loadTemp returns false.
    m_temp.clear();
}

void HmiModel::create()
{
    clear();
}

HmiDocument::Content HmiModel::content() const
{
    HmiDocument::Content content;
    content.settings = m_settings;
    content.screens = m_screens;
    content.pictures = m_pictures;
    return content;
}

void HmiModel::takeContent(HmiDocument::Content &content)
{
    m_temp.clear();
    qDeleteAll(m_pictures);
    // The pictures are taken over and the content's list emptied before replace runs, because
    // replace ends with deleteAll, which would free them. The map still points into the old
    // entries until replace rebuilds it.
    m_pictures = content.pictures;
    content.pictures.clear();
    replace(content);

    // Elements without a control are counted and their type codes gathered once each, so the log
    // gets one line for the whole project instead of one per element.
    QSet<int> types;
    int kept = 0;
    for (const HmiModelBlock *screen : qAsConst(m_screens)) {
        for (const HmiModelBlock *element : screen->children()) {
            if (!element->control()) {
                ++kept;
                types.insert(element->typeCode());
            }
        }
    }
    if (kept > 0) {
        QList<int> sorted = types.values();
        std::sort(sorted.begin(), sorted.end());
        QStringList codes;
        for (int type : qAsConst(sorted))
            codes.append(QString::number(type));
        qWarning().noquote() << QStringLiteral("HMI elements kept as read, without an element of %1 (%2): %3 of type %4")
                                    .arg(m_library->libraryName(),
                                         m_library->isLoaded() ? QStringLiteral("no such type")
                                                               : QStringLiteral("library not loaded"))
                                    .arg(kept)
                                    .arg(codes.join(QStringLiteral(", ")));
    }
}

// Screens and settings from a read; the pictures stay.
void HmiModel::replace(HmiDocument::Content &content)
{
    // Every screen pointer held outside is invalid from here on, those of removed screens
    // included.
    qDeleteAll(m_screens);
    qDeleteAll(m_removedScreens);
    m_removedScreens.clear();
    m_screens = content.screens;
    content.screens.clear();
    delete m_settings;
    m_settings = content.settings ? content.settings : new HmiModelBlock(HmiModelBlock::Settings);
    content.settings = nullptr;
    // Screens and settings now belong to the model and have been taken out of the content, so this
    // frees only the rest, such as pictures a snapshot brought along.
    content.deleteAll();
    updatePictureMap();
    for (HmiModelBlock *screen : qAsConst(m_screens)) {
        screen->pictureMap = &m_pictureMap;
        refreshElements(screen->children());
    }
}

// Elements read before the pictures reached the map take them up now.
void HmiModel::refreshElements(const QList<HmiModelBlock *> &elements)
{
    for (HmiModelBlock *element : elements) {
        if (element->control())
            element->control()->updateParameter();
    }
}

void HmiModel::updateStartFlags()
{
    // The first flagged screen wins: flags 0, 1, 1 become 0, 1, 0. With none flagged the first
    // screen gets the flag, so a list that is not empty ends with exactly one start screen.
    bool found = false;
    for (HmiModelBlock *screen : qAsConst(m_screens)) {
        if (screen->startFlag && found)
            screen->startFlag = false;
        found = found || screen->startFlag;
    }
    if (!found && !m_screens.isEmpty())
        m_screens.first()->startFlag = true;
}

void HmiModel::setStartFlag(HmiModelBlock *screen)
{
    // Without this check a screen outside the list would clear the flag of every screen and leave
    // no start screen.
    if (!m_screens.contains(screen))
        return;
    for (HmiModelBlock *each : qAsConst(m_screens))
        each->startFlag = each == screen;
}

void HmiModel::saveTemp()
{
    m_temp = QtfDocument().writeHmiSnapshot(content());
}

bool HmiModel::loadTemp()
{
    if (m_temp.isEmpty())
        return false;
    // The snapshot is read completely before anything is replaced, so a failed read leaves the
    // model as it was. m_temp is kept, and the same snapshot can be restored again.
    QtfDocument document;
    document.setHmi(m_library, &m_pictureMap);
    HmiDocument::Content content;
    if (!document.readHmiSnapshot(m_temp, content))
        return false;
    replace(content);
    return true;
}

void HmiModel::updateSequence(HmiModelBlock *screen)
{
    if (!screen)
        return;
    // Numbers run from 1 in the order of the children; copy sorts by them.
    int sequence = 0;
    for (HmiModelBlock *element : screen->children())
        element->sequence = ++sequence;
}

QString HmiModel::copy(HmiModelBlock *clip, HmiModelBlock *screen, bool cut)
{
    Q_UNUSED(screen)
    Q_UNUSED(cut)
    if (!clip)
        return QString();
    // A copy of the pointer list is sorted, so the clip keeps its own order. Elements with equal
    // sequence numbers stay in child order, as the sort is stable.
    QList<HmiModelBlock *> elements = clip->children();
    std::stable_sort(elements.begin(), elements.end(),
                     [](const HmiModelBlock *a, const HmiModelBlock *b) { return a->sequence < b->sequence; });
    QList<HmiPictureEntry *> pictures;
    for (const HmiModelBlock *element : qAsConst(elements)) {
        const QoxPropertyItemList *items = element->properties();
        for (int i = 0; i < items->count(); ++i) {
            const QoxPropertyItem *item = items->item(i);
            if (!item->name.startsWith(PicturePrefix) || !item->auxValue.isValid())
                continue;
            HmiPictureEntry *entry = picture(item->auxValue.toString());
            // A picture used by several elements goes into the text once. A key without an entry
            // adds nothing.
            if (entry && !pictures.contains(entry))
                pictures.append(entry);
        }
    }
    return QString::fromUtf8(QtfDocument().writeHmiFragment(elements, pictures));
}

int HmiModel::paste(HmiModelBlock *screen, const QString &text)
{
    if (!screen || screen->type() != HmiModelBlock::Screen)
        return 0;
    const QByteArray data = text.toUtf8();
    if (data.size() > MaxPasteBytes)
        return 0;
    QtfDocument document;
    document.setHmi(m_library, &m_pictureMap);
    HmiDocument::Content content;
    if (!document.readHmiFragment(data, content))
        return 0;
    // Pictures alone would change the project without anything pasted,
    // which the editor does not take as an edit.
    if (content.elements.isEmpty()) {
        content.deleteAll();
        return 0;
    }
    // A picture the project has already is the same picture: keys are made
    // once, at import.
    for (HmiPictureEntry *entry : qAsConst(content.pictures)) {
        // The entry in the project wins and the pasted one is freed. Entries appended in this loop
        // are found too, so a key cannot get in twice.
        if (picture(entry->key))
            delete entry;
        else
            m_pictures.append(entry);
    }
    content.pictures.clear();
    updatePictureMap();
    for (HmiModelBlock *element : qAsConst(content.elements)) {
        // The text still holds the uuids of the copied elements. Pasted beside the originals they
        // would come twice, which HmiDocument refuses when the project is read again.
        element->uuid = QUuid::createUuid();
        element->selectAfterPaste = true;
        screen->append(element);
    }
    // The elements were read while the map lacked the pasted pictures, so their controls are
    // updated once more now that it is rebuilt.
    refreshElements(content.elements);
    const int pasted = content.elements.size();
    // The screen holds the elements now; left in the list, they would be freed by deleteAll.
    content.elements.clear();
    content.deleteAll();
    return pasted;
}

QSize HmiModel::screenSize() const
{
    return QSize(m_settings->itemValue(QStringLiteral("screenWidth")).toInt(),
                 m_settings->itemValue(QStringLiteral("screenHeight")).toInt());
}

HmiModelBlock *HmiModel::findScreen(const QString &text) const
{
    return findIn(m_screens, text);
}

HmiModelBlock *HmiModel::findBlock(HmiModelBlock *screen, const QString &text) const
{
    return screen ? findIn(screen->children(), text) : nullptr;
}

HmiPictureEntry *HmiModel::picture(const QString &key) const
{
    for (HmiPictureEntry *entry : m_pictures) {
        if (entry->key == key)
            return entry;
    }
    return nullptr;
}

QString HmiModel::pictureName(const QString &key) const
{
    const HmiPictureEntry *entry = picture(key);
    return entry ? entry->name : QString();
}

void HmiModel::synchronizeLevelParameter()
{
}

QStringList HmiModel::existingNames() const
{
    QStringList names;
    for (const HmiModelBlock *screen : m_screens)
        names.append(screen->uuid.toString() + QLatin1Char(':') + nameOf(screen));
    return names;
}

QStringList HmiModel::usedList() const
{
    QHash<QString, int> uses;
    // Counts items, not blocks: an element that names the same picture in two items adds 2. A
    // picture without any use is still listed below, with 0.
    auto count = [&uses](const HmiModelBlock *block) {
        const QoxPropertyItemList *items = block->properties();
        for (int i = 0; i < items->count(); ++i) {
            const QoxPropertyItem *item = items->item(i);
            if (item->name.startsWith(PicturePrefix) && item->auxValue.isValid())
                ++uses[item->auxValue.toString()];
        }
    };
    for (const HmiModelBlock *screen : m_screens) {
        count(screen);
        for (const HmiModelBlock *element : screen->children())
            count(element);
    }
    QStringList list;
    for (const HmiPictureEntry *entry : m_pictures) {
        // The fields are ";"-separated: a name keeps to its field.
        QString name = entry->name;
        name.replace(QLatin1Char(';'), QLatin1Char(','));
        list.append(QStringLiteral("%1;%2;%3").arg(entry->key, name).arg(uses.value(entry->key)));
    }
    return list;
}

void HmiModel::removePicture(const QString &key)
{
    HmiPictureEntry *entry = picture(key);
    if (!entry)
        return;
    m_pictures.removeOne(entry);
    delete entry;
    // Until this call the map points into the deleted entry.
    updatePictureMap();
}

void HmiModel::updatePictureMap()
{
    m_pictureMap.clear();
    // Each entry is its own heap object, so the address of its text stays good while the list
    // grows, but not past the deletion of the entry.
    for (HmiPictureEntry *entry : qAsConst(m_pictures))
        m_pictureMap.insert(entry->key, &entry->imageText);
}

QImage HmiModel::downscaleImage(const QImage &image)
{
    const QSize size = downscaleSize(image.size());
    if (size == image.size())
        return image;
    // The target size already carries the aspect ratio and the minimum side of 1, so it is used as
    // it stands.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize HmiModel::downscaleSize(const QSize &size)
{
    if (size.width() <= MaximumPictureSide && size.height() <= MaximumPictureSide)
        return size;
    // A 1000 x 1 picture would scale to 320 x 0, which is no picture.
    const QSize kept = size.scaled(MaximumPictureSide, MaximumPictureSide, Qt::KeepAspectRatio);
    // With the limit of 320, 640 x 480 becomes 320 x 240, and the 320 x 0 of the case above
    // becomes 320 x 1.
    return QSize(qMax(1, kept.width()), qMax(1, kept.height()));
}

QString HmiModel::imageToText(const QImage &image)
{
    if (image.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QImage HmiModel::imageFromText(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A text that is not strict Base64 gives a null image, the same rule readPictures applies to
    // the file.
    if (!decoded)
        return QImage();
    return hmiReadImage(decoded.decoded);
}

int HmiModel::removeLostVariableConnections(GraphModel *graph)
{
    if (!graph)
        return 0;
    graph->updateVariables(nullptr);
    const GraphModelVariable *variables = graph->variableModel();
    int dropped = 0;
    for (const HmiModelBlock *screen : qAsConst(m_screens)) {
        for (HmiModelBlock *element : screen->children()) {
            const QoxPropertyItemList *items = element->properties();
            bool changed = false;
            for (int i = 0; i < items->count(); ++i) {
                QoxPropertyItem *item = items->item(i);
                if (!item->name.startsWith(VariablePrefix) || !item->auxValue.isValid())
                    continue;
                const GraphModelBlock *block = variables->findBlock(linkedVariable(item));
                // A link holds only while its block exists and is of an HMI type; one whose block
                // has since got another type is dropped as well.
                if (block && block->type >= GraphModelVariable::FirstHmi && block->type <= GraphModelVariable::LastHmi)
                    continue;
                // Value and aux are reset together: without an aux the item no longer counts as
                // linked, so a second run does not count it again.
                item->setValue(QStringLiteral("{-}"));
                item->setAuxValue(QVariant());
                changed = true;
                ++dropped;
            }
            if (changed && element->control())
                element->control()->updateParameter();
        }
    }
    return dropped;
}

QStringList HmiModel::variableReferenceList(GraphModel *graph, const QString &ident) const
{
    Q_UNUSED(graph)
    const QUuid id(ident);
    // linkedVariable gives a null uuid for items without a link, so a null ident would match every
    // one of them.
    if (id.isNull())
        return {};
    QStringList references;
    for (const HmiModelBlock *screen : m_screens) {
        for (const HmiModelBlock *element : screen->children()) {
            const QoxPropertyItemList *items = element->properties();
            for (int i = 0; i < items->count(); ++i) {
                const QoxPropertyItem *item = items->item(i);
                if (linkedVariable(item) != id)
                    continue;
                // One line per linked item with three fields: a readable place, the screen's uuid
                // and the element's uuid. Only the first holds free text, so only it has tabs and
                // line breaks turned into blanks.
                references.append(QStringList{oneField(QStringLiteral("%1 / %2 (%3)")
                                                           .arg(nameOf(screen), nameOf(element), item->text)),
                                              screen->uuid.toString(), element->uuid.toString()}
                                      .join(QLatin1Char('\t')));
            }
        }
    }
    return references;
}
