#pragma once

#include "parameterselectpaneglobal.h"

#include <QDialog>

class GraphModelBlock;
class ProjectModel;

namespace Ui {
class DialogParameterSelect;
}

// "Parameter bearbeiten": the parameters a user block exposes. The caller
// sets model and block, calls exec() and destroys the dialog.
class PARAMETERSELECTPANE_EXPORT DialogParameterSelect : public QDialog
{
    Q_OBJECT

public:
    explicit DialogParameterSelect(QWidget *parent = nullptr);
    ~DialogParameterSelect() override;

    ProjectModel *model = nullptr;
    GraphModelBlock *block = nullptr;

    // Edits copies of the block's user parameters, so that Cancel undoes
    // drops, removals and edits alike; Accept puts the copies in place of
    // the block's records and tells the graph model. 1 when accepted.
    int exec() override;

private:
    Ui::DialogParameterSelect *ui;
};
