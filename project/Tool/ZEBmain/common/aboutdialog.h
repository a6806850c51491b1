#pragma once

#include <QDialog>

namespace Ui {
class AboutDialog;
}

// Information box of the data-logger viewer: icon, tool name, version and maker.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    ~AboutDialog() override;

    void setVersion(const QString &text);

private:
    Ui::AboutDialog *ui;
};
