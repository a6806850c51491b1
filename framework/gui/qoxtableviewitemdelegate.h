#pragma once

#include <QItemDelegate>
#include <QVariantMap>

class QAbstractItemView;
class QComboBox;

// Cell delegate of the parameter-style tables: the cell's roles choose its editor
// (code list, colour, font, user button, check box or the default one).
class QoxTableViewItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    enum Role {
        CodeMapRole = Qt::UserRole + 101,
        IndentRole = Qt::UserRole + 102,
        ColorCellRole = Qt::UserRole + 103,
        FontCellRole = Qt::UserRole + 104,
        ButtonCellRole = Qt::UserRole + 105
    };

    // parent: the table view, which must already have its model.
    explicit QoxTableViewItemDelegate(QObject *parent);

    // The option map of an enumeration's range text "value=text;value=text":
    // text -> value, both as text; a part without exactly one "=" adds nothing.
    static QVariantMap codeMap(const QString &range);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void userButtonClicked(QModelIndex &index);

private slots:
    void slotIndexChanged(const QModelIndex &index);
    void slotComboIndexChanged(int index);
    void slotButtonClicked();
    void slotColorClicked();
    void slotFontClicked();

private:
    QAbstractItemView *view() const;
    QComboBox *currentCombo() const;
    void clearCurrentEditor(QWidget *editor) const;
};
