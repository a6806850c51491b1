/*
 * Runs the editing of a user block's parameters: exec() supplies both views, waits for the user
 * and then discards the edited records or moves them into the block.
 */
#include "dialogparameterselect.h"

#include "dialogparameterselectform.h"
#include "parameterselecttable.h"
#include "parameterselecttree.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "projectmodel.h"

DialogParameterSelect::DialogParameterSelect(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogParameterSelect)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
}

DialogParameterSelect::~DialogParameterSelect()
{
    delete ui;
}

int DialogParameterSelect::exec()
{
    ui->treeView->slotSetRootBlock(block);
    ui->treeView->slotSetModel(model);

    QList<GraphModelBlock::UserParameter *> copies;
    if (block) {
        for (const GraphModelBlock::UserParameter *p : qAsConst(block->userParameterList))
            copies.append(new GraphModelBlock::UserParameter(*p));
    }
    // The table owns the copies from here on. They have to be there before slotSetModel(), which
    // builds the rows from them.
    ui->tableView->setParameters(copies);
    ui->tableView->slotSetRootBlock(block);
    ui->tableView->slotSetModel(model);

    const int result = QDialog::exec();
    if (result != QDialog::Accepted || !block) {
        ui->tableView->setParameters({});
        return result;
    }
    block->clearUserParameters();
    // Ownership passes to the block, so the table's destructor no longer deletes these records.
    block->userParameterList = ui->tableView->takeParameters();
    if (model)
        model->graphModel()->updateUserParameter(block);
    return result;
}
