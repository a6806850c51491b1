#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QGridLayout;
class QModelIndex;
class QStandardItemModel;
class TableSelectParameter;

// Picks one parameter or runtime value of a block type. The caller fills
// entries and selection, runs the dialog once and reads selection after it
// was accepted.
class DialogSelectParameter : public QDialog
{
    Q_OBJECT

public:
    explicit DialogSelectParameter(QWidget *parent = nullptr);

    TableSelectParameter *table() const { return tableView; }

    QStringList entries;
    QString selection;

public slots:
    int exec() override;
    void accept() override;

private slots:
    void on_tableView_doubleClicked(const QModelIndex &index);

private:
    QGridLayout *gridLayout = nullptr;
    TableSelectParameter *tableView = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QStandardItemModel *itemModel = nullptr;
};
