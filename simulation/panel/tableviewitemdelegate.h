#pragma once

#include <QItemDelegate>
#include <QModelIndex>

class QAbstractItemView;
class TableItemModel;

// Paints and edits the cells of a TableItemModel by their type: switches,
// choice lists, rectangles, colours, fonts and user buttons; editable cells
// get the model's editable colour as background. Its view is its parent.
class TableViewItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    enum CellType {
        SwitchCell = 1,
        ComboCell = 8,
        RectCell = 19,
        FontCell = 64,
        ColorCell = 67,
        UserCell = 127
    };

    explicit TableViewItemDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model,
                     const QStyleOptionViewItem &option, const QModelIndex &index) override;

    static QString rectText(const QRect &rect);
    static QString colorText(const QColor &color);

signals:
    void userButtonClicked(const QModelIndex &index);

public slots:
    void slotCurrentChanged(const QModelIndex &indexOld, const QModelIndex &indexNew);
    void slotComboIndexChanged(const QString &text);
    void slotColorButtonClicked();
    void slotFontButtonClicked();
    void slotUserButtonClicked();

private:
    QAbstractItemView *view() const;
    TableItemModel *tableModel() const;
    // The cell's type, or -1 when the view or its TableItemModel is missing.
    int cellType(const QModelIndex &index) const;
    static bool hasButtonEditor(int type);
};
