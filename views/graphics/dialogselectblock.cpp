/*
 * Shows the program's blocks in a tree and hands back the chosen one through the public selection
 * member. The tree is refilled on every exec(), so graphModel and selection have to be set before
 * that call. OK and a double click take the same path through accept(), which changes selection
 * only when a block is current.
 */
#include "dialogselectblock.h"

#include "treeselectblock.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QStandardItemModel>

DialogSelectBlock::DialogSelectBlock(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogSelectBlock"));
    resize(401, 491);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    treeView = new TreeSelectBlock(this);
    treeView->setObjectName(QStringLiteral("treeView"));
    gridLayout->addWidget(treeView, 0, 0);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 1, 0);
    setWindowTitle(tr("Block-Auswahl"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DialogSelectBlock::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogSelectBlock::reject);
    QMetaObject::connectSlotsByName(this);

    itemModel = new QStandardItemModel(0, 1, this);
    treeView->setModel(itemModel);
}

int DialogSelectBlock::exec()
{
    // The tree must be filled before the preselection, which can only find entries that are
    // already there.
    treeView->fillBlocks(graphModel);
    treeView->selectBlock(selection);
    return QDialog::exec();
}

// A group is no block: the dialog stays open on it.
void DialogSelectBlock::accept()
{
    const QString chosen = treeView->selectedBlock();
    if (chosen.isEmpty())
        return;
    selection = chosen;
    QDialog::accept();
}

void DialogSelectBlock::on_treeView_doubleClicked(const QModelIndex &)
{
    // Goes through the same check as OK, so a double click that yields no block leaves the dialog
    // open.
    accept();
}
