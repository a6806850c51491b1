/*
 * Shows the project's blocks in a filterable, read-only tree and emits selectBlock when a row that
 * holds a block becomes current. init takes the project and puts a fresh item model on the view;
 * slotBlockChanged then empties and refills that model, with addChildren descending recursively.
 * Each row below the top one carries its GraphModelBlock pointer under BlockRole, where
 * slotItemSelected reads it back. Reloads do nothing until init has supplied a project.
 */
#include "dialogblocksearch.h"

#include "description.h"
#include "filtertreeview.h"
#include "graphmodelblock.h"
#include "projectmodel.h"
#include "qoxwidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
const int BlockRole = Qt::UserRole + 1;
}

DialogBlockSearch::DialogBlockSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogBlockSearch"));
    setWindowTitle(tr("Blocksuche"));
    resize(300, 400);
    move(20, 160);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *grid = new QGridLayout(this);
    treeWidget = new FilterTreeView(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeWidget->treeView()->header()->hide();
    treeWidget->treeView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->addWidget(treeWidget, 0, 0);
    auto *row = new QHBoxLayout;
    auto *button = new QPushButton(tr("Neu laden"), this);
    button->setObjectName(QStringLiteral("pushButton"));
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(button);
    row->addWidget(buttonBox);
    grid->addLayout(row, 1, 0);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &DialogBlockSearch::reject);
    // Slots are matched to children by object name: "pushButton" leads to on_pushButton_clicked,
    // so the two names belong together and the button must exist by now.
    QMetaObject::connectSlotsByName(this);
    // Comes after resize and move, which set the defaults; reject saves under the same key.
    QoxWidget::restoreWindowSettings(this, QStringLiteral("DialogBlockSearch"), false);
}

void DialogBlockSearch::init(ProjectModel *newModel)
{
    model = newModel;
    if (!model)
        return;
    delete itemModel;
    itemModel = new QStandardItemModel(this);
    treeWidget->treeView()->setModel(itemModel);
    // setModel gives the view a new selection model, so this connection has to be made again after
    // it on each init.
    connect(treeWidget->treeView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DialogBlockSearch::slotItemSelected);
    slotBlockChanged();
}

void DialogBlockSearch::slotBlockChanged()
{
    if (!model || !itemModel)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    itemModel->clear();
    GraphModelBlock *root = model->rootBlock();
    // The top row gets no block pointer, so choosing it emits nothing; without a root it is a
    // single row with empty text.
    auto *top = new QStandardItem(root ? root->text : QString());
    top->setEditable(false);
    itemModel->appendRow(top);
    if (root)
        addChildren(top, root);
    treeWidget->applyFilter();
    QApplication::restoreOverrideCursor();
}

void DialogBlockSearch::addChildren(QStandardItem *item, GraphModelBlock *block)
{
    for (GraphModelBlock *child : block->children) {
        QString text = child->text;
        if (child->type != 10000 && model->description()) {
            // A block with type name AND and text Motor is shown as "AND - Motor", one whose text
            // is also AND just as "AND".
            const QString typeName = model->description()->typeNameShort(child->type);
            if (typeName != child->text)
                text = QStringLiteral("%1 - %2").arg(typeName, child->text);
        }
        auto *childItem = new QStandardItem(text);
        childItem->setEditable(false);
        childItem->setData(QVariant::fromValue(child), BlockRole);
        item->appendRow(childItem);
        // Only blocks of type 10000 are descended into; children of other types get no rows.
        if (child->type == 10000)
            addChildren(childItem, child);
    }
    treeWidget->treeView()->expand(item->index());
}

void DialogBlockSearch::slotItemSelected(const QModelIndex &current, const QModelIndex &)
{
    if (auto *block = current.data(BlockRole).value<GraphModelBlock *>())
        emit selectBlock(block);
}

void DialogBlockSearch::reject()
{
    QoxWidget::saveWindowSettings(this, QStringLiteral("DialogBlockSearch"), false);
    QDialog::reject();
}
