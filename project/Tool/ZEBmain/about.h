#pragma once

#include <QDialog>

class Ui_About;

// The "Info" box: the edition's logo and text, and the tool's version.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    void setVersion(const QString &version);

private:
    Ui_About *ui;
};
