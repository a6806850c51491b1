#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class QStandardItem;

// One named, typed property of a QoxPropertyItemList; callers use its fields directly.
class QoxPropertyItem
{
public:
    QString name;
    QString text;
    // Its type decides editor and text form; invalid makes the row a group header.
    QVariant value;
    QVariant auxValue;
    bool visible = true;
    QMap<QString, QVariant> comboItems;
    QStandardItem *valueItem = nullptr;

    // Stores the value and shows it in the value cell.
    void setValue(QVariant v);
    void setAuxValue(QVariant v);

    // "#aarrggbb", the form in which colour values are shown and stored.
    static QString colorText(const QColor &color);
};
