#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DialogScale;
}

// The scaling of a value display: the y axis' ends and a time range from a
// list of "value=text" choices joined by ";". The caller sets the members,
// runs the dialog and, when it was accepted, reads them back.
class DialogScale : public QDialog
{
    Q_OBJECT

public:
    explicit DialogScale(QWidget *parent = nullptr);
    ~DialogScale() override;

    float yMin = 0;
    float yMax = 0;
    int time = 0;
    QString timeChoices;

    int exec() override;
    void done(int result) override;

private:
    // The form from the members, as exec shows it.
    void fillForm();

    Ui::DialogScale *ui;
};
