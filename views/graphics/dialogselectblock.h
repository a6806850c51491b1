#pragma once

#include <QDialog>
#include <QString>

class GraphModel;
class QDialogButtonBox;
class QGridLayout;
class QModelIndex;
class QStandardItemModel;
class TreeSelectBlock;

// Picks one block of the program. The caller sets graphModel and selection
// (the uuid text to preselect); after result 1 selection holds the chosen
// uuid text, or "---" when nothing was chosen.
class DialogSelectBlock : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectBlock(QWidget *parent = nullptr);

    TreeSelectBlock *tree() const { return treeView; }

    GraphModel *graphModel = nullptr;
    QString selection;

public slots:
    int exec() override;
    void accept() override;

private slots:
    void on_treeView_doubleClicked(const QModelIndex &index);

private:
    QGridLayout *gridLayout = nullptr;
    TreeSelectBlock *treeView = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QStandardItemModel *itemModel = nullptr;
};
