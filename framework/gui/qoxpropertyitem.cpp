/*
 * Keeps a property's value and, once valueItem is set, copies it to that table cell. The value's
 * type decides which further roles the cell gets, such as a colour swatch, a check state or a
 * marker role.
 */
#include "qoxpropertyitem.h"

#include "qoxtableviewitemdelegate.h"

#include <QColor>
#include <QPixmap>
#include <QStandardItem>

QString QoxPropertyItem::colorText(const QColor &color)
{
    // Padding to eight digits keeps a zero alpha: 0x00123456 gives "#00123456".
    return QStringLiteral("#%1").arg(color.rgba(), 8, 16, QLatin1Char('0'));
}

void QoxPropertyItem::setValue(QVariant v)
{
    value = v;
    if (!valueItem)
        return;
    valueItem->setData(v, Qt::EditRole);
    switch (v.type()) {
    case QVariant::Color: {
        const QColor color = v.value<QColor>();
        QPixmap swatch(16, 16);
        swatch.fill(color);
        valueItem->setData(swatch, Qt::DecorationRole);
        valueItem->setData(true, QoxTableViewItemDelegate::ColorCellRole);
        valueItem->setData(color, Qt::EditRole);
        // QStandardItem keeps one entry for edit and display role, so this text, written last, is
        // what the cell shows.
        valueItem->setData(colorText(color), Qt::EditRole);
        break;
    }
    case QVariant::Font:
        valueItem->setData(true, QoxTableViewItemDelegate::FontCellRole);
        break;
    case QVariant::Bool:
        valueItem->setCheckable(true);
        valueItem->setData(v.toBool() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        break;
    default:
        break;
    }
}

void QoxPropertyItem::setAuxValue(QVariant v)
{
    auxValue = v;
}
