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
    // Grows the labels (and the dialog) that their text would not fit:
    // fonts, translations and the branding text vary.
    void fitToContents();

    Ui::AboutDialog *ui;
};
