#pragma once

#include <QDialog>

class GraphParameter;
class QAbstractButton;
class QDialogButtonBox;
class QGridLayout;

// The parameter table of one block in a modal dialog with OK, Cancel and,
// while debugging, Apply. The diagram scene sets it up and handles the result.
class DialogParameter : public QDialog
{
    Q_OBJECT

public:
    explicit DialogParameter(QWidget *parent = nullptr);

    GraphParameter *parameter() const { return tableView; }

public slots:
    int exec() override;

private slots:
    void slotParameterChanged();
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    QGridLayout *gridLayout = nullptr;
    GraphParameter *tableView = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
