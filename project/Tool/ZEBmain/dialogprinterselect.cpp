/*
 * Shows a print list as a tree and cuts it down to the entries the user selects. exec() builds one
 * item per block and keeps the items in step with blockList; accept() walks both by index and
 * replaces blockList with the chosen entries.
 */
#include "dialogprinterselect.h"

#include "graphmodelblock.h"
#include "ui_dialogprinterselect.h"

#include <QTreeWidgetItem>

namespace {
const int kStructureType = 10000;
}

class DialogPrinterSelect::Private
{
public:
    // Entry i belongs to blockList entry i, with null for a closing entry. The tree owns the
    // items.
    QList<QTreeWidgetItem *> itemList;
};

DialogPrinterSelect::DialogPrinterSelect(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DialogPrinterSelect)
    , d(new Private)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->treeWidget->setHeaderHidden(true);
    ui->treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

DialogPrinterSelect::~DialogPrinterSelect()
{
    delete d;
    delete ui;
}

QTreeWidget *DialogPrinterSelect::treeWidget() const
{
    return ui->treeWidget;
}

int DialogPrinterSelect::exec()
{
    // clear() deletes the items, so the pointers in itemList have to go with them.
    ui->treeWidget->clear();
    d->itemList.clear();
    QTreeWidgetItem *parent = ui->treeWidget->invisibleRootItem();
    for (GraphModelBlock *block : qAsConst(blockList)) {
        if (!block) {
            d->itemList.append(nullptr);
            // A closing entry without an open page stays at the top.
            if (parent != ui->treeWidget->invisibleRootItem())
                parent = parent->parent() ? parent->parent() : ui->treeWidget->invisibleRootItem();
            continue;
        }
        auto *item = new QTreeWidgetItem;
        item->setText(0, block->text);
        item->setData(0, Qt::UserRole, d->itemList.size());
        d->itemList.append(item);
        parent->setExpanded(true);
        // The item must be in the tree before setSelected() below can take effect.
        parent->addChild(item);
        const bool preselect = selectedIdentList.contains(block->uuid.toString());
        if (block->type == kStructureType) {
            // Pages serve only as headings here; accept() keeps them without a selection.
            if (hasBlocks)
                item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
            else
                item->setSelected(preselect);
            parent = item;
        } else {
            item->setSelected(preselect);
        }
    }
    return QDialog::exec();
}

void DialogPrinterSelect::accept()
{
    QList<GraphModelBlock *> chosen;
    const int count = qMin(d->itemList.size(), blockList.size());
    for (int i = 0; i < count; ++i) {
        GraphModelBlock *block = blockList.at(i);
        QTreeWidgetItem *item = d->itemList.at(i);
        const bool selected = item && item->isSelected();
        // From R, P, null, null with P selected, only P is left. With hasBlocks, R, A, B, null
        // with B selected gives R, B, null.
        if (!hasBlocks) {
            if (block && selected)
                chosen.append(block);
        } else if (!block || block->type == kStructureType || selected) {
            chosen.append(block);
        }
    }
    // The full list is gone after this, so a caller has to refill blockList before another exec().
    blockList = chosen;
    QDialog::accept();
}
