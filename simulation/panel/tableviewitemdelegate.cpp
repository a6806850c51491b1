#include "tableviewitemdelegate.h"

#include "tableitemmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

TableViewItemDelegate::TableViewItemDelegate(QAbstractItemView *view)
    : QItemDelegate(view)
{
    if (view && view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TableViewItemDelegate::slotCurrentChanged);
}

QAbstractItemView *TableViewItemDelegate::view() const
{
    return qobject_cast<QAbstractItemView *>(parent());
}

TableItemModel *TableViewItemDelegate::tableModel() const
{
    QAbstractItemView *itemView = view();
    return itemView ? qobject_cast<TableItemModel *>(itemView->model()) : nullptr;
}

int TableViewItemDelegate::cellType(const QModelIndex &index) const
{
    TableItemModel *table = tableModel();
    return table ? table->type(index) : -1;
}

bool TableViewItemDelegate::hasButtonEditor(int type)
{
    return type == ColorCell || type == FontCell || type == UserCell;
}

QString TableViewItemDelegate::rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString TableViewItemDelegate::colorText(const QColor &color)
{
    return QStringLiteral("#%1%2%3%4")
        .arg(color.alpha(), 2, 16, QLatin1Char('0'))
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

void TableViewItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    TableItemModel *table = tableModel();
    if (!table) {
        QItemDelegate::paint(painter, option, index);
        return;
    }

    if (option.state & QStyle::State_Selected) {
        drawBackground(painter, option, index);
    } else if (table->isEditable(index)) {
        const QColor editable = table->property("editableColor").value<QColor>();
        if (editable.isValid() && editable != QColor(Qt::transparent))
            painter->fillRect(option.rect, editable);
    }

    const QRect cell = option.rect;
    switch (table->type(index)) {
    case SwitchCell: {
        drawFocus(painter, option, cell);
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        const int top = cell.top() + (cell.height() - h) / 2;
        QRect check;
        if (alignment & (Qt::AlignHCenter | Qt::AlignVCenter)) {
            const int dx = (cell.width() - w) / 2;
            const int dy = (cell.height() - h) / 2;
            check = cell.adjusted(dx, dy, -dx, -dy);
        } else if (alignment & Qt::AlignRight) {
            check = QRect(cell.right() - w - 2, top, w, h);
        } else {
            check = QRect(cell.left() + 3, top, w, h);
        }
        drawCheck(painter, option, check, index.data().toBool() ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case ColorCell: {
        const QColor color = index.data().value<QColor>();
        painter->save();
        painter->setPen(Qt::black);
        painter->setBrush(QBrush(color, Qt::SolidPattern));
        // The outline covers 16 x 16 pixels.
        painter->drawRect(QRect(cell.left() + 3, cell.top() + (cell.bottom() - cell.top() - 15) / 2, 15, 15));
        painter->restore();
        drawDisplay(painter, option, QRect(QPoint(cell.left() + 22, cell.top()), cell.bottomRight()),
                    colorText(color));
        break;
    }
    case RectCell:
        drawFocus(painter, option, cell);
        drawDisplay(painter, option, cell.adjusted(3, 0, 0, 0), rectText(index.data().toRect()));
        break;
    case ComboCell:
        drawFocus(painter, option, cell);
        drawDisplay(painter, option, cell.adjusted(3, 0, 0, 0), table->comboItemText(index));
        break;
    default:
        QItemDelegate::paint(painter, option, index);
        break;
    }
}

QWidget *TableViewItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    TableItemModel *table = tableModel();
    const int type = table ? table->type(index) : -1;
    switch (type) {
    case SwitchCell:
        return nullptr;
    case RectCell:
        return new QLineEdit(parent);
    case ComboCell: {
        auto *combo = new QComboBox(parent);
        combo->addItems(table->comboItemList(index));
        connect(combo, &QComboBox::currentTextChanged, this, &TableViewItemDelegate::slotComboIndexChanged);
        return combo;
    }
    case ColorCell:
    case FontCell:
    case UserCell: {
        auto *button = new QPushButton(QStringLiteral("..."), parent);
        if (type == ColorCell)
            connect(button, &QPushButton::clicked, this, &TableViewItemDelegate::slotColorButtonClicked);
        else if (type == FontCell)
            connect(button, &QPushButton::clicked, this, &TableViewItemDelegate::slotFontButtonClicked);
        else
            connect(button, &QPushButton::clicked, this, &TableViewItemDelegate::slotUserButtonClicked);
        return button;
    }
    default:
        return QItemDelegate::createEditor(parent, option, index);
    }
}

void TableViewItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int type = cellType(index);
    if (type == ComboCell) {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo)
            return;
        const int found = combo->findText(tableModel()->comboItemText(index),
                                          Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An unlisted value leaves the combo as it is: nothing gets written.
        if (found >= 0)
            combo->setCurrentIndex(found);
    } else if (type == RectCell) {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return;
        edit->setText(rectText(index.data().toRect()));
        edit->selectAll();
    } else if (!hasButtonEditor(type)) {
        QItemDelegate::setEditorData(editor, index);
    }
}

void TableViewItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    const int type = cellType(index);
    if (type == ComboCell) {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, tableModel()->comboItemValue(index, combo->currentText()), Qt::EditRole);
    } else if (type == RectCell) {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return;
        const QStringList parts = edit->text().split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() != 4)
            return;
        const QRect rect(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10),
                         parts.at(2).toInt(nullptr, 10), parts.at(3).toInt(nullptr, 10));
        model->setData(index, rect, Qt::EditRole);
    } else if (!hasButtonEditor(type)) {
        QItemDelegate::setModelData(editor, model, index);
    }
}

void TableViewItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    if (!hasButtonEditor(cellType(index))) {
        QItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    const QRect cell = option.rect;
    editor->setGeometry(QRect(QPoint(cell.right() - cell.height(), cell.top()), cell.bottomRight()));
}

bool TableViewItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    TableItemModel *table = tableModel();
    if (!table)
        return QItemDelegate::editorEvent(event, model, option, index);
    if (table->type(index) != SwitchCell || !table->isEditable(index))
        return false;

    const auto toggle = [&]() {
        model->setData(index, !index.data(Qt::DisplayRole).toBool(), Qt::EditRole);
    };
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!option.rect.contains(static_cast<QMouseEvent *>(event)->pos()))
            return false;
        toggle();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space)
            toggle();
        return true;
    }
    return false;
}

void TableViewItemDelegate::slotCurrentChanged(const QModelIndex &indexOld, const QModelIndex &indexNew)
{
    Q_UNUSED(indexNew)
    // The selection model hands the new current cell first.
    const QModelIndex current = indexOld;
    const int type = cellType(current);
    if (type != ComboCell && !hasButtonEditor(type))
        return;
    // One click opens the choice list or shows the button.
    if (current.flags() & Qt::ItemIsEditable)
        view()->edit(current);
}

void TableViewItemDelegate::slotComboIndexChanged(const QString &text)
{
    TableItemModel *table = tableModel();
    if (!table)
        return;
    const QModelIndex cell = view()->currentIndex();
    if (!cell.isValid())
        return;
    // Written at once: the choice holds even when the editor is left with Escape.
    table->setData(cell, table->comboItemValue(cell, text), Qt::EditRole);
}

void TableViewItemDelegate::slotColorButtonClicked()
{
    TableItemModel *table = tableModel();
    if (!table)
        return;
    const QModelIndex cell = view()->currentIndex();
    const QVariant data = cell.data();
    const QColor initial = data.userType() == QMetaType::QColor ? data.value<QColor>() : QColor();
    const QColor chosen = QColorDialog::getColor(initial, nullptr, QString(), QColorDialog::ShowAlphaChannel);
    if (chosen.isValid())
        table->setData(cell, chosen, Qt::EditRole);
}

void TableViewItemDelegate::slotFontButtonClicked()
{
    TableItemModel *table = tableModel();
    if (!table)
        return;
    const QModelIndex cell = view()->currentIndex();
    const QVariant data = cell.data();
    const QFont initial = data.userType() == QMetaType::QFont ? data.value<QFont>() : QFont();
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, initial, nullptr);
    if (accepted)
        table->setData(cell, chosen, Qt::EditRole);
}

void TableViewItemDelegate::slotUserButtonClicked()
{
    if (QAbstractItemView *itemView = view())
        emit userButtonClicked(itemView->currentIndex());
}
