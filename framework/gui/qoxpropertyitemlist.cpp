/*
 * Holds the properties in three linked forms: an ordered list, a map by name and the model's rows,
 * where list index and row number are the same. append fills all three. Values go out to the cells
 * through setValue; edits come back through the model's itemChanged signal to slotItemChanged,
 * which stores them and reports the property. That slot and readProperties block signals while
 * they write cells, so that their own writing is not taken for an edit. write and readProperties
 * carry the values to XML and back.
 */
#include "qoxpropertyitemlist.h"

#include "qoxtableviewitemdelegate.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QFont>
#include <QStandardItem>
#include <QTableView>
#include <QXmlStreamWriter>

namespace {

const QRgb groupHeaderColor = 0xffe0e0e0;

// The XML form. A bool becomes "true" or "false", the spelling readProperties compares with, while
// itemText gives "1" or "0".
QString valueText(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Color:
        return QoxPropertyItem::colorText(value.value<QColor>());
    case QVariant::Font:
        return value.value<QFont>().toString();
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

// "#aarrggbb": the first character is skipped whatever it is.
QColor colorFromText(const QString &text)
{
    // All eight digits are needed: "#ff336699" gives an opaque colour, "#336699" one with alpha 0.
    // Text that is no hexadecimal number gives 0, transparent black.
    return QColor::fromRgba(text.mid(1).toUInt(nullptr, 16));
}

} // namespace

QoxPropertyItemList::QoxPropertyItemList(QObject *parent)
    : QStandardItemModel(parent)
{
    // Named through the base class because the itemChanged declared here, with a property
    // argument, hides the inherited one.
    connect(this, QOverload<QStandardItem *>::of(&QStandardItemModel::itemChanged), this,
            &QoxPropertyItemList::slotItemChanged);
}

QoxPropertyItemList::~QoxPropertyItemList()
{
    // The cells are not deleted here; they belong to the model.
    qDeleteAll(items);
}

int QoxPropertyItemList::append(const QString &name, const QString &text, QVariant value,
                                const QString &type)
{
    if (itemsByName.contains(name))
        return -1;
    auto *property = new QoxPropertyItem;
    property->name = name;
    property->text = text;
    property->value = value;

    // "0=Off;1=On" gives Off the code 0 and On the code 1. A part without "=" serves as text and
    // number at once, so "5" gets 5; a part that is no number gets 0.
    if (!type.isEmpty() && type != QLatin1String("...")) {
        const QStringList parts = type.split(QLatin1Char(';'));
        for (const QString &part : parts) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq < 0)
                property->comboItems.insert(part, part.toInt());
            else
                property->comboItems.insert(part.mid(eq + 1), part.left(eq).toInt());
        }
    }

    // List and rows must grow together, since slotItemChanged finds the property by its cell's
    // row.
    items.append(property);
    itemsByName.insert(name, property);

    auto *label = new QStandardItem(text);
    label->setEditable(false);
    auto *cell = new QStandardItem;
    property->valueItem = cell;
    cell->setData(QVariantMap(property->comboItems), QoxTableViewItemDelegate::CodeMapRole);
    // The cell is filled before it joins the model, so creating a property raises no itemChanged.
    property->setValue(value);
    if (!value.isValid())
        label->setData(QColor::fromRgba(groupHeaderColor), Qt::BackgroundRole);
    if (type == QLatin1String("..."))
        cell->setData(true, QoxTableViewItemDelegate::ButtonCellRole);

    appendRow({label, cell});
    return 0;
}

int QoxPropertyItemList::append(const char *name, const char *text, QVariant value,
                                const char *type)
{
    return append(QString::fromUtf8(name), QString::fromUtf8(text), value,
                  QString::fromUtf8(type));
}

QoxPropertyItem *QoxPropertyItemList::item(const QString &name) const
{
    return itemsByName.value(name, nullptr);
}

QoxPropertyItem *QoxPropertyItemList::item(int index) const
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.at(index);
}

QVariant QoxPropertyItemList::itemValue(const QString &name) const
{
    const QoxPropertyItem *property = item(name);
    return property ? property->value : QVariant();
}

QVariant QoxPropertyItemList::itemAuxValue(const QString &name) const
{
    const QoxPropertyItem *property = item(name);
    return property ? property->auxValue : QVariant();
}

bool QoxPropertyItemList::setItemValue(const QString &name, QVariant &v)
{
    QoxPropertyItem *property = item(name);
    if (!property)
        return false;
    property->setValue(v);
    return true;
}

QString QoxPropertyItemList::itemText(const QString &name) const
{
    const QoxPropertyItem *property = item(name);
    if (!property)
        return QStringLiteral("<NULL>");
    const QVariant &value = property->value;
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.type() == QVariant::Color)
        return QoxPropertyItem::colorText(value.value<QColor>());
    // The HMI text form keeps 15 significant digits, not Qt 5's shortest form.
    if (value.type() == QVariant::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

void QoxPropertyItemList::releaseView()
{
    if (!view)
        return;
    // Hidden rows and spans are kept by the view, not by the model, and would otherwise stay
    // behind for its next content.
    for (int r = 0; r < rowCount(); ++r)
        view->setRowHidden(r, false);
    view->clearSpans();
}

void QoxPropertyItemList::setView(QTableView *newView)
{
    // The former view is put back in order before the pointer changes; a null newView just
    // detaches.
    releaseView();
    view = newView;
    if (!view)
        return;
    view->clearSpans();
    view->setModel(this);
    auto *delegate = new QoxTableViewItemDelegate(view);
    view->setItemDelegate(delegate);
    update();
    connect(delegate, &QoxTableViewItemDelegate::userButtonClicked, this,
            &QoxPropertyItemList::slotUserButtonClicked);
}

// The visible field is plain data: a change to it, like the span of a newly appended header,
// reaches the view with the next call of this method.
void QoxPropertyItemList::update()
{
    if (!view)
        return;
    blockSignals(true);
    for (int i = 0; i < items.size(); ++i) {
        // A header has no value to show, so its label takes both columns.
        if (!items.at(i)->value.isValid())
            view->setSpan(i, 0, 1, 2);
        view->setRowHidden(i, !items.at(i)->visible);
    }
    blockSignals(false);
}

void QoxPropertyItemList::clear()
{
    qDeleteAll(items);
    items.clear();
    itemsByName.clear();
    // Must come before removeRows, because releaseView walks the rows that are still there.
    releaseView();
    removeRows(0, rowCount());
}

void QoxPropertyItemList::slotUserButtonClicked(QModelIndex &index)
{
    // A button press is handled like an edit, so listeners get itemChanged even when the value
    // stays the same.
    if (QStandardItem *cell = itemFromIndex(index))
        slotItemChanged(cell);
}

void QoxPropertyItemList::slotItemChanged(QStandardItem *cell)
{
    if (!cell)
        return;
    QoxPropertyItem *property = item(cell->row());
    // Only the value cell carries the value; a label change must not become one.
    if (!property || property->valueItem != cell)
        return;

    // setValue writes this same cell; unblocked, those writes would lead back into this slot.
    const bool wasBlocked = blockSignals(true);
    QVariant value = cell->data(Qt::EditRole);
    // Clicking the check box changes the check state only, so the edit role can still hold the
    // former bool.
    if (value.type() == QVariant::Bool)
        value = QVariant(cell->data(Qt::CheckStateRole).toInt() == Qt::Checked);
    property->setValue(value);
    if (view && (value.type() == QVariant::Color || value.type() == QVariant::Font))
        view->edit(cell->index());
    blockSignals(wasBlocked);

    // Sent after the former state is restored, or the block above would swallow it; if the caller
    // had blocked signals, nothing is sent.
    if (!signalsBlocked())
        emit itemChanged(property);
}

int QoxPropertyItemList::write(QXmlStreamWriter *writer)
{
    writer->writeStartElement(QStringLiteral("properties"));
    for (const QoxPropertyItem *property : qAsConst(items)) {
        if (!property->value.isValid())
            continue;
        // The property's name becomes the element name, so it has to be a valid XML name.
        writer->writeStartElement(property->name);
        // The attribute has to be written before the text, while the start tag is still open.
        if (property->auxValue.isValid())
            writer->writeAttribute(QStringLiteral("auxValue"), property->auxValue.toString());
        writer->writeCharacters(valueText(property->value));
        writer->writeEndElement();
    }
    writer->writeEndElement();
    return 0;
}

void QoxPropertyItemList::readProperties(const QDomElement &properties)
{
    const bool wasBlocked = blockSignals(true);
    for (QoxPropertyItem *property : qAsConst(items)) {
        // Without the element the values stay as they are, but the model reset below still runs.
        if (properties.isNull())
            break;
        const QDomElement element = properties.firstChildElement(property->name);
        if (element.isNull())
            continue;
        const QString text = element.text();
        // The type of the present value decides how the text is read, so a property keeps its
        // type. A number that cannot be parsed becomes 0.
        QVariant value = property->value;
        switch (property->value.type()) {
        case QVariant::Bool:
            value = (text == QLatin1String("true"));
            break;
        case QVariant::Int:
            value = text.toInt();
            break;
        case QVariant::Double:
            value = text.toDouble();
            break;
        case QVariant::String:
            value = text;
            break;
        case QVariant::Font: {
            // Qt 5 still reads the Qt 4 description form.
            QFont font;
            font.fromString(text);
            value = font;
            break;
        }
        case QVariant::Color:
            value = colorFromText(text);
            break;
        default:
            break;
        }
        property->setValue(value);
        // A missing element leaves the property alone, but an element without this attribute
        // clears auxValue.
        property->auxValue = element.hasAttribute(QStringLiteral("auxValue"))
            ? QVariant(element.attribute(QStringLiteral("auxValue")))
            : QVariant();
    }
    blockSignals(wasBlocked);
    // Views heard nothing of the blocked cell changes; one reset, after unblocking, makes them
    // read everything again.
    beginResetModel();
    endResetModel();
}

int QoxPropertyItemList::read(QDomElement *parent)
{
    if (!parent)
        return -1;
    readProperties(parent->firstChildElement(QStringLiteral("properties")));
    return 0;
}

bool QoxPropertyItemList::read(const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return false;
    // The root may be the "properties" element itself or have it as a direct child.
    QDomElement properties = document.documentElement();
    if (properties.tagName() != QLatin1String("properties"))
        properties = properties.firstChildElement(QStringLiteral("properties"));
    readProperties(properties);
    return true;
}
