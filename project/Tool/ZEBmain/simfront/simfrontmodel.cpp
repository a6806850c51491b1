/*
 * Keeps a front panel's picture, its mask and a table of regions, and finds regions by point, key
 * or name. A region is the set of mask pixels of one colour; its element is the piece of the main
 * picture under it, tinted by three factors. New images and edited cells rebuild the elements, and
 * signals are blocked around the model's own writes where slotItemChanged must not answer them.
 * load collects and checks all records before it replaces the contents.
 */
#include "simfrontmodel.h"

#include "tableitemmodel.h"

#include <QBitmap>
#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Factors for red, green and blue: 0.7 turns a component of 200 into 140, so the element is darker
// than the picture.
const char *const DefaultModifier = "0.7,0.7,0.7";
// Fixed so that save and load encode regions, colours and texts alike whichever Qt version is
// used.
const QDataStream::Version FileStreamVersion = QDataStream::Qt_4_8;
const qint32 RegionRects = 10; // serialised region: a list of rectangles

// A mask beyond this on either side is refused before it is decoded: far
// larger than any front panel, and a few bytes of PNG could ask for
// gigabytes.
const int MaximumMaskSide = 16384;

// Smallest serialised region record: empty region, flag, empty element,
// rectangle, colour, type, empty modifier, key, empty name.
const qint64 MinimumRecordSize = 4 + 1 + 4 + 16 + 11 + 4 + 4 + 4 + 4;

// One row as read from a file, kept outside the model until the whole file has been accepted.
struct RegionRecord
{
    QRegion region;
    QImage element;
    QRect rect;
    QColor color;
    qint32 type = 0;
    QString modifier;
    qint32 key = 0;
    QString name;
};

bool streamOk(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

qint64 bytesLeft(const QDataStream &stream)
{
    // The stream must have a device with a known size, such as a file.
    return stream.device()->size() - stream.device()->pos();
}

// Reads a length-prefixed PNG; a damaged picture is an error, an empty one
// (a model saved without pictures) is a null image.
bool readImage(QDataStream &stream, QImage &image)
{
    QByteArray bytes;
    stream >> bytes;
    if (!streamOk(stream))
        return false;
    image = QImage();
    if (bytes.isEmpty())
        return true;
    return image.loadFromData(bytes, "PNG");
}

// Decodes a PNG only when the size its header gives lies within the limit:
// a larger one is refused before its pixels are allocated.
bool decodeWithin(const QByteArray &bytes, const QSize &limit, QImage &image)
{
    image = QImage();
    if (bytes.isEmpty())
        return true;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer, "PNG");
    // Takes the size from the PNG header, without decoding the pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limit.width() || size.height() > limit.height())
        return false;
    // The decoded picture must also have the size that was checked, not only the header.
    return reader.read(&image) && image.size() == size;
}

bool readImageWithin(QDataStream &stream, const QSize &limit, QImage &image)
{
    QByteArray bytes;
    stream >> bytes;
    // The bytes are decoded only if they were read completely.
    return streamOk(stream) && decodeWithin(bytes, limit, image);
}

// Parsed by hand: the count inside a damaged region must not drive the read.
bool readRegion(QDataStream &stream, QRegion &region)
{
    // Byte length of what follows: a kind, a count and 16 bytes for each rectangle. Two rectangles
    // give 8 + 2 * 16 = 40.
    quint32 size = 0;
    stream >> size;
    if (!streamOk(stream))
        return false;
    region = QRegion();
    // 0xFFFFFFFF is the length QDataStream writes for a null byte array; like 0, it has no data
    // after it and means an empty region.
    if (size == 0 || size == 0xFFFFFFFFu)
        return true;
    // Comparing with the bytes left also bounds the reserve below by the real size of the file.
    if (size < 8 || (size - 8) % 16 != 0 || qint64(size) > bytesLeft(stream))
        return false;
    qint32 kind = 0;
    quint32 count = 0;
    stream >> kind >> count;
    // The count must agree with the length: a length of 40 allows only a count of 2.
    if (!streamOk(stream) || kind != RegionRects || count != (size - 8) / 16)
        return false;
    QVector<QRect> rects;
    rects.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        QRect rect;
        stream >> rect;
        rects.append(rect);
    }
    // The rectangles are joined only after all were read, so a cut stream leaves the region empty.
    if (!streamOk(stream))
        return false;
    for (const QRect &rect : qAsConst(rects))
        region += rect;
    return true;
}

// A colour is a spec byte and five 16-bit words; refuse specs Qt does not know.
bool readColor(QDataStream &stream, QColor &color)
{
    // 1 + 5 * 2 = 11 bytes, taken raw so that the spec can be checked before QColor decodes it.
    QByteArray raw(11, '\0');
    if (stream.readRawData(raw.data(), raw.size()) != raw.size()) {
        // readRawData does not set the status on a short read, so it is set by hand.
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    // Read as signed: a byte of 0xFF becomes -1 and falls below QColor::Invalid.
    const int spec = qint8(raw.at(0));
    if (spec < QColor::Invalid || spec > QColor::Hsl)
        return false;
    QDataStream colorStream(raw);
    // The copy needs the outer stream's version, or the same bytes could be decoded differently.
    colorStream.setVersion(stream.version());
    colorStream >> color;
    return streamOk(colorStream);
}

// A region, its rectangle and its picture lie within the mask they were
// taken from: anything larger would make the first edit allocate for it.
bool readRecord(QDataStream &stream, const QSize &maskSize, RegionRecord &record)
{
    // Without a mask the size is 0 x 0, so only records with an empty region, no picture and a
    // null rectangle pass.
    const QRect bounds(QPoint(0, 0), maskSize);
    bool checked = false;
    if (!readRegion(stream, record.region))
        return false;
    if (!record.region.isEmpty() && !bounds.contains(record.region.boundingRect()))
        return false;
    // Read only to keep the position: save writes false here, and load leaves each region
    // unchecked.
    stream >> checked;
    if (!streamOk(stream) || !readImageWithin(stream, maskSize, record.element))
        return false;
    stream >> record.rect;
    // A null rectangle is allowed for a region without a shape; any other must be valid and inside
    // the mask.
    if (!streamOk(stream) || !(record.rect.isNull() || (record.rect.isValid() && bounds.contains(record.rect))))
        return false;
    if (!readColor(stream, record.color))
        return false;
    stream >> record.type >> record.modifier >> record.key >> record.name;
    return streamOk(stream);
}

using Choices = QList<QPair<QString, int>>;

// The texts and values of the type and key columns.
Choices typeChoices()
{
    return {{SimFrontModel::tr("Display"), SimFrontModel::TypeDisplay},
            {SimFrontModel::tr("Button"), SimFrontModel::TypeButton}};
}

Choices keyChoices()
{
    return {{SimFrontModel::tr("Left"), Qt::Key_Left},
            {SimFrontModel::tr("Up"), Qt::Key_Up},
            {SimFrontModel::tr("Down"), Qt::Key_Down},
            {SimFrontModel::tr("Right"), Qt::Key_Right}};
}

// Fills the pattern with text and value: "%1~%2" makes "Button~" followed by the number of
// TypeButton. The cells and the delegate use different separators.
QStringList choiceEntries(const Choices &choices, const QString &pattern)
{
    QStringList entries;
    for (const auto &choice : choices)
        entries.append(pattern.arg(choice.first).arg(choice.second));
    return entries;
}

} // namespace

// Each image is held twice: the QImage gives pixel colours and is saved, the QPixmap is used for
// painting and for finding regions. The setters must replace both together.
class SimFrontModel::Private
{
public:
    QRegion regionOfColor(const QColor &color) const
    {
        if (maskPixmap.isNull())
            return QRegion();
        // MaskOutColor makes exactly the pixels of this colour opaque, and the region consists of
        // those. A colour that differs by one step does not match.
        return QRegion(maskPixmap.createMaskFromColor(color, Qt::MaskOutColor));
    }

    // The getters rely on this to answer a default for a row out of range, so the -1 of a failed
    // regionIndex can be handed to them.
    bool hasRow(int row) const { return row >= 0 && row < model->rowCount(); }

    // Appends a row of empty cells and answers its number.
    int appendRow()
    {
        // The new row goes to the end, so the count before appending is its index.
        const int row = model->rowCount();
        QList<QStandardItem *> items;
        for (int column = 0; column < model->columnCount(); ++column)
            items.append(new QStandardItem(QString()));
        model->appendRow(items);
        return row;
    }

    TableItemModel *model = nullptr;
    QString documentPath;
    QImage mainImage;
    QPixmap mainPixmap;
    QImage maskImage;
    QPixmap maskPixmap;
    bool modified = false;
    QList<QPointer<QWidget>> views;
};

SimFrontModel::SimFrontModel(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // Child of this object, which deletes it; Private only points to it.
    d->model = new TableItemModel(0, ColumnCount, this);
    clear();
    d->model->setHorizontalHeaderLabels({QString(), QString(), QString(), tr("Rechteck"),
                                         tr("Farbe"), tr("Typ"), tr("Modifizierer"),
                                         tr("Taste"), tr("Name")});
    // Connected last, so that setting up the model does not count as an edit.
    connect(d->model, &QStandardItemModel::itemChanged, this, &SimFrontModel::slotItemChanged);
}

SimFrontModel::~SimFrontModel() = default;

void SimFrontModel::setMainImage(const QImage &image)
{
    d->mainImage = image;
    d->mainPixmap = QPixmap::fromImage(image);
    updateAllElements();
}

void SimFrontModel::setMaskImage(const QImage &image)
{
    d->maskImage = image;
    d->maskPixmap = QPixmap::fromImage(image);
    // Regions depend on the mask, so each one is searched again by its colour before its element
    // is cut.
    updateAllElements();
}

QPixmap SimFrontModel::mainPixmap() const
{
    return d->mainPixmap;
}

QPixmap SimFrontModel::maskPixmap() const
{
    return d->maskPixmap;
}

QRegion SimFrontModel::region(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnRegion).value<QRegion>() : QRegion();
}

bool SimFrontModel::regionChecked(int row) const
{
    return d->hasRow(row) && d->model->data(row, ColumnChecked, CheckedRole).toBool();
}

QPixmap SimFrontModel::regionElement(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnElement).value<QPixmap>() : QPixmap();
}

QRect SimFrontModel::regionRect(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnRect).toRect() : QRect();
}

QColor SimFrontModel::regionColor(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnColor).value<QColor>() : QColor();
}

int SimFrontModel::regionType(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnType).toInt() : -1;
}

QString SimFrontModel::regionModifier(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnModifier).toString() : QString();
}

int SimFrontModel::regionKey(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnKey).toInt() : -1;
}

QString SimFrontModel::regionName(int row) const
{
    return d->hasRow(row) ? d->model->data(row, ColumnName).toString() : QString();
}

void SimFrontModel::setRegion(int row, const QRegion &region)
{
    d->model->setData(row, ColumnRegion, QVariant::fromValue(region));
}

void SimFrontModel::setRegionElement(int row, const QImage &element)
{
    d->model->setData(row, ColumnElement, QVariant::fromValue(QPixmap::fromImage(element)));
}

void SimFrontModel::setRegionRect(int row, const QRect &rect)
{
    d->model->setData(row, ColumnRect, rect);
    // The rectangle follows from the region, so users may not edit it in the table.
    d->model->setEditable(row, ColumnRect, false);
}

void SimFrontModel::setRegionColor(int row, const QColor &color)
{
    d->model->setData(row, ColumnColor, color);
    // updateRegion finds the region again by this colour, so it is not editable either.
    d->model->setEditable(row, ColumnColor, false);
}

void SimFrontModel::setRegionType(int row, int type)
{
    d->model->setData(row, ColumnType, type);
    d->model->setComboItemList(row, ColumnType,
                               choiceEntries(typeChoices(), QStringLiteral("%1~%2")));
}

void SimFrontModel::setRegionModifier(int row, const QString &modifier)
{
    d->model->setData(row, ColumnModifier, modifier);
}

void SimFrontModel::setRegionKey(int row, int key)
{
    d->model->setData(row, ColumnKey, key);
    // The list starts with an empty text for 0, which stands for no key.
    d->model->setComboItemList(row, ColumnKey,
                               choiceEntries(Choices{{QString(), 0}} + keyChoices(),
                                             QStringLiteral("%1~%2")));
}

void SimFrontModel::setRegionName(int row, const QString &name)
{
    d->model->setData(row, ColumnName, name);
}

void SimFrontModel::setRegionChecked(int row, bool checked)
{
    // Only a real change goes on, so repeated LED updates cause neither signals nor repaints. A
    // row of -1 ends here too.
    if (!d->hasRow(row) || regionChecked(row) == checked)
        return;
    {
        // The checked state is not part of the document: without the block, slotItemChanged would
        // rebuild the element and mark the model as modified.
        const QSignalBlocker blocker(d->model);
        d->model->setData(row, ColumnChecked, checked, CheckedRole);
    }
    // Regions of type display change silently; only buttons report. The parameter hides the signal
    // of the same name, hence this->.
    if (regionType(row) == TypeButton)
        emit this->checked(regionName(row), checked);
    // The blocked model told no one, so the views are repainted explicitly.
    updateAllViews();
}

int SimFrontModel::regionCount() const
{
    return d->model->rowCount();
}

int SimFrontModel::regionIndex(const QPoint &point) const
{
    // The lowest row wins where regions overlap.
    for (int row = 0; row < regionCount(); ++row) {
        if (region(row).contains(point))
            return row;
    }
    return -1;
}

int SimFrontModel::regionIndex(int key) const
{
    // Regions without a key hold 0, so a search for 0 finds the first of them.
    for (int row = 0; row < regionCount(); ++row) {
        if (regionKey(row) == key)
            return row;
    }
    return -1;
}

int SimFrontModel::regionIndex(const QString &name) const
{
    // Names need not be unique; the first match counts.
    for (int row = 0; row < regionCount(); ++row) {
        if (regionName(row) == name)
            return row;
    }
    return -1;
}

int SimFrontModel::createRegion(const QColor &color)
{
    // A colour that the mask does not contain adds no row and gives -1.
    const QRegion found = d->regionOfColor(color);
    if (found.isEmpty())
        return -1;
    const int row = d->appendRow();

    // Blocked only after appendRow, so attached views still learn of the new row, while filling
    // its cells does not run slotItemChanged for each one.
    const QSignalBlocker blocker(d->model);
    setRegion(row, found);
    setRegionColor(row, color);
    setRegionRect(row, found.boundingRect());
    setRegionKey(row, 0);
    setRegionModifier(row, QString::fromLatin1(DefaultModifier));
    // Counted from one: row 0 becomes "Item1".
    setRegionName(row, QStringLiteral("Item%1").arg(row + 1));
    setRegionType(row, TypeButton);
    // Comes after the region and the rectangle, because createElement reads both back from the
    // row.
    createElement(row, QString::fromLatin1(DefaultModifier));
    return row;
}

int SimFrontModel::createRegion(const QPoint &point)
{
    // A point off the mask has no colour; reading it would make a region of
    // every transparent pixel.
    if (!d->maskImage.valid(point))
        return -1;
    return createRegion(d->maskImage.pixelColor(point));
}

void SimFrontModel::removeRegion(int row)
{
    if (d->hasRow(row))
        d->model->removeRow(row);
}

void SimFrontModel::removeSelectedRows(QItemSelectionModel *selection)
{
    QList<int> rows;
    if (selection) {
        // Gives only rows that are selected across all their columns.
        const QModelIndexList selected = selection->selectedRows(0);
        for (const QModelIndex &index : selected)
            rows.append(index.row());
    }
    // Removed from the highest down, since each removal shifts the rows below it. For rows 3 and
    // 1, taking 1 first would turn row 3 into row 2.
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        d->model->removeRow(rows.at(i));
    setModified(true);
}

void SimFrontModel::clear()
{
    d->model->removeAllRows();
    d->documentPath = QString();
    d->mainImage = QImage();
    d->mainPixmap = QPixmap();
    d->maskImage = QImage();
    d->maskPixmap = QPixmap();
    // Set directly, without the modified signal; load sends it once the new contents are complete.
    d->modified = false;
}

void SimFrontModel::createElement(int row, const QList<float> &factors)
{
    if (!d->hasRow(row))
        return;
    const QRect rect = regionRect(row);
    // Without an area there is nothing to cut, and the old element stays.
    if (rect.isEmpty())
        return;
    // Moves the region to the element's own origin: with a rectangle at (100, 50), the mask point
    // (110, 55) becomes (10, 5).
    const QRegion clip = region(row).translated(-rect.left(), -rect.top());

    QImage element(rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Pixels of the rectangle that lie outside the region stay transparent.
    element.fill(Qt::transparent);
    {
        // The painter lives in its own block because it must have finished before the image is
        // converted and its lines are written.
        QPainter painter(&element);
        painter.setClipRegion(clip, Qt::ReplaceClip);
        // The same rectangle is used for mask and picture, so both must share one coordinate
        // system.
        painter.drawPixmap(QPoint(0, 0), d->mainPixmap, rect);
    }

    // Missing factors count as 1 and extra ones are ignored: a single 0.5 halves red and leaves
    // green and blue.
    float factor[3] = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3 && i < factors.size(); ++i)
        factor[i] = factors.at(i);

    // All factors 1: the untinted copy is the element.
    if (factor[0] != 1.0f || factor[1] != 1.0f || factor[2] != 1.0f) {
        // Tinting needs components not multiplied by alpha; in the premultiplied format a factor
        // above 1 could lift a component over its alpha.
        element = element.convertToFormat(QImage::Format_ARGB32);
        const auto tint = [](int component, float f) {
            const long value = std::lround(double(component) * double(f));
            // 200 * 1.5 = 300 becomes 255, and a negative factor gives 0.
            return int(std::clamp(value, 0L, 255L));
        };
        for (int y = 0; y < element.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(element.scanLine(y));
            for (int x = 0; x < element.width(); ++x) {
                const QRgb pixel = line[x];
                if (qAlpha(pixel) == 0)
                    continue;
                line[x] = qRgba(tint(qRed(pixel), factor[0]), tint(qGreen(pixel), factor[1]),
                                tint(qBlue(pixel), factor[2]), qAlpha(pixel));
            }
        }
    }
    // Unless signals are blocked, this write reaches slotItemChanged, which rebuilds the element
    // once more under its own block and so ends the chain.
    setRegionElement(row, element);
}

void SimFrontModel::createElement(int row, const QString &modifier)
{
    QList<float> factors;
    // Empty parts keep their place: "0.7,,0.7" sets green to 0 and does not move the last factor
    // to green.
    const QStringList parts = modifier.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &part : parts)
        factors.append(part.toFloat()); // not a number: 0
    createElement(row, factors);
}

void SimFrontModel::updateRegion(int row)
{
    const QRegion found = d->regionOfColor(regionColor(row));
    // A colour missing from the mask, or no mask at all, keeps the old region and rectangle.
    if (found.isEmpty())
        return;
    setRegion(row, found);
    setRegionRect(row, found.boundingRect());
}

void SimFrontModel::updateAllElements()
{
    for (int row = 0; row < regionCount(); ++row) {
        // The region goes first, because createElement cuts along the region and rectangle stored
        // in the row.
        updateRegion(row);
        createElement(row, regionModifier(row));
    }
}

void SimFrontModel::addView(QWidget *view)
{
    // Held through QPointer, which turns null when the widget is destroyed.
    d->views.append(view);
}

void SimFrontModel::removeView(QWidget *view)
{
    d->views.removeAll(view);
}

void SimFrontModel::updateAllViews()
{
    // Views are not owned; one destroyed without removeView is skipped.
    for (const QPointer<QWidget> &view : qAsConst(d->views)) {
        if (view)
            view->update();
    }
}

QString SimFrontModel::documentPath() const
{
    return d->documentPath;
}

QString SimFrontModel::documentName() const
{
    return d->documentPath.isEmpty() ? QString() : QFileInfo(d->documentPath).fileName();
}

bool SimFrontModel::isModified() const
{
    return d->modified;
}

void SimFrontModel::setModified(bool modified)
{
    d->modified = modified;
    // Sent even if the flag keeps its value; receivers ask isModified for the state.
    emit this->modified();
}

TableItemModel *SimFrontModel::itemModel() const
{
    return d->model;
}

QList<QStringList> SimFrontModel::delegateItemList() const
{
    // Each list starts with the number of its column, followed by "text|value" entries.
    QStringList types{QString::number(ColumnType)};
    types += choiceEntries(typeChoices(), QStringLiteral("%1|%2"));
    // The empty entry lets the user choose no key.
    QStringList keys{QString::number(ColumnKey), QString()};
    keys += choiceEntries(keyChoices(), QStringLiteral("%1|%2"));
    return {types, keys};
}

bool SimFrontModel::save(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    QDataStream stream(&file);
    stream.setVersion(FileStreamVersion);
    stream << qint8('S') << qint8('M') << qint8('F') << qint8(1);
    stream << qint64(QDateTime::currentMSecsSinceEpoch());
    saveImage(stream, d->mainImage);
    saveImage(stream, d->maskImage);
    // load refuses a file whose column count differs from its own.
    stream << qint32(regionCount()) << qint32(d->model->columnCount());
    for (int row = 0; row < regionCount(); ++row) {
        // The constant false fills the place of the checked state, which is not kept.
        stream << region(row) << false;
        saveImage(stream, regionElement(row).toImage());
        // readRecord reads the fields in just this order, so a change here needs the same change
        // there.
        stream << regionRect(row) << regionColor(row) << qint32(regionType(row))
               << regionModifier(row) << qint32(regionKey(row)) << regionName(row);
    }
    // A full disk must not pass for a saved file.
    const bool written = streamOk(stream) && file.flush();
    file.close();
    // Closing can fail as well, so the error is asked for once more afterwards.
    if (!written || file.error() != QFileDevice::NoError)
        return false;

    // Path and flag change only after a complete write; a failed save leaves the model modified
    // under its old path.
    d->documentPath = path;
    d->modified = false;
    emit modified();
    return true;
}

bool SimFrontModel::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // Everything is read and checked before the model changes, so a damaged
    // or cut file leaves the model as it was.
    QDataStream stream(&file);
    stream.setVersion(FileStreamVersion);
    qint8 magic[4];
    qint64 savedAt = 0;
    stream >> magic[0] >> magic[1] >> magic[2] >> magic[3] >> savedAt;
    // The mask sets the size everything else must keep within; it comes
    // second in the file, so both are taken as bytes first.
    QByteArray mainBytes;
    QByteArray maskBytes;
    if (!streamOk(stream))
        return false;
    stream >> mainBytes;
    if (!streamOk(stream))
        return false;
    stream >> maskBytes;
    QImage mainImage;
    QImage maskImage;
    if (!streamOk(stream) || !decodeWithin(maskBytes, QSize(MaximumMaskSide, MaximumMaskSide), maskImage))
        return false;
    const QSize maskSize = maskImage.size();
    // The main picture may not exceed the mask; only without a mask does the general limit apply
    // to it.
    if (!decodeWithin(mainBytes, maskImage.isNull() ? QSize(MaximumMaskSide, MaximumMaskSide) : maskSize,
                      mainImage))
        return false;
    qint32 count = 0;
    qint32 columns = 0;
    stream >> count >> columns;
    // A record takes at least 52 bytes, so a count of 1000 needs 52000 bytes still in the file.
    // The product is 64 bits wide so that a large count cannot overflow.
    if (!streamOk(stream) || count < 0 || columns != ColumnCount
        || qint64(count) * MinimumRecordSize > bytesLeft(stream))
        return false;
    QList<RegionRecord> records;
    for (qint32 i = 0; i < count; ++i) {
        RegionRecord record;
        if (!readRecord(stream, maskSize, record))
            return false;
        records.append(record);
    }
    file.close();

    // No check can fail from here on. clear also empties the path, so the path is set after it.
    clear();
    d->documentPath = path;
    // Both images are set while there are no rows, so updateAllElements has nothing to rebuild and
    // the elements keep their saved pictures.
    setMainImage(mainImage);
    setMaskImage(maskImage);
    for (const RegionRecord &record : qAsConst(records)) {
        const int row = d->appendRow();
        // Keeps the fills from reaching slotItemChanged, which would replace the loaded elements
        // and mark the model as modified.
        const QSignalBlocker blocker(d->model);
        setRegion(row, record.region);
        setRegionColor(row, record.color);
        setRegionElement(row, record.element);
        setRegionKey(row, record.key);
        setRegionModifier(row, record.modifier);
        setRegionName(row, record.name);
        setRegionRect(row, record.rect);
        setRegionType(row, record.type);
    }
    d->modified = false;
    emit modified();
    return true;
}

void SimFrontModel::saveImage(QDataStream &stream, const QImage &image)
{
    QByteArray bytes;
    // A null image is written as an empty byte array, which the readers turn back into a null
    // image.
    if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    stream << bytes;
}

QImage SimFrontModel::loadImage(QDataStream &stream)
{
    QImage image;
    // The result is not passed on: an empty, cut or damaged picture comes back as a null image.
    readImage(stream, image);
    return image;
}

void SimFrontModel::slotUpdateSimulationLeds(int ledMask)
{
    // Bit 0 is the green LED and bit 1 the red one: 2 lights only red, 3 both. A panel without a
    // region of that name gives -1, which setRegionChecked ignores.
    setRegionChecked(regionIndex(QStringLiteral("LedGreen")), ledMask & 1);
    setRegionChecked(regionIndex(QStringLiteral("LedRed")), ledMask & 2);
}

void SimFrontModel::slotItemChanged(QStandardItem *item)
{
    const int row = item->row();
    {
        // createElement writes into the same model; without the block its itemChanged would call
        // this slot again without end.
        const QSignalBlocker blocker(d->model);
        createElement(row, regionModifier(row));
    }
    // Outside the block, though the blocker silences only the item model and not this object's own
    // signal.
    setModified(true);
}
