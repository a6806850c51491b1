#pragma once

#include <QDialog>

class HmiModel;
class ProjectModel;

namespace Ui {
class DialogDeletePicture;
}

// Removes pictures that no element and no screen shows. The pictures go
// from the HMI model at once, on this dialog's OK.
class DialogDeletePicture : public QDialog
{
    Q_OBJECT

public:
    explicit DialogDeletePicture(QWidget *parent = nullptr);
    ~DialogDeletePicture() override;

    void setModel(ProjectModel *model);
    // Lists the unused pictures, all selected, and runs the dialog: the
    // exec() result.
    int execUnused();

public slots:
    void done(int result) override;

signals:
    void dataChanged(QObject *sender);

private slots:
    void on_listWidget_itemSelectionChanged();

private:
    Ui::DialogDeletePicture *ui;
    HmiModel *m_hmi = nullptr;
};
