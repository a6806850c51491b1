/*
 * Adds choice cells and user cells to a QStandardItemModel by keeping extra values in the items'
 * own roles. A choice cell holds two parallel lists, texts and values, while its display value
 * selects the current entry; a user cell holds its text a second time in a marking role. type()
 * reads these roles to decide what a cell is and falls back on the kind of its value. Most row and
 * column overloads just build an index and call the index version, so an out-of-range cell ends up
 * as an invalid index.
 */
#include "tableitemmodel.h"

namespace {

// Cell kinds are reported in the numbering that the tables were written
// for; Qt 5 moved some value types, map those back.
int legacyVariantType(const QVariant &value)
{
    // Kinds not listed below QMetaType::User pass through unchanged, so a QString stays 10 and an
    // empty value stays 0, while a float becomes 135.
    const int type = value.userType();
    switch (type) {
    case QMetaType::VoidStar: return 128;
    case QMetaType::Long: return 129;
    case QMetaType::Short: return 130;
    case QMetaType::Char: return 131;
    case QMetaType::ULong: return 132;
    case QMetaType::UShort: return 133;
    case QMetaType::UChar: return 134;
    case QMetaType::Float: return 135;
    case QMetaType::QObjectStar: return 136;
    case QMetaType::QKeySequence: return 76;
    case QMetaType::QPen: return 77;
    case QMetaType::QTextLength: return 78;
    case QMetaType::QTextFormat: return 79;
    case QMetaType::QMatrix: return 80;
    case QMetaType::QTransform: return 81;
    case QMetaType::QMatrix4x4: return 82;
    case QMetaType::QVector2D: return 83;
    case QMetaType::QVector3D: return 84;
    case QMetaType::QVector4D: return 85;
    case QMetaType::QQuaternion: return 86;
    case QMetaType::QSizePolicy: return 75;
    default:
        break;
    }
    // Ids of custom types are handed out when they are registered and may differ between runs, so
    // they are all reported as the one fixed UserType.
    return type >= QMetaType::User ? int(TableItemModel::UserType) : type;
}

} // namespace

TableItemModel::TableItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

TableItemModel::TableItemModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(parent)
{
    setColumnCount(columns);
    appendRows(rows);
}

// Redeclared although it only forwards: the row and column overload of data() would otherwise hide
// the inherited index version. The same holds for setData below.
QVariant TableItemModel::data(const QModelIndex &index, int role) const
{
    return QStandardItemModel::data(index, role);
}

bool TableItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return QStandardItemModel::setData(index, value, role);
}

// Returns the first new row, so the caller can fill from there: with 3 rows and a count of 2 the
// table grows to 5 and the result is 3.
int TableItemModel::appendRows(int count)
{
    const int first = rowCount();
    setRowCount(first + count);
    return first;
}

int TableItemModel::appendColumns(int count)
{
    const int first = columnCount();
    setColumnCount(first + count);
    return first;
}

// Unlike clear(), this keeps the columns and their headers.
void TableItemModel::removeAllRows()
{
    removeRows(0, rowCount());
}

// Hides the base class's item(), which is not virtual and returns null for an empty cell. A call
// through a QStandardItemModel pointer therefore behaves differently.
QStandardItem *TableItemModel::item(int row, int column) const
{
    return item(index(row, column));
}

// Null only comes back for an index that is invalid or belongs to another model. The const_cast is
// needed because creating an item alters the model, so even queries such as isCombo() or type()
// can fill an empty cell with a blank item.
QStandardItem *TableItemModel::item(const QModelIndex &index) const
{
    // itemFromIndex makes the item of an empty cell, as the views expect.
    return const_cast<TableItemModel *>(this)->itemFromIndex(index);
}

QVariant TableItemModel::data(int row, int column, int role) const
{
    return data(index(row, column), role);
}

void TableItemModel::setData(int row, int column, const QVariant &value, int role)
{
    setData(index(row, column), value, role);
}

void TableItemModel::setEditable(const QModelIndex &index, bool editable)
{
    if (QStandardItem *cell = item(index))
        cell->setEditable(editable);
}

void TableItemModel::setEditable(int row, int column, bool editable)
{
    setEditable(index(row, column), editable);
}

// A cell that was empty reports true, since the item made for it has Qt's default flags, which
// include editable.
bool TableItemModel::isEditable(const QModelIndex &index) const
{
    const QStandardItem *cell = item(index);
    return cell && cell->isEditable();
}

bool TableItemModel::isEditable(int row, int column) const
{
    return isEditable(index(row, column));
}

// Stored as a dynamic property, so a reader has to ask for it by this exact name.
void TableItemModel::setEditableColor(const QColor &color)
{
    setProperty("editableColor", color);
}

// An entry is "text~value", or plain text whose value is its position. {"Off~0", "On~5", "Auto"}
// gives the texts Off, On, Auto and the values 0, 5, 2. Parts after a second '~' are dropped, and
// an empty list leaves a cell that isCombo() does not count as a choice cell.
void TableItemModel::setComboItemList(const QModelIndex &index, const QStringList &entries)
{
    QStandardItem *cell = item(index);
    if (!cell)
        return;
    QStringList texts;
    QStringList values;
    for (int i = 0; i < entries.size(); ++i) {
        // Empty parts are kept so that "Off~" still splits in two and gets an empty value instead
        // of its position.
        const QStringList parts = entries.at(i).split(QLatin1Char('~'), Qt::KeepEmptyParts);
        if (parts.size() >= 2) {
            texts.append(parts.at(0));
            values.append(parts.at(1));
        } else {
            texts.append(entries.at(i));
            values.append(QString::number(i));
        }
    }
    // The lists are written one after the other, so a listener to the first change sees new texts
    // beside old values. The lookups check their position against the other list's size for such
    // unequal lengths.
    QStandardItemModel::setData(index, texts, ComboTextRole);
    QStandardItemModel::setData(index, values, ComboValueRole);
}

void TableItemModel::setComboItemList(int row, int column, const QStringList &entries)
{
    setComboItemList(index(row, column), entries);
}

void TableItemModel::resetComboItemList(const QModelIndex &index)
{
    if (!item(index))
        return;
    QStandardItemModel::setData(index, QVariant(), ComboTextRole);
    QStandardItemModel::setData(index, QVariant(), ComboValueRole);
}

void TableItemModel::resetComboItemList(int row, int column)
{
    resetComboItemList(index(row, column));
}

QStringList TableItemModel::comboItemList(const QModelIndex &index) const
{
    const QStandardItem *cell = item(index);
    return cell ? cell->data(ComboTextRole).toStringList() : QStringList();
}

// Compares the display value as a string, so the number 5 finds the value "5" but not "05". With
// duplicate values the first entry wins; no match gives an empty string.
QString TableItemModel::comboItemText(const QModelIndex &index) const
{
    const QStandardItem *cell = item(index);
    if (!cell)
        return QString();
    const QString value = cell->data(Qt::DisplayRole).toString();
    const QStringList texts = cell->data(ComboTextRole).toStringList();
    const QStringList values = cell->data(ComboValueRole).toStringList();
    const int position = values.indexOf(value);
    if (position < 0 || position >= texts.size())
        return QString();
    return texts.at(position);
}

// The reverse lookup, from text to number. A text that is not in the list gives -1, while a stored
// value that is not a decimal number gives 0.
int TableItemModel::comboItemValue(const QModelIndex &index, const QString &text) const
{
    const QStandardItem *cell = item(index);
    if (!cell)
        return -1;
    const QStringList texts = cell->data(ComboTextRole).toStringList();
    const QStringList values = cell->data(ComboValueRole).toStringList();
    const int position = texts.indexOf(text);
    if (position < 0 || position >= values.size())
        return -1;
    return values.at(position).toInt(nullptr, 10);
}

bool TableItemModel::isCombo(const QModelIndex &index) const
{
    const QStandardItem *cell = item(index);
    return cell && !cell->data(ComboTextRole).toStringList().isEmpty();
}

// The edit role supplies the visible text and UserDataRole marks the cell. An empty text still
// makes a user cell, because isUser() tests the type and not the length.
void TableItemModel::setUserData(const QModelIndex &index, const QString &text)
{
    QStandardItemModel::setData(index, text, Qt::EditRole);
    QStandardItemModel::setData(index, text, UserDataRole);
}

void TableItemModel::setUserData(int row, int column, const QString &text)
{
    setUserData(index(row, column), text);
}

// Removes only the mark; the text stays visible as ordinary cell content.
void TableItemModel::resetUserData(const QModelIndex &index)
{
    if (item(index))
        QStandardItemModel::setData(index, QVariant(), UserDataRole);
}

void TableItemModel::resetUserData(int row, int column)
{
    resetUserData(index(row, column));
}

// The type check tells a user text from a row span kept under the same role number. A cell can
// hold just one of the two, and the later write replaces the earlier.
bool TableItemModel::isUser(const QModelIndex &index) const
{
    const QStandardItem *cell = item(index);
    return cell && cell->data(UserDataRole).userType() == QMetaType::QString;
}

// The order decides: a cell with both choice lists and a user text reports ComboType. An invalid
// index and a cell without a value both give 0.
int TableItemModel::type(const QModelIndex &index) const
{
    if (isCombo(index))
        return ComboType;
    if (isUser(index))
        return UserType;
    if (!item(index))
        return 0;
    return legacyVariantType(data(index, Qt::DisplayRole));
}

int TableItemModel::type(int row, int column) const
{
    return type(index(row, column));
}

void TableItemModel::slotUserButtonClicked(const QModelIndex &index)
{
    emit userButtonClicked(index);
}
