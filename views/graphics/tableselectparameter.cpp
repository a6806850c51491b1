/*
 * Fills a table from text lines and translates between the selected row and a string key. The view
 * must first be given a QStandardItemModel, because setEntries(), setCurrentKey() and currentKey()
 * find their rows through it and do nothing useful without one. The key sits in the first cell of
 * a row, where setCurrentKey() searches for it and currentKey() reads it back.
 */
#include "tableselectparameter.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {

const int kKeyRole = Qt::UserRole + 1;

QStandardItem *readOnlyItem(const QString &text)
{
    auto item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

TableSelectParameter::TableSelectParameter(QWidget *parent)
    : QTableView(parent)
{
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TableSelectParameter::setEntries(const QStringList &lines)
{
    setColumnWidth(0, 70);
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items)
        return;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("e#"))) {
            QStandardItem *item = readOnlyItem(line.mid(2));
            // The text doubles as the key: "e#None" shows "None" and answers to the key "None".
            item->setData(line.mid(2), kKeyRole);
            items->appendRow(item);
            setSpan(items->rowCount() - 1, 0, 1, items->columnCount());
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(';'));
        // Fields beyond the end read as empty, so the short line "7;x" still gives a choice with
        // key "7" and blank cells.
        const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
        if (field(2) == QLatin1String("h")) {
            QStandardItem *item = readOnlyItem(field(1));
            // Keeps a click from selecting a header, which has no key to return.
            item->setSelectable(false);
            QFont font = item->font();
            font.setWeight(75);
            item->setData(font, Qt::FontRole);
            items->appendRow(item);
            setSpan(items->rowCount() - 1, 0, 1, items->columnCount());
            continue;
        }
        QStandardItem *name = readOnlyItem(field(4));
        // "12;a;b;c;Gain;Factor" becomes the cells "Gain" and "Factor" with the key "12".
        name->setData(field(0), kKeyRole);
        items->appendRow({name, readOnlyItem(field(5))});
    }
}

void TableSelectParameter::setCurrentKey(const QString &key)
{
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items || !selectionModel())
        return;
    for (int row = 0; row < items->rowCount(); ++row) {
        const QStandardItem *item = items->item(row, 0);
        // Header rows hold no key, so an empty key cannot pick one.
        if (item && item->data(kKeyRole).isValid() && item->data(kKeyRole).toString() == key) {
            selectionModel()->setCurrentIndex(item->index(),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    // An unknown key drops the old selection, so currentKey() then returns an empty string.
    selectionModel()->clearSelection();
}

QString TableSelectParameter::currentKey() const
{
    auto items = qobject_cast<QStandardItemModel *>(model());
    if (!items || !selectionModel())
        return QString();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return QString();
    // The selected index may lie in another column, so only its row is used to reach the key cell.
    const QStandardItem *item = items->item(selected.first().row(), 0);
    return item ? item->data(kKeyRole).toString() : QString();
}
