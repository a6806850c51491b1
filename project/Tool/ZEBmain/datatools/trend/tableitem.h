#pragma once

#include <QLocale>
#include <QString>
#include <QTableWidgetItem>

// A cell of the trend tables, with its flags as plain switches and the
// number conversions of the limit cells.
class TableItem : public QTableWidgetItem
{
public:
    TableItem(const QString &text, int type);
    TableItem(const QString &text, bool editable, bool selectable);
    ~TableItem() override;

    void setEditable(bool on);
    bool isEditable() const { return flags() & Qt::ItemIsEditable; }
    void setSelectable(bool on);
    bool isSelectable() const { return flags() & Qt::ItemIsSelectable; }
    // Acts only on a user-checkable item: true shows its (clear) box, false
    // takes the flag away.
    void setCheckable(bool on);
    bool isCheckable() const { return flags() & Qt::ItemIsUserCheckable; }
    void setChecked(bool on);
    bool isChecked() const;

    // A number typed by the user: the default locale first, then the C
    // locale; a text that is no finite number gives 0.
    static double toDouble(const QString &text);
    // As integer, read the same way; 0 when it is none.
    static int toInt(const QString &text);
    // 'g' with 6 digits, at least one decimal, the locale's separator.
    static QString toText(double value, const QLocale *locale);
    static QString toText(double value);

private:
    void setFlag(Qt::ItemFlag flag, bool on);
};
