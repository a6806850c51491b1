#pragma once

#include <QWidget>

class QStandardItem;
class QTreeView;

// A filter line above a tree view: rows whose text does not contain the
// filter text are hidden. The full mode knows group rows (role
// Qt::UserRole + 1 of 0 or 10000) and opens the branches that lead to
// matches; the simple mode only hides and shows.
class FilterTreeView : public QWidget
{
    Q_OBJECT

public:
    explicit FilterTreeView(QWidget *parent = nullptr);
    ~FilterTreeView() override;

    void setTreeView(QTreeView *view);
    QTreeView *treeView() const;
    void setSimpleSearch(bool on);
    void hideFilter(bool hide);
    void applyFilter();

public slots:
    void slotTextEdited(const QString &text);
    void slotClearClicked();

private:
    bool setFilter(QStandardItem *item, const QString &text, bool ancestorMatched);
    bool setFilterSimple(QStandardItem *item, const QString &text);

    class Private;
    Private *d;
};
