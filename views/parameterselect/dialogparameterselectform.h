#pragma once

class ParameterSelectTable;
class ParameterSelectTree;
class QDialog;
class QDialogButtonBox;
class QGridLayout;

namespace Ui {

// The dialog's form: the source tree left, the table right, the buttons
// below the table.
class DialogParameterSelect
{
public:
    QGridLayout *gridLayout = nullptr;
    ParameterSelectTree *treeView = nullptr;
    ParameterSelectTable *tableView = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

} // namespace Ui
