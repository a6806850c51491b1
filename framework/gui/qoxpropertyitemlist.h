#pragma once

#include "qoxpropertyitem.h"

#include <QList>
#include <QMap>
#include <QStandardItemModel>

class QDomElement;
class QTableView;
class QXmlStreamWriter;

// Property sheet: an ordered list of named, typed properties that is also the
// two-column model (label, value) of a table view, with an XML form.
class QoxPropertyItemList : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit QoxPropertyItemList(QObject *parent = nullptr);
    ~QoxPropertyItemList() override;

    // type: "" plain, "..." user button, else combo entries "value=text;...".
    // 0 on success, -1 when the name is taken.
    int append(const QString &name, const QString &text, QVariant value, const QString &type);
    int append(const char *name, const char *text, QVariant value, const char *type);

    int count() const { return items.size(); }
    QoxPropertyItem *item(const QString &name) const;
    QoxPropertyItem *item(int index) const;
    QVariant itemValue(const QString &name) const;
    QVariant itemAuxValue(const QString &name) const;
    bool setItemValue(const QString &name, QVariant &v);
    QString itemText(const QString &name) const;

    void setView(QTableView *view);
    void update();
    void clear();

    // Values of the "properties" child of parent; 0, or -1 without a parent.
    int read(QDomElement *parent);
    // A whole XML text holding a "properties" element; false, and nothing changed,
    // when the text is no well-formed XML.
    bool read(const QString &xml);
    int write(QXmlStreamWriter *writer);

signals:
    void itemChanged(QoxPropertyItem *item);

private slots:
    void slotUserButtonClicked(QModelIndex &index);
    void slotItemChanged(QStandardItem *cell);

private:
    void readProperties(const QDomElement &properties);
    void releaseView();

    QList<QoxPropertyItem *> items;
    QMap<QString, QoxPropertyItem *> itemsByName;
    QTableView *view = nullptr;
};
