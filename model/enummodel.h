#pragma once

#include <QList>
#include <QObject>
#include <QString>

class Description;

// The enumerations of a program's block types, one row per value: what the
// device needs to show the texts of enumerated parameters and signals.
class EnumModel : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        int type = 0;
        QString typeName;
        QString ident;    // the parameter or signal
        QString enumName; // the enumeration it takes its values from
        QString value;
        QString text;
    };

    explicit EnumModel(Description *description, QObject *parent = nullptr);

    // Replaces the table with the enumerations of the given block types.
    void buildTable(const QList<int> &types);
    QList<Row> table() const { return m_table; }

private:
    Description *m_description;
    QList<Row> m_table;
};
