#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class GraphModelBlock;
class QTreeWidget;
class Ui_DialogPrinterSelect;

// Picks diagram pages (hasBlocks false) or parameter blocks (hasBlocks true)
// out of a print list. In: blockList, a print list, and the uuid texts to
// preselect; out, when accepted: the chosen entries in blockList (for blocks
// with the list's structure entries and closing nulls kept).
class DialogPrinterSelect : public QDialog
{
    Q_OBJECT

public:
    explicit DialogPrinterSelect(QWidget *parent = nullptr);
    ~DialogPrinterSelect() override;

    bool hasBlocks = false;
    QList<GraphModelBlock *> blockList;
    QStringList selectedIdentList;

    QTreeWidget *treeWidget() const;

public slots:
    int exec() override;
    void accept() override;

private:
    class Private;
    Ui_DialogPrinterSelect *ui;
    Private *d;
};
