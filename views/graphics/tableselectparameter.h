#pragma once

#include <QString>
#include <QStringList>
#include <QTableView>

class QStandardItem;

// The choices of the parameter selection: rows grouped under bold header
// rows; each choice row keeps its key in its first cell (Qt::UserRole + 1).
class TableSelectParameter : public QTableView
{
    Q_OBJECT

public:
    explicit TableSelectParameter(QWidget *parent = nullptr);

    // Appends one row per line: "e#text" the empty choice, a third field "h"
    // a header, anything else a choice "key;…;…;…;name;description".
    void setEntries(const QStringList &lines);
    // Selects the first row with the key; none when no row holds it.
    void setCurrentKey(const QString &key);
    QString currentKey() const;
};
